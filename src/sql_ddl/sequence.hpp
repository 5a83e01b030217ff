// CREATE SEQUENCE and ALTER SEQUENCE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_create_sequence(std::string_view text);
std::optional<std::string> format_alter_sequence(std::string_view text);

}  // namespace braxwell::sql_ddl
