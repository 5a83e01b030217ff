/*
 * Ranks option items against a table of names and builds the tab-aligned text of clauses, lists
 * and blocks. The ranking lowers an item, finds the longest table name it begins with, and sorts
 * by that position. Layout helpers are built from one another: keyword cells pad to the value
 * column, bracket blocks put one item per line, and list helpers split at top-level commas before
 * joining again. The block helpers walk a text line by line and feed each line to
 * track_multiline_literal, testing its carry before feeding, so that lines beginning inside a
 * literal keep their white space.
 */
#include "layout/layout.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "text/scan.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace braxwell {

namespace {

// Expects both sides in lower case. The byte after the name must end the word, so "cache" matches
// "cache 5" and "cache=5" but not "cache_size".
bool name_matches(std::string_view lowered_item, std::string_view name) {
    if (!lowered_item.starts_with(name)) return false;
    if (lowered_item.size() == name.size()) return true;
    const char next = lowered_item[name.size()];
    return next == ' ' || next == '\t' || next == '(' || next == '=';
}

}  // namespace

std::size_t option_order_index(std::span<const std::string_view> order, std::string_view item) {
    const std::string lowered = ascii_lowered(item);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Names before i have failed already, so the search for a longer match needs to look only
        // at later positions.
        if (name_matches(lowered, order[i])) return longest_option_prefix(order, lowered, i);
    }
    return order.size();
}

std::size_t longest_option_prefix(std::span<const std::string_view> order, std::string_view lowered_item,
                                  std::size_t best) {
    // Without this guard an out-of-range start would index past the table in the loop's size
    // comparison.
    if (best >= order.size()) return order.size();
    for (std::size_t i = best + 1; i < order.size(); ++i) {
        // ">=": of two names of equal length the later one is kept.
        if (order[i].size() >= order[best].size() && name_matches(lowered_item, order[i])) best = i;
    }
    return best;
}

std::vector<std::string> sort_strings_by(std::vector<std::string> items, std::span<const std::string_view> order) {
    std::vector<std::pair<std::size_t, std::string>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) {
        // The key is taken in its own statement because the next one moves the string away.
        const std::size_t key = option_order_index(order, item);
        keyed.emplace_back(key, std::move(item));
    }
    // Stability matters: all unknown items share the key order.size(), and only a stable sort
    // keeps them in input order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
    return items;
}

}  // namespace braxwell

// ---------------------------------------------------------------------------
// Layout primitives.

namespace braxwell {

namespace {

// each(line) for the lines of the text without one trailing line feed,
// split at every line feed; an empty remainder gives no lines.
template <typename Each>
void each_block_line(std::string_view text, Each&& each) {
    // Only one line feed goes, so "a\n\n" still gives two lines, "a" and an empty one.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.empty()) return;
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            each(text.substr(start));
            return;
        }
        each(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// The views point into text, which must outlive them; dedent_block also relies on this to turn a
// line back into an offset.
std::vector<std::string_view> block_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    each_block_line(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string_view leading_blanks(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return line.substr(0, n);
}

// --- Continuing the scan of a literal left open at the end of a line. ---
// These follow the scanner's rules for each kind, started where the scan of
// the previous buffer stopped. Every carried buffer ends in a line feed,
// which no delimiter contains, so a closing delimiter can only appear in
// the bytes added since.

bool is_word_byte(char ch) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the last test without
    // the cast.
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// Whether the string constant whose quote is at `quote` uses backslash escapes.
bool string_uses_escapes(std::string_view text, std::size_t quote) {
    if (quote == 0 || (text[quote - 1] != 'E' && text[quote - 1] != 'e')) return false;
    // Walks back to the start of the word that ends in the E. The E is a prefix when it stands
    // alone or the run starts with a digit or "$", which cannot start a name: 1E'..' uses escapes,
    // while in date'..' the e belongs to the name.
    std::size_t run = quote - 1;
    while (run > 0 && is_word_byte(text[run - 1])) --run;
    return run == quote - 1 || is_digit_byte(text[run]) || text[run] == '$';
}

std::optional<std::size_t> continue_string(std::string_view text, std::size_t from, bool escapes) {
    const auto [end, terminated] = scan_continued_string(text, from, escapes);
    if (!terminated) return std::nullopt;
    return end;
}

std::optional<std::size_t> continue_quoted_name(std::string_view text, std::size_t i) {
    while (true) {
        i = text.find('"', i);
        if (i == std::string_view::npos) return std::nullopt;
        // A doubled quote stands for one quote inside the name, so both are skipped. A pair cannot
        // straddle two lines, since the carried buffer has a line feed between them.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            i += 2;
            continue;
        }
        return i + 1;
    }
}

std::optional<std::size_t> continue_dollar_quote(std::string_view text, std::size_t open, std::size_t from) {
    // Reads the delimiter back from the opening: for "$fn$ ..." it is "$fn$", for "$$" it is "$$".
    // Starting the search no earlier than tag_end + 1 keeps the opening delimiter from being taken
    // for the closing one.
    const std::size_t tag_end = text.find('$', open + 1);
    if (tag_end == std::string_view::npos) return std::nullopt;  // not a dollar quote; cannot happen
    const std::string_view delimiter = text.substr(open, tag_end + 1 - open);
    const std::size_t close = text.find(delimiter, std::max(from, tag_end + 1));
    if (close == std::string_view::npos) return std::nullopt;
    return close + delimiter.size();
}

// End of the literal open at state.resume_offset, continued over the bytes
// from `from` on; nothing while it stays open.
std::optional<std::size_t> continue_open_literal(std::string_view buffer, std::size_t from,
                                                 MultilineLiteralState& state) {
    switch (state.open_kind) {
        case SegmentKind::StringLiteral:
            return continue_string(buffer, from, state.string_escapes);
        case SegmentKind::QuotedIdentifier:
            return continue_quoted_name(buffer, from);
        case SegmentKind::DollarQuoted:
            return continue_dollar_quote(buffer, state.resume_offset, from);
        case SegmentKind::BlockComment:
            // The depth is passed by reference, so nesting reached on one line is still known when
            // the next line is fed.
            return continue_block_comment(buffer, from, state.comment_depth);
        case SegmentKind::LineComment:
            break;
    }
    return from;  // a line comment ends at its line
}

// Call only after carry and resume_offset are set, since both are read here. The carry starts at
// the beginning of the literal's line, so an E before the quote is still in it.
void remember_open_literal(MultilineLiteralState& state, SegmentKind kind) {
    state.resumable = true;
    state.open_kind = kind;
    state.string_escapes = false;
    state.comment_depth = 0;
    if (kind == SegmentKind::StringLiteral) {
        state.string_escapes = string_uses_escapes(state.carry, state.resume_offset);
    } else if (kind == SegmentKind::BlockComment) {
        // Leaves the depth the comment still has at the end of the carry.
        (void)continue_block_comment(state.carry, state.resume_offset, state.comment_depth);
    }
}

}  // namespace

std::string keyword_cell(std::string_view keyword) {
    // An 8-byte keyword gets two TABs, to columns 16 and 24; one of 24 bytes has no room left and
    // breaks the line.
    if (keyword.size() >= VALUE_COLUMN) return std::string(keyword) + "\n\t\t\t";
    return std::string(keyword) + tabs_to_value_column(keyword.size());
}

std::string keyword_line(std::string_view keyword, std::size_t depth) {
    std::string out = tabs(depth);
    out += keyword;
    // The indentation counts towards the column: at depth 1 a 15-byte keyword ends at column 23
    // and takes one TAB, while a 16-byte one reaches 24 and breaks.
    const std::size_t column = TAB_WIDTH * depth + keyword.size();
    out += column < VALUE_COLUMN ? tabs_to_value_column(column) : std::string("\n\t\t\t");
    return out;
}

std::string format_keyword_list_line(std::string_view keyword, std::span<const std::string> items) {
    return keyword_line(keyword, 1) + join_texts(items, LIST_CONTINUATION);
}

std::string clause_keyword_cell(std::string_view keyword, std::size_t depth) {
    std::string out = tabs(depth);
    out += keyword;
    out += tabs_to_value_column(TAB_WIDTH * depth + keyword.size());
    return out;
}

std::string tabs_to_value_column(std::size_t length) { return tabs(tabs_between(length, VALUE_COLUMN)); }

std::string parenthesize_list(std::span<const std::string> items, std::size_t depth) {
    if (items.empty()) return "()";
    // A single item that holds a line feed still goes to the bracket block.
    if (items.size() == 1 && items[0].find('\n') == std::string::npos) return "(" + items[0] + ")";
    return format_bracket_block('(', items, depth);
}

std::string format_bracket_block(char open, std::span<const std::string> items, std::size_t depth) {
    const char close = open == '[' ? ']' : ')';
    std::string out(1, open);
    if (items.empty()) return out + close;
    const std::string inner = tabs(depth + 1);
    // Room for the brackets, line feeds, separators and closing indentation, with one byte to
    // spare: the item "abc" at depth 0 takes 8 bytes and 9 are reserved.
    std::size_t size = depth + 3;
    for (const std::string& item : items) size += item.size() + inner.size() + 2;
    out.reserve(size);
    out += '\n';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ",\n";
        out += inner;
        out += items[i];
    }
    out += '\n';
    out += tabs(depth);
    out += close;
    return out;
}

std::string join_texts(std::span<const std::string> texts, std::string_view separator) {
    std::string out;
    std::size_t size = 0;
    for (const std::string& text : texts) size += text.size() + separator.size();
    out.reserve(size);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

std::string indent_block(std::string_view text, std::string_view indent) {
    std::string out;
    // An estimate of one indent per eight bytes of text; a text of shorter lines merely makes the
    // string grow.
    out.reserve(text.size() + text.size() / 8 * indent.size() + indent.size());
    MultilineLiteralState state;
    bool first = true;
    each_block_line(text, [&](std::string_view line) {
        if (!first) out += '\n';
        first = false;
        // The carry must be tested before the line is fed below: at this point it tells whether
        // this line begins inside a literal, afterwards whether the next one does.
        if (!line.empty() && state.carry.empty()) out += indent;
        out += line;
        track_multiline_literal(state, line);
    });
    return out;
}

std::string wrap_list_at_value_column(std::string_view text) {
    if (!delimiter_positions(text, "\n").empty()) return std::string(text);
    const std::vector<std::string> items = split_top_level_commas(text);
    // Empty pieces are dropped before this count, so "a," has one item and comes back as it was,
    // comma included.
    if (items.size() < 2) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += LIST_CONTINUATION;
        out += items[i];
    }
    return out;
}

std::string break_parenthesized_list(std::string_view text, std::size_t depth) {
    const std::string_view trimmed = trim_sql_space(text);
    // The size test keeps the subtraction of 2 below from wrapping on a lone bracket. Unlike in
    // wrap_list_at_value_column, a line feed anywhere, even inside a literal, leaves the text
    // unchanged.
    if (trimmed.size() > 1 && trimmed.front() == '(' && trimmed.back() == ')' &&
        trimmed.find('\n') == std::string_view::npos) {
        const std::vector<std::string> items = split_top_level_commas(trimmed.substr(1, trimmed.size() - 2));
        if (items.size() >= 2) return format_bracket_block('(', items, depth);
    }
    return std::string(text);
}

std::vector<std::string> split_top_level_commas(std::string_view text) {
    return collect_trimmed_pieces(text, split_at_top_level(text, ','));
}

std::vector<std::string> collect_trimmed_pieces(std::string_view text, std::span<const Range> ranges) {
    std::vector<std::string> pieces;
    for (const Range& range : ranges) {
        // Skips a range that is reversed or runs past the text; the subtraction and substr below
        // depend on both tests.
        if (range.start > range.end || range.end > text.size()) continue;
        const std::string_view piece = trim_sql_space(text.substr(range.start, range.end - range.start));
        if (!piece.empty()) pieces.emplace_back(piece);
    }
    return pieces;
}

std::string format_aligned_key_values(std::string_view heading,
                                      std::span<const std::pair<std::string, std::string>> rows,
                                      std::string_view separator) {
    std::size_t name_column = TAB_WIDTH;
    if (!rows.empty()) {
        std::size_t longest = 0;
        // With a longest name of 6 bytes the result is 7 / 8 * 8 + 8 = 8, a gap of two; with 7
        // bytes it is 16.
        for (const auto& row : rows) longest = std::max(longest, row.first.size());
        // The first multiple of 8 that leaves at least two columns after the
        // longest name.
        name_column = (longest + 1) / TAB_WIDTH * TAB_WIDTH + TAB_WIDTH;
    }
    // Names start at column 24, so values stand at 48 for names of up to 22 bytes; a 23-byte name
    // gives name_column 32 and moves every value to 56.
    const std::size_t value_column = VALUE_COLUMN + std::max(VALUE_COLUMN, name_column);

    std::string out = keyword_line(heading, 1);
    const std::string row_separator = std::string(separator) + "\n\t\t\t";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += row_separator;
        const auto& [name, value] = rows[i];
        out += name;
        // Leaving before the TABs keeps trailing white space off the row; the separator is still
        // added at the start of the next row.
        if (value.empty()) continue;
        out += tabs(tabs_between(VALUE_COLUMN + name.size(), value_column));
        out += value;
    }
    return out;
}

std::string strip_trailing_semicolon(std::string_view text) {
    std::string_view trimmed = trim_sql_space_end(text);
    // White space before the semicolon stays, as does a second semicolon: "x;;" becomes "x;".
    if (trimmed.ends_with(';')) trimmed.remove_suffix(1);
    return std::string(trimmed);
}

std::string dedent_block(std::string_view text, CopiedRuns* runs) {
    // Cleared ahead of the early return, so a blank text leaves no runs from an earlier call.
    if (runs != nullptr) runs->clear();
    std::vector<std::string_view> lines = block_lines(text);
    std::size_t first = 0;
    std::size_t last = lines.size();
    while (first < last && is_sql_blank(lines[first])) ++first;
    while (last > first && is_sql_blank(lines[last - 1])) --last;
    if (first == last) return {};
    const std::span<const std::string_view> kept(lines.data() + first, last - first);

    std::string_view prefix;
    bool have_prefix = false;
    MultilineLiteralState scan;
    for (const std::string_view line : kept) {
        // Blank lines and lines beginning inside a literal have no say in the common indentation.
        if (scan.carry.empty() && !is_sql_blank(line)) {
            const std::string_view run = leading_blanks(line);
            if (!have_prefix) {
                prefix = run;
                have_prefix = true;
            } else {
                std::size_t common = 0;
                while (common < prefix.size() && common < run.size() && prefix[common] == run[common]) ++common;
                // The prefix only ever shrinks, and by exact bytes: "\t\ta" and "\t  b" share one
                // TAB. Once it is empty no later line can change it, so the loop stops.
                prefix = prefix.substr(0, common);
            }
            if (prefix.empty()) break;
        }
        track_multiline_literal(scan, line);
    }

    std::string out;
    out.reserve(text.size());
    // The second pass needs a fresh tracker, as the first may have stopped partway through the
    // lines.
    MultilineLiteralState strip;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string_view line = kept[i];
        if (i > 0) out += '\n';
        const auto start = static_cast<std::size_t>(line.data() - text.data());
        // A white-space line shorter than the prefix fails starts_with and is copied whole.
        const bool dedented = strip.carry.empty() && line.starts_with(prefix);
        copy_run(out, text, start + (dedented ? prefix.size() : 0), start + line.size(), runs);
        track_multiline_literal(strip, line);
    }
    return out;
}

std::size_t count_lines_outside_literals(std::string_view text, std::size_t pos) {
    std::size_t count = 0;
    MultilineLiteralState state;
    // A partly covered last line counts: for "a\nb", pos 2 gives 1 and pos 3 gives 2.
    for (const std::string_view line : block_lines(text.substr(0, std::min(pos, text.size())))) {
        if (state.carry.empty()) ++count;
        track_multiline_literal(state, line);
    }
    return count;
}

namespace {

// Whether a line that begins outside any literal ends inside one. A
// literal, quoted name, dollar quote or comment that closes on the line
// ends where it ends whether or not the line feed follows, and one that
// does not close is open either way (a line comment is read up to the end
// of the line): the line is read in place, without the copy that the
// carry of an open literal needs.
bool opens_literal(std::string_view line) {
    RunCache runs;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::optional<Segment> segment = scan_segment(line, pos, runs);
        if (!segment) {
            ++pos;
        } else if (!segment->terminated) {
            return true;
        } else {
            pos = segment->end;
        }
    }
    return false;
}

}  // namespace

void track_multiline_literal(MultilineLiteralState& state, std::string_view line) {
    // The common case: nothing is open and the line opens nothing, so no buffer is built.
    if (state.carry.empty() && state.resume_offset == 0 && !opens_literal(line)) {
        state = MultilineLiteralState{};
        return;
    }
    // The state is rebuilt from scratch; what is open so far is kept aside.
    MultilineLiteralState open = std::exchange(state, MultilineLiteralState{});
    std::string buffer = std::move(open.carry);
    const std::size_t carried = buffer.size();
    std::size_t pos = open.resume_offset;

    buffer += line;
    buffer += '\n';
    const std::size_t line_feed = buffer.size() - 1;

    // A state that fails these tests is scanned again from its resume_offset instead.
    if (carried > 0 && open.resumable && pos < carried) {
        const std::optional<std::size_t> end = continue_open_literal(buffer, carried, open);
        if (!end) {
            open.carry = std::move(buffer);
            state = std::move(open);
            return;
        }
        // The literal closed on this line; the rest of the line is scanned, as it may open
        // another.
        pos = *end;
    }

    RunCache runs;
    while (pos <= line_feed) {
        const std::optional<Segment> segment = scan_segment(buffer, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        if (segment->terminated) {
            pos = segment->end;
            continue;
        }
        // Finds the start of the line on which the open literal begins, so that earlier lines
        // leave the carry. From "a 'x\ny' || 'z\n" the second literal at 11 gives the carry "y' ||
        // 'z\n" and resume_offset 6. The test for 0 keeps pos - 1 from wrapping.
        const std::size_t previous_line_feed = pos == 0 ? std::string::npos : buffer.rfind('\n', pos - 1);
        const std::size_t start = previous_line_feed == std::string::npos ? 0 : previous_line_feed + 1;
        state.carry = buffer.substr(start);
        state.resume_offset = pos - start;
        remember_open_literal(state, segment->kind);
        return;
    }
}

}  // namespace braxwell
