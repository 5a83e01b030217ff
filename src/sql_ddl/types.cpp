#include "sql_ddl/types.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_domain(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE DOMAIN formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_type(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE TYPE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
