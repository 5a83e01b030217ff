// Columns of the canonical layout: a TAB advances to the next multiple of
// TAB_WIDTH. Every column computation of the formatter goes through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace braxwell {

inline constexpr std::size_t TAB_WIDTH = 8;

// The column a TAB at `column` advances to.
inline constexpr std::size_t next_tab_stop(std::size_t column) { return (column / TAB_WIDTH + 1) * TAB_WIDTH; }

// The TABs from column `from` to the tab stop `to` (a multiple of
// TAB_WIDTH); at least one.
inline constexpr std::size_t tabs_between(std::size_t from, std::size_t to) {
    if (from >= to) return 1;
    return to / TAB_WIDTH - from / TAB_WIDTH;
}

// count TABs.
inline std::string tabs(std::size_t count) { return std::string(count, '\t'); }

// The column after a line's prefix, counting each byte that is no TAB as
// one column.
inline std::size_t column_after(std::string_view prefix) {
    std::size_t column = 0;
    for (const char c : prefix) column = c == '\t' ? next_tab_stop(column) : column + 1;
    return column;
}

}  // namespace braxwell
