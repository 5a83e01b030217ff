// The lexical scanner: where literals and comments begin and end, and the
// walks built on it that work at bracket depth 0 outside them.
// Positions are byte offsets; nothing here fails on any input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/written_text.hpp"

namespace braxwell {

// The classes of a byte in the lexical rules, one table for the scanner and
// the tokenizer, looked up once per byte. Every byte of 0x80 or more counts
// as a letter of a name: for valid UTF-8 that is every character above
// U+007F, and it never splits a character.
enum ByteClass : std::uint8_t { BYTE_SPACE = 1, BYTE_DIGIT = 2, BYTE_LETTER = 4, BYTE_NAME_START = 8, BYTE_NAME = 16 };
inline constexpr std::array<std::uint8_t, 256> BYTE_CLASSES = [] {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool space = c == ' ' || (c >= 9 && c <= 13);
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool name_start = letter || c == '_' || c >= 0x80;
        const bool name = name_start || digit || c == '$';
        classes[c] =
            static_cast<std::uint8_t>((space ? BYTE_SPACE : 0) | (digit ? BYTE_DIGIT : 0) | (letter ? BYTE_LETTER : 0) |
                                      (name_start ? BYTE_NAME_START : 0) | (name ? BYTE_NAME : 0));
    }
    return classes;
}();
inline bool has_byte_class(char c, ByteClass which) {
    return (BYTE_CLASSES[static_cast<unsigned char>(c)] & which) != 0;
}
// A byte that may begin a name: a letter, "_" or a byte of a multi-byte character.
inline bool is_name_start_byte(char c) { return has_byte_class(c, BYTE_NAME_START); }
// A byte that may continue a name: those, digits and "$".
inline bool is_name_byte(char c) { return has_byte_class(c, BYTE_NAME); }
// The whole text is one name written bare: a name-start byte, then name
// bytes (PostgreSQL folds its ASCII letters to lower case).
inline bool is_bare_name(std::string_view text) {
    if (text.empty() || !is_name_start_byte(text.front())) return false;
    for (const char c : text.substr(1)) {
        if (!is_name_byte(c)) return false;
    }
    return true;
}
// A byte of an operator: a run of them is read as one operator.
inline bool is_operator_char(unsigned char c) {
    switch (c) {
        case '!':
        case '#':
        case '%':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '<':
        case '=':
        case '>':
        case '?':
        case '@':
        case '^':
        case '|':
        case '~':
        case '`':
            return true;
        default:
            return false;
    }
}

enum class SegmentKind { StringLiteral, QuotedIdentifier, DollarQuoted, LineComment, BlockComment };

struct Segment {
    std::size_t end = 0;
    SegmentKind kind = SegmentKind::StringLiteral;
    bool terminated = false;
};

// A byte range [start, end).
struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Range&) const = default;
};

// Whether a literal, quoted name, dollar quote or comment can begin with
// this byte. Byte-by-byte walks ask it first: most bytes begin none, and
// the answer for them needs no call.
inline bool may_begin_segment(char c) { return c == '"' || c == '\'' || c == '$' || c == '-' || c == '/'; }

std::optional<Segment> scan_segment_at(std::string_view text, std::size_t pos);
inline std::optional<Segment> scan_segment(std::string_view text, std::size_t pos) {
    if (pos < text.size() && !may_begin_segment(text[pos])) return std::nullopt;
    return scan_segment_at(text, pos);
}

// Where the numeric constant that begins at pos ends, as the tokenizer
// reads one: 0b, 0o and 0x integers, and digits with "_" between two of
// them, at most one "." and one exponent.
std::size_t number_end(std::string_view text, std::size_t pos);

// A (nestable) block comment continued from i with `depth` comments open
// (updated as it goes): the offset just past the comment that closes the
// outermost one, or nothing when the text ends first.
std::optional<std::size_t> continue_block_comment(std::string_view text, std::size_t i, std::size_t& depth);
// The body of a string constant from `from` (just after its opening quote, or
// anywhere inside it): the end just past the closing quote and whether one was
// found. With escapes a backslash also skips the byte after it.
std::pair<std::size_t, bool> scan_string_body(std::string_view text, std::size_t from, bool escapes);
// Where a string constant that ends at `at` goes on, as PostgreSQL's scanner
// reads it: at the quote after white space and "--" comments (each running
// to a line break) with a line break among them; and whether comments stand
// there. Nothing when the constant ends at `at` (a block comment between
// ends it).
struct StringContinuation {
    std::size_t quote = 0;
    bool comments = false;
};
std::optional<StringContinuation> string_continuation(std::string_view text, std::size_t at);
// The same as scan_string_body, then on over continuation pieces.
std::pair<std::size_t, bool> scan_continued_string(std::string_view text, std::size_t from, bool escapes);
// Where the string constant whose first piece ends at `end` ends, over the
// pieces that continue it (after white space with a line break and "--"
// comments): to the server the pieces are one constant and the comments
// white space, so the tokenizer takes the whole as one constant. `end` when
// no piece continues it.
std::size_t continued_string_end(std::string_view text, std::size_t end, bool escapes);
// The pieces of a string constant continued over line breaks, the first
// one's quote at `quote`: each from its quote to its end (past its closing
// quote, or the end of the text when it is never closed).
std::vector<Range> string_pieces(std::string_view constant, std::size_t quote, bool escapes);
// A constant taken whole over its pieces, written as the tokenizer keeps
// it: each piece as written, the next one on a line of its own, and the
// comments between them each on its line or after the piece it followed,
// with the blanks around them dropped. One canonical spelling, so that a
// piece indented by a layout reads the same again; the server reads the
// same constant from every spelling.
std::string written_continued_string(std::string_view constant, bool escapes);
// The constant with indent put at the start of each line that lies between
// its pieces (a line inside a piece is part of its value and stays as it
// is), and whether it has more than one piece.
std::pair<std::string, bool> indent_string_pieces(std::string_view constant, std::string_view indent);
// The "--" comments between the pieces of a string constant that the
// tokenizer took whole over them, as ranges of its text.
std::vector<Range> comments_between_pieces(std::string_view constant);
std::optional<std::pair<SegmentKind, std::size_t>> scan_segment_kind(std::string_view text, std::size_t pos);

// The word that begins at pos, or nothing when pos starts no word.
std::optional<Range> word_at(std::string_view text, std::size_t pos);
// End of the word at pos when it equals keyword, ignoring ASCII case.
std::optional<std::size_t> match_keyword_at(std::string_view text, std::size_t pos, std::string_view keyword);

// The "$", "E'" and word rules look back over the run of word characters
// before a position, which makes a byte-by-byte walk over a long run
// quadratic. A walk that asks at rising positions of one text passes one
// RunCache to these overloads (same answers) to stay linear.
struct RunCache {
    std::size_t pos = 0;
    std::size_t start = 0;  // where the word run ending just before pos begins (pos when empty)
    // Where the last segment found ends: a walk skips it whole, and no word
    // runs back into it (the "$" that closes a dollar quote is no name).
    std::size_t floor = 0;
    // A plain string constant takes backslash escapes, as an E'' one does:
    // the server reads it so while standard_conforming_strings is off.
    bool escape_strings = false;
};
std::optional<Segment> scan_segment_at(std::string_view text, std::size_t pos, RunCache& cache);
inline std::optional<Segment> scan_segment(std::string_view text, std::size_t pos, RunCache& cache) {
    if (pos < text.size() && !may_begin_segment(text[pos])) return std::nullopt;
    return scan_segment_at(text, pos, cache);
}
std::optional<Range> word_at_name_start(std::string_view text, std::size_t pos, RunCache& cache);
// Asked at every byte of a text, most of which begin no word: those are
// told here, without a call.
inline std::optional<Range> word_at(std::string_view text, std::size_t pos, RunCache& cache) {
    if (pos >= text.size() || !is_name_start_byte(text[pos])) return std::nullopt;
    return word_at_name_start(text, pos, cache);
}
std::optional<std::size_t> match_keyword_at(std::string_view text, std::size_t pos, std::string_view keyword,
                                            RunCache& cache);
// Whether the word at pos follows the ":" that begins a psql variable
// (:name): psql reads the two as the variable, not as a word. A "::" before
// it is a cast, whose type is a word.
inline bool after_variable_colon(std::string_view text, std::size_t pos) {
    if (pos == 0 || text[pos - 1] != ':') return false;
    std::size_t colons = 0;
    while (colons < pos && text[pos - colons - 1] == ':') ++colons;
    return colons % 2 == 1;
}

std::optional<std::size_t> find_top_level_keyword(std::string_view text, std::string_view keyword);
std::optional<Range> find_top_level_phrase(std::string_view text, std::string_view phrase);
std::optional<std::size_t> find_matching_bracket(std::string_view text, std::size_t pos);
std::vector<Range> split_at_top_level(std::string_view text, char delimiter);
std::vector<std::size_t> delimiter_positions(std::string_view text, std::string_view delimiter);
// copied, when given, receives the runs of text copied.
std::string collapse_whitespace(std::string_view text, CopiedRuns* copied = nullptr);

// True when a backslash stands in plain code (outside literals, quoted
// names, dollar quotes and comments).
bool has_backslash_in_code(std::string_view text);

// True when the text ends inside a string constant, quoted name, dollar
// quote or block comment that nothing closes: it would swallow whatever is
// written after it.
// With escape_strings, a plain string constant takes backslash escapes.
bool ends_in_open_segment(std::string_view text, bool escape_strings = false);

// Whether the text reads the same whether a plain string constant takes
// backslash escapes or not (standard_conforming_strings off or on): no plain
// string holds a backslash, and no U&'' string stands, which the server
// refuses while the setting is off. With every_string a backslash in any
// string constant or dollar quote counts as well: a routine's or DO
// block's body is read again when it runs, under the setting of that time.
bool reads_alike_with_escapes(std::string_view text, bool every_string);

// Whether the server reads a formatted text as it reads the text it was
// written from under either setting of standard_conforming_strings, given
// that the two mean the same with the setting on: each cuts alike either
// way (every string constant, quoted name, dollar quote and comment ends at
// the same place), and the string constants whose value the setting
// changes (those reads_alike_with_escapes counts) stand in both in the same
// order, byte for byte, so that the setting changes the two alike. A dollar
// quote that a routine's or DO block's body re-laid out (every_string) is
// compared by the SQL it holds, to a few levels of quotes in quotes.
bool writes_alike_with_escapes(std::string_view written, std::string_view formatted, bool every_string);
// Whether each string constant, quoted name, dollar quote and comment of the
// text ends at the same place whether a plain string takes backslash
// escapes or not.
bool cuts_alike_with_escapes(std::string_view text);

}  // namespace braxwell
