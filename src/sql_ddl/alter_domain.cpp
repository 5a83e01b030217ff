#include "sql_ddl/alter_domain.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_domain(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER DOMAIN formatter comes later; until then it declines.
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
