// What the files of the expression layout share and no other module reads:
// the Raw tests, operator text, the lowered one-line form and the flat
// writer of an expression list. The module's interface is ir/expr_layout.hpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/ascii.hpp"
#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The item of a Raw expression; null for any other variant.
inline const TreeItem* raw_item(const Expr& expr) {
    const auto* raw = expr.as<RawExpr>();
    return raw != nullptr ? &raw->item : nullptr;
}

// A Raw expression holding a Word atom.
inline bool is_raw_word(const Expr& expr) {
    const TreeItem* item = raw_item(expr);
    return item != nullptr && is_atom(*item, AtomKind::Word);
}

// The Raw Word array, which a "[" list follows in ARRAY[...].
inline bool is_raw_array_word(const Expr& expr) {
    return is_raw_word(expr) && ascii_lowered(raw_item(expr)->atom.text) == "array";
}

// The bare text of an operator item (plain_item_text).
inline std::string_view op_text(const TreeItem& op) { return plain_item_text(op); }

// The forms whose flat text is their lowered item text (a subquery, a window
// call with an inline window definition). Lowered items keep the parser's
// choices but not the renderer's: a call name that is a Word stays bare.
inline std::string lowered_line(const Expr& expr) { return render_plain_items(lower_to_items(expr)); }

// The expressions flat, one after another, the separator between them.
void flat_joined(std::span<const Expr> exprs, std::string_view separator, std::string& out);

}  // namespace braxwell::ir
