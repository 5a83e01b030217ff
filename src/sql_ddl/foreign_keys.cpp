#include "sql_ddl/foreign_keys.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_foreign_key(std::string_view, std::size_t) { return std::nullopt; }

std::string foreign_key_clause_line(std::string_view keyword, std::string_view value, std::size_t) {
    return std::string(keyword) + "\t" + std::string(value);
}

std::vector<std::string> quote_column_names(std::string_view, std::span<const Range>) { return {}; }

}  // namespace braxwell::sql_ddl
