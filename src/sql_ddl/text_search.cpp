#include "sql_ddl/text_search.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_text_search_definition(std::string_view text, const FormatOptions& /*options*/) {
    // The text search formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
