#include "text/sql_statement.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/copy_data.hpp"
#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace braxwell {

namespace {

bool rule_head(const std::vector<LeadingWord>& words) {
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    if (word(0) != "create") return false;
    return word(1) == "rule" || (word(1) == "or" && word(2) == "replace" && word(3) == "rule");
}

// The leading words of the statement being split, asked for at growing
// prefixes of it. Once a prefix holds a few tokens more than the four that
// are looked at, longer prefixes cannot change those four, so the answer is
// kept: re-tokenizing at every ";" of a long CREATE RULE would be quadratic.
struct HeadCache {
    std::vector<LeadingWord> words;
    bool settled = false;

    const std::vector<LeadingWord>& get(std::string_view prefix) {
        if (settled) return words;
        constexpr std::size_t enough = 6;
        words = leading_words(prefix, enough);
        settled = words.size() == enough;
        return words;
    }
};

}  // namespace

namespace {

PsqlBlocks::Head psql_block_head(PsqlBlocks::Head head, std::size_t word_count, std::string_view word) {
    // psql notes the first letter of each of the first four words that is
    // one of CREATE, OR, REPLACE, FUNCTION and PROCEDURE, and nothing for
    // any other word.
    // The five differ in length: the length picks the one to compare.
    static constexpr std::array<std::string_view, 10> BY_LENGTH = {
        "", "", "or", "", "", "", "create", "replace", "function", "procedure",
    };
    if (word_count >= head.size() || word.size() >= BY_LENGTH.size()) return head;
    const std::string_view listed = BY_LENGTH[word.size()];
    if (!listed.empty() && ascii_iequals(word, listed)) head[word_count] = listed.front();
    return head;
}

bool psql_routine_head(const PsqlBlocks::Head& h) {
    const auto kind = [](char c) { return c == 'f' || c == 'p'; };
    return h[0] == 'c' && (kind(h[1]) || (h[1] == 'o' && h[2] == 'r' && kind(h[3])));
}

}  // namespace

void PsqlBlocks::word(std::string_view text, std::size_t parens) {
    if (words < head.size()) head = psql_block_head(head, words, text);
    ++words;
    if (parens != 0 || !(maybe_routine || psql_routine_head(head))) return;
    depth = psql_block_depth(depth, text);
}

void PsqlBlocks::variable() {
    // Only where the words before it begin a routine's head: nothing, CREATE,
    // CREATE OR, CREATE OR REPLACE.
    const bool head_so_far =
        words == 0 || (head[0] == 'c' && (words == 1 || (head[1] == 'o' && (words == 2 || head[2] == 'r'))));
    if (words < head.size() && head_so_far) maybe_routine = true;
}

bool psql_may_count_blocks(std::string_view text) {
    if (is_routine_definition(text)) return true;
    if (text.find(':') == std::string_view::npos) return false;
    PsqlBlocks blocks;
    constexpr std::size_t HEAD_TOKENS = 6;
    for (const Token& token : leading_tokens(text, HEAD_TOKENS)) {
        if (!token.is_code()) continue;
        if (holds_psql_variable(token.kind, token.text)) {
            blocks.variable();
        } else if (is_word_token(token)) {
            blocks.word(token.text, 1);
        } else {
            break;
        }
        if (blocks.maybe_routine) return true;
        if (blocks.words >= blocks.head.size()) break;
    }
    return false;
}

std::size_t psql_block_depth(std::size_t depth, std::string_view word) {
    // The three differ in length: most words are none of them by that alone.
    switch (word.size()) {
        case 5:
            return ascii_iequals(word, "begin") ? depth + 1 : depth;
        case 4:
            return depth > 0 && ascii_iequals(word, "case") ? depth + 1 : depth;
        case 3:
            return depth > 0 && ascii_iequals(word, "end") ? depth - 1 : depth;
        default:
            return depth;
    }
}

bool may_count_psql_block(std::string_view text) {
    // Each of the three words holds an "e": the text is searched for one
    // eight bytes at a time (most statements run through it whole), and
    // the words around each are looked at.
    const auto spells = [&](std::size_t at, std::string_view word) {
        return text.size() - at >= word.size() && ascii_iequals(text.substr(at, word.size()), word);
    };
    const auto counts_at = [&](std::size_t i) {
        // The bytes around the "e" tell most apart: "n" or "g" after it,
        // or "s" before it.
        const char after = i + 1 < text.size() ? ascii_lower(text[i + 1]) : '\0';
        const char before = i >= 1 ? ascii_lower(text[i - 1]) : '\0';
        if (after != 'n' && after != 'g' && before != 's') return false;
        return spells(i, "end") || (i >= 1 && spells(i - 1, "begin")) || (i >= 3 && spells(i - 3, "case"));
    };
    constexpr std::uint64_t ONES = 0x0101010101010101U;
    constexpr std::uint64_t HIGHS = 0x8080808080808080U;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + i, 8);
        // A byte is zero here where "e" or "E" stood (the two differ in the
        // 0x20 bit only); the mask marks each such byte, and may mark a byte
        // after one too, which the look at the words passes over.
        const std::uint64_t x = (chunk | (ONES * 0x20)) ^ (ONES * 'e');
        std::uint64_t marks = (x - ONES) & ~x & HIGHS;
        while (marks != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
            if (ascii_lower(text[at]) == 'e' && counts_at(at)) return true;
            marks &= marks - 1;
        }
    }
    for (; i < text.size(); ++i) {
        if (ascii_lower(text[i]) == 'e' && counts_at(i)) return true;
    }
    return false;
}

namespace {

// Whether the word at pos follows the ":" that begins a psql variable
// (:name): psql reads the two as the variable, not as a word. A "::" before
// it is a cast, whose type is a word.
bool after_variable_colon(std::string_view text, std::size_t pos) {
    std::size_t colons = 0;
    while (colons < pos && text[pos - colons - 1] == ':') ++colons;
    return colons % 2 == 1;
}

std::vector<std::string_view> split_psql_statements(std::string_view script, bool* open,
                                                    std::vector<StringReading>* readings, bool follow_setting);

// Where the statement that a COPY's line leaves open ends: psql reads it
// (from line_rest to the line feed at line_feed), the line feed, and then
// the text after the data (from resume) as one text. That
// text is read in growing prefixes: a statement that ends before a prefix
// ends, ends there in the whole text too.
std::size_t continued_statement_end(std::string_view script, std::size_t line_rest, std::size_t line_feed,
                                    std::size_t resume) {
    const std::size_t boundary = line_feed + 1 - line_rest;
    std::string joined;
    for (std::size_t taken = 4096;; taken *= 2) {
        const std::string_view after = script.substr(resume, taken);
        joined.assign(script.substr(line_rest, boundary));
        joined.append(after);
        const bool whole = resume + after.size() == script.size();
        for (const std::string_view piece : split_psql_statements(joined, nullptr, nullptr, false)) {
            const auto end = static_cast<std::size_t>(piece.data() - joined.data()) + piece.size();
            if (end <= boundary) continue;
            if (end < joined.size() || whole) return resume + (end - boundary);
            break;
        }
        if (whole) return script.size();
    }
}

// Whether the psql command of that name sends the query it has begun (\g
// and its kin, \watch, \gexec, \crosstabview), clears it (\r), or ends
// the script (\q); a \; joins queries. Any other command leaves the query
// as it stands, to be read on after the command's line.
bool sends_or_resets_query(std::string_view name) {
    static constexpr std::array<std::string_view, 12> NAMES = {"g",     "gx", "gset",  "gexec", "gdesc", "crosstabview",
                                                               "watch", "r",  "reset", "q",     "quit",  "."};
    return name.starts_with(';') || std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// The statements of a script as psql cuts them; open, when given, is set to
// whether the last one ends inside a block of a routine definition.
std::vector<std::string_view> split_psql_statements(std::string_view script, bool* open,
                                                    std::vector<StringReading>* readings, bool follow_setting) {
    std::vector<std::string_view> statements;
    const std::size_t n = script.size();
    std::size_t start = 0;
    std::size_t pos = 0;
    std::size_t parens = 0;
    // Whether the statement holds code yet: psql has begun a query.
    bool code_begun = false;
    PsqlBlocks blocks;
    HeadCache head;
    RunCache runs;

    // The first line feed after a position (n when there is none), found
    // once for all the COPY commands on a long line.
    std::size_t next_line_feed = 0;
    const auto line_feed_after = [&](std::size_t from) {
        if (next_line_feed < from) {
            next_line_feed = std::min(script.find('\n', from), n);
        }
        return next_line_feed;
    };
    // For each statement: whether it ends with psql's \gexec, whose query
    // may write a COPY ... FROM STDIN that reads the lines after it.
    std::vector<bool> gexec_sent;

    // Only a script that names the setting can change how its strings read.
    const bool follows_setting = follow_setting && mentions_string_setting(script);
    StringSetting setting;
    // psql reads a line with the setting it had when the line began (lexed),
    // the server a statement with the setting after those before it. Of the
    // statement being read: where the last segment that psql read under
    // another reading than the server's ends (the text up to there is what
    // they may read otherwise), and whether psql read one under a reading
    // unknown.
    StringReading lexed = StringReading::Standard;
    std::size_t lexed_otherwise_end = 0;
    bool lexed_unknown = false;
    const auto line_begins = [&] {
        lexed = setting.reading;
        runs.escape_strings = lexed == StringReading::Escape;
    };

    // Ends the statement at end (or, where the strings of one may read
    // either way, at the end of the script), and gives where it ended.
    const auto finish = [&](std::size_t end) {
        std::string_view piece = script.substr(start, end - start);
        const bool read_otherwise =
            lexed_otherwise_end > start &&
            !reads_alike_either_way(script.substr(start, std::min(lexed_otherwise_end, end) - start));
        if (lexed_unknown && !reads_alike_either_way(piece) && !cuts_alike_either_way(piece)) {
            end = n;
            piece = script.substr(start);
        }
        if (!is_sql_blank(piece)) {
            StringReading reading = setting.reading;
            if (follows_setting) setting.after(piece);
            bool gexec = false;
            if (read_otherwise) {
                // psql cut it under one reading, the server reads it under
                // the other: it is kept as written, where it stands on its
                // line, with the statements before it on that line, whose
                // line start tells psql how to read it.
                reading = StringReading::Unknown;
                const std::size_t line_start = start == 0 ? 0 : script.rfind('\n', start - 1) + 1;
                while (!statements.empty() &&
                       statements.back().data() + statements.back().size() > script.data() + line_start) {
                    start = static_cast<std::size_t>(statements.back().data() - script.data());
                    statements.pop_back();
                    gexec = gexec || gexec_sent.back();
                    gexec_sent.pop_back();
                    if (readings != nullptr) readings->pop_back();
                }
                piece = script.substr(start, end - start);
            }
            statements.push_back(piece);
            gexec_sent.push_back(gexec);
            if (readings != nullptr) readings->push_back(reading);
        }
        lexed_otherwise_end = 0;
        lexed_unknown = false;
        if (open != nullptr) *open = blocks.depth > 0;
        start = end;
        code_begun = false;
        parens = 0;
        blocks = PsqlBlocks{};
        head = HeadCache{};
        return end;
    };

    while (pos < n) {
        if (const auto segment = scan_segment(script, pos, runs)) {
            if (follows_setting) {
                if (lexed != setting.reading) lexed_otherwise_end = segment->end;
                lexed_unknown = lexed_unknown || lexed == StringReading::Unknown;
                // A line began inside it.
                if (script.substr(pos, segment->end - pos).find('\n') != std::string_view::npos) line_begins();
            }
            if (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment) {
                code_begun = true;
            }
            pos = segment->end;
            continue;
        }
        const char c = script[pos];
        // White space begins nothing here.
        if (is_ascii_space(c)) {
            if (c == '\n' && follows_setting) line_begins();
            ++pos;
            continue;
        }
        if (c != '\\') code_begun = true;
        if (c == '\\') {
            // A psql command runs to the end of its line, and takes the SQL
            // before it on that line along. psql's \copy ... from stdin, and
            // a COPY ... FROM STDIN that a command sends, read the lines
            // after it as data.
            const std::size_t line_feed = script.find('\n', pos);
            const std::size_t line_end = line_feed == std::string_view::npos ? n : line_feed;
            std::size_t end = line_end;
            if (is_end_of_data_line(script, pos)) {
                // An end-of-data line outside any data: it ends the data of
                // a COPY that a query run by \gexec wrote, which begins on
                // the line after the \gexec. Which \gexec that was, and so
                // where the data begins, the text does not tell (data may
                // hold a line "\gexec" too): from the first \gexec on, the
                // text is one statement with data, kept as it stands.
                const auto sender = std::find(gexec_sent.begin(), gexec_sent.end(), true);
                if (sender != gexec_sent.end()) {
                    const auto kept = static_cast<std::size_t>(sender - gexec_sent.begin());
                    start = static_cast<std::size_t>(statements[kept].data() - script.data());
                    statements.resize(kept);
                    gexec_sent.resize(kept);
                    std::optional<StringReading> kept_reading;
                    if (readings != nullptr && readings->size() > kept) {
                        kept_reading = (*readings)[kept];
                        readings->resize(kept);
                    }
                    pos = finish(end);
                    gexec_sent.back() = true;
                    if (kept_reading) readings->back() = *kept_reading;
                    continue;
                }
            }
            const std::string_view name = psql_command_name(script, pos);
            const bool gexec = name == "gexec";
            const std::size_t readers = copy_readers_on_line(script, start, line_end);
            if (readers == 0 && (code_begun || blocks.depth > 0) && !sends_or_resets_query(name)) {
                // psql keeps the statement it has begun across any other
                // command, and goes on reading it on the next line with the
                // blocks it counted: the command stands inside the
                // statement.
                pos = line_end;
                continue;
            }
            if (readers > 0) end = copy_data_end(script, end, readers);
            const std::size_t count = statements.size();
            pos = finish(end);
            if (statements.size() > count) gexec_sent.back() = gexec;
            continue;
        }
        if (const auto word = word_at(script, pos, runs)) {
            pos = word->end;
            // Past its first words, a statement that is no routine
            // definition counts no block: its words need no look.
            const bool counts =
                blocks.words < blocks.head.size() || blocks.maybe_routine || psql_routine_head(blocks.head);
            if (after_variable_colon(script, word->start)) {
                blocks.variable();
            } else if (counts) {
                blocks.word(script.substr(word->start, word->end - word->start), parens);
            }
            continue;
        }
        if (c == '(') {
            ++parens;
        } else if (c == ')') {
            if (parens > 0) --parens;
        } else if (c == ';' && blocks.depth == 0) {
            // The actions of CREATE RULE stand in parentheses, separated by ";".
            const bool ends = parens == 0 || !rule_head(head.get(script.substr(start, pos + 1 - start)));
            if (ends) {
                std::size_t end = pos + 1;
                if (is_copy_from_stdin(script.substr(start, end - start))) {
                    // Commands after it on its line may read data too, when
                    // there is any.
                    const std::size_t line_feed = line_feed_after(end);
                    if (line_feed + 1 < n) {
                        const std::size_t semicolon_end = end;
                        end = copy_data_end(script, end, 1 + copy_readers_on_line(script, end, line_feed));
                        // A statement that the line begins and leaves open
                        // goes on after the data: the next statement, up to
                        // where psql ends it.
                        const auto open =
                            end + 1 < n ? psql_open_statement(script.substr(semicolon_end, line_feed - semicolon_end))
                                        : std::nullopt;
                        if (open) {
                            finish(end);
                            pos = finish(continued_statement_end(script, semicolon_end + *open, line_feed, end + 1));
                            continue;
                        }
                    }
                }
                pos = finish(end);
                continue;
            }
        }
        ++pos;
    }
    finish(n);
    return statements;
}

}  // namespace

std::vector<std::string_view> split_statements(std::string_view script, std::vector<StringReading>* readings,
                                               bool follow_setting) {
    return split_psql_statements(script, nullptr, readings, follow_setting);
}

std::optional<std::size_t> psql_open_statement(std::string_view text) {
    bool blocks_open = false;
    const std::vector<std::string_view> pieces = split_psql_statements(text, &blocks_open, nullptr, false);
    if (pieces.empty()) return std::nullopt;
    const std::string_view last = pieces.back();
    const auto start = static_cast<std::size_t>(last.data() - text.data());
    if (blocks_open || ends_in_open_segment(last)) return start;
    // A piece that a psql command ends is sent or read by the command.
    if (!last.ends_with(';') && first_code_position(last) < last.size() && !has_backslash_in_code(last)) return start;
    return std::nullopt;
}

std::optional<std::string_view> copy_line_left_open(std::string_view statement) {
    if (!is_copy_from_stdin(statement) || psql_copy_line_end(statement)) return std::nullopt;
    const auto semicolon_end = first_semicolon_end(statement);
    if (!semicolon_end) return std::nullopt;
    const std::size_t line_feed = statement.find('\n', *semicolon_end);
    if (line_feed == std::string_view::npos) return std::nullopt;
    const std::string_view rest = statement.substr(*semicolon_end, line_feed - *semicolon_end);
    const auto open = psql_open_statement(rest);
    if (!open) return std::nullopt;
    return rest.substr(*open);
}

bool psql_cuts_apart(std::string_view written, std::string_view formatted) {
    // Most statements are told apart by their first word (CREATE, or a
    // variable that may stand for it), and most of the rest by the words
    // they spell, before any is cut.
    const std::size_t code = first_code_position(written);
    const bool may_open = may_begin_with_word(written, "create") || (code < written.size() && written[code] == ':');
    return may_open && (may_count_psql_block(written) || may_count_psql_block(formatted)) &&
           psql_may_count_blocks(written) && psql_cut(written) != psql_cut(formatted);
}

PsqlCut psql_cut(std::string_view text) {
    PsqlCut cut;
    // Comments after a ";" are no statement of their own.
    for (const std::string_view piece : split_psql_statements(text, &cut.open, nullptr, false)) {
        if (first_code_position(piece) < piece.size()) ++cut.statements;
    }
    return cut;
}

}  // namespace braxwell
