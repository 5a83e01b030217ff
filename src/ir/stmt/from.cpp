#include "ir/stmt/from.hpp"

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

#include "base/limits.hpp"
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/internal.hpp"
#include "layout/layout.hpp"
#include "pg/pg_parser.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

namespace {

// A word of a join phrase other than OUTER.
bool is_join_word(const TreeItem& item) {
    static constexpr std::array<std::string_view, 7> words = {"natural", "inner", "right", "cross",
                                                              "join",    "left",  "full"};
    return is_atom(item, AtomKind::Word) && std::ranges::find(words, item.atom.text) != words.end();
}

// The words of a join phrase without inner and outer.
std::vector<std::string> join_phrase_words(std::span<const TreeItem> items) {
    std::vector<std::string> words;
    for (const TreeItem& item : items) {
        if (!is_atom(item, AtomKind::Word) || item.atom.text == "inner" || item.atom.text == "outer") continue;
        words.push_back(item.atom.text);
    }
    return words;
}

// The items without each Word as that stands before a Word or Name atom.
std::vector<TreeItem> drop_alias_as(std::span<const TreeItem> items) {
    std::vector<TreeItem> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_word(items[i], "as") && is_word_or_name(item_at(items, i + 1))) continue;
        out.push_back(items[i]);
    }
    return out;
}

// Each column of a USING list on one line.
std::vector<std::string> render_using_columns(std::span<const std::span<const TreeItem>> runs) {
    std::vector<std::string> texts;
    texts.reserve(runs.size());
    for (const std::span<const TreeItem> run : runs) texts.push_back(render_items(run));
    return texts;
}

// Words that may continue a join phrase: the join words and OUTER.
bool is_join_phrase_word(const TreeItem& item) { return is_join_word(item) || is_word(item, "outer"); }

// A join word at i that really begins or continues a join. LEFT and RIGHT
// are also the names of string functions: "left(b.y, 1)" in a condition or
// as a FROM item is a call, and no join phrase word but JOIN itself can be
// followed by a bracket.
bool join_word_at(std::span<const TreeItem> items, std::size_t i) {
    return is_join_word(items[i]) && (is_word(items[i], "join") || !is_group(item_at(items, i + 1), '('));
}

bool join_phrase_word_at(std::span<const TreeItem> items, std::size_t i) {
    return is_word(items[i], "outer") || join_word_at(items, i);
}

bool table_boundary_at(std::span<const TreeItem> items, std::size_t i) {
    return is_word(items[i], "on") || is_word(items[i], "using") || join_word_at(items, i);
}

// A join word somewhere after the first item: a bracket that holds a join
// rather than an expression.
bool holds_join_after_first(std::span<const TreeItem> items) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (join_word_at(items, i)) return true;
    }
    return false;
}

// One join of a FROM clause.
struct JoinPart {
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
    while (!current.empty() && is_group(current[0], '(') && (current.size() == 1 || is_join_phrase_word(current[1]))) {
        std::span<const TreeItem> inner = current[0].children;
        if (inner.size() == 1 && is_group(inner[0], '(')) {
            const std::span<const TreeItem> grand = inner[0].children;
            if (!is_query_start(grand) && grand.size() > 1 && holds_join_after_first(grand)) inner = grand;
        }
        if (inner.empty() || is_query_start(inner) || !holds_join_after_first(inner)) break;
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
    if (items.empty() || !is_group(items[0], '(')) return out + render_items(items);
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
    if (std::ranges::equal(leading, table_parts)) return true;
    return table_parts.size() >= 2 && leading.size() == 1 && leading[0] == table_parts.back();
}

// A side of an equality that is a column, in brackets or not: the layout
// drops brackets that add nothing, and what they held must not turn on the
// next run.
const TreeItem* bracketed_column(const TreeItem& side) {
    const TreeItem* item = &side;
    while (is_group(*item, '(') && item->children.size() == 1) item = &item->children[0];
    return is_atom(*item, AtomKind::QualifiedName) ? item : nullptr;
}

void turn_equality(std::vector<TreeItem>& term, std::span<const std::string> table_parts) {
    if (term.size() != 3 || !is_atom(term[1], AtomKind::Operator) || term[1].atom.text != "=") return;
    const TreeItem* left_column = bracketed_column(term[0]);
    const TreeItem* right_column = bracketed_column(term[2]);
    if (left_column == nullptr || right_column == nullptr) return;
    const TreeItem& left = *left_column;
    const TreeItem& right = *right_column;
    const std::vector<std::string>& left_parts = left.atom.parts;
    const std::vector<std::string>& right_parts = right.atom.parts;
    if (left_parts.size() < 2 || right_parts.size() < 2) return;
    const std::span<const std::string> right_leading(right_parts.data(), right_parts.size() - 1);
    const std::span<const std::string> left_leading(left_parts.data(), left_parts.size() - 1);
    if (!names_joined_table(right_leading, table_parts) || names_joined_table(left_leading, table_parts)) return;
    // Not where either side may be a system column of type xid (xmin or
    // xmax): xid = int4 exists and int4 = xid does not. The parts are the
    // names the server reads, so "xmin" counts and "XMIN" does not.
    if (pg::is_xid_system_column(left_parts.back()) || pg::is_xid_system_column(right_parts.back())) return;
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
    if (is_group(item, '(')) return parenthesize_list(format_comma_items(item.children, 4), 3);
    return render_items(std::span<const TreeItem>(&item, 1));
}

// The CAST form of a FROM item ("expr::type [alias]"), when it has one.
std::optional<std::string> format_cast_from_item(std::span<const TreeItem> items) {
    const auto is_cast_operator = [](const TreeItem& item) {
        return is_atom(item, AtomKind::Operator) && item.atom.text == "::";
    };
    const auto first = std::ranges::find_if(items, is_cast_operator);
    if (first == items.end() || first == items.begin()) return std::nullopt;
    std::size_t last = items.size();
    for (std::size_t i = items.size(); i-- > 0;) {
        if (is_cast_operator(items[i])) {
            last = i;
            break;
        }
    }
    if (last + 1 >= items.size()) return std::nullopt;
    std::size_t type_end = last + 2;
    while (type_end < items.size() && items[type_end].kind == ItemKind::Group) ++type_end;
    std::string type_text;
    for (std::size_t i = last + 1; i < type_end; ++i) type_text += render_items(items.subspan(i, 1));
    // "elem ARRAY" and "elem ARRAY[n]".
    if (type_end < items.size() && is_word(items[type_end], "array")) {
        type_text += " array";
        for (++type_end; type_end < items.size() && is_group(items[type_end], '['); ++type_end) {
            type_text += render_items(items.subspan(type_end, 1));
        }
    }
    std::span<const TreeItem> expression = items.first(last);
    if (last == 1 && is_group(items[0], '(')) expression = items[0].children;
    std::string out = "cast(";
    out += render_items(expression);
    out += " as ";
    // In the name the cast's own rewrite gives it, so that the CAST reads
    // back as written.
    out += format_type_name(compact_comma_list(type_text));
    out += ')';
    std::span<const TreeItem> rest = items.subspan(type_end);
    if (!rest.empty() && is_word(rest[0], "as")) rest = rest.subspan(1);
    if (!rest.empty()) {
        out += ' ';
        out += render_items(rest);
    }
    return out;
}

// Each FROM item laid out.
std::vector<std::string> format_from_items(std::span<const std::span<const TreeItem>> runs) {
    std::vector<std::string> texts;
    texts.reserve(runs.size());
    for (const std::span<const TreeItem> run : runs) texts.push_back(format_from_item(run));
    return texts;
}

// The FROM layout over items that need not be copied into a Clause: the
// bracketed joins inside a FROM clause are laid out from their own items.
std::string format_from_clause_items(std::string_view keyword, std::span<const TreeItem> items) {
    const std::optional<std::vector<TreeItem>> unwrapped = unwrap_leading_join(items);
    const std::span<const TreeItem> all = unwrapped ? std::span<const TreeItem>(*unwrapped) : items;

    std::size_t head_end = 0;
    while (head_end < all.size() && !join_word_at(all, head_end)) ++head_end;

    std::vector<JoinPart> joins;
    std::size_t i = head_end;
    while (i < all.size()) {
        const std::size_t phrase_start = i;
        while (i < all.size() && is_atom(all[i], AtomKind::Word) && join_phrase_word_at(all, i)) ++i;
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
            const std::size_t start = ++i;
            while (i < all.size() && !join_word_at(all, i)) ++i;
            const std::span<const TreeItem> qualifier = all.subspan(start, i - start);
            std::vector<std::string> table_parts;
            if (join.qualifier == "on" && !join.table.empty()) {
                const TreeItem& last = join.table.back();
                if (is_atom(last, AtomKind::QualifiedName)) table_parts = last.atom.parts;
                if (is_atom(last, AtomKind::Name)) table_parts = {last.atom.text};
            }
            join.qualifier_items = qualifier;
            if (!table_parts.empty()) join.normalized = normalize_join_condition(qualifier, table_parts);
        }
        joins.push_back(std::move(join));
    }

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

// A bracketed join in FROM: its FROM layout in a bracket block, with the
// alias after it.
std::string format_parenthesized_join_item(std::span<const TreeItem> join, std::span<const TreeItem> after) {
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

// ROWS FROM (...) with its alias and column list.
std::string format_rows_from(std::span<const TreeItem> functions, std::span<const TreeItem> after) {
    std::string out = "rows from " + parenthesize_list(format_comma_items(functions, 4), 3);
    const std::vector<TreeItem> rest = drop_alias_as(after);
    if (rest.empty()) return out;
    if (is_group(rest.back(), '(')) {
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

// The words of a FETCH clause; a name that may stand bare is written bare.
std::vector<std::string> fetch_item_texts(std::span<const TreeItem> items) {
    std::vector<std::string> texts;
    texts.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (is_atom(item, AtomKind::Word) || is_atom(item, AtomKind::Number)) {
            texts.push_back(item.atom.text);
        } else if (is_atom(item, AtomKind::Name)) {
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

}  // namespace

// --- FROM clause and joins -------------------------------------------------------

std::string format_from_clause(const Clause& clause) { return format_from_clause_items(clause.keyword, clause.items); }

std::string format_from_item(std::span<const TreeItem> items) {
    // LATERAL before the item and "*" after it wrap whatever the rest gives;
    // they are peeled here in a loop rather than by recursion.
    std::string prefix;
    std::string suffix;
    while (true) {
        if (items.empty()) return prefix + format_item_list(items, 3) + suffix;
        if (items.size() >= 3 && is_word(items[0], "rows") && is_word(items[1], "from") && is_group(items[2], '(')) {
            return prefix + format_rows_from(items[2].children, items.subspan(3)) + suffix;
        }
        const bool query_after_lateral =
            items.size() > 1 && is_group(items[1], '(') && is_query_start(items[1].children);
        if (is_word(items[0], "lateral") && items.size() > 1 && !query_after_lateral) {
            prefix += "lateral ";
            items = items.subspan(1);
            continue;
        }
        if (std::optional<std::string> cast = format_cast_from_item(items)) return prefix + *cast + suffix;
        if (items.size() >= 2 && is_atom(items.back(), AtomKind::Operator) && items.back().atom.text == "*") {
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

    if (is_word(items[0], "lateral") && items.size() > 1 && is_group(items[1], '(') &&
        is_query_start(items[1].children)) {
        if (std::optional<std::string> text = format_subquery_item("lateral ", items[1].children, items.subspan(2))) {
            return prefix + *text + suffix;
        }
    }

    if (is_group(items[0], '(')) {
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

    if (items.size() >= 3 && is_group(items.back(), '(') && !items.back().children.empty() &&
        is_atom(items[items.size() - 2], AtomKind::Name) && !(items.size() == 3 && is_word(items[0], "lateral"))) {
        return prefix + format_item_list(items.first(items.size() - 1), 3) + " " +
               format_column_list(items.back().children) + suffix;
    }
    return prefix + format_item_list(items, 3) + suffix;
}

std::optional<std::string> format_subquery_item(std::string_view prefix, std::span<const TreeItem> query,
                                                std::span<const TreeItem> after) {
    const std::optional<std::string> text = format_query(query);
    if (!text) return std::nullopt;
    if (!after.empty() && is_word(after[0], "as")) after = after.subspan(1);
    std::string alias;
    if (after.size() == 2 && is_group(after[1], '(')) {
        // A keyword standing as the alias is quoted, or it would read as
        // the keyword.
        const std::string name = is_atom(after[0], AtomKind::Word) ? sql_ddl::quote_identifier(after[0].atom.text)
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
    out += indent_block(*text, "\t\t\t\t");
    out += "\n\t\t\t)";
    out += alias;
    return out;
}

namespace {

// The condition turned at every bracket depth down to `depth_left` more
// levels of terms.
std::vector<TreeItem> turn_join_condition(std::span<const TreeItem> items, std::span<const std::string> table_parts,
                                          std::uint32_t depth_left) {
    // A condition that is one bracket keeps its brackets and is turned
    // inside them; nested brackets are walked down in a loop.
    std::size_t brackets = 0;
    while (items.size() == 1 && is_group(items[0], '(')) {
        items = items[0].children;
        ++brackets;
    }
    std::vector<TreeItem> out;
    for (const AndOrTerm& term : split_and_or_terms(items)) {
        if (!term.connective.empty()) out.push_back(make_word(std::string(term.connective)));
        // A bracketed term is turned inside its brackets too: the layout
        // drops the brackets of a term that binds tighter than its
        // connective ((a.x = b.x) and ...), and what they held must not
        // turn on the next run.
        if (term.items.size() == 1 && is_group(term.items[0], '(') && !is_query_start(term.items[0].children) &&
            depth_left > 0) {
            std::vector<TreeItem> inner = turn_join_condition(term.items, table_parts, depth_left - 1);
            for (TreeItem& item : inner) out.push_back(std::move(item));
            continue;
        }
        std::vector<TreeItem> term_items(term.items.begin(), term.items.end());
        turn_equality(term_items, table_parts);
        for (TreeItem& item : term_items) out.push_back(std::move(item));
    }
    for (; brackets > 0; --brackets) {
        std::vector<TreeItem> wrapped;
        wrapped.push_back(make_group('(', std::move(out)));
        out = std::move(wrapped);
    }
    return out;
}

}  // namespace

std::vector<TreeItem> normalize_join_condition(std::span<const TreeItem> items,
                                               std::span<const std::string> table_parts) {
    // Bracketed terms nest no deeper than an expression may.
    return turn_join_condition(items, table_parts, MAX_EXPRESSION_DEPTH);
}

// --- FETCH --------------------------------------------------------------------------

std::string format_fetch_clause(const Clause& clause) {
    std::string text = join_texts(fetch_item_texts(clause.items), " ");
    for (std::size_t at = text.find(" ,"); at != std::string::npos; at = text.find(" ,", at)) text.erase(at, 1);
    return clause_keyword_cell(clause.keyword, clause.indent) + text;
}

}  // namespace braxwell::ir
