// COMMENT ON.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::utility {

// What it cannot lay out comes back with a Statement warning; a routine
// signature it cannot read is declined.
std::optional<std::string> format_comment_on(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::utility
