// Brackets that add nothing, dropped as expressions are built, and the cast
// of a string literal read as a typed literal ('1'::integer as integer '1').
#include <optional>
#include <utility>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_internal.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

// --- Parenthesis helpers ----------------------------------------------------

namespace {

// The only element of a "(" list with one element, moved out.
Expr take_single_element(Expr expr) {
    auto node = std::move(expr).take();
    return std::move(std::get<ListExpr>(node).elements.front());
}

Expr collapse_double_parens(Expr expr) {
    while (true) {
        const ListExpr* list = as_single_paren_list(expr);
        if (list == nullptr || as_paren_list(list->elements.front()) == nullptr) return expr;
        expr = take_single_element(std::move(expr));
    }
}

bool is_raw_atom_or_text(const Expr& expr) {
    const RawExpr* raw = expr.as<RawExpr>();
    return raw != nullptr && raw->item.kind != ItemKind::Group;
}

}  // namespace

const TreeItem* stripped_string_literal(const Expr& expr) {
    const Expr* e = &expr;
    while (const ListExpr* list = as_single_paren_list(*e)) {
        if (as_paren_list(list->elements.front()) == nullptr) break;
        e = &list->elements.front();
    }
    if (const ListExpr* list = as_single_paren_list(*e)) {
        if (is_raw_atom_or_text(list->elements.front())) e = &list->elements.front();
    }
    const RawExpr* raw = e->as<RawExpr>();
    return raw != nullptr && is_string_literal(&raw->item) ? &raw->item : nullptr;
}

// --- Redundant brackets -----------------------------------------------------------

Expr strip_redundant_parens(Expr expr) {
    expr = collapse_double_parens(std::move(expr));
    if (const ListExpr* list = as_single_paren_list(expr)) {
        const Expr& x = list->elements.front();
        if (is_raw_atom_or_text(x) || x.as<CallExpr>() != nullptr || x.as<SubscriptExpr>() != nullptr ||
            x.as<TypedLiteralExpr>() != nullptr) {
            return take_single_element(std::move(expr));
        }
    }
    return expr;
}

Expr strip_argument_parens(Expr expr) {
    while (as_single_paren_list(expr) != nullptr) expr = take_single_element(std::move(expr));
    return expr;
}

Expr strip_parens_for_precedence(Expr expr, unsigned context_precedence) {
    expr = collapse_double_parens(std::move(expr));
    while (const ListExpr* list = as_single_paren_list(expr)) {
        const Expr& x = list->elements.front();
        bool unwrap = false;
        switch (x.kind()) {
            case ExprKind::Raw:
                unwrap = is_raw_atom_or_text(x);
                break;
            case ExprKind::Call:
            case ExprKind::Prefix:
            case ExprKind::Subscript:
            case ExprKind::Case:
            case ExprKind::TypedLiteral:
                unwrap = true;
                break;
            case ExprKind::Binary: {
                // Operators without a precedence (at time zone, overlaps) keep theirs.
                const auto op = operator_text(x.as<BinaryExpr>()->op);
                const auto precedence = op ? binary_precedence(*op) : std::nullopt;
                unwrap = precedence && *precedence > context_precedence;
                break;
            }
            case ExprKind::Between:
            case ExprKind::IsDistinctFrom:
            case ExprKind::NotOp:
                unwrap = context_precedence <= PRECEDENCE_NOT;
                break;
            case ExprKind::List:
            case ExprKind::Subquery:
            case ExprKind::Over:
            case ExprKind::OverName:
            case ExprKind::CallSuffix:
            case ExprKind::SpecialCall:
                break;
        }
        if (!unwrap) break;
        expr = collapse_double_parens(take_single_element(std::move(expr)));
    }
    return expr;
}

namespace {

// literal::type as a typed literal, when the literal is a plain string
// constant and the type's canonical name is one a typed literal may carry.
// Bit-string, national and hexadecimal constants are not strings of the
// type, and a bare char or bit names a type of length 1, which the typed
// literal would not keep, so those casts stay.
std::optional<Expr> cast_as_typed_literal(const Expr& left, const Expr& right) {
    const RawExpr* literal = left.as<RawExpr>();
    if (literal == nullptr || !is_string_literal(&literal->item) || has_bnx_prefix(literal->item.text)) {
        return std::nullopt;
    }
    std::vector<TreeItem> type_items;
    if (const RawExpr* raw = right.as<RawExpr>(); raw != nullptr && is_word_or_name(raw->item)) {
        type_items.push_back(raw->item);
    } else if (const CallExpr* call = right.as<CallExpr>(); call != nullptr && call->name->as<RawExpr>() != nullptr &&
                                                            is_word(call->name->as<RawExpr>()->item, "float")) {
        type_items = lower_to_items(right);
    } else {
        return std::nullopt;
    }
    const std::string canonical = format_type_name(items_text(type_items, ItemStyle::Sql));
    if (canonical == "bit" || canonical == "char" || canonical == "bpchar" || !is_type_name_word(canonical)) {
        return std::nullopt;
    }
    return Expr(TypedLiteralExpr{std::move(type_items), literal->item, {}});
}

}  // namespace

Expr build_binary_expression(TreeItem op, Expr left, Expr right) {
    return build_binary_expression(std::move(op), ExprBox(std::move(left)), ExprBox(std::move(right)));
}

Expr build_binary_expression(TreeItem op, ExprBox left, ExprBox right) {
    // Every rule below removes round brackets that hold one element, so an
    // operand without them stays where it is, unmoved.
    const auto strip = [](ExprBox& operand, const auto& rule) {
        if (as_single_paren_list(*operand) != nullptr) *operand = rule(std::move(*operand));
    };
    const auto redundant = [](Expr e) { return strip_redundant_parens(std::move(e)); };
    // A view into op: read only before op is moved into the node at the end.
    const std::string_view text = operator_text(op).value_or(std::string_view{});
    if (text == "::") {
        strip(left, redundant);
        if (std::optional<Expr> typed = cast_as_typed_literal(*left, *right)) return std::move(*typed);
    } else if (text == "and" || text == "or") {
        const unsigned precedence = *binary_precedence(text);
        const auto for_precedence = [precedence](Expr e) {
            return strip_parens_for_precedence(std::move(e), precedence);
        };
        strip(left, for_precedence);
        strip(right, for_precedence);
    } else if (text == "=>" || text == ":=") {
        // A named argument's value stands alone: no operator can bind into it.
        strip(right, [](Expr e) { return strip_argument_parens(std::move(e)); });
    } else if (text == ".") {
        // (t).field and (row).* need their bracket.
    } else if (text == "in" || text == "is" || text == "collate") {
        // The right side of IN is the list itself; IS and COLLATE take a
        // word or name as written.
        strip(left, redundant);
    } else {
        strip(left, redundant);
        strip(right, redundant);
    }
    return BinaryExpr{std::move(op), std::move(left), std::move(right)};
}

}  // namespace braxwell::ir
