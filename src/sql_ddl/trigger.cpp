#include "sql_ddl/trigger.hpp"

#include "format_passes.hpp"

namespace braxwell::sql_ddl {

std::string format_create_trigger(std::string_view text, bool /*strip_or_replace*/) {
    // The trigger formatter comes later; a trigger it does not model goes to
    // the generic formatter, and until then every trigger does.
    return format_generic_statement(text);
}

}  // namespace braxwell::sql_ddl
