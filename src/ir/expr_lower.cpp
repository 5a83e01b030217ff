// The way back from an expression to items (lowering), and the debug
// picture of an expression.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_internal.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

// --- Lowering ------------------------------------------------------------------------

namespace {

// The elements hold no commas, so the separators are made anew. An empty list adds nothing.
void lower_list(const std::vector<Expr>& elements, std::vector<TreeItem>& out) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out.push_back(make_punct(','));
        lower_expression(elements[i], out);
    }
}

// The trailing items follow the last element without a comma, inside the same bracket.
TreeItem lowered_group(char open, const std::vector<Expr>& elements,
                       std::span<const TreeItem> trailing = std::span<const TreeItem>()) {
    std::vector<TreeItem> children;
    lower_list(elements, children);
    children.insert(children.end(), trailing.begin(), trailing.end());
    return make_group(open, std::move(children));
}

}  // namespace

// Appends to out and leaves what is already there, so callers can build one item list from several
// expressions. Operator nodes add no parentheses of their own: brackets come back only from nodes
// that hold them, such as a ListExpr with an open character. A tree built by hand must therefore
// already carry the parentheses its grouping needs.
void lower_expression(const Expr& expr, std::vector<TreeItem>& out) {
    // The right operand of an operator form is lowered last, so it is taken
    // by the loop rather than by another level of recursion.
    const Expr* current = &expr;
    // In a + (b + c) without the bracket node, the loop writes a and the operator, then moves to
    // the right operand at the same stack depth. Left operands still recurse, so a chain that
    // leans left, such as ((a + b) + c) + d, uses one level for each operator.
    while (current != nullptr) {
        // Reset on each pass: a form that ends in a bracket or a word leaves it null, and that
        // ends the loop.
        const Expr* next = nullptr;
        // Each node type needs its own branch here and in append_debug. A type without one would
        // still compile and would add no items.
        std::visit(
            [&](const auto& n) {
                using T = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<T, RawExpr>) {
                    out.push_back(n.item);
                } else if constexpr (std::is_same_v<T, CallExpr>) {
                    lower_expression(*n.name, out);
                    out.push_back(lowered_group('(', n.args, n.trailing_items));
                } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                    out.push_back(n.op);
                    // Points into the tree, which stays alive for the whole call because the
                    // caller owns expr.
                    next = &*n.operand;
                } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                    lower_expression(*n.left, out);
                    // The operator may be one Word with blanks in its text: read_at_time_zone
                    // stores "at time zone" that way. It goes out as one item, so the item count
                    // can differ from the source.
                    out.push_back(n.op);
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, ListExpr>) {
                    if (n.open) {
                        out.push_back(lowered_group(*n.open, n.elements));
                    } else {
                        // With no open character the elements are pieces standing side by side, as
                        // read_null_test builds for x ISNULL, so no comma goes between them.
                        for (const Expr& element : n.elements) lower_expression(element, out);
                    }
                } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                    lower_expression(*n.base, out);
                    out.push_back(lowered_group('[', n.indexes));
                } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                    // The contents were kept as items and not parsed into expressions, so they go
                    // back unchanged.
                    out.push_back(make_group('(', n.items));
                } else if constexpr (std::is_same_v<T, CaseExpr>) {
                    out.push_back(make_word("case"));
                    // The first star opens the optional, the second the box; CASE without an
                    // operand goes straight to its arms.
                    if (n.operand) lower_expression(**n.operand, out);
                    for (const CaseArm& arm : n.arms) {
                        out.push_back(make_word("when"));
                        lower_expression(*arm.condition, out);
                        out.push_back(make_word("then"));
                        lower_expression(*arm.result, out);
                    }
                    if (n.else_result) {
                        out.push_back(make_word("else"));
                        lower_expression(**n.else_result, out);
                    }
                    out.push_back(make_word("end"));
                } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                    lower_expression(*n.expr, out);
                    // NOT stands after the tested operand, as in x not between 1 and 5, so it
                    // can't be written before the operand is lowered.
                    if (n.negated) out.push_back(make_word("not"));
                    out.push_back(make_word("between"));
                    // The field holds the word itself, either "symmetric" or "asymmetric" when
                    // read_between built the node.
                    if (n.symmetric) out.push_back(make_word(*n.symmetric));
                    lower_expression(*n.low, out);
                    // Written even if the source had none: read_between accepts a range without
                    // AND and doesn't record that it was absent.
                    out.push_back(make_word("and"));
                    next = &*n.high;
                } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                    lower_expression(*n.left, out);
                    out.push_back(make_word("is"));
                    if (n.negated) out.push_back(make_word("not"));
                    out.push_back(make_word("distinct"));
                    // FROM is optional to read_is_distinct_from as well, and it too comes back in
                    // every case.
                    out.push_back(make_word("from"));
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                    lower_expression(*n.left, out);
                    out.push_back(make_word("not"));
                    // For SIMILAR TO this is a single Word with the text "similar to", made by
                    // read_pattern_match.
                    out.push_back(n.op);
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, OverExpr>) {
                    lower_expression(*n.call, out);
                    out.push_back(make_word("over"));
                    out.push_back(make_group('(', n.spec));
                } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                    lower_expression(*n.call, out);
                    out.push_back(make_word("over"));
                    out.push_back(n.window);
                } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                    lower_expression(*n.call, out);
                    std::size_t start = 0;
                    // The keyword is one string and is split back into a Word for each part. For
                    // "within group", the first pass finds the blank at 6 and writes "within"; the
                    // second starts at 7, finds no blank, takes the length 12 as its end and
                    // writes "group"; start is then 13 and the loop stops.
                    while (start <= n.keyword.size()) {
                        std::size_t blank = n.keyword.find(' ', start);
                        if (blank == std::string::npos) blank = n.keyword.size();
                        // The test skips the empty parts that leading, doubled or closing blanks
                        // would give.
                        if (blank > start) out.push_back(make_word(n.keyword.substr(start, blank - start)));
                        start = blank + 1;
                    }
                    out.push_back(make_group('(', n.items));
                } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                    // The type words are joined into one Word with the canonical name, and the
                    // type always goes before the literal. A cast that finish_cast turned into
                    // this node therefore changes shape: '1'::interval day comes back as interval
                    // '1' day.
                    out.push_back(make_word(format_type_name(items_text(n.type_words, ItemStyle::Sql))));
                    out.push_back(n.literal);
                    out.insert(out.end(), n.trailing_items.begin(), n.trailing_items.end());
                } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                    lower_expression(*n.name, out);
                    out.push_back(make_group('(', n.items));
                }
            },
            current->node());
        current = next;
    }
}

std::vector<TreeItem> lower_to_items(const Expr& expr) {
    std::vector<TreeItem> out;
    lower_expression(expr, out);
    return out;
}

// --- Debug picture ---------------------------------------------------------------------

namespace {

// Declared ahead because the two helpers below call it and it calls them.
void append_debug(const Expr& expr, std::string& out);

// The blank goes before each element, so an empty list leaves the head alone, as in "(seq)", with
// no stray blank before the closing bracket.
void append_debug_all(const std::vector<Expr>& exprs, std::string& out) {
    for (const Expr& e : exprs) {
        out += ' ';
        append_debug(e, out);
    }
}

// "(head left right)", the shape of every two-operand node.
void append_debug_pair(std::string_view head, const Expr& left, const Expr& right, std::string& out) {
    out += '(';
    out += head;
    out += ' ';
    append_debug(left, out);
    out += ' ';
    append_debug(right, out);
    out += ')';
}

// Braces mark items the tree holds unparsed, which sets them apart from nested expressions in
// round brackets.
void append_items(std::span<const TreeItem> items, std::string& out) {
    out += '{';
    out += items_text(items, ItemStyle::Debug);
    out += '}';
}

// Shows the structure of the tree, not SQL: operators come first and every node but a RawExpr gets
// its own brackets, so two trees that lower to the same items can still be told apart. This
// recurses for both operands, without the loop lower_expression uses for the right one.
void append_debug(const Expr& expr, std::string& out) {
    std::visit(
        [&out](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                out += items_text(std::span<const TreeItem>(&n.item, 1), ItemStyle::Debug);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                out += "(call ";
                append_debug(*n.name, out);
                append_debug_all(n.args, out);
                if (!n.trailing_items.empty()) {
                    out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                out += '(';
                out += plain_item_text(n.op);
                out += ' ';
                append_debug(*n.operand, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                append_debug_pair(plain_item_text(n.op), *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                // Three heads for one node type: no open character gives "seq", a round one
                // "paren", and any other "bracket".
                out += !n.open ? "(seq" : *n.open == '(' ? "(paren" : "(bracket";
                append_debug_all(n.elements, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                out += "(subscript ";
                append_debug(*n.base, out);
                append_debug_all(n.indexes, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                out += "(subquery ";
                append_items(n.items, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                out += "(case";
                if (n.operand) {
                    out += ' ';
                    append_debug(**n.operand, out);
                }
                for (const CaseArm& arm : n.arms) {
                    out += " (when ";
                    append_debug(*arm.condition, out);
                    out += ' ';
                    append_debug(*arm.result, out);
                    out += ')';
                }
                if (n.else_result) {
                    out += " (else ";
                    append_debug(**n.else_result, out);
                    out += ')';
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                out += n.negated ? "(not-between " : "(between ";
                // The word is printed before the tested operand, while lowering puts it after
                // BETWEEN.
                if (n.symmetric) out += *n.symmetric + " ";
                append_debug(*n.expr, out);
                out += ' ';
                append_debug(*n.low, out);
                out += ' ';
                append_debug(*n.high, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                append_debug_pair(n.negated ? "is-not-distinct-from" : "is-distinct-from", *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                // The joined string is a temporary; it lives until the call returns, which is long
                // enough for the view that append_debug_pair takes.
                append_debug_pair("not-" + std::string(plain_item_text(n.op)), *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                out += "(over ";
                append_debug(*n.call, out);
                out += ' ';
                append_items(n.spec, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                out += "(over ";
                append_debug(*n.call, out);
                out += ' ';
                // Both OVER forms share the head "(over ". A named window is printed without added
                // braces, while an inline definition goes through append_items and gets them.
                out += items_text(std::span<const TreeItem>(&n.window, 1), ItemStyle::Debug);
                out += ')';
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                // Any keyword other than "filter" is shown as within-group, so a further suffix
                // keyword would need its own case here.
                out += n.keyword == "filter" ? "(filter " : "(within-group ";
                append_debug(*n.call, out);
                out += ' ';
                append_items(n.items, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                out += "(typed ";
                // Prints the type words as the node holds them, without the canonical naming that
                // lowering applies.
                out += items_text(n.type_words, ItemStyle::Debug);
                out += ' ';
                out += n.literal.text;
                if (!n.trailing_items.empty()) {
                    out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                out += "(special ";
                append_debug(*n.name, out);
                out += ' ';
                append_items(n.items, out);
                out += ')';
            }
        },
        expr.node());
}

}  // namespace

std::string expr_debug_string(const Expr& expr) {
    std::string out;
    append_debug(expr, out);
    return out;
}

}  // namespace braxwell::ir
