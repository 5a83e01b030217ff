/*
 * Turns the item tree of a SQL statement into text whose keywords and values are set out with
 * tabs. format_query guards the nesting depth, and format_query_unguarded then picks a layout from
 * the leading words: MERGE, WITH, INSERT with a query source, a set operation, or a plain
 * statement that split_statement_clauses cuts into Clause records and render_clause writes.
 * Subqueries, CTE bodies and bracketed set operands call back into format_query, so one depth
 * count and one overflow flag serve the whole recursion. An empty optional means that a shape is
 * not modelled; it travels up to the entry points, which keep the source text and record a
 * warning, unless a caller on the way has a plainer form to write.
 */
#include "ir/stmt.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "braxwell/braxwell.hpp"
#include "layout/layout.hpp"
#include "vocab/type_names.hpp"
#include "ir/expr.hpp"
#include "ir/layout.hpp"
#include "ir/special_call.hpp"
#include "base/limits.hpp"
#include "base/report.hpp"
#include "vocab/names.hpp"
#include "text/token.hpp"
#include "base/unicode.hpp"

namespace braxwell::ir {

namespace {

bool is_atom_kind(const TreeItem& item, AtomKind kind) {
    return item.kind == ItemKind::Atom && item.atom.kind == kind;
}

// Accepts null so that the result of item_after can be passed straight in: past the end of a level
// the answer is simply false.
bool is_paren_group(const TreeItem* item) {
    return item != nullptr && item->kind == ItemKind::Group && item->open == '(';
}

const TreeItem* item_after(std::span<const TreeItem> level, std::size_t i) {
    return i + 1 < level.size() ? &level[i + 1] : nullptr;
}

}  // namespace

// --- Expression lists and assignments ---------------------------------------

namespace {

// Removes tabs and no other whitespace; text made of tabs alone gives an empty view. The result
// points into the argument, so callers that pass a temporary must copy it within the same
// expression, as the ones below do.
std::string_view without_leading_tabs(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\t');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

// Stays on one line just for a single item that parses, has no parenthesized part and renders
// without a line feed. "(a)" therefore gives "(a)", while "(a, b)" has two groups and goes to the
// bracket block at once. An empty list is answered first, as "()".
std::string format_parenthesized_expression_list(std::span<const TreeItem> items) {
    if (items.empty()) return "()";
    const std::vector<std::span<const TreeItem>> groups = split_items_at_commas(items);
    if (groups.size() == 1) {
        // An item that does not parse takes the bracket block below, which
        // writes it whatever it holds.
        const auto exprs = parse_expressions(items);
        if (exprs && std::none_of(exprs->begin(), exprs->end(), has_parenthesized_part)) {
            // The rendered text has the last word: an expression that looks simple may still break
            // over several lines, and then it needs the block form with its own line for the
            // closing bracket.
            const std::string text = format_item_list(items, 3);
            if (text.find('\n') == std::string::npos) return "(" + text + ")";
        }
    }
    std::vector<std::string> texts;
    texts.reserve(groups.size());
    for (const std::span<const TreeItem> group : groups) texts.push_back(format_item_list(group, 4));
    return format_bracket_block('(', texts, 3);
}

// Gives one text per target column, in source order. The columns are formatted one level deeper
// than the assignment because format_assignment puts them into a bracketed list at `depth`.
std::vector<std::string> format_assignment_targets(std::span<const std::span<const TreeItem>> columns,
                                                   std::uint32_t depth) {
    std::vector<std::string> out;
    out.reserve(columns.size());
    for (const std::span<const TreeItem> column : columns) {
        out.emplace_back(without_leading_tabs(format_item_list(column, depth + 1)));
    }
    return out;
}

// Cuts at the first "=" on this level; an "=" inside brackets sits in a group's children and is
// not seen. With no "=" there is no assignment, and the caller decides whether to decline or to
// write the items plainly.
std::optional<std::string> format_assignment(std::span<const TreeItem> items, std::uint32_t depth) {
    const auto equals = std::find_if(items.begin(), items.end(), [](const TreeItem& item) {
        return is_atom_kind(item, AtomKind::Operator) && item.atom.text == "=";
    });
    if (equals == items.end()) return std::nullopt;
    const auto split = static_cast<std::size_t>(equals - items.begin());
    const std::span<const TreeItem> target = items.first(split);
    // An "=" that is the last item leaves an empty value: split + 1 then equals the size, which
    // subspan still accepts.
    const std::span<const TreeItem> value = items.subspan(split + 1);
    std::string target_text;
    std::string value_text;
    // The test for one target item comes first, so that front() is known to be the target. With
    // split 0 the front item would be the "=" itself.
    if (split == 1 && is_paren_group(&items.front())) {
        const std::vector<std::span<const TreeItem>> columns = split_items_at_commas(items.front().children);
        target_text = parenthesize_list(format_assignment_targets(columns, depth), depth);
        // The source of a multi-column assignment keeps its brackets: "(1)"
        // and "1" are not the same source there.
        value_text = format_item_list(value, depth);
    } else {
        target_text = without_leading_tabs(format_item_list(target, depth));
        // For a single column the brackets round the value carry no meaning and are dropped, then
        // boolean values get the brackets that parenthesize_boolean_item gives them. The order
        // matters, since stripping last could take those off again.
        value_text = format_item_list(parenthesize_boolean_item(strip_redundant_item_parens(value)), depth);
    }
    return target_text + " = " + std::string(without_leading_tabs(value_text));
}

// All or nothing: one group without an "=" makes the whole list empty, so that a caller does not
// write part of a SET list. The five tabs put before each line match the depth of 5 passed to
// format_assignment, whose own text starts without leading tabs.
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

std::optional<std::string> format_set_assignments(std::span<const TreeItem> items) {
    const std::optional<std::vector<std::string>> lines = collect_assignment_lines(split_items_at_commas(items));
    if (!lines) return std::nullopt;
    std::string joined;
    // The lines are joined with their five tabs in place. The trim below then removes the tabs of
    // the first line alone, since that one follows "set" and its tab; the later lines keep theirs.
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (i > 0) joined += ",\n";
        joined += (*lines)[i];
    }
    // "set" after four TABs ends at column 35, so one TAB reaches column 40,
    // where the later assignments start as well.
    return "\t\t\t\tset\t" + std::string(trim_unicode_start(joined));
}

}  // namespace braxwell::ir

// ---------------------------------------------------------------------------
// The query formatter.

namespace braxwell::ir {

namespace {

bool is_paren_item(const TreeItem& item) { return item.kind == ItemKind::Group && item.open == '('; }

// The bounds check lets callers look ahead with i + 1 or i + 2 without testing the size first; a
// position past the end matches no word.
bool is_word_at(std::span<const TreeItem> items, std::size_t i, std::string_view word) {
    return i < items.size() && is_word(items[i], word);
}

// Declared ahead because the dispatcher below calls both, while both get back to the dispatcher
// through format_query for their bodies and operands.
std::optional<std::string> format_with_query(std::span<const TreeItem> items);
std::optional<std::string> format_set_operation_layout(std::span<const TreeItem> items,
                                                       std::span<const SetOperand> operands);

// Where the INSERT routing sends a statement: to the INSERT-with-query
// layout (its result, which may be nothing), or on to the general route.
std::optional<std::optional<std::string>> route_insert(std::span<const TreeItem> items) {
    // The two optional layers mean different things. An empty outer one says "not handled here"
    // and format_query_unguarded goes on; a filled outer one with nothing inside says that the
    // INSERT layout was chosen and declined, which ends the attempt for the whole statement.
    const std::optional<std::size_t> start = insert_source_start(items);
    if (!start) return std::nullopt;
    const auto [source, tail] = split_at_returning_or_conflict(items.subspan(*start));
    if (source.empty()) return std::nullopt;
    std::span<const TreeItem> query = source;
    // One pair of brackets round the source is taken off, because format_insert_with_query writes
    // its own pair. For "insert into t (with a as (...) select 1)" the query becomes the bracket's
    // children and starts with "with".
    if (source.size() == 1 && is_paren_item(source.front()) && starts_with_query(source.front().children)) {
        query = source.front().children;
    }
    if (query.empty()) return std::nullopt;
    // These are the sources that cutting at clause keywords cannot handle: a WITH prefix, a set
    // operator at the top level, or a query that still begins with a bracket. A plain SELECT or
    // VALUES goes on to the general route.
    if (is_word(query.front(), "with") || holds_top_level_set_operator(query) || is_paren_item(query.front())) {
        return format_insert_with_query(query, items, *start, tail);
    }
    return std::nullopt;
}

// The query layout by the statement's first words.
std::optional<std::string> format_query_unguarded(std::span<const TreeItem> items) {
    // The order of the tests matters. WITH comes before the set operations because "with a as
    // (...) select 1 union select 2" has its UNION on the same level as the WITH and would
    // otherwise be cut there, leaving the CTE list stuck to the first operand.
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
    if (items.size() == 1 && is_paren_item(first) && !first.children.empty()) {
        // A statement wholly in brackets is written as what it holds.
        return format_query(first.children);
    }
    // Must come before the cut into clauses: UNION, INTERSECT and EXCEPT are no clause keywords,
    // so split_statement_clauses would put the operator among the items of the clause before it.
    if (const auto operands = split_set_operations(items)) return format_set_operation_layout(items, *operands);
    // A bracketed query with something after it, such as "(select 1) order by 1". It has the shape
    // of a single set operand, so the operand layout writes the bracket and then the trailing
    // clauses.
    if (items.size() >= 2 && is_paren_item(first) && is_query_start(first.children)) {
        return format_set_operand(items);
    }
    const auto clauses = split_statement_clauses(items);
    if (!clauses || clauses->empty()) return std::nullopt;
    return render_statement_clauses(*clauses, true);
}

// --- WITH -------------------------------------------------------------------

struct CommonTableExpression {
    // The pointers and spans here refer to items of the statement's tree and own nothing, so the
    // tree must outlive this record.
    const TreeItem* name = nullptr;
    const TreeItem* columns = nullptr;  // the "(" group after the name
    // Views a string literal set by format_with_query; empty when the source has neither form of
    // MATERIALIZED.
    std::string_view materialized;
    std::span<const TreeItem> body;
};

// One column stays on the line of the name, as " (a)". Two or more get a line each, so "(a, b)"
// becomes " (", a tab and "a,", a tab and "b", and ")" at the margin, where the CTE's own closing
// bracket stands too.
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

// Works in two passes: the loop reads the whole CTE list and finds where the main statement
// begins, and the text is built after that. A malformed list is thus refused before a body is
// formatted.
std::optional<std::string> format_with_query(std::span<const TreeItem> items) {
    std::size_t pos = 1;
    const bool recursive = is_word_at(items, pos, "recursive");
    if (recursive) ++pos;
    std::vector<CommonTableExpression> ctes;
    std::span<const TreeItem> main;
    while (true) {
        // Reached at the start and again after each comma, so "with" followed by a list that ends
        // in a comma is declined here rather than read past its end.
        if (pos >= items.size()) return std::nullopt;
        CommonTableExpression cte;
        cte.name = &items[pos++];
        if (pos < items.size() && is_paren_item(items[pos])) cte.columns = &items[pos++];
        if (!is_word_at(items, pos, "as")) return std::nullopt;
        ++pos;
        if (is_word_at(items, pos, "not")) {
            if (!is_word_at(items, pos + 1, "materialized")) return std::nullopt;
            cte.materialized = "not materialized";
            pos += 2;
        } else if (is_word_at(items, pos, "materialized")) {
            cte.materialized = "materialized";
            ++pos;
        }
        if (pos >= items.size() || !is_paren_item(items[pos])) return std::nullopt;
        cte.body = items[pos++].children;
        ctes.push_back(cte);
        // A CTE list must be followed by something. This check also guarantees that `main` is not
        // empty when the loop ends, which the main.front() calls further down rely on.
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
        // The first CTE opens the statement, while a later one closes the line of its predecessor:
        // the earlier text ends in ")" and ",\n" makes that "),", with the next name at the
        // margin.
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
        // The body goes through format_query and so counts as a nested query. If it declines, the
        // whole WITH statement declines; no body is written in another form.
        const std::optional<std::string> body = format_query_indented(cte.body, 1);
        if (!body) return std::nullopt;
        out += *body;
        out += "\n)";
    }
    out += '\n';
    // SEARCH and CYCLE stand between the last CTE and the main statement. format_search_cycle
    // reports how many items it used, and the main statement starts after them; if nothing is
    // left, format_query declines the empty rest.
    if (item_is_word(&main.front(), "search") || item_is_word(&main.front(), "cycle")) {
        const auto clause = format_search_cycle(main);
        if (!clause) return std::nullopt;
        out += clause->first;
        out += '\n';
        main = main.subspan(std::min(clause->second, main.size()));
    }
    const std::optional<std::string> statement = format_query_indented(main, 0);
    if (!statement) return std::nullopt;
    out += *statement;
    return out;
}

}  // namespace

namespace {

// The layout run as a query at its nesting level. A query nested past the
// limit makes the outermost query decline as a whole, rather than writing
// the deepest ones on one line.
std::optional<std::string> format_guarded(std::span<const TreeItem> items, StatementLayout layout) {
    // The overflow flag counts only while a query is running. At depth 0 it may be left over from
    // an earlier statement and is ignored; at a deeper level it makes the remaining nested calls
    // give up at once, as the outermost result is already lost.
    if (at_nesting_limit(Nesting::Query) || (nesting_depth(Nesting::Query) > 0 && nesting_overflowed(Nesting::Query))) {
        set_nesting_overflowed(Nesting::Query, true);
        return std::nullopt;
    }
    const NestingGuard guard(Nesting::Query);
    // Read after the guard is in place, so the outermost query sees a depth of 1, not 0. The stale
    // flag is then cleared before the layout runs, and must not be cleared by nested calls, which
    // would hide an overflow found beside them.
    const bool outermost = nesting_depth(Nesting::Query) == 1;
    if (outermost) set_nesting_overflowed(Nesting::Query, false);
    // The whole tree is tested once, by the outermost call: every nested
    // call formats a part of it.
    if (outermost && holds_stray_default_values(items)) return std::nullopt;
    std::optional<std::string> text = layout(items);
    // A layout can return text although a nested query overflowed: format_from_item, for one,
    // writes a subquery as a plain item list when format_query declines. The flag is therefore
    // checked even when text is present.
    if (outermost && nesting_overflowed(Nesting::Query)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> format_query(std::span<const TreeItem> items) {
    return format_guarded(items, format_query_unguarded);
}

std::optional<std::string> format_query_owned(std::span<const TreeItem> items) { return format_query(items); }

// Indents the finished text, so a nested query is laid out as if it stood at the margin and moved
// as a block afterwards. With 0 tabs the text is returned unchanged.
std::optional<std::string> format_query_indented(std::span<const TreeItem> items, std::uint32_t tabs) {
    std::optional<std::string> text = format_query(items);
    if (!text || tabs == 0) return text;
    return indent_with_tabs(*text, tabs);
}

// Semicolons at the end are cut off before parsing and a single one is put back. "select 1;;" is
// parsed as "select 1" and ends in one ";". When the layout declines, the trimmed text without its
// semicolons is kept as it stands and reported as a warning.
std::optional<std::string> query_statement_entry(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view trimmed = trim_unicode(text);
    std::string_view body = trimmed;
    while (body.ends_with(';')) body.remove_suffix(1);
    std::string result;
    if (std::optional<std::string> formatted = format_query(parse_tree(body))) {
        result = std::move(*formatted);
    } else {
        record_warning(WarningKind::Statement, body);
        result = std::string(body);
    }
    // Adds the semicolon if the source had one, but not to an empty result, and not a second time
    // when the text still ends in one.
    if (trimmed.ends_with(';') && !result.empty() && !trim_unicode_end(result).ends_with(';')) result += ';';
    return result;
}

// Looks through opening brackets in a loop, at the first item of each level. "((select 1) union
// select 2)" counts as a query because its innermost first item is SELECT; what follows inside the
// brackets is not examined.
bool starts_with_query(std::span<const TreeItem> items) {
    while (!items.empty() && is_paren_item(items.front())) items = items.front().children;
    return is_query_start(items);
}

// Ignores ASCII case and accepts Name atoms as well as Word atoms. A null item is no word, so
// callers may pass a lookup result without testing it.
bool item_is_word(const TreeItem* item, std::string_view word) {
    if (item == nullptr || item->kind != ItemKind::Atom) return false;
    if (item->atom.kind != AtomKind::Word && item->atom.kind != AtomKind::Name) return false;
    return ascii_iequals(item->atom.text, word);
}

// --- Statement clauses --------------------------------------------------------

std::optional<std::pair<std::string, std::size_t>> clause_keyword_at(std::span<const TreeItem> items,
                                                                     std::size_t index) {
    using Result = std::pair<std::string, std::size_t>;
    // Gives the keyword's normalized text and the number of items it takes up, which the caller
    // skips. An empty result means that the item belongs to the clause before it. Quoted names are
    // ruled out here since they are not Word atoms. The longer phrases are tried before the
    // shorter ones they start with.
    if (index >= items.size() || !is_atom_kind(items[index], AtomKind::Word)) return std::nullopt;
    const std::string& word = items[index].atom.text;
    const auto next = [&](std::size_t k, std::string_view w) { return is_word_at(items, index + k, w); };
    if (word == "select") {
        if (next(1, "all")) return Result{"select all", 2};
        if (next(1, "distinct")) {
            // The count of 3 covers SELECT DISTINCT ON and leaves the bracket as the first item of
            // the clause, where format_distinct_on_clause looks for it. ON without a bracket is
            // refused, since it would otherwise be read as a selected item.
            if (!next(2, "on")) return Result{"select distinct", 2};
            if (index + 3 < items.size() && is_paren_item(items[index + 3])) return Result{"select distinct on", 3};
            return std::nullopt;
        }
        return Result{"select", 1};
    }
    if (word == "into") return next(1, "strict") ? Result{"into strict", 2} : Result{"into", 1};
    if (word == "from") {
        // FROM is no clause in "rows from (...)" or "a is distinct from b". Cutting there would
        // split a FROM item or a condition in two.
        if (index > 0 && (is_word(items[index - 1], "rows") || is_word(items[index - 1], "distinct"))) {
            return std::nullopt;
        }
        return Result{"from", 1};
    }
    if (word == "where" || word == "having" || word == "window" || word == "limit" || word == "offset" ||
        word == "fetch" || word == "returning") {
        return Result{word, 1};
    }
    // GROUP or ORDER without BY matches none of the later tests either, so it falls through to the
    // empty result at the end and stays an ordinary item.
    if ((word == "group" || word == "order") && next(1, "by")) return Result{word + " by", 2};
    if (word == "for") {
        if (next(1, "update")) return Result{"for update", 2};
        if (next(1, "share")) return Result{"for share", 2};
        if (next(1, "key") && next(2, "share")) return Result{"for key share", 3};
        if (next(1, "no") && next(2, "key") && next(3, "update")) return Result{"for no key update", 4};
        return std::nullopt;
    }
    // TABLE, like UPDATE, INSERT and DELETE below, opens a statement at index 0 and is an ordinary
    // item elsewhere.
    if (word == "table") return index == 0 ? std::optional<Result>(Result{"table", 1}) : std::nullopt;
    // VALUES either opens the statement or gives the rows of an INSERT. The test looks at the
    // first item of the span, so the same word inside another statement stays with its clause.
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

// These clauses may open a statement and are written at the margin. The prefix test covers "select
// all", "select distinct" and "select distinct on" too. "values" is left out because it also
// occurs as the second clause of an INSERT; callers test for it separately.
bool is_lead_clause_keyword(std::string_view keyword) {
    return keyword.starts_with("select") || keyword == "table" || keyword == "update" || keyword == "delete from" ||
           keyword == "insert into";
}

// Compares the text exactly, without folding case. A position past the end gives false, so
// insert_source_start can test three positions in a row without checking the size.
bool word_in_table_at(std::span<const TreeItem> items, std::size_t index, std::span<const std::string_view> words) {
    if (index >= items.size()) return false;
    const TreeItem& item = items[index];
    if (!is_atom_kind(item, AtomKind::Word) && !is_atom_kind(item, AtomKind::Name)) return false;
    return std::find(words.begin(), words.end(), item.atom.text) != words.end();
}

// Finds the index behind the target, alias, column list and OVERRIDING phrase. In "insert into t
// as x (a) overriding user value select 1" the steps are 3 after the table, 5 after the alias, 6
// after the bracket and 9 after OVERRIDING USER VALUE, where SELECT stands.
std::optional<std::size_t> insert_source_start(std::span<const TreeItem> items) {
    if (items.size() < 3 || !is_word(items[0], "insert") || !is_word(items[1], "into")) return std::nullopt;
    const TreeItem& target = items[2];
    if (!is_atom_kind(target, AtomKind::Word) && !is_atom_kind(target, AtomKind::Name) &&
        !is_atom_kind(target, AtomKind::QualifiedName)) {
        return std::nullopt;
    }
    std::size_t p = 3;
    if (is_word_at(items, 3, "as")) p = 5;
    // A bracket here is either the column list or the source itself. One that starts with a query
    // is the source and must not be skipped.
    if (p < items.size() && is_paren_item(items[p]) && !starts_with_query(items[p].children)) ++p;
    // The word table is read by position: entry 0 is the first word, entries 1 and 2 are the
    // alternatives for the second, and entry 3 is the last. format_merge_insert_values relies on
    // the same order.
    const std::span<const std::string_view> words = OVERRIDING_WORDS;
    if (word_in_table_at(items, p, words.first(1)) && word_in_table_at(items, p + 1, words.subspan(1, 2)) &&
        word_in_table_at(items, p + 2, words.subspan(3, 1))) {
        p += 3;
    }
    // The alias step sets p to 5 without looking at the size, so "insert into t as" with its 4
    // items would give an index past the end; min brings it back to 4, which means an empty
    // source.
    return std::min(p, items.size());
}

std::pair<std::span<const TreeItem>, std::span<const TreeItem>> split_at_returning_or_conflict(
    std::span<const TreeItem> items) {
    // The second part begins with the RETURNING or ON it was cut at, so the reader of the tail can
    // tell the two apart. A plain ON, as in a join, does not stop the search. Without a match the
    // second part is empty.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_word(items[i], "returning") || (is_word(items[i], "on") && is_word_at(items, i + 1, "conflict"))) {
            return {items.first(i), items.subspan(i)};
        }
    }
    return {items, {}};
}

namespace {

// Depends on the clauses already cut: VALUES is at the margin when it opens the statement and one
// tab in after INSERT INTO, and HAVING moves a further tab in when a GROUP BY came before it.
std::uint8_t clause_indent(std::string_view keyword, const std::vector<Clause>& before) {
    if (is_lead_clause_keyword(keyword)) return 0;
    if (keyword == "values" && before.empty()) return 0;
    if (keyword == "having" && std::any_of(before.begin(), before.end(),
                                           [](const Clause& c) { return c.keyword == "group by"; })) {
        return 2;
    }
    return 1;
}

}  // namespace

// Walks the items once: a keyword opens a clause and other items are copied into the one last
// opened. The clauses hold copies, so the result does not depend on the lifetime of `items`. Items
// before the first keyword, or a first clause that cannot open a statement, make the cut fail.
std::optional<std::vector<Clause>> split_statement_clauses(std::span<const TreeItem> items) {
    std::vector<Clause> clauses;
    std::size_t i = 0;
    while (i < items.size()) {
        const TreeItem& item = items[i];
        if (is_word(item, "on") && is_word_at(items, i + 1, "conflict")) {
            // The ON CONFLICT body is taken whole, up to RETURNING. It can hold WHERE and SET,
            // which clause_keyword_at would otherwise take for clauses of the INSERT itself.
            std::size_t end = i + 2;
            while (end < items.size() && !is_word(items[end], "returning")) ++end;
            clauses.push_back(Clause{"on conflict", std::vector<TreeItem>(items.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                                                          items.begin() + static_cast<std::ptrdiff_t>(end)),
                                     1});
            i = end;
            continue;
        }
        // USING opens a clause just in a DELETE. In other statements it belongs to a join and must
        // stay among the FROM items, where format_from_clause_items looks for it.
        if (is_word(item, "using") && !clauses.empty() && clauses.front().keyword == "delete from") {
            clauses.push_back(Clause{"using", {}, 1});
            ++i;
            continue;
        }
        if (auto keyword = clause_keyword_at(items, i)) {
            // The indent is computed before the keyword is moved from and before the new clause is
            // added, as clause_indent needs both the text and the clauses that came earlier.
            const std::uint8_t indent = clause_indent(keyword->first, clauses);
            clauses.push_back(Clause{std::move(keyword->first), {}, indent});
            i += keyword->second;
            continue;
        }
        // Applies when the bracket sits exactly where the source begins and nothing but ON
        // CONFLICT or RETURNING follows it. A column list fails the first test, because
        // insert_source_start has then moved past it.
        if (is_paren_item(item) && !clauses.empty() && clauses.back().keyword == "insert into" &&
            insert_source_start(items) == i && split_at_returning_or_conflict(items.subspan(i + 1)).first.empty() &&
            is_query_start(item.children)) {
            // INSERT INTO t (SELECT ...) is cut like INSERT INTO t SELECT ...
            std::vector<TreeItem> unwrapped(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i));
            unwrapped.insert(unwrapped.end(), item.children.begin(), item.children.end());
            unwrapped.insert(unwrapped.end(), items.begin() + static_cast<std::ptrdiff_t>(i + 1), items.end());
            // The cut starts again from the first item on the flattened list. Returning from a
            // local vector works because the clauses own copies of their items.
            return split_statement_clauses(unwrapped);
        }
        if (clauses.empty()) return std::nullopt;
        clauses.back().items.push_back(item);
        ++i;
    }
    if (clauses.empty()) return std::nullopt;
    if (clauses.front().keyword.starts_with("select")) {
        const auto into = std::find_if(clauses.begin(), clauses.end(),
                                       [](const Clause& c) { return c.keyword.starts_with("into"); });
        // INTO is moved directly behind SELECT wherever it was written: the order select, from,
        // into, where becomes select, into, from, where. At index 1 it is already in place, and
        // the clauses it passes keep their order.
        if (into != clauses.end() && into - clauses.begin() >= 2) {
            std::rotate(clauses.begin() + 1, into, into + 1);
        }
    }
    if (!is_lead_clause_keyword(clauses.front().keyword) && clauses.front().keyword != "values") return std::nullopt;
    return clauses;
}

// --- Clause rendering -------------------------------------------------------------

std::vector<std::string> format_comma_items(std::span<const TreeItem> items, std::uint32_t depth) {
    std::vector<std::string> out;
    for (const std::span<const TreeItem> part : split_items_at_commas(items)) out.push_back(format_item_list(part, depth));
    return out;
}

// A piece of two or more items is a column name followed by its type, so the rest is rendered as a
// type name. A single item is a bare column name, as in an alias list.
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

// The condition is laid out one level deeper than its keyword. WHERE at indent 1 gives depth 2,
// and HAVING after GROUP BY, at indent 2, gives depth 3.
std::string format_condition_clause(const Clause& clause) {
    return format_condition(clause.keyword, clause.indent, std::size_t{clause.indent} + 1, clause.items);
}

// A row that is one bracket goes through the expression list layout, so a row of one simple value
// stays on its line and a longer one becomes a block. Other shapes are written as plain items.
std::string format_values_clause(const Clause& clause) {
    std::vector<std::string> rows;
    for (const std::span<const TreeItem> row : split_items_at_commas(clause.items)) {
        if (row.size() == 1 && is_paren_item(row.front())) {
            rows.push_back(format_parenthesized_expression_list(row.front().children));
        } else {
            rows.push_back(format_item_list(row, 3));
        }
    }
    return clause_keyword_cell("values", clause.indent) + join_texts(rows, LIST_CONTINUATION);
}

// A part without "=" is written as a plain item list, so an UPDATE is not refused for it.
// format_set_assignments, used for ON CONFLICT and MERGE, declines in the same case.
std::string format_update_set_clause(const Clause& clause) {
    std::vector<std::string> assignments;
    for (const std::span<const TreeItem> part : split_items_at_commas(clause.items)) {
        std::optional<std::string> assignment = format_assignment(part, 3);
        assignments.push_back(assignment ? std::move(*assignment) : format_item_list(part, 3));
    }
    return clause_keyword_cell("set", clause.indent) + join_texts(assignments, LIST_CONTINUATION);
}

// The last item must be the bracket with the definition; otherwise the items are written as they
// are. For "w as (partition by a)" the name span is first "w as" and then "w", since AS is written
// again with the bracket.
std::string format_window_item(std::span<const TreeItem> items) {
    if (items.empty() || !is_paren_item(items.back())) return render_items(items);
    std::span<const TreeItem> name = items.first(items.size() - 1);
    if (!name.empty() && is_word(name.back(), "as")) name = name.first(name.size() - 1);
    const std::string name_text = render_items(name);
    const std::vector<TreeItem>& definition = items.back().children;
    // A definition that format_window_definition does not lay out is kept on one line rather than
    // failing the clause.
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

// The first bracket among the items is taken as the column list. What stands before it is the
// table with its alias, and what stands after it, such as OVERRIDING USER VALUE, follows the list
// on the same line.
std::string format_insert_into_clause(const Clause& clause) {
    const std::vector<TreeItem>& items = clause.items;
    const auto group = std::find_if(items.begin(), items.end(), is_paren_item);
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

namespace {

// The bracket is the first item because clause_keyword_at leaves it out of the keyword. The
// selected columns start on a line of their own below it; without a bracket the clause is written
// like a general one.
std::string format_distinct_on_clause(const Clause& clause) {
    if (clause.items.empty() || !is_paren_item(clause.items.front())) return format_clause(clause, false);
    std::string out = clause_keyword_cell("select", 0);
    out += "distinct on ";
    out += format_parenthesized_expression_list(clause.items.front().children);
    out += "\n\t\t\t";
    out += join_texts(format_comma_items(std::span<const TreeItem>(clause.items).subspan(1), 3), LIST_CONTINUATION);
    return out;
}

bool is_number_atom(std::span<const TreeItem> piece) {
    return piece.size() == 1 && is_atom_kind(piece.front(), AtomKind::Number);
}

// A list made of numbers alone, such as "group by 1, 2, 3", stays on one line. As soon as one
// piece is something else, every piece gets its own line. ORDER BY takes the same path.
std::string format_grouping_clause(const Clause& clause) {
    const std::vector<std::span<const TreeItem>> pieces = split_items_at_commas(clause.items);
    std::vector<std::string> texts;
    if (std::all_of(pieces.begin(), pieces.end(), is_number_atom)) {
        for (const std::span<const TreeItem> piece : pieces) texts.push_back(format_item_list(piece, 3));
        return clause_keyword_cell(clause.keyword, clause.indent) + join_texts(texts, ", ");
    }
    for (const std::span<const TreeItem> piece : pieces) {
        // GROUPING SETS is recognized as exactly two words and one bracket; with more or fewer
        // items the piece is written as an ordinary item list.
        if (piece.size() == 3 && is_word(piece[0], "grouping") && is_word(piece[1], "sets") && is_paren_item(piece[2])) {
            texts.push_back(format_grouping_sets(piece[2].children));
        } else {
            texts.push_back(format_item_list(piece, 3));
        }
    }
    return clause_keyword_cell(clause.keyword, clause.indent) + join_texts(texts, LIST_CONTINUATION);
}

std::string format_locking_clause(const Clause& clause) {
    const std::span<const TreeItem> items = clause.items;
    if (!items.empty() && is_word(items.front(), "of")) {
        // Finds where the table list ends. For "of a, b nowait" the items are of, a, the comma, b
        // and nowait, so `end` is 4 and the list is the 3 items from index 1. NOWAIT or SKIP then
        // follows the last table on its line.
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
    // With nothing after the keyword, the bare text is written without the separator that
    // keyword_line puts before a value, so no whitespace is left at the end of the line.
    if (values.empty()) return tabs(clause.indent) + clause.keyword;
    return keyword_line(clause.keyword, clause.indent) + values;
}

}  // namespace

// Chooses the layout by the keyword text that split_statement_clauses stored. The exact "select
// distinct on" must be tested before the "select" prefix, which matches it too. An empty result
// makes the statement decline.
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
    // Of the keywords that clause_keyword_at gives, LIMIT and OFFSET arrive here: a keyword cell
    // and a plain item list are enough for them.
    return clause_keyword_cell(keyword, clause.indent) + format_item_list(clause.items, 3);
}

// With insert_query_form, an INSERT whose second clause is a SELECT gets its query in brackets,
// indented as a block. format_set_operation_layout passes false, because the closing bracket would
// then stand after the first operand, before the UNION.
std::optional<std::string> render_statement_clauses(std::span<const Clause> clauses, bool insert_query_form) {
    std::vector<std::string> texts;
    if (insert_query_form && !clauses.empty() && clauses.front().keyword == "insert into") {
        std::size_t k = 0;
        while (k < clauses.size() && clauses[k].keyword != "on conflict" && clauses[k].keyword != "returning") ++k;
        // k is the index of the first clause behind the query. For insert into, select, from,
        // returning it is 3, so the query is the 2 clauses from index 1 and RETURNING is written
        // after the closing bracket. The recursive call starts at SELECT and does not enter this
        // branch again.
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

// --- Set operations -------------------------------------------------------------

std::optional<std::vector<SetOperand>> split_set_operations(std::span<const TreeItem> items) {
    // Most queries have no set operator; they are not copied into an operand.
    if (!holds_top_level_set_operator(items)) return std::nullopt;
    // Starts with one operand whose operator is empty; each set operator opens the next and is
    // stored with the operand after it. "select 1 union all select 2" gives an empty operator with
    // "select 1" and "union all" with "select 2".
    std::vector<SetOperand> operands(1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (is_word(item, "union") || is_word(item, "intersect") || is_word(item, "except")) {
            SetOperand next;
            next.op = item.atom.text;
            if (is_word_at(items, i + 1, "all") || is_word_at(items, i + 1, "distinct")) {
                next.op += ' ';
                // ALL or DISTINCT is made part of the operator and skipped through ++i, so that it
                // does not become the first item of the operand.
                next.op += items[++i].atom.text;
            }
            operands.push_back(std::move(next));
            continue;
        }
        operands.back().items.push_back(item);
    }
    if (operands.size() == 1) return std::nullopt;
    return operands;
}

std::optional<std::string> format_set_operand(std::span<const TreeItem> items) {
    if (items.size() == 1 && is_paren_item(items.front())) {
        // Doubled brackets are reduced to one pair, so "((select 1))" is written like "(select
        // 1)". The loop stops at a bracket that holds more than a single bracket.
        while (items.front().children.size() == 1 && is_paren_item(items.front().children.front())) {
            items = std::span<const TreeItem>(items.front().children);
        }
    }
    if (!items.empty() && is_paren_item(items.front())) {
        const std::optional<std::string> query = format_query(items.front().children);
        if (!query) return std::nullopt;
        std::string out = "(\n" + indent_block(*query, "\t") + "\n)";
        const std::span<const TreeItem> rest = items.subspan(1);
        if (rest.empty()) return out;
        // What follows the bracket must start with a clause keyword. The loop below then opens a
        // clause in its first step, which is what makes its clauses.back() valid.
        if (!clause_keyword_at(rest, 0)) return std::nullopt;
        std::vector<Clause> clauses;
        std::size_t i = 0;
        while (i < rest.size()) {
            if (auto keyword = clause_keyword_at(rest, i)) {
                // These clauses belong to the bracketed query as a whole. They are set at indent 1
                // directly, without clause_indent, as there is no leading clause among them.
                clauses.push_back(Clause{std::move(keyword->first), {}, 1});
                i += keyword->second;
                continue;
            }
            clauses.back().items.push_back(rest[i++]);
        }
        for (const Clause& clause : clauses) {
            std::optional<std::string> text = render_clause(clause);
            if (!text) return std::nullopt;
            out += '\n';
            out += *text;
        }
        return out;
    }
    const auto clauses = split_statement_clauses(items);
    if (!clauses || clauses->empty()) return std::nullopt;
    return render_statement_clauses(*clauses, true);
}

namespace {

std::optional<std::string> format_set_operation_layout(std::span<const TreeItem> items,
                                                       std::span<const SetOperand> operands) {
    // An INSERT lies in the first operand, before the first operator. The operands are then
    // written clause by clause and without brackets; in other statements each one goes through
    // format_set_operand.
    const bool insert = is_word(items.front(), "insert");
    std::string out;
    for (const SetOperand& operand : operands) {
        // An operator with nothing on one side, as in "select 1 union", leaves an empty operand,
        // and the whole statement is declined.
        if (operand.items.empty()) return std::nullopt;
        std::optional<std::string> text;
        if (insert) {
            if (const auto clauses = split_statement_clauses(operand.items); clauses && !clauses->empty()) {
                text = render_statement_clauses(*clauses, false);
            }
        } else {
            text = format_set_operand(operand.items);
        }
        if (!text) return std::nullopt;
        // The first operand has no operator and starts the text. A later one puts its operator on
        // a line of its own between the two operands.
        if (!operand.op.empty()) {
            out += '\n';
            out += operand.op;
            out += '\n';
        }
        out += *text;
    }
    return out;
}

}  // namespace

}  // namespace braxwell::ir

// ---------------------------------------------------------------------------
// FROM clause, joins and FETCH.

namespace braxwell::ir {

namespace {

// Words that may continue a join phrase: the join words and OUTER.
bool is_join_phrase_word(const TreeItem& item) { return is_join_word(item) || is_word(item, "outer"); }

// A join word at i that really begins or continues a join. LEFT and RIGHT
// are also the names of string functions: "left(b.y, 1)" in a condition or
// as a FROM item is a call, and no join phrase word but JOIN itself can be
// followed by a bracket.
bool join_word_at(std::span<const TreeItem> items, std::size_t i) {
    return is_join_word(items[i]) && (is_word(items[i], "join") || !is_paren_group(item_after(items, i)));
}

bool join_phrase_word_at(std::span<const TreeItem> items, std::size_t i) {
    return is_word(items[i], "outer") || join_word_at(items, i);
}

// Marks the end of a joined table: its ON or USING, or the next join when it has neither, as in a
// cross join.
bool table_boundary_at(std::span<const TreeItem> items, std::size_t i) {
    return is_word(items[i], "on") || is_word(items[i], "using") || join_word_at(items, i);
}

// A join word somewhere after the first item: a bracket that holds a join
// rather than an expression.
bool holds_join_after_first(std::span<const TreeItem> items) {
    // Starts at 1 because a join needs a table before its first join word. The test through
    // join_word_at keeps a call such as "left(b.y, 1)" from counting as a join.
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (join_word_at(items, i)) return true;
    }
    return false;
}

// One join of a FROM clause.
struct JoinPart {
    // The spans point into the FROM items or into the flattened copy made by unwrap_leading_join.
    // They hold good just while format_from_clause_items runs, which is where the records live.
    std::string keyword;
    std::span<const TreeItem> table;
    std::string qualifier;  // "on", "using" or empty
    std::span<const TreeItem> qualifier_items;
    // The ON condition turned towards the joined table, when it names one.
    std::optional<std::vector<TreeItem>> normalized;
};

// The FROM items with the brackets around the left-most join dropped
// ("(a join b) join c" reads as "a join b join c"); nothing when there are
// none to drop. Levels are peeled in a loop and the result built once, so
// deep nesting costs linear time.
std::optional<std::vector<TreeItem>> unwrap_leading_join(std::span<const TreeItem> items) {
    std::span<const TreeItem> current = items;
    std::vector<std::span<const TreeItem>> tails;
    // A bracket is opened when it stands alone or is followed by a join word. One followed by an
    // alias keeps its brackets, because the alias names the join as a whole.
    while (!current.empty() && is_paren_group(&current[0]) &&
           (current.size() == 1 || is_join_phrase_word(current[1]))) {
        std::span<const TreeItem> inner = current[0].children;
        // Looks through one doubled bracket, so "((a join b)) join c" is treated like "(a join b)
        // join c".
        if (inner.size() == 1 && is_paren_group(&inner[0])) {
            const std::span<const TreeItem> grand = inner[0].children;
            if (!is_query_start(grand) && grand.size() > 1 && holds_join_after_first(grand)) inner = grand;
        }
        if (inner.empty() || is_query_start(inner) || !holds_join_after_first(inner)) break;
        // Keeps what stood behind the bracket and goes on inside it. For "((a join b) join c) join
        // d" the tails are "join d" and then "join c", while `current` ends as "a join b"; adding
        // them in reverse gives "a join b join c join d".
        tails.push_back(current.subspan(1));
        current = inner;
    }
    if (tails.empty()) return std::nullopt;
    std::vector<TreeItem> out(current.begin(), current.end());
    for (auto tail = tails.rbegin(); tail != tails.rend(); ++tail) out.insert(out.end(), tail->begin(), tail->end());
    return out;
}

// The text of the USING list of a join.
std::string format_using_qualifier(std::span<const TreeItem> items) {
    std::string out = clause_keyword_cell("using", 2);
    // A list that is not in brackets is written as it stands. Items after the bracket, such as an
    // alias, follow the formatted list on its last line.
    if (items.empty() || !is_paren_group(&items[0])) return out + render_items(items);
    const std::vector<std::span<const TreeItem>> columns = split_items_at_commas(items[0].children);
    out += parenthesize_list(render_using_columns(columns), 3);
    if (items.size() > 1) {
        out += ' ';
        out += render_items(items.subspan(1));
    }
    return out;
}

// An equality "X = Y" turned around when Y is the joined table's column and
// X another table's, so that the joined table's column comes first.
bool names_joined_table(std::span<const std::string> leading, std::span<const std::string> table_parts) {
    // Compares a column's qualifier with the name of the joined table. With table parts s and t,
    // the qualifiers "s.t" and "t" both match and "x.t" does not; a single qualifier is compared
    // with the last part.
    if (std::ranges::equal(leading, table_parts)) return true;
    return table_parts.size() >= 2 && leading.size() == 1 && leading[0] == table_parts.back();
}

void turn_equality(std::vector<TreeItem>& term, std::span<const std::string> table_parts) {
    // Handles a term of exactly three items, name "=" name. The two sides of an equality can be
    // exchanged without changing its result, which does not hold for an operator such as "<".
    if (term.size() != 3 || !is_atom_kind(term[1], AtomKind::Operator) || term[1].atom.text != "=") return;
    const TreeItem& left = term[0];
    const TreeItem& right = term[2];
    if (!is_atom_kind(left, AtomKind::QualifiedName) || !is_atom_kind(right, AtomKind::QualifiedName)) return;
    const std::vector<std::string>& left_parts = left.atom.parts;
    const std::vector<std::string>& right_parts = right.atom.parts;
    if (left_parts.size() < 2 || right_parts.size() < 2) return;
    // Without its last part, the column, a qualified name leaves the table it belongs to. For
    // "join b on a.id = b.id" the right side gives "b" and the left "a", so the term becomes "b.id
    // = a.id". When both sides name the joined table the order is kept.
    const std::span<const std::string> right_leading(right_parts.data(), right_parts.size() - 1);
    const std::span<const std::string> left_leading(left_parts.data(), left_parts.size() - 1);
    if (!names_joined_table(right_leading, table_parts) || names_joined_table(left_leading, table_parts)) return;
    std::swap(term[0], term[2]);
}

// The text of a TABLESAMPLE item after the TABLESAMPLE word.
std::string tablesample_item_text(const TreeItem& item) {
    if (item.kind == ItemKind::Atom) {
        // A method name written bare only when that names the same method;
        // a quoted name with upper case or a keyword keeps its quotes.
        if (item.atom.kind == AtomKind::Name) {
            if (const std::optional<std::string> bare = unquoted_name(item)) return *bare;
        }
        return render_atom(item.atom);
    }
    if (is_paren_group(&item)) return parenthesize_list(format_comma_items(item.children, 4), 3);
    return render_items(std::span<const TreeItem>(&item, 1));
}

// The CAST form of a FROM item ("expr::type [alias]"), when it has one.
std::optional<std::string> format_cast_from_item(std::span<const TreeItem> items) {
    const auto is_cast_operator = [](const TreeItem& item) {
        return is_atom_kind(item, AtomKind::Operator) && item.atom.text == "::";
    };
    const auto first = std::ranges::find_if(items, is_cast_operator);
    if (first == items.end() || first == items.begin()) return std::nullopt;
    std::size_t last = items.size();
    // Searches from the end, so that a chain is split at its last cast: "a::b::c" becomes
    // "cast(a::b as c)", with the inner cast left in the expression.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (is_cast_operator(items[i])) {
            last = i;
            break;
        }
    }
    if (last + 1 >= items.size()) return std::nullopt;
    // The type is the item after "::" together with the bracket groups directly behind it.
    // Rendering these one at a time and joining them keeps a space from coming between the type
    // name and its bracket.
    std::size_t type_end = last + 2;
    while (type_end < items.size() && items[type_end].kind == ItemKind::Group) ++type_end;
    std::string type_text;
    for (std::size_t i = last + 1; i < type_end; ++i) type_text += render_items(items.subspan(i, 1));
    std::span<const TreeItem> expression = items.first(last);
    // A bracket that is the whole expression is dropped, since the brackets of CAST take its
    // place.
    if (last == 1 && is_paren_group(&items[0])) expression = items[0].children;
    std::string out = "cast(";
    out += render_items(expression);
    out += " as ";
    out += compact_comma_list(type_text);
    out += ')';
    // The rest is the alias, written without AS. For "x::date d" the cast operator is item 1 and
    // the type ends at 3, so the rest is "d" and the text is "cast(x as date) d".
    std::span<const TreeItem> rest = items.subspan(type_end);
    if (!rest.empty() && is_word(rest[0], "as")) rest = rest.subspan(1);
    if (!rest.empty()) {
        out += ' ';
        out += render_items(rest);
    }
    return out;
}

// The FROM layout over items that need not be copied into a Clause: the
// bracketed joins inside a FROM clause are laid out from their own items.
std::string format_from_clause_items(std::string_view keyword, std::span<const TreeItem> items) {
    // `all` may refer to the vector in `unwrapped`, which therefore has to stay in scope as long
    // as the join records are used.
    const std::optional<std::vector<TreeItem>> unwrapped = unwrap_leading_join(items);
    const std::span<const TreeItem> all = unwrapped ? std::span<const TreeItem>(*unwrapped) : items;

    std::size_t head_end = 0;
    while (head_end < all.size() && !join_word_at(all, head_end)) ++head_end;

    std::vector<JoinPart> joins;
    std::size_t i = head_end;
    while (i < all.size()) {
        // Takes a run of join words as one phrase, so "left outer join" makes one join and not
        // three. join_phrase_words then leaves out the words that change nothing.
        const std::size_t phrase_start = i;
        while (i < all.size() && is_atom_kind(all[i], AtomKind::Word) && join_phrase_word_at(all, i)) ++i;
        // A run that holds no join phrase word cannot start here; the loop
        // only reaches positions where one does.
        if (i == phrase_start) ++i;
        JoinPart join;
        join.keyword = join_texts(join_phrase_words(all.subspan(phrase_start, i - phrase_start)), " ");
        const std::size_t table_start = i;
        while (i < all.size() && !table_boundary_at(all, i)) ++i;
        join.table = all.subspan(table_start, i - table_start);
        if (i < all.size() && (is_word(all[i], "on") || is_word(all[i], "using"))) {
            join.qualifier = all[i].atom.text;
            // The qualifier runs up to the next join word. A call to LEFT or RIGHT inside the
            // condition does not end it, because join_word_at rejects those words before a
            // bracket.
            const std::size_t start = ++i;
            while (i < all.size() && !join_word_at(all, i)) ++i;
            const std::span<const TreeItem> qualifier = all.subspan(start, i - start);
            std::vector<std::string> table_parts;
            if (join.qualifier == "on" && !join.table.empty()) {
                // The last item of the table is its alias, or the table name when there is no
                // alias. That is the name the condition uses: for "join s.b x on ..." it is "x".
                // If the last item is something else, such as a call's bracket, the condition is
                // left as written.
                const TreeItem& last = join.table.back();
                if (is_atom_kind(last, AtomKind::QualifiedName)) table_parts = last.atom.parts;
                if (is_atom_kind(last, AtomKind::Name)) table_parts = {last.atom.text};
            }
            join.qualifier_items = qualifier;
            if (!table_parts.empty()) join.normalized = normalize_join_condition(qualifier, table_parts);
        }
        joins.push_back(std::move(join));
    }

    // What stands before the first join word may be several tables separated by commas; these are
    // formatted as a list, and the joins follow on lines of their own.
    const std::vector<std::span<const TreeItem>> head = split_items_at_commas(all.first(head_end));
    std::string out = clause_keyword_cell(keyword, 1);
    out += join_texts(format_from_items(head), LIST_CONTINUATION);
    for (const JoinPart& join : joins) {
        out += '\n';
        out += clause_keyword_cell(join.keyword, 1);
        out += format_from_item(join.table);
        if (join.qualifier == "on") {
            out += '\n';
            const std::span<const TreeItem> condition =
                join.normalized ? std::span<const TreeItem>(*join.normalized) : join.qualifier_items;
            out += format_condition("on", 2, 2, condition);
        } else if (join.qualifier == "using") {
            out += '\n';
            out += format_using_qualifier(join.qualifier_items);
        }
    }
    return out;
}

}  // namespace

// --- FROM clause and joins -------------------------------------------------------

std::string format_from_clause(const Clause& clause) { return format_from_clause_items(clause.keyword, clause.items); }

// Tries the shapes from the most specific to the most general: ROWS FROM, casts, TABLESAMPLE,
// subqueries, bracketed joins and column lists, with a plain item list at the end. A subquery that
// cannot be laid out falls through to that plain form instead of failing.
std::string format_from_item(std::span<const TreeItem> items) {
    // LATERAL before the item and "*" after it wrap whatever the rest gives;
    // they are peeled here in a loop rather than by recursion.
    std::string prefix;
    std::string suffix;
    while (true) {
        // Peeling can use up the items, so this test is repeated in each round. It also guarantees
        // that items[0] exists in the tests after the loop.
        if (items.empty()) return prefix + format_item_list(items, 3) + suffix;
        if (items.size() >= 3 && is_word(items[0], "rows") && is_word(items[1], "from") &&
            is_paren_group(&items[2])) {
            return prefix + format_rows_from(items[2].children, items.subspan(3)) + suffix;
        }
        // LATERAL before a bracketed query is not peeled. It is passed to format_subquery_item
        // further down as a prefix, so that it stands on the line of the opening bracket.
        const bool query_after_lateral =
            items.size() > 1 && is_paren_group(&items[1]) && is_query_start(items[1].children);
        if (is_word(items[0], "lateral") && items.size() > 1 && !query_after_lateral) {
            prefix += "lateral ";
            items = items.subspan(1);
            continue;
        }
        if (std::optional<std::string> cast = format_cast_from_item(items)) return prefix + *cast + suffix;
        if (items.size() >= 2 && is_atom_kind(items.back(), AtomKind::Operator) && items.back().atom.text == "*") {
            // The star just taken off stands to the left of those already collected, so the new
            // suffix is put in front of the old one.
            std::string wrapped = " *";
            wrapped += suffix;
            suffix = std::move(wrapped);
            items = items.first(items.size() - 1);
            continue;
        }
        break;
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_word(items[i], "tablesample")) continue;
        std::string out = format_item_list(items.first(i), 3) + " tablesample";
        for (const TreeItem& item : items.subspan(i + 1)) {
            out += ' ';
            out += tablesample_item_text(item);
        }
        return prefix + out + suffix;
    }

    if (is_word(items[0], "lateral") && items.size() > 1 && is_paren_group(&items[1]) &&
        is_query_start(items[1].children)) {
        if (std::optional<std::string> text = format_subquery_item("lateral ", items[1].children, items.subspan(2))) {
            return prefix + *text + suffix;
        }
    }

    if (is_paren_group(&items[0])) {
        // A bracket holds either a query or a join. Anything else, such as a bracketed expression,
        // is left to the general forms below.
        const std::span<const TreeItem> children = items[0].children;
        if (is_query_start(children)) {
            if (std::optional<std::string> text = format_subquery_item("", children, items.subspan(1))) {
                return prefix + *text + suffix;
            }
        } else if (holds_join_after_first(children) && !at_nesting_limit(Nesting::BracketedJoin)) {
            // Past the limit a bracketed join is written as an expression.
            const NestingGuard guard(Nesting::BracketedJoin);
            return prefix + format_parenthesized_join_item(children, items.subspan(1)) + suffix;
        }
    }

    // A trailing bracket directly after a Name atom is a column list, as in "f(x) t (a int, b
    // text)". At least three items are required, so a bare "f (x)" is still written as a call.
    if (items.size() >= 3 && is_paren_group(&items.back()) && !items.back().children.empty() &&
        is_atom_kind(items[items.size() - 2], AtomKind::Name) &&
        !(items.size() == 3 && is_word(items[0], "lateral"))) {
        return prefix + format_item_list(items.first(items.size() - 1), 3) + " " +
               format_column_list(items.back().children) + suffix;
    }
    return prefix + format_item_list(items, 3) + suffix;
}

std::optional<std::string> format_subquery_item(std::string_view prefix, std::span<const TreeItem> query,
                                                std::span<const TreeItem> after) {
    // Lays out the query first: if that declines, the caller gets nothing and chooses another
    // form. AS is dropped before the alias is examined, so "as t (a)" and "t (a)" take the same
    // path.
    const std::optional<std::string> text = format_query(query);
    if (!text) return std::nullopt;
    if (!after.empty() && is_word(after[0], "as")) after = after.subspan(1);
    std::string alias;
    if (after.size() == 2 && is_paren_group(&after[1])) {
        // A keyword standing as the alias is quoted, or it would read as
        // the keyword.
        const std::string name = is_atom_kind(after[0], AtomKind::Word)
                                     ? sql_ddl::quote_identifier(after[0].atom.text)
                                     : render_items(after.first(1));
        alias += ' ';
        alias += name;
        alias += ' ';
        alias += format_column_list(after[1].children);
    } else if (!after.empty()) {
        alias += ' ';
        alias += render_items(after);
    }
    std::string out(prefix);
    out += "(\n";
    // The query is moved four tabs in as a block, and the closing bracket stands at three tabs,
    // with the alias behind it on the same line.
    out += indent_block(*text, "\t\t\t\t");
    out += "\n\t\t\t)";
    out += alias;
    return out;
}

std::string format_parenthesized_join_item(std::span<const TreeItem> join, std::span<const TreeItem> after) {
    // Runs the ordinary FROM layout on the contents of the bracket. The first line's "from" cell
    // is then replaced by tabs, as the word does not occur in the source there.
    std::string text = format_from_clause_items("from", join);
    // The first table stands at column 24 like the other lines' values.
    const std::string cell = clause_keyword_cell("from", 1);
    if (text.starts_with(cell)) text.replace(0, cell.size(), "\t\t\t");
    std::string out = "(\n";
    out += indent_block(text, "\t\t\t\t");
    out += "\n\t\t\t)";
    const std::vector<TreeItem> alias = drop_alias_as(after);
    if (!alias.empty()) {
        out += ' ';
        out += render_items(alias);
    }
    return out;
}

std::string format_rows_from(std::span<const TreeItem> functions, std::span<const TreeItem> after) {
    std::string out = "rows from " + parenthesize_list(format_comma_items(functions, 4), 3);
    const std::vector<TreeItem> rest = drop_alias_as(after);
    if (rest.empty()) return out;
    // A bracket at the end is the column list of the alias. The name may be absent, and then no
    // extra space is written for it.
    if (is_paren_group(&rest.back())) {
        const std::span<const TreeItem> before(rest.data(), rest.size() - 1);
        if (!before.empty()) {
            out += ' ';
            out += render_items(before);
        }
        out += ' ';
        out += format_column_list(rest.back().children);
        return out;
    }
    out += ' ';
    out += render_items(rest);
    return out;
}

// Returns the condition as a new list of items; the tree itself is left alone. Each term between
// AND and OR is copied and turned on its own, and the order of the terms and connectives does not
// change.
std::vector<TreeItem> normalize_join_condition(std::span<const TreeItem> items,
                                               std::span<const std::string> table_parts) {
    // A condition that is one bracket keeps its brackets and is turned
    // inside them; nested brackets are walked down in a loop.
    std::size_t brackets = 0;
    while (items.size() == 1 && is_paren_group(&items[0])) {
        items = items[0].children;
        ++brackets;
    }
    std::vector<TreeItem> out;
    for (const AndOrTerm& term : split_and_or_terms(items)) {
        if (!term.connective.empty()) out.push_back(make_word(std::string(term.connective)));
        std::vector<TreeItem> term_items(term.items.begin(), term.items.end());
        turn_equality(term_items, table_parts);
        for (TreeItem& item : term_items) out.push_back(std::move(item));
    }
    // Puts back as many brackets as were walked through above. "((a.id = b.id))" counts 2, is
    // turned inside, and comes out in two pairs again.
    for (; brackets > 0; --brackets) {
        std::vector<TreeItem> wrapped;
        wrapped.push_back(make_group('(', std::move(out)));
        out = std::move(wrapped);
    }
    return out;
}

// OUTER is not in the list because it cannot begin a join by itself; the phrase tests above accept
// it separately. The texts are compared exactly, in lower case.
bool is_join_word(const TreeItem& item) {
    static constexpr std::array<std::string_view, 7> words = {"natural", "inner", "right", "cross",
                                                              "join",    "left",  "full"};
    return is_atom_kind(item, AtomKind::Word) && std::ranges::find(words, item.atom.text) != words.end();
}

std::vector<std::string> join_phrase_words(std::span<const TreeItem> items) {
    std::vector<std::string> words;
    for (const TreeItem& item : items) {
        // INNER and OUTER are optional words in SQL, so leaving them out keeps the meaning: "left
        // outer join" becomes "left join" and "inner join" becomes "join".
        if (!is_atom_kind(item, AtomKind::Word) || item.atom.text == "inner" || item.atom.text == "outer") continue;
        words.push_back(item.atom.text);
    }
    return words;
}

std::vector<std::string> format_from_items(std::span<const std::span<const TreeItem>> runs) {
    std::vector<std::string> texts;
    texts.reserve(runs.size());
    for (const std::span<const TreeItem> run : runs) texts.push_back(format_from_item(run));
    return texts;
}

std::vector<std::string> render_using_columns(std::span<const std::span<const TreeItem>> runs) {
    std::vector<std::string> texts;
    texts.reserve(runs.size());
    for (const std::span<const TreeItem> run : runs) texts.push_back(render_items(run));
    return texts;
}

// Drops AS when a word or name follows it. Before a bracket or at the end it is kept, since there
// is no alias name it could be introducing.
std::vector<TreeItem> drop_alias_as(std::span<const TreeItem> items) {
    std::vector<TreeItem> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem* next = item_after(items, i);
        if (is_word(items[i], "as") && next != nullptr &&
            (is_atom_kind(*next, AtomKind::Word) || is_atom_kind(*next, AtomKind::Name))) {
            continue;
        }
        out.push_back(items[i]);
    }
    return out;
}

// --- FETCH --------------------------------------------------------------------------

std::string format_fetch_clause(const Clause& clause) {
    std::string text = join_texts(fetch_item_texts(clause.items), " ");
    // Joining with spaces leaves one before a comma, as in "a , b". The loop removes it and goes
    // on searching from the same position, which now holds the comma.
    for (std::size_t at = text.find(" ,"); at != std::string::npos; at = text.find(" ,", at)) text.erase(at, 1);
    return clause_keyword_cell(clause.keyword, clause.indent) + text;
}

std::vector<std::string> fetch_item_texts(std::span<const TreeItem> items) {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        // Words and numbers are taken as their raw text. Names need a decision about their quotes,
        // and other items go through render_items.
        if (is_atom_kind(item, AtomKind::Word) || is_atom_kind(item, AtomKind::Number)) {
            texts.push_back(item.atom.text);
        } else if (is_atom_kind(item, AtomKind::Name)) {
            // The row count may be a column or variable: a name that was
            // quoted for its case, or that is a keyword, keeps its quotes.
            std::optional<std::string> bare = unquoted_name(item);
            texts.push_back(bare ? std::move(*bare) : render_atom(item.atom));
        } else {
            texts.push_back(render_items(items.subspan(i, 1)));
        }
    }
    return texts;
}

}  // namespace braxwell::ir

// ---------------------------------------------------------------------------
// ON CONFLICT, INSERT with a query source, MERGE.

namespace braxwell::ir {

namespace {

// The first Word `word` at or after `start` on this level of the items.
std::optional<std::size_t> dml_find_word(std::span<const TreeItem> items, std::size_t start, std::string_view word) {
    for (std::size_t i = start; i < items.size(); ++i) {
        if (is_word(items[i], word)) return i;
    }
    return std::nullopt;
}

// The first Word do or where at or after `start`.
std::optional<std::size_t> dml_find_do_or_where(std::span<const TreeItem> items, std::size_t start) {
    for (std::size_t i = start; i < items.size(); ++i) {
        if (is_word(items[i], "do") || is_word(items[i], "where")) return i;
    }
    return std::nullopt;
}

bool dml_word_text_is(const TreeItem& item, std::string_view word) {
    // Compares without regard to ASCII case by lowering the item's text, so `word` has to be given
    // in lower case. Atoms that are neither Word nor Name do not match.
    const std::optional<std::string> text = lowercase_word_text(item);
    return text && *text == word;
}

}  // namespace

// --- ON CONFLICT ------------------------------------------------------------------

std::optional<std::string> format_on_conflict(std::span<const TreeItem> items) {
    // Receives the items after ON CONFLICT and reads them in order: target, optional predicate, DO
    // and action. A part that does not fit makes the whole clause decline, so that no items are
    // left out of the text.
    if (items.empty()) return std::nullopt;
    std::string out;
    std::span<const TreeItem> rest;
    if (is_paren_group(&items[0])) {
        // A conflict target needs an action after it.
        if (items.size() == 1) return std::nullopt;
        out = clause_keyword_cell("on conflict", 1);
        out += format_item_list(items.first(1), 3);
        rest = items.subspan(1);
    } else if (is_word(items[0], "on") && items.size() > 1 && is_word(items[1], "constraint")) {
        const std::optional<std::size_t> stop = dml_find_do_or_where(items, 2);
        if (!stop) return std::nullopt;
        out = clause_keyword_cell("on conflict", 1);
        out += "on ";
        // Starts at index 1 because "on " has been written already. For "on constraint c do
        // nothing" the stop is 3, and the 2 items from index 1 are "constraint c".
        out += format_item_list(items.subspan(1, *stop - 1), 3);
        rest = items.subspan(*stop);
    } else if (is_word(items[0], "do")) {
        // Without a target nothing follows the keyword on its line, so the text is written
        // directly instead of through clause_keyword_cell.
        out = "\ton conflict";
        rest = items;
    } else {
        return std::nullopt;
    }

    const std::optional<std::size_t> do_index = dml_find_word(rest, 0, "do");
    if (!do_index) return std::nullopt;
    if (*do_index > 0) {
        // Only the index predicate may stand between the target and DO.
        if (!is_word(rest[0], "where")) return std::nullopt;
        out += '\n';
        out += clause_keyword_cell("where", 1);
        out += format_item_list(rest.subspan(1, *do_index - 1), 3);
    }
    out += "\n\t\tdo\t";

    const std::span<const TreeItem> action = rest.subspan(*do_index + 1);
    if (action.empty() || !is_atom_kind(action[0], AtomKind::Word)) return std::nullopt;
    if (is_word(action[0], "nothing")) {
        if (action.size() != 1) return std::nullopt;
        out += "nothing";
        return out;
    }
    if (is_word(action[0], "update") && action.size() > 1 && is_word(action[1], "set")) {
        const std::span<const TreeItem> after_set = action.subspan(2);
        // The WHERE on this level ends the assignments. One inside a subquery is in a group's
        // children and is not found here.
        const std::optional<std::size_t> where = dml_find_word(after_set, 0, "where");
        const std::optional<std::string> assignments =
            format_set_assignments(after_set.first(where.value_or(after_set.size())));
        if (!assignments) return std::nullopt;
        out += "update\n";
        out += *assignments;
        if (where) {
            out += '\n';
            // The indent of 4 and depth of 5 line up with format_set_assignments, which puts "set"
            // after four tabs and the assignments after five.
            out += format_condition("where", 4, 5, after_set.subspan(*where + 1));
        }
        return out;
    }
    return std::nullopt;
}

// --- INSERT with a query source ---------------------------------------------------

std::optional<std::string> format_insert_with_query(std::span<const TreeItem> query,
                                                    std::span<const TreeItem> statement, std::size_t source_start,
                                                    std::span<const TreeItem> tail) {
    // `statement` is the whole INSERT, `source_start` the index where its source begins, and
    // `tail` the part from ON CONFLICT or RETURNING on, as route_insert cut them. The query is
    // written in brackets whether or not the source had them.
    const std::optional<std::string> query_text = format_query(query);
    if (!query_text || source_start > statement.size()) return std::nullopt;
    const std::optional<std::vector<Clause>> head = split_statement_clauses(statement.first(source_start));
    // Everything before the source belongs in the one INSERT INTO clause;
    // should the cut find a second clause there, writing only the first
    // would lose its items.
    if (!head || head->size() != 1) return std::nullopt;

    std::vector<Clause> tail_clauses;
    std::size_t next = 0;
    if (tail.size() >= 2 && is_word(tail[0], "on") && is_word(tail[1], "conflict")) {
        const std::size_t end = dml_find_word(tail, 2, "returning").value_or(tail.size());
        tail_clauses.push_back(
            Clause{"on conflict", {tail.begin() + 2, tail.begin() + static_cast<std::ptrdiff_t>(end)}, 1});
        next = end;
    }
    // What is left of the tail must begin with RETURNING. An unknown rest is declined, as it would
    // otherwise be lost from the text.
    if (next < tail.size()) {
        if (!is_word(tail[next], "returning")) return std::nullopt;
        tail_clauses.push_back(
            Clause{"returning", {tail.begin() + static_cast<std::ptrdiff_t>(next) + 1, tail.end()}, 1});
    }

    std::optional<std::string> out = render_clause(head->front());
    if (!out) return std::nullopt;
    *out += "\n\t\t\t(\n";
    *out += indent_block(*query_text, "\t\t\t\t");
    *out += "\n\t\t\t)";
    for (const Clause& clause : tail_clauses) {
        const std::optional<std::string> text = render_clause(clause);
        if (!text) return std::nullopt;
        *out += '\n';
        *out += *text;
    }
    return out;
}

// --- MERGE --------------------------------------------------------------------------

std::optional<std::size_t> find_word_outside_case(std::span<const TreeItem> items, std::size_t start,
                                                  std::string_view word) {
    // Counts CASE and END so that the WHEN and THEN inside an expression are passed over. In
    // "matched and case when a then b end then delete" the first THEN is at depth 1 and the second
    // is the one returned. An END without a CASE is ignored, which keeps the count from going
    // below zero.
    std::size_t case_depth = 0;
    for (std::size_t i = start; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (is_word(item, "case")) {
            ++case_depth;
        } else if (is_word(item, "end") && case_depth > 0) {
            --case_depth;
        } else if (case_depth == 0 && is_word(item, word)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> find_last_on_word(std::span<const TreeItem> items, std::size_t from, std::size_t to) {
    // Walks down from `to`, which is excluded, to `from`, which is included. Looking at i - 1
    // keeps the unsigned index from wrapping when `from` is 0.
    for (std::size_t i = std::min(to, items.size()); i > from; --i) {
        if (is_word(items[i - 1], "on")) return i - 1;
    }
    return std::nullopt;
}

std::optional<std::string> lowercase_word_text(const TreeItem& item) {
    if (!is_atom_kind(item, AtomKind::Word) && !is_atom_kind(item, AtomKind::Name)) return std::nullopt;
    return ascii_lowered(item.atom.text);
}

namespace {

// INSERT [(columns)] [OVERRIDING USER|SYSTEM VALUE] VALUES (...) of a MERGE
// branch, the items after INSERT; nothing for any other shape.
std::optional<std::string> format_merge_insert_values(std::span<const TreeItem> items) {
    std::string out = "insert";
    std::size_t i = 0;
    if (i < items.size() && is_paren_group(&items[i])) {
        out += ' ';
        out += format_parenthesized_expression_list(items[i].children);
        ++i;
    }
    // The phrase takes exactly three items: the opening word, one of two alternatives and the
    // closing word. A different word in one of the last two places makes the branch decline.
    if (i < items.size() && dml_word_text_is(items[i], OVERRIDING_WORDS[0])) {
        if (i + 2 >= items.size() || !dml_word_text_is(items[i + 2], OVERRIDING_WORDS[3])) return std::nullopt;
        const std::optional<std::string> kind = lowercase_word_text(items[i + 1]);
        if (!kind || (*kind != OVERRIDING_WORDS[1] && *kind != OVERRIDING_WORDS[2])) return std::nullopt;
        out += " overriding ";
        out += *kind;
        out += " value";
        i += 3;
    }
    // Exactly two items must remain, VALUES and one bracket. A second row or trailing text is
    // declined.
    if (i + 2 != items.size() || !is_word(items[i], "values") || !is_paren_group(&items[i + 1])) return std::nullopt;
    out += "\n\t\t\tvalues ";
    out += format_parenthesized_expression_list(items[i + 1].children);
    return out;
}

// The action after THEN of a MERGE branch; nothing for any other shape.
std::optional<std::string> format_merge_action(std::span<const TreeItem> items) {
    // The size tests are exact, so "delete" or "do nothing" with something after it is declined
    // instead of being shortened. The returned text starts without indentation, as
    // format_merge_branch puts it behind THEN.
    if (items.empty()) return std::nullopt;
    if (items.size() == 2 && is_word(items[0], "do") && is_word(items[1], "nothing")) return "do nothing";
    if (items.size() == 1 && is_word(items[0], "delete")) return "delete";
    if (items.size() >= 2 && is_word(items[0], "update") && is_word(items[1], "set")) {
        const std::optional<std::string> assignments = format_set_assignments(items.subspan(2));
        if (!assignments) return std::nullopt;
        std::string text = "update\n";
        text += *assignments;
        return text;
    }
    if (is_word(items[0], "insert")) {
        if (items.size() == 3 && is_word(items[1], "default") && is_word(items[2], "values")) {
            return "insert default values";
        }
        return format_merge_insert_values(items.subspan(1));
    }
    return std::nullopt;
}

// One WHEN branch (the items after WHEN): its lines, beginning with a line
// feed; nothing for a shape that is not modelled.
std::optional<std::string> format_merge_branch(std::span<const TreeItem> branch) {
    // THEN separates the condition from the action and is searched outside CASE, since the
    // condition may hold a CASE of its own. A THEN at index 0 leaves no room for MATCHED; ruling
    // it out also means that branch[0] exists.
    const std::optional<std::size_t> then = find_word_outside_case(branch, 0, "then");
    if (!then || *then == 0) return std::nullopt;
    std::string match;
    std::size_t i = 0;
    if (is_word(branch[0], "matched")) {
        match = "matched";
        i = 1;
    } else if (*then >= 2 && is_word(branch[0], "not") && is_word(branch[1], "matched")) {
        match = "not matched";
        i = 2;
    } else {
        return std::nullopt;
    }
    // `i` moves over the parts already read and must end at THEN or at an AND. For "not matched by
    // source and x > 1 then delete" it goes from 2 to 4, THEN is at 8, and the condition is the 3
    // items from index 5.
    if (i + 1 < *then && is_word(branch[i], "by")) {
        const TreeItem& side = branch[i + 1];
        if (!is_atom_kind(side, AtomKind::Word) && !is_atom_kind(side, AtomKind::Name)) return std::nullopt;
        if (side.atom.text != "source" && side.atom.text != "target") return std::nullopt;
        match += " by ";
        match += side.atom.text;
        i += 2;
    }
    std::span<const TreeItem> condition;
    bool has_condition = false;
    if (i < *then) {
        if (!is_word(branch[i], "and")) return std::nullopt;
        condition = branch.subspan(i + 1, *then - i - 1);
        has_condition = true;
    }
    const std::optional<std::string> action = format_merge_action(branch.subspan(*then + 1));
    if (!action) return std::nullopt;

    std::string out = "\n";
    out += clause_keyword_cell("when", 1);
    out += match;
    if (has_condition) {
        out += '\n';
        out += format_condition("and", 2, 2, condition);
    }
    out += '\n';
    out += clause_keyword_cell("then", 2);
    out += *action;
    return out;
}

}  // namespace

std::optional<std::string> format_merge(std::span<const TreeItem> items) {
    // Finds the fixed points first: USING, the first WHEN, and the ON between them. Items 0 and 1
    // are MERGE INTO, so a USING at index 2 would mean that there is no target.
    if (items.size() < 3 || !is_word(items[0], "merge") || !is_word(items[1], "into")) return std::nullopt;
    const std::optional<std::size_t> using_index = dml_find_word(items, 2, "using");
    if (!using_index || *using_index == 2) return std::nullopt;
    const std::optional<std::size_t> first_when = find_word_outside_case(items, *using_index + 1, "when");
    if (!first_when) return std::nullopt;
    // The last ON before the first WHEN: ON words of joins inside the
    // source come earlier.
    const std::optional<std::size_t> on_index = find_last_on_word(items, *using_index + 1, *first_when);
    // Neither the source nor the condition may be empty. In "merge into t using s on a = b when
    // ..." USING is 3, ON is 5 and the first WHEN is 9, which gives one item of source and three
    // of condition.
    if (!on_index || *on_index == *using_index + 1 || *on_index + 1 == *first_when) return std::nullopt;

    const std::span<const TreeItem> target = items.subspan(2, *using_index - 2);
    const std::span<const TreeItem> source = items.subspan(*using_index + 1, *on_index - *using_index - 1);
    const std::span<const TreeItem> condition = items.subspan(*on_index + 1, *first_when - *on_index - 1);

    std::string out = clause_keyword_cell("merge into", 0);
    out += format_from_item(target);
    out += '\n';
    // The source is written by the FROM layout under the keyword USING, so joins and subqueries
    // inside it look the same as in a query.
    out += format_from_clause(Clause{"using", {source.begin(), source.end()}, 1});
    out += '\n';
    out += format_condition("on", 2, 2, condition);

    const std::optional<std::size_t> returning = find_word_outside_case(items, *first_when, "returning");
    // RETURNING, when present, ends the last branch; otherwise the branches run to the end of the
    // items.
    const std::size_t branches_end = returning.value_or(items.size());
    std::vector<std::size_t> whens;
    // Counts CASE depth as find_word_outside_case does, but collects the position of each WHEN
    // that starts a branch, not just the first. The first entry is *first_when itself.
    std::size_t case_depth = 0;
    for (std::size_t i = *first_when; i < branches_end; ++i) {
        if (is_word(items[i], "case")) {
            ++case_depth;
        } else if (is_word(items[i], "end") && case_depth > 0) {
            --case_depth;
        } else if (case_depth == 0 && is_word(items[i], "when")) {
            whens.push_back(i);
        }
    }
    for (std::size_t k = 0; k < whens.size(); ++k) {
        const std::size_t begin = whens[k] + 1;
        // A branch ends where the next WHEN stands, and the last one at branches_end. If one
        // branch cannot be written, the MERGE as a whole is declined.
        const std::size_t end = k + 1 < whens.size() ? whens[k + 1] : branches_end;
        const std::optional<std::string> branch = format_merge_branch(items.subspan(begin, end - begin));
        if (!branch) return std::nullopt;
        out += *branch;
    }

    if (returning) {
        const std::span<const TreeItem> list = items.subspan(*returning + 1);
        if (list.empty()) return std::nullopt;
        const std::vector<std::string> texts = format_comma_items(list, 3);
        std::string joined;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) joined += LIST_CONTINUATION;
            joined += texts[i];
        }
        out += '\n';
        out += clause_keyword_cell("returning", 1);
        out += joined;
    }
    return out;
}

}  // namespace braxwell::ir

// ---------------------------------------------------------------------------
// CREATE INDEX, SEARCH and CYCLE.

namespace braxwell::ir {

namespace {

// The item at index, or null past the end.
const TreeItem* index_item_at(std::span<const TreeItem> items, std::size_t index) {
    return index < items.size() ? &items[index] : nullptr;
}

// SEARCH and CYCLE words: a Word or Name atom spelling the word in any
// ASCII case (upper-case words written in double quotes arrive as Names).
bool search_cycle_word_at(std::span<const TreeItem> items, std::size_t index, std::string_view word) {
    if (index >= items.size()) return false;
    const TreeItem& item = items[index];
    return (is_atom_kind(item, AtomKind::Word) || is_atom_kind(item, AtomKind::Name)) &&
           ascii_iequals(item.atom.text, word);
}

// The first item at or after start that is a SEARCH/CYCLE word.
std::optional<std::size_t> find_search_cycle_word(std::span<const TreeItem> items, std::size_t start,
                                                  std::string_view word) {
    for (std::size_t i = start; i < items.size(); ++i) {
        if (search_cycle_word_at(items, i, word)) return i;
    }
    return std::nullopt;
}

}  // namespace

// --- SEARCH and CYCLE ---------------------------------------------------------------

std::optional<std::string> quote_name_atom(const TreeItem* item) {
    // An empty result also serves as the end signal for collect_quoted_names, which passes a null
    // item once the index is past the end. In a qualified name the parts are quoted one by one, so
    // the dots stay outside the quotes.
    if (item == nullptr || item->kind != ItemKind::Atom) return std::nullopt;
    switch (item->atom.kind) {
        case AtomKind::Word:
        case AtomKind::Name:
            return sql_ddl::quote_identifier(item->atom.text);
        case AtomKind::QualifiedName: {
            std::string out;
            for (std::size_t i = 0; i < item->atom.parts.size(); ++i) {
                if (i > 0) out.push_back('.');
                out += sql_ddl::quote_identifier(item->atom.parts[i]);
            }
            return out;
        }
        default:
            return std::nullopt;
    }
}

std::pair<std::vector<std::string>, std::size_t> collect_quoted_names(std::span<const TreeItem> items,
                                                                      std::size_t start) {
    // Returns the names and the index of the first item not used. With no name at `start` the list
    // is empty and the index is unchanged, and the callers take that as a failure.
    std::vector<std::string> names;
    std::size_t index = start;
    while (true) {
        std::optional<std::string> name = quote_name_atom(index_item_at(items, index));
        if (!name) break;
        names.push_back(std::move(*name));
        // The list goes on only after a comma. Without this test the SET that follows the last
        // name would be taken as another name, because it is a Word atom too.
        if (index + 1 < items.size() && is_punct(items[index + 1], ',')) {
            index += 2;
        } else {
            ++index;
            break;
        }
    }
    return {std::move(names), index};
}

std::string keyword_name_list(std::string_view keyword, std::span<const std::string> names) {
    std::string out(keyword);
    // The padding depends on the keyword's length, so the names start in the value column for a
    // short keyword such as "cycle" and for a long one such as "search depth first by".
    out += tabs_to_value_column(keyword.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += LIST_CONTINUATION;
        out += names[i];
    }
    return out;
}

std::optional<std::size_t> find_using_word_any_case(std::span<const TreeItem> items, std::size_t start) {
    return find_search_cycle_word(items, start, "using");
}

namespace {

// The CYCLE clause from its word at `start`: its lines and the index after
// the path column.
std::optional<std::pair<std::string, std::size_t>> format_cycle_clause(std::span<const TreeItem> items,
                                                                       std::size_t start) {
    // `pos` moves through the clause. For "cycle id set m using p" it is 2 after the names and 4
    // after the mark, and the result gives 6, the index behind the path column.
    auto [names, pos] = collect_quoted_names(items, start + 1);
    if (names.empty()) return std::nullopt;
    std::string text = keyword_name_list("cycle", names);

    if (!search_cycle_word_at(items, pos, "set")) return std::nullopt;
    const std::optional<std::string> mark = quote_name_atom(index_item_at(items, pos + 1));
    if (!mark) return std::nullopt;
    std::string set_text = "\n\tset\t\t" + *mark;
    pos += 2;

    // TO and DEFAULT come as a pair: once TO is there, both DEFAULT and the later USING must be
    // found and neither value may be empty. The values are the items between those words, so they
    // may be longer than one item.
    if (search_cycle_word_at(items, pos, "to")) {
        const std::optional<std::size_t> default_at = find_search_cycle_word(items, pos + 1, "default");
        if (!default_at) return std::nullopt;
        const std::optional<std::size_t> using_at = find_using_word_any_case(items, *default_at + 1);
        if (!using_at) return std::nullopt;
        const std::span<const TreeItem> to_value = items.subspan(pos + 1, *default_at - (pos + 1));
        const std::span<const TreeItem> default_value = items.subspan(*default_at + 1, *using_at - (*default_at + 1));
        if (to_value.empty() || default_value.empty()) return std::nullopt;
        set_text += " to ";
        set_text += render_items(to_value);
        set_text += " default ";
        set_text += render_items(default_value);
        pos = *using_at;
    }
    text += set_text;

    if (!search_cycle_word_at(items, pos, "using")) return std::nullopt;
    const std::optional<std::string> path = quote_name_atom(index_item_at(items, pos + 1));
    if (!path) return std::nullopt;
    text += "\n\tusing\t\t";
    text += *path;
    return std::pair{std::move(text), pos + 2};
}

}  // namespace

std::optional<std::pair<std::string, std::size_t>> format_search_cycle(std::span<const TreeItem> items) {
    // The index in the result counts from the start of `items`, and format_with_query skips that
    // many to reach the main statement.
    if (search_cycle_word_at(items, 0, "cycle")) return format_cycle_clause(items, 0);
    if (!search_cycle_word_at(items, 0, "search")) return std::nullopt;

    std::string kind;
    if (search_cycle_word_at(items, 1, "depth")) {
        kind = "depth";
    } else if (search_cycle_word_at(items, 1, "breadth")) {
        kind = "breadth";
    } else {
        return std::nullopt;
    }
    // The phrase has fixed positions: SEARCH at 0, the kind at 1, FIRST at 2 and BY at 3, so the
    // column names begin at 4.
    if (!search_cycle_word_at(items, 2, "first") || !search_cycle_word_at(items, 3, "by")) return std::nullopt;
    auto [names, pos] = collect_quoted_names(items, 4);
    if (names.empty()) return std::nullopt;
    std::string text = keyword_name_list("search " + kind + " first by", names);

    if (!search_cycle_word_at(items, pos, "set")) return std::nullopt;
    const std::optional<std::string> sequence = quote_name_atom(index_item_at(items, pos + 1));
    if (!sequence) return std::nullopt;
    text += "\n\tset\t\t";
    text += *sequence;
    pos += 2;

    // A CYCLE clause may follow SEARCH directly. Its index then replaces the one reached so far,
    // and a malformed CYCLE makes both clauses decline together.
    if (search_cycle_word_at(items, pos, "cycle")) {
        std::optional<std::pair<std::string, std::size_t>> cycle = format_cycle_clause(items, pos);
        if (!cycle) return std::nullopt;
        text += '\n';
        text += cycle->first;
        pos = cycle->second;
    }
    return std::pair{std::move(text), pos};
}

// Runs a given layout as the outermost query, with the nesting guard in force. Unlike
// query_statement_entry it does not take off semicolons, and on failure it returns the text
// exactly as received, untrimmed, after recording a warning.
std::string format_statement_with(std::string_view text, StatementLayout layout) {
    if (std::optional<std::string> formatted = format_guarded(parse_tree(trim_unicode(text)), layout)) {
        return std::move(*formatted);
    }
    record_warning(WarningKind::Statement, text);
    return std::string(text);
}

std::string format_query_statement(std::string_view text) {
    return format_statement_with(text, format_query_unguarded);
}

}  // namespace braxwell::ir
