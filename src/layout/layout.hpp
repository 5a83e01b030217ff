// Helpers shared by every formatter: ordering of option items by an order
// table, and the layout primitives of the canonical layout (keyword cells
// padded to the value column, bracket blocks, indented and dedented blocks,
// lists continued at the value column, aligned name/value rows).
//
// Columns: a TAB advances to the next multiple of 8; depth d is d TABs; the
// value column is 24. Lengths of keywords and names are counted in bytes.
// No helper indents or dedents a line that begins inside a string, quoted
// name, dollar-quoted body or block comment spanning lines. Nothing here
// fails on any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/columns.hpp"
#include "base/written_text.hpp"
#include "text/scan.hpp"

namespace braxwell {

// Rank of an option item in an order table of lower-case option names. A
// name matches when the item (ASCII letters lowered) begins with it and the
// name is followed by the end of the item, a blank, a TAB, "(" or "="; the
// longest matching name wins (the later one among equal lengths). Items that
// match no name rank after all names, at the table's length.
std::size_t option_order_index(std::span<const std::string_view> order, std::string_view item);
// The position of the longest name of the order table, from position
// `best` on, that matches the lowered item as above; the name at `best`
// matches already, and a later name of equal length replaces it.
std::size_t longest_option_prefix(std::span<const std::string_view> order, std::string_view lowered_item,
                                  std::size_t best);

// The items sorted stably by option_order_index: known options in table
// order, unknown ones last in their input order.
std::vector<std::string> sort_strings_by(std::vector<std::string> items, std::span<const std::string_view> order);

// Column at which clause values start.
inline constexpr std::size_t VALUE_COLUMN = 24;

// The keyword and the TABs that bring it to the value column; a keyword of
// 24 bytes or more is followed by "\n\t\t\t" so its value starts at column
// 24 of the next line.
std::string keyword_cell(std::string_view keyword);
// depth TABs, the keyword, and the TABs to the value column. When the
// keyword reaches column 24 the value moves to the next line behind exactly
// three TABs, whatever the depth.
std::string keyword_line(std::string_view keyword, std::size_t depth);
// A clause whose value is a list: keyword_line(keyword, 1), then the items
// joined by LIST_CONTINUATION so that each stands at the value column. No
// items give the keyword line alone.
std::string format_keyword_list_line(std::string_view keyword, std::span<const std::string> items);
// keyword_line without the line break: a keyword that reaches column 24 is
// followed by one TAB, and the value stays on its line.
std::string clause_keyword_cell(std::string_view keyword, std::size_t depth);
// The TABs from column `length` to the value column; one TAB when the
// column is already reached.
std::string tabs_to_value_column(std::size_t length);

// The separator of a list whose items stand one per line at the value
// column of a depth-0 clause: a comma, a line feed and three TABs.
inline constexpr std::string_view LIST_CONTINUATION = ",\n\t\t\t";

// The texts with the separator between each two.
std::string join_texts(std::span<const std::string> texts, std::string_view separator);

// "()", "(item)" for one single-line item, otherwise a bracket block.
std::string parenthesize_list(std::span<const std::string> items, std::size_t depth);
// open ("(" or "["), a line feed, the items one per line at depth + 1
// joined by ",\n", a line feed, and the closer at depth. Only an item's
// first line is indented; later lines are the caller's. No items: the two
// brackets alone.
std::string format_bracket_block(char open, std::span<const std::string> items, std::size_t depth);
// Every line prefixed with indent, except empty lines and lines that begin
// inside a multi-line literal. One trailing line feed is dropped and not
// restored.
std::string indent_block(std::string_view text, std::string_view indent);
// A one-line comma list with each item after the first on its own line at
// the value column; a text that is laid out already (a top-level line feed)
// or holds fewer than two items comes back unchanged.
std::string wrap_list_at_value_column(std::string_view text);
// "(a, b, ...)" on one line broken into a bracket block at depth; anything
// else (one item, already broken, not bracketed) comes back unchanged.
std::string break_parenthesized_list(std::string_view text, std::size_t depth);
// The pieces between top-level commas, trimmed, empty ones dropped.
std::vector<std::string> split_top_level_commas(std::string_view text);
// The text of each range, trimmed of SQL white space; empty ones dropped.
std::vector<std::string> collect_trimmed_pieces(std::string_view text, std::span<const Range> ranges);
// keyword_line(heading, 1) followed by the rows, one per line at the value
// column, each value aligned on one tab stop past the longest name (never
// before column 48). A row with an empty value is its name alone. Rows are
// joined by separator + "\n\t\t\t".
std::string format_aligned_key_values(std::string_view heading,
                                      std::span<const std::pair<std::string, std::string>> rows,
                                      std::string_view separator);
// Trailing white space and then one ";" removed; nothing else.
std::string strip_trailing_semicolon(std::string_view text);
// Surrounding blank lines removed and the indentation common to all lines
// that begin outside multi-line literals removed from them. runs, when
// given, receives the runs of text copied.
std::string dedent_block(std::string_view text, CopiedRuns* runs = nullptr);
// Lines of text[0, pos) that begin outside multi-line literals.
std::size_t count_lines_outside_literals(std::string_view text, std::size_t pos);

// Tells, line by line, whether a line begins inside a literal or comment
// opened on an earlier line. A fresh state per walked block; a line begins
// inside a multi-line literal exactly when `carry` is non-empty before it
// is fed.
struct MultilineLiteralState {
    // The lines since the one on which the open literal began (from that
    // line's start), each followed by a line feed; empty when none is open.
    std::string carry;
    // Where in `carry` the open literal begins; 0 when none is open.
    std::size_t resume_offset = 0;

    // How far the scan of the open literal got, so that the next line
    // continues it instead of rescanning the whole carry (a literal spanning
    // thousands of lines would otherwise cost quadratic time). Only valid
    // while `resumable` is set; a state filled in by hand is rescanned.
    bool resumable = false;
    SegmentKind open_kind = SegmentKind::StringLiteral;
    bool string_escapes = false;
    std::size_t comment_depth = 0;
};

// Feeds one line (without its line feed) to the tracker.
void track_multiline_literal(MultilineLiteralState& state, std::string_view line);

// The lines of a text (one final line feed dropped), each passed through
// tidy (a line to its new text) unless it ends inside a literal, quoted
// name, dollar quote or block comment that goes on to the next line, where
// its white space belongs to that token; joined with line feeds, without a
// final one.
template <typename Tidy>
std::string tidy_code_lines(std::string_view text, Tidy&& tidy) {
    if (text.ends_with('\n')) text.remove_suffix(1);
    std::string out;
    if (text.empty()) return out;
    out.reserve(text.size());
    MultilineLiteralState state;
    std::size_t start = 0;
    while (true) {
        const std::size_t line_feed = text.find('\n', start);
        const std::string_view line =
            text.substr(start, line_feed == std::string_view::npos ? std::string_view::npos : line_feed - start);
        track_multiline_literal(state, line);
        if (state.carry.empty()) {
            out += tidy(line);
        } else {
            out += line;
        }
        if (line_feed == std::string_view::npos) break;
        out.push_back('\n');
        start = line_feed + 1;
    }
    return out;
}

}  // namespace braxwell
