// Helpers shared by the expression-engine tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// Every expression of a fragment written by `write`, joined by " ; ";
// "<declined>" when the fragment does not parse.
template <typename Write>
std::string each_expression(std::string_view text, Write write) {
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    if (!exprs) return "<declined>";
    std::string out;
    for (const Expr& expr : *exprs) {
        if (!out.empty()) out += " ; ";
        out += write(expr);
    }
    return out;
}

// The expressions of a fragment as their debug pictures, joined by " ; ".
// Words are written in upper case, names as stored, so Words and Names can
// be told apart.
inline std::string parsed(std::string_view text) {
    return each_expression(text, [](const Expr& expr) { return expr_debug_string(expr); });
}

}  // namespace braxwell::ir
