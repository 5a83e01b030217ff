// What the files of the expression module share and no other module reads:
// one-line item text, the bracket tests, word-table lookup, the end of an
// interval qualifier, and the plumbing of the parser, whose infix part
// (expr_operators.cpp) and recursive part (expr_parse.cpp) call each other.
// The module's interface is ir/expr.hpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/words.hpp"
#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// --- Item and word tests -----------------------------------------------------

// A bit-string, national or hexadecimal literal (B'...', N'...', X'...').
inline bool has_bnx_prefix(std::string_view literal) {
    if (literal.size() < 2 || literal[1] != '\'') return false;
    const char c = ascii_lower(literal[0]);
    return c == 'b' || c == 'n' || c == 'x';
}

// --- One-line item text -----------------------------------------------------

// How the atoms of an item list are written: as SQL (names quoted) or in
// the debug picture (Words upper case, names bare).
enum class ItemStyle : std::uint8_t { Sql, Debug };

// Items on one line: one blank between neighbours, none before "," or ";"
// and none around "::" (in SQL style); a group in its brackets.
std::string items_text(std::span<const TreeItem> items, ItemStyle style);

// --- Parenthesis helpers ----------------------------------------------------

inline const ListExpr* as_paren_list(const Expr& expr) {
    const ListExpr* list = expr.as<ListExpr>();
    return list != nullptr && list->open == '(' ? list : nullptr;
}

inline const ListExpr* as_single_paren_list(const Expr& expr) {
    const ListExpr* list = as_paren_list(expr);
    return list != nullptr && list->elements.size() == 1 ? list : nullptr;
}

// What strip_redundant_parens would leave of the expression, when that is
// a Raw string literal: the literal's item. Reads without copying.
const TreeItem* stripped_string_literal(const Expr& expr);

// --- Interval qualifiers -----------------------------------------------------

// The end of the interval qualifier that starts at the index: the index
// itself when none does.
std::size_t interval_fields_end(std::span<const TreeItem> items, std::size_t index);

// --- The parser -----------------------------------------------------------------------
//
// The parser recurses as the input nests, so the functions on its recursive
// paths keep their frames small: the expressions they hold while they
// recurse live on the heap (ExprPtr, null for "none"), and nodes are built
// by functions of their own that are not inlined into them.

using ExprPtr = std::unique_ptr<Expr>;

template <class T>
[[gnu::noinline]] ExprPtr boxed(T&& node) {
    return std::make_unique<Expr>(std::forward<T>(node));
}

// What a skim gives for a form whose parts it does not read. It is no Raw
// atom (after which a bracket would make a call) and no bracketed string
// literal (which a cast to interval would take as an interval literal), just
// like every form it stands for.
ExprPtr skimmed();

// The operator loop (expr_parse.cpp): one expression whose binary operators
// all bind at least as tightly as min_precedence. Null at the end of the
// slice or when the parse declines.
ExprPtr parse_binary_in(ExprCursor& cursor, unsigned min_precedence);

// One primary expression with its postfix forms (expr_parse.cpp). Null at
// the end of the slice or when the parse declines.
ExprPtr parse_primary_in(ExprCursor& cursor);

// What an attempt to read an infix form gave.
enum class Form : std::uint8_t { NoMatch, Built, Declined };

// One step of the operator loop (expr_operators.cpp): a special infix form
// or an ordinary operator that extends left.
Form read_infix_form(ExprCursor& cursor, ExprPtr& left, unsigned min_precedence);

}  // namespace braxwell::ir
