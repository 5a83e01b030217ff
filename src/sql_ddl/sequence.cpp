#include "sql_ddl/sequence.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_sequence(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE SEQUENCE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_alter_sequence(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER SEQUENCE formatter comes later; until then it declines.
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
