#include "ir/stmt/assignments.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sql_space.hpp"
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

namespace {

std::string_view without_leading_tabs(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\t');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The columns of a multi-column assignment target, each laid out at
// depth + 1 with the TABs at its start removed.
std::vector<std::string> format_assignment_targets(std::span<const std::span<const TreeItem>> columns,
                                                   std::uint32_t depth) {
    std::vector<std::string> out;
    out.reserve(columns.size());
    for (const std::span<const TreeItem> column : columns) {
        out.emplace_back(without_leading_tabs(format_item_list(column, depth + 1)));
    }
    return out;
}

// Each comma-separated assignment after five TABs; nothing as soon as one of
// them is no assignment.
std::optional<std::vector<std::string>> collect_assignment_lines(std::span<const std::span<const TreeItem>> groups) {
    std::vector<std::string> lines;
    lines.reserve(groups.size());
    for (const std::span<const TreeItem> group : groups) {
        std::optional<std::string> assignment = format_assignment(group, 5);
        if (!assignment) return std::nullopt;
        lines.push_back("\t\t\t\t\t" + *assignment);
    }
    return lines;
}

}  // namespace

std::string format_parenthesized_expression_list(std::span<const TreeItem> items) {
    if (items.empty()) return "()";
    const std::vector<std::span<const TreeItem>> groups = split_items_at_commas(items);
    if (groups.size() == 1) {
        // An item that does not parse takes the bracket block below, which
        // writes it whatever it holds.
        const auto exprs = parse_expressions(items);
        if (exprs && std::none_of(exprs->begin(), exprs->end(), has_parenthesized_part)) {
            const std::string text = format_item_list(items, 3);
            if (text.find('\n') == std::string::npos) return "(" + text + ")";
        }
    }
    std::vector<std::string> texts;
    texts.reserve(groups.size());
    for (const std::span<const TreeItem> group : groups) texts.push_back(format_item_list(group, 4));
    return format_bracket_block('(', texts, 3);
}

std::optional<std::string> format_assignment(std::span<const TreeItem> items, std::uint32_t depth) {
    const auto equals = std::find_if(items.begin(), items.end(), [](const TreeItem& item) {
        return is_atom(item, AtomKind::Operator) && item.atom.text == "=";
    });
    if (equals == items.end()) return std::nullopt;
    const auto split = static_cast<std::size_t>(equals - items.begin());
    const std::span<const TreeItem> target = items.first(split);
    const std::span<const TreeItem> value = items.subspan(split + 1);
    std::string target_text;
    std::string value_text;
    if (split == 1 && is_group(items.front(), '(')) {
        const std::vector<std::span<const TreeItem>> columns = split_items_at_commas(items.front().children);
        target_text = parenthesize_list(format_assignment_targets(columns, depth), depth);
        // The source of a multi-column assignment keeps its brackets: "(1)"
        // and "1" are not the same source there.
        value_text = format_item_list(value, depth);
    } else {
        target_text = without_leading_tabs(format_item_list(target, depth));
        value_text = format_list_item(value, depth);
    }
    return target_text + " = " + std::string(without_leading_tabs(value_text));
}

std::optional<std::string> format_set_assignments(std::span<const TreeItem> items) {
    const std::optional<std::vector<std::string>> lines = collect_assignment_lines(split_items_at_commas(items));
    if (!lines) return std::nullopt;
    const std::string joined = join_texts(*lines, ",\n");
    // "set" after four TABs ends at column 35, so one TAB reaches column 40,
    // where the later assignments start as well.
    return "\t\t\t\tset\t" + std::string(trim_sql_space_start(joined));
}

}  // namespace braxwell::ir
