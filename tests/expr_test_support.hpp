// Helpers shared by the expression-engine tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/mod.hpp"

namespace braxwell::ir {

// The expressions of a fragment as their debug pictures, joined by " ; ".
// Words are written in upper case, names as stored, so Words and Names can
// be told apart.
inline std::string parsed(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    if (!exprs) return "<declined>";
    std::string out;
    for (const Expr& expr : *exprs) {
        if (!out.empty()) out += " ; ";
        out += expr_debug_string(expr);
    }
    return out;
}

}  // namespace braxwell::ir
