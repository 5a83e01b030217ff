#include "sql_ddl/foreign_data.hpp"

#include "base/report.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_foreign_server_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The foreign server formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
