// CREATE SCHEMA, CREATE DATABASE and the option form of ALTER DATABASE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_database(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_alter_database(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_schema(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
