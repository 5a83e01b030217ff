/*
 * Cuts the top-level items of a SQL statement into clauses and lays each one out as text.
 * split_statement_clauses walks the items, asks clause_keyword_at whether a keyword begins at the
 * current position, and grows the open clause item by item until the next one.
 * render_statement_clauses then passes the clauses to render_clause, which picks a formatter by
 * the keyword string. Clauses are views into the item array, which must outlive them; the split
 * result carries its own array when a query's brackets were taken away.
 */
#include "ir/stmt/clauses.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/columns.hpp"
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/internal.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

namespace {

// SELECT (all forms), TABLE, UPDATE, DELETE FROM and INSERT INTO.
bool is_lead_clause_keyword(std::string_view keyword) {
    return keyword.starts_with("select") || keyword == "table" || keyword == "update" || keyword == "delete from" ||
           keyword == "insert into";
}

// Depends on the clauses cut so far, so they must be opened in written order: VALUES is flush left
// as the first clause but gets 1 behind INSERT INTO, and HAVING gets 2 once a GROUP BY precedes
// it, else 1.
std::uint8_t clause_indent(std::string_view keyword, const std::vector<Clause>& before) {
    if (is_lead_clause_keyword(keyword)) return 0;
    if (keyword == "values" && before.empty()) return 0;
    if (keyword == "having" &&
        std::any_of(before.begin(), before.end(), [](const Clause& c) { return c.keyword == "group by"; })) {
        return 2;
    }
    return 1;
}

// --- The layout of each clause kind --------------------------------------------------

std::string format_condition_clause(const Clause& clause) {
    return format_condition(clause.keyword, clause.indent, std::size_t{clause.indent} + 1, clause.items);
}

// A part that is exactly one "(" group passes on its children, since the list formatter writes the
// brackets itself. Any other part is rendered as plain items instead of failing.
std::string format_values_clause(const Clause& clause) {
    std::vector<std::string> rows;
    for (const std::span<const TreeItem> row : split_items_at_commas(clause.items)) {
        if (row.size() == 1 && is_group(row.front(), '(')) {
            rows.push_back(format_parenthesized_expression_list(row.front().children));
        } else {
            rows.push_back(format_item_list(row, 3));
        }
    }
    return clause_keyword_cell("values", clause.indent) + join_texts(rows, LIST_CONTINUATION);
}

// A part that is no assignment is still written as plain items; format_set_assignments, used for
// MERGE and ON CONFLICT, gives nothing in that case.
std::string format_update_set_clause(const Clause& clause) {
    std::vector<std::string> assignments;
    for (const std::span<const TreeItem> part : split_items_at_commas(clause.items)) {
        std::optional<std::string> assignment = format_assignment(part, 3);
        assignments.push_back(assignment ? std::move(*assignment) : format_item_list(part, 3));
    }
    return clause_keyword_cell("set", clause.indent) + join_texts(assignments, LIST_CONTINUATION);
}

// Reads from the back: the last group is the definition, an "as" before it is dropped because the
// output writes it again, and the rest is the name. Without a group at the end the items are
// rendered as they stand.
std::string format_window_item(std::span<const TreeItem> items) {
    if (items.empty() || !is_group(items.back(), '(')) return render_items(items);
    std::span<const TreeItem> name = items.first(items.size() - 1);
    if (!name.empty() && is_word(name.back(), "as")) name = name.first(name.size() - 1);
    const std::string name_text = render_items(name);
    const std::vector<TreeItem>& definition = items.back().children;
    if (std::optional<std::string> laid_out = format_window_definition(definition, 3)) {
        return name_text + " as (\n" + *laid_out + "\n\t\t\t)";
    }
    return name_text + " as (" + render_items(definition) + ")";
}

std::string format_window_clause(const Clause& clause) {
    std::vector<std::string> windows;
    for (const std::span<const TreeItem> part : split_items_at_commas(clause.items)) {
        windows.push_back(format_window_item(part));
    }
    return clause_keyword_cell("window", clause.indent) + join_texts(windows, LIST_CONTINUATION);
}

// The first "(" group is taken as the column list, and the items around it are rendered as they
// stand. For t (a, b) overriding user value, at is 1 and the rest starts at item 2.
std::string format_insert_into_clause(const Clause& clause) {
    const std::span<const TreeItem> items = clause.items;
    const auto group =
        std::find_if(items.begin(), items.end(), [](const TreeItem& item) { return is_group(item, '('); });
    std::string out = clause_keyword_cell("insert into", clause.indent);
    if (group == items.end()) return out + render_items(items);
    const auto at = static_cast<std::size_t>(group - items.begin());
    out += render_items(std::span<const TreeItem>(items).first(at));
    out += ' ';
    out += format_parenthesized_expression_list(group->children);
    if (at + 1 < items.size()) {
        out += ' ';
        out += render_items(std::span<const TreeItem>(items).subspan(at + 1));
    }
    return out;
}

std::string format_grouping_sets(std::span<const TreeItem> items) {
    return "grouping sets " + parenthesize_list(format_comma_items(items, 4), 3);
}

// Relies on the cut leaving the bracketed list as the clause's first item; what follows that group
// is the select list, which starts on a new line. A clause without the group falls back to the
// general layout.
std::string format_distinct_on_clause(const Clause& clause) {
    if (clause.items.empty() || !is_group(clause.items.front(), '(')) return format_clause(clause, false);
    std::string out = clause_keyword_cell("select", 0);
    out += "distinct on ";
    out += format_parenthesized_expression_list(clause.items.front().children);
    out += "\n\t\t\t";
    out += join_texts(format_comma_items(std::span<const TreeItem>(clause.items).subspan(1), 3), LIST_CONTINUATION);
    return out;
}

bool is_number_atom(std::span<const TreeItem> piece) {
    return piece.size() == 1 && is_atom(piece.front(), AtomKind::Number);
}

// Positions such as group by 1, 2 stay together on one line, but a single other piece changes the
// separator for the whole list: in order by 1, 2 desc the second piece has two items and so is no
// plain number.
std::string format_grouping_clause(const Clause& clause) {
    const std::vector<std::span<const TreeItem>> pieces = split_items_at_commas(clause.items);
    std::vector<std::string> texts;
    if (std::all_of(pieces.begin(), pieces.end(), is_number_atom)) {
        for (const std::span<const TreeItem> piece : pieces) texts.push_back(format_item_list(piece, 3));
        return clause_keyword_cell(clause.keyword, clause.indent) + join_texts(texts, ", ");
    }
    for (const std::span<const TreeItem> piece : pieces) {
        if (piece.size() == 3 && is_word(piece[0], "grouping") && is_word(piece[1], "sets") &&
            is_group(piece[2], '(')) {
            texts.push_back(format_grouping_sets(piece[2].children));
        } else {
            texts.push_back(format_item_list(piece, 3));
        }
    }
    return clause_keyword_cell(clause.keyword, clause.indent) + join_texts(texts, LIST_CONTINUATION);
}

// Splits the items into the OF tables and the wait option. For of a, b skip locked, end stops at
// skip, a and b form the list, and skip locked follows the last table after a space.
std::string format_locking_clause(const Clause& clause) {
    const std::span<const TreeItem> items = clause.items;
    if (!items.empty() && is_word(items.front(), "of")) {
        std::size_t end = 1;
        while (end < items.size() && !is_word(items[end], "nowait") && !is_word(items[end], "skip")) ++end;
        std::string out = keyword_line(clause.keyword + " of", clause.indent);
        out += join_texts(format_comma_items(items.subspan(1, end - 1), 3), LIST_CONTINUATION);
        if (end < items.size()) {
            out += ' ';
            out += format_item_list(items.subspan(end), 3);
        }
        return out;
    }
    const std::string values = format_item_list(items, 3);
    if (values.empty()) return tabs(clause.indent) + clause.keyword;
    return keyword_line(clause.keyword, clause.indent) + values;
}

}  // namespace

// --- Cutting a statement into clauses ---------------------------------------------

std::optional<std::pair<std::string, std::size_t>> clause_keyword_at(std::span<const TreeItem> items,
                                                                     std::size_t index) {
    using Result = std::pair<std::string, std::size_t>;
    // The result pairs the clause's keyword with the number of items it takes up, so that the
    // caller can step past it: for no key update gives 4. Only Word atoms can open a clause.
    if (index >= items.size() || !is_atom(items[index], AtomKind::Word)) return std::nullopt;
    // Compared as a view: its length is checked before any byte.
    const std::string_view word = items[index].atom.text;
    // Every word below has 3 to 9 letters and begins with one of these.
    if (word.size() < 3 || word.size() > 9 ||
        std::string_view("dfghilorstuvw").find(word[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    const auto next = [&](std::size_t k, std::string_view w) { return is_word(item_at(items, index + k), w); };
    if (word == "select") {
        if (next(1, "all")) return Result{"select all", 2};
        if (next(1, "distinct")) {
            if (!next(2, "on")) return Result{"select distinct", 2};
            // The count of 3 leaves the "(" group outside the keyword, so it becomes the first
            // item of the clause, where format_distinct_on_clause looks for it.
            if (is_group(item_at(items, index + 3), '(')) return Result{"select distinct on", 3};
            return std::nullopt;
        }
        return Result{"select", 1};
    }
    if (word == "into") return next(1, "strict") ? Result{"into strict", 2} : Result{"into", 1};
    if (word == "from") {
        // Keeps the FROM of ROWS FROM (...) and of IS DISTINCT FROM inside the clause it stands
        // in; opening a clause there would tear the expression apart.
        if (index > 0 && (is_word(items[index - 1], "rows") || is_word(items[index - 1], "distinct"))) {
            return std::nullopt;
        }
        return Result{"from", 1};
    }
    if (word == "where" || word == "having" || word == "window" || word == "limit" || word == "offset" ||
        word == "fetch" || word == "returning") {
        return Result{std::string(word), 1};
    }
    if ((word == "group" || word == "order") && next(1, "by")) return Result{std::string(word) + " by", 2};
    if (word == "for") {
        if (next(1, "update")) return Result{"for update", 2};
        if (next(1, "share")) return Result{"for share", 2};
        if (next(1, "key") && next(2, "share")) return Result{"for key share", 3};
        if (next(1, "no") && next(2, "key") && next(3, "update")) return Result{"for no key update", 4};
        return std::nullopt;
    }
    if (word == "table") return index == 0 ? std::optional<Result>(Result{"table", 1}) : std::nullopt;
    if (word == "values") {
        if (index == 0 || is_word(items.front(), "insert")) return Result{"values", 1};
        return std::nullopt;
    }
    if (word == "default") return next(1, "values") ? std::optional<Result>(Result{"default values", 2}) : std::nullopt;
    if (word == "insert") {
        return index == 0 && next(1, "into") ? std::optional<Result>(Result{"insert into", 2}) : std::nullopt;
    }
    if (word == "update") return index == 0 ? std::optional<Result>(Result{"update", 1}) : std::nullopt;
    if (word == "set") {
        if (is_word(items.front(), "update") || is_word(items.front(), "insert")) return Result{"set", 1};
        return std::nullopt;
    }
    if (word == "delete") {
        return index == 0 && next(1, "from") ? std::optional<Result>(Result{"delete from", 2}) : std::nullopt;
    }
    return std::nullopt;
}

// The special cases come before the general keyword test, because ON CONFLICT would otherwise lose
// its WHERE and SET to clauses of their own. An item that opens nothing joins the last clause, and
// an item before the first keyword makes the cut fail.
std::optional<StatementClauses> split_statement_clauses(std::span<const TreeItem> items) {
    std::vector<Clause> clauses;
    // Every clause's items run from just past its keyword to the next keyword.
    const auto open_clause = [&clauses, items](Clause clause, std::size_t items_start) {
        // A new clause starts as an empty view placed at its first item. The position matters even
        // while it is empty, since the last step of the loop grows the view from data().
        clause.items = items.subspan(std::min(items_start, items.size()), 0);
        clauses.push_back(std::move(clause));
    };
    std::size_t i = 0;
    while (i < items.size()) {
        const TreeItem& item = items[i];
        // Everything up to RETURNING is taken in one go and stays uncut, because
        // format_on_conflict reads the target, predicate and action itself.
        if (is_word(item, "on") && is_word(item_at(items, i + 1), "conflict")) {
            std::size_t end = i + 2;
            while (end < items.size() && !is_word(items[end], "returning")) ++end;
            clauses.push_back(Clause{"on conflict", items.subspan(i + 2, end - (i + 2)), 1});
            i = end;
            continue;
        }
        // USING opens a clause only in DELETE FROM; in other statements, as in JOIN ... USING
        // (id), it stays an item of the current clause.
        if (is_word(item, "using") && !clauses.empty() && clauses.front().keyword == "delete from") {
            open_clause(Clause{"using", {}, 1}, i + 1);
            ++i;
            continue;
        }
        if (auto keyword = clause_keyword_at(items, i)) {
            const std::uint8_t indent = clause_indent(keyword->first, clauses);
            open_clause(Clause{std::move(keyword->first), {}, indent}, i + keyword->second);
            i += keyword->second;
            continue;
        }
        // The group must stand where insert_source_start puts the source, which is behind any
        // column list, with nothing but RETURNING or ON CONFLICT after it. In (select 1) union
        // select 2 more query text follows, so the brackets stay.
        if (is_group(item, '(') && !clauses.empty() && clauses.back().keyword == "insert into" &&
            insert_source_start(items) == i && split_at_returning_or_conflict(items.subspan(i + 1)).first.empty() &&
            is_query_start(item.children)) {
            // INSERT INTO t (SELECT ...) is cut like INSERT INTO t SELECT ...
            std::vector<TreeItem> unwrapped(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i));
            unwrapped.insert(unwrapped.end(), item.children.begin(), item.children.end());
            unwrapped.insert(unwrapped.end(), items.begin() + static_cast<std::ptrdiff_t>(i + 1), items.end());
            std::optional<StatementClauses> split = split_statement_clauses(unwrapped);
            // Moving the vector keeps its elements where the clauses point.
            if (split) split->unwrapped = std::move(unwrapped);
            return split;
        }
        if (clauses.empty()) return std::nullopt;
        Clause& last = clauses.back();
        // Widens the view by one item, which is valid because the clause's items are contiguous
        // and this item directly follows them.
        last.items = std::span<const TreeItem>(last.items.data(), last.items.size() + 1);
        ++i;
    }
    if (clauses.empty()) return std::nullopt;
    if (clauses.front().keyword.starts_with("select")) {
        const auto into =
            std::find_if(clauses.begin(), clauses.end(), [](const Clause& c) { return c.keyword.starts_with("into"); });
        // A distance of 1 means INTO already stands right behind the select list. Otherwise
        // select, from, into, where is rotated to select, into, from, where, and the other clauses
        // keep their order.
        if (into != clauses.end() && into - clauses.begin() >= 2) {
            std::rotate(clauses.begin() + 1, into, into + 1);
        }
    }
    if (!is_lead_clause_keyword(clauses.front().keyword) && clauses.front().keyword != "values") return std::nullopt;
    return StatementClauses{std::move(clauses), {}};
}

// --- Rendering clauses --------------------------------------------------------------

std::vector<std::string> format_comma_items(std::span<const TreeItem> items, std::uint32_t depth) {
    std::vector<std::string> out;
    for (const std::span<const TreeItem> part : split_items_at_commas(items))
        out.push_back(format_item_list(part, depth));
    return out;
}

// A piece of two or more items is read as a column name followed by its type, as in id numeric(10,
// 2), and the type goes through its own renderer.
std::string format_column_list(std::span<const TreeItem> items) {
    std::vector<std::string> pieces;
    for (const std::span<const TreeItem> piece : split_items_at_commas(items)) {
        if (piece.size() >= 2) {
            pieces.push_back(render_items(piece.first(1)) + " " + render_type_name_items(piece.subspan(1)));
        } else {
            pieces.push_back(render_items(piece));
        }
    }
    return parenthesize_list(pieces, 3);
}

// Compares with the exact keyword strings that the cut produces. Order matters: select distinct on
// must be tested before the prefix test for select, which matches it too. LIMIT and OFFSET reach
// the general layout at the end. An ON CONFLICT that cannot be read gives nothing.
std::optional<std::string> render_clause(const Clause& clause) {
    const std::string& keyword = clause.keyword;
    if (keyword == "select distinct on") return format_distinct_on_clause(clause);
    if (keyword.starts_with("select")) return format_clause(clause, true);
    if (keyword.starts_with("into")) return format_clause(clause, false);
    if (keyword == "set") return format_update_set_clause(clause);
    if (keyword == "from" || keyword == "using") return format_from_clause(clause);
    if (keyword == "where" || keyword == "having") return format_condition_clause(clause);
    if (keyword == "fetch") return format_fetch_clause(clause);
    // TABLE names its relation as UPDATE and DELETE do (ONLY, "*").
    if (keyword == "update" || keyword == "delete from" || keyword == "table") {
        return clause_keyword_cell(keyword, clause.indent) + format_from_item(clause.items);
    }
    if (keyword == "values") return format_values_clause(clause);
    if (keyword == "window") return format_window_clause(clause);
    if (keyword == "group by" || keyword == "order by") return format_grouping_clause(clause);
    if (keyword == "returning") return format_clause(clause, true);
    if (keyword == "insert into") return format_insert_into_clause(clause);
    if (keyword == "on conflict") return format_on_conflict(clause.items);
    if (keyword == "default values") return tabs(clause.indent) + keyword;
    if (keyword.starts_with("for ")) return format_locking_clause(clause);
    return clause_keyword_cell(keyword, clause.indent) + format_item_list(clause.items, 3);
}

// With insert_query_form, an INSERT whose second clause is a SELECT gets its query between bracket
// lines; otherwise the clauses are simply joined. One clause that cannot be rendered makes the
// whole result nothing, so no partial statement is handed out.
std::optional<std::string> render_statement_clauses(std::span<const Clause> clauses, bool insert_query_form) {
    std::vector<std::string> texts;
    if (insert_query_form && !clauses.empty() && clauses.front().keyword == "insert into") {
        // k is the end of the query part. For insert into, select, from, returning it is 3, so the
        // query is the two clauses from index 1, and RETURNING is written after the closing
        // bracket.
        std::size_t k = 0;
        while (k < clauses.size() && clauses[k].keyword != "on conflict" && clauses[k].keyword != "returning") ++k;
        if (k >= 2 && clauses[1].keyword.starts_with("select")) {
            std::optional<std::string> head = render_clause(clauses.front());
            std::optional<std::string> query = render_statement_clauses(clauses.subspan(1, k - 1), true);
            if (!head || !query) return std::nullopt;
            texts.push_back(std::move(*head));
            texts.emplace_back("\t\t\t(");
            texts.push_back(indent_with_tabs(*query, 4));
            texts.emplace_back("\t\t\t)");
            for (const Clause& clause : clauses.subspan(k)) {
                std::optional<std::string> text = render_clause(clause);
                if (!text) return std::nullopt;
                texts.push_back(std::move(*text));
            }
            return join_texts(texts, "\n");
        }
    }
    for (const Clause& clause : clauses) {
        std::optional<std::string> text = render_clause(clause);
        if (!text) return std::nullopt;
        texts.push_back(std::move(*text));
    }
    return join_texts(texts, "\n");
}

}  // namespace braxwell::ir
