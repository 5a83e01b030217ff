// Catalog objects (tablespaces, access methods, conversions, languages,
// extensions, collations, foreign schema imports), transforms, LOAD,
// SECURITY LABEL and REASSIGN OWNED.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_load(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& options);

// A bracketed option list (tokens without white space, "(" at `open`): its
// items written by format_parenthesized_items, sorted stably by the order
// table (an empty table keeps the input order); one item as "(item)",
// several one per line at four TABs with ")" after three. Nothing when an
// item cannot be written or the list holds none.
std::optional<std::string> format_parenthesized_list(std::span<const Token> tokens, std::size_t open, bool bare_names,
                                                     std::span<const std::string_view> order);

}  // namespace braxwell::sql_ddl
