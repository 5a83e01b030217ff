// Multi-line rendering: an expression over TAB-indented lines (operator
// chains, bracketed lists, CASE, calls with aligned named arguments or
// key/value pairs, nested queries, windows), and the AND/OR chains.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/columns.hpp"
#include "base/limits.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/expr_layout_internal.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "ir/special_call.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

// --- Multi-line rendering ---------------------------------------------------

namespace {

// Characters (Unicode scalar values), not bytes: the alignment columns of
// named arguments and key/value pairs are meant to line up on screen.
std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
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

// An operator that keeps the spacing it was written with beside a psql
// variable (see Touching): no line may break beside it, so what holds it is
// written on one line.
bool written_touching(const TreeItem& op) { return is_atom(op, AtomKind::Operator) && op.atom.touching != 0; }

std::string render_chain_operand(const Expr& operand, std::uint8_t chain_class, std::uint32_t depth) {
    if (is_simple_expression(operand)) {
        if (const auto* b = operand.as<BinaryExpr>()) {
            const std::string_view op = op_text(b->op);
            const auto cls = arithmetic_class(op);
            if ((cls && *cls != chain_class) || (op == "||" && chain_class != CONCAT_CLASS)) {
                // The bracket written here is read back as a bracket of the
                // input, which is laid out as a block when something inside
                // it is bracketed too: so is this one.
                if (has_parenthesized_part(operand)) {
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
    if (top_cast_count(expr) < 2) {
        const auto* top = expr.as<BinaryExpr>();
        const std::string_view top_op = top != nullptr ? op_text(top->op) : std::string_view();
        const std::uint8_t chain_class = arithmetic_class(top_op).value_or(CONCAT_CLASS);
        const OperatorChain chain = flatten_operator_chain(expr, chain_class);
        if (chain.operands.empty() || std::any_of(chain.operators.begin(), chain.operators.end(), written_touching)) {
            return render_expression_flat(expr);
        }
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
        if (!is_simple_expression(e) && (is_arithmetic_or_concat(e) || top_cast_count(e) >= 2)) {
            return render_operator_chain(e, depth);
        }
        if (is_boolean_chain(e)) {
            return "(\n" + tabs(depth + 1) + render_boolean_chain(e, depth, depth) + "\n" + tabs(depth) + ")";
        }
    }
    return render_bracket_list(*list.open, list.elements, depth);
}

// Whether the expression holds a psql variable. In square brackets psql
// may leave one unset and the server read its ":" as a slice's, which no
// bracket may then split from its bounds: such a subscript stays flat,
// where no bracket is added.
bool expression_holds_psql_variable(const Expr& expr) {
    const std::vector<TreeItem> items = lower_to_items(expr);
    return any_item_in_tree(items, [](std::span<const TreeItem> level, std::size_t i) {
        return is_atom(level[i], AtomKind::Number) && holds_psql_variable(TokenKind::Number, level[i].atom.text);
    });
}

std::string render_subscript(const SubscriptExpr& s, std::uint32_t depth) {
    if (is_raw_array_word(*s.base)) return render_expression_flat(*s.base) + render_bracket_list('[', s.indexes, depth);
    const auto flat = [](const Expr& e) { return is_simple_expression(e) || expression_holds_psql_variable(e); };
    if (std::all_of(s.indexes.begin(), s.indexes.end(), flat)) {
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
    if (auto text = query_text(q.items)) {
        return "(\n" + indent_with_tabs(*text, depth + 1) + "\n" + tabs(depth) + ")";
    }
    return lowered_items_text(whole);
}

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
    const std::span<const TreeItem> values = items.size() >= 2 ? items.subspan(2) : std::span<const TreeItem>();
    const Clause clause{"order by", values, 1};
    return indent_with_tabs(format_clause(clause, false), depth);
}

bool is_query_taking_name(std::string_view name) {
    const std::string lower = ascii_lowered(std::string(trim_sql_space(name)));
    static constexpr std::array<std::string_view, 8> NAMES = {"in",    "any",    "all",    "some",
                                                              "array", "exists", "not in", "json_array"};
    return std::find(NAMES.begin(), NAMES.end(), lower) != NAMES.end();
}

std::string render_call_multiline(std::string_view name, std::span<const Expr> args, std::uint32_t depth) {
    if (args.size() == 1) {
        if (const auto* s = args.front().as<SubscriptExpr>(); s != nullptr && is_raw_array_word(*s->base)) {
            return std::string(name) + " (" + laid_out(args.front(), depth) + ")";
        }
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
        names.push_back(is_named_argument(arg) ? render_expression_flat(*arg.as<BinaryExpr>()->left) : std::string());
        longest = std::max(longest, char_count(names.back()));
    }
    const std::size_t start = TAB_WIDTH * (static_cast<std::size_t>(depth) + 1);
    const std::size_t value_column = next_tab_stop(longest + start);
    std::string out = std::string(name) + " (\n";
    for (std::size_t i = 0; i < args.size(); ++i) {
        out += tabs(depth + 1);
        if (const auto* b = args[i].as<BinaryExpr>(); b != nullptr && is_named_argument(args[i])) {
            out += names[i];
            out += tabs(tabs_between(start + char_count(names[i]), value_column));
            out += op_text(b->op);
            out += ' ';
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
    if (!is_word_or_name(item)) return false;
    const std::string& text = item->atom.text;
    if (text != "json_build_object" && text != "jsonb_build_object") return false;
    return call.args.size() >= 2 && call.args.size() % 2 == 0;
}

std::string render_key_value_call(std::string_view name, std::span<const Expr> args, std::uint32_t depth) {
    std::vector<std::string> keys;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        keys.push_back(laid_out(args[i], depth + 1) + ",");
        if (keys.back().find('\n') != std::string::npos) return render_call_multiline(name, args, depth);
        longest = std::max(longest, char_count(keys.back()));
    }
    const std::size_t value_column = std::max<std::size_t>(next_tab_stop(longest + 1), 2 * TAB_WIDTH);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& key = keys[i / 2];
        lines.push_back(key + tabs(tabs_between(char_count(key), value_column)) + laid_out(args[i + 1], depth + 1));
    }
    return std::string(name) + " " + format_bracket_block('(', lines, depth);
}

std::string render_call(const CallExpr& call, std::uint32_t depth) {
    const std::string name = render_function_name(*call.name);
    if (!call.trailing_items.empty()) {
        std::string out = name + " (\n";
        // No empty line when the ORDER BY part is all the brackets hold.
        const std::vector<std::string> lines = render_expression_lines(call.args, depth);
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
    if (auto definition = format_window_definition(spec, depth)) {
        return std::string(call_text) + " over (\n" + *definition + "\n" + tabs(depth) + ")";
    }
    return std::string(call_text) + " over (" + render_items(spec) + ")";
}

std::string render_binary(const BinaryExpr& b, const Expr& whole, std::uint32_t depth) {
    if (written_touching(b.op)) return render_expression_flat(whole);
    const std::string_view op = op_text(b.op);
    if (arithmetic_class(op).has_value() || op == "||") return render_operator_chain(whole, depth);
    if (op == ".") return laid_out(*b.left, depth) + "." + laid_out(*b.right, depth);
    if (op == "::") return laid_out(*b.left, depth) + "::" + render_type_expression(*b.right);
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
                if (auto block = render_call_suffix_clause(call_text, n.keyword, n.items, depth)) {
                    return std::move(*block);
                }
                return render_call_suffix_flat(n.items, call_text, n.keyword);
            } else {
                static_assert(std::is_same_v<T, SpecialCallExpr>);
                NormalizedSpecialCall call = normalize_special_call(*n.name, n.items);
                if (has_expression_list_arguments(call.name))
                    return render_call_multiline(call.name, call.parts, depth);
                return render_expression_flat(expr);
            }
        },
        expr.node());
}

}  // namespace

std::string render_expression_multiline(const Expr& expr, std::uint32_t depth) {
    if (at_nesting_limit(Nesting::Layout)) return lowered_line(expr);
    const NestingGuard guard(Nesting::Layout);
    if (is_simple_expression(expr)) return render_expression_flat(expr);
    return render_multiline_node(expr, depth);
}

std::string indent_with_tabs(std::string_view text, std::uint32_t count) {
    if (count == 0) return std::string(text);
    return indent_block(text, tabs(count));
}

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
        chain.connectives.emplace_back(op_text((*it)->op));
        chain.operands.insert(chain.operands.end(), right.operands.begin(), right.operands.end());
        for (std::string& c : right.connectives) chain.connectives.push_back(std::move(c));
    }
    return chain;
}

BooleanTerms render_boolean_terms(const Expr& expr, std::uint32_t depth) {
    const BooleanChain chain = flatten_boolean_chain(expr);
    BooleanTerms terms;
    terms.first = render_expression_multiline(*chain.operands.front(), depth);
    for (std::size_t i = 1; i < chain.operands.size() && i - 1 < chain.connectives.size(); ++i) {
        terms.rest.emplace_back(chain.connectives[i - 1], render_expression_multiline(*chain.operands[i], depth));
    }
    return terms;
}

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

}  // namespace braxwell::ir
