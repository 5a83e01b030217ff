#include "sql_ddl/create_cast.hpp"

#include "base/report.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_cast(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE CAST formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
