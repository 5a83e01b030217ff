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

namespace braxwell {

// What it cannot lay out comes back with a Statement warning; a routine
// signature it cannot read is declined.
std::optional<std::string> format_comment_on(std::string_view text, const FormatOptions& options);

// An object name written as a designator: trimmed; a text holding white
// space or "(" comes back as it is; otherwise every name token in double
// quotes (keywords too, a dotted name part by part) and everything else as
// written, joined without blanks.
std::string format_comment_target(std::string_view text);

}  // namespace braxwell
