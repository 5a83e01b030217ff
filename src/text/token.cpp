#include "text/token.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "base/limits.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "pg/pg_parser.hpp"
#include "text/context_words.hpp"
#include "text/keywords.hpp"
#include "text/scan.hpp"

namespace braxwell {

namespace {

// ---------------------------------------------------------------------------
// Character classes. The tokenizer works on bytes: every byte of 0x80 or more
// is a word character, which for valid UTF-8 is the same as "every character
// above U+007F", never splits a character, and cannot fail on invalid UTF-8.

bool is_space(unsigned char c) { return has_byte_class(static_cast<char>(c), BYTE_SPACE); }
bool is_digit(unsigned char c) { return has_byte_class(static_cast<char>(c), BYTE_DIGIT); }
bool is_letter(unsigned char c) { return has_byte_class(static_cast<char>(c), BYTE_LETTER); }
bool is_word_start(unsigned char c) { return is_name_start_byte(static_cast<char>(c)); }
bool is_word_char(unsigned char c) { return is_name_byte(static_cast<char>(c)); }

// Characters that keep a trailing "+" or "-" on an operator ("@-" is one
// operator, while "=-" is "=" followed by a unary minus).
bool keeps_trailing_sign(unsigned char c) {
    switch (c) {
        case '~':
        case '!':
        case '@':
        case '#':
        case '%':
        case '^':
        case '&':
        case '|':
        case '?':
        case '`':
            return true;
        default:
            return false;
    }
}

bool is_punct(unsigned char c) {
    switch (c) {
        case '(':
        case ')':
        case ',':
        case ';':
        case '[':
        case ']':
        case '{':
        case '}':
            return true;
        default:
            return false;
    }
}

std::size_t word_end(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_word_char(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// End of a string constant whose opening quote is at quote_pos. A doubled
// quote is a quote; in escape mode a backslash also skips the next byte. The
// end of the text closes an unterminated constant.
std::size_t string_constant_end(std::string_view text, std::size_t quote_pos, bool escape) {
    const std::size_t n = text.size();
    std::size_t i = quote_pos + 1;
    while (i < n) {
        const char c = text[i];
        if (c == '\'') {
            if (i + 1 < n && text[i + 1] == '\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (escape && c == '\\') {
            i = std::min(i + 2, n);
            continue;
        }
        ++i;
    }
    return n;
}

// Reads the quoted name whose opening double quote is at quote_pos; returns
// the end and fills name with the text between the quotes, doubled quotes
// undone.
std::size_t read_quoted_name(std::string_view text, std::size_t quote_pos, std::string& name) {
    const std::size_t n = text.size();
    std::size_t i = quote_pos + 1;
    std::size_t run = i;
    while (i < n) {
        if (text[i] == '"') {
            name.append(text.substr(run, i + 1 - run));  // keeps one quote of a pair
            if (i + 1 < n && text[i + 1] == '"') {
                i += 2;
                run = i;
                continue;
            }
            name.pop_back();  // the closing quote
            return i + 1;
        }
        ++i;
    }
    name.append(text.substr(run));
    return n;
}

// The text of a quote-delimited constant (the U& forms): the quote doubled is
// an escape, a single one closes.
std::size_t delimited_end(std::string_view text, std::size_t quote_pos) {
    const char q = text[quote_pos];
    const std::size_t n = text.size();
    std::size_t i = quote_pos + 1;
    while (i < n) {
        if (text[i] == q) {
            if (i + 1 < n && text[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// Where the next part of a dotted name begins when the name so far ends at
// end: a "." follows, then a name, a quoted name or "*"; npos otherwise.
// PostgreSQL's grammar reads "a . b" as "a.b", so blanks may stand on either
// side of the dot; the name is then one token either way it is written, and
// formatting, which writes it without blanks, reads back what it read.
// A "." that no part follows is left for the next token.
std::size_t next_name_part(std::string_view text, std::size_t end) {
    const auto skip_blanks = [&](std::size_t pos) {
        pos = sql_space_end(text, pos);
        return pos;
    };
    const std::size_t dot = skip_blanks(end);
    if (dot >= text.size() || text[dot] != '.') return std::string_view::npos;
    const std::size_t start = skip_blanks(dot + 1);
    if (start >= text.size()) return std::string_view::npos;
    const unsigned char c = static_cast<unsigned char>(text[start]);
    if (c == '"' || c == '*') return start;
    if (!is_word_start(c)) return std::string_view::npos;
    const bool unicode_name =
        (c == 'U' || c == 'u') && start + 2 < text.size() && text[start + 1] == '&' && text[start + 2] == '"';
    return unicode_name ? std::string_view::npos : start;
}

// Adds the parts of a dotted name that follow the first one, which ends at
// end; returns the end of the whole name.
std::size_t extend_over_dots(std::string_view text, std::size_t end, std::vector<std::string>& parts) {
    for (std::size_t start = next_name_part(text, end); start != std::string_view::npos;
         start = next_name_part(text, end)) {
        const char c = text[start];
        if (c == '"') {
            std::string name;
            end = read_quoted_name(text, start, name);
            parts.push_back(std::move(name));
        } else if (c == '*') {
            parts.emplace_back("*");
            return start + 1;
        } else {
            end = word_end(text, start);
            parts.push_back(ascii_lowered(text.substr(start, end - start)));
        }
    }
    return end;
}

// ---------------------------------------------------------------------------
// The scan.

struct Lexer {
    std::string_view text;
    std::vector<Token> tokens;
    // The last constant read at a plain quote or with a letter prefix: a
    // following constant continues its escape mode when only white space
    // with a line break stands between them.
    bool has_constant = false;
    std::size_t constant_end = 0;
    bool constant_escape = false;
    // Whether a word that may become a keyword in context was seen.
    bool context_candidates = false;
    // Whether white space gets tokens of its own; nothing in the scan reads
    // them back.
    bool whitespace = true;
    // Where the last run of operator characters whose trailing signs came
    // off its operator ends: each of those signs is an operator of its own.
    std::size_t signs_end = 0;
};

void push(Lexer& lx, TokenKind kind, std::size_t start, std::size_t end, std::string text) {
    Token& token = lx.tokens.emplace_back();
    token.kind = kind;
    token.start = start;
    token.end = end;
    token.text = std::move(text);
}

void push_text(Lexer& lx, TokenKind kind, std::size_t start, std::size_t end) {
    Token& token = lx.tokens.emplace_back();
    token.kind = kind;
    token.start = start;
    token.end = end;
    token.text.assign(lx.text.substr(start, end - start));
}

// The string constant that begins at start and whose first piece ends at
// first_end, taken whole over the pieces that continue it: one constant to
// the server, and one token here, so that every writer keeps its pieces on
// their lines (on one line they would be two constants, and no valid SQL).
// Its end.
std::size_t push_string_constant(Lexer& lx, std::size_t start, std::size_t first_end, bool escape) {
    const std::size_t end = continued_string_end(lx.text, first_end, escape);
    if (end == first_end) {
        push_text(lx, TokenKind::StringLiteral, start, end);
    } else {
        push(lx, TokenKind::StringLiteral, start, end,
             written_continued_string(lx.text.substr(start, end - start), escape));
    }
    return end;
}

void remember_constant(Lexer& lx, std::size_t end, bool escape) {
    lx.has_constant = true;
    lx.constant_end = end;
    lx.constant_escape = escape;
}

bool continues_escape_constant(const Lexer& lx, std::size_t quote_pos) {
    if (!lx.has_constant || !lx.constant_escape || lx.constant_end >= quote_pos) return false;
    if (lx.text[lx.constant_end - 1] != '\'') return false;
    bool line_break = false;
    for (std::size_t i = lx.constant_end; i < quote_pos; ++i) {
        const unsigned char c = static_cast<unsigned char>(lx.text[i]);
        if (!is_space(c)) return false;
        line_break = line_break || c == '\n' || c == '\r';
    }
    return line_break;
}

// Whether the word about to be classified follows the "." of a field
// selection ((t).name, a[1].name, $1.name): PostgreSQL reads any word there,
// keyword or not, as the field's name. The second dot of a range (the 1..n
// of a FOR loop) selects nothing. The word's own token is the last one.
bool follows_field_dot(const Lexer& lx) {
    const Token* before[2] = {nullptr, nullptr};
    std::size_t found = 0;
    for (auto it = lx.tokens.rbegin() + 1; it != lx.tokens.rend() && found < 2; ++it) {
        if (it->is_code()) before[found++] = &*it;
    }
    return before[0] != nullptr && before[0]->is(TokenKind::Punct, ".") &&
           (before[1] == nullptr || !before[1]->is(TokenKind::Punct, "."));
}

// The kind of a single name just pushed: a word written bare may be a
// keyword, or one that the context makes one; after a field's "." it is a
// name.
void classify_name(Lexer& lx, Token& token, bool quoted) {
    token.kind = TokenKind::Identifier;
    if (quoted || follows_field_dot(lx)) return;
    if (is_lower_keyword(token.text)) {
        token.kind = TokenKind::Keyword;
    } else if (may_become_keyword(token.text)) {
        lx.context_candidates = true;
    }
}

// A single name (quoted or not) followed by its dotted parts, if any.
std::size_t push_name(Lexer& lx, std::size_t start, std::size_t end, std::string first, bool quoted) {
    if (next_name_part(lx.text, end) == std::string_view::npos) {
        push(lx, TokenKind::Identifier, start, end, std::move(first));
        classify_name(lx, lx.tokens.back(), quoted);
        return end;
    }
    std::vector<std::string> parts;
    // Room for the parts of most dotted names (schema.table.column) at once.
    parts.reserve(3);
    parts.push_back(std::move(first));
    end = extend_over_dots(lx.text, end, parts);
    lx.tokens.push_back(Token{TokenKind::QualifiedName, start, end, {}, std::move(parts)});
    return end;
}

std::size_t lex_operator_run(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const std::size_t n = text.size();
    // A sign that came off the end of the run before is what reading the
    // run from it gives: only signs follow it, none keeps them, so each
    // comes off in turn. Reading the rest of the run again for every one of
    // them would cost the square of its length.
    if (pos < lx.signs_end) {
        push_text(lx, TokenKind::Operator, pos, pos + 1);
        return pos + 1;
    }
    std::size_t end = pos + 1;
    while (end < n && is_operator_char(static_cast<unsigned char>(text[end]))) {
        const char c = text[end];
        if (end + 1 < n && ((c == '/' && text[end + 1] == '*') || (c == '-' && text[end + 1] == '-'))) break;
        ++end;
    }
    if (end - pos > 1 && (text[end - 1] == '+' || text[end - 1] == '-')) {
        bool keep = false;
        for (std::size_t i = pos; i + 1 < end; ++i) {
            if (keeps_trailing_sign(static_cast<unsigned char>(text[i]))) {
                keep = true;
                break;
            }
        }
        if (!keep) {
            lx.signs_end = end;
            while (end - pos > 1 && (text[end - 1] == '+' || text[end - 1] == '-')) --end;
        }
    }
    const std::string_view run = text.substr(pos, end - pos);
    push(lx, TokenKind::Operator, pos, end, run == "!=" ? std::string("<>") : std::string(run));
    return end;
}

std::size_t lex_number(Lexer& lx, std::size_t pos) {
    const std::size_t end = number_end(lx.text, pos);
    push_text(lx, TokenKind::Number, pos, end);
    return end;
}

// End of the psql variable reference whose ":" is at pos: :name, :'name',
// :"name" or :{?name}; 0 when none begins there.
std::size_t psql_variable_end(std::string_view text, std::size_t pos) {
    const std::size_t n = text.size();
    const auto name_end = [&](std::size_t from) {
        while (from < n && is_variable_char(static_cast<unsigned char>(text[from]))) ++from;
        return from;
    };
    std::size_t i = pos + 1;
    if (i >= n || text[pos] != ':') return 0;
    if (is_variable_char(static_cast<unsigned char>(text[i]))) {
        // psql ends the name at a "$" and would read a dollar quote from a
        // delimiter there ($$ or $tag$); the scanner that splits statements
        // reads one name (n$$), and the two readings must agree, so such
        // text is no variable.
        const std::size_t end = name_end(i);
        if (end < n && text[end] == '$') {
            std::size_t tag = end + 1;
            while (tag < n && is_variable_char(static_cast<unsigned char>(text[tag])) &&
                   !(tag == end + 1 && is_digit(static_cast<unsigned char>(text[tag])))) {
                ++tag;
            }
            if (tag < n && text[tag] == '$') return 0;
        }
        return end;
    }
    char close = 0;
    if (text[i] == '\'' || text[i] == '"') {
        close = text[i];
        i += 1;
    } else if (text[i] == '{' && i + 1 < n && text[i + 1] == '?') {
        close = '}';
        i += 2;
    } else {
        return 0;
    }
    const std::size_t end = name_end(i);
    return end > i && end < n && text[end] == close ? end + 1 : 0;
}

}  // namespace

bool is_variable_char(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_' || c >= 0x80; }

bool holds_psql_variable(TokenKind kind, std::string_view text) {
    return kind == TokenKind::Number && text.find(':') != std::string_view::npos;
}

bool ends_in_bare_psql_variable(TokenKind kind, std::string_view text) {
    // A variable ends the token that holds it.
    return holds_psql_variable(kind, text) && is_variable_char(static_cast<unsigned char>(text.back()));
}

std::string bare_psql_variable_word(TokenKind kind, std::string_view text) {
    if (!ends_in_bare_psql_variable(kind, text)) return {};
    return ascii_lowered(text.substr(text.rfind(':') + 1));
}

bool continues_string(TokenKind before_kind, std::string_view before_text, TokenKind kind, std::string_view text) {
    // A variable ends the token that holds it; its value is a string when
    // the variable is written :'name', and may be one when written :name.
    const bool before = (before_kind == TokenKind::StringLiteral && before_text.ends_with('\'')) ||
                        (holds_psql_variable(before_kind, before_text) && !before_text.ends_with('"'));
    const bool after = (kind == TokenKind::StringLiteral && text.starts_with('\'')) ||
                       (holds_psql_variable(kind, text) && text.starts_with(':') && !text.starts_with(":\""));
    return before && after;
}

namespace {

// A token that psql joins to the value of a psql variable right after it:
// a name, a keyword that PostgreSQL lets stand as one (a type's last word
// among them: c[1::int:2] is a slice when psql leaves :2 unset), a constant
// (NULL, TRUE and FALSE among them: c[NULL:1]), a parameter or another
// variable. A keyword that PostgreSQL reserves keeps its own token, so that
// the statement's grammar stays readable; an operator or a bracket joins no
// name.
bool joins_variable(const Token& token) {
    if (token.kind == TokenKind::Keyword) {
        const KeywordCategory category = keyword_category(token.text);
        return category == KeywordCategory::Unreserved || category == KeywordCategory::ColName ||
               category == KeywordCategory::NotKeyword || ascii_iequals(token.text, "null") ||
               ascii_iequals(token.text, "true") || ascii_iequals(token.text, "false");
    }
    return token.kind == TokenKind::Identifier || token.kind == TokenKind::QualifiedName ||
           token.kind == TokenKind::StringLiteral || token.kind == TokenKind::Number;
}

// Where the psql variable from pos to end ends with the string constant
// that touches it: psql joins the value to it, and where psql leaves the
// variable unset the server reads its name and the constant as one token
// (:e'2' is E'2', :int'2' the typed constant int '2', :u&'2' the Unicode
// string U&'2', :u&"n" the name U&"n"). The variable stays end when no
// constant touches a name written bare.
std::size_t touching_constant_end(std::string_view text, std::size_t pos, std::size_t end) {
    const std::size_t n = text.size();
    if (end >= n || !is_variable_char(static_cast<unsigned char>(text[pos + 1]))) return end;
    const std::string_view name = text.substr(pos + 1, end - pos - 1);
    if ((name == "u" || name == "U") && end + 1 < n && text[end] == '&' &&
        (text[end + 1] == '\'' || text[end + 1] == '"')) {
        return delimited_end(text, end + 1);
    }
    if (text[end] != '\'') return end;
    return string_constant_end(text, end, name == "e" || name == "E");
}

// ":": the "::" of a cast, the ":=" of a named argument, the bound
// separator of a slice, or a psql variable, which psql replaces before the
// server sees the text, in square brackets as anywhere else: it is kept as
// one token exactly as written, so no formatter can take it apart or change
// it. It stands where an operand stands, as a parameter such as $1 does. A
// name, constant or parameter that touches it joins its value (a[1:n] is
// a[12] to psql when n is 2, a slice when n is not set), and so does a
// string constant right after it (touching_constant_end): they are one
// token, as written, which keeps them together whatever psql makes of them.
// In a routine or DO body written as a string psql substitutes nothing: a
// ":" there is the server's, an operator of its own.
std::size_t lex_colon(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    if (next == '=' || next == ':') {
        push_text(lx, TokenKind::Operator, pos, pos + 2);
        return pos + 2;
    }
    if (std::size_t end = psql_reads_text() ? psql_variable_end(text, pos) : 0) {
        end = touching_constant_end(text, pos, end);
        if (!lx.tokens.empty() && lx.tokens.back().end == pos && joins_variable(lx.tokens.back())) {
            Token& before = lx.tokens.back();
            before.kind = TokenKind::Number;
            before.end = end;
            before.text.assign(text.substr(before.start, end - before.start));
            before.parts.clear();
            return end;
        }
        push_text(lx, TokenKind::Number, pos, end);
        return end;
    }
    push_text(lx, TokenKind::Operator, pos, pos + 1);
    return pos + 1;
}

// "$": a dollar quote, a parameter, or a lone character.
std::size_t lex_dollar(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const std::size_t n = text.size();
    if (pos + 1 < n && !is_digit(static_cast<unsigned char>(text[pos + 1]))) {
        std::size_t t = pos + 1;
        while (t < n) {
            const unsigned char c = static_cast<unsigned char>(text[t]);
            if (!(is_letter(c) || is_digit(c) || c == '_' || c >= 0x80)) break;
            ++t;
        }
        if (t < n && text[t] == '$') {
            // A "$" that begins a token begins no name: the scan starts here,
            // with nothing before it to look back on.
            if (const auto segment = scan_segment(text.substr(pos), 0)) {
                const std::size_t open_end = t + 1;
                const std::size_t delimiter = open_end - pos;
                const std::size_t end = std::max(pos + segment->end, open_end);
                std::size_t body_end = segment->terminated ? end - delimiter : end;
                body_end = std::max(body_end, open_end);
                Token token{TokenKind::DollarQuoted, pos, end, std::string(text.substr(pos, delimiter)), {}};
                token.parts.emplace_back(text.substr(open_end, body_end - open_end));
                lx.tokens.push_back(std::move(token));
                return end;
            }
        }
    }
    if (pos + 1 < n && is_digit(static_cast<unsigned char>(text[pos + 1]))) {
        std::size_t end = pos + 1;
        while (end < n && is_digit(static_cast<unsigned char>(text[end]))) ++end;
        push_text(lx, TokenKind::Number, pos, end);
        return end;
    }
    push_text(lx, TokenKind::Operator, pos, pos + 1);
    return pos + 1;
}

// The end of the name that begins at pos in the text of OPERATOR(...): a
// quoted name (a dot in it is the name's own), U&"..." with its UESCAPE
// clause, or a bare word; pos when none begins there.
std::size_t operator_name_end(std::string_view inner, std::size_t pos) {
    const std::size_t n = inner.size();
    if (pos >= n) return pos;
    const auto c = static_cast<unsigned char>(inner[pos]);
    if (c == '"') return delimited_end(inner, pos);
    if ((c == 'u' || c == 'U') && pos + 2 < n && inner[pos + 1] == '&' && inner[pos + 2] == '"') {
        const std::size_t end = delimited_end(inner, pos + 2);
        const std::size_t word = sql_space_end(inner, end);
        if (word_end(inner, word) != word + 7 || !ascii_iequals(inner.substr(word, 7), "uescape")) return end;
        const std::size_t quote = sql_space_end(inner, word + 7);
        return quote < n && inner[quote] == '\'' ? string_constant_end(inner, quote, false) : end;
    }
    return is_word_start(c) ? word_end(inner, pos) : pos;
}

// A name of OPERATOR(...) as the construct writes it: a bare word folded
// and quoted, a quoted name quoted again. A U&"..." name means the text its
// escapes stand for, which is written as it stands, its UESCAPE clause with
// single blanks.
void append_operator_name(std::string_view name, std::string& out) {
    if (name.front() == 'u' || name.front() == 'U') {
        if (name.size() > 1 && name[1] == '&') {
            const std::size_t end = delimited_end(name, 2);
            out.append(name.substr(0, end));
            if (end < name.size()) {
                out += " uescape ";
                out.append(trim_sql_space(trim_sql_space(name.substr(end)).substr(7)));
            }
            return;
        }
    }
    out += '"';
    for (const char c : fold_identifier(name)) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// OPERATOR(schema.op): one Operator token with the schema quoted and the
// white space inside taken out. A comment inside is white space to the
// server: the token is read without it, and it follows the token as a
// comment token of its own, so that it stays in the text. Returns 0 when
// the construct does not apply.
std::size_t lex_operator_construct(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const std::size_t n = text.size();
    if (pos + 8 >= n || !ascii_iequals(text.substr(pos, 8), "operator") ||
        is_word_char(static_cast<unsigned char>(text[pos + 8]))) {
        return 0;
    }
    const std::size_t open = sql_space_end(text, pos + 8);
    if (open >= n || text[open] != '(') return 0;

    // Literals and comments inside are skipped whole.
    int depth = 0;
    std::size_t i = open;
    std::size_t close = n;
    std::vector<Range> comments;
    while (i < n) {
        const char c = text[i];
        if (c == '"' || c == '\'' || c == '$' || c == '-' || c == '/') {
            if (const auto segment = scan_segment(text, i)) {
                if (segment->kind == SegmentKind::LineComment || segment->kind == SegmentKind::BlockComment) {
                    comments.push_back(Range{i, segment->end});
                }
                i = std::max(segment->end, i + 1);
                continue;
            }
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            close = i;
            break;
        }
        ++i;
    }
    if (close == n) return 0;

    std::string uncommented;
    std::string_view inner = text.substr(open + 1, close - open - 1);
    if (!comments.empty()) {
        std::size_t from = open + 1;
        for (const Range& r : comments) {
            uncommented.append(text.substr(from, r.start - from));
            uncommented += ' ';
            from = r.end;
        }
        uncommented.append(text.substr(from, close - from));
        inner = uncommented;
    }
    inner = trim_sql_space(inner);
    // The names before the operator, each written quoted as the server reads
    // it, and the operator, which is one token: white space in it (where a
    // comment stood) makes it two, which the construct does not write.
    std::string out = "operator(";
    std::size_t at = 0;
    while (true) {
        const std::size_t end = operator_name_end(inner, at);
        const std::size_t dot = sql_space_end(inner, end);
        if (end == at || dot >= inner.size() || inner[dot] != '.') break;
        append_operator_name(inner.substr(at, end - at), out);
        out += '.';
        at = sql_space_end(inner, dot + 1);
    }
    const std::string_view op = inner.substr(at);
    if (sql_word_end(op, 0) != op.size()) return 0;
    out.append(op);
    out += ')';
    push(lx, TokenKind::Operator, pos, close + 1, std::move(out));
    for (const Range& r : comments) push_text(lx, TokenKind::Comment, r.start, r.end);
    return close + 1;
}

// EXTRACT(field FROM source): one composite operator token, so that no later
// stage takes its argument syntax apart. Its text holds the source with its
// white space collapsed; the source as written goes along in the token's
// parts, for the expression layout, which writes it when it builds the
// token tree. That tokenizes the source again: nested EXTRACTs recurse
// there, under the nesting limit that this reader checks, so the depth is
// bounded and deeper ones stay ordinary words.

std::size_t lex_extract_construct(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const std::size_t n = text.size();
    if (at_nesting_limit(Nesting::Extract)) return 0;
    if (pos + 7 >= n || !ascii_iequals(text.substr(pos, 7), "extract") ||
        is_word_char(static_cast<unsigned char>(text[pos + 7]))) {
        return 0;
    }
    const std::size_t open = sql_space_end(text, pos + 7);
    if (open >= n || text[open] != '(') return 0;

    std::vector<Range> comments;
    std::optional<std::size_t> from;
    std::size_t close = n;
    int depth = 0;
    std::size_t i = open;
    while (i < n) {
        const char c = text[i];
        if (c == '"' || c == '\'' || c == '$' || c == '-' || c == '/') {
            if (const auto segment = scan_segment(text, i)) {
                if (segment->kind == SegmentKind::LineComment || segment->kind == SegmentKind::BlockComment) {
                    comments.push_back(Range{i, segment->end});
                }
                i = std::max(segment->end, i + 1);
                continue;
            }
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) {
                close = i;
                break;
            }
        } else if (depth == 1 && !from && (c == 'f' || c == 'F') && i + 4 <= n &&
                   ascii_iequals(text.substr(i, 4), "from") &&
                   (i == open + 1 || !is_word_char(static_cast<unsigned char>(text[i - 1]))) &&
                   (i + 4 == n || !is_word_char(static_cast<unsigned char>(text[i + 4])))) {
            from = i;
        }
        ++i;
    }
    if (close == n || !from) return 0;

    // Field and source read as if every comment were blanks.
    const auto blanked = [&](std::size_t start, std::size_t end) {
        std::string part(text.substr(start, end - start));
        for (const Range& r : comments) {
            for (std::size_t k = std::max(r.start, start); k < std::min(r.end, end); ++k) part[k - start] = ' ';
        }
        return part;
    };
    const std::string field_text = blanked(open + 1, *from);
    const std::string source_text = blanked(*from + 4, close);
    std::string_view field = trim_sql_space(field_text);
    const std::string_view source = trim_sql_space(source_text);
    if (field.empty() || source.empty()) return 0;
    if (field.size() >= 2 && field.front() == '\'' && field.back() == '\'') field = field.substr(1, field.size() - 2);

    // A psql variable keeps its case: it names the variable.
    const bool variable = psql_variable_end(field, 0) == field.size();
    std::string field_out = variable ? std::string(field) : to_lower_unicode(field);
    push(lx, TokenKind::Operator, pos, close + 1,
         "extract (" + field_out + " from " + collapse_sql_space(source) + ")");
    lx.tokens.back().parts = {std::move(field_out), std::string(source)};
    for (const Range& r : comments) push_text(lx, TokenKind::Comment, r.start, r.end);
    return close + 1;
}

// A token that begins with a word-start character.
std::size_t lex_word(Lexer& lx, std::size_t pos) {
    const std::string_view text = lx.text;
    const std::size_t n = text.size();
    const char c = text[pos];

    // Prefixed string constants: B'..', E'..', N'..', X'..'.
    if (pos + 1 < n && text[pos + 1] == '\'') {
        switch (c) {
            case 'B':
            case 'b':
            case 'E':
            case 'e':
            case 'N':
            case 'n':
            case 'X':
            case 'x': {
                const bool escape = c == 'E' || c == 'e';
                const std::size_t end =
                    push_string_constant(lx, pos, string_constant_end(text, pos + 1, escape), escape);
                remember_constant(lx, end, escape);
                return end;
            }
            default:
                break;
        }
    }
    // Unicode-escape constants and names: U&'..', U&"..".
    if ((c == 'U' || c == 'u') && pos + 2 < n && text[pos + 1] == '&' &&
        (text[pos + 2] == '\'' || text[pos + 2] == '"')) {
        const std::size_t end = delimited_end(text, pos + 2);
        if (text[pos + 2] == '\'') return push_string_constant(lx, pos, end, false);
        push_text(lx, TokenKind::StringLiteral, pos, end);
        return end;
    }
    if (c == 'o' || c == 'O') {
        if (const std::size_t end = lex_operator_construct(lx, pos)) return end;
    }
    if (c == 'e' || c == 'E') {
        if (const std::size_t end = lex_extract_construct(lx, pos)) return end;
    }

    const std::size_t end = word_end(text, pos);
    if (next_name_part(text, end) == std::string_view::npos) {
        // A name without dotted parts, the common case: lowered straight
        // into its token, without a string of its own to move there.
        Token& token = lx.tokens.emplace_back();
        token.start = pos;
        token.end = end;
        token.text.resize(end - pos);
        for (std::size_t i = pos; i < end; ++i) token.text[i - pos] = ascii_lower(text[i]);
        classify_name(lx, token, false);
        return end;
    }
    return push_name(lx, pos, end, ascii_lowered(text.substr(pos, end - pos)), false);
}

}  // namespace

namespace {

// Tokens up to and including the max_code-th code token.
std::vector<Token> tokenize_until(std::string_view text, std::size_t max_code, bool promote, bool whitespace = true) {
    Lexer lx;
    lx.text = text;
    lx.whitespace = whitespace;
    lx.tokens.reserve(std::min<std::size_t>(text.size() / 3, 4 * max_code) + 8);
    const std::size_t n = text.size();
    std::size_t pos = 0;
    std::size_t code = 0;
    std::size_t counted = 0;
    while (pos < n) {
        if (max_code != SIZE_MAX) {
            for (; counted < lx.tokens.size(); ++counted) code += lx.tokens[counted].is_code() ? 1 : 0;
            if (code >= max_code) break;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        const unsigned char next = pos + 1 < n ? static_cast<unsigned char>(text[pos + 1]) : 0;

        if (is_space(c)) {
            std::size_t end = pos + 1;
            end = sql_space_end(text, end);
            if (lx.whitespace) push_text(lx, TokenKind::Whitespace, pos, end);
            pos = end;
        } else if (c == '"') {
            std::string name;
            const std::size_t end = read_quoted_name(text, pos, name);
            pos = push_name(lx, pos, end, std::move(name), true);
        } else if (c == '\'') {
            const bool escape = continues_escape_constant(lx, pos);
            const std::size_t end = push_string_constant(lx, pos, string_constant_end(text, pos, escape), escape);
            remember_constant(lx, end, escape);
            pos = end;
        } else if (c == '$') {
            pos = lex_dollar(lx, pos);
        } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            const auto segment = scan_segment(text, pos);
            const std::size_t end = segment ? std::max(segment->end, pos + 2) : n;
            push_text(lx, TokenKind::Comment, pos, end);
            pos = end;
        } else if (c == ':') {
            pos = lex_colon(lx, pos);
        } else if (is_operator_char(c)) {
            pos = lex_operator_run(lx, pos);
        } else if (is_punct(c)) {
            push_text(lx, TokenKind::Punct, pos, pos + 1);
            ++pos;
        } else if (c == '.') {
            if (is_digit(next) && !(pos > 0 && text[pos - 1] == '.')) {
                pos = lex_number(lx, pos);
            } else {
                push_text(lx, TokenKind::Punct, pos, pos + 1);
                ++pos;
            }
        } else if (is_digit(c)) {
            pos = lex_number(lx, pos);
        } else if (is_word_start(c)) {
            pos = lex_word(lx, pos);
        } else {
            // A backslash, a control character, DEL.
            push_text(lx, TokenKind::Operator, pos, pos + 1);
            ++pos;
        }
    }
    if (code >= max_code) {
        // A construct may have produced more than one token: drop what lies
        // past the last code token asked for.
        std::size_t kept = 0;
        std::size_t seen = 0;
        while (kept < lx.tokens.size() && seen < max_code) seen += lx.tokens[kept++].is_code() ? 1 : 0;
        lx.tokens.resize(kept);
    }
    if (promote && lx.context_candidates) promote_context_words(lx.tokens);
    return std::move(lx.tokens);
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) { return tokenize_until(text, SIZE_MAX, true); }

std::vector<Token> tokenize_without_whitespace(std::string_view text) {
    return tokenize_until(text, SIZE_MAX, true, false);
}

std::vector<Token> leading_tokens(std::string_view text, std::size_t code_tokens) {
    if (code_tokens == 0) return {};
    return tokenize_until(text, code_tokens, false);
}

}  // namespace braxwell
