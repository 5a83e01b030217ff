#include "text/sql_statement.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "base/unicode.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace braxwell {

namespace {

bool routine_head(const std::vector<LeadingWord>& words) {
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    const auto routine = [](std::string_view w) { return w == "function" || w == "procedure"; };
    if (word(0) != "create") return false;
    return routine(word(1)) || (word(1) == "or" && word(2) == "replace" && routine(word(3)));
}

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

// End of the inline data that follows the line of a COPY ... FROM STDIN
// command's ";" or of psql's \copy ... from stdin (command_end is just past
// the ";", or at the end of the \copy line). psql ends the data only at a
// line that is exactly "\." (a carriage return before its line feed aside):
// "\. " with a blank after it is a line of data.
std::size_t copy_data_end(std::string_view script, std::size_t command_end) {
    std::size_t line_feed = script.find('\n', command_end);
    // Nothing but white space after the command's line: there is no data,
    // and what follows the ";" on its line is statements of its own.
    if (line_feed == std::string_view::npos || is_sql_blank(script.substr(line_feed))) return command_end;
    while (line_feed != std::string_view::npos) {
        const std::size_t line_start = line_feed + 1;
        const std::size_t next = script.find('\n', line_start);
        const std::size_t line_end = next == std::string_view::npos ? script.size() : next;
        const std::string_view line = script.substr(line_start, line_end - line_start);
        if (line == "\\." || line == "\\.\r") return line_end;
        line_feed = next;
    }
    return script.size();
}

}  // namespace

std::string_view statement_body(std::string_view text) {
    std::string_view body = trim_sql_space(text);
    while (body.ends_with(';')) body = trim_sql_space_end(body.substr(0, body.size() - 1));
    return body;
}

std::vector<LeadingWord> leading_words(std::string_view text, std::size_t n) {
    std::vector<LeadingWord> words;
    if (n == 0) return words;
    for (const Token& token : leading_tokens(text, n)) {
        if (!token.is_code()) continue;
        words.push_back(LeadingWord{is_word_token(token) ? ascii_lowered(token.text) : std::string(), token.end});
        if (words.size() == n) break;
    }
    return words;
}

namespace {

// Where the first code token begins: past white space and comments, read as
// the tokenizer reads them (a comment that nothing closes ends the text).
std::size_t first_code_position(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_ascii_space(c)) {
            ++pos;
            continue;
        }
        const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
        if (!((c == '-' && next == '-') || (c == '/' && next == '*'))) break;
        const auto segment = scan_segment(text, pos);
        pos = segment ? std::max(segment->end, pos + 2) : text.size();
    }
    return pos;
}

// Whether the first code token may be the word given (in lower case): only
// a word that begins with it, or a quoted name, can spell it. Most
// statements are told apart by their first bytes, without reading tokens.
bool may_begin_with_word(std::string_view text, std::string_view word) {
    const std::size_t code = first_code_position(text);
    return code < text.size() && (text[code] == '"' || ascii_iequals(text.substr(code, word.size()), word));
}

}  // namespace

bool is_routine_definition(std::string_view text) {
    return may_begin_with_word(text, "create") && routine_head(leading_words(text, 4));
}

namespace {

// The arguments of psql's \copy, read one by one as psql reads them: white
// space (blank, TAB, line feed, carriage return) separates them, a
// delimiter byte is an argument of its own, a quoted argument runs to its
// closing quote (a doubled quote stands for one, and one that nothing
// closes runs to the end), and any other runs to white space, a delimiter
// or a quote.
struct PsqlCopyArgs {
    std::string_view text;
    std::size_t pos = 0;

    // e_strings: E'...' is a quoted argument too, in which a backslash
    // escapes the byte after it.
    std::optional<std::string_view> next(std::string_view delimiters, std::string_view quotes, bool e_strings = false) {
        constexpr std::string_view blanks = " \t\n\r";
        const auto in = [](std::string_view set, char c) { return set.find(c) != std::string_view::npos; };
        while (pos < text.size() && in(blanks, text[pos])) ++pos;
        if (pos == text.size()) return std::nullopt;
        const std::size_t start = pos;
        if (in(delimiters, text[pos])) return text.substr(start, ++pos - start);
        bool escapes = false;
        if (e_strings && ascii_lower(text[pos]) == 'e' && pos + 1 < text.size() && text[pos + 1] == '\'') {
            quotes = "'";
            escapes = true;
            ++pos;
        }
        if (in(quotes, text[pos])) {
            const char quote = text[pos++];
            while (pos < text.size()) {
                const char c = text[pos++];
                if ((escapes && c == '\\') || (c == quote && pos < text.size() && text[pos] == quote)) {
                    if (pos < text.size()) ++pos;
                } else if (c == quote) {
                    break;
                }
            }
            return text.substr(start, pos - start);
        }
        while (pos < text.size() && !in(blanks, text[pos]) && !in(delimiters, text[pos]) && !in(quotes, text[pos])) {
            ++pos;
        }
        return text.substr(start, pos - start);
    }
};

// Whether a statement holds a psql command whose name begins with "c": the
// common statement holds none, and needs no walk to know it.
bool may_hold_psql_copy(std::string_view text) {
    for (std::size_t pos = text.find('\\'); pos != std::string_view::npos; pos = text.find('\\', pos + 1)) {
        if (pos + 1 < text.size() && ascii_lower(text[pos + 1]) == 'c') return true;
    }
    return false;
}

}  // namespace

bool is_psql_copy_from_stdin(std::string_view command) {
    command = command.substr(0, command.find('\n'));
    if (!command.starts_with('\\')) return false;
    // The command's name runs to white space or the next backslash; psql
    // takes "copy" in any letter case.
    std::size_t name_end = 1;
    while (name_end < command.size() && !is_ascii_space(command[name_end]) && command[name_end] != '\\') ++name_end;
    if (!ascii_iequals(command.substr(1, name_end - 1), "copy")) return false;
    // [binary] { table [ . table ] [ ( columns ) ] | ( query ) } { from | to } source
    PsqlCopyArgs args{command.substr(name_end)};
    constexpr std::string_view name_delimiters = ".,()";
    auto token = args.next(name_delimiters, "\"");
    if (token && ascii_iequals(*token, "binary")) token = args.next(name_delimiters, "\"");
    if (!token) return false;
    if (token->starts_with('(')) {
        for (int depth = 1; depth > 0;) {
            token = args.next("()", "\"'", true);
            if (!token) return false;
            if (token->starts_with('(')) {
                ++depth;
            } else if (token->starts_with(')')) {
                --depth;
            }
        }
    }
    token = args.next(name_delimiters, "\"");
    if (token && token->starts_with('.')) {
        // schema . table
        token = args.next(name_delimiters, "\"");
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (token && token->starts_with('(')) {
        do {
            token = args.next("()", "\"");
        } while (token && !token->starts_with(')'));
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (!token || !ascii_iequals(*token, "from")) return false;
    // The source: a file name (quoted or not), PROGRAM, STDIN or PSTDIN;
    // only STDIN reads the lines of the script that follow.
    token = args.next(";", "'");
    return token && ascii_iequals(*token, "stdin");
}

namespace {

// The tokens of text up to and including its first ";" (all of them when
// there is none), read without tokenizing what follows it: the data after a
// COPY command can be megabytes long. No token reaches across a ";", so
// these are the first tokens of the whole text.
std::vector<Token> tokens_to_first_semicolon(std::string_view text) {
    for (std::size_t code = 64;; code *= 2) {
        std::vector<Token> tokens = leading_tokens(text, code);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].is(TokenKind::Punct, ";")) {
                tokens.resize(i + 1);
                return tokens;
            }
        }
        if (tokens.empty() || tokens.back().end >= text.size()) return tokens;
    }
}

bool reads_from_stdin(std::vector<Token> tokens) {
    strip_whitespace_and_comment_tokens(tokens);
    if (tokens.empty() || !token_spells(tokens[0], "copy")) return false;
    std::int64_t depth = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.is(TokenKind::Punct, "(")) {
            ++depth;
        } else if (token.is(TokenKind::Punct, ")")) {
            --depth;
        } else if (depth == 0 && token_spells(token, "from") && i + 1 < tokens.size() &&
                   token_spells(tokens[i + 1], "stdin")) {
            return true;
        }
    }
    return false;
}

std::optional<std::size_t> first_semicolon_end(std::string_view text) {
    const std::vector<Token> tokens = tokens_to_first_semicolon(text);
    if (tokens.empty() || !tokens.back().is(TokenKind::Punct, ";")) return std::nullopt;
    return tokens.back().end;
}

bool is_copy_statement(std::string_view text) {
    const auto first = leading_words(text, 1);
    return !first.empty() && first[0].word == "copy";
}

}  // namespace

bool is_copy_from_stdin(std::string_view text) {
    if (!may_begin_with_word(text, "copy") || !is_copy_statement(text)) return false;
    // The command up to its ";" decides; only text that goes on after that
    // without being COPY data is read whole.
    std::vector<Token> command = tokens_to_first_semicolon(text);
    const bool whole = command.empty() || command.back().end >= text.size();
    if (reads_from_stdin(std::move(command))) return true;
    return !whole && reads_from_stdin(tokenize(text));
}

bool ends_on_first_semicolon_line(std::string_view command) {
    const auto semicolon_end = first_semicolon_end(command);
    return semicolon_end && command.find('\n', *semicolon_end) == std::string_view::npos;
}

std::optional<std::size_t> psql_copy_line_end(std::string_view statement) {
    if (!may_hold_psql_copy(statement)) return std::nullopt;
    // A COPY command ends at its first ";", and a psql command after that
    // stands in its data; before it, the psql command ends the statement.
    const bool copy = may_begin_with_word(statement, "copy") && is_copy_statement(statement);
    RunCache runs;
    std::size_t pos = 0;
    while (pos < statement.size()) {
        if (const auto segment = scan_segment(statement, pos, runs)) {
            pos = segment->end;
            continue;
        }
        const char c = statement[pos];
        if (c == ';' && copy) return std::nullopt;
        if (c == '\\') {
            // The first psql command ends the statement's command at the end
            // of its line.
            const std::size_t line_feed = statement.find('\n', pos);
            const std::size_t line_end = line_feed == std::string_view::npos ? statement.size() : line_feed;
            if (!is_psql_copy_from_stdin(statement.substr(pos, line_end - pos))) return std::nullopt;
            return line_end;
        }
        ++pos;
    }
    return std::nullopt;
}

std::optional<std::pair<std::string_view, std::string_view>> split_copy_data(std::string_view statement) {
    if (const auto line_end = psql_copy_line_end(statement)) {
        std::size_t command_end = *line_end;
        if (command_end > 0 && statement[command_end - 1] == '\r') --command_end;
        const std::string_view data = statement.substr(*line_end);
        if (trim_sql_space(data).empty()) return std::nullopt;
        return std::pair{statement.substr(0, command_end), data};
    }
    if (!is_copy_from_stdin(statement)) return std::nullopt;
    const std::optional<std::size_t> semicolon_end = first_semicolon_end(statement);
    if (!semicolon_end) return std::nullopt;
    std::size_t split = statement.find('\n', *semicolon_end);
    if (split == std::string_view::npos) split = statement.size();
    std::size_t command_end = split;
    if (command_end > 0 && statement[command_end - 1] == '\r') --command_end;
    // Empty statements after the command's ";" on its line are nothing to
    // keep: the command ends at its ";", as it does when written alone.
    const std::string_view rest = statement.substr(*semicolon_end, command_end - *semicolon_end);
    if (rest.find_first_not_of(" \t\f\v\r;") == std::string_view::npos) command_end = *semicolon_end;
    const std::string_view command = statement.substr(0, command_end);
    const std::string_view data = statement.substr(split);
    if (trim_sql_space(data).empty()) return std::nullopt;
    return std::pair{command, data};
}

std::vector<std::string_view> split_statements(std::string_view script) {
    std::vector<std::string_view> statements;
    const std::size_t n = script.size();
    std::size_t start = 0;
    std::size_t pos = 0;
    std::size_t parens = 0;
    bool in_atomic_body = false;
    // In a BEGIN ATOMIC body (which opens at bracket depth 0): whether only
    // white space and comments stand since ATOMIC or the body's last ";",
    // the one place where the END that closes the body stands (see
    // find_atomic_end).
    bool at_body_statement_start = false;
    // The last byte of code read, comments passed over: a word after a "."
    // is a field name (r.begin, (r).end).
    char last_code = 0;
    HeadCache head;
    RunCache runs;

    const auto finish = [&](std::size_t end) {
        const std::string_view piece = script.substr(start, end - start);
        if (!is_sql_blank(piece)) statements.push_back(piece);
        start = end;
        parens = 0;
        in_atomic_body = false;
        at_body_statement_start = false;
        last_code = 0;
        head = HeadCache{};
    };

    while (pos < n) {
        if (const auto segment = scan_segment(script, pos, runs)) {
            if (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment) {
                at_body_statement_start = false;
                last_code = script[pos];
            }
            pos = segment->end;
            continue;
        }
        const char c = script[pos];
        // White space begins nothing here.
        if (is_ascii_space(c)) {
            ++pos;
            continue;
        }
        if (c == '\\') {
            // A psql command runs to the end of its line, and takes the SQL
            // before it on that line along. psql's \copy ... from stdin reads
            // the lines after its own as data.
            const std::size_t line_feed = script.find('\n', pos);
            std::size_t end = line_feed == std::string_view::npos ? n : line_feed;
            if (is_psql_copy_from_stdin(script.substr(pos, end - pos))) end = copy_data_end(script, end);
            finish(end);
            pos = end;
            continue;
        }
        if (const auto word = word_at(script, pos, runs)) {
            const std::string_view text = script.substr(word->start, word->end - word->start);
            const bool field_name = last_code == '.';
            const bool at_statement_start = at_body_statement_start;
            at_body_statement_start = false;
            last_code = script[word->start];
            pos = word->end;
            if (in_atomic_body) {
                if (at_statement_start && parens == 0 && ascii_iequals(text, "end")) in_atomic_body = false;
            } else if (parens == 0 && !field_name && ascii_iequals(text, "begin")) {
                // Comments between BEGIN and ATOMIC are white space too.
                std::size_t next = word->end;
                while (next < n) {
                    if (script[next] == ' ' || script[next] == '\t' || script[next] == '\n' || script[next] == '\r') {
                        ++next;
                        continue;
                    }
                    const auto comment = scan_segment(script, next);
                    if (!comment ||
                        (comment->kind != SegmentKind::LineComment && comment->kind != SegmentKind::BlockComment))
                        break;
                    next = comment->end;
                }
                const auto atomic_end = match_keyword_at(script, next, "atomic");
                if (atomic_end && routine_head(head.get(script.substr(start, word->start - start)))) {
                    in_atomic_body = true;
                    at_body_statement_start = true;
                    pos = *atomic_end;
                }
            }
            continue;
        }
        const bool body_statement_ends = in_atomic_body && c == ';' && parens == 0;
        at_body_statement_start = body_statement_ends;
        last_code = c;
        if (c == '(') {
            ++parens;
        } else if (c == ')') {
            if (parens > 0) --parens;
        } else if (c == ';' && !in_atomic_body) {
            // The actions of CREATE RULE stand in parentheses, separated by ";".
            const bool ends = parens == 0 || !rule_head(head.get(script.substr(start, pos + 1 - start)));
            if (ends) {
                std::size_t end = pos + 1;
                if (is_copy_from_stdin(script.substr(start, end - start))) end = copy_data_end(script, end);
                finish(end);
                pos = end;
                continue;
            }
        }
        ++pos;
    }
    finish(n);
    return statements;
}

namespace {

// The first of the words that the head begins with in keyword form.
std::optional<std::string_view> leading_keyword(std::string_view head, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (!head.starts_with(word)) continue;
        if (head.size() == word.size()) return word;
        const char c = head[word.size()];
        if (c == ' ' || c == '\t' || c == '\n' || c == ';') return word;
    }
    return std::nullopt;
}

}  // namespace

std::string normalized_head(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    RunCache runs;
    // ASCII is folded as it is copied (folding never changes what counts as
    // a cased letter); only other characters need the Unicode fold after.
    bool ascii = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            raw += " _ ";
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            raw += ascii_lower(static_cast<char>(byte));
        } else if ((byte & 0xC0) != 0x80) {
            ascii = false;
            // Copy the whole character that starts here; its continuation
            // bytes are passed over one by one below.
            std::size_t next = pos;
            decode_utf8(text, next);
            raw.append(text.substr(pos, next - pos));
        }
        ++pos;
    }
    return collapse_sql_space(ascii ? raw : to_lower_unicode(raw));
}

HeadPrefix normalized_head_prefix(std::string_view text, std::size_t limit) {
    // normalized_head in one pass, which stops once the head is long enough:
    // ASCII folds letter by letter and white space collapses as it is met,
    // so what is written is never changed by what follows. Other characters
    // fold with regard to their neighbours (a final sigma), so a text with
    // any outside literals and comments takes the whole normalized_head.
    HeadPrefix out;
    // Written by index into room made beforehand: a put adds at most two
    // bytes, and none is added once the limit is reached.
    out.head.resize(std::min(text.size(), limit) * 2 + 2);
    std::size_t size = 0;
    RunCache runs;
    bool blank = false;  // white space since the last character written
    const auto put = [&](char c) {
        if (blank && size > 0) out.head[size++] = ' ';
        blank = false;
        out.head[size++] = c;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (size >= limit) {
            out.head.resize(size);
            out.complete = false;
            return out;
        }
        if (const auto segment = scan_segment(text, pos, runs)) {
            blank = true;
            put('_');
            blank = true;
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) return HeadPrefix{normalized_head(text), true};
        if (is_ascii_space(static_cast<char>(byte))) {
            blank = true;
        } else {
            put(ascii_lower(static_cast<char>(byte)));
        }
        ++pos;
    }
    out.head.resize(size);
    return out;
}

std::optional<std::string_view> statement_keyword(std::string_view head) {
    return leading_keyword(head, {"show", "set", "reset", "savepoint", "release", "rollback"});
}

std::optional<std::string_view> maintenance_keyword(std::string_view head) {
    const auto word = leading_keyword(head, {"vacuum", "analyze", "analyse", "cluster", "reindex", "lock"});
    if (word == "analyse") return std::string_view("analyze");
    return word;
}

std::optional<std::string_view> listen_keyword(std::string_view head) {
    return leading_keyword(head, {"listen", "unlisten", "notify"});
}

std::optional<std::string_view> cursor_keyword(std::string_view head) {
    return leading_keyword(head, {"declare", "fetch", "move", "close"});
}

bool is_view_head(std::string_view head) {
    if (head.starts_with("create materialized view")) return true;
    if (!head.starts_with("create ")) return false;
    std::string_view rest = head.substr(7);
    auto take = [&rest](std::string_view word) {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    take("or replace ");
    if (!take("temp ")) take("temporary ");
    take("recursive ");
    return rest == "view" || rest.starts_with("view ");
}

}  // namespace braxwell
