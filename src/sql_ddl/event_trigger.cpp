#include "sql_ddl/event_trigger.hpp"

#include "base/report.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_event_trigger(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE EVENT TRIGGER formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
