#include "sql_ddl/alter_table.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_table(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER TABLE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_table_action(std::span<const Token* const> /*group*/,
                                                     std::string_view /*text*/) {
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
