#include "vocab/type_names.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "pg/pg_parser.hpp"
#include "text/keywords.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell {

namespace {

// Where the white space that ends at pos begins, when a byte of it stands
// just before pos; nothing otherwise.
std::optional<std::size_t> space_ending_at(std::string_view text, std::size_t pos) {
    if (pos == 0 || pos > text.size() || !is_ascii_space(text[pos - 1])) return std::nullopt;
    return pos - 1;
}

bool space_at(std::string_view text, std::size_t pos) { return pos < text.size() && is_ascii_space(text[pos]); }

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
            trim_sql_space(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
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
        base = trim_sql_space_end(base.substr(0, pos - 1));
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
    // Each shape needs a "%", a quote or a dot: most types have none, and
    // need no tokens to tell.
    if (base.find_first_of("%\".") == std::string_view::npos) return std::nullopt;
    std::vector<Token> tokens = tokenize_without_whitespace(base);
    if (tokens.empty()) return std::nullopt;
    const Token& first = tokens.front();
    const bool quoted_first = first.kind == TokenKind::Identifier && quoted_in_source(base, first);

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
    // Most type names are one plain word (bigint, text, uuid): no rule below
    // but folding and the canonical names applies to them.
    const bool plain_word =
        !text.empty() && !has_byte_class(text.front(), BYTE_DIGIT) && std::all_of(text.begin(), text.end(), [](char c) {
            return has_byte_class(c, BYTE_LETTER) || has_byte_class(c, BYTE_DIGIT) || c == '_';
        });
    if (plain_word) {
        std::string lowered = ascii_lowered(text);
        if (lowered == "float") return "float8";
        if (const auto canonical = canonical_name(lowered)) return std::string(*canonical);
        return lowered;
    }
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
            core = std::string(trim_sql_space(current));
            break;
        }
        new_text = false;

        ArraySuffix split = split_array_suffix(trim_sql_space(current), failed_close);
        const std::string_view base = split.base;

        // "elem ARRAY" and "elem ARRAY[n]".
        bool bounds_apply = !split.suffix.empty();
        if (base.size() >= 5 && ascii_iequals(base.substr(base.size() - 5), "array")) {
            if (base.size() == 5) {
                // ARRAY alone is a name of its own unless bounds follow it.
            } else if (space_ending_at(base, base.size() - 5)) {
                const std::string_view element = trim_sql_space_end(base.substr(0, base.size() - 5));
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
            const std::string_view rest = trim_sql_space_start(base.substr(5));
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
                const std::string phrase = collapse_sql_space(std::string_view(name).substr(close + 1));
                const std::string_view before = trim_sql_space_end(std::string_view(name).substr(0, open));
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
            const std::string_view head = trim_sql_space_end(std::string_view(name).substr(0, open));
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

std::optional<std::string> format_type_as_written(std::span<const Token> kinds) {
    std::string text;
    for (const Token& token : kinds) {
        std::string piece;
        switch (token.kind) {
            case TokenKind::Keyword:
                piece = ascii_lowered(token.text);
                break;
            case TokenKind::Identifier:
                // A quoted name that spells a keyword stays quoted: "text"
                // in quotes may name a type of its own.
                piece = is_keyword(token.text) ? sql_ddl::quote_identifier(token.text)
                                               : sql_ddl::quote_identifier_if_needed(token.text);
                break;
            case TokenKind::QualifiedName:
                piece = sql_ddl::join_quoted_name_parts(token.parts);
                break;
            case TokenKind::Number:
            case TokenKind::Punct:
                piece = token.text;
                break;
            default:
                return std::nullopt;
        }
        if (token.kind != TokenKind::Punct && !text.empty() && !text.ends_with('(') && !text.ends_with('[')) {
            text.push_back(' ');
        }
        text += piece;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::string format_named_type(const Token& name, std::string_view text) {
    const std::span<const Token> one(&name, 1);
    if (begins_keyword_type(one)) {
        if (std::optional<std::string> written = format_type_as_written(one)) return std::move(*written);
    }
    return format_type_name(text);
}

std::optional<std::string> canonical_float_type(std::string_view text) {
    if (!text.starts_with("float")) return std::nullopt;
    if (text.size() == 5) return std::string("float8");
    const std::string_view rest = trim_sql_space_start(text.substr(5));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return std::nullopt;
    std::string_view digits = trim_sql_space(rest.substr(1, rest.size() - 2));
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
        const std::string_view trimmed = trim_sql_space(item);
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

bool assigns_like_a_cast(std::string_view canonical) {
    // The element type of an array (char[] is bpchar(1)[]) or the interval
    // before its fields.
    const std::string_view base = canonical.substr(0, canonical.find_first_of(" ["));
    return type_has_no_length(canonical) && type_has_no_length(base) && pg::is_builtin_type_name(base);
}

bool is_number_type_name(std::string_view canonical) {
    static constexpr std::string_view NUMBER_TYPES[] = {"int2", "int4", "int8", "float4", "float8", "numeric"};
    return std::find(std::begin(NUMBER_TYPES), std::end(NUMBER_TYPES), canonical) != std::end(NUMBER_TYPES);
}

}  // namespace braxwell
