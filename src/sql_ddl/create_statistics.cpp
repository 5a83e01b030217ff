#include "sql_ddl/create_statistics.hpp"

#include "base/report.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_statistics(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE STATISTICS formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
