// The library entry point and the stages of a script's way through it:
// validation (pipeline/validate.cpp), the statement driver with its
// acceptance checks (pipeline/driver.cpp) and the script level
// (pipeline/lib.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/written_text.hpp"
#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "text/comments.hpp"
#include "text/string_setting.hpp"

namespace braxwell::meaning {
struct Fingerprints;
}  // namespace braxwell::meaning

namespace braxwell {

// The parser's verdict on what psql sends of a script.
std::optional<ValidationError> validate_sql(std::string_view text);
// The script with the data of every COPY FROM STDIN taken out.
std::string strip_copy_data(std::string_view text);
// What psql sends of a script: the statements it sends, with their psql
// commands (a command that sends the query becomes ";"), COPY data and the
// text of branches of \if that do not run taken out, \; and \: as ";" and
// ":".
std::string psql_sent_text(std::string_view text);

// The script formatted statement by statement without validating it first.
std::string format_script_checked(std::string_view text, const FormatOptions& options);
// The statement with its comments taken out, COPY data and psql commands kept.
std::string strip_statement_comments(std::string_view statement);
// The statement through the rewrites made before formatting; parsed gives
// the names validation read of it, and runs, when given, receives the runs
// of the statement copied (base/written_text.hpp).
std::string prenormalize_statements(std::string_view statement, const FormatOptions& options,
                                    const pg::TreeNames* parsed = nullptr, CopiedRuns* runs = nullptr);
// One command formatted, its comments taken out and put back; unchecked.
std::string format_statement(std::string_view command, const FormatOptions& options);

// The verdict on the routine or DO bodies of one kind in a text.
enum class BodyCheck { Invalid = 0, Valid = 1, Absent = 2 };

// Whether a text parses, and the verdicts on its bodies.
struct ParseCheck {
    bool parses = false;
    BodyCheck plpgsql_bodies = BodyCheck::Absent;
    BodyCheck sql_bodies = BodyCheck::Absent;
};

// The verdict on a formatted text, read on one parse; with fingerprints,
// those of its statements from the same parse.
ParseCheck parse_check(std::string_view text, meaning::Fingerprints* fingerprints = nullptr);
// The verdicts of parse_check on the routine and DO bodies of a text that
// parses, read from its bodies (pg::parse_bodies of the same text).
BodyCheck plpgsql_check(std::string_view text, const pg::RoutineBodies& bodies);
BodyCheck sql_check(const pg::RoutineBodies& bodies);

// Where the tokens w of written end among the tokens f of formatted when
// they stand there one for one and in order from index from; a type after
// "::" may stand in the spelling format_type_name gives it. A word written
// bare that is a keyword of the parser stays bare, and a quoted one quoted;
// a psql variable keeps touching what it touched, written alike, and
// touches nothing else.
// Nothing otherwise.
std::optional<std::size_t> match_written_tokens(std::string_view written, const std::vector<KeyedToken>& w,
                                                std::string_view formatted, const std::vector<KeyedToken>& f,
                                                std::size_t from);

// Each psql variable of a text with the tokens that touch it, as written,
// in sorted order, and whether the text may hold one at all (a cheap look).
std::vector<std::string> variable_neighbours(std::string_view text);
bool may_hold_psql_variable(std::string_view text);

// A change made to each formatted statement before it is checked, so that
// the tests can show how the checks catch a formatter's fault; null but in
// those tests.
extern void (*formatted_statement_fault)(std::string& formatted);

// What the meaning check makes of one statement of a formatted command:
// the verdict of the fingerprints (nothing when they cannot tell) and that
// of the full comparison of the trees (nothing when they are nested too
// deep to be compared). statement is its number in both texts.
struct MeaningCheckCase {
    std::string_view written;
    std::string_view formatted;
    std::size_t statement = 0;
    std::optional<bool> fingerprints;
    std::optional<bool> full;
};

// A guard on the fast path of the meaning check, for the tests: when set,
// every statement that formatting changed is compared in full as well,
// PL/pgSQL bodies by their trees alone, and the guard gets both verdicts.
// Null but in those tests.
extern void (*meaning_check_guard)(const MeaningCheckCase& checked);

}  // namespace braxwell
