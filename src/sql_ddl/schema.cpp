#include "sql_ddl/schema.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_database(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE DATABASE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_alter_database(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER DATABASE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_create_schema(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE SCHEMA formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
