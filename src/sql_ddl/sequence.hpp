// CREATE SEQUENCE and ALTER SEQUENCE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Falls back to keep_statement when the name or an option cannot be read.
std::optional<std::string> format_create_sequence(std::string_view text, const FormatOptions& options);
// Tries sequence options alone first, then the general ALTER actions; nothing when both decline.
std::optional<std::string> format_alter_sequence(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
