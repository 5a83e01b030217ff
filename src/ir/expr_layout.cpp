// The layout decision: which expressions stay flat on one line, and the
// operator classes and chains the decision reads.
#include "ir/expr_layout.hpp"

#include <algorithm>

#include "ir/clause.hpp"
#include "ir/expr_layout_internal.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "ir/special_call.hpp"

namespace braxwell::ir {

// --- Layout decision --------------------------------------------------------

namespace {

// The class table decides which operators count, so "||" and "::" fail here and is_simple_binary
// gives each a rule of its own.
bool is_one_char_arithmetic(std::string_view op) { return arithmetic_class(op).has_value(); }

// The number of AND/OR terms of a condition's items, as the query layer
// splits them.
std::size_t and_or_term_count(std::span<const TreeItem> items) { return split_and_or_terms(items).size(); }

// True for an empty list. Calls is_simple_expression, which calls back here for lists and
// subscripts, so the two recurse together down the tree.
bool all_simple(std::span<const Expr> exprs) {
    return std::all_of(exprs.begin(), exprs.end(), [](const Expr& e) { return is_simple_expression(e); });
}

bool none_parenthesized(std::span<const Expr> exprs) {
    return std::none_of(exprs.begin(), exprs.end(), [](const Expr& e) { return has_parenthesized_part(e); });
}

// The shared test of a call's and an expression-list special call's
// arguments.
bool arguments_stay_flat(std::span<const Expr> args) {
    // The order matters for cost: the last test renders each argument as text, so the count and
    // the tree tests run first. f(a + b) stays flat; f(a, b) fails on the count and f(g(x)) on the
    // inner call's bracket.
    return args.size() <= 1 && all_simple(args) && none_parenthesized(args) && !any_flat_text_has_newline(args);
}

// b must be the node held by whole, because the arithmetic test starts again from the full
// expression.
bool is_simple_binary(const BinaryExpr& b, const Expr& whole) {
    const std::string_view op = op_text(b.op);
    // Stricter than testing both sides for simplicity: g(x) is simple alone, but g(x) + 1 is not,
    // since a call is no atomic operand.
    if (is_one_char_arithmetic(op) || op == "||") return is_simple_arithmetic(whole);
    // The type on the right is not judged, so a type with several arguments, as in a::numeric(10,
    // 2), does not break the line.
    if (op == "::") return is_simple_expression(*b.left);
    if (op == "overlaps") return true;
    return is_simple_expression(*b.left) && is_simple_expression(*b.right);
}

}  // namespace

// Empty when the text is not one of the five operators. The table is indexed by distance from '%',
// so '*' reads slot 5 and '/' slot 10; it must reach at least that far.
std::optional<std::uint8_t> arithmetic_class(std::string_view op) {
    // Also turns away empty text, on which front() must not be called.
    if (op.size() != 1) return std::nullopt;
    switch (op.front()) {
        case '%':
        case '*':
        case '+':
        case '-':
        case '/':
            return ARITHMETIC_CLASSES[static_cast<std::size_t>(op.front() - '%')];
        default:
            return std::nullopt;
    }
}

// Decides by node type whether an expression may stay on one line. A new node type needs a branch
// of its own, or the lambda would end without a value.
bool is_simple_expression(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                // A Raw item passes even when it is a group or its text spans lines;
                // arguments_stay_flat looks for both separately.
                return true;
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                return n.trailing_items.empty() && arguments_stay_flat(n.args);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return is_simple_expression(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                return is_simple_binary(n, expr);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                // Without a bracket of its own, a list may have many elements and still be simple.
                if (!n.open) return all_simple(n.elements);
                // (a = 1 and b = 2) would pass the next test, as both sides are simple and neither
                // has a bracket, so the chain is refused here.
                if (*n.open == '(' && n.elements.size() == 1 && is_boolean_chain(n.elements.front())) return false;
                return n.elements.size() <= 1 && all_simple(n.elements) && none_parenthesized(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                if (is_raw_array_word(*n.base) && n.indexes.size() >= 2) return false;
                const Expr* base = &*n.base;
                // Looks through one round bracket so that the list rule does not judge the base:
                // (f(a))[1] is simple, though (f(a)) alone is not. A row of several elements is
                // refused.
                if (const auto* list = base->as<ListExpr>(); list != nullptr && list->open == '(') {
                    if (list->elements.size() != 1) return false;
                    base = &list->elements.front();
                }
                return is_simple_expression(*base) && all_simple(n.indexes);
            } else if constexpr (std::is_same_v<T, SubqueryExpr> || std::is_same_v<T, CaseExpr>) {
                return false;
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                return is_simple_expression(*n.expr) && is_simple_expression(*n.low) && is_simple_expression(*n.high);
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr> || std::is_same_v<T, NotOpExpr>) {
                return is_simple_expression(*n.left) && is_simple_expression(*n.right);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                return n.spec.empty() && is_simple_expression(*n.call);
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                return is_simple_expression(*n.call);
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                // A suffix with where a = 1 and b = 2 has two terms and is not simple, even after
                // a simple call.
                return is_simple_expression(*n.call) && !where_has_several_terms(n.items);
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                // The name is tested after normalizing, and it is the normalized parts that are
                // judged. Names outside the expression-list set are simple whatever they hold.
                const NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                if (!has_expression_list_arguments(call.name)) return true;
                return arguments_stay_flat(call.parts);
            }
        },
        expr.node());
}

// Tells whether a bracket would show inside the expression, so that a bracket around it would
// nest. As above, each node type needs its branch.
bool has_parenthesized_part(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                return is_group(n.item, '(');
            } else if constexpr (std::is_same_v<T, CallExpr> || std::is_same_v<T, SubqueryExpr> ||
                                 std::is_same_v<T, OverExpr> || std::is_same_v<T, CallSuffixExpr> ||
                                 std::is_same_v<T, SpecialCallExpr>) {
                // True even without arguments, so f(now()) does not stay flat.
                return true;
            } else if constexpr (std::is_same_v<T, CaseExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                // A CASE answers false whatever its branches hold; is_simple_expression is what
                // refuses it.
                return false;
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return has_parenthesized_part(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                // Brackets of the type do not count: a::numeric(10, 2) has no parenthesized part
                // unless a has one.
                if (op_text(n.op) == "::") return has_parenthesized_part(*n.left);
                return has_parenthesized_part(*n.left) || has_parenthesized_part(*n.right);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                return n.open.has_value() || !none_parenthesized(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                // The subscript's own square brackets do not count, so a[1] gives false.
                return has_parenthesized_part(*n.base) || !none_parenthesized(n.indexes);
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                return has_parenthesized_part(*n.expr) || has_parenthesized_part(*n.low) ||
                       has_parenthesized_part(*n.high);
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr> || std::is_same_v<T, NotOpExpr>) {
                return has_parenthesized_part(*n.left) || has_parenthesized_part(*n.right);
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                return has_parenthesized_part(*n.call);
            }
        },
        expr.node());
}

// Accepts what may stand as one unit in an arithmetic or "||" chain. Calls, bracketed lists and
// subscripts are refused, however short.
bool is_atomic_operand(const Expr& expr) {
    if (const auto* raw = expr.as<RawExpr>()) {
        const TreeItem& item = raw->item;
        switch (item.kind) {
            case ItemKind::Atom:
                switch (item.atom.kind) {
                    case AtomKind::Word:
                    case AtomKind::Name:
                    case AtomKind::QualifiedName:
                    case AtomKind::Number:
                        return true;
                    case AtomKind::Operator:
                        // The one-token form of EXTRACT(field FROM source).
                        return item.atom.text.size() >= 9 && item.atom.text.starts_with("extract (");
                    case AtomKind::Punct:
                        return false;
                }
                return false;
            case ItemKind::Text:
                return item.style == TextStyle::StringLiteral;
            case ItemKind::Group:
                return false;
        }
        return false;
    }
    if (const auto* prefix = expr.as<PrefixExpr>()) {
        // A prefix written with a blank after it reads as a separate word, so only one that sits
        // tight against its operand forms a unit with it.
        if (render_operator_prefix_text(prefix->op).ends_with(' ')) return false;
        return is_atomic_operand(*prefix->operand);
    }
    if (const auto* binary = expr.as<BinaryExpr>()) {
        const std::string_view op = op_text(binary->op);
        // A cast is as atomic as the value it casts, while a dotted access passes without a look
        // at its sides.
        if (op == "::") return is_atomic_operand(*binary->left);
        return op == ".";
    }
    return expr.kind() == ExprKind::TypedLiteral;
}

// True for an atomic operand, or for a chain of operators of the given class whose operands all
// pass. Recurses on left sides and loops along right ones.
bool is_class_operand(const Expr& expr, std::uint8_t operator_class) {
    const Expr* current = &expr;
    while (true) {
        // Must come before the class test: casts and dotted accesses are binary nodes too, and
        // their operators have no arithmetic class.
        if (is_atomic_operand(*current)) return true;
        const auto* binary = current->as<BinaryExpr>();
        if (binary == nullptr) return false;
        const auto cls = arithmetic_class(op_text(binary->op));
        if (!cls || *cls != operator_class) return false;
        if (!is_class_operand(*binary->left, operator_class)) return false;
        current = &*binary->right;
    }
}

// Counts the operands of nested "||" nodes on both sides; anything else counts as one. For a || b
// || c the left node gives 2 and c makes it 3.
std::size_t operand_count_of_concat(const Expr& expr) {
    std::size_t count = 0;
    const Expr* current = &expr;
    while (true) {
        const auto* binary = current->as<BinaryExpr>();
        if (binary == nullptr || op_text(binary->op) != "||") return count + 1;
        count += operand_count_of_concat(*binary->left);
        current = &*binary->right;
    }
}

// An expression passes as one atomic operand, as arithmetic of a single class, or as a short "||"
// chain. Other operators, comparisons included, give false.
bool is_simple_arithmetic(const Expr& expr) {
    if (is_atomic_operand(expr)) return true;
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    if (const auto cls = arithmetic_class(op)) {
        return is_class_operand(*binary->left, *cls) && is_class_operand(*binary->right, *cls);
    }
    if (op == "||") {
        // Three operands pass and four do not. Each side may itself be simple arithmetic, so an
        // operand such as b + c is allowed and counts once.
        return operand_count_of_concat(expr) <= 3 && is_simple_arithmetic(*binary->left) &&
               is_simple_arithmetic(*binary->right);
    }
    return false;
}

// Renders each expression in full until one has a line break, so callers should put cheaper tests
// first.
bool any_flat_text_has_newline(std::span<const Expr> exprs) {
    return std::any_of(exprs.begin(), exprs.end(),
                       [](const Expr& e) { return render_expression_flat(e).find('\n') != std::string::npos; });
}

// Looks at the top operator only: an AND inside a bracket or under a prefix does not count.
bool is_boolean_chain(const Expr& expr) {
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    return op == "and" || op == "or";
}

// Items that do not open with "where" give false; the word itself is dropped before the terms are
// counted.
bool where_has_several_terms(std::span<const TreeItem> items) {
    if (items.empty() || !is_word(items.front(), "where")) return false;
    return and_or_term_count(items.subspan(1)) >= 2;
}

// The match is exact and in lower case, so pass a normalized name.
bool has_expression_list_arguments(std::string_view name) {
    static constexpr std::array<std::string_view, 7> NAMES = {
        "xmlpi", "xmlforest", "xmlelement", "xmlattributes", "xmlnamespaces", "json_array", "json_object",
    };
    return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// Turns a left-nested chain into operands and the operators between them, always one operand more
// than operators. The operands point into expr, which must outlive the chain.
OperatorChain flatten_operator_chain(const Expr& expr, std::uint8_t operator_class) {
    const auto class_of = [](const Expr& e) -> std::optional<std::uint8_t> {
        const auto* binary = e.as<BinaryExpr>();
        if (binary == nullptr) return std::nullopt;
        const std::string_view op = op_text(binary->op);
        // "||" has no arithmetic class, so it gets its own here and the same walk serves both
        // kinds of chain.
        if (op == "||") return CONCAT_CLASS;
        return arithmetic_class(op);
    };
    // Walk down the left spine, then collect operands from the bottom up.
    std::vector<const BinaryExpr*> spine;
    const Expr* current = &expr;
    // An empty class never equals operator_class, so the walk stops at the first node that is no
    // matching operator. Right sides are not opened and stay whole operands.
    while (class_of(*current) == operator_class) {
        const auto* binary = current->as<BinaryExpr>();
        spine.push_back(binary);
        current = &*binary->left;
    }
    OperatorChain chain;
    // The leftmost operand. If expr itself does not match, it is the only operand and there are no
    // operators.
    chain.operands.push_back(current);
    // The spine was filled from the top, so reading it backwards restores source order: for a || b
    // || c, b is added first, then c.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        chain.operators.push_back((*it)->op);
        chain.operands.push_back(&*(*it)->right);
    }
    return chain;
}

}  // namespace braxwell::ir
