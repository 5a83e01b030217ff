// Catalog objects (tablespaces, access methods, conversions, languages,
// extensions, collations, foreign schema imports), transforms, LOAD,
// SECURITY LABEL and REASSIGN OWNED.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_load(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
