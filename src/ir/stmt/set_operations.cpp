// UNION, INTERSECT and EXCEPT: the operands in order with each operator on a
// line of its own between them.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/internal.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

// Each operand carries the operator before it, and the first has none. For "select 1 union all
// select 2", the first operand is items 0 and 1, the second has the operator "union all" and items
// 4 and 5. Operators inside brackets belong to a group item and do not split here. A result holds
// at least two operands, whose items point into the caller's tree.
std::optional<std::vector<SetOperand>> split_set_operations(std::span<const TreeItem> items) {
    if (!holds_top_level_set_operator(items)) return std::nullopt;
    std::vector<SetOperand> operands(1);
    // Where the last operand's items begin.
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (is_word(item, "union") || is_word(item, "intersect") || is_word(item, "except")) {
            operands.back().items = items.subspan(start, i - start);
            SetOperand next;
            next.op = item.atom.text;
            if (is_word(item_at(items, i + 1), "all") || is_word(item_at(items, i + 1), "distinct")) {
                next.op += ' ';
                next.op += items[++i].atom.text;
            }
            operands.push_back(std::move(next));
            start = i + 1;
        }
    }
    if (operands.size() == 1) return std::nullopt;
    operands.back().items = items.subspan(start);
    return operands;
}

std::optional<std::string> format_set_operand(std::span<const TreeItem> items) {
    if (items.size() == 1 && is_group(items.front(), '(')) {
        // Redundant brackets are peeled down to one pair in a loop; format_query would drop them
        // too, but at the cost of a nesting level for each pair.
        while (items.front().children.size() == 1 && is_group(items.front().children.front(), '(')) {
            items = std::span<const TreeItem>(items.front().children);
        }
    }
    if (!items.empty() && is_group(items.front(), '(')) {
        const std::optional<std::string> query = format_query(items.front().children);
        if (!query) return std::nullopt;
        std::string out = "(\n" + indent_block(*query, "\t") + "\n)";
        const std::span<const TreeItem> rest = items.subspan(1);
        if (rest.empty()) return out;
        // This also guarantees that the first pass of the loop below adds a clause, so
        // clauses.back() is valid when a plain item comes.
        if (!clause_keyword_at(rest, 0)) return std::nullopt;
        std::vector<Clause> clauses;
        std::size_t i = 0;
        while (i < rest.size()) {
            if (auto keyword = clause_keyword_at(rest, i)) {
                i += keyword->second;
                // The clause starts as an empty span just behind its keyword, and each plain item
                // lengthens it by one. This works because the items are contiguous in rest.
                clauses.push_back(Clause{std::move(keyword->first), rest.subspan(std::min(i, rest.size()), 0), 1});
                continue;
            }
            // The items after a keyword run up to the next one.
            Clause& last = clauses.back();
            last.items = std::span<const TreeItem>(last.items.data(), last.items.size() + 1);
            ++i;
        }
        for (const Clause& clause : clauses) {
            std::optional<std::string> text = render_clause(clause);
            if (!text) return std::nullopt;
            out += '\n';
            out += *text;
        }
        return out;
    }
    const auto split = split_statement_clauses(items);
    if (!split || split->clauses.empty()) return std::nullopt;
    return render_statement_clauses(split->clauses, true);
}

std::optional<std::string> format_set_operation_layout(std::span<const TreeItem> items,
                                                       std::span<const SetOperand> operands) {
    // In an INSERT the first operand holds the target as well as its query, so the operands are
    // cut into statement clauses instead of going to format_set_operand.
    const bool insert = is_word(items.front(), "insert");
    std::string out;
    for (const SetOperand& operand : operands) {
        // An operator with nothing before or after it, as in "select 1 union", leaves an empty
        // operand, and the whole statement declines.
        if (operand.items.empty()) return std::nullopt;
        std::optional<std::string> text;
        if (insert) {
            if (const auto split = split_statement_clauses(operand.items); split && !split->clauses.empty()) {
                text = render_statement_clauses(split->clauses, false);
            }
        } else {
            text = format_set_operand(operand.items);
        }
        if (!text) return std::nullopt;
        if (!operand.op.empty()) {
            out += '\n';
            out += operand.op;
            out += '\n';
        }
        out += *text;
    }
    return out;
}

}  // namespace braxwell::ir
