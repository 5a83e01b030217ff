#include "sql_ddl/roles.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_role_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The role formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_policy_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The policy formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
