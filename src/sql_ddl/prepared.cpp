#include "sql_ddl/prepared.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_prepared_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The prepared statement formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
