#include "ir/layout.hpp"

#include <algorithm>
#include <utility>

#include "function.hpp"
#include "ir/special_call.hpp"
#include "sql_ddl/common.hpp"
#include "unicode.hpp"

namespace braxwell::ir {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool is_atom(const TreeItem& item, AtomKind kind) { return item.kind == ItemKind::Atom && item.atom.kind == kind; }

const TreeItem* raw_item(const Expr& expr) {
    const auto* raw = expr.as<RawExpr>();
    return raw != nullptr ? &raw->item : nullptr;
}

bool is_raw_word(const Expr& expr) {
    const TreeItem* item = raw_item(expr);
    return item != nullptr && is_atom(*item, AtomKind::Word);
}

bool is_raw_array_word(const Expr& expr) {
    return is_raw_word(expr) && ascii_lowered(raw_item(expr)->atom.text) == "array";
}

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
// call with an inline specification). Lowered items keep the parser's
// choices but not the renderer's: a call name that is a Word stays bare.
std::string lowered_line(const Expr& expr) { return render_plain_items(lower_to_items(expr)); }

// --- Query-layer predicates used here ---------------------------------------

// The number of AND/OR terms of a condition's items: a cut before every
// Word and or or outside CASE ... END, except the and that closes a BETWEEN
// of the same level.
std::size_t and_or_term_count(std::span<const TreeItem> items) {
    std::size_t terms = 1;
    std::size_t case_depth = 0;
    std::size_t open_betweens = 0;
    for (const TreeItem& item : items) {
        if (!is_atom(item, AtomKind::Word)) continue;
        const std::string& w = item.atom.text;
        if (w == "case") {
            ++case_depth;
        } else if (w == "end") {
            if (case_depth > 0) --case_depth;
        } else if (case_depth > 0) {
            continue;
        } else if (w == "between") {
            ++open_betweens;
        } else if (w == "and" && open_betweens > 0) {
            --open_betweens;
        } else if (w == "and" || w == "or") {
            ++terms;
        }
    }
    return terms;
}

// A Word default followed by the Word values with no Word insert before it
// in its list, at any bracket level (each group's children counted on their
// own).
bool holds_stray_default_values(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> pending{items};
    while (!pending.empty()) {
        const auto level = pending.back();
        pending.pop_back();
        bool insert_seen = false;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const TreeItem& item = level[i];
            if (item.kind == ItemKind::Group) {
                pending.push_back(item.children);
                continue;
            }
            if (is_word(item, "insert")) insert_seen = true;
            if (!insert_seen && is_word(item, "default") && i + 1 < level.size() && is_word(level[i + 1], "values")) {
                return true;
            }
        }
    }
    return false;
}

// CAST(x AS type): the token tree may hold its type word as a name, which
// the flat form would quote ("int" names no type). The script driver
// rewrites CAST before formatting, so it rarely arrives here.
bool is_cast_call_name(std::string_view lower_name) { return lower_name == "cast"; }

// Items whose one-line text the flat form cannot be trusted with: a line
// comment (whatever followed it on the line would become part of it), a
// CAST call (above), or a special-syntax call. A special call that stands
// as an expression is written from its normalized parts, but one inside
// item text (a subquery, a window specification, an aggregate's ORDER BY)
// would come out as written, its clause words quoted, because the item
// renderer does not rewrite special calls yet; until it does, every text
// that holds one is declined.
bool holds_unsafe_items(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> pending{items};
    while (!pending.empty()) {
        const auto level = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < level.size(); ++i) {
            const TreeItem& item = level[i];
            switch (item.kind) {
                case ItemKind::Group:
                    pending.push_back(item.children);
                    break;
                case ItemKind::Text:
                    if (item.style == TextStyle::LineComment) return true;
                    break;
                case ItemKind::Atom:
                    if ((item.atom.kind == AtomKind::Word || item.atom.kind == AtomKind::Name) &&
                        i + 1 < level.size() && level[i + 1].kind == ItemKind::Group &&
                        (is_special_syntax_function(ascii_lowered(item.atom.text)) ||
                         is_cast_call_name(ascii_lowered(item.atom.text)))) {
                        return true;
                    }
                    break;
            }
        }
    }
    return false;
}

// --- Flat rendering into a buffer -------------------------------------------

void flat_into(const Expr& expr, std::string& out);

void flat_joined(std::span<const Expr> exprs, std::string_view separator, std::string& out) {
    for (std::size_t i = 0; i < exprs.size(); ++i) {
        if (i > 0) out += separator;
        flat_into(exprs[i], out);
    }
}

// A part of a suffix clause or comma list: flat when it reads as exactly one
// expression, its items otherwise.
std::string part_text(std::span<const TreeItem> part) {
    auto exprs = parse_expressions(part);
    if (exprs && exprs->size() == 1) return render_expression_flat(exprs->front());
    return items_line(part);
}

void flat_into(const Expr& expr, std::string& out) {
    std::visit(
        [&](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                append_items(std::span<const TreeItem>(&n.item, 1), out);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                out += render_function_name(*n.name);
                out += " (";
                const std::size_t args_start = out.size();
                flat_joined(n.args, ", ", out);
                if (!n.trailing_items.empty()) {
                    if (out.size() > args_start) out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                out += render_prefix(n.op, render_expression_flat(*n.operand));
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                const std::string_view op = op_text(n.op);
                flat_into(*n.left, out);
                if (op == ".") {
                    out += '.';
                    flat_into(*n.right, out);
                } else if (op == "::") {
                    out += "::";
                    out += render_type_expression(*n.right);
                } else {
                    out += ' ';
                    out += op;
                    out += ' ';
                    flat_into(*n.right, out);
                }
            } else if constexpr (std::is_same_v<T, ListExpr>) {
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
                out += format_type_name(items_line(n.type_words));
                out += ' ';
                append_items(std::span<const TreeItem>(&n.literal, 1), out);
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

bool all_simple(std::span<const Expr> exprs) {
    return std::all_of(exprs.begin(), exprs.end(), [](const Expr& e) { return is_simple_expression(e); });
}

bool none_parenthesized(std::span<const Expr> exprs) {
    return std::none_of(exprs.begin(), exprs.end(), [](const Expr& e) { return has_parenthesized_part(e); });
}

// The shared test of a call's and an expression-list special call's
// arguments.
bool arguments_stay_flat(std::span<const Expr> args) {
    return args.size() <= 1 && all_simple(args) && none_parenthesized(args) && !any_flat_text_has_newline(args);
}

bool is_simple_binary(const BinaryExpr& b, const Expr& whole) {
    const std::string_view op = op_text(b.op);
    if (is_one_char_arithmetic(op) || op == "||") return is_simple_arithmetic(whole);
    if (op == "::") return is_simple_expression(*b.left);
    if (op == "overlaps") return true;
    return is_simple_expression(*b.left) && is_simple_expression(*b.right);
}

}  // namespace

bool is_unquoted_function_name(std::string_view name) {
    return std::find(UNQUOTED_FUNCTION_NAMES.begin(), UNQUOTED_FUNCTION_NAMES.end(), name) !=
           UNQUOTED_FUNCTION_NAMES.end();
}

// --- Layout decision --------------------------------------------------------

std::optional<std::uint8_t> arithmetic_class(std::string_view op) {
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

bool is_simple_expression(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                return true;
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                return n.trailing_items.empty() && arguments_stay_flat(n.args);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return is_simple_expression(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                return is_simple_binary(n, expr);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                if (!n.open) return all_simple(n.elements);
                if (*n.open == '(' && n.elements.size() == 1 && is_boolean_chain(n.elements.front())) return false;
                return n.elements.size() <= 1 && all_simple(n.elements) && none_parenthesized(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                if (is_raw_array_word(*n.base) && n.indexes.size() >= 2) return false;
                const Expr* base = &*n.base;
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
                return is_simple_expression(*n.call) && !where_has_several_terms(n.items);
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                const NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                if (!has_expression_list_arguments(call.name)) return true;
                return arguments_stay_flat(call.parts);
            }
        },
        expr.node());
}

bool has_parenthesized_part(const Expr& expr) {
    return std::visit(
        [&](const auto& n) -> bool {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                return n.item.kind == ItemKind::Group && n.item.open == '(';
            } else if constexpr (std::is_same_v<T, CallExpr> || std::is_same_v<T, SubqueryExpr> ||
                                 std::is_same_v<T, OverExpr> || std::is_same_v<T, CallSuffixExpr> ||
                                 std::is_same_v<T, SpecialCallExpr>) {
                return true;
            } else if constexpr (std::is_same_v<T, CaseExpr> || std::is_same_v<T, TypedLiteralExpr>) {
                return false;
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                return has_parenthesized_part(*n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                if (op_text(n.op) == "::") return has_parenthesized_part(*n.left);
                return has_parenthesized_part(*n.left) || has_parenthesized_part(*n.right);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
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
        if (render_operator_prefix_text(prefix->op).ends_with(' ')) return false;
        return is_atomic_operand(*prefix->operand);
    }
    if (const auto* binary = expr.as<BinaryExpr>()) {
        const std::string_view op = op_text(binary->op);
        if (op == "::") return is_atomic_operand(*binary->left);
        return op == ".";
    }
    return expr.kind() == ExprKind::TypedLiteral;
}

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

bool is_simple_arithmetic(const Expr& expr) {
    if (is_atomic_operand(expr)) return true;
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    if (const auto cls = arithmetic_class(op)) {
        return is_class_operand(*binary->left, *cls) && is_class_operand(*binary->right, *cls);
    }
    if (op == "||") {
        return operand_count_of_concat(expr) <= 3 && is_simple_arithmetic(*binary->left) &&
               is_simple_arithmetic(*binary->right);
    }
    return false;
}

bool any_flat_text_has_newline(std::span<const Expr> exprs) {
    return std::any_of(exprs.begin(), exprs.end(),
                       [](const Expr& e) { return render_expression_flat(e).find('\n') != std::string::npos; });
}

bool is_boolean_chain(const Expr& expr) {
    const auto* binary = expr.as<BinaryExpr>();
    if (binary == nullptr) return false;
    const std::string_view op = op_text(binary->op);
    return op == "and" || op == "or";
}

bool where_has_several_terms(std::span<const TreeItem> items) {
    if (items.empty() || !is_word(items.front(), "where")) return false;
    return and_or_term_count(items.subspan(1)) >= 2;
}

bool has_expression_list_arguments(std::string_view name) {
    static constexpr std::array<std::string_view, 7> NAMES = {
        "xmlpi", "xmlforest", "xmlelement", "xmlattributes", "xmlnamespaces", "json_array", "json_object",
    };
    return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

OperatorChain flatten_operator_chain(const Expr& expr, std::uint8_t operator_class) {
    const auto class_of = [](const Expr& e) -> std::optional<std::uint8_t> {
        const auto* binary = e.as<BinaryExpr>();
        if (binary == nullptr) return std::nullopt;
        const std::string_view op = op_text(binary->op);
        if (op == "||") return CONCAT_CLASS;
        return arithmetic_class(op);
    };
    // Walk down the left spine, then collect operands from the bottom up.
    std::vector<const BinaryExpr*> spine;
    const Expr* current = &expr;
    while (class_of(*current) == operator_class) {
        const auto* binary = current->as<BinaryExpr>();
        spine.push_back(binary);
        current = &*binary->left;
    }
    OperatorChain chain;
    chain.operands.push_back(*current);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        chain.operators.push_back((*it)->op);
        chain.operands.push_back(*(*it)->right);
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
    if (is_raw_word(name)) {
        const std::string& text = raw_item(name)->atom.text;
        return is_unquoted_function_name(text) ? text : sql_ddl::quote_identifier(text);
    }
    return render_expression_flat(name);
}

std::string render_operator_prefix_text(const TreeItem& op) {
    std::string text(plain_item_text(op));
    if (text.empty()) return text;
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
    if (letter) text += ' ';
    return text;
}

std::string render_prefix(const TreeItem& op, std::string_view operand_text) {
    static constexpr std::string_view OPERATOR_CHARACTERS = "+-*/<>=~!@#%^&|`?";
    std::string text = render_operator_prefix_text(op);
    if (!text.ends_with(' ') && !operand_text.empty() &&
        OPERATOR_CHARACTERS.find(operand_text.front()) != std::string_view::npos) {
        text += ' ';
    }
    text += operand_text;
    return text;
}

std::string render_type_expression(const Expr& type) {
    if (const TreeItem* item = raw_item(type)) return format_type_name(item_line(*item));
    if (const auto* call = type.as<CallExpr>(); call != nullptr && !call->args.empty()) {
        std::string args;
        flat_joined(call->args, ",", args);
        const std::string name = render_expression_flat(*call->name);
        const std::size_t first = name.find_first_not_of('"');
        const std::size_t last = name.find_last_not_of('"');
        const std::string bare = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        if (auto float_name = canonical_float_type(bare + "(" + args + ")")) return std::move(*float_name);
        return format_type_name(name) + "(" + args + ")";
    }
    if (const auto* subscript = type.as<SubscriptExpr>()) {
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
    if (items.empty() || !is_atom(items.front(), AtomKind::Word) || items.front().atom.text.size() != 5) {
        return items_line(items);
    }
    if (is_word(items.front(), "where")) {
        std::span<const TreeItem> rest = items.subspan(1);
        // Brackets around the whole condition add nothing, unless they hold a
        // row (a comma) or a query.
        while (rest.size() == 1 && rest.front().kind == ItemKind::Group && rest.front().open == '(') {
            const auto& children = rest.front().children;
            if (children.empty()) {
                rest = {};
                break;
            }
            const bool comma = std::any_of(children.begin(), children.end(),
                                           [](const TreeItem& c) { return is_punct(c, ','); });
            if (comma || is_query_start(children)) break;
            rest = children;
        }
        auto exprs = parse_expressions(rest);
        if (exprs && exprs->size() == 1) return "where " + render_expression_flat(exprs->front());
        return "where " + items_line(rest);
    }
    if (is_word(items.front(), "order") && items.size() >= 2 && is_word(items[1], "by")) {
        std::string out = "order by ";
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
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        parts.push_back(part_text(items.subspan(start, i - start)));
        start = i + 1;
    }
    return parts;
}

std::optional<std::string> format_expression_text(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    if (holds_stray_default_values(items)) return std::nullopt;
    if (holds_unsafe_items(items)) return std::nullopt;
    auto exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) return std::nullopt;
    return render_expression_flat(exprs->front());
}

std::string render_expression_multiline(const Expr& expr, std::uint32_t depth) {
    // PLACEHOLDER until the multi-line layout is built: see the declaration.
    (void)depth;
    return render_expression_flat(expr);
}

}  // namespace braxwell::ir
