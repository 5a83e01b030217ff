/*
 * Lays out a CREATE INDEX statement with its clauses on separate lines. The text first loses a
 * redundant pair of brackets around its WHERE condition, then is handed to the statement formatter
 * together with the item-level function as callback. That function reads the items from left to
 * right into local variables and writes output only after the whole statement has been understood.
 * A shape it does not model gives nullopt, so no clause is silently dropped. The remaining
 * functions are helpers for single pieces: the column group, the access method and the storage
 * parameters.
 */
#include "sql_ddl/create_index.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/sql_space.hpp"
#include "definitions/option_lists.hpp"
#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/assignments.hpp"
#include "ir/stmt/query.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

using ir::AtomKind;
using ir::find_word;
using ir::format_condition;
using ir::format_item_list;
using ir::format_parenthesized_expression_list;
using ir::is_atom;
using ir::is_group;
using ir::is_punct;
using ir::is_word;
using ir::is_word_or_name;
using ir::item_at;
using ir::make_name;
using ir::render_items;
using ir::spells;
using ir::TreeItem;

namespace {

// True when the items of a WHERE predicate hold, at their top level, a
// clause of CREATE INDEX that belongs before WHERE: INCLUDE (...), WITH
// (...), NULLS [NOT] DISTINCT or TABLESPACE with a name that ends the
// predicate or comes before another clause. Taking it as part of the
// predicate would hide a clause written out of order; a column named
// nulls or tablespace is none.
bool predicate_holds_index_clause(std::span<const TreeItem> items) {
    const auto at = [&](std::size_t i) { return item_at(items, i); };
    // Only the items at this level are visited, so a clause word inside brackets does not count.
    // In "a > 1 tablespace fast" the word is followed by a name that ends the predicate, which
    // makes it a clause.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if ((is_word(item, "include") || is_word(item, "with")) && is_group(at(i + 1), '(')) return true;
        if (spells(item, "nulls") &&
            (spells(at(i + 1), "distinct") || (spells(at(i + 1), "not") && spells(at(i + 2), "distinct")))) {
            return true;
        }
        if (spells(item, "tablespace") && is_word_or_name(at(i + 1)) &&
            (i + 2 == items.size() || spells(at(i + 2), "include") || spells(at(i + 2), "with") ||
             spells(at(i + 2), "nulls") || spells(at(i + 2), "tablespace"))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> format_create_index(std::string_view text, const FormatOptions& /*options*/) {
    // Records which stretches of the unwrapped text were copied from the original. It is declared
    // before layer, which receives its address, and so outlives it.
    CopiedRuns runs;
    const std::string unwrapped = unwrap_index_where(text, &runs);
    // A statement kept as written keeps its brackets.
    const WrittenScope layer(WrittenLayer{unwrapped, text, &runs});
    return ir::format_statement_with(unwrapped, format_create_index_items);
}

std::string unwrap_index_where(std::string_view text, CopiedRuns* runs) {
    // The record starts as one copy of the whole text, which holds for each early return below; it
    // is cleared once a rebuilt text is certain.
    copy_whole(text.size(), runs);
    const auto where = find_top_level_keyword(text, "where");
    if (!where) return std::string(text);
    // Skips the five letters of the keyword. The rest of the text is taken as the condition, so
    // the input must be a single statement.
    const std::string_view after = text.substr(*where + 5);
    const bool semicolon = trim_sql_space_end(after).ends_with(';');
    std::string_view condition = trim_sql_space(after);
    while (condition.ends_with(';')) condition.remove_suffix(1);
    // Trimmed again because blanks may have stood before the semicolon; the bracket test below
    // looks at the very last character.
    condition = trim_sql_space(condition);

    std::string_view unwrapped = condition;
    if (condition.size() >= 2 && condition.front() == '(' && condition.back() == ')') {
        // The pair goes only when the first group closes at the very end:
        // "(a) or (b)" keeps its brackets.
        const auto close = find_matching_bracket(condition, 0);
        // One pair is removed per call: "((a > 0))" becomes "(a > 0)". The condition "()" becomes
        // empty, and the item-level function then declines a WHERE without a predicate.
        if (close && *close + 1 == condition.size())
            unwrapped = trim_sql_space(condition.substr(1, condition.size() - 2));
    }
    if (unwrapped == condition) return std::string(text);
    if (runs != nullptr) runs->clear();
    std::string rebuilt;
    // Blanks before WHERE are left out of the copied run and the keyword is written anew, so those
    // inserted characters belong to no run.
    copy_run(rebuilt, text, 0, trim_sql_space_end(text.substr(0, *where)).size(), runs);
    rebuilt += " where ";
    // The condition is still a view into text, so the pointer difference is its offset there.
    // Making it a separate string earlier would break this.
    const auto start = static_cast<std::size_t>(unwrapped.data() - text.data());
    copy_run(rebuilt, text, start, start + unwrapped.size(), runs);
    // However many semicolons ended the source, a rebuilt statement gets one.
    if (semicolon) rebuilt += ';';
    return rebuilt;
}

std::optional<std::size_t> find_open_group(std::span<const TreeItem> items, std::size_t start) {
    // A start beyond the last item is allowed and finds nothing.
    for (std::size_t i = start; i < items.size(); ++i) {
        if (is_group(items[i], '(')) return i;
    }
    return std::nullopt;
}

std::optional<std::string> quote_access_method(std::span<const TreeItem> items) {
    // More than one item, or none, between USING and the column group is refused, so a stray word
    // there is not lost.
    if (items.size() != 1) return std::nullopt;
    const TreeItem& item = items.front();
    if (!is_word_or_name(item)) return std::nullopt;
    return quote_identifier(item.atom.text);
}

std::optional<std::string> format_parenthesized_list_text(std::string_view text, bool bare_names) {
    std::vector<Token> tokens = tokenize_without_whitespace(text);
    return format_parenthesized_list(tokens, 0, bare_names, {});
}

std::string format_index_parameters(std::span<const TreeItem> items) {
    // The items are a group's children, which do not include the brackets, so these are put back
    // before the text is tokenized again. If the list formatter declines, this plain rendering is
    // the result.
    std::string text = "(";
    text += render_items(items);
    text += ')';
    // Storage parameter names are always written quoted, so bare names stay off.
    if (std::optional<std::string> list = format_parenthesized_list_text(text, false)) return std::move(*list);
    return text;
}

std::optional<std::string> format_create_index_items(std::span<const TreeItem> all_items) {
    std::span<const TreeItem> items = all_items;
    bool semicolon = false;
    // The semicolon is set aside here and written back at the end, so that the final check for
    // unread items does not trip over it.
    if (!items.empty() && is_punct(items.back(), ';')) {
        if (items.size() < 3) return std::nullopt;
        items = items.first(items.size() - 1);
        semicolon = true;
    }
    if (!is_word(item_at(items, 0), "create")) return std::nullopt;

    std::string head;
    std::size_t pos = 1;
    if (is_word(item_at(items, 1), "index")) {
        head = "create index";
        pos = 2;
    } else if (is_word(item_at(items, 1), "unique") && is_word(item_at(items, 2), "index")) {
        head = "create unique index";
        pos = 3;
    } else {
        return std::nullopt;
    }
    if (is_word(item_at(items, pos), "concurrently")) {
        head += " concurrently";
        ++pos;
    }
    if (is_word(item_at(items, pos), "if")) {
        if (pos + 1 >= items.size()) return std::nullopt;
        // An IF that does not open IF NOT EXISTS leaves pos where it is, so the word becomes part
        // of the index name.
        if (is_word(item_at(items, pos + 1), "not")) {
            if (pos + 2 >= items.size()) return std::nullopt;
            if (is_word(item_at(items, pos + 2), "exists")) {
                head += " if not exists";
                pos += 3;
            }
        }
    }

    const std::optional<std::size_t> on = find_word(items, pos, "on");
    if (!on) return std::nullopt;
    // Whatever stands before ON is the name, possibly nothing, as in "create index on t (a)". It
    // is a copy because its item may be replaced below, while the input items are const.
    std::vector<TreeItem> name(items.begin() + static_cast<std::ptrdiff_t>(pos),
                               items.begin() + static_cast<std::ptrdiff_t>(*on));
    if (name.size() == 1 && is_atom(name.front(), AtomKind::Word)) {
        // A keyword that PostgreSQL accepts as a name is written quoted like
        // any other index name.
        const KeywordCategory category = keyword_category(name.front().atom.text);
        if (category == KeywordCategory::Unreserved || category == KeywordCategory::ColName ||
            category == KeywordCategory::NotKeyword) {
            name.front() = make_name(name.front().atom.text);
        }
    }

    const std::optional<std::size_t> using_at = find_word(items, *on + 1, "using");
    // With USING the search starts two items on, past the access method. For create index i on t
    // using btree (a), numbered from 0, ON is 3, USING 5 and the column group 7, so the table is
    // item 4 and the method item 6.
    const std::optional<std::size_t> columns_at = find_open_group(items, using_at ? *using_at + 2 : *on + 1);
    if (!columns_at) return std::nullopt;
    const std::span<const TreeItem> table = items.subspan(*on + 1, (using_at ? *using_at : *columns_at) - (*on + 1));
    const std::vector<TreeItem>& columns = items[*columns_at].children;
    if (table.empty() || columns.empty()) return std::nullopt;
    std::optional<std::string> method;
    if (using_at) {
        method = quote_access_method(items.subspan(*using_at + 1, *columns_at - (*using_at + 1)));
        if (!method) return std::nullopt;
    }

    // The optional clauses, in the grammar's order only.
    pos = *columns_at + 1;
    // This pointer and the ones for WITH and TABLESPACE refer into the caller's items, which must
    // stay unchanged until the output is written.
    const std::vector<TreeItem>* include = nullptr;
    if (is_word(item_at(items, pos), "include")) {
        if (!is_group(item_at(items, pos + 1), '(')) return std::nullopt;
        include = &items[pos + 1].children;
        pos += 2;
    }
    std::string nulls;
    // NULLS without DISTINCT or NOT DISTINCT is not consumed, so the check for unread items
    // declines the statement.
    if (is_word(item_at(items, pos), "nulls")) {
        if (is_word(item_at(items, pos + 1), "distinct")) {
            nulls = "distinct";
            pos += 2;
        } else if (is_word(item_at(items, pos + 1), "not") && is_word(item_at(items, pos + 2), "distinct")) {
            nulls = "not distinct";
            pos += 3;
        }
    }
    const std::vector<TreeItem>* with = nullptr;
    if (is_word(item_at(items, pos), "with")) {
        if (!is_group(item_at(items, pos + 1), '(')) return std::nullopt;
        with = &items[pos + 1].children;
        pos += 2;
    }
    const TreeItem* tablespace = nullptr;
    if (is_word_or_name(item_at(items, pos)) && items[pos].atom.text == "tablespace") {
        if (pos + 1 >= items.size()) return std::nullopt;
        tablespace = &items[pos + 1];
        pos += 2;
    }
    std::span<const TreeItem> predicate;
    bool has_where = false;
    if (is_word(item_at(items, pos), "where")) {
        predicate = items.subspan(pos + 1);
        // A WHERE without a predicate is not a statement this layout models.
        if (predicate.empty() || predicate_holds_index_clause(predicate)) return std::nullopt;
        has_where = true;
        // The predicate takes the rest of the items, so they count as read.
        pos = items.size();
    }
    // A clause out of order, repeated or unknown leaves pos short of the end, and the statement is
    // declined.
    if (pos != items.size()) return std::nullopt;

    std::string out;
    if (!name.empty()) {
        out = keyword_cell(head);
        out += format_item_list(name, 3);
    } else {
        out = head;
    }
    const std::string column_list = format_parenthesized_expression_list(columns);
    out += '\n';
    out += clause_keyword_cell("on", 1);
    out += format_item_list(table, 3);
    // The column list follows the access method on the USING line when there is one, otherwise the
    // table on the ON line.
    if (method) {
        out += '\n';
        out += clause_keyword_cell("using", 2);
        out += *method + " " + column_list;
    } else {
        out += ' ';
        out += column_list;
    }
    if (include) {
        out += '\n';
        out += clause_keyword_cell("include", 2);
        out += format_parenthesized_expression_list(*include);
    }
    if (!nulls.empty()) {
        out += '\n';
        out += clause_keyword_cell("nulls", 2);
        out += nulls;
    }
    if (with) {
        out += '\n';
        out += clause_keyword_cell("with", 1);
        // Storage parameters take their own path because they are a list of options, not of
        // expressions like the columns and INCLUDE.
        out += format_index_parameters(*with);
    }
    if (tablespace) {
        out += '\n';
        out += clause_keyword_cell("tablespace", 1);
        out += format_item_list(std::span<const TreeItem>(tablespace, 1), 3);
    }
    if (has_where) {
        out += '\n';
        out += format_condition("where", 1, 2, predicate);
    }
    if (semicolon) out += ';';
    return out;
}

}  // namespace braxwell::sql_ddl
