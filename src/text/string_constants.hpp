// The text that SQL string constants stand for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// The text of a body (or a LANGUAGE name) written as one or more string
// constants, each as written with its quotes; a first constant with an E
// prefix makes them all escape strings (later ones continue it without a
// prefix). Doubled quotes become one quote and escapes are resolved as the
// server resolves them. Nothing when a constant is malformed, an escape is
// invalid, or the text holds a zero byte or is not valid UTF-8.
std::optional<std::string> unquote_routine_body(std::span<const std::string_view> literals);

}  // namespace braxwell
