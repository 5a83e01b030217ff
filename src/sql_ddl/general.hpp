// The utility statements without a formatter of their own, LISTEN and
// NOTIFY.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_listen_notify(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_utility_statement(std::string_view text);

}  // namespace braxwell::sql_ddl
