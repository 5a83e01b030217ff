/*
 * Turns parsed expressions into SQL text in two forms: a flat one and one laid out over lines with
 * TAB indentation. render_expression_multiline is the hub: where is_simple_expression holds it
 * takes the flat text, otherwise a per-node layout runs, whose helpers call back into the hub for
 * their children at a depth they choose. Items the parser left unparsed, such as suffix clauses
 * and window definitions, are parsed again when their text is needed. An expression's text carries
 * no indentation on its first line, because the caller has already written what stands before it;
 * its later lines carry the depth's TABs themselves.
 */
#include "ir/layout.hpp"

#include "base/columns.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <utility>

#include "layout/layout.hpp"
#include "vocab/type_names.hpp"
#include "ir/special_call.hpp"
#include "ir/clause.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "vocab/names.hpp"
#include "base/unicode.hpp"

namespace braxwell::ir {

namespace {

// Null for any node but a RawExpr. The pointer leads into the expression, so it must not outlive
// it.
const TreeItem* raw_item(const Expr& expr) {
    const auto* raw = expr.as<RawExpr>();
    return raw != nullptr ? &raw->item : nullptr;
}

// A Name atom does not count, even with the same text. Callers rely on a true answer to
// dereference raw_item without a null test of their own.
bool is_raw_word(const Expr& expr) {
    const TreeItem* item = raw_item(expr);
    return item != nullptr && is_atom(*item, AtomKind::Word);
}

// Recognizes the bare ARRAY before a bracket, as in array[1, 2]. Since the atom must be a Word, a
// column Name spelled array is still an ordinary subscript base.
bool is_raw_array_word(const Expr& expr) {
    return is_raw_word(expr) && ascii_lowered(raw_item(expr)->atom.text) == "array";
}

// Gives a view rather than a string, so the operator item has to stay alive while the result is
// compared or appended.
std::string_view op_text(const TreeItem& op) { return plain_item_text(op); }

bool is_one_char_arithmetic(std::string_view op) { return arithmetic_class(op).has_value(); }

// --- One-line item text -----------------------------------------------------
//
// Item text does not rewrite special-syntax calls among the items (their
// clause words); format_expression_text declines text that holds one.

void append_items(std::span<const TreeItem> items, std::string& out) { out += render_plain_items(items); }

std::string items_line(std::span<const TreeItem> items) { return render_plain_items(items); }

std::string item_line(const TreeItem& item) { return items_line(std::span<const TreeItem>(&item, 1)); }

// The forms whose flat text is their lowered item text (a subquery, a window
// call with an inline window definition). Lowered items keep the parser's
// choices but not the renderer's: a call name that is a Word stays bare.
std::string lowered_line(const Expr& expr) { return render_plain_items(lower_to_items(expr)); }

// --- Query-layer predicates used here ---------------------------------------

// The number of AND/OR terms of a condition's items.
std::size_t and_or_term_count(std::span<const TreeItem> items) { return split_and_or_terms(items).size(); }

// CAST(x AS type): the token tree may hold its type word as a name, which
// the flat form would quote ("int" names no type). The script driver
// rewrites CAST before formatting, so it rarely arrives here.
bool is_cast_call_name(std::string_view lower_name) { return lower_name == "cast"; }

// Items whose one-line text the flat form cannot be trusted with: a line
// comment (whatever followed it on the line would become part of it), a
// CAST call (above), or a special-syntax call. A special call that stands
// as an expression is written from its normalized parts, but one inside
// item text (a subquery, a window definition, an aggregate's ORDER BY)
// would come out as written, its clause words quoted, because the item
// renderer does not rewrite special calls yet; until it does, every text
// that holds one is declined.
bool holds_unsafe_items(std::span<const TreeItem> items) {
    // Each item is tested against its own list, at any bracket depth, because the name and its
    // argument group are neighbours in the same list.
    return any_item_in_tree(items, [](std::span<const TreeItem> level, std::size_t i) {
        const TreeItem& item = level[i];
        if (item.kind == ItemKind::Text) return item.style == TextStyle::LineComment;
        // A group of any bracket kind after the name counts, not just a round one, so the test
        // leans towards declining. The bound on i + 1 has to come before the neighbour is read.
        return (item.atom.kind == AtomKind::Word || item.atom.kind == AtomKind::Name) && i + 1 < level.size() &&
               level[i + 1].kind == ItemKind::Group &&
               (is_special_syntax_function(ascii_lowered(item.atom.text)) ||
                is_cast_call_name(ascii_lowered(item.atom.text)));
    });
}

// --- Flat rendering into a buffer -------------------------------------------

void flat_into(const Expr& expr, std::string& out);

// The separator goes between texts only, and an empty list leaves the buffer untouched. The call
// branch of flat_into relies on that when it compares buffer lengths.
void flat_joined(std::span<const Expr> exprs, std::string_view separator, std::string& out) {
    for (std::size_t i = 0; i < exprs.size(); ++i) {
        if (i > 0) out += separator;
        flat_into(exprs[i], out);
    }
}

// A part of a suffix clause or comma list: flat when it reads as exactly one
// expression, its items otherwise.
std::string part_text(std::span<const TreeItem> part) {
    // A failed parse, no expression at all and several expressions in a row take the same fallback
    // to item text, so nothing in the part is dropped.
    auto exprs = parse_expressions(part);
    if (exprs && exprs->size() == 1) return render_expression_flat(exprs->front());
    return items_line(part);
}

// Appends to a caller's buffer so that a deep tree grows one string instead of joining many. The
// branch is picked at compile time by node type; the chain has no final else, so a node type added
// to the variant needs a branch here or it writes nothing.
void flat_into(const Expr& expr, std::string& out) {
    std::visit(
        [&](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                append_items(std::span<const TreeItem>(&n.item, 1), out);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                out += render_function_name(*n.name);
                out += " (";
                // Remembers where the arguments begin, so the blank before the trailing items
                // appears only if an argument was written: one argument a with order by b gives (a
                // order by b), and no arguments give (order by b).
                const std::size_t args_start = out.size();
                flat_joined(n.args, ", ", out);
                if (!n.trailing_items.empty()) {
                    if (out.size() > args_start) out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                // The operand is rendered into a string of its own because render_prefix must see
                // its first character before it can decide on a blank.
                out += render_prefix(n.op, render_expression_flat(*n.operand));
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                const std::string_view op = op_text(n.op);
                flat_into(*n.left, out);
                if (op == ".") {
                    out += '.';
                    flat_into(*n.right, out);
                } else if (op == "::") {
                    out += "::";
                    // The right side of a cast is a type, not a value, so it takes the type
                    // renderer, which spells type names canonically and writes modifiers without
                    // blanks.
                    out += render_type_expression(*n.right);
                } else {
                    out += ' ';
                    out += op;
                    out += ' ';
                    flat_into(*n.right, out);
                }
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                // A list without an opening bracket is a run of neighbouring expressions: blanks
                // separate them, and no commas or brackets are added.
                if (n.open) {
                    out += *n.open;
                    flat_joined(n.elements, ", ", out);
                    out += *n.open == '[' ? ']' : ')';
                } else {
                    flat_joined(n.elements, " ", out);
                }
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                flat_into(*n.base, out);
                out += '[';
                flat_joined(n.indexes, ", ", out);
                out += ']';
            } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                out += lowered_line(expr);
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                out += "case";
                if (n.operand) {
                    out += ' ';
                    flat_into(**n.operand, out);
                }
                for (const CaseArm& arm : n.arms) {
                    out += " when ";
                    flat_into(*arm.condition, out);
                    out += " then ";
                    flat_into(*arm.result, out);
                }
                if (n.else_result) {
                    out += " else ";
                    flat_into(**n.else_result, out);
                }
                out += " end";
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                flat_into(*n.expr, out);
                out += n.negated ? " not between " : " between ";
                if (n.symmetric) {
                    out += *n.symmetric;
                    out += ' ';
                }
                flat_into(*n.low, out);
                out += " and ";
                flat_into(*n.high, out);
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                flat_into(*n.left, out);
                out += n.negated ? " is not distinct from " : " is distinct from ";
                flat_into(*n.right, out);
            } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                flat_into(*n.left, out);
                out += " not ";
                out += op_text(n.op);
                out += ' ';
                flat_into(*n.right, out);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                // An empty window has a fixed text, and the call can then be rendered as an
                // expression. With a definition present the whole node is lowered to items, since
                // the definition is held as items.
                if (n.spec.empty()) {
                    flat_into(*n.call, out);
                    out += " over ()";
                } else {
                    out += lowered_line(expr);
                }
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                flat_into(*n.call, out);
                out += " over ";
                append_items(std::span<const TreeItem>(&n.window, 1), out);
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                out += render_call_suffix_flat(n.items, render_expression_flat(*n.call), n.keyword);
            } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                // Only a single item that is neither a Word nor a known type name is treated as a
                // user's type. A type of several words always goes through format_type_name.
                if (n.type_words.size() == 1 && !is_atom(n.type_words.front(), AtomKind::Word) &&
                    !is_type_name_word(ascii_lowered(n.type_words.front().atom.text))) {
                    // A type of the user's: its name as any other name.
                    append_items(n.type_words, out);
                } else {
                    out += format_type_name(items_line(n.type_words));
                }
                out += ' ';
                append_items(std::span<const TreeItem>(&n.literal, 1), out);
                // A round group is attached to what precedes it and any other item gets a blank
                // first: after the literal '1.5', the items second and (3) give '1.5' second(3).
                for (const TreeItem& item : n.trailing_items) {
                    if (item.kind == ItemKind::Group && item.open == '(') {
                        out += '(';
                        append_items(item.children, out);
                        out += ')';
                    } else {
                        out += ' ';
                        append_items(std::span<const TreeItem>(&item, 1), out);
                    }
                }
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                // The node keeps its arguments as raw items, so they are normalized each time they
                // are needed: here, in the simple test and in the multi-line layout.
                const NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                out += call.name;
                out += " (";
                // JSON_ARRAY(SELECT ...) aggregates the query's rows, while
                // JSON_ARRAY((SELECT ...)) is an array of one scalar
                // subquery: a query part stands in the call's own brackets.
                const auto* query = call.parts.size() == 1 ? call.parts.front().as<SubqueryExpr>() : nullptr;
                if (query != nullptr) {
                    append_items(query->items, out);
                } else {
                    flat_joined(call.parts, ", ", out);
                }
                out += ')';
            }
        },
        expr.node());
}

// True for an empty list, which is how a call without arguments passes arguments_stay_flat.
bool all_simple(std::span<const Expr> exprs) {
    return std::all_of(exprs.begin(), exprs.end(), [](const Expr& e) { return is_simple_expression(e); });
}

// Also true for an empty list, so its negation means that at least one element has a parenthesized
// part.
bool none_parenthesized(std::span<const Expr> exprs) {
    return std::none_of(exprs.begin(), exprs.end(), [](const Expr& e) { return has_parenthesized_part(e); });
}

// The shared test of a call's and an expression-list special call's
// arguments.
bool arguments_stay_flat(std::span<const Expr> args) {
    // Two or more arguments never stay flat. With one, f (x) stays on a line while f (g (x)) does
    // not, because the inner call counts as a parenthesized part. The line-break test stands last
    // because it renders the argument in full, and the cheaper tests can settle the answer before
    // it.
    return args.size() <= 1 && all_simple(args) && none_parenthesized(args) && !any_flat_text_has_newline(args);
}

// The node is passed twice, as its BinaryExpr and as the whole Expr, because is_simple_arithmetic
// starts from an Expr. For a cast just the left side matters, and overlaps is accepted whatever
// its operands are.
bool is_simple_binary(const BinaryExpr& b, const Expr& whole) {
    const std::string_view op = op_text(b.op);
    if (is_one_char_arithmetic(op) || op == "||") return is_simple_arithmetic(whole);
    if (op == "::") return is_simple_expression(*b.left);
    if (op == "overlaps") return true;
    // AND and OR end up here too, so a chain of simple terms counts as simple. Code that wants one
    // term per line therefore has to ask is_boolean_chain before it lets the simple test decide.
    return is_simple_expression(*b.left) && is_simple_expression(*b.right);
}

}  // namespace

// An exact, case-sensitive comparison: a name in capitals does not match a lowercase entry.
bool is_unquoted_function_name(std::string_view name) {
    return std::find(UNQUOTED_FUNCTION_NAMES.begin(), UNQUOTED_FUNCTION_NAMES.end(), name) !=
           UNQUOTED_FUNCTION_NAMES.end();
}

// --- Layout decision --------------------------------------------------------

std::optional<std::uint8_t> arithmetic_class(std::string_view op) {
    // Rejecting longer operators first keeps "||", "::" and "->" out of the switch, and an empty
    // text never reaches front().
    if (op.size() != 1) return std::nullopt;
    switch (op.front()) {
        case '%':
        case '*':
        case '+':
        case '-':
        case '/':
            // The table is indexed by distance from '%' in ASCII: '%' is 0, '*' 5, '+' 6, '-' 8
            // and '/' 10, so it needs at least 11 entries. The case labels keep the gaps between
            // them from being read.
            return ARITHMETIC_CLASSES[static_cast<std::size_t>(op.front() - '%')];
        default:
            return std::nullopt;
    }
}

// Decides between the two forms: true means the flat text is used as it is, false sends the node
// to render_multiline_node. The answer follows from the structure and from line breaks inside a
// sole argument; the length of the text plays no part.
bool is_simple_expression(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                return true;
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                // Trailing items, such as an ORDER BY inside an aggregate's brackets, always force
                // the layout over lines.
                return n.trailing_items.empty() && arguments_stay_flat(n.args);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return is_simple_expression(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                return is_simple_binary(n, expr);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                if (!n.open) return all_simple(n.elements);
                // Needs a test of its own, because a chain such as a = 1 and b = 2 is itself
                // simple and holds no brackets, so the next line would keep it flat.
                if (*n.open == '(' && n.elements.size() == 1 && is_boolean_chain(n.elements.front())) return false;
                // At most one element without inner brackets stays flat: (a) does, while (1, 2)
                // and ((a)) become blocks.
                return n.elements.size() <= 1 && all_simple(n.elements) && none_parenthesized(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                // An array constructor with two or more elements is spread over lines. With a
                // single one it goes on to the ordinary subscript test below.
                if (is_raw_array_word(*n.base) && n.indexes.size() >= 2) return false;
                const Expr* base = &*n.base;
                // Looks through one pair of round brackets around the base. In (f (x))[1] the
                // bracketed list would not be simple, since it holds a call, but f (x) on its own
                // is, so the subscript stays on one line. A row of several elements is refused.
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
                // A written-out window definition is always laid out over lines; over () and over
                // a window name depend on the call alone.
                return n.spec.empty() && is_simple_expression(*n.call);
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                return is_simple_expression(*n.call);
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                // A filter with two or more AND/OR terms is broken up even when the call before it
                // is simple.
                return is_simple_expression(*n.call) && !where_has_several_terms(n.items);
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                const NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                // Special calls outside the expression-list names have no layout over lines, so
                // they must answer true. render_multiline_node falls back to the flat text for the
                // same names, and the two places have to agree.
                if (!has_expression_list_arguments(call.name)) return true;
                return arguments_stay_flat(call.parts);
            }
        },
        expr.node());
}

// Tells whether the expression brings brackets of its own into an enclosing pair. Calls and lists
// use it to open up as a block instead of nesting brackets on one line.
bool has_parenthesized_part(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                return n.item.kind == ItemKind::Group && n.item.open == '(';
            } else if constexpr (std::is_same_v<T, CallExpr> || std::is_same_v<T, SubqueryExpr> ||
                                 std::is_same_v<T, OverExpr> || std::is_same_v<T, CallSuffixExpr> ||
                                 std::is_same_v<T, SpecialCallExpr>) {
                // These forms are written with round brackets whatever they contain, so their
                // children need no look.
                return true;
            } else if constexpr (std::is_same_v<T, CaseExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                // Brackets inside a CASE or a typed literal are not looked at and do not count.
                return false;
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return has_parenthesized_part(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                // The type of a cast is left out, so the brackets of x::numeric(10,2) do not count
                // as a parenthesized part.
                if (op_text(n.op) == "::") return has_parenthesized_part(*n.left);
                return has_parenthesized_part(*n.left) || has_parenthesized_part(*n.right);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                // Any opening bracket counts here, square ones included, whereas a raw group above
                // counts only when it is round.
                return n.open.has_value() || !none_parenthesized(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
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

// The smallest operands that may stand in a one-line arithmetic or "||" chain. Calls and bracketed
// expressions are not among them, so f (x) + 1 is not simple arithmetic.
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
                // A string literal is an operand; any other text item, a line comment for one, is
                // not.
                return item.style == TextStyle::StringLiteral;
            case ItemKind::Group:
                return false;
        }
        return false;
    }
    if (const auto* prefix = expr.as<PrefixExpr>()) {
        // A trailing blank marks a prefix that is a word: not x is no atomic operand, while -x is
        // one as long as x is.
        if (render_operator_prefix_text(prefix->op).ends_with(' ')) return false;
        return is_atomic_operand(*prefix->operand);
    }
    if (const auto* binary = expr.as<BinaryExpr>()) {
        const std::string_view op = op_text(binary->op);
        // A cast is as atomic as the value it is applied to. A dotted access is accepted without a
        // look at its two sides.
        if (op == "::") return is_atomic_operand(*binary->left);
        return op == ".";
    }
    return expr.kind() == ExprKind::TypedLiteral;
}

// True when the expression is atomic or built purely from operators of the given class over atomic
// operands. Right operands are followed by the loop and left ones by recursion: for a + b + c,
// parsed as (a + b) + c, the call for a + b succeeds and the loop ends at c. A bracketed operand
// is a list node and fails.
bool is_class_operand(const Expr& expr, std::uint8_t operator_class) {
    const Expr* current = &expr;
    while (true) {
        if (is_atomic_operand(*current)) return true;
        const auto* binary = current->as<BinaryExpr>();
        if (binary == nullptr) return false;
        const auto cls = arithmetic_class(op_text(binary->op));
        if (!cls || *cls != operator_class) return false;
        if (!is_class_operand(*binary->left, operator_class)) return false;
        current = &*binary->right;
    }
}

// Counts the leaves of a "||" tree however it is nested. For (a || b) || c the left side adds 2
// and the loop then stops at c, giving 3; an expression that is no "||" counts as 1.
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

// Arithmetic may be of any length as long as its operators share one class, since a mix fails in
// is_class_operand. A "||" chain may mix in arithmetic, as in a + b || c.
bool is_simple_arithmetic(const Expr& expr) {
    if (is_atomic_operand(expr)) return true;
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    if (const auto cls = arithmetic_class(op)) {
        return is_class_operand(*binary->left, *cls) && is_class_operand(*binary->right, *cls);
    }
    if (op == "||") {
        // At most three operands in the whole chain: a || b || c stays on one line, and a fourth
        // operand spreads it. The recursion needs no limit of its own, since each side holds fewer
        // operands than the whole.
        return operand_count_of_concat(expr) <= 3 && is_simple_arithmetic(*binary->left) &&
               is_simple_arithmetic(*binary->right);
    }
    return false;
}

// Flat text can still hold a line break, for instance inside a string literal that spans lines,
// and such an argument would break the look of a one-line call.
bool any_flat_text_has_newline(std::span<const Expr> exprs) {
    return std::any_of(exprs.begin(), exprs.end(),
                       [](const Expr& e) { return render_expression_flat(e).find('\n') != std::string::npos; });
}

// Looks at the top operator only. A chain in brackets is a list node and gives false, which keeps
// it a single term of the chain around it.
bool is_boolean_chain(const Expr& expr) {
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    return op == "and" || op == "or";
}

// Expects the items of a call suffix, with WHERE as their first item; a suffix that starts with
// another word gives false. The word is cut off before the terms are counted.
bool where_has_several_terms(std::span<const TreeItem> items) {
    if (items.empty() || !is_word(items.front(), "where")) return false;
    return and_or_term_count(items.subspan(1)) >= 2;
}

// Names the special calls whose normalized parts are separate expressions and can stand one per
// line. The comparison is exact, so the name has to be in lower case.
bool has_expression_list_arguments(std::string_view name) {
    static constexpr std::array<std::string_view, 7> NAMES = {
        "xmlpi", "xmlforest", "xmlelement", "xmlattributes", "xmlnamespaces", "json_array", "json_object",
    };
    return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// Cuts a chain into operands and the operators between them, following left operands only. A right
// operand stays whole even if its operator has the same class, so its grouping survives. The
// operands are pointers into the given expression, which must outlive the result.
OperatorChain flatten_operator_chain(const Expr& expr, std::uint8_t operator_class) {
    const auto class_of = [](const Expr& e) -> std::optional<std::uint8_t> {
        const auto* binary = e.as<BinaryExpr>();
        if (binary == nullptr) return std::nullopt;
        const std::string_view op = op_text(binary->op);
        // "||" has no arithmetic class, so it gets one of its own here and the same walk serves
        // both kinds of chain.
        if (op == "||") return CONCAT_CLASS;
        return arithmetic_class(op);
    };
    // Walk down the left spine, then collect operands from the bottom up.
    std::vector<const BinaryExpr*> spine;
    const Expr* current = &expr;
    // An empty class never equals the wanted one, so the loop body runs for binary nodes only and
    // the pointer below is never null.
    while (class_of(*current) == operator_class) {
        const auto* binary = current->as<BinaryExpr>();
        spine.push_back(binary);
        current = &*binary->left;
    }
    OperatorChain chain;
    // Pushed before the loop, so there is always a first operand and always one operand more than
    // operators. For a || b || c the spine holds the outer node and then the inner one; read
    // backwards it yields a, b, c.
    chain.operands.push_back(current);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        chain.operators.push_back((*it)->op);
        chain.operands.push_back(&*(*it)->right);
    }
    return chain;
}

// --- Flat rendering ---------------------------------------------------------

std::string render_expression_flat(const Expr& expr) {
    std::string out;
    flat_into(expr, out);
    return out;
}

std::string render_function_name(const Expr& name) {
    // A bare Word keeps its spelling if it is one of the unquoted names and goes through the
    // identifier quoting otherwise. Names, qualified names and computed names take the ordinary
    // flat rendering.
    if (is_raw_word(name)) {
        const std::string& text = raw_item(name)->atom.text;
        return is_unquoted_function_name(text) ? text : sql_ddl::quote_identifier(text);
    }
    return render_expression_flat(name);
}

std::string render_operator_prefix_text(const TreeItem& op) {
    std::string text(plain_item_text(op));
    if (text.empty()) return text;
    // The cast matters where char is signed: a byte from 0x80 up would be negative and fail the
    // comparison that leads to the decoding.
    const auto first = static_cast<unsigned char>(text.front());
    bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (!letter && first >= 0x80) {
        // Operators are ASCII symbols and prefix words are ASCII keywords, so
        // this arm only meets unusual input. Every character from U+00AA on
        // counts as a letter: a blank after the operator never changes what
        // it means, while a missing one could join two words.
        std::size_t pos = 0;
        letter = decode_utf8(text, pos) >= 0xAA;
    }
    // A word prefix gets its blank here, so not becomes "not " while "-" stays as it is.
    // is_atomic_operand and render_prefix both read the trailing blank as the sign of a word.
    if (letter) text += ' ';
    return text;
}

std::string render_prefix(const TreeItem& op, std::string_view operand_text) {
    static constexpr std::string_view OPERATOR_CHARACTERS = "+-*/<>=~!@#%^&|`?";
    std::string text = render_operator_prefix_text(op);
    // Keeps two operators from running together: "-" before an operand text of -1 gives - -1,
    // where --1 would start a SQL comment.
    if (!text.ends_with(' ') && !operand_text.empty() &&
        OPERATOR_CHARACTERS.find(operand_text.front()) != std::string_view::npos) {
        text += ' ';
    }
    text += operand_text;
    return text;
}

// A type may arrive as one item, as a call (numeric with its modifiers) or as a subscript (an
// array type). The first two need type spelling rather than the value renderer; anything else is
// written as an ordinary expression.
std::string render_type_expression(const Expr& type) {
    if (const TreeItem* item = raw_item(type)) return format_type_name(item_line(*item));
    if (const auto* call = type.as<CallExpr>(); call != nullptr && !call->args.empty()) {
        std::string args;
        // Joined without a blank, unlike the arguments of a function call: the modifiers 10 and 2
        // give (10,2).
        flat_joined(call->args, ",", args);
        const std::string name = render_expression_flat(*call->name);
        // Strips the quotes at both ends of the name, so that a float written as a quoted name is
        // still recognized. A name that is empty or nothing but quotes gives an empty text instead
        // of a bad substr range.
        const std::size_t first = name.find_first_not_of('"');
        const std::size_t last = name.find_last_not_of('"');
        const std::string bare = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        // The precision decides the spelling of a float, so the name and its arguments are looked
        // up together. Without a result the name is formatted alone and keeps its modifiers.
        if (auto float_name = canonical_float_type(bare + "(" + args + ")")) return std::move(*float_name);
        return format_type_name(name) + "(" + args + ")";
    }
    if (const auto* subscript = type.as<SubscriptExpr>()) {
        // Recursion on the base writes the inner brackets first, so several array dimensions come
        // out in their written order. An empty index list gives [].
        std::string out = render_type_expression(*subscript->base);
        out += '[';
        flat_joined(subscript->indexes, ", ", out);
        out += ']';
        return out;
    }
    return render_expression_flat(type);
}

std::vector<std::string> render_flat_texts(std::span<const Expr> exprs) {
    std::vector<std::string> texts;
    texts.reserve(exprs.size());
    for (const Expr& e : exprs) texts.push_back(render_expression_flat(e));
    return texts;
}

std::string render_suffix_clause_flat(std::span<const TreeItem> items) {
    // WHERE and ORDER both have five letters, so any suffix whose first word has another length is
    // written as plain items straight away.
    if (items.empty() || !is_atom(items.front(), AtomKind::Word) || items.front().atom.text.size() != 5) {
        return items_line(items);
    }
    if (is_word(items.front(), "where")) {
        std::span<const TreeItem> rest = items.subspan(1);
        // Brackets around the whole condition add nothing, unless they hold a
        // row (a comma) or a query.
        while (rest.size() == 1 && rest.front().kind == ItemKind::Group && rest.front().open == '(') {
            const auto& children = rest.front().children;
            // An empty pair leaves nothing to peel, so it is settled before its contents are
            // examined.
            if (children.empty()) {
                rest = {};
                break;
            }
            const bool comma = std::any_of(children.begin(), children.end(),
                                           [](const TreeItem& c) { return is_punct(c, ','); });
            if (comma || is_query_start(children)) break;
            // Goes one pair deeper and tests again: where ((a = 1)) ends as where a = 1. The span
            // now points into the group's children, which the caller's items still own.
            rest = children;
        }
        // Parsing lets the condition be written as an expression. When that does not yield exactly
        // one, the peeled items are written as they stand.
        auto exprs = parse_expressions(rest);
        if (exprs && exprs->size() == 1) return "where " + render_expression_flat(exprs->front());
        return "where " + items_line(rest);
    }
    if (is_word(items.front(), "order") && items.size() >= 2 && is_word(items[1], "by")) {
        std::string out = "order by ";
        // The sort keys are rendered one by one, so a key that does not read as a single
        // expression falls back to its items without affecting the others.
        const auto parts = render_comma_parts(items.subspan(2));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) out += ", ";
            out += parts[i];
        }
        return out;
    }
    return items_line(items);
}

std::string render_call_suffix_flat(std::span<const TreeItem> items, std::string_view call_text,
                                    std::string_view keyword) {
    // Builds call, keyword and bracketed clause: with f (x), filter and the items where a the
    // result is f (x) filter (where a). The call text comes from the caller and may itself span
    // lines.
    std::string out(call_text);
    out += ' ';
    out += keyword;
    out += " (";
    out += render_suffix_clause_flat(items);
    out += ')';
    return out;
}

std::vector<std::string> render_comma_parts(std::span<const TreeItem> items) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The extra round at i == items.size() closes the last part, and the bound test in front keeps
    // it from reading past the end. No items therefore give one empty part, and a trailing comma
    // gives an empty last part.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        parts.push_back(part_text(items.subspan(start, i - start)));
        start = i + 1;
    }
    return parts;
}

// Gives the flat text only when the input reads as exactly one expression. The two tests on the
// items run before parsing, because they look for things at any depth that the flat form declines.
// Empty text and several expressions in a row also give nothing.
std::optional<std::string> format_expression_text(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    if (holds_stray_default_values(items)) return std::nullopt;
    if (holds_unsafe_items(items)) return std::nullopt;
    auto exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) return std::nullopt;
    return render_expression_flat(exprs->front());
}

// --- Multi-line rendering ---------------------------------------------------

namespace {


// Characters (Unicode scalar values), not bytes: the alignment columns of
// named arguments and key/value pairs are meant to line up on screen.
std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    // Each decode moves pos past one whole character, so count rises per character and not per
    // byte: a two-byte é adds 1.
    for (std::size_t pos = 0; pos < text.size(); ++count) decode_utf8(text, pos);
    return count;
}


// --- Query layer --------------------------------------------------------------
//
// Nested queries go to the query formatter, which lays a query out at depth
// 0; the layout here shifts it as a block.

std::optional<std::string> query_text(std::span<const TreeItem> items) { return format_query(items); }

// The one-line item text of an expression's lowered form, special calls
// among the items written with their clause words bare.
std::string lowered_items_text(const Expr& expr) { return render_items(lower_to_items(expr)); }

// --- Recursion guard ----------------------------------------------------------
//
// An Expr is at most MAX_EXPRESSION_DEPTH deep, but items kept unparsed (a
// special call's arguments, a window definition) are parsed again as the
// layout descends into them, so nested special calls or windows could take
// the recursion deeper than any one parse. Past the limit a part is written
// as its lowered item text, which needs no recursion over expressions.

std::string laid_out(const Expr& expr, std::uint32_t depth) { return render_expression_multiline(expr, depth); }

std::vector<std::string> laid_out_each(std::span<const Expr> exprs, std::uint32_t depth) {
    std::vector<std::string> texts;
    texts.reserve(exprs.size());
    for (const Expr& e : exprs) texts.push_back(laid_out(e, depth));
    return texts;
}

// The elements are laid out one level below the bracket, so that their own continuation lines fall
// under them and not under the bracket.
std::string render_bracket_list(char bracket, std::span<const Expr> elements, std::uint32_t depth) {
    const std::vector<std::string> texts = laid_out_each(elements, depth + 1);
    return format_bracket_block(bracket, texts, depth);
}

// The number of "::" nodes met following the left operands down from the
// top: x::a::b counts 2.
std::size_t top_cast_count(const Expr& expr) {
    std::size_t count = 0;
    const Expr* current = &expr;
    while (const auto* b = current->as<BinaryExpr>()) {
        if (op_text(b->op) != "::") break;
        ++count;
        current = &*b->left;
    }
    return count;
}

// Writes one operand on its chain line, adding brackets where its own operator is of another
// class, so that precedence is visible once the lines are split. A non-simple arithmetic operand
// needs none added, because render_operator_chain puts brackets around what it writes.
std::string render_chain_operand(const Expr& operand, std::uint8_t chain_class, std::uint32_t depth) {
    if (is_simple_expression(operand)) {
        if (const auto* b = operand.as<BinaryExpr>()) {
            const std::string_view op = op_text(b->op);
            const auto cls = arithmetic_class(op);
            // Covers arithmetic of a different class in any chain, and a "||" operand inside an
            // arithmetic chain.
            if ((cls && *cls != chain_class) || (op == "||" && chain_class != CONCAT_CLASS)) {
                // The bracket written here is read back as a bracket of the
                // input, which is laid out as a block when something inside
                // it is bracketed too: so is this one.
                if (has_parenthesized_part(operand)) {
                    // The operand is copied into a temporary list node, which lives until laid_out
                    // has returned its text.
                    ListExpr bracket{'(', {}};
                    bracket.elements.push_back(operand);
                    return laid_out(Expr(std::move(bracket)), depth);
                }
                std::string out = "(";
                out += render_expression_flat(operand);
                out += ')';
                return out;
            }
        }
    }
    return laid_out(operand, depth);
}

// An arithmetic, "||" or cast chain, one operand per line behind its
// operator, inside brackets of its own (the chain never relies on the
// caller's brackets, so its operands can be split without changing what
// binds to what).
std::string render_operator_chain(const Expr& expr, std::uint32_t depth) {
    std::vector<std::string> lines;
    // Two or more casts in a row get one line per cast; anything else is taken as an arithmetic or
    // "||" chain.
    if (top_cast_count(expr) < 2) {
        const auto* top = expr.as<BinaryExpr>();
        const std::string_view top_op = top != nullptr ? op_text(top->op) : std::string_view();
        // An operator without an arithmetic class is taken as "||", which is the other kind of
        // chain that callers bring here.
        const std::uint8_t chain_class = arithmetic_class(top_op).value_or(CONCAT_CLASS);
        const OperatorChain chain = flatten_operator_chain(expr, chain_class);
        if (chain.operands.empty()) return render_expression_flat(expr);
        // The first operand has no operator and is indented one TAB more, while later lines start
        // with the operator and a TAB. At depth 0, a || b gives the lines (, TAB a, || TAB b and
        // ).
        lines.push_back(tabs(depth + 1) + render_chain_operand(*chain.operands.front(), chain_class, depth + 1));
        for (std::size_t i = 1; i < chain.operands.size() && i - 1 < chain.operators.size(); ++i) {
            lines.push_back(tabs(depth) + std::string(op_text(chain.operators[i - 1])) + "\t" +
                            render_chain_operand(*chain.operands[i], chain_class, depth + 1));
        }
    } else {
        std::vector<const Expr*> types;
        const Expr* base = &expr;
        while (const auto* b = base->as<BinaryExpr>()) {
            if (op_text(b->op) != "::") break;
            // The walk goes from the outermost cast inwards, so the types are collected in
            // reverse. For x::a::b they are b, a, and the backward loop below writes a and then b.
            types.push_back(&*b->right);
            base = &*b->left;
        }
        lines.push_back(tabs(depth + 1) + laid_out(*base, depth + 1));
        for (auto it = types.rbegin(); it != types.rend(); ++it) {
            lines.push_back(tabs(depth) + "::\t" + render_type_expression(**it));
        }
    }
    return "(\n" + join_texts(lines, "\n") + "\n" + tabs(depth) + ")";
}

bool is_arithmetic_or_concat(const Expr& expr) {
    const auto* b = expr.as<BinaryExpr>();
    if (b == nullptr) return false;
    const std::string_view op = op_text(b->op);
    return arithmetic_class(op).has_value() || op == "||";
}

std::string render_paren_list(const ListExpr& list, std::uint32_t depth) {
    if (list.open == '(' && list.elements.size() == 1) {
        const Expr& e = list.elements.front();
        // The chain writes its own brackets, so the pair in the input is replaced rather than
        // doubled. A simple chain skips this and is bracketed as a list element.
        if (!is_simple_expression(e) && (is_arithmetic_or_concat(e) || top_cast_count(e) >= 2)) {
            return render_operator_chain(e, depth);
        }
        if (is_boolean_chain(e)) {
            // The first term gets its TABs here, because render_boolean_chain starts without
            // indentation. At depth 0, (a and b) becomes the lines (, TAB a, and TAB b and ).
            return "(\n" + tabs(depth + 1) + render_boolean_chain(e, depth, depth) + "\n" + tabs(depth) + ")";
        }
    }
    return render_bracket_list(*list.open, list.elements, depth);
}

std::string render_subscript(const SubscriptExpr& s, std::uint32_t depth) {
    // For an array constructor the brackets hold the elements, so they form a block directly after
    // the word.
    if (is_raw_array_word(*s.base)) return render_expression_flat(*s.base) + render_bracket_list('[', s.indexes, depth);
    // Only one side is spread over lines: simple indexes stay flat behind a base that may span
    // lines, and otherwise the base is flat and the indexes form the block.
    if (std::all_of(s.indexes.begin(), s.indexes.end(), [](const Expr& e) { return is_simple_expression(e); })) {
        std::string out = laid_out(*s.base, depth);
        out += '[';
        flat_joined(s.indexes, ", ", out);
        out += ']';
        return out;
    }
    return render_expression_flat(*s.base) + render_bracket_list('[', s.indexes, depth);
}

// A nested query in brackets of its own, shifted one level deeper.
std::string render_subquery(const SubqueryExpr& q, const Expr& whole, std::uint32_t depth) {
    // A query that the formatter declines is written as its item text instead, so the subquery is
    // never lost.
    if (auto text = query_text(q.items)) {
        return "(\n" + indent_with_tabs(*text, depth + 1) + "\n" + tabs(depth) + ")";
    }
    return lowered_items_text(whole);
}

// Ends with a line break, so arms can follow one another directly and render_case can write its
// closing word on a fresh line.
void push_case_arm(std::string& out, std::uint32_t depth, std::string_view word, const Expr& expr) {
    out += tabs(depth + 1);
    out += word;
    out += '\t';
    out += laid_out(expr, depth + 2);
    out += '\n';
}

std::string render_case(const CaseExpr& c, std::uint32_t depth) {
    std::string out = "case";
    if (c.operand) {
        out += ' ';
        out += laid_out(**c.operand, depth);
    }
    out += '\n';
    for (const CaseArm& arm : c.arms) {
        // Tested before the general path, because a chain of simple terms counts as simple and
        // would stay on one line. At depth 0 the first term follows when and a TAB, and each
        // further term has a line of its own with two TABs, its connective, a TAB and the term.
        if (is_boolean_chain(*arm.condition)) {
            out += tabs(depth + 1);
            out += "when\t";
            out += render_boolean_chain(*arm.condition, depth + 1, depth + 2);
            out += '\n';
        } else {
            push_case_arm(out, depth, "when", *arm.condition);
        }
        push_case_arm(out, depth, "then", *arm.result);
    }
    if (c.else_result) push_case_arm(out, depth, "else", **c.else_result);
    out += tabs(depth);
    out += "end";
    return out;
}

// The ORDER BY part inside an aggregate's brackets as a clause at one TAB,
// shifted to the call's depth.
std::string render_aggregate_order_by(std::span<const TreeItem> items, std::uint32_t depth) {
    // The first two items are the words ORDER BY, which the clause carries as its keyword, so only
    // what follows them is passed on. Fewer than two items give an empty clause instead of a span
    // out of range.
    const std::span<const TreeItem> values = items.size() >= 2 ? items.subspan(2) : std::span<const TreeItem>();
    Clause clause{"order by", std::vector<TreeItem>(values.begin(), values.end()), 1};
    return indent_with_tabs(format_clause(clause, false), depth);
}

bool is_query_taking_name(std::string_view name) {
    // The name is rendered text, so blanks at its ends are cut and its case is ignored before the
    // comparison. The list also holds not in, a name of two words.
    const std::string lower = ascii_lowered(std::string(trim_unicode(name)));
    static constexpr std::array<std::string_view, 8> NAMES = {"in",     "any",    "all",     "some",
                                                              "array",  "exists", "not in",  "json_array"};
    return std::find(NAMES.begin(), NAMES.end(), lower) != NAMES.end();
}

std::string render_call_multiline(std::string_view name, std::span<const Expr> args, std::uint32_t depth) {
    if (args.size() == 1) {
        if (const auto* s = args.front().as<SubscriptExpr>(); s != nullptr && is_raw_array_word(*s->base)) {
            // The array bracket opens on the call's own line. No TAB is added before the argument,
            // so it is laid out at the call's depth rather than one deeper.
            return std::string(name) + " (" + laid_out(args.front(), depth) + ")";
        }
        // For these names the query stands directly in the call's brackets. Under any other name
        // it is an ordinary argument below and brings brackets of its own.
        if (const auto* q = args.front().as<SubqueryExpr>(); q != nullptr && is_query_taking_name(name)) {
            if (auto text = query_text(q->items)) {
                return std::string(name) + " (\n" + indent_with_tabs(*text, depth + 1) + "\n" + tabs(depth) + ")";
            }
            // The query stands directly in the call's brackets: ANY (SELECT
            // ...) compares with each row, while ANY ((SELECT ...)) would
            // compare with the elements of one array-valued scalar subquery.
            return std::string(name) + " (" + render_items(q->items) + ")";
        }
    }
    const std::vector<std::string> texts = laid_out_each(args, depth + 1);
    return std::string(name) + " " + format_bracket_block('(', texts, depth);
}

// Recognizes both spellings of a named argument, name => value and name := value. The operator
// found is written back unchanged.
bool is_named_argument(const Expr& arg) {
    const auto* b = arg.as<BinaryExpr>();
    if (b == nullptr) return false;
    const std::string_view op = op_text(b->op);
    return op == "=>" || op == ":=";
}

std::string render_named_argument_call(std::string_view name, std::span<const Expr> args, std::uint32_t depth) {
    std::vector<std::string> names;
    std::size_t longest = 0;
    for (const Expr& arg : args) {
        // A positional argument adds an empty name, so names and args share their indexes. It has
        // no effect on the longest width.
        names.push_back(is_named_argument(arg) ? render_expression_flat(*arg.as<BinaryExpr>()->left) : std::string());
        longest = std::max(longest, char_count(names.back()));
    }
    const std::size_t start = TAB_WIDTH * (static_cast<std::size_t>(depth) + 1);
    // Columns are counted from the start of the screen line, TABs of the indentation included, so
    // that the operators of the named arguments line up in one column.
    const std::size_t value_column = next_tab_stop(longest + start);
    std::string out = std::string(name) + " (\n";
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += tabs(depth + 1);
        if (const auto* b = args[i].as<BinaryExpr>(); b != nullptr && is_named_argument(args[i])) {
            out += names[i];
            out += tabs(tabs_between(start + char_count(names[i]), value_column));
            out += op_text(b->op);
            out += ' ';
            // The value column is turned back into a depth, so later lines of a long value start
            // near the value and not at the left edge of the call.
            out += laid_out(*b->right, static_cast<std::uint32_t>(value_column / TAB_WIDTH));
        } else {
            out += laid_out(args[i], depth + 1);
        }
        if (i + 1 < args.size()) out += ',';
        out += '\n';
    }
    out += tabs(depth);
    out += ')';
    return out;
}

bool is_key_value_constructor(const CallExpr& call) {
    const TreeItem* item = raw_item(*call.name);
    if (item == nullptr || item->kind != ItemKind::Atom) return false;
    if (item->atom.kind != AtomKind::Word && item->atom.kind != AtomKind::Name) return false;
    const std::string& text = item->atom.text;
    // An exact match on a single bare name: a schema-qualified call is laid out as any other call.
    if (text != "json_build_object" && text != "jsonb_build_object") return false;
    // Keys and values must pair up. An odd number of arguments or none at all leaves the call to
    // the general layout.
    return call.args.size() >= 2 && call.args.size() % 2 == 0;
}

std::string render_key_value_call(std::string_view name, std::span<const Expr> args, std::uint32_t depth) {
    std::vector<std::string> keys;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        // The comma belongs to the key's text, so it is included in the width that the values are
        // aligned to.
        keys.push_back(laid_out(args[i], depth + 1) + ",");
        // A key that spans lines cannot share a line with its value, so the whole call falls back
        // to one argument per line.
        if (keys.back().find('\n') != std::string::npos) return render_call_multiline(name, args, depth);
        longest = std::max(longest, char_count(keys.back()));
    }
    // Columns are counted from the start of the entry, without the block's indentation, and the
    // values never start before the second TAB stop.
    const std::size_t value_column = std::max<std::size_t>(next_tab_stop(longest + 1), 2 * TAB_WIDTH);
    std::vector<std::string> lines;
    // Steps over pairs, with keys holding one entry for each: at i = 2 the key is keys[1] and the
    // value args[3].
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& key = keys[i / 2];
        lines.push_back(key + tabs(tabs_between(char_count(key), value_column)) + laid_out(args[i + 1], depth + 1));
    }
    return std::string(name) + " " + format_bracket_block('(', lines, depth);
}

// The order of the tests matters. Trailing items come first because only that branch writes them;
// then a single named argument is enough for the aligned layout, and key/value pairs are tried
// before the general form.
std::string render_call(const CallExpr& call, std::uint32_t depth) {
    const std::string name = render_function_name(*call.name);
    if (!call.trailing_items.empty()) {
        std::string out = name + " (\n";
        // No empty line when the ORDER BY part is all the brackets hold.
        const std::vector<std::string> lines = render_expression_lines(call.args, depth);
        // The commas stand between arguments only: the last one has none, since the ORDER BY that
        // follows belongs to the same argument list.
        if (!lines.empty()) out += join_texts(lines, ",\n") + "\n";
        out += render_aggregate_order_by(call.trailing_items, depth);
        out += '\n';
        out += tabs(depth);
        out += ')';
        return out;
    }
    if (std::any_of(call.args.begin(), call.args.end(), is_named_argument)) {
        return render_named_argument_call(name, call.args, depth);
    }
    if (is_key_value_constructor(call)) return render_key_value_call(name, call.args, depth);
    return render_call_multiline(name, call.args, depth);
}

std::string render_over_multiline(std::string_view call_text, std::span<const TreeItem> spec, std::uint32_t depth) {
    // No definition comes back for an empty window or for one that holds nothing but a window
    // name, so those stay on one line: over () or over (w).
    if (auto definition = format_window_definition(spec, depth)) {
        return std::string(call_text) + " over (\n" + *definition + "\n" + tabs(depth) + ")";
    }
    return std::string(call_text) + " over (" + render_items(spec) + ")";
}

std::string render_binary(const BinaryExpr& b, const Expr& whole, std::uint32_t depth) {
    const std::string_view op = op_text(b.op);
    // The chain layout adds brackets of its own, so a long sum that stood without brackets gets a
    // pair when it is spread over lines.
    if (arithmetic_class(op).has_value() || op == "||") return render_operator_chain(whole, depth);
    if (op == ".") return laid_out(*b.left, depth) + "." + laid_out(*b.right, depth);
    if (op == "::") return laid_out(*b.left, depth) + "::" + render_type_expression(*b.right);
    // Comparisons and AND/OR both arrive here and keep their operator on the line between the two
    // sides. One term per line comes from render_boolean_terms, which a caller has to ask for.
    return laid_out(*b.left, depth) + " " + std::string(op) + " " + laid_out(*b.right, depth);
}

std::string render_multiline_node(const Expr& expr, std::uint32_t depth) {
    return std::visit(
        [&](const auto& n) -> std::string {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                return lowered_items_text(expr);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                if (!n.open) return lowered_items_text(expr);
                return render_paren_list(n, depth);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                return render_call(n, depth);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                // The operand starts on the prefix's line, so it keeps the same depth.
                return render_prefix(n.op, laid_out(*n.operand, depth));
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                return render_binary(n, expr, depth);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                return render_subscript(n, depth);
            } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                return render_subquery(n, expr, depth);
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                return render_case(n, depth);
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                std::string out = laid_out(*n.expr, depth);
                out += n.negated ? " not between " : " between ";
                if (n.symmetric) out += *n.symmetric + " ";
                out += laid_out(*n.low, depth);
                out += " and ";
                out += laid_out(*n.high, depth);
                return out;
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                return laid_out(*n.left, depth) + (n.negated ? " is not distinct from " : " is distinct from ") +
                       laid_out(*n.right, depth);
            } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                return laid_out(*n.left, depth) + " not " + std::string(op_text(n.op)) + " " +
                       laid_out(*n.right, depth);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                return render_over_multiline(laid_out(*n.call, depth), n.spec, depth);
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                return laid_out(*n.call, depth) + " over " + render_items(std::span<const TreeItem>(&n.window, 1));
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                const std::string call_text = laid_out(*n.call, depth);
                // The clause is laid out as a block where that is possible. Otherwise it is
                // written flat behind the call text already made, which may itself span lines.
                if (auto block = render_call_suffix_clause(call_text, n.keyword, n.items, depth)) {
                    return std::move(*block);
                }
                return render_call_suffix_flat(n.items, call_text, n.keyword);
            } else {
                // Stops the build when a node type is added without a layout, since this last
                // branch is written for special calls only.
                static_assert(std::is_same_v<T, SpecialCallExpr>);
                NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                if (has_expression_list_arguments(call.name)) return render_call_multiline(call.name, call.parts, depth);
                return render_expression_flat(expr);
            }
        },
        expr.node());
}

}  // namespace

// The entry point that the layout helpers reach again for each child. depth is the number of TABs
// that continuation lines start from, and the caller places the first line.
std::string render_expression_multiline(const Expr& expr, std::uint32_t depth) {
    if (at_nesting_limit(Nesting::Layout)) return lowered_line(expr);
    // Named so that it lives until the function returns; an unnamed temporary would be destroyed
    // at the end of this line and the level would not count during the recursion. The limit is
    // tested before it is made.
    const NestingGuard guard(Nesting::Layout);
    if (is_simple_expression(expr)) return render_expression_flat(expr);
    return render_multiline_node(expr, depth);
}

std::string indent_with_tabs(std::string_view text, std::uint32_t count) {
    if (count == 0) return std::string(text);
    return indent_block(text, tabs(count));
}

// Flattens AND and OR together and keeps each connective in its place, with one more operand than
// connectives. A chain in brackets is a list node and stays one operand, so its grouping is not
// lost. The operands point into the given expression.
BooleanChain flatten_boolean_chain(const Expr& expr) {
    BooleanChain chain;
    // Left-nested chains (the usual shape) are followed by a loop; a chain in
    // a right operand is flattened by recursion, bounded by the Expr's depth.
    std::vector<const BinaryExpr*> spine;
    const Expr* current = &expr;
    while (const auto* b = current->as<BinaryExpr>()) {
        if (!is_boolean_chain(*current)) break;
        spine.push_back(b);
        current = &*b->left;
    }
    chain.operands.push_back(current);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        BooleanChain right = flatten_boolean_chain(*(*it)->right);
        // The node's own connective goes in before those of its right side, which keeps the
        // written order. For a or b and c, with b and c as the right operand, the connectives
        // become or, and beside the operands a, b, c.
        chain.connectives.emplace_back(op_text((*it)->op));
        chain.operands.insert(chain.operands.end(), right.operands.begin(), right.operands.end());
        for (std::string& c : right.connectives) chain.connectives.push_back(std::move(c));
    }
    return chain;
}

BooleanTerms render_boolean_terms(const Expr& expr, std::uint32_t depth) {
    const BooleanChain chain = flatten_boolean_chain(expr);
    BooleanTerms terms;
    // A chain always has a first operand, so an expression without AND or OR gives a single term
    // and an empty rest.
    terms.first = render_expression_multiline(*chain.operands.front(), depth);
    for (std::size_t i = 1; i < chain.operands.size() && i - 1 < chain.connectives.size(); ++i) {
        terms.rest.emplace_back(chain.connectives[i - 1], render_expression_multiline(*chain.operands[i], depth));
    }
    return terms;
}

// The two depths are independent: the operands are laid out at operand_depth + 1, while the
// connective lines start with line_depth TABs. The first term comes without indentation or
// connective, because the caller has already written what precedes it.
std::string render_boolean_chain(const Expr& expr, std::uint32_t operand_depth, std::uint32_t line_depth) {
    const BooleanTerms terms = render_boolean_terms(expr, operand_depth + 1);
    std::string out = terms.first;
    for (const auto& [connective, text] : terms.rest) {
        out += '\n';
        out += tabs(line_depth);
        out += connective;
        out += '\t';
        out += text;
    }
    return out;
}

// --- Window definitions -----------------------------------------------------

namespace {

// The fixed words of a window frame after its ROWS, RANGE or GROUPS. Whatever stands between them
// is read as an offset expression.
constexpr std::array<std::string_view, 12> FRAME_WORDS = {
    "no", "and", "row", "ties", "group", "others", "between", "current", "exclude", "unbounded", "preceding", "following",
};

bool is_frame_word(const TreeItem& item) {
    // Only Word atoms count, so a column Name such as row stays part of the offset expression
    // around it.
    return is_atom(item, AtomKind::Word) &&
           std::find(FRAME_WORDS.begin(), FRAME_WORDS.end(), item.atom.text) != FRAME_WORDS.end();
}

// One clause of a window definition while it is being collected: its keyword text, such as
// partition by or rows, and the items up to the next keyword.
struct WindowClause {
    std::string keyword;
    std::vector<TreeItem> items;
};

// A frame clause writes its keyword cell and the frame on one line; any
// other clause is a comma list.
std::string window_clause_text(const WindowClause& clause) {
    if (clause.keyword == "rows" || clause.keyword == "range" || clause.keyword == "groups") {
        return clause_keyword_cell(clause.keyword, 1) + format_window_frame(clause.items);
    }
    return render_window_clause(Clause{clause.keyword, clause.items, 1});
}

}  // namespace

std::optional<std::string_view> frame_keyword_at(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size()) return std::nullopt;
    const TreeItem& item = items[index];
    if (is_word(item, "rows")) return "rows";
    if (is_word(item, "range")) return "range";
    // GROUPS arrives as a Name and could just as well name a window, so the item after it decides:
    // groups 2 preceding is a frame, while groups followed by partition is not.
    if (is_atom(item, AtomKind::Name) && item.atom.text == "groups" && index + 1 < items.size()) {
        const TreeItem& next = items[index + 1];
        if (is_atom(next, AtomKind::Number) || is_word(next, "unbounded") || is_word(next, "between") ||
            is_word(next, "current")) {
            return "groups";
        }
    }
    return std::nullopt;
}

// Splits the frame at its fixed words and renders the runs between them as expressions. The items
// between x + 1 preceding and current row give the pieces between, x + 1, preceding, and, current,
// row, which are joined by blanks.
std::string format_window_frame(std::span<const TreeItem> items) {
    std::vector<std::string> pieces;
    std::size_t run_start = 0;
    const auto close_run = [&](std::size_t end) {
        // Two fixed words in a row leave an empty run. It adds no piece, which would otherwise
        // show up as a double blank.
        if (end > run_start) pieces.push_back(format_item_list(items.subspan(run_start, end - run_start), 3));
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_frame_word(items[i])) continue;
        close_run(i);
        pieces.push_back(items[i].atom.text);
        run_start = i + 1;
    }
    close_run(items.size());
    return join_texts(pieces, " ");
}

// Gives one line per clause, already indented by depth, or nothing when the items do not form
// clauses. The caller then writes them on one line.
std::optional<std::string> format_window_definition(std::span<const TreeItem> items, std::uint32_t depth) {
    if (items.empty()) return std::nullopt;
    std::optional<std::string> window_name;
    std::size_t i = 0;
    // A leading Name is the window this one builds on, unless it is GROUPS opening a frame.
    if (is_atom(items.front(), AtomKind::Name) && !frame_keyword_at(items, 0)) {
        window_name = render_items(items.subspan(0, 1));
        i = 1;
    }
    std::vector<WindowClause> clauses;
    while (i < items.size()) {
        if ((is_word(items[i], "partition") || is_word(items[i], "order")) && i + 1 < items.size() &&
            is_word(items[i + 1], "by")) {
            clauses.push_back({items[i].atom.text + " by", {}});
            i += 2;
            continue;
        }
        // A frame keyword at this level ends the clause before it. Keywords inside brackets are
        // not seen, because a group is a single item here.
        if (auto keyword = frame_keyword_at(items, i)) {
            clauses.push_back({std::string(*keyword), {}});
            ++i;
            continue;
        }
        // An item before the first clause keyword belongs to no clause, so the definition is
        // declined rather than losing the item.
        if (clauses.empty()) return std::nullopt;
        clauses.back().items.push_back(items[i]);
        ++i;
    }
    if (clauses.empty()) return std::nullopt;
    std::vector<std::string> lines;
    if (window_name) lines.push_back("\t" + *window_name);
    for (const WindowClause& clause : clauses) lines.push_back(window_clause_text(clause));
    return indent_with_tabs(join_texts(lines, "\n"), depth);
}

// --- Item lists ---------------------------------------------------------------

bool is_plain_name_list(std::span<const TreeItem> items) {
    // n names need n - 1 commas, which always makes an odd count, so (a, b) has 3 items. This line
    // also turns away an empty list and a trailing comma.
    if (items.size() % 2 == 0) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool fits = i % 2 == 0 ? is_atom(items[i], AtomKind::Word) || is_atom(items[i], AtomKind::Name)
                                     : is_punct(items[i], ',');
        if (!fits) return false;
    }
    return true;
}

std::string format_item_list(std::span<const TreeItem> items, std::uint32_t depth) {
    // An alias reads the same with or without its AS, so the canonical form
    // leaves it out. A Word alias keeps it unless a column name list follows
    // (t as x (a, b)): a bare keyword could otherwise read as part of the
    // expression before it.
    std::vector<TreeItem> filtered;
    filtered.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        // AS can only introduce an alias with something on both sides, so one that stands first or
        // last in the list is kept.
        if (i > 0 && i + 1 < items.size() && is_atom(item, AtomKind::Word) && ascii_lowered(item.atom.text) == "as") {
            const TreeItem& next = items[i + 1];
            const bool name_alias = is_atom(next, AtomKind::Name);
            const bool word_alias_with_columns = is_atom(next, AtomKind::Word) && i + 2 < items.size() &&
                                                 items[i + 2].kind == ItemKind::Group && items[i + 2].open == '(' &&
                                                 is_plain_name_list(items[i + 2].children);
            // Drops the AS alone and keeps the alias: a as b with b as a Name becomes a b.
            if (name_alias || word_alias_with_columns) continue;
        }
        filtered.push_back(item);
    }
    const auto exprs = parse_expressions(filtered);
    // Nesting beyond the parser's limit: the items as one line of text.
    if (!exprs) return render_items(filtered);
    if (exprs->empty()) return {};
    if (exprs->size() == 1) return render_expression_multiline(exprs->front(), depth);
    const RawExpr* second = (*exprs)[1].as<RawExpr>();
    // At least two expressions are present here. A comma in second place marks a comma list, which
    // is written flat whatever its length.
    if (second != nullptr && is_punct(second->item, ',')) {
        std::string out;
        for (const Expr& expr : *exprs) {
            const std::string text = render_expression_flat(expr);
            // Commas are expressions of their own in this list, so the blank is left out before
            // them: a, the comma and b give a, b.
            if (text != "," && !out.empty()) out += ' ';
            out += text;
        }
        return out;
    }
    std::vector<TreeItem> rest;
    // What follows the first expression, an alias for instance, goes back to items and is written
    // on the line where that expression ends. Only the first expression is laid out over lines.
    for (std::size_t i = 1; i < exprs->size(); ++i) lower_expression((*exprs)[i], rest);
    std::string out = render_expression_multiline(exprs->front(), depth);
    out += ' ';
    out += render_items(rest);
    return out;
}

}  // namespace braxwell::ir
