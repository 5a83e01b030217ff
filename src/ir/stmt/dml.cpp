/*
 * Lays out INSERT with a WITH, set-operator or bracketed query, the ON CONFLICT clause, and MERGE.
 * route_insert finds the source with insert_source_start, separates the tail and passes both to
 * format_insert_with_query, which uses split_statement_clauses and render_clause for the parts
 * around the query. format_merge locates USING, ON and WHEN first and then hands each branch down
 * to smaller formatters. A shape that is not recognised yields nothing, and the formatters pass
 * that result upwards instead of writing a partial statement.
 */
#include "ir/stmt/dml.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/internal.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

namespace {

// The four words of the OVERRIDING clause of INSERT, in order.
constexpr std::array<std::string_view, 4> OVERRIDING_WORDS = {"overriding", "user", "system", "value"};

// is_query_start after descending through leading "(" groups.
bool starts_with_query(std::span<const TreeItem> items) {
    while (!items.empty() && is_group(items.front(), '(')) items = items.front().children;
    return is_query_start(items);
}

// The item at `index` is a Word or Name atom spelling one of the words.
bool word_in_table_at(std::span<const TreeItem> items, std::size_t index, std::span<const std::string_view> words) {
    const TreeItem* item = item_at(items, index);
    return is_word_or_name(item) && std::ranges::find(words, item->atom.text) != words.end();
}

// The first Word do or where at or after `start`.
std::optional<std::size_t> find_do_or_where(std::span<const TreeItem> items, std::size_t start) {
    for (std::size_t i = start; i < items.size(); ++i) {
        if (is_word(items[i], "do") || is_word(items[i], "where")) return i;
    }
    return std::nullopt;
}

}  // namespace

// --- INSERT -----------------------------------------------------------------------

std::optional<std::size_t> insert_source_start(std::span<const TreeItem> items) {
    // Moves p over the optional parts in their fixed order. For insert into t (a) overriding user
    // value select 1, p goes from 3 over the column list to 4 and over the three words to 7, where
    // the source begins.
    if (items.size() < 3 || !is_word(items[0], "insert") || !is_word(items[1], "into")) return std::nullopt;
    const TreeItem& target = items[2];
    if (!is_word_or_name(target) && !is_atom(target, AtomKind::QualifiedName)) return std::nullopt;
    std::size_t p = 3;
    // AS and the alias are two items; insert into t as with nothing behind it makes p 5 for 4
    // items, which the min at the end brings back to 4.
    if (is_word(item_at(items, 3), "as")) p = 5;
    // A group that holds a query, even behind further brackets as in ((select 1)), is the source
    // itself and must not be stepped over as a column list.
    if (p < items.size() && is_group(items[p], '(') && !starts_with_query(items[p].children)) ++p;
    const std::span<const std::string_view> words = OVERRIDING_WORDS;
    if (word_in_table_at(items, p, words.first(1)) && word_in_table_at(items, p + 1, words.subspan(1, 2)) &&
        word_in_table_at(items, p + 2, words.subspan(3, 1))) {
        p += 3;
    }
    return std::min(p, items.size());
}

// The tail starts with RETURNING or ON itself, so a caller can tell the two apart. ON must be
// followed by CONFLICT, because a join in the query has an ON too. Without a match the tail is
// empty.
std::pair<std::span<const TreeItem>, std::span<const TreeItem>> split_at_returning_or_conflict(
    std::span<const TreeItem> items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_word(items[i], "returning") || (is_word(items[i], "on") && is_word(item_at(items, i + 1), "conflict"))) {
            return {items.first(i), items.subspan(i)};
        }
    }
    return {items, {}};
}

// Where the INSERT routing sends a statement: to the INSERT-with-query
// layout (its result, which may be nothing), or on to the general route.
std::optional<std::optional<std::string>> route_insert(std::span<const TreeItem> items) {
    // An empty outer optional sends the statement to the general route, while a filled one with an
    // empty inner value means that the query layout was chosen and failed.
    const std::optional<std::size_t> start = insert_source_start(items);
    if (!start) return std::nullopt;
    const auto [source, tail] = split_at_returning_or_conflict(items.subspan(*start));
    if (source.empty()) return std::nullopt;
    std::span<const TreeItem> query = source;
    // One pair of brackets around the entire source is dropped, since format_insert_with_query
    // writes its own. In (select 1) union (select 2) the source has more than one item, so both
    // pairs stay.
    if (source.size() == 1 && is_group(source.front(), '(') && starts_with_query(source.front().children)) {
        query = source.front().children;
    }
    if (query.empty()) return std::nullopt;
    // A plain SELECT or VALUES falls through to the general route. A "(" in front can come from
    // double brackets, as in ((select 1)).
    if (is_word(query.front(), "with") || holds_top_level_set_operator(query) || is_group(query.front(), '(')) {
        return format_insert_with_query(query, items, *start, tail);
    }
    return std::nullopt;
}

// --- ON CONFLICT ------------------------------------------------------------------

std::optional<std::string> format_on_conflict(std::span<const TreeItem> items) {
    // Takes the items behind the words ON CONFLICT and writes target, optional predicate and
    // action in turn. Each accepted opening sets rest to the point where WHERE or DO should stand,
    // and the common code continues from there.
    if (items.empty()) return std::nullopt;
    std::string out;
    std::span<const TreeItem> rest;
    if (is_group(items[0], '(')) {
        // A conflict target needs an action after it.
        if (items.size() == 1) return std::nullopt;
        out = clause_keyword_cell("on conflict", 1);
        out += format_item_list(items.first(1), 3);
        rest = items.subspan(1);
    } else if (is_word(items[0], "on") && items.size() > 1 && is_word(items[1], "constraint")) {
        const std::optional<std::size_t> stop = find_do_or_where(items, 2);
        if (!stop) return std::nullopt;
        out = clause_keyword_cell("on conflict", 1);
        out += "on ";
        out += format_item_list(items.subspan(1, *stop - 1), 3);
        rest = items.subspan(*stop);
    } else if (is_word(items[0], "do")) {
        out = "\ton conflict";
        rest = items;
    } else {
        return std::nullopt;
    }

    // Position 0 means that DO follows directly; for where b do nothing it is 2, which leaves one
    // predicate item after WHERE.
    const std::optional<std::size_t> do_index = find_word(rest, 0, "do");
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
    if (action.empty() || !is_atom(action[0], AtomKind::Word)) return std::nullopt;
    if (is_word(action[0], "nothing")) {
        // Words after NOTHING would not be written, so their presence makes the layout fail rather
        // than drop them.
        if (action.size() != 1) return std::nullopt;
        out += "nothing";
        return out;
    }
    if (is_word(action[0], "update") && action.size() > 1 && is_word(action[1], "set")) {
        const std::span<const TreeItem> after_set = action.subspan(2);
        const std::optional<std::size_t> where = find_word(after_set, 0, "where");
        const std::optional<std::string> assignments =
            format_set_assignments(after_set.first(where.value_or(after_set.size())));
        if (!assignments) return std::nullopt;
        out += "update\n";
        out += *assignments;
        if (where) {
            out += '\n';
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
    // The query is rendered on its own and indented as a block later. source_start is checked here
    // because calling first() with a count beyond the span is undefined behaviour.
    const std::optional<std::string> query_text = format_query(query);
    if (!query_text || source_start > statement.size()) return std::nullopt;
    const std::optional<StatementClauses> split = split_statement_clauses(statement.first(source_start));
    // Everything before the source belongs in the one INSERT INTO clause;
    // should the cut find a second clause there, writing only the first
    // would lose its items.
    if (!split || split->clauses.size() != 1) return std::nullopt;

    std::vector<Clause> tail_clauses;
    std::size_t next = 0;
    // The tail may hold ON CONFLICT and then RETURNING, in that order. Both are stored without
    // their opening words, the same form in which split_statement_clauses hands them to
    // render_clause.
    if (tail.size() >= 2 && is_word(tail[0], "on") && is_word(tail[1], "conflict")) {
        const std::size_t end = find_word(tail, 2, "returning").value_or(tail.size());
        tail_clauses.push_back(
            Clause{"on conflict", {tail.begin() + 2, tail.begin() + static_cast<std::ptrdiff_t>(end)}, 1});
        next = end;
    }
    if (next < tail.size()) {
        if (!is_word(tail[next], "returning")) return std::nullopt;
        tail_clauses.push_back(
            Clause{"returning", {tail.begin() + static_cast<std::ptrdiff_t>(next) + 1, tail.end()}, 1});
    }

    std::optional<std::string> out = render_clause(split->clauses.front());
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
    // The depth starts at 0, so start must not lie inside a CASE. In matched and case when a then
    // b end then delete, a search for then passes over the one inside the CASE and finds the one
    // before delete. An END without an open CASE leaves the depth at 0.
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

// Tests the items from to - 1 down to from, and gives nothing for an empty range. The loop counts
// one above the tested index so that the unsigned counter never has to go below zero.
std::optional<std::size_t> find_last_on_word(std::span<const TreeItem> items, std::size_t from, std::size_t to) {
    for (std::size_t i = std::min(to, items.size()); i > from; --i) {
        if (is_word(items[i - 1], "on")) return i - 1;
    }
    return std::nullopt;
}

namespace {

// INSERT [(columns)] [OVERRIDING USER|SYSTEM VALUE] VALUES (...) of a MERGE
// branch, the items after INSERT; nothing for any other shape.
std::optional<std::string> format_merge_insert_values(std::span<const TreeItem> items) {
    // i moves past each optional part, and the count test near the end then proves that nothing is
    // left over: exactly VALUES and one group must remain, so values (1), (2) is refused.
    std::string out = "insert";
    std::size_t i = 0;
    if (i < items.size() && is_group(items[i], '(')) {
        out += ' ';
        out += format_parenthesized_expression_list(items[i].children);
        ++i;
    }
    if (i < items.size() && spells(items[i], OVERRIDING_WORDS[0])) {
        if (i + 2 >= items.size() || !spells(items[i + 2], OVERRIDING_WORDS[3])) return std::nullopt;
        const std::optional<std::string> kind = lowercase_word_at(items, i + 1);
        if (!kind || (*kind != OVERRIDING_WORDS[1] && *kind != OVERRIDING_WORDS[2])) return std::nullopt;
        out += " overriding ";
        out += *kind;
        out += " value";
        i += 3;
    }
    if (i + 2 != items.size() || !is_word(items[i], "values") || !is_group(items[i + 1], '(')) return std::nullopt;
    out += "\n\t\t\tvalues ";
    out += format_parenthesized_expression_list(items[i + 1].children);
    return out;
}

// The action after THEN of a MERGE branch; nothing for any other shape.
std::optional<std::string> format_merge_action(std::span<const TreeItem> items) {
    // The short forms are compared together with their exact item count, so surplus words lead to
    // nothing instead of vanishing from the output.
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
    // THEN separates the match words and condition from the action. It is sought outside CASE
    // because a condition may contain THENs of its own. i advances over the match words and must
    // then stand at AND or at THEN.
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
    // BY and its side are read only if both lie before THEN; otherwise BY is left for the AND test
    // below, which refuses it.
    if (i + 1 < *then && is_word(branch[i], "by")) {
        const TreeItem& side = branch[i + 1];
        if (!is_word_or_name(side)) return std::nullopt;
        if (side.atom.text != "source" && side.atom.text != "target") return std::nullopt;
        match += " by ";
        match += side.atom.text;
        i += 2;
    }
    std::span<const TreeItem> condition;
    bool has_condition = false;
    if (i < *then) {
        if (!is_word(branch[i], "and")) return std::nullopt;
        // For matched and a then delete, THEN is at 3 and i at 1, so the condition is the one item
        // at index 2.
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
    if (items.size() < 3 || !is_word(items[0], "merge") || !is_word(items[1], "into")) return std::nullopt;
    const std::optional<std::size_t> using_index = find_word(items, 2, "using");
    if (!using_index || *using_index == 2) return std::nullopt;
    const std::optional<std::size_t> first_when = find_word_outside_case(items, *using_index + 1, "when");
    if (!first_when) return std::nullopt;
    // The last ON before the first WHEN: ON words of joins inside the
    // source come earlier.
    const std::optional<std::size_t> on_index = find_last_on_word(items, *using_index + 1, *first_when);
    // Refuses an empty source, with ON right behind USING, and an empty join condition, with WHEN
    // right behind ON. Together with the USING test above, this gives each of the three spans
    // below at least one item.
    if (!on_index || *on_index == *using_index + 1 || *on_index + 1 == *first_when) return std::nullopt;

    // For merge into t using s on c when ..., USING is at 3, ON at 5 and WHEN at 7, so each span
    // has length 1.
    const std::span<const TreeItem> target = items.subspan(2, *using_index - 2);
    const std::span<const TreeItem> source = items.subspan(*using_index + 1, *on_index - *using_index - 1);
    const std::span<const TreeItem> condition = items.subspan(*on_index + 1, *first_when - *on_index - 1);

    std::string out = clause_keyword_cell("merge into", 0);
    out += format_from_item(target);
    out += '\n';
    out += format_from_clause(Clause{"using", {source.begin(), source.end()}, 1});
    out += '\n';
    out += format_condition("on", 2, 2, condition);

    // Sought from the first WHEN on, so that it ends the last branch; without it the branches run
    // to the end of the items.
    const std::optional<std::size_t> returning = find_word_outside_case(items, *first_when, "returning");
    const std::size_t branches_end = returning.value_or(items.size());
    std::vector<std::size_t> whens;
    std::size_t case_depth = 0;
    // Collects the start of each branch. A CASE in a condition or an assignment has WHENs too, so
    // the depth is counted here as in find_word_outside_case to keep them from splitting a branch.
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
        // With WHENs at 7 and 11 the first branch covers items 8 to 10, for example matched then
        // delete.
        const std::size_t begin = whens[k] + 1;
        const std::size_t end = k + 1 < whens.size() ? whens[k + 1] : branches_end;
        const std::optional<std::string> branch = format_merge_branch(items.subspan(begin, end - begin));
        if (!branch) return std::nullopt;
        out += *branch;
    }

    if (returning) {
        const std::span<const TreeItem> list = items.subspan(*returning + 1);
        // RETURNING with nothing behind it fails the whole statement, although the branches are
        // already written to out.
        if (list.empty()) return std::nullopt;
        out += '\n';
        out += clause_keyword_cell("returning", 1);
        out += join_texts(format_comma_items(list, 3), LIST_CONTINUATION);
    }
    return out;
}

}  // namespace braxwell::ir
