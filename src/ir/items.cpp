#include "ir/items.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "ir/expr_layout.hpp"
#include "ir/special_call.hpp"

namespace braxwell::ir {

namespace {

bool is_xml_family(std::string_view name) { return name.starts_with("xml"); }

// The families whose clause words are made Words inside a group: a group
// that is the argument list of a special call, and everything nested in it.
struct ClauseWordFamilies {
    bool xml = false;
    bool json = false;
    // On the level that is an XML call's argument list: where its clause
    // words stand that take an argument (xml_argument_word_places).
    const std::vector<std::size_t>* xml_argument_places = nullptr;
};

// The clause-word marking of mark_xml_clause_words and
// mark_json_clause_words for one atom of a level. Applying both markings
// of every enclosing special call at once gives what marking each call's
// argument list in turn gives (both only ever turn a Name into a Word of the
// same text), but in one pass instead of once per enclosing call.
TreeItem marked_atom(std::span<const TreeItem> level, std::size_t i, ClauseWordFamilies families) {
    const TreeItem& item = level[i];
    if (!is_atom(item, AtomKind::Name)) return item;
    if (families.xml_argument_places != nullptr && std::ranges::binary_search(*families.xml_argument_places, i)) {
        return make_word(*unquoted_name(item));
    }
    if (families.xml && !is_group(item_at(level, i + 1), '(') &&
        std::ranges::find(XML_CLAUSE_WORDS, item.atom.text) != XML_CLAUSE_WORDS.end()) {
        return make_word(item.atom.text);
    }
    if (families.json) {
        if (const std::optional<std::string> name = unquoted_name(item);
            name && std::ranges::find(JSON_CLAUSE_WORDS, *name) != JSON_CLAUSE_WORDS.end()) {
            return make_word(*name);
        }
    }
    return item;
}

}  // namespace

// --- One-line item text -----------------------------------------------------

bool has_special_syntax_call(std::span<const TreeItem> items) {
    return any_item_in_tree(items, [](std::span<const TreeItem> level, std::size_t i) {
        const TreeItem& item = level[i];
        return is_word_or_name(item) && is_group(item_at(level, i + 1), '(') &&
               is_special_syntax_function(ascii_lowered(item.atom.text));
    });
}

std::vector<TreeItem> rewrite_special_syntax_calls(std::span<const TreeItem> items) {
    struct LevelState {
        ClauseWordFamilies families;
        // Set by a rewritten call name for the argument group after it.
        std::optional<bool> pending_xml;
    };
    // The places of each XML call's argument list met, kept while the
    // levels' states point into them.
    std::deque<std::vector<std::size_t>> places;
    const auto step = [&places](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out,
                                LevelState& state, LevelState& child) {
        const TreeItem& item = level[i];
        const std::optional<bool> pending = std::exchange(state.pending_xml, std::nullopt);
        if (item.kind == ItemKind::Group) {
            child = LevelState{{state.families.xml, state.families.json, nullptr}, std::nullopt};
            if (pending) (*pending ? child.families.xml : child.families.json) = true;
            if (pending && *pending) {
                // The call's name stands right before its argument list.
                places.push_back(xml_argument_word_places(*unquoted_name(level[i - 1]), item.children));
                child.families.xml_argument_places = &places.back();
            }
            return i;
        }
        if (is_group(item_at(level, i + 1), '(')) {
            if (const std::optional<std::string> name = unquoted_name(item);
                name && is_special_syntax_function(*name)) {
                state.pending_xml = is_xml_family(*name);
                out.push_back(make_word(*name));
                return i + 1;
            }
        }
        out.push_back(marked_atom(level, i, state.families));
        return i + 1;
    };
    return rewrite_levels_with(items, LevelState{}, step);
}

std::string render_items(std::span<const TreeItem> items) {
    if (!has_special_syntax_call(items)) return render_plain_items(items);
    return render_plain_items(rewrite_special_syntax_calls(items));
}

// --- The top level of a list ----------------------------------------------------

std::vector<std::span<const TreeItem>> split_items_at_commas(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        parts.push_back(items.subspan(start, i - start));
        start = i + 1;
    }
    return parts;
}

bool holds_top_level_set_operator(std::span<const TreeItem> items) {
    return std::any_of(items.begin(), items.end(), [](const TreeItem& item) {
        return is_word(item, "union") || is_word(item, "intersect") || is_word(item, "except");
    });
}

std::optional<std::size_t> find_word(std::span<const TreeItem> items, std::size_t start, std::string_view word) {
    for (std::size_t i = start; i < items.size(); ++i) {
        if (is_word(items[i], word)) return i;
    }
    return std::nullopt;
}

// --- Expressions over lines -------------------------------------------------

std::vector<std::string> render_expression_lines(std::span<const Expr> exprs, std::uint32_t depth) {
    std::vector<std::string> lines;
    lines.reserve(exprs.size());
    for (const Expr& expr : exprs) {
        std::string line = tabs(depth + 1);
        line += render_expression_multiline(expr, depth + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- Refusal tests ------------------------------------------------------------

namespace {

// The Word default at index i of its list, followed by the Word values, with
// no Word insert before it in that list.
bool is_stray_at(std::span<const TreeItem> level, std::size_t i) {
    if (!is_word(level[i], "default") || !is_word(item_at(level, i + 1), "values")) return false;
    return std::none_of(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(i),
                        [](const TreeItem& item) { return is_word(item, "insert"); });
}

}  // namespace

bool is_stray_default_values(std::span<const TreeItem> items, std::size_t& position, const TreeItem& item) {
    const std::size_t index = position++;
    if (item.kind == ItemKind::Text) return false;
    if (item.kind == ItemKind::Group) return holds_stray_default_values(item.children);
    // The item stands at `index` of the list; its neighbours are read there.
    return index < items.size() && is_word(item, "default") && is_stray_at(items, index);
}

bool holds_stray_default_values(std::span<const TreeItem> items) { return any_item_in_tree(items, is_stray_at); }

}  // namespace braxwell::ir
