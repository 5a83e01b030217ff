#include "sql_ddl/transaction_modes.hpp"

#include <algorithm>
#include <vector>

#include "layout/layout.hpp"
#include "text/scan.hpp"

namespace braxwell::sql_ddl {

int transaction_mode_rank(std::string_view item) {
    const std::string_view first = item.substr(0, item.find(' '));
    if (first == "isolation") return 0;
    if (first == "read") return 1;
    return 2;
}

namespace {

std::string_view without_trailing_commas(std::string_view word) {
    while (word.ends_with(',')) word.remove_suffix(1);
    return word;
}

// Whether the word opens a mode of its own, given the word before it (its
// commas taken off): READ after REPEATABLE or LEVEL belongs to the
// isolation level, DEFERRABLE after NOT to NOT DEFERRABLE.
bool starts_mode(std::string_view word, std::string_view previous, bool have_item) {
    if (word == "not" || word == "isolation") return true;
    if (word == "read") return previous != "repeatable" && previous != "level";
    if (word == "deferrable") return !(previous == "not" && have_item);
    return !have_item;
}

}  // namespace

std::string format_transaction_modes(std::string_view text) {
    const bool semicolon = text.ends_with(';');
    if (semicolon) text.remove_suffix(1);
    // The keyword cell ends at the last line feed or TAB in code: a literal
    // may hold either.
    std::size_t modes_start = 0;
    for (const std::string_view delimiter : {"\n", "\t"}) {
        const auto positions = delimiter_positions(text, delimiter);
        if (!positions.empty()) modes_start = std::max(modes_start, positions.back() + 1);
    }
    const std::string_view modes = text.substr(modes_start);

    std::vector<std::string> items;
    std::string_view previous;
    for (const Range& range : split_at_top_level(modes, ' ')) {
        const std::string_view word = modes.substr(range.start, range.end - range.start);
        if (word.empty()) continue;
        const std::string_view bare = without_trailing_commas(word);
        if (starts_mode(bare, previous, !items.empty())) {
            items.emplace_back(word);
        } else {
            items.back() += ' ';
            items.back() += word;
        }
        previous = bare;
    }
    const bool commas = std::ranges::any_of(items, [](const std::string& item) { return item.ends_with(','); });
    for (std::string& item : items) {
        while (item.ends_with(',')) item.pop_back();
    }
    std::ranges::stable_sort(items, {}, [](const std::string& item) { return transaction_mode_rank(item); });

    std::string out(text.substr(0, modes_start));
    out += join_texts(items, commas ? LIST_CONTINUATION : std::string_view("\n\t\t\t"));
    if (semicolon) out += ';';
    return out;
}

}  // namespace braxwell::sql_ddl
