// Validation: the script judged by the PostgreSQL parser before it is
// formatted, statement by statement (a large one in runs of its longest
// list), with COPY data and psql commands taken out.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/fingerprint.hpp"
#include "text/list_runs.hpp"
#include "text/sql_statement.hpp"

namespace braxwell {

// What validation learned when every statement of the text it judged
// parsed on its own: those statements, and the routine and DO bodies of the
// ones that have any, by index. The re-parse check of a statement that
// formatting changed needs them for the statement as written, which then is
// not parsed a second time when validation parsed the same text.
struct ValidatedBodies {
    bool known = false;
    const std::vector<std::string_view>* statements = nullptr;
    std::vector<std::pair<std::size_t, pg::RoutineBodies>> with_bodies;
    // The names the keyword-name pass looks at, read on the same parse: only
    // for statements that have some, or whose names are not known.
    std::vector<std::pair<std::size_t, pg::TreeNames>> with_names;
    // The fingerprints of each statement's trees, by index, to compare the
    // formatted statement's with; empty for one parsed in runs of its list.
    std::vector<meaning::Fingerprints> fingerprints;
    // A routine definition among the statements has two bodies.
    bool duplicate_body = false;
};

// The size of the runs a large statement is parsed and formatted in.
constexpr std::size_t ROW_RUN_BYTES = 64 * 1024;
// A statement at least this large is formatted in runs of its list, and
// parsed in runs of any list (one smaller than this only in runs of the
// rows of an INSERT).
constexpr std::size_t LARGE_STATEMENT_BYTES = 4 * ROW_RUN_BYTES;

// The text the parser judges as it stands, or nothing when COPY data or a
// psql command must be taken out first, or the reading of a statement
// depends on psql's.
std::optional<std::string_view> unmasked_sql(std::string_view text, const ScriptReading& reading);
// The parser's verdict on a query that holds a COPY ... FROM STDIN, for the
// statement splitting.
bool copy_query_parses(std::string_view query, bool escape_strings);
// The script read as validation reads it: with the parser's verdict on its
// COPY commands and the edits that give the text psql sends.
ScriptReading read_script_for_validation(std::string_view text);
// What psql sends of a script, as the parser is to judge it: each statement
// that psql sends, or may send and that then parses, with its psql
// commands, COPY data and the text of branches of \if that do not run taken
// out; a statement psql reads otherwise than brax follows is not judged.
// The statements are views into the text: a SentScript is filled where it
// stands, and never copied or moved.
struct SentScript {
    std::string text;
    std::vector<std::string_view> statements;
    std::vector<StringReading> readings;

    SentScript() = default;
    SentScript(const SentScript&) = delete;
    SentScript& operator=(const SentScript&) = delete;
};
void sent_script(std::string_view text, const ScriptReading& reading, SentScript& out);
// The statement of a list cut in runs with only the items of run k.
std::string list_run(const ListRuns& runs, std::size_t k);
// The parser's verdict on text, whose statements are given with the reading
// of strings in force at each (split_statements); validated learns what the
// statements held when each parsed on its own. A statement that reads
// otherwise with escapes is judged as the server reads it (where the script
// does not tell, it is valid when either reading parses), and validated
// learns nothing of it, but for one whose strings end at the same place
// either way where the reading is unknown: the parser reads it alike either
// way, and it is read as written. escaped, when given, tells for each
// statement whether it reads alike either way (read_script's).
std::optional<ValidationError> validate_statements(std::string_view text,
                                                   const std::vector<std::string_view>& statements,
                                                   const std::vector<StringReading>& readings,
                                                   ValidatedBodies& validated,
                                                   const std::vector<EscapedReading>* escaped = nullptr);

}  // namespace braxwell
