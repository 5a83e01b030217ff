#include "sql_ddl/replication.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_replication_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The publication and subscription formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
