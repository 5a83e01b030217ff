// CREATE DATABASE and the option form of ALTER DATABASE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// CREATE DATABASE name [WITH] options: the name in double quotes and the
// options one per line in a fixed order. A statement of any other shape is
// kept as written with a warning.
std::optional<std::string> format_create_database(std::string_view text, const FormatOptions& options);
// ALTER DATABASE name [WITH] options (ALLOW_CONNECTIONS, CONNECTION LIMIT,
// IS_TEMPLATE ...), laid out as CREATE DATABASE lays out its options.
// Nothing for every other form (RENAME, OWNER TO, SET, RESET ...), which
// the later routes take.
std::optional<std::string> format_alter_database(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
