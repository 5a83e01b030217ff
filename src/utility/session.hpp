// SHOW, SET, RESET, SAVEPOINT, RELEASE and ROLLBACK TO.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::utility {

// SHOW, SET, RESET, SAVEPOINT, RELEASE and ROLLBACK TO, each on one line;
// nothing for a statement it does not model.
std::optional<std::string> format_session_statement(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::utility
