#include "sql_ddl/general.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_extension(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER EXTENSION formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_all_in_tablespace(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALL IN TABLESPACE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_listen_notify(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The LISTEN and NOTIFY formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_utility_statement(std::string_view /*text*/) {
    // The utility statement formatter comes later; until then it declines.
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
