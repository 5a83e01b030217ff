// The SET and RESET forms of ALTER DATABASE, ROLE and USER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_set_reset(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
