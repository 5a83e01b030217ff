// The library entry point and the script driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

std::optional<ValidationError> validate_sql(std::string_view text);
std::string strip_copy_data(std::string_view text);
std::string mask_psql_meta_commands(std::string_view text);

std::string format_script_checked(std::string_view text, const FormatOptions& options);
std::string strip_statement_comments(std::string_view statement);
std::string prenormalize_statements(std::string_view statement, const FormatOptions& options);
std::string format_statement(std::string_view command, const FormatOptions& options);

enum class BodyCheck { Invalid = 0, Valid = 1, Absent = 2 };

struct ParseCheck {
    bool parses = false;
    BodyCheck plpgsql_bodies = BodyCheck::Absent;
    BodyCheck sql_bodies = BodyCheck::Absent;
};

ParseCheck parse_check(std::string_view text);

}  // namespace braxwell
