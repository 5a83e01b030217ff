#include "routines/function.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "ir/mod.hpp"
#include "ir/stmt.hpp"
#include "base/report.hpp"
#include "vocab/names.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "base/unicode.hpp"

namespace braxwell {

namespace {

// The statement's significant tokens (no white space, no comments) and the
// text they point into, so that a quoted identifier can be told from a word.
struct RoutineTokens {
    std::string_view text;
    std::vector<const Token*> refs;

    std::size_t size() const { return refs.size(); }

    // A word is a keyword or an identifier not written in double quotes.
    bool is_word(std::size_t i) const {
        if (i >= refs.size()) return false;
        const Token& t = *refs[i];
        if (t.kind == TokenKind::Keyword) return true;
        return t.kind == TokenKind::Identifier && !(t.start < text.size() && text[t.start] == '"');
    }

    bool is_word_at(std::size_t i, std::string_view word) const {
        if (!is_word(i)) return false;
        const std::string& t = refs[i]->text;
        if (t.size() != word.size()) return false;
        for (std::size_t k = 0; k < t.size(); ++k) {
            char c = t[k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[k]) return false;
        }
        return true;
    }

    bool is_punct(std::size_t i, char c) const {
        return i < refs.size() && refs[i]->kind == TokenKind::Punct && refs[i]->text.size() == 1 &&
               refs[i]->text[0] == c;
    }

    bool is_open_bracket(std::size_t i) const { return is_punct(i, '(') || is_punct(i, '['); }
    bool is_close_bracket(std::size_t i) const { return is_punct(i, ')') || is_punct(i, ']'); }
};

// CREATE [OR REPLACE] followed by FUNCTION or PROCEDURE.
bool is_routine_statement(const RoutineTokens& t) {
    if (!t.is_word_at(0, "create")) return false;
    const std::size_t kind = (t.is_word_at(1, "or") && t.is_word_at(2, "replace")) ? 3 : 1;
    return t.is_word_at(kind, "function") || t.is_word_at(kind, "procedure");
}

// The END that closes a BEGIN ATOMIC body whose first token is at start;
// CASE ... END pairs at bracket depth 0 are stepped over.
std::optional<std::size_t> find_atomic_end(const RoutineTokens& t, std::size_t start) {
    std::size_t depth = 0;
    std::size_t case_depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            if (t.is_word_at(i, "case")) {
                ++case_depth;
            } else if (t.is_word_at(i, "end")) {
                if (case_depth == 0) return i;
                --case_depth;
            }
        }
    }
    return std::nullopt;
}

// Where the clause that begins at start ends: the first token at bracket
// depth 0 that is ";", a word that opens another routine clause, or WITH
// followed by "(".
std::size_t clause_end(const RoutineTokens& t, std::size_t start) {
    static constexpr std::array<std::string_view, 20> CLAUSE_WORDS = {
        "as",       "not",      "set",      "cost",     "rows",      "begin",     "window",
        "stable",   "called",   "strict",   "return",   "returns",   "support",   "language",
        "volatile", "external", "security", "parallel", "transform", "immutable",
    };
    std::size_t depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
            continue;
        }
        if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
            continue;
        }
        if (depth != 0) continue;
        if (t.is_punct(i, ';')) return i;
        if (t.is_word_at(i, "leakproof")) return i;
        for (std::string_view word : CLAUSE_WORDS) {
            if (t.is_word_at(i, word)) return i;
        }
        if (t.is_word_at(i, "with") && t.is_punct(i + 1, '(')) return i;
    }
    return t.size();
}

// Index of the ")" that closes the "(" at start (parentheses only), or the
// token count when it is missing.
std::size_t skip_parentheses(const RoutineTokens& t, std::size_t start) {
    std::size_t depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_punct(i, '(')) {
            ++depth;
        } else if (t.is_punct(i, ')')) {
            if (depth <= 1) return i;
            --depth;
        }
    }
    return t.size();
}

}  // namespace

bool has_duplicate_body(std::string_view text) {
    if (!is_routine_definition(text)) return false;
    const std::vector<Token> tokens = tokenize(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    if (!is_routine_statement(t)) return false;

    int bodies = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_punct(i, '(')) {
            i = skip_parentheses(t, i) + 1;
        } else if (t.is_punct(i, ';')) {
            break;
        } else if (t.is_word_at(i, "as") && i + 1 < t.size() &&
                   (t.refs[i + 1]->kind == TokenKind::StringLiteral ||
                    t.refs[i + 1]->kind == TokenKind::DollarQuoted)) {
            ++bodies;
            i += 2;
        } else if (t.is_word_at(i, "begin") && t.is_word_at(i + 1, "atomic")) {
            ++bodies;
            const auto end = find_atomic_end(t, i + 2);
            i = end ? *end + 1 : t.size();
        } else if (t.is_word_at(i, "return")) {
            ++bodies;
            i = clause_end(t, i + 1);
        } else {
            ++i;
        }
    }
    return bodies > 1;
}

std::vector<Range> begin_atomic_spans(std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    std::vector<Range> spans;
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0 && t.is_word_at(i, "begin") && t.is_word_at(i + 1, "atomic")) {
            const std::size_t start = t.refs[i + 1]->end;
            const auto end = find_atomic_end(t, i + 2);
            if (!end) {
                spans.push_back({start, text.size()});
                break;
            }
            spans.push_back({start, t.refs[*end]->start});
            i = *end + 1;
            continue;
        }
        ++i;
    }
    return spans;
}

std::optional<RoutineHeader> parse_routine_header(std::string_view /*text*/) {
    // The routine header parser comes later; until then no header is read.
    return std::nullopt;
}

std::string format_create_routine(const RoutineHeader& /*header*/, bool /*preserve_body*/,
                                  bool /*strip_or_replace*/) {
    // The routine formatter comes later; no header reaches it before then.
    return std::string();
}

std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options) {
    if (!has_duplicate_body(text)) {
        if (const auto header = parse_routine_header(text)) {
            return format_create_routine(*header, options.preserve_body, options.strip_or_replace);
        }
    }
    return keep_statement(text);
}

std::string format_query_statement(std::string_view text) {
    if (std::optional<std::string> formatted = ir::format_query(ir::parse_tree(trim_unicode(text)))) {
        return std::move(*formatted);
    }
    record_warning(WarningKind::Statement, text);
    return std::string(text);
}

}  // namespace braxwell

// ---------------------------------------------------------------------------
// Canonical type names.

namespace braxwell {

namespace {

// Where the character that ends at pos begins, when it is Unicode white
// space; nothing otherwise (also for a byte that is no valid character).
std::optional<std::size_t> space_ending_at(std::string_view text, std::size_t pos) {
    if (pos == 0 || pos > text.size()) return std::nullopt;
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    const char32_t cp = decode_utf8(text, next);
    if (next != pos || !is_unicode_space(cp)) return std::nullopt;
    return start;
}

bool space_at(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return false;
    return is_unicode_space(decode_utf8(text, pos));
}

// A name that PostgreSQL would read differently without its double quotes:
// anything but a plain lower-case name, and the keywords that a bare name
// cannot be.
bool name_needs_quotes(std::string_view name) { return sql_ddl::quote_identifier_if_needed(name) != name; }

bool is_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
           u >= 0x80;
}

// One name as PostgreSQL reads it unquoted after folding: ASCII letters,
// digits, "_", "$" and any non-ASCII byte, not starting with a digit or "$".
bool is_bare_word(std::string_view piece) {
    if (piece.empty()) return false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(piece[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        const bool later = (c >= '0' && c <= '9') || c == '$';
        if (!(letter || (i > 0 && later))) return false;
    }
    return true;
}

struct CanonicalName {
    std::string_view written;
    std::string_view canonical;
};

constexpr std::array<CanonicalName, 23> CANONICAL_NAMES = {{
    {"int", "int4"},
    {"integer", "int4"},
    {"smallint", "int2"},
    {"bigint", "int8"},
    {"real", "float4"},
    {"double precision", "float8"},
    {"dec", "numeric"},
    {"decimal", "numeric"},
    {"boolean", "bool"},
    {"character", "char"},
    {"nchar", "char"},
    {"national char", "char"},
    {"national character", "char"},
    {"char varying", "varchar"},
    {"character varying", "varchar"},
    {"nchar varying", "varchar"},
    {"national char varying", "varchar"},
    {"national character varying", "varchar"},
    {"bit varying", "varbit"},
    {"time with time zone", "timetz"},
    {"time without time zone", "time"},
    {"timestamp with time zone", "timestamptz"},
    {"timestamp without time zone", "timestamp"},
}};

std::optional<std::string_view> canonical_name(std::string_view lowered) {
    for (const CanonicalName& entry : CANONICAL_NAMES) {
        if (entry.written == lowered) return entry.canonical;
    }
    return std::nullopt;
}

// The type text with its double quotes taken off and its plain code in ASCII
// lower case, the way PostgreSQL folds unquoted names (it leaves non-ASCII
// letters alone). String constants and comments are kept as written.
// Nothing when a quoted name would mean another name without its quotes.
std::optional<std::string> fold_type_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos, runs);
        if (!segment) {
            out.push_back(ascii_lower(text[pos]));
            ++pos;
            continue;
        }
        const std::size_t end = std::max(segment->end, pos + 1);
        if (segment->kind == SegmentKind::QuotedIdentifier) {
            const std::size_t inner_end = segment->terminated ? end - 1 : end;
            std::string name;
            for (std::size_t i = pos + 1; i < inner_end; ++i) {
                name.push_back(text[i]);
                if (text[i] == '"' && i + 1 < inner_end && text[i + 1] == '"') ++i;
            }
            // Bare, the name must not run into a neighbouring word.
            const bool touches =
                (pos > 0 && is_name_char(text[pos - 1])) || (end < text.size() && is_name_char(text[end]));
            if (name_needs_quotes(name) || touches) return std::nullopt;
            out += name;
        } else {
            out.append(text.substr(pos, end - pos));
        }
        pos = end;
    }
    return out;
}

// The pieces of a dotted name, each quoted, when every piece (trimmed) is one
// bare name; nothing otherwise, since quoting anything else would turn
// blanks, brackets or comments into parts of a name.
std::optional<std::string> quote_dotted_pieces(std::string_view text, bool first_dot_only) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        if (first_dot_only && start > 0) dot = std::string_view::npos;
        const std::string_view piece =
            trim_unicode(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!is_bare_word(piece)) return std::nullopt;
        if (start > 0) out.push_back('.');
        out += sql_ddl::quote_identifier(piece);
        if (dot == std::string_view::npos) return out;
        start = dot + 1;
    }
}

// The run of array bounds at the end of a type text, each "[" digits "]".
// Stops at the first group holding anything else.
struct ArraySuffix {
    std::string_view base;  // the text before the groups, trimmed at its end
    std::string suffix;     // the groups in written order, blanks taken out
};

// `failed_close` remembers, as a pointer into the text, the "]" whose group
// was last found not to be array bounds: the type loop asks again at the same
// place after each SETOF it peels off, and the answer cannot change.
ArraySuffix split_array_suffix(std::string_view text, const char*& failed_close) {
    std::string_view base = text;
    std::vector<std::string_view> groups;  // digits, right to left
    while (!base.empty() && base.back() == ']') {
        const char* close = base.data() + base.size() - 1;
        if (close == failed_close) break;
        std::size_t pos = base.size() - 1;
        while (const auto start = space_ending_at(base, pos)) pos = *start;
        const std::size_t digits_end = pos;
        while (pos > 0 && base[pos - 1] >= '0' && base[pos - 1] <= '9') --pos;
        const std::size_t digits_start = pos;
        while (const auto start = space_ending_at(base, pos)) pos = *start;
        if (pos == 0 || base[pos - 1] != '[') {
            failed_close = close;
            break;
        }
        groups.push_back(base.substr(digits_start, digits_end - digits_start));
        base = trim_unicode_end(base.substr(0, pos - 1));
    }
    ArraySuffix result{base, {}};
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        result.suffix += '[';
        result.suffix.append(*it);
        result.suffix += ']';
    }
    return result;
}

// The token shapes that are read as names rather than words. Nothing when
// the text has none of them.
std::optional<std::string> format_type_tokens(std::string_view base) {
    std::vector<Token> tokens = tokenize(base);
    strip_whitespace_tokens(tokens);
    if (tokens.empty()) return std::nullopt;
    const Token& first = tokens.front();
    const bool quoted_first =
        first.kind == TokenKind::Identifier && first.start < base.size() && base[first.start] == '"';

    // name%TYPE, name%ROWTYPE.
    if (tokens.size() == 3 && (first.kind == TokenKind::Identifier || first.kind == TokenKind::QualifiedName) &&
        tokens[1].is(TokenKind::Operator, "%") &&
        (tokens[2].kind == TokenKind::Keyword || tokens[2].kind == TokenKind::Identifier) &&
        (ascii_iequals(tokens[2].text, "type") || ascii_iequals(tokens[2].text, "rowtype"))) {
        return sql_ddl::token_text(first) + "%" + ascii_lowered(tokens[2].text);
    }
    // A quoted name alone keeps its quotes when it needs them.
    if (tokens.size() == 1 && quoted_first && !base.empty() && base.front() == '"') {
        if (name_needs_quotes(first.text)) return sql_ddl::quote_identifier(first.text);
        return std::nullopt;
    }
    // A qualified name, or a quoted name that needs its quotes, followed only
    // by a modifier list of numbers: the name is kept exactly, quoted.
    const bool name_first = first.kind == TokenKind::QualifiedName || (quoted_first && name_needs_quotes(first.text));
    if (name_first) {
        std::string rest;
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i].kind != TokenKind::Number && tokens[i].kind != TokenKind::Punct) return std::nullopt;
            rest += sql_ddl::token_text(tokens[i]);
        }
        return sql_ddl::token_text(first) + compact_comma_list(rest);
    }
    return std::nullopt;
}

bool contains_unicode_escape_name(std::string_view text) {
    return text.find("U&\"") != std::string_view::npos || text.find("u&\"") != std::string_view::npos;
}

}  // namespace

// The rules peel SETOF, ARRAY, array bounds and modifiers off the text and
// canonicalise what is left. The peeling is a loop with the peeled pieces
// kept aside, so that a text of any length is read without recursion: each
// step works on a shorter view of the same text, and only the modifier
// rules build a new text (at most once, as what they leave holds no "(").
std::string format_type_name(std::string_view text) {
    std::string prefix;
    std::vector<std::string> suffixes;  // innermost last
    std::string owned;                  // the text the view points into once a rule rebuilt it
    std::string_view current = text;
    bool new_text = true;
    const char* failed_close = nullptr;
    std::string core;

    while (true) {
        // A Unicode-escape name is kept as written: its case and escapes are
        // its meaning. Only a freshly built text needs the look, as every
        // later view lies inside it.
        if (new_text && contains_unicode_escape_name(current)) {
            core = std::string(trim_unicode(current));
            break;
        }
        new_text = false;

        ArraySuffix split = split_array_suffix(trim_unicode(current), failed_close);
        const std::string_view base = split.base;

        // "elem ARRAY" and "elem ARRAY[n]".
        bool bounds_apply = !split.suffix.empty();
        if (base.size() >= 5 && ascii_iequals(base.substr(base.size() - 5), "array")) {
            if (base.size() == 5) {
                // ARRAY alone is a name of its own unless bounds follow it.
            } else if (space_ending_at(base, base.size() - 5)) {
                const std::string_view element = trim_unicode_end(base.substr(0, base.size() - 5));
                if (!element.empty()) {
                    suffixes.push_back(" array" + split.suffix);
                    current = element;
                    continue;
                }
            }
        }
        if (bounds_apply) {
            suffixes.push_back(std::move(split.suffix));
            current = base;
            continue;
        }

        // SETOF type.
        if (base.size() > 5 && ascii_iequals(base.substr(0, 5), "setof") && space_at(base, 5)) {
            const std::string_view rest = trim_unicode_start(base.substr(5));
            if (!rest.empty()) {
                prefix += "setof ";
                current = rest;
                continue;
            }
        }

        if (auto shaped = format_type_tokens(base)) {
            core = std::move(*shaped);
            break;
        }

        // The general path reads the text exactly as passed.
        const auto folded = fold_type_text(current);
        if (!folded) {
            core = std::string(current);
            break;
        }
        if (auto float_name = canonical_float_type(*folded)) {
            core = std::move(*float_name);
            break;
        }
        std::string name = *folded;
        if (const auto canonical = canonical_name(name)) name = std::string(*canonical);

        const std::size_t open = name.find('(');
        if (open != std::string::npos) {
            // timestamp(3) with time zone: the phrase joins the name, the
            // modifier goes after it.
            const std::size_t close = name.find(')', open);
            if (close != std::string::npos) {
                const std::string phrase = collapse_unicode_whitespace(std::string_view(name).substr(close + 1));
                const std::string_view before = trim_unicode_end(std::string_view(name).substr(0, open));
                if (!before.empty() && (phrase == "with time zone" || phrase == "without time zone")) {
                    suffixes.push_back(compact_comma_list(std::string_view(name).substr(open, close + 1 - open)));
                    std::string rebuilt(before);
                    rebuilt += ' ';
                    rebuilt += phrase;
                    owned = std::move(rebuilt);
                    current = owned;
                    new_text = true;
                    failed_close = nullptr;
                    continue;
                }
            }
            // name(modifiers).
            const std::string_view head = trim_unicode_end(std::string_view(name).substr(0, open));
            if (name.back() == ')' && !head.empty()) {
                suffixes.push_back(compact_comma_list(std::string_view(name).substr(open)));
                const std::size_t head_size = head.size();
                owned = std::move(name);
                current = std::string_view(owned).substr(0, head_size);
                new_text = true;
                failed_close = nullptr;
                continue;
            }
        }

        // Column and row type references, then schema-qualified names. A
        // piece is quoted only when it is one plain name.
        std::string_view reference;
        for (const std::string_view suffix : {std::string_view("%type"), std::string_view("%rowtype")}) {
            if (name.size() > suffix.size() && name.ends_with(suffix)) reference = suffix;
        }
        std::optional<std::string> quoted;
        if (!reference.empty()) {
            quoted = quote_dotted_pieces(std::string_view(name).substr(0, name.size() - reference.size()), false);
            if (quoted) *quoted += reference;
        } else if (name.find('.') != std::string::npos) {
            quoted = quote_dotted_pieces(name, true);
        }
        core = quoted ? std::move(*quoted) : std::move(name);
        break;
    }

    std::string result = std::move(prefix);
    result += core;
    for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) result += *it;
    return result;
}

std::optional<std::string> canonical_float_type(std::string_view text) {
    if (!text.starts_with("float")) return std::nullopt;
    if (text.size() == 5) return std::string("float8");
    const std::string_view rest = trim_unicode_start(text.substr(5));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return std::nullopt;
    std::string_view digits = trim_unicode(rest.substr(1, rest.size() - 2));
    if (digits.empty() || digits == "+" || digits == "-") return std::nullopt;
    if (digits.front() == '+') digits.remove_prefix(1);
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return std::string(value > 24 ? "float8" : "float4");
}

namespace {

// The items of a comma list joined by ",", each trimmed. Only commas in plain
// code split: a comma inside a constant, a quoted name or a comment is text.
std::string compact_items(std::string_view text) {
    std::string out;
    RunCache runs;
    std::size_t item_start = 0;
    std::size_t comment_start = std::string_view::npos;  // the last line comment of the item
    std::size_t comment_end = std::string_view::npos;
    const auto finish_item = [&](std::size_t item_end) {
        const std::string_view item = text.substr(item_start, item_end - item_start);
        const std::string_view trimmed = trim_unicode(item);
        out.append(trimmed);
        // Trimming took the line break that ends a closing line comment; the
        // next comma or bracket must not fall inside the comment.
        const std::size_t end = static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size();
        if (comment_start != std::string_view::npos && !trimmed.empty() && end > comment_start && end <= comment_end) {
            out.push_back('\n');
        }
        comment_start = comment_end = std::string_view::npos;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            const std::size_t end = std::max(segment->end, pos + 1);
            if (segment->kind == SegmentKind::LineComment) {
                comment_start = pos;
                comment_end = end;
            }
            pos = end;
            continue;
        }
        if (text[pos] == ',') {
            finish_item(pos);
            out.push_back(',');
            item_start = pos + 1;
        }
        ++pos;
    }
    finish_item(text.size());
    return out;
}

}  // namespace

std::string compact_comma_list(std::string_view text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        std::string out = "(";
        out += compact_items(text.substr(1, text.size() - 2));
        out += ')';
        return out;
    }
    return compact_items(text);
}

bool type_has_no_length(std::string_view text) {
    return text.find('(') == std::string_view::npos && text != "bit" && text != "char" && text != "bpchar";
}

namespace {

int escape_hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the count hexadecimal digits at pos, or nothing when fewer
// stand there.
std::optional<char32_t> escape_hex_digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = escape_hex_value(text[pos + i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

// A \u or \U escape at pos (the backslash): its code point and the position
// after it.
std::optional<std::pair<char32_t, std::size_t>> unicode_escape_at(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '\\') return std::nullopt;
    const std::size_t digits = text[pos + 1] == 'u' ? 4 : text[pos + 1] == 'U' ? 8 : 0;
    if (digits == 0) return std::nullopt;
    const auto value = escape_hex_digits(text, pos + 2, digits);
    if (!value) return std::nullopt;
    return std::pair{*value, pos + 2 + digits};
}

// The inside of one escape string constant appended to out, PostgreSQL's
// rules for E'...' constants; false on an escape the server rejects.
bool decode_escape_string(std::string_view inside, std::string& out) {
    std::size_t pos = 0;
    while (pos < inside.size()) {
        const char c = inside[pos];
        if (c == '\'') {
            if (pos + 1 >= inside.size() || inside[pos + 1] != '\'') return false;
            out.push_back('\'');
            pos += 2;
            continue;
        }
        if (c != '\\') {
            out.push_back(c);
            ++pos;
            continue;
        }
        if (pos + 1 >= inside.size()) return false;
        const char next = inside[pos + 1];
        switch (next) {
            case 'b': out.push_back('\b'); pos += 2; continue;
            case 'f': out.push_back('\f'); pos += 2; continue;
            case 'n': out.push_back('\n'); pos += 2; continue;
            case 'r': out.push_back('\r'); pos += 2; continue;
            case 't': out.push_back('\t'); pos += 2; continue;
            default: break;
        }
        if (next >= '0' && next <= '7') {
            unsigned value = 0;
            std::size_t end = pos + 1;
            while (end < inside.size() && end < pos + 4 && inside[end] >= '0' && inside[end] <= '7') {
                value = value * 8 + static_cast<unsigned>(inside[end] - '0');
                ++end;
            }
            // The server keeps the low byte of \400 to \777.
            out.push_back(static_cast<char>(value & 0xFF));
            pos = end;
            continue;
        }
        if (next == 'x' && pos + 2 < inside.size() && escape_hex_value(inside[pos + 2]) >= 0) {
            const bool two = pos + 3 < inside.size() && escape_hex_value(inside[pos + 3]) >= 0;
            out.push_back(static_cast<char>(*escape_hex_digits(inside, pos + 2, two ? 2 : 1)));
            pos += two ? 4 : 3;
            continue;
        }
        if (next == 'u' || next == 'U') {
            const auto escape = unicode_escape_at(inside, pos);
            if (!escape) return false;
            char32_t code = escape->first;
            pos = escape->second;
            if (code >= 0xD800 && code <= 0xDBFF) {
                const auto low = unicode_escape_at(inside, pos);
                if (!low || low->first < 0xDC00 || low->first > 0xDFFF) return false;
                code = 0x10000 + ((code - 0xD800) << 10) + (low->first - 0xDC00);
                pos = low->second;
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return false;
            }
            if (code == 0 || code > 0x10FFFF) return false;
            append_utf8(out, code);
            continue;
        }
        // Any other escaped character stands for itself (\\, \' among them).
        out.push_back(next);
        pos += 2;
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (byte < 0x80) {
            ++pos;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2, code = byte & 0x1F, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3, code = byte & 0x0F, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4, code = byte & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (pos + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto continuation = static_cast<unsigned char>(text[pos + i]);
            if ((continuation & 0xC0) != 0x80) return false;
            code = (code << 6) | (continuation & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        pos += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> unquote_routine_body(std::span<const std::string_view> literals) {
    if (literals.empty() || literals.front().empty()) return std::nullopt;
    const bool escapes = literals.front().front() == 'E' || literals.front().front() == 'e';
    std::string out;
    for (std::size_t i = 0; i < literals.size(); ++i) {
        std::string_view literal = literals[i];
        if (escapes && i == 0) literal.remove_prefix(1);
        if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return std::nullopt;
        const std::string_view inside = literal.substr(1, literal.size() - 2);
        if (escapes) {
            if (!decode_escape_string(inside, out)) return std::nullopt;
            continue;
        }
        for (std::size_t pos = 0; pos < inside.size(); ++pos) {
            if (inside[pos] == '\'') {
                // A lone quote would have closed the constant: not one literal.
                if (pos + 1 >= inside.size() || inside[pos + 1] != '\'') return std::nullopt;
                ++pos;
            }
            out.push_back(inside[pos]);
        }
    }
    if (out.find('\0') != std::string::npos || !is_valid_utf8(out)) return std::nullopt;
    return out;
}

}  // namespace braxwell
