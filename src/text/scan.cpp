#include "text/scan.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace braxwell {

namespace {

bool is_ascii_digit(unsigned char c) { return has_byte_class(static_cast<char>(c), BYTE_DIGIT); }

// A byte of a dollar-quote tag: a byte of a name, but not "$".
bool is_tag_char(char ch) { return ch != '$' && is_name_byte(ch); }

// Where the word run that ends just before p begins. Asked at rising
// positions it resumes from the last answer, so each byte is looked at once.
std::size_t run_start_before(std::string_view text, std::size_t p, RunCache& cache) {
    const std::size_t floor = cache.floor <= p ? cache.floor : 0;
    if (p < cache.pos || cache.pos > text.size()) {
        std::size_t i = p;
        while (i > floor && is_name_byte(text[i - 1])) --i;
        return i;
    }
    std::size_t i = p;
    while (i > cache.pos && is_name_byte(text[i - 1])) --i;
    const std::size_t s = std::max((i == cache.pos) ? cache.start : i, floor);
    cache.pos = p;
    cache.start = s;
    return s;
}

}  // namespace

std::size_t number_end(std::string_view text, std::size_t pos) {
    const std::size_t n = text.size();
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };

    if (text[pos] == '0' && pos + 1 < n) {
        bool (*radix_digit)(unsigned char) = nullptr;
        switch (text[pos + 1]) {
            case 'b':
            case 'B':
                radix_digit = [](unsigned char c) { return c == '0' || c == '1'; };
                break;
            case 'o':
            case 'O':
                radix_digit = [](unsigned char c) { return c >= '0' && c <= '7'; };
                break;
            case 'x':
            case 'X':
                radix_digit = [](unsigned char c) {
                    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                };
                break;
            default:
                break;
        }
        const std::size_t j = pos + 2;
        if (radix_digit != nullptr &&
            ((j < n && radix_digit(byte(j))) || (j + 1 < n && text[j] == '_' && radix_digit(byte(j + 1))))) {
            std::size_t i = j;
            if (text[i] == '_') ++i;
            while (i < n) {
                if (radix_digit(byte(i))) {
                    ++i;
                } else if (text[i] == '_' && i + 1 < n && radix_digit(byte(i + 1))) {
                    ++i;
                } else {
                    break;
                }
            }
            return i;
        }
    }

    std::size_t i = pos;
    bool dot = false;
    bool exponent = false;
    while (i < n) {
        const char c = text[i];
        if (is_ascii_digit(byte(i))) {
            ++i;
        } else if (c == '_' && i > pos && is_ascii_digit(byte(i - 1)) && i + 1 < n && is_ascii_digit(byte(i + 1))) {
            ++i;
        } else if (c == '.' && !dot && !exponent) {
            if (i + 1 < n && text[i + 1] == '.') break;  // a range such as 1..10
            dot = true;
            ++i;
        } else if ((c == 'e' || c == 'E') && !exponent) {
            exponent = true;
            ++i;
            if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        } else {
            break;
        }
    }
    return i;
}

std::pair<std::size_t, bool> scan_string_body(std::string_view text, std::size_t from, bool escapes) {
    const std::size_t n = text.size();
    std::size_t i = from;
    while (i < n) {
        const char c = text[i];
        if (escapes && c == '\\') {
            i += 2;
            continue;
        }
        if (c == '\'') {
            if (i + 1 < n && text[i + 1] == '\'') {
                i += 2;
                continue;
            }
            return {i + 1, true};
        }
        ++i;
    }
    return {n, false};
}

std::optional<StringContinuation> string_continuation(std::string_view text, std::size_t at) {
    const std::size_t n = text.size();
    bool line_break = false;
    bool comments = false;
    while (at < n) {
        const char c = text[at];
        if (c == '\n' || c == '\r') {
            line_break = true;
            ++at;
        } else if (is_ascii_space(c)) {
            ++at;
        } else if (c == '-' && at + 1 < n && text[at + 1] == '-') {
            // A comment runs to the line break, which a quote must follow.
            const std::size_t eol = text.find_first_of("\n\r", at + 2);
            if (eol == std::string_view::npos) return std::nullopt;
            comments = true;
            at = eol;
        } else {
            break;
        }
    }
    if (!line_break || at >= n || text[at] != '\'') return std::nullopt;
    return StringContinuation{at, comments};
}

std::pair<std::size_t, bool> scan_continued_string(std::string_view text, std::size_t from, bool escapes) {
    auto [end, terminated] = scan_string_body(text, from, escapes);
    while (terminated && text[end - 1] == '\'') {
        const auto next = string_continuation(text, end);
        if (!next) break;
        std::tie(end, terminated) = scan_string_body(text, next->quote + 1, escapes);
    }
    return {end, terminated};
}

std::size_t continued_string_end(std::string_view text, std::size_t end, bool escapes) {
    if (end == 0 || end > text.size() || text[end - 1] != '\'') return end;
    const auto next = string_continuation(text, end);
    if (!next) return end;
    return scan_continued_string(text, next->quote + 1, escapes).first;
}

std::vector<Range> string_pieces(std::string_view constant, std::size_t quote, bool escapes) {
    std::vector<Range> pieces;
    for (;;) {
        const auto [end, terminated] = scan_string_body(constant, quote + 1, escapes);
        pieces.push_back(Range{quote, end});
        const auto next = terminated ? string_continuation(constant, end) : std::nullopt;
        if (!next) return pieces;
        quote = next->quote;
    }
}

std::string written_continued_string(std::string_view constant, bool escapes) {
    const std::size_t quote = constant.find('\'');
    if (quote == std::string_view::npos) return std::string(constant);
    const std::vector<Range> pieces = string_pieces(constant, quote, escapes);
    std::string out;
    out.reserve(constant.size());
    out.append(constant.substr(0, pieces.front().end));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // The blanks between two pieces are dropped, each comment kept after
        // the piece it followed or on a line of its own.
        bool line_break = false;
        for (std::size_t at = pieces[i - 1].end; at < pieces[i].start;) {
            const char c = constant[at];
            if (c == '-' && constant[at + 1] == '-') {
                const std::size_t eol = constant.find_first_of("\n\r", at);
                out += line_break ? '\n' : ' ';
                out.append(constant.substr(at, eol - at));
                line_break = false;
                at = eol;
            } else {
                line_break = line_break || c == '\n' || c == '\r';
                ++at;
            }
        }
        out += '\n';
        out.append(constant.substr(pieces[i].start, pieces[i].end - pieces[i].start));
    }
    out.append(constant.substr(pieces.back().end));
    return out;
}

std::pair<std::string, bool> indent_string_pieces(std::string_view constant, std::string_view indent) {
    const std::size_t quote = constant.find('\'');
    if (quote == std::string_view::npos) return {std::string(constant), false};
    const bool escapes = quote > 0 && (constant[0] == 'E' || constant[0] == 'e');
    const std::vector<Range> pieces = string_pieces(constant, quote, escapes);
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        for (std::size_t at = pieces[i - 1].end; at < pieces[i].start; ++at) {
            if (constant[at] != '\n') continue;
            out.append(constant.substr(from, at + 1 - from));
            out.append(indent);
            from = at + 1;
        }
    }
    out.append(constant.substr(from));
    return {std::move(out), pieces.size() > 1};
}

std::vector<Range> comments_between_pieces(std::string_view constant) {
    const std::size_t first = constant.find('\'');
    if (first == std::string_view::npos) return {};
    // A plain constant may go on an E constant before it, in its escape mode.
    const bool prefixed = first > 0 && (constant[0] == 'E' || constant[0] == 'e');
    for (const bool escapes : {prefixed, !prefixed}) {
        const std::vector<Range> pieces = string_pieces(constant, first, escapes);
        if (pieces.back().end != constant.size()) continue;
        std::vector<Range> comments;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            for (std::size_t at = pieces[i - 1].end; at < pieces[i].start; ++at) {
                if (constant[at] != '-' || constant[at + 1] != '-') continue;
                const std::size_t eol = constant.find_first_of("\n\r", at);
                comments.push_back(Range{at, eol});
                at = eol;
            }
        }
        return comments;
    }
    return {};
}

namespace {

// What the letters written before the quote at pos make of a string
// constant: E (escapes), U& (Unicode escapes), B or X (bits), or nothing (a
// plain string, N'' included).
enum class StringPrefix : std::uint8_t { Plain, Escape, Unicode, Bits };

StringPrefix string_prefix(std::string_view text, std::size_t pos, RunCache& runs) {
    if (pos == 0) return StringPrefix::Plain;
    const char before = text[pos - 1];
    if (before == '&') {
        const bool u = pos >= 2 && (text[pos - 2] == 'u' || text[pos - 2] == 'U');
        return u && (pos == 2 || !is_name_byte(text[pos - 3])) ? StringPrefix::Unicode : StringPrefix::Plain;
    }
    const bool escape = before == 'E' || before == 'e';
    const bool bits = before == 'B' || before == 'b' || before == 'X' || before == 'x';
    if (!escape && !bits) return StringPrefix::Plain;
    const std::size_t s = run_start_before(text, pos, runs);
    if (s != pos - 1 && !is_ascii_digit(static_cast<unsigned char>(text[s])) && text[s] != '$') {
        return StringPrefix::Plain;
    }
    return escape ? StringPrefix::Escape : StringPrefix::Bits;
}

Segment string_literal(std::string_view text, std::size_t pos, RunCache& runs) {
    bool escapes = false;
    if (runs.escape_strings) {
        const StringPrefix prefix = string_prefix(text, pos, runs);
        escapes = prefix == StringPrefix::Plain || prefix == StringPrefix::Escape;
    } else if (pos > 0 && (text[pos - 1] == 'E' || text[pos - 1] == 'e')) {
        const std::size_t s = run_start_before(text, pos, runs);
        escapes = s == pos - 1 || is_ascii_digit(static_cast<unsigned char>(text[s])) || text[s] == '$';
    }
    const auto [end, terminated] = scan_continued_string(text, pos + 1, escapes);
    return Segment{end, SegmentKind::StringLiteral, terminated};
}

Segment quoted_identifier(std::string_view text, std::size_t pos) {
    std::size_t i = pos + 1;
    while (true) {
        i = text.find('"', i);
        if (i == std::string_view::npos) return Segment{text.size(), SegmentKind::QuotedIdentifier, false};
        if (i + 1 < text.size() && text[i + 1] == '"') {
            i += 2;
            continue;
        }
        return Segment{i + 1, SegmentKind::QuotedIdentifier, true};
    }
}

std::optional<Segment> dollar_quoted(std::string_view text, std::size_t pos, RunCache& runs) {
    if (pos > 0) {
        const std::size_t s = run_start_before(text, pos, runs);
        if (s < pos && is_name_start_byte(text[s])) return std::nullopt;  // part of a name such as a$b
        // A number with a name right after it (8n$$) is read as the number
        // and then the name, "$" and all, as the tokenizer reads it.
        if (s < pos && is_ascii_digit(static_cast<unsigned char>(text[s]))) {
            const std::size_t end = number_end(text, s);
            if (end < pos && is_name_start_byte(text[end])) return std::nullopt;
        }
    }
    const std::size_t n = text.size();
    if (pos + 1 >= n || is_ascii_digit(static_cast<unsigned char>(text[pos + 1]))) return std::nullopt;
    std::size_t i = pos + 1;
    while (i < n && is_tag_char(text[i])) ++i;
    if (i >= n || text[i] != '$') return std::nullopt;
    const std::string_view delimiter = text.substr(pos, i + 1 - pos);
    const std::size_t close = text.find(delimiter, i + 1);
    if (close == std::string_view::npos) return Segment{n, SegmentKind::DollarQuoted, false};
    return Segment{close + delimiter.size(), SegmentKind::DollarQuoted, true};
}

Segment block_comment(std::string_view text, std::size_t pos) {
    std::size_t depth = 0;
    if (const auto end = continue_block_comment(text, pos, depth))
        return Segment{*end, SegmentKind::BlockComment, true};
    return Segment{text.size(), SegmentKind::BlockComment, false};
}

std::optional<Segment> find_segment(std::string_view text, std::size_t pos, RunCache& runs) {
    if (pos >= text.size()) return std::nullopt;
    switch (text[pos]) {
        case '"':
            return quoted_identifier(text, pos);
        case '\'':
            return string_literal(text, pos, runs);
        case '$':
            return dollar_quoted(text, pos, runs);
        case '-':
            if (pos + 1 < text.size() && text[pos + 1] == '-') {
                // A lone carriage return ends the comment too, as in
                // PostgreSQL's lexer: what follows it on the line is code. The
                // one of a CR LF stays with the comment.
                // So the comment ends at the first line feed, or at a carriage
                // return before it that is not the one right before it. Each
                // byte is looked for on its own: a search for either byte
                // would take a call for every byte of the comment.
                const std::size_t lf = std::min(text.find('\n', pos + 2), text.size());
                const std::size_t cr = text.substr(0, lf).find('\r', pos + 2);
                const bool lone_cr = cr != std::string_view::npos && !(lf < text.size() && cr + 1 == lf);
                return Segment{lone_cr ? cr : lf, SegmentKind::LineComment, true};
            }
            return std::nullopt;
        case '/':
            if (pos + 1 < text.size() && text[pos + 1] == '*') return block_comment(text, pos);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

[[gnu::noinline]] std::optional<Segment> find_segment_at(std::string_view text, std::size_t pos, RunCache& runs) {
    auto segment = find_segment(text, pos, runs);
    if (segment) runs.floor = segment->end;
    return segment;
}

// Asked at every byte of a walk: the common answer takes no call.
inline std::optional<Segment> scan_at(std::string_view text, std::size_t pos, RunCache& runs) {
    if (pos < text.size() && !may_begin_segment(text[pos])) return std::nullopt;
    return find_segment_at(text, pos, runs);
}

std::optional<Range> word_at_tracked(std::string_view text, std::size_t pos, RunCache& runs) {
    if (pos >= text.size() || !is_name_start_byte(text[pos])) return std::nullopt;
    const std::size_t s = run_start_before(text, pos, runs);
    if (s < pos && is_name_start_byte(text[s])) return std::nullopt;  // inside a name
    std::size_t end = pos;
    while (end < text.size() && is_name_byte(text[end])) ++end;
    return Range{pos, end};
}

// The same answer as comparing word_at with the keyword, but it looks only
// as far ahead as the keyword is long, so that trying it at every position
// of a long run stays linear.
std::optional<std::size_t> match_keyword_tracked(std::string_view text, std::size_t pos, std::string_view keyword,
                                                 RunCache& runs) {
    const std::size_t k = keyword.size();
    if (k == 0 || pos >= text.size() || !is_name_start_byte(text[pos]) || text.size() - pos < k) return std::nullopt;
    for (std::size_t i = 0; i < k; ++i) {
        const char c = text[pos + i];
        if (!is_name_byte(c) || ascii_lower(c) != ascii_lower(keyword[i])) return std::nullopt;
    }
    if (pos + k < text.size() && is_name_byte(text[pos + k])) return std::nullopt;
    const std::size_t s = run_start_before(text, pos, runs);
    if (s < pos && is_name_start_byte(text[s])) return std::nullopt;
    return pos + k;
}

// The walk every operation shares: literals and comments are skipped whole;
// `code` sees each plain-code byte with the bracket depth before it and
// returns true to stop the walk.
template <typename Code>
void walk(std::string_view text, RunCache& runs, Code code) {
    std::int64_t depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_at(text, pos, runs)) {
            pos = segment->end;
            continue;
        }
        if (code(pos, depth)) return;
        const char c = text[pos];
        if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        ++pos;
    }
}

}  // namespace

std::optional<Segment> scan_segment_at(std::string_view text, std::size_t pos) {
    RunCache runs;
    return scan_at(text, pos, runs);
}

std::optional<Segment> scan_segment_at(std::string_view text, std::size_t pos, RunCache& cache) {
    return scan_at(text, pos, cache);
}

std::optional<std::pair<SegmentKind, std::size_t>> scan_segment_kind(std::string_view text, std::size_t pos) {
    const auto segment = scan_segment(text, pos);
    if (!segment) return std::nullopt;
    return std::pair{segment->kind, segment->end};
}

std::optional<Range> word_at(std::string_view text, std::size_t pos) {
    RunCache runs;
    return word_at_tracked(text, pos, runs);
}

std::optional<std::size_t> match_keyword_at(std::string_view text, std::size_t pos, std::string_view keyword) {
    RunCache runs;
    return match_keyword_tracked(text, pos, keyword, runs);
}

std::optional<Range> word_at_name_start(std::string_view text, std::size_t pos, RunCache& cache) {
    return word_at_tracked(text, pos, cache);
}

std::optional<std::size_t> match_keyword_at(std::string_view text, std::size_t pos, std::string_view keyword,
                                            RunCache& cache) {
    return match_keyword_tracked(text, pos, keyword, cache);
}

std::optional<std::size_t> find_top_level_keyword(std::string_view text, std::string_view keyword) {
    std::optional<std::size_t> found;
    // Most texts searched do not hold the word at all: a plain search tells
    // them without walking their literals and brackets.
    if (text.empty() || !ascii_icontains(text, keyword)) return found;
    RunCache runs;
    walk(text, runs, [&](std::size_t pos, std::int64_t depth) {
        if (depth == 0 && match_keyword_tracked(text, pos, keyword, runs)) found = pos;
        return found.has_value();
    });
    return found;
}

std::optional<Range> find_top_level_phrase(std::string_view text, std::string_view phrase) {
    std::optional<Range> found;
    if (text.empty()) return found;
    // Most texts do not hold the phrase's first word: they need no list of
    // its words.
    std::size_t first_end = 0;
    const std::string_view first = next_sql_word(phrase, first_end);
    RunCache runs;
    if (first.empty()) {
        walk(text, runs, [&](std::size_t pos, std::int64_t) {
            found = Range{pos, pos};
            return true;
        });
        return found;
    }
    if (!ascii_icontains(text, first)) return found;
    const std::vector<std::string_view> words = split_sql_words(phrase);
    walk(text, runs, [&](std::size_t pos, std::int64_t depth) {
        if (depth != 0) return false;
        auto end = match_keyword_tracked(text, pos, words[0], runs);
        for (std::size_t w = 1; end && w < words.size(); ++w) {
            std::size_t next = *end;
            while (next < text.size() && is_ascii_space(text[next])) ++next;
            // No shared cache: these positions lie ahead of the walk's own.
            end = match_keyword_at(text, next, words[w]);
        }
        if (end) found = Range{pos, *end};
        return found.has_value();
    });
    return found;
}

std::optional<std::size_t> find_matching_bracket(std::string_view text, std::size_t pos) {
    std::optional<std::size_t> found;
    if (pos >= text.size()) return found;
    // The rest of the text is walked as a text of its own: nothing before the
    // bracket can change how a literal right after it is read.
    const std::string_view rest = text.substr(pos);
    RunCache runs;
    std::int64_t depth = 0;
    walk(rest, runs, [&](std::size_t i, std::int64_t) {
        const char c = rest[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (--depth == 0) found = pos + i;
        }
        return found.has_value();
    });
    return found;
}

std::vector<Range> split_at_top_level(std::string_view text, char delimiter) {
    std::vector<Range> pieces;
    std::size_t start = 0;
    RunCache runs;
    walk(text, runs, [&](std::size_t pos, std::int64_t depth) {
        if (depth == 0 && text[pos] == delimiter) {
            pieces.push_back(Range{start, pos});
            start = pos + 1;
        }
        return false;
    });
    pieces.push_back(Range{start, text.size()});
    return pieces;
}

std::vector<std::size_t> delimiter_positions(std::string_view text, std::string_view delimiter) {
    std::vector<std::size_t> positions;
    if (delimiter.empty()) return positions;
    RunCache runs;
    walk(text, runs, [&](std::size_t pos, std::int64_t depth) {
        if (depth == 0 && text[pos] == delimiter[0] && text.substr(pos).starts_with(delimiter))
            positions.push_back(pos);
        return false;
    });
    return positions;
}

namespace {

// Whether collapse_whitespace would give the text back as it is: no white
// space but single blanks between other bytes, and no line comment (whose
// end it marks with a line feed). Most short texts are so.
bool nothing_to_collapse(std::string_view text) {
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
    char previous = 0;
    for (const char c : text) {
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r') return false;
        if ((c == ' ' || c == '-') && previous == c) return false;
        previous = c;
    }
    return true;
}

}  // namespace

std::string collapse_whitespace(std::string_view text, CopiedRuns* copied) {
    if (copied != nullptr) copied->clear();
    if (nothing_to_collapse(text)) {
        copy_whole(text.size(), copied);
        return std::string(text);
    }
    enum class Separator { None, Blank, LineFeed };
    std::string out;
    out.reserve(text.size());
    Separator pending = Separator::None;
    bool run_open = false;
    std::size_t run_start = 0;
    bool after_line_comment = false;

    const auto write = [&](std::size_t from, std::size_t to) {
        if (pending != Separator::None && !out.empty()) out += pending == Separator::Blank ? ' ' : '\n';
        pending = Separator::None;
        copy_run(out, text, from, to, copied);
    };
    const auto close_run = [&](std::size_t end) {
        if (!run_open) return;
        write(run_start, end);
        run_open = false;
    };

    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_at(text, pos, runs)) {
            close_run(pos);
            write(pos, segment->end);
            after_line_comment = segment->kind == SegmentKind::LineComment;
            pos = segment->end;
            continue;
        }
        const char c = text[pos];
        // A vertical tab is not collapsed: it counts as code.
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
        if (space) {
            if (run_open) {
                close_run(pos);
                pending = Separator::Blank;
            } else if (pending == Separator::None || after_line_comment) {
                // The line break after a line comment must survive.
                pending = after_line_comment ? Separator::LineFeed : Separator::Blank;
            }
        } else if (!run_open) {
            run_open = true;
            run_start = pos;
            after_line_comment = false;
        }
        ++pos;
    }
    close_run(text.size());
    if (after_line_comment) out += '\n';
    return out;
}

bool has_backslash_in_code(std::string_view text) {
    // Most statements hold no backslash at all: no walk is needed for them.
    if (text.find('\\') == std::string_view::npos) return false;
    bool found = false;
    RunCache runs;
    walk(text, runs, [&](std::size_t pos, std::int64_t) {
        found = text[pos] == '\\';
        return found;
    });
    return found;
}

bool ends_in_open_segment(std::string_view text, bool escape_strings) {
    RunCache runs;
    runs.escape_strings = escape_strings;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_at(text, pos, runs)) {
            if (!segment->terminated) return true;
            pos = segment->end;
            continue;
        }
        ++pos;
    }
    return false;
}

std::optional<std::size_t> continue_block_comment(std::string_view text, std::size_t i, std::size_t& depth) {
    const std::size_t n = text.size();
    while (i + 1 < n) {
        if (text[i] == '/' && text[i + 1] == '*') {
            ++depth;
            i += 2;
        } else if (text[i] == '*' && text[i + 1] == '/') {
            --depth;
            i += 2;
            if (depth == 0) return i;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

bool reads_alike_with_escapes(std::string_view text, bool every_string) {
    if (text.find('\\') == std::string_view::npos && text.find("&'") == std::string_view::npos) return true;
    RunCache runs;
    runs.escape_strings = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_at(text, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        const std::string_view inside = text.substr(pos, segment->end - pos);
        const bool backslash = inside.find('\\') != std::string_view::npos;
        if (segment->kind == SegmentKind::StringLiteral) {
            const StringPrefix prefix = string_prefix(text, pos, runs);
            if (prefix == StringPrefix::Unicode) return false;
            if (backslash && (every_string || prefix == StringPrefix::Plain)) return false;
        } else if (segment->kind == SegmentKind::DollarQuoted && backslash && every_string) {
            return false;
        }
        pos = segment->end;
    }
    return true;
}

namespace {

// A string constant whose value standard_conforming_strings changes, as
// written (with the letters before its quote), and whether it is a dollar
// quote, which both settings read as it stands and which holds a body.
struct EscapeString {
    std::string_view text;
    StringPrefix prefix = StringPrefix::Plain;
    bool dollar = false;
};

// Walks the segments of the text as read with plain strings as written,
// handing each to visit with where it begins and the letters before a
// string's quote; false where a string ends elsewhere with escapes. Only a
// plain string holding a backslash can: it alone is read again so.
template <typename Visit>
bool walk_segments_alike(std::string_view text, Visit visit) {
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!may_begin_segment(text[pos])) {
            ++pos;
            continue;
        }
        const RunCache before = runs;
        const auto segment = find_segment_at(text, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        StringPrefix prefix = StringPrefix::Plain;
        if (segment->kind == SegmentKind::StringLiteral) {
            prefix = string_prefix(text, pos, runs);
            if (prefix == StringPrefix::Plain &&
                text.substr(pos, segment->end - pos).find('\\') != std::string_view::npos) {
                RunCache escaped = before;
                escaped.escape_strings = true;
                const auto other = find_segment_at(text, pos, escaped);
                if (!other || other->end != segment->end) return false;
            }
        }
        visit(pos, *segment, prefix);
        pos = segment->end;
    }
    return true;
}

// The string constants of the text whose value the setting changes, in
// order; nothing where the text cuts otherwise under the two settings.
std::optional<std::vector<EscapeString>> escape_strings_of(std::string_view text, bool every_string) {
    std::vector<EscapeString> out;
    if (text.find('\\') == std::string_view::npos && text.find("&'") == std::string_view::npos) return out;
    const bool alike = walk_segments_alike(text, [&](std::size_t pos, const Segment& segment, StringPrefix prefix) {
        const std::string_view inside = text.substr(pos, segment.end - pos);
        const bool backslash = inside.find('\\') != std::string_view::npos;
        if (segment.kind == SegmentKind::StringLiteral) {
            if (prefix == StringPrefix::Unicode || (backslash && (every_string || prefix == StringPrefix::Plain))) {
                out.push_back(EscapeString{inside, prefix, false});
            }
        } else if (segment.kind == SegmentKind::DollarQuoted && backslash && every_string) {
            out.push_back(EscapeString{inside, StringPrefix::Plain, true});
        }
    });
    if (!alike) return std::nullopt;
    return out;
}

// What a dollar quote holds between its tags.
std::string_view dollar_quoted_body(std::string_view quoted) {
    const std::size_t tag = quoted.find('$', 1);
    if (tag == std::string_view::npos || quoted.size() < 2 * (tag + 1)) return {};
    return quoted.substr(tag + 1, quoted.size() - 2 * (tag + 1));
}

// How many levels of dollar quotes in dollar quotes are compared by what
// they hold; deeper ones must stand byte for byte.
constexpr int ESCAPE_STRING_DEPTH = 4;

bool escape_strings_alike(std::string_view written, std::string_view formatted, bool every_string, int depth) {
    const auto before = escape_strings_of(written, every_string);
    const auto after = escape_strings_of(formatted, every_string);
    if (!before || !after || before->size() != after->size()) return false;
    for (std::size_t i = 0; i < before->size(); ++i) {
        const EscapeString& a = (*before)[i];
        const EscapeString& b = (*after)[i];
        if (a.text == b.text && a.prefix == b.prefix) continue;
        if (!a.dollar || !b.dollar || depth == 0 ||
            !escape_strings_alike(dollar_quoted_body(a.text), dollar_quoted_body(b.text), true, depth - 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool cuts_alike_with_escapes(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return true;
    return walk_segments_alike(text, [](std::size_t, const Segment&, StringPrefix) {});
}

bool writes_alike_with_escapes(std::string_view written, std::string_view formatted, bool every_string) {
    return escape_strings_alike(written, formatted, every_string, ESCAPE_STRING_DEPTH);
}

}  // namespace braxwell
