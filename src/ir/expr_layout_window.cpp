// Window definitions and frames: the items inside OVER (...) or a WINDOW
// entry, one clause per line.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "layout/layout.hpp"

namespace braxwell::ir {

// --- Window definitions -----------------------------------------------------

namespace {

// Words that format_window_frame prints as they stand; whatever lies between two of them is an
// operand. The clause keywords rows, range and groups are absent because format_window_definition
// has taken them off before the frame is formatted.
constexpr std::array<std::string_view, 12> FRAME_WORDS = {
    "no",      "and",     "row",     "ties",      "group",     "others",
    "between", "current", "exclude", "unbounded", "preceding", "following",
};

// The kind is tested as well as the text, so a Name spelled like a frame word stays part of an
// operand.
bool is_frame_word(const TreeItem& item) {
    return is_atom(item, AtomKind::Word) &&
           std::find(FRAME_WORDS.begin(), FRAME_WORDS.end(), item.atom.text) != FRAME_WORDS.end();
}

struct WindowClause {
    std::string keyword;
    std::vector<TreeItem> items;
};

// A frame clause writes its keyword cell and the frame on one line; any
// other clause is a comma list.
std::string window_clause_text(const WindowClause& clause) {
    if (clause.keyword == "rows" || clause.keyword == "range" || clause.keyword == "groups") {
        return clause_keyword_cell(clause.keyword, 1) + format_window_frame(clause.items);
    }
    return render_window_clause(Clause{clause.keyword, clause.items, 1});
}

}  // namespace

// The word "groups" arrives as a Name and could equally be a window or a column, so it counts as a
// keyword only when the next item can begin a frame. In "groups 2 preceding" it is the keyword; in
// "order by groups desc" it is a sort key. The returned views point at string literals, so they
// outlive the items.
std::optional<std::string_view> frame_keyword_at(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size()) return std::nullopt;
    const TreeItem& item = items[index];
    if (is_word(item, "rows")) return "rows";
    if (is_word(item, "range")) return "range";
    if (is_atom(item, AtomKind::Name) && item.atom.text == "groups" && index + 1 < items.size()) {
        const TreeItem& next = items[index + 1];
        if (is_atom(next, AtomKind::Number) || is_word(next, "unbounded") || is_word(next, "between") ||
            is_word(next, "current")) {
            return "groups";
        }
    }
    return std::nullopt;
}

std::string format_window_frame(std::span<const TreeItem> items) {
    std::vector<std::string> pieces;
    std::size_t run_start = 0;
    const auto close_run = [&](std::size_t end) {
        // Two frame words in a row leave an empty run, which must add no piece or the join would
        // write a double blank.
        if (end > run_start) pieces.push_back(format_item_list(items.subspan(run_start, end - run_start), 3));
    };
    // For "between 1 preceding and current row", "between" is pushed and run_start becomes 1;
    // "preceding" at index 2 then closes the run holding 1 before it is pushed itself.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!is_frame_word(items[i])) continue;
        close_run(i);
        pieces.push_back(items[i].atom.text);
        run_start = i + 1;
    }
    close_run(items.size());
    return join_texts(pieces, " ");
}

std::optional<std::string> format_window_definition(std::span<const TreeItem> items, std::uint32_t depth) {
    if (items.empty()) return std::nullopt;
    std::optional<std::string> window_name;
    std::size_t i = 0;
    // The keyword test comes first so that "groups 1 preceding" is read as a frame and not as a
    // window called groups.
    if (is_atom(items.front(), AtomKind::Name) && !frame_keyword_at(items, 0)) {
        window_name = render_items(items.subspan(0, 1));
        i = 1;
    }
    std::vector<WindowClause> clauses;
    while (i < items.size()) {
        // Without "by" after it, the word falls through and is kept as an ordinary item of the
        // clause before it.
        if ((is_word(items[i], "partition") || is_word(items[i], "order")) && i + 1 < items.size() &&
            is_word(items[i + 1], "by")) {
            clauses.push_back({items[i].atom.text + " by", {}});
            i += 2;
            continue;
        }
        if (auto keyword = frame_keyword_at(items, i)) {
            clauses.push_back({std::string(*keyword), {}});
            ++i;
            continue;
        }
        // An item ahead of the first clause, such as a second name, has no clause to join, so the
        // whole definition is declined and nothing is dropped.
        if (clauses.empty()) return std::nullopt;
        clauses.back().items.push_back(items[i]);
        ++i;
    }
    // A window name with no clause after it ends here.
    if (clauses.empty()) return std::nullopt;
    std::vector<std::string> lines;
    if (window_name) lines.push_back("\t" + *window_name);
    for (const WindowClause& clause : clauses) lines.push_back(window_clause_text(clause));
    return indent_with_tabs(join_texts(lines, "\n"), depth);
}

}  // namespace braxwell::ir
