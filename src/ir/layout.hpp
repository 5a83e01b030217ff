// Writing expressions: flat on one line or over TAB-indented lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxwell::ir {

// One expression given as text, laid out; nothing when the engine does not
// handle it (its caller keeps the text).
std::optional<std::string> format_expression_text(std::string_view text);

}  // namespace braxwell::ir
