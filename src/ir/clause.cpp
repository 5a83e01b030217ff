/*
 * Lays out the clauses of a query from token tree items: comma lists, window clauses, and
 * conditions with one AND/OR term to a line. Select list items go through format_list_item, which
 * first drops brackets that group nothing and then puts a bare AND/OR chain into brackets.
 * Conditions are parsed by boolean_condition_terms; where that gives nothing, split_and_or_terms
 * cuts the tokens at the connectives without parsing. Spans returned here point into the caller's
 * items, which must outlive them.
 */
#include "ir/clause.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/columns.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

namespace {

// An AND/OR chain needs one of its words at the top level; without one the
// items need not be parsed to know they are no chain.
bool holds_top_level_and_or(std::span<const TreeItem> items) {
    return std::any_of(items.begin(), items.end(),
                       [](const TreeItem& item) { return is_word(item, "and") || is_word(item, "or"); });
}

// Sees this level only: the comma of f(a, b) lies among the children of a group and does not
// count.
bool holds_top_level_comma(std::span<const TreeItem> items) {
    return std::any_of(items.begin(), items.end(), [](const TreeItem& item) { return is_punct(item, ','); });
}

// Each term's items laid out at depth 3 (the value column) with its
// connective; the first term keeps its empty connective.
std::vector<std::pair<std::string, std::string>> format_condition_terms(std::span<const AndOrTerm> terms) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(terms.size());
    for (const AndOrTerm& term : terms) out.emplace_back(std::string(term.connective), format_item_list(term.items, 3));
    return out;
}

}  // namespace

// --- Clauses ----------------------------------------------------------------

std::string format_clause(const Clause& clause, bool select_list) {
    std::string joined;
    bool first = true;
    for (const std::span<const TreeItem> part : split_items_at_commas(clause.items)) {
        if (!first) joined += LIST_CONTINUATION;
        first = false;
        // Only select list items have brackets dropped or added; the items of other lists go
        // straight to the layout.
        if (select_list) {
            joined += format_list_item(part, 3);
        } else {
            joined += format_item_list(part, 3);
        }
    }
    // Without any text the keyword stands alone on its line instead of in a keyword cell.
    if (joined.empty()) return tabs(clause.indent) + clause.keyword;
    return clause_keyword_cell(clause.keyword, clause.indent) + joined;
}

std::string render_window_clause(const Clause& clause) {
    // A frame such as "rows between 1 preceding and current row" is no comma list, so it has a
    // renderer of its own. The comparison expects lower-case keywords.
    if (clause.keyword == "rows" || clause.keyword == "range" || clause.keyword == "groups") {
        return clause_keyword_cell(clause.keyword, clause.indent) + format_window_frame(clause.items);
    }
    return format_clause(clause, false);
}

namespace {

// strip_redundant_item_parens, nothing when it changes nothing.
std::optional<std::vector<TreeItem>> stripped_item_parens(std::span<const TreeItem> items) {
    // Walk down through the brackets without copying; only the innermost
    // kept list is copied, so deep nesting costs no more than its size.
    std::span<const TreeItem> alias;
    std::span<const TreeItem> current = items;
    bool stripped = false;
    while (!current.empty() && is_group(current.front(), '(')) {
        const std::span<const TreeItem> rest = current.subspan(1);
        // Fits a bracket that is the whole item, or one followed only by an alias: (a), (a) x and
        // (a) as x. In (a) + 1 the bracket is just one operand, so it stays.
        const bool shape = rest.empty() || (rest.size() == 1 && is_atom(rest[0], AtomKind::Name)) ||
                           (rest.size() == 2 && is_word(rest[0], "as") && is_atom(rest[1], AtomKind::Name));
        // The list stands for current followed by the alias found so far,
        // so a second alias breaks the shape.
        if (!shape || (!rest.empty() && !alias.empty())) break;
        const std::span<const TreeItem> children = current.front().children;
        // These brackets carry meaning: an empty pair, a subquery, a set operation, or a row such
        // as (a, b).
        if (children.empty() || is_query_start(children) || holds_top_level_set_operator(children) ||
            holds_top_level_comma(children)) {
            break;
        }
        // Brackets around an AND/OR chain stay. Counting terms, not words, lets (a between 1 and
        // 2) lose its brackets, because the AND of BETWEEN starts no new term.
        if (split_and_or_terms(children).size() > 1) break;
        // The alias is remembered while the walk goes inwards: ((a)) as x keeps "as x" from the
        // outer level, goes down to a, and gives a as x.
        if (!rest.empty()) alias = rest;
        current = children;
        stripped = true;
    }
    if (!stripped) return std::nullopt;
    std::vector<TreeItem> out(current.begin(), current.end());
    out.insert(out.end(), alias.begin(), alias.end());
    return out;
}

// parenthesize_boolean_item, nothing when it changes nothing.
std::optional<std::vector<TreeItem>> bracketed_boolean_item(std::span<const TreeItem> items) {
    const std::size_t n = items.size();
    std::size_t expression_size = n;
    // Finds where the expression ends and an alias begins. In "a or b flag" the name flag follows
    // the name b, so it is an alias and the expression has 3 items. In "a or b" the last name
    // follows the word or, so it is an operand and all 3 items are the expression.
    if (n >= 2 && is_atom(items[n - 1], AtomKind::Name)) {
        const TreeItem& before = items[n - 2];
        if (is_word(before, "as")) {
            expression_size = n - 2;
        } else if (before.kind != ItemKind::Atom || before.atom.kind == AtomKind::Name ||
                   before.atom.kind == AtomKind::QualifiedName || before.atom.kind == AtomKind::Number) {
            expression_size = n - 1;
        }
    }
    const std::span<const TreeItem> expression = items.first(expression_size);
    if (!holds_top_level_and_or(expression)) return std::nullopt;
    // The word test before this is only a cheap filter: in "a between 1 and 2" the AND belongs to
    // BETWEEN, which the parse can tell.
    const auto exprs = parse_expressions(expression);
    if (!exprs || exprs->size() != 1 || !is_boolean_chain(exprs->front())) return std::nullopt;
    std::vector<TreeItem> out;
    // Only the expression goes into the bracket and the alias stays behind it: "a or b as flag"
    // becomes "(a or b) as flag".
    out.push_back(make_group('(', std::vector<TreeItem>(expression.begin(), expression.end())));
    out.insert(out.end(), items.begin() + static_cast<std::ptrdiff_t>(expression_size), items.end());
    return out;
}

std::vector<TreeItem> as_vector(std::optional<std::vector<TreeItem>> changed, std::span<const TreeItem> items) {
    return changed ? std::move(*changed) : std::vector<TreeItem>(items.begin(), items.end());
}

}  // namespace

std::vector<TreeItem> strip_redundant_item_parens(std::span<const TreeItem> items) {
    return as_vector(stripped_item_parens(items), items);
}

std::vector<TreeItem> parenthesize_boolean_item(std::span<const TreeItem> items) {
    return as_vector(bracketed_boolean_item(items), items);
}

std::string format_list_item(std::span<const TreeItem> items, std::uint32_t depth) {
    // The items are copied only where a bracket comes or goes.
    const auto stripped = stripped_item_parens(items);
    // The spans may point into stripped and bracketed, so both must live until the layout is done.
    // Stripping comes first so that one pair remains: ((a or b)) x becomes (a or b) x, and the
    // second step finds no bare chain left to bracket.
    const std::span<const TreeItem> plain = stripped ? std::span<const TreeItem>(*stripped) : items;
    const auto bracketed = bracketed_boolean_item(plain);
    return format_item_list(bracketed ? std::span<const TreeItem>(*bracketed) : plain, depth);
}

// --- Conditions ---------------------------------------------------------------

std::span<const TreeItem> unwrap_condition_brackets(std::span<const TreeItem> items) {
    while (items.size() == 1 && is_group(items.front(), '(')) {
        const std::span<const TreeItem> children = items.front().children;
        // A row (a, b) and a subquery need their brackets. An empty pair is unwrapped to an empty
        // list, which also ends the loop.
        if (!children.empty() && (holds_top_level_comma(children) || is_query_start(children))) break;
        items = children;
    }
    return items;
}

// Cuts at each AND and OR outside CASE, without regard to precedence. "a between 1 and 2 and b or
// c" gives three terms: "a between 1 and 2" with no connective, b with and, c with or. There is
// always at least one term, even for no items.
std::vector<AndOrTerm> split_and_or_terms(std::span<const TreeItem> items) {
    std::vector<AndOrTerm> terms;
    std::string_view connective;
    std::size_t start = 0;
    std::size_t case_depth = 0;
    // The CASE depth of every BETWEEN still waiting for its AND.
    std::vector<std::size_t> betweens;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (!is_atom(item, AtomKind::Word)) continue;
        const std::string& word = item.atom.text;
        if (word == "case") {
            ++case_depth;
        } else if (word == "end") {
            // An END without a CASE is ignored; the unsigned depth would wrap around below 0.
            if (case_depth > 0) --case_depth;
        } else if (word == "between") {
            betweens.push_back(case_depth);
        } else if (word == "and" && !betweens.empty() && betweens.back() == case_depth) {
            // An AND closes the innermost open BETWEEN only at the same CASE depth. In "x between
            // case when p and q then 1 end and 5" the first AND is at depth 1 and is passed over;
            // the second, back at depth 0, closes the BETWEEN.
            betweens.pop_back();
        } else if ((word == "and" || word == "or") && case_depth == 0) {
            terms.push_back(AndOrTerm{connective, items.subspan(start, i - start)});
            // The connective just read belongs to the term that follows. It points to a string
            // literal, so it does not depend on the items.
            connective = word == "and" ? "and" : "or";
            start = i + 1;
        }
    }
    terms.push_back(AndOrTerm{connective, items.subspan(start)});
    return terms;
}

// Nothing is an ordinary result here: "a = 1" has no chain, and format_condition then lays it out
// as a single term.
std::optional<ConditionTerms> boolean_condition_terms(std::span<const TreeItem> items, std::uint32_t depth) {
    const std::span<const TreeItem> condition = unwrap_condition_brackets(items);
    if (!holds_top_level_and_or(condition)) return std::nullopt;
    const auto exprs = parse_expressions(condition);
    if (!exprs || exprs->size() != 1 || !is_boolean_chain(exprs->front())) return std::nullopt;
    BooleanTerms terms = render_boolean_terms(exprs->front(), depth);
    return ConditionTerms{std::move(terms.first), std::move(terms.rest)};
}

std::string format_condition(std::string_view keyword, std::size_t keyword_depth, std::size_t connective_depth,
                             std::span<const TreeItem> items) {
    // Operands stand at the value column whatever the keyword depth, so
    // they are laid out at depth 3.
    std::optional<ConditionTerms> terms = boolean_condition_terms(items, 3);
    if (!terms) {
        // Not one AND/OR expression (or not parsable at all): cut at the
        // top-level connectives instead, which keeps the tokens in order.
        const std::vector<AndOrTerm> parts = split_and_or_terms(unwrap_condition_brackets(items));
        auto texts = format_condition_terms(parts);
        terms.emplace();
        // split_and_or_terms never gives an empty list, so front() and begin() + 1 are valid. The
        // front text is moved out and left out of rest.
        terms->first = std::move(texts.front().second);
        terms->rest.assign(std::make_move_iterator(texts.begin() + 1), std::make_move_iterator(texts.end()));
    }
    std::string out = clause_keyword_cell(keyword, keyword_depth) + terms->first;
    for (const auto& [connective, text] : terms->rest) {
        out += '\n';
        out += clause_keyword_cell(connective, connective_depth);
        out += text;
    }
    return out;
}

// Breaks a call's bracketed WHERE over several lines when it has more than one term. At depth 1,
// for count(*) and filter, the first line ends in "filter (", WHERE stands at depth 2, its
// connectives at depth 3, and the closing bracket is back at depth 1.
std::optional<std::string> render_call_suffix_clause(std::string_view call_text, std::string_view keyword,
                                                     std::span<const TreeItem> items, std::uint32_t depth) {
    if (!where_has_several_terms(items)) return std::nullopt;
    std::string out(call_text);
    out += ' ';
    out += keyword;
    out += " (\n";
    // The first item is the word WHERE itself, which format_condition writes anew, so it is
    // skipped.
    out += format_condition("where", std::size_t{depth} + 1, std::size_t{depth} + 2, items.subspan(1));
    out += '\n';
    out += tabs(depth);
    out += ')';
    return out;
}

}  // namespace braxwell::ir
