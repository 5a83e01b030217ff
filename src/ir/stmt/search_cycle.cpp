/*
 * Writes the SEARCH and CYCLE clauses as a keyword line with its quoted names, followed by SET and
 * USING lines. The functions walk the items from left to right with an index, and each step gives
 * back nothing when the expected word or name is not there. CYCLE may stand alone or follow
 * SEARCH, and both share the name list helpers. The index returned with the text counts the items
 * used, so the caller can go on with the statement behind them.
 */
#include "ir/stmt/search_cycle.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ir/items.hpp"
#include "layout/layout.hpp"
#include "vocab/names.hpp"

namespace braxwell::ir {

namespace {

// The first item at or after start that is a SEARCH or CYCLE word: a Word
// or Name atom spelling the word in any ASCII case (upper-case words written
// in double quotes arrive as Names).
std::optional<std::size_t> find_search_cycle_word(std::span<const TreeItem> items, std::size_t start,
                                                  std::string_view word) {
    // The index returned counts from the beginning of items, not from start. Brackets are one item
    // here, so a word inside them is not found.
    for (std::size_t i = start; i < items.size(); ++i) {
        if (spells(items[i], word)) return i;
    }
    return std::nullopt;
}

// The CYCLE clause from its word at `start`: its lines and the index after
// the path column.
std::optional<std::pair<std::string, std::size_t>> format_cycle_clause(std::span<const TreeItem> items,
                                                                       std::size_t start) {
    auto [names, pos] = collect_quoted_names(items, start + 1);
    if (names.empty()) return std::nullopt;
    std::string text = keyword_name_list("cycle", names);

    if (!spells(item_at(items, pos), "set")) return std::nullopt;
    const std::optional<std::string> mark = quote_name_atom(item_at(items, pos + 1));
    if (!mark) return std::nullopt;
    std::string set_text = "\n\tset\t\t" + *mark;
    pos += 2;

    // The values are whatever lies between the keywords. In "cycle a set m to 'y' default 'n'
    // using p", TO is item 4, DEFAULT 6 and USING 8, so the values are items 5 and 7, one item
    // each.
    if (spells(item_at(items, pos), "to")) {
        const std::optional<std::size_t> default_at = find_search_cycle_word(items, pos + 1, "default");
        if (!default_at) return std::nullopt;
        const std::optional<std::size_t> using_at = find_using_word_any_case(items, *default_at + 1);
        if (!using_at) return std::nullopt;
        const std::span<const TreeItem> to_value = items.subspan(pos + 1, *default_at - (pos + 1));
        const std::span<const TreeItem> default_value = items.subspan(*default_at + 1, *using_at - (*default_at + 1));
        // A keyword directly after TO or DEFAULT leaves that value empty, and the clause declines.
        if (to_value.empty() || default_value.empty()) return std::nullopt;
        set_text += " to ";
        set_text += render_items(to_value);
        set_text += " default ";
        set_text += render_items(default_value);
        // Both forms now stand at USING, so the check below serves the clause with and without TO.
        pos = *using_at;
    }
    text += set_text;

    if (!spells(item_at(items, pos), "using")) return std::nullopt;
    const std::optional<std::string> path = quote_name_atom(item_at(items, pos + 1));
    if (!path) return std::nullopt;
    text += "\n\tusing\t\t";
    text += *path;
    // The path column is at pos + 1, so pos + 2 is the first unused item: 10 in the example above.
    return std::pair{std::move(text), pos + 2};
}

}  // namespace

std::optional<std::string> quote_name_atom(const TreeItem* item) {
    if (item == nullptr || item->kind != ItemKind::Atom) return std::nullopt;
    switch (item->atom.kind) {
        // Keywords are taken as names too, so a caller that reads a list has to know from the
        // commas where it ends.
        case AtomKind::Word:
        case AtomKind::Name:
            return sql_ddl::quote_identifier(item->atom.text);
        // Each part is quoted by itself and the dots are put between them, so a dot inside a part
        // is not mistaken for a separator.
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
    std::vector<std::string> names;
    std::size_t index = start;
    while (true) {
        std::optional<std::string> name = quote_name_atom(item_at(items, index));
        if (!name) break;
        names.push_back(std::move(*name));
        // Going on only after a comma keeps the next keyword out of the list, as SET would itself
        // pass for a name. For "a, b set", index goes 0, 2, 3 and stops at SET. With no name at
        // start, the list is empty and the index is start.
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
    // The TABs depend on the length of the whole keyword text, so "search depth first by" is
    // passed as one string.
    out += tabs_to_value_column(keyword.size());
    out += join_texts(names, LIST_CONTINUATION);
    return out;
}

std::optional<std::size_t> find_using_word_any_case(std::span<const TreeItem> items, std::size_t start) {
    return find_search_cycle_word(items, start, "using");
}

std::optional<std::pair<std::string, std::size_t>> format_search_cycle(std::span<const TreeItem> items) {
    if (spells(item_at(items, 0), "cycle")) return format_cycle_clause(items, 0);
    if (!spells(item_at(items, 0), "search")) return std::nullopt;

    std::string kind;
    if (spells(item_at(items, 1), "depth")) {
        kind = "depth";
    } else if (spells(item_at(items, 1), "breadth")) {
        kind = "breadth";
    } else {
        return std::nullopt;
    }
    if (!spells(item_at(items, 2), "first") || !spells(item_at(items, 3), "by")) return std::nullopt;
    // Items 0 to 3 are the fixed words, so the names start at 4. With one name, SET is item 5, the
    // sequence column 6, and pos ends at 7.
    auto [names, pos] = collect_quoted_names(items, 4);
    if (names.empty()) return std::nullopt;
    std::string text = keyword_name_list("search " + kind + " first by", names);

    if (!spells(item_at(items, pos), "set")) return std::nullopt;
    const std::optional<std::string> sequence = quote_name_atom(item_at(items, pos + 1));
    if (!sequence) return std::nullopt;
    text += "\n\tset\t\t";
    text += *sequence;
    pos += 2;

    if (spells(item_at(items, pos), "cycle")) {
        std::optional<std::pair<std::string, std::size_t>> cycle = format_cycle_clause(items, pos);
        // A CYCLE that cannot be read declines the SEARCH as well; otherwise the caller would take
        // the CYCLE words for the start of the main statement.
        if (!cycle) return std::nullopt;
        text += '\n';
        text += cycle->first;
        // The CYCLE clause was read from the same items, so its index already counts the SEARCH
        // part and replaces pos instead of being added.
        pos = cycle->second;
    }
    return std::pair{std::move(text), pos};
}

}  // namespace braxwell::ir
