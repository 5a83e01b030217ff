// GRANT and REVOKE, of privileges on objects and of role membership.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// Always gives a text: the statement laid out, or kept as written with a
// Statement warning when it is not modelled.
std::optional<std::string> format_grant_revoke(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
