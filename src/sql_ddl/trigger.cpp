#include "sql_ddl/trigger.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_trigger(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The trigger formatter comes later; a trigger it does not model is
    // declined to the generic formatter, and until then every trigger is.
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
