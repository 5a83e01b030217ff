#include "text/comments.hpp"

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/sql_space.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

namespace {

constexpr std::size_t NONE = SIZE_MAX;

std::string_view token_text(const Token& token, std::string_view text) {
    if (token.start >= text.size() || token.end <= token.start) return {};
    return text.substr(token.start, std::min(token.end, text.size()) - token.start);
}

// Walks the BEGIN ATOMIC ranges (sorted, disjoint) alongside positions that
// only grow, so that a text with many comments and bodies stays linear.
struct AtomicRanges {
    std::vector<Range> ranges;
    std::size_t next = 0;

    bool contains(std::size_t pos) {
        while (next < ranges.size() && ranges[next].end <= pos) ++next;
        return next < ranges.size() && ranges[next].start <= pos && pos < ranges[next].end;
    }
};

struct CommentRecord {
    std::string text;         // trimmed at its end
    std::size_t follows = 0;  // code tokens before it
    bool own_line = false;
};

// Whether the text from the last line feed up to a position is blank,
// kept up to date token by token.
struct LineStart {
    bool blank = true;
    // Where the text passed so far ends.
    std::size_t passed = 0;

    // The white space before a token, which the tokens themselves leave
    // out; the token is passed after it has been read.
    void pass_space_before(std::string_view text, const Token& token) {
        if (token.start > passed) pass(text.substr(passed, token.start - passed));
        passed = std::max(passed, token.end);
    }

    void pass(std::string_view token) {
        const std::size_t lf = token.rfind('\n');
        if (lf != std::string_view::npos) {
            blank = is_sql_blank(token.substr(lf + 1));
        } else if (blank) {
            blank = is_sql_blank(token);
        }
    }
};

std::vector<std::string> output_lines(std::string_view formatted) {
    std::vector<std::string> lines;
    if (formatted.ends_with('\n')) formatted.remove_suffix(1);
    if (formatted.empty()) return lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = formatted.find('\n', from);
        if (lf == std::string_view::npos) {
            lines.emplace_back(formatted.substr(from));
            break;
        }
        lines.emplace_back(formatted.substr(from, lf - from));
        from = lf + 1;
    }
    return lines;
}

struct Insertion {
    std::size_t position = 0;  // the line it goes before
    int group = 0;             // deferred trailing comments (0) before own-line comments (1)
    std::size_t order = 0;
    std::string line;
};

// A line that only white space is left on, outside every token: the mark
// of a comment that stood alone on its line before it was stripped, when
// the formatter kept the statement's line breaks.
bool is_spare_line(const std::vector<std::string>& lines, const FormattedTokenIndex& index, std::size_t line) {
    if (line >= lines.size() || !is_sql_blank(lines[line])) return false;
    return line == 0 || line - 1 >= index.line_in_token.size() || !index.line_in_token[line - 1];
}

std::string join_lines(const std::vector<std::string>& lines, const FormattedTokenIndex& index,
                       std::vector<Insertion> insertions, bool final_lf) {
    std::stable_sort(insertions.begin(), insertions.end(), [](const Insertion& a, const Insertion& b) {
        return std::tie(a.position, a.group, a.order) < std::tie(b.position, b.group, b.order);
    });
    // A comment line takes the place of the blank line that stripping the
    // comment left, so that a statement kept with its line breaks does not
    // gain a line on every run: comments put after a line take the spare
    // lines below it, comments put before a line the spare lines above it.
    std::vector<bool> consumed(lines.size(), false);
    auto take = [&](std::size_t line) {
        if (!is_spare_line(lines, index, line) || consumed[line]) return false;
        consumed[line] = true;
        return true;
    };
    for (std::size_t i = 0; i < insertions.size();) {
        const std::size_t position = insertions[i].position;
        std::size_t after = 0;
        std::size_t before = 0;
        for (; i < insertions.size() && insertions[i].position == position; ++i)
            ++(insertions[i].group == 0 ? after : before);
        for (std::size_t line = position; after > 0 && take(line); ++line) --after;
        for (std::size_t line = position; before > 0 && line > 0 && take(line - 1); --line) --before;
    }
    // Inserting from the bottom up, done in one pass.
    std::string out;
    std::size_t next = 0;
    bool first = true;
    auto emit = [&](const std::string& line) {
        if (!first) out += '\n';
        out += line;
        first = false;
    };
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        while (next < insertions.size() && insertions[next].position <= i) emit(insertions[next++].line);
        if (i < lines.size() && !consumed[i]) emit(lines[i]);
    }
    while (next < insertions.size()) emit(insertions[next++].line);
    if (final_lf) out += '\n';
    return out;
}

// The matching of match_output_token for every input code token at once.
// Each distinct key gets a number from an open-addressing table; the
// entries are then listed per key, in order, by counting.
std::vector<std::size_t> match_all(const FormattedTokenIndex& index, const std::vector<std::string>& input_keys) {
    const std::size_t outputs = index.entries.size();
    std::size_t slots = 16;
    while (slots < 2 * (outputs + input_keys.size())) slots *= 2;
    std::vector<std::uint32_t> table(slots, 0);  // key number + 1; 0 is a free slot
    std::vector<std::string_view> keys;
    const auto number = [&](std::string_view key) {
        // FNV-1a: keys are a few bytes long, and the table only needs them
        // spread over its slots.
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 32)) & (slots - 1);
        while (table[i] != 0) {
            if (keys[table[i] - 1] == key) return table[i] - 1;
            i = (i + 1) & (slots - 1);
        }
        keys.push_back(key);
        table[i] = static_cast<std::uint32_t>(keys.size());
        return table[i] - 1;
    };
    std::vector<std::uint32_t> entry_key(outputs);
    for (std::size_t e = 0; e < outputs; ++e) entry_key[e] = number(index.entries[e].key);
    std::vector<std::uint32_t> input_key(input_keys.size());
    for (std::size_t i = 0; i < input_keys.size(); ++i) input_key[i] = number(input_keys[i]);

    // Per key: where its entries start in `listed`, and how often it stands
    // in the input and in the output.
    std::vector<std::size_t> first(keys.size() + 1, 0);
    std::vector<std::size_t> input_count(keys.size(), 0);
    for (const std::uint32_t k : entry_key) ++first[k + 1];
    for (const std::uint32_t k : input_key) ++input_count[k];
    for (std::size_t k = 0; k < keys.size(); ++k) first[k + 1] += first[k];
    std::vector<std::size_t> listed(outputs);
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::size_t e = 0; e < outputs; ++e) listed[next[entry_key[e]]++] = e;

    std::vector<std::size_t> matched(input_keys.size(), NONE);
    std::vector<std::size_t> seen(keys.size(), 0);
    for (std::size_t i = 0; i < input_keys.size(); ++i) {
        const std::uint32_t k = input_key[i];
        const std::size_t n = seen[k]++;
        if (input_count[k] == first[k + 1] - first[k]) matched[i] = listed[first[k] + n];
    }
    return matched;
}

// Input code tokens paired with their output tokens, with the lookups the
// placement rules need answered in constant time.
struct Matching {
    std::vector<std::size_t> entry;     // per input code token: its entry, or NONE
    std::vector<std::size_t> previous;  // nearest matched token at or below i
    std::vector<std::size_t> next;      // nearest matched token at or above i

    std::size_t at_or_below(std::size_t i) const { return i < previous.size() ? previous[i] : NONE; }
    std::size_t below(std::size_t i) const { return i == 0 ? NONE : at_or_below(i - 1); }
    std::size_t at_or_above(std::size_t i) const { return i < next.size() ? next[i] : NONE; }
};

Matching build_matching(const FormattedTokenIndex& index, const std::vector<std::string>& input_keys) {
    Matching m;
    m.entry = match_all(index, input_keys);
    const std::size_t n = m.entry.size();
    m.previous.assign(n, NONE);
    m.next.assign(n, NONE);
    std::size_t last = NONE;
    for (std::size_t i = 0; i < n; ++i) {
        if (m.entry[i] != NONE) last = i;
        m.previous[i] = last;
    }
    last = NONE;
    for (std::size_t i = n; i-- > 0;) {
        if (m.entry[i] != NONE) last = i;
        m.next[i] = last;
    }
    return m;
}

// Whether a line ends in a line comment, for lines that only ever grow at
// their end: each line's scan resumes where the previous one could not be
// affected by the appended text, so many comments on one long line cost no
// repeated scans of it.
struct LineEndScanner {
    struct State {
        std::size_t start = 0;  // where the line's code begins
        std::size_t resume = 0;
        bool has_last = false;
        SegmentKind last_kind = SegmentKind::StringLiteral;
        std::size_t last_end = 0;
    };
    std::vector<State> states;

    bool ends_in_line_comment(std::size_t line, std::string_view text) {
        State& s = states[line];
        if (s.resume > text.size()) s = State{s.start, s.start};
        RunCache runs;
        std::size_t pos = s.resume;
        std::size_t last_start = NONE;
        while (pos < text.size()) {
            if (const auto segment = scan_segment(text, pos, runs)) {
                s.has_last = true;
                s.last_kind = segment->kind;
                s.last_end = segment->end;
                last_start = pos;
                pos = std::max(segment->end, pos + 1);
            } else {
                ++pos;
            }
        }
        // A segment that runs to the end may grow with appended text, so
        // the next scan starts over at its beginning.
        const bool open_end = s.has_last && last_start != NONE && s.last_end >= text.size();
        s.resume = open_end ? last_start : text.size();
        return s.has_last && s.last_kind == SegmentKind::LineComment && s.last_end == text.size();
    }
};

// The scanner for the output lines of a formatted text. A line that begins
// inside a multi-line token is scanned from where that token ends: its text
// before is no code.
LineEndScanner line_end_scanner(const std::vector<std::string>& lines, const FormattedTokenIndex& index) {
    LineEndScanner scanner{std::vector<LineEndScanner::State>(lines.size())};
    for (std::size_t l = 0; l < lines.size() && l < index.code_start.size(); ++l) {
        scanner.states[l].start = scanner.states[l].resume = index.code_start[l];
    }
    return scanner;
}

// The line trimmed at its end, one blank and the comment; edited in place,
// as a line may receive many comments.
void append_comment(std::string& line, std::string_view comment) {
    line.resize(trim_sql_space_end(line).size());
    line += ' ';
    line += comment;
}

// The indentation of a comment put on a line of its own after line: the
// line's indentation, extended over a keyword cell ("on conflict" and the
// TABs that pad it) so that the comment stands under the value.
std::string deferred_indent(std::string_view line) {
    std::size_t end = leading_indent(line).size();
    const std::string_view rest = line.substr(end);
    const std::size_t tab = rest.find('\t');
    if (tab != std::string_view::npos) {
        const bool cell = std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(tab),
                                      [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); });
        if (cell) {
            end += tab;
            while (end < line.size() && line[end] == '\t') ++end;
        }
    }
    return tabs(column_after(line.substr(0, end)) / TAB_WIDTH);
}

}  // namespace

std::string strip_comments(std::string_view text, CopiedRuns* runs) {
    if (!may_hold_comment(text)) return copied_whole(text, runs);
    return strip_comments(text, tokenize_without_whitespace(text), runs);
}

std::string strip_comments(std::string_view text, std::span<const Token> tokens, CopiedRuns* runs) {
    if (!has_comment_token(tokens)) return copied_whole(text, runs);
    if (runs != nullptr) runs->clear();
    AtomicRanges atomic{begin_atomic_spans(text)};
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind != TokenKind::Comment || atomic.contains(token.start)) continue;
        // Two string constants with only a line break between them are one
        // constant: a comment between two that the parser reads apart (DO
        // takes a list of them) goes with the white space around it.
        std::size_t next = i + 1;
        while (next < tokens.size() && tokens[next].kind == TokenKind::Comment) ++next;
        if (i > 0 && copied <= tokens[i - 1].end && tokens[i - 1].kind == TokenKind::StringLiteral &&
            next < tokens.size() && tokens[next].kind == TokenKind::StringLiteral && text[tokens[next].start] == '\'') {
            copy_run(out, text, copied, tokens[i - 1].end, runs);
            out += ' ';
            copied = tokens[next].start;
            i = next - 1;
            continue;
        }
        copy_run(out, text, copied, token.start, runs);
        out += ' ';
        copied = token.end;
    }
    copy_run(out, text, copied, text.size(), runs);
    return out;
}

std::string token_match_key(const Token& token, std::string_view text, ConstructWriter construct) {
    switch (token.kind) {
        case TokenKind::Operator:
            if (construct != nullptr && is_extract_construct(token)) return ascii_lowered(construct(token));
            return ascii_lowered(token.text);
        case TokenKind::Identifier:
            return ascii_lowered(token.text);
        case TokenKind::QualifiedName: {
            std::string joined;
            for (std::size_t i = 0; i < token.parts.size(); ++i) {
                if (i > 0) joined += '.';
                joined += token.parts[i];
            }
            return ascii_lowered(joined);
        }
        default: {
            std::string_view source = token_text(token, text);
            while (!source.empty() && source.front() == '"') source.remove_prefix(1);
            while (!source.empty() && source.back() == '"') source.remove_suffix(1);
            return ascii_lowered(source);
        }
    }
}

std::vector<KeyedToken> keyed_code_tokens(std::string_view text, std::size_t offset, ConstructWriter construct) {
    std::vector<KeyedToken> keyed;
    const Token* previous = nullptr;  // the last code token
    bool block_comment_between = false;
    for (const Token& token : tokenize_without_whitespace(text)) {
        if (!token.is_code()) {
            block_comment_between = block_comment_between || token.text.starts_with("/*");
            continue;
        }
        const Token* before = std::exchange(previous, &token);
        const bool block_comment = std::exchange(block_comment_between, false);
        if (before != nullptr && token.is(TokenKind::Punct, ".") && !keyed.empty() && keyed.back().key == "." &&
            keyed.back().kind == TokenKind::Punct && before->end == token.start) {
            keyed.back().key = "..";
            keyed.back().end = offset + token.end;
            continue;
        }
        bool continues = false;
        if (before != nullptr && continues_string(before->kind, before->text, token.kind, token.text) &&
            !block_comment && before->end <= token.start) {
            const std::string_view gap = text.substr(before->end, token.start - before->end);
            continues = gap.find_first_of("\n\r") != std::string_view::npos;
        }
        std::string key;
        switch (token.kind) {
            case TokenKind::StringLiteral:
                // A constant over several pieces in its canonical spelling,
                // which a layout may indent.
                key = token.text;
                break;
            case TokenKind::DollarQuoted:
            case TokenKind::Number:
                key = token_text(token, text);
                break;
            default:
                key = token_match_key(token, text, construct);
                break;
        }
        const TokenKind kind = token.kind == TokenKind::Keyword ? TokenKind::Identifier : token.kind;
        keyed.push_back(KeyedToken{std::move(key), offset + token.start, offset + token.end, kind, continues});
    }
    return keyed;
}

FormattedTokenIndex index_formatted_text(std::string_view formatted, ConstructWriter construct) {
    FormattedTokenIndex index;
    std::string_view body = formatted;
    if (body.ends_with('\n')) body.remove_suffix(1);
    const std::size_t line_count =
        body.empty() ? 0 : static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    index.line_in_token.assign(line_count, false);
    index.code_start.assign(line_count, 0);

    // Line feeds are met in order, as the tokens' offsets only grow.
    std::size_t line = 0;
    std::size_t scanned = 0;
    auto line_of = [&](std::size_t offset) {
        for (; scanned < offset && scanned < formatted.size(); ++scanned) line += formatted[scanned] == '\n' ? 1 : 0;
        return line;
    };
    // A string literal continued by one on a later line ("'a'" line feed
    // "'b'") is one literal: nothing may stand between the two parts.
    std::size_t string_end_line = NONE;  // the line where the last token ended, when it was a string
    const std::vector<Token> tokens = tokenize_without_whitespace(formatted);
    index.entries.reserve(tokens.size());
    index.starts_line.reserve(tokens.size());
    for (const Token& token : tokens) {
        if (token.end <= token.start) continue;
        const std::size_t start_line = line_of(token.start);
        const std::size_t end_line = line_of(token.end - 1);
        if (token.kind == TokenKind::StringLiteral) {
            for (std::size_t l = string_end_line; l < start_line && l < line_count; ++l) index.line_in_token[l] = true;
            string_end_line = end_line;
        } else {
            string_end_line = NONE;
        }
        for (std::size_t l = start_line; l < end_line && l < line_count; ++l) index.line_in_token[l] = true;
        if (end_line > start_line && end_line < line_count) {
            index.code_start[end_line] = token.end - (formatted.rfind('\n', token.end - 1) + 1);
        }
        if (!token.is_code()) continue;
        const bool starts = index.entries.empty() || start_line > index.entries.back().end_line;
        index.entries.push_back(FormattedToken{token_match_key(token, formatted, construct), start_line, end_line});
        index.starts_line.push_back(starts);
    }
    return index;
}

std::optional<std::size_t> match_output_token(const FormattedTokenIndex& index,
                                              const std::vector<std::string>& input_keys, std::size_t i) {
    if (i >= input_keys.size()) return std::nullopt;
    const std::string& key = input_keys[i];
    const auto input_count = std::count(input_keys.begin(), input_keys.end(), key);
    const auto output_count = std::count_if(index.entries.begin(), index.entries.end(),
                                            [&](const FormattedToken& e) { return e.key == key; });
    if (input_count != output_count) return std::nullopt;
    const auto before = std::count(input_keys.begin(), input_keys.begin() + static_cast<std::ptrdiff_t>(i), key);
    std::ptrdiff_t seen = 0;
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        if (index.entries[e].key != key) continue;
        if (seen++ == before) return e;
    }
    return std::nullopt;
}

std::string_view leading_indent(std::string_view line) {
    return line.substr(0, std::min(line.find_first_not_of(" \t"), line.size()));
}

std::string_view leading_tabs(std::string_view line) {
    return line.substr(0, std::min(line.find_first_not_of('\t'), line.size()));
}

std::string restore_comments(std::string_view unformatted, std::string_view formatted, bool data_follows,
                             ConstructWriter construct) {
    if (!may_hold_comment(unformatted)) return std::string(formatted);
    return restore_comments(unformatted, tokenize_without_whitespace(unformatted), formatted, data_follows, construct);
}

std::string restore_comments(std::string_view unformatted, std::span<const Token> tokens, std::string_view formatted,
                             bool data_follows, ConstructWriter construct) {
    if (!has_comment_token(tokens)) return std::string(formatted);
    std::vector<std::string> input_keys;
    input_keys.reserve(tokens.size());
    std::vector<CommentRecord> records;
    {
        AtomicRanges atomic{begin_atomic_spans(unformatted)};
        bool after_comment = false;
        std::size_t comment_end = 0;
        bool comment_own_line = false;
        LineStart line;
        for (const Token& token : tokens) {
            line.pass_space_before(unformatted, token);
            const std::string_view source = token_text(token, unformatted);
            if (token.is_code()) {
                input_keys.push_back(token_match_key(token, unformatted, construct));
                after_comment = false;
            } else if (token.kind == TokenKind::Comment) {
                const std::string_view text = trim_sql_space_end(source);
                // A comment right after another one, with nothing but white
                // space between, plays the same role: it stays on its own
                // line or trails the same line as the first.
                const bool follows_comment =
                    after_comment && is_sql_blank(unformatted.substr(comment_end, token.start - comment_end));
                const bool own_line = follows_comment ? comment_own_line : line.blank;
                // Comments inside BEGIN ATOMIC bodies stay where the body has
                // them; every other one is placed.
                if (!atomic.contains(token.start)) {
                    records.push_back(CommentRecord{std::string(text), input_keys.size(), own_line});
                }
                after_comment = true;
                comment_end = token.end;
                comment_own_line = own_line;
            }
            line.pass(source);
        }
    }
    if (records.empty()) return std::string(formatted);

    const FormattedTokenIndex index = index_formatted_text(formatted, construct);
    std::vector<std::string> lines = output_lines(formatted);
    const Matching match = build_matching(index, input_keys);

    struct Trailing {
        std::size_t line;
        std::size_t record;
    };
    std::vector<Trailing> trailing;
    std::vector<Insertion> insertions;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const CommentRecord& record = records[r];
        if (record.own_line) {
            if (record.follows < match.entry.size() && match.entry[record.follows] != NONE) {
                const std::size_t m = match.entry[record.follows];
                const std::size_t before = match.below(record.follows);
                const std::size_t position = index.entries[m].start_line;
                const bool line_free = position == 0 || !index.line_in_token[position - 1];
                if (index.starts_line[m] && line_free && (before == NONE || m > match.entry[before]) &&
                    position < lines.size()) {
                    insertions.push_back(
                        Insertion{position, 1, r, std::string(leading_tabs(lines[position])) + record.text});
                    continue;
                }
            }
        }
        // A trailing comment goes to the end of the output line of the
        // nearest earlier token that was found again, also when the formatter
        // reordered the tokens around it: it is never dropped. When that line
        // ends inside a multi-line string, dollar quote or continued string,
        // it goes to the end of the line where that token ends, as text put
        // inside the token would change it (so a comment between a DO's
        // keywords and its body follows the closing "$$;"). With no earlier
        // token found again it stands on lines of its own before the
        // statement. Read back on the next run, a comment at the end of a
        // line trails that line's last token and goes to the same place, and
        // one before the statement is one of the statement's leading
        // comments, which the script driver keeps there: none moves again.
        const std::size_t k = match.below(record.follows);
        std::size_t target = k == NONE ? lines.size() : index.entries[match.entry[k]].end_line;
        while (target < lines.size() && index.line_in_token[target]) ++target;
        if (target >= lines.size()) {
            insertions.push_back(Insertion{0, 1, r, record.text});
            continue;
        }
        trailing.push_back(Trailing{target, r});
    }

    LineEndScanner scanner = line_end_scanner(lines, index);
    // Lines that end in a trailing comment, or have one deferred below them.
    std::vector<bool> trailed(lines.size(), false);
    // Where the text's last line begins, taken back over the lines of a
    // multi-line token that ends on it.
    std::size_t last_line_start = lines.empty() ? 0 : lines.size() - 1;
    while (last_line_start > 0 && index.line_in_token[last_line_start - 1]) --last_line_start;
    // Puts a trailing comment at the end of line l, or on a line of its own
    // below it when l ends in a line comment already. When data follows the
    // text, a line after the last one, or the later lines of a comment
    // begun on it, would be read as data: the comment stands on lines of its
    // own before the last line instead, ordered by its record number among
    // the own-line comments.
    const auto place_trailing = [&](std::size_t l, std::string_view text, std::size_t order, std::size_t record) {
        const std::string_view trimmed = trim_sql_space_end(lines[l]);
        const bool deferred = !trimmed.empty() && scanner.ends_in_line_comment(l, trimmed);
        if (data_follows && l + 1 == lines.size() && (deferred || text.find('\n') != std::string_view::npos)) {
            insertions.push_back(Insertion{last_line_start, 1, record,
                                           std::string(leading_tabs(lines[last_line_start])) + std::string(text)});
            return;
        }
        trailed[l] = true;
        if (deferred) {
            // Appending would put the comment inside the line comment.
            const std::string indent = l + 1 == lines.size() ? std::string() : deferred_indent(lines[l]);
            insertions.push_back(Insertion{l + 1, 0, order, indent + std::string(text)});
            return;
        }
        append_comment(lines[l], text);
    };
    for (std::size_t t = 0; t < trailing.size(); ++t) {
        place_trailing(trailing[t].line, records[trailing[t].record].text, t, trailing[t].record);
    }

    // An own-line comment put below a line that ends in a trailing comment
    // (or below the comments deferred from it), with nothing but blank lines
    // between, is read back, on the next run, as following that comment and
    // so as trailing the same line. It is placed so now, or the next run
    // would move it. Own-line comments go in order, as one may settle the
    // next.
    std::vector<Insertion> own_line;
    std::vector<Insertion> deferred;
    for (Insertion& insertion : insertions)
        (insertion.group == 1 ? own_line : deferred).push_back(std::move(insertion));
    insertions = std::move(deferred);
    std::stable_sort(own_line.begin(), own_line.end(), [](const Insertion& a, const Insertion& b) {
        return std::tie(a.position, a.order) < std::tie(b.position, b.order);
    });
    for (Insertion& insertion : own_line) {
        std::size_t above = std::min(insertion.position, lines.size());
        while (above > 0 && is_spare_line(lines, index, above - 1)) --above;
        if (above == 0 || !trailed[above - 1]) {
            insertions.push_back(std::move(insertion));
            continue;
        }
        place_trailing(above - 1, trim_sql_space_start(insertion.line), records.size() + insertion.order,
                       insertion.order);
    }
    return join_lines(lines, index, std::move(insertions), formatted.ends_with('\n'));
}

std::optional<std::string> restore_comments_checked(std::string_view unformatted, std::string_view formatted,
                                                    ConstructWriter construct) {
    if (!may_hold_comment(unformatted)) return std::string(formatted);
    return restore_comments_checked(unformatted, tokenize_without_whitespace(unformatted), formatted, construct);
}

std::optional<std::string> restore_comments_checked(std::string_view unformatted, std::span<const Token> tokens,
                                                    std::string_view formatted, ConstructWriter construct) {
    std::vector<std::string> input_keys;
    std::vector<CommentRecord> records;
    LineStart line;
    // Comments inside BEGIN ATOMIC bodies were never stripped: they are
    // still in the formatted text.
    AtomicRanges atomic{begin_atomic_spans(unformatted)};
    for (const Token& token : tokens) {
        line.pass_space_before(unformatted, token);
        const std::string_view source = token_text(token, unformatted);
        if (token.is_code()) {
            input_keys.push_back(token_match_key(token, unformatted, construct));
        } else if (token.kind == TokenKind::Comment && !atomic.contains(token.start)) {
            records.push_back(CommentRecord{std::string(trim_sql_space_end(source)), input_keys.size(), line.blank});
        }
        line.pass(source);
    }
    if (records.empty()) return std::string(formatted);

    const FormattedTokenIndex index = index_formatted_text(formatted, construct);
    std::vector<std::string> lines = output_lines(formatted);
    const Matching match = build_matching(index, input_keys);
    LineEndScanner scanner = line_end_scanner(lines, index);
    std::vector<bool> appended(lines.size(), false);
    std::vector<Insertion> insertions;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const CommentRecord& record = records[r];
        if (!record.own_line) {
            const std::size_t k = match.below(record.follows);
            if (k == NONE) return std::nullopt;
            const std::size_t target = index.entries[match.entry[k]].end_line;
            if (target >= lines.size() || appended[target] || index.line_in_token[target]) return std::nullopt;
            // A line comment that the formatted text kept (one inside a
            // BEGIN ATOMIC body) would take in whatever is appended to its
            // line: a comment's first line, and the code after its last.
            const std::string_view trimmed = trim_sql_space_end(lines[target]);
            if (!trimmed.empty() && scanner.ends_in_line_comment(target, trimmed)) return std::nullopt;
            append_comment(lines[target], record.text);
            appended[target] = true;
            continue;
        }
        const std::size_t after = match.at_or_above(record.follows);
        if (after == NONE) return std::nullopt;
        const std::size_t position = index.entries[match.entry[after]].start_line;
        if (position >= lines.size() || (position != 0 && index.line_in_token[position - 1])) return std::nullopt;
        insertions.push_back(Insertion{position, 1, r, record.text});
    }
    for (auto& insertion : insertions) {
        const std::string_view indent =
            insertion.position < lines.size() ? leading_indent(lines[insertion.position]) : std::string_view();
        insertion.line = std::string(indent) + insertion.line;
    }
    return join_lines(lines, index, std::move(insertions), formatted.ends_with('\n'));
}

}  // namespace braxwell
