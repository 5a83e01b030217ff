#include "sql_ddl/operators.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& /*options*/) {
    // The operator class formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_operator(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE OPERATOR formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_aggregate(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE AGGREGATE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
