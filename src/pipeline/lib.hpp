// The library entry point and the script driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "text/comments.hpp"

namespace braxwell {

std::optional<ValidationError> validate_sql(std::string_view text);
std::string strip_copy_data(std::string_view text);
std::string mask_psql_meta_commands(std::string_view text);

std::string format_script_checked(std::string_view text, const FormatOptions& options);
std::string strip_statement_comments(std::string_view statement);
std::string prenormalize_statements(std::string_view statement, const FormatOptions& options,
                                    const pg::TreeNames* parsed = nullptr);
std::string format_statement(std::string_view command, const FormatOptions& options);

enum class BodyCheck { Invalid = 0, Valid = 1, Absent = 2 };

struct ParseCheck {
    bool parses = false;
    BodyCheck plpgsql_bodies = BodyCheck::Absent;
    BodyCheck sql_bodies = BodyCheck::Absent;
};

ParseCheck parse_check(std::string_view text);
// The verdicts of parse_check on the routine and DO bodies of a text that
// parses, read from its bodies (pg::parse_bodies of the same text).
BodyCheck plpgsql_check(std::string_view text, const pg::RoutineBodies& bodies);
BodyCheck sql_check(const pg::RoutineBodies& bodies);

// Where the tokens w of written end among the tokens f of formatted when
// they stand there one for one and in order from index from; a type after
// "::" may stand in the spelling format_type_name gives it. Nothing
// otherwise.
std::optional<std::size_t> match_written_tokens(std::string_view written, const std::vector<KeyedToken>& w,
                                                std::string_view formatted, const std::vector<KeyedToken>& f,
                                                std::size_t from);

}  // namespace braxwell
