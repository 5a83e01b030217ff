// CREATE TABLE, and the test that recognises it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

struct TableModifiers {
    std::string modifiers;  // each modifier word after a blank, in input order (" global temporary")
    std::size_t end = 0;    // byte offset just after the word TABLE
};

// CREATE, any run of TEMP, TEMPORARY, UNLOGGED, GLOBAL, LOCAL and FOREIGN,
// then TABLE (any letter case); nothing for any other statement.
std::optional<TableModifiers> create_table_modifiers(std::string_view text);

std::optional<std::string> format_create_table(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
