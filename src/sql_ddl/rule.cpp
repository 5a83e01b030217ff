#include "sql_ddl/rule.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_rule(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE RULE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
