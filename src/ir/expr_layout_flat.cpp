// Flat rendering: the canonical one-line spelling of an expression, and the
// names, prefix operators, cast types and suffix clauses it is made of.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.hpp"
#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/expr_layout_internal.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "ir/special_call.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

namespace {

// --- One-line item text -----------------------------------------------------
//
// Item text does not rewrite special-syntax calls among the items (their
// clause words); format_expression_text declines text that holds one.

void append_items(std::span<const TreeItem> items, std::string& out) { out += render_plain_items(items); }

std::string items_line(std::span<const TreeItem> items) { return render_plain_items(items); }

std::string item_line(const TreeItem& item) { return items_line(std::span<const TreeItem>(&item, 1)); }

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
    return any_item_in_tree(items, [](std::span<const TreeItem> level, std::size_t i) {
        const TreeItem& item = level[i];
        if (item.kind == ItemKind::Text) return item.style == TextStyle::LineComment;
        return is_word_or_name(item) && i + 1 < level.size() && level[i + 1].kind == ItemKind::Group &&
               (is_special_syntax_function(ascii_lowered(item.atom.text)) ||
                is_cast_call_name(ascii_lowered(item.atom.text)));
    });
}

// --- Flat rendering into a buffer -------------------------------------------

void flat_into(const Expr& expr, std::string& out);

}  // namespace

void flat_joined(std::span<const Expr> exprs, std::string_view separator, std::string& out) {
    for (std::size_t i = 0; i < exprs.size(); ++i) {
        if (i > 0) out += separator;
        flat_into(exprs[i], out);
    }
}

namespace {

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
                    // An operator beside a psql variable keeps the spacing
                    // it was written with.
                    const std::uint8_t touching = is_atom(n.op, AtomKind::Operator) ? n.op.atom.touching : 0;
                    if ((touching & TOUCHES_BEFORE) == 0) out += ' ';
                    out += op;
                    if ((touching & TOUCHES_AFTER) == 0) out += ' ';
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
                const TreeItem& first = n.type_words.front();
                if ((n.type_words.size() == 1 && !is_atom(first, AtomKind::Word) &&
                     !is_type_name_word(ascii_lowered(first.atom.text))) ||
                    is_atom(first, AtomKind::Number)) {
                    // A type of the user's: its name as any other name. A
                    // psql variable that stands for the first word keeps
                    // the words as written, which psql joins its value to.
                    append_items(n.type_words, out);
                } else {
                    out += format_type_name(items_line(n.type_words));
                }
                out += ' ';
                append_items(std::span<const TreeItem>(&n.literal, 1), out);
                for (const TreeItem& item : n.trailing_items) {
                    if (is_group(item, '(')) {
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

}  // namespace

bool is_unquoted_function_name(std::string_view name) {
    return std::find(UNQUOTED_FUNCTION_NAMES.begin(), UNQUOTED_FUNCTION_NAMES.end(), name) !=
           UNQUOTED_FUNCTION_NAMES.end();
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
        while (rest.size() == 1 && is_group(rest.front(), '(')) {
            const auto& children = rest.front().children;
            if (children.empty()) {
                rest = {};
                break;
            }
            const bool comma =
                std::any_of(children.begin(), children.end(), [](const TreeItem& c) { return is_punct(c, ','); });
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
    for_each_comma_part(items, [&parts](std::span<const TreeItem> part) {
        parts.push_back(part_text(part));
        return true;
    });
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

}  // namespace braxwell::ir
