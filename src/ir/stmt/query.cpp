/*
 * Lays out a parsed statement as query text, or gives back nothing when a part of it is not
 * modelled. Text is parsed to a token tree and passes format_guarded, which counts nesting, before
 * format_query_unguarded picks a layout by the first items. Common table expression bodies and
 * bracketed queries come back in through format_query, so they share one depth count and one
 * overflow mark. A refusal below travels up as an empty optional, and the text entries turn it
 * into the kept input with a warning.
 */
#include "ir/stmt/query.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/limits.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/internal.hpp"

namespace braxwell::ir {

namespace {

std::optional<std::string> format_with_query(std::span<const TreeItem> items);

// The query layout by the statement's first words.
std::optional<std::string> format_query_unguarded(std::span<const TreeItem> items) {
    if (items.empty()) return std::nullopt;
    const TreeItem& first = items.front();
    if (is_word(first, "merge")) return format_merge(items);
    if (is_word(first, "with")) {
        if (items.size() == 1) return std::nullopt;
        return format_with_query(items);
    }
    if (is_word(first, "insert")) {
        if (auto routed = route_insert(items)) return std::move(*routed);
    }
    // This goes back through format_query, so each redundant pair of brackets takes one nesting
    // level: "((select 1))" is laid out at the third level.
    if (items.size() == 1 && is_group(first, '(') && !first.children.empty()) {
        // A statement wholly in brackets is written as what it holds.
        return format_query(first.children);
    }
    // Set operations are tested before the bracket case below, because "(select 1) union (select
    // 2)" also starts with a bracketed query.
    if (const auto operands = split_set_operations(items)) return format_set_operation_layout(items, *operands);
    // A bracketed query with more items after it, such as "(select 1) order by 1", keeps its
    // brackets and has its trailing clauses written below them.
    if (items.size() >= 2 && is_group(first, '(') && is_query_start(first.children)) {
        return format_set_operand(items);
    }
    const auto split = split_statement_clauses(items);
    if (!split || split->clauses.empty()) return std::nullopt;
    return render_statement_clauses(split->clauses, true);
}

// The layout run as a query at its nesting level. A query nested past the
// limit makes the outermost query decline as a whole, rather than writing
// the deepest ones on one line.
std::optional<std::string> format_guarded(std::span<const TreeItem> items, StatementLayout layout) {
    // Once the mark is set, later nested queries stop here at once, since the result is lost
    // anyway. At depth 0 the mark is a leftover from an earlier statement and is ignored, then
    // cleared below.
    if (at_nesting_limit(Nesting::Query) || (nesting_depth(Nesting::Query) > 0 && nesting_overflowed(Nesting::Query))) {
        set_nesting_overflowed(Nesting::Query, true);
        return std::nullopt;
    }
    const NestingGuard guard(Nesting::Query);
    const bool outermost = nesting_depth(Nesting::Query) == 1;
    if (outermost) set_nesting_overflowed(Nesting::Query, false);
    // The whole tree is tested once, by the outermost call: every nested
    // call formats a part of it.
    if (outermost && holds_stray_default_values(items)) return std::nullopt;
    std::optional<std::string> text = layout(items);
    // The mark is tested even when the layout gave text: a caller in between may have fallen back
    // to another form for the query that declined.
    if (outermost && nesting_overflowed(Nesting::Query)) return std::nullopt;
    return text;
}

// format_query shifted right by `tabs` TABs as a block.
std::optional<std::string> format_query_indented(std::span<const TreeItem> items, std::uint32_t tabs) {
    std::optional<std::string> text = format_query(items);
    if (!text || tabs == 0) return text;
    return indent_with_tabs(*text, tabs);
}

// --- WITH -------------------------------------------------------------------

struct CommonTableExpression {
    // The pointers and the body span borrow from the caller's tree, so an entry must not outlive
    // the items it was read from.
    const TreeItem* name = nullptr;
    const TreeItem* columns = nullptr;  // the "(" group after the name
    std::string_view materialized;
    std::span<const TreeItem> body;
};

// The text starts with a space because it follows the name directly. One column stays on the line
// as " (a)"; two give " (", then "a," and "b" on lines of their own behind a TAB, then ")".
std::string render_cte_columns(const TreeItem& group) {
    const std::vector<std::span<const TreeItem>> pieces = split_items_at_commas(group.children);
    if (pieces.size() < 2) return " (" + render_items(group.children) + ")";
    std::string out = " (\n";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out += '\t';
        out += render_items(pieces[i]);
        if (i + 1 < pieces.size()) out += ',';
        out += '\n';
    }
    out += ')';
    return out;
}

// Reads all the expressions first and writes afterwards. In "with recursive t (a) as not
// materialized (select 1) select 2", pos goes from 1 to 2 after RECURSIVE, 3 after the name, 4
// after the columns, 5 after AS, 7 after NOT MATERIALIZED and 8 after the body, where the main
// statement starts.
std::optional<std::string> format_with_query(std::span<const TreeItem> items) {
    std::size_t pos = 1;
    const bool recursive = is_word(item_at(items, pos), "recursive");
    if (recursive) ++pos;
    std::vector<CommonTableExpression> ctes;
    std::span<const TreeItem> main;
    while (true) {
        if (pos >= items.size()) return std::nullopt;
        CommonTableExpression cte;
        cte.name = &items[pos++];
        if (is_group(item_at(items, pos), '(')) cte.columns = &items[pos++];
        if (!is_word(item_at(items, pos), "as")) return std::nullopt;
        ++pos;
        if (is_word(item_at(items, pos), "not")) {
            if (!is_word(item_at(items, pos + 1), "materialized")) return std::nullopt;
            cte.materialized = "not materialized";
            pos += 2;
        } else if (is_word(item_at(items, pos), "materialized")) {
            cte.materialized = "materialized";
            ++pos;
        }
        if (!is_group(item_at(items, pos), '(')) return std::nullopt;
        cte.body = items[pos++].children;
        ctes.push_back(cte);
        // An expression must be followed by a comma or a main statement, so main is not empty when
        // the loop ends and main.front() below is valid.
        if (pos >= items.size()) return std::nullopt;
        if (is_punct(items[pos], ',')) {
            ++pos;
            continue;
        }
        main = items.subspan(pos);
        break;
    }
    std::string out;
    for (std::size_t i = 0; i < ctes.size(); ++i) {
        const CommonTableExpression& cte = ctes[i];
        out += i == 0 ? (recursive ? "with recursive " : "with ") : ",\n";
        out += render_items(std::span<const TreeItem>(cte.name, 1));
        if (cte.columns != nullptr) out += render_cte_columns(*cte.columns);
        if (cte.materialized.empty()) {
            out += " as (\n";
        } else {
            out += " as ";
            out += cte.materialized;
            out += " (\n";
        }
        const std::optional<std::string> body = format_query_indented(cte.body, 1);
        if (!body) return std::nullopt;
        out += *body;
        out += "\n)";
    }
    out += '\n';
    if (spells(main.front(), "search") || spells(main.front(), "cycle")) {
        const auto clause = format_search_cycle(main);
        if (!clause) return std::nullopt;
        out += clause->first;
        out += '\n';
        // If nothing follows the clause, main is now empty, format_query declines it, and the
        // whole WITH declines.
        main = main.subspan(std::min(clause->second, main.size()));
    }
    const std::optional<std::string> statement = format_query_indented(main, 0);
    if (!statement) return std::nullopt;
    out += *statement;
    return out;
}

}  // namespace

std::optional<std::string> format_query(std::span<const TreeItem> items) {
    return format_guarded(items, format_query_unguarded);
}

std::optional<std::string> query_statement_entry(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view trimmed = trim_sql_space(text);
    // All directly adjacent semicolons at the end are cut before parsing, and one is put back
    // below: "select 1;;" ends in a single ";".
    std::string_view body = trimmed;
    while (body.ends_with(';')) body.remove_suffix(1);
    std::string result;
    if (std::optional<std::string> formatted = format_query(parse_tree(body))) {
        result = std::move(*formatted);
    } else {
        result = keep_with_warning(WarningKind::Statement, body);
    }
    if (trimmed.ends_with(';') && !result.empty() && !trim_sql_space_end(result).ends_with(';')) result += ';';
    return result;
}

std::string format_statement_with(std::string_view text, StatementLayout layout) {
    // The parsed tree is a temporary that lives until the layout returns, so the layout must
    // return text it owns and keep no spans into the tree.
    if (std::optional<std::string> formatted = format_guarded(parse_tree(trim_sql_space(text)), layout)) {
        return std::move(*formatted);
    }
    return keep_with_warning(WarningKind::Statement, text);
}

std::string format_query_statement(std::string_view text) {
    // The unguarded layout is passed because format_statement_with adds the guard itself;
    // format_query here would count the outermost statement as two levels.
    return format_statement_with(text, format_query_unguarded);
}

}  // namespace braxwell::ir
