#include "ir/layout.hpp"

namespace braxwell::ir {

std::optional<std::string> format_expression_text(std::string_view text) {
    // The expression layout comes later; until then every expression is kept
    // as written by its caller.
    (void)text;
    return std::nullopt;
}

}  // namespace braxwell::ir
