// CREATE TABLESPACE, ACCESS METHOD, CONVERSION, LANGUAGE, EXTENSION and
// COLLATION and IMPORT FOREIGN SCHEMA.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
