// LOAD, REASSIGN OWNED and SECURITY LABEL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Takes exactly two tokens, LOAD and a literal; options go unread.
std::optional<std::string> format_load(std::string_view text, const FormatOptions& options);
// The label after IS must be one literal or NULL, ending the statement.
std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& options);
// Several roles may precede TO, only one may follow.
std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
