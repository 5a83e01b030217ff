#include "sql_ddl/trigger.hpp"

#include "pipeline/format_passes.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_trigger(std::string_view text, const FormatOptions& options) {
    // The trigger formatter comes later; a trigger it does not model goes to
    // the generic formatter, and until then every trigger does.
    return format_generic_statement(text, options);
}

}  // namespace braxwell::sql_ddl
