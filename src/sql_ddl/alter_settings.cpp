#include "sql_ddl/alter_settings.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_set_reset(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER ... SET and RESET formatter comes later; a statement it cannot
    // read is declined to the generic formatter, and until then every one is.
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
