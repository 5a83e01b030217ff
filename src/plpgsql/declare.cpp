#include "plpgsql/declare.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/sql_space.hpp"
#include "layout/layout.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql/cursors.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::plpgsql {

namespace {

// One declaration as the section writes it: the declared name with its
// quotes, and what follows it on the line without the final ";".
struct Declaration {
    std::string_view name;
    std::string text;
};

// Whether the white space at pos (at bracket depth 0) touches a "%": the
// "%" of name%TYPE joins its name and its word into one word however they
// are spaced, as PL/pgSQL reads them.
bool space_touches_percent(std::string_view text, std::size_t pos) {
    const std::size_t before = text.find_last_not_of(" \t\n\r\f\v", pos);
    const std::size_t after = text.find_first_not_of(" \t\n\r\f\v", pos);
    return (before != std::string_view::npos && text[before] == '%') ||
           (after != std::string_view::npos && text[after] == '%');
}

// The words of a declaration's text: runs between white space at bracket
// depth 0, literals, quoted names and comments kept whole, and the white
// space around a "%" taken into its word. A top-level "=" or ":=" also
// begins a word, so that "int:=0" reads as a type and its default.
std::vector<Range> declaration_words(std::string_view text) {
    std::vector<Range> words;
    constexpr std::size_t NONE = std::string_view::npos;
    std::size_t start = NONE;
    const auto close = [&](std::size_t end) {
        if (start != NONE) words.push_back(Range{start, end});
        start = NONE;
    };
    RunCache runs;
    int depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (depth <= 0 && is_ascii_space(c)) {
            if (start == NONE || !space_touches_percent(text, pos)) close(pos);
            ++pos;
            continue;
        }
        if (depth <= 0 && (c == '=' || (c == ':' && text.substr(pos).starts_with(":=")))) close(pos);
        if (start == NONE) start = pos;
        if (const auto segment = scan_segment(text, pos, runs)) {
            pos = std::max(segment->end, pos + 1);
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        pos += c == ':' && text.substr(pos).starts_with(":=") ? 2 : 1;
    }
    close(text.size());
    return words;
}

// The word up to its first "(" or "[".
std::string_view type_word_base(std::string_view word) { return word.substr(0, word.find_first_of("([")); }

bool is_interval_field(std::string_view word) {
    constexpr std::array<std::string_view, 6> fields = {"day", "year", "hour", "month", "minute", "second"};
    return std::find(fields.begin(), fields.end(), word) != fields.end();
}

// Whether the word `next` goes on the type that ends with `previous`:
// the words of the multi-word type names.
bool continues_type(std::string_view previous, std::string_view next) {
    if (next == "array") return true;
    if (next == "varying") return previous == "bit" || previous == "national" || previous == "character";
    if (previous == "double") return next == "precision";
    if (previous == "national") return next == "character";
    if (previous == "time" || previous == "timestamp") return next == "with" || next == "without" || next == "zone";
    if (previous == "with" || previous == "without") return next == "time";
    if (previous == "interval") return is_interval_field(next);
    if (is_interval_field(previous)) return next == "to";
    if (previous == "to") return is_interval_field(next);
    return false;
}

// The type at the start of a declaration's rest and what follows it
// (trimmed at its start). Nothing when what follows is no clause a
// declaration is written with here (a default, NOT NULL, COLLATE).
std::optional<std::pair<std::string_view, std::string_view>> split_declared_type(std::string_view rest) {
    const std::vector<Range> words = declaration_words(rest);
    if (words.empty()) return std::nullopt;
    const auto word = [&](std::size_t i) { return rest.substr(words[i].start, words[i].end - words[i].start); };
    std::size_t last = 0;
    while (last + 1 < words.size() && continues_type(type_word_base(word(last)), type_word_base(word(last + 1)))) {
        ++last;
    }
    while (last + 1 < words.size() && (word(last + 1).starts_with('(') || word(last + 1).starts_with('['))) ++last;
    const std::string_view type = rest.substr(words[0].start, words[last].end - words[0].start);
    if (last + 1 == words.size()) return std::pair{type, std::string_view()};
    const std::string_view after = rest.substr(words[last + 1].start);
    if (!after.starts_with('=') && !after.starts_with(":=")) {
        const std::string first = ascii_lowered(word(last + 1));
        if (first != "not" && first != "collate" && first != "default") return std::nullopt;
    }
    return std::pair{type, after};
}

// The text after a leading word constant (quoted or not) and a white space
// character; nothing when the rest does not begin so.
std::optional<std::string_view> strip_constant_word(std::string_view rest) {
    for (const std::string_view word : {std::string_view("constant"), std::string_view("\"constant\"")}) {
        if (rest.size() > word.size() && rest.starts_with(word) && is_ascii_space(rest[word.size()])) {
            return trim_sql_space_start(rest.substr(word.size() + 1));
        }
    }
    return std::nullopt;
}

// A variable's declaration as PL/pgSQL reads it, after the name: whether
// CONSTANT comes first, then the type, up to the first COLLATE, NOT,
// DEFAULT, "=" or ":=", or a "," or ")" outside brackets, and what follows
// the type (trimmed at its start).
struct DeclaredType {
    bool constant = false;
    std::string_view type;
    std::string_view after;
};

// The declaration of a rest after its name (without its ";"); nothing for
// an alias or a cursor, and for a rest that holds no type.
std::optional<DeclaredType> plpgsql_declared_type(std::string_view rest) {
    const std::vector<Token> tokens = tokenize_code(rest);
    if (tokens.empty()) return std::nullopt;
    const bool no_scroll = token_spells(tokens[0], "no") && tokens.size() > 1 && token_spells(tokens[1], "scroll");
    if (token_spells(tokens[0], "alias") || token_spells(tokens[0], "cursor") || token_spells(tokens[0], "scroll") ||
        no_scroll) {
        return std::nullopt;
    }
    std::size_t i = 0;
    const bool constant = token_spells(tokens[i], "constant");
    if (constant) ++i;
    const std::size_t first = i;
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token_is_keyword(token, "collate") || token_is_keyword(token, "not") ||
            token_is_keyword(token, "default") || token.is(TokenKind::Operator, "=") ||
            token.is(TokenKind::Operator, ":=")) {
            break;
        }
        if (depth == 0 && (token.is(TokenKind::Punct, ",") || token.is(TokenKind::Punct, ")"))) break;
        depth += bracket_step(token);
    }
    if (i == first) return std::nullopt;
    const std::size_t end = tokens[i - 1].end;
    return DeclaredType{constant, rest.substr(tokens[first].start, end - tokens[first].start),
                        trim_sql_space_start(rest.substr(end))};
}

// A piece of the form name, optional constant, type, then optionally a
// default, NOT NULL or COLLATE. A type PL/pgSQL reads as no type name (a
// template's placeholder, say) is written as the body has it, only its
// white space collapsed, so that indenting the block again cannot grow the
// lines it spans.
std::optional<Declaration> parse_declaration(const SectionDeclaration& section) {
    const std::string_view piece = section.text;
    if (!piece.ends_with(';')) return std::nullopt;
    const std::string_view body = piece.substr(0, piece.size() - 1);
    const std::optional<Segment> name = scan_segment(body, 0);
    if (!name || name->kind != SegmentKind::QuotedIdentifier || !name->terminated) return std::nullopt;
    std::string_view rest = trim_sql_space(body.substr(name->end));
    if (rest.empty()) return std::nullopt;
    Declaration declaration{body.substr(0, name->end), {}};
    if (const auto declared = plpgsql_declared_type(rest); declared && !pg::is_declared_type_name(declared->type)) {
        const std::optional<DeclaredType> written = plpgsql_declared_type(section.written);
        if (!written) return std::nullopt;
        if (declared->constant) declaration.text = "constant ";
        declaration.text += collapse_whitespace(written->type);
        if (!declared->after.empty()) {
            declaration.text += ' ';
            declaration.text += format_declaration_default(declared->after);
        }
        return declaration;
    }
    if (const std::optional<std::string_view> after = strip_constant_word(rest)) {
        declaration.text = "constant ";
        rest = *after;
    }
    const auto split = split_declared_type(rest);
    if (!split) return std::nullopt;
    declaration.text += canonical_declared_type(split->first);
    if (!split->second.empty()) {
        declaration.text += ' ';
        declaration.text += format_declaration_default(split->second);
    }
    return declaration;
}

// The declarations, each trimmed, with its ";" back; the text after the
// last ";" keeps none.
std::vector<std::string> declaration_pieces(std::string_view text) {
    std::vector<std::string> pieces;
    const std::vector<Range> ranges = split_at_top_level(text, ';');
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::string_view piece = trim_sql_space(text.substr(ranges[i].start, ranges[i].end - ranges[i].start));
        if (piece.empty()) continue;
        pieces.emplace_back(piece);
        if (i + 1 < ranges.size()) pieces.back() += ';';
    }
    return pieces;
}

// "alias for target" of a piece `"name" alias for target;`, with the name;
// nothing for any other piece.
std::optional<std::pair<std::string_view, std::string>> alias_declaration(std::string_view piece) {
    if (!piece.starts_with('"') || !piece.ends_with(';')) return std::nullopt;
    const std::size_t close = piece.find('"', 1);
    if (close == std::string_view::npos || close + 1 > piece.size() - 1) return std::nullopt;
    const std::string_view rest = trim_sql_space(piece.substr(close + 1, piece.size() - 1 - (close + 1)));
    const std::vector<Range> ranges = declaration_words(rest);
    if (ranges.size() < 3) return std::nullopt;
    const auto word = [&](std::size_t i) { return rest.substr(ranges[i].start, ranges[i].end - ranges[i].start); };
    std::string_view alias = word(0);
    while (alias.starts_with('"')) alias.remove_prefix(1);
    while (alias.ends_with('"')) alias.remove_suffix(1);
    if (!ascii_iequals(alias, "alias") || !ascii_iequals(word(1), "for")) return std::nullopt;
    std::string target;
    if (ranges.size() == 3 && (ascii_iequals(word(2), "new") || ascii_iequals(word(2), "old"))) {
        target = "\"" + ascii_lowered(word(2)) + "\"";
    } else {
        for (std::size_t i = 2; i < ranges.size(); ++i) {
            if (i > 2) target += ' ';
            target += word(i);
        }
    }
    return std::pair{piece.substr(0, close + 1), "alias for " + target};
}

// A cursor declaration, name [[NO] SCROLL] CURSOR [(arguments)] FOR query,
// laid out by the cursor writer with its head at the value column, the
// entry's TAB before it and ";" after it; nothing for any other piece and
// for a query the query layout keeps as written.
std::optional<std::string> cursor_declaration_entry(std::string_view piece, std::size_t column) {
    if (!piece.ends_with(';')) return std::nullopt;
    std::vector<Token> tokens = tokenize(piece.substr(0, piece.size() - 1));
    const auto first = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.is_code(); });
    if (first == tokens.end()) return std::nullopt;
    demote_keyword_to_identifier(tokens, static_cast<std::size_t>(first - tokens.begin()));
    std::optional<std::size_t> cursor;
    std::optional<std::size_t> for_position;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size() && !for_position; ++i) {
        if (depth == 0 && !cursor && token_is_keyword(tokens[i], "cursor")) cursor = i;
        if (depth == 0 && token_is_keyword(tokens[i], "for")) for_position = i;
        depth += bracket_step(tokens[i]);
    }
    if (!cursor || !for_position || *for_position < *cursor) return std::nullopt;
    // Between CURSOR and FOR only the arguments may stand: a FOR further on
    // (CURSOR IS ... FOR UPDATE) is part of a query.
    bool arguments = false;
    depth = 0;
    for (std::size_t i = *cursor + 1; i < *for_position; ++i) {
        const Token& token = tokens[i];
        if (depth == 0 && token.kind != TokenKind::Whitespace) {
            if (arguments || !token.is(TokenKind::Punct, "(")) return std::nullopt;
            arguments = true;
        }
        depth += bracket_step(token);
    }
    const std::optional<std::string> text = cursor_declaration_text(tokens, *for_position, column);
    if (!text) return std::nullopt;
    std::string entry = indent_block(*text, "\t");
    while (entry.ends_with('\n')) entry.pop_back();
    return entry + ";\n";
}

}  // namespace

std::string declaration_token_text(const Token& token, const Token* previous) {
    if (previous != nullptr && previous->is(TokenKind::Operator, "%") && token.kind == TokenKind::Identifier &&
        token.text == "rowtype" && !written_quoted(token)) {
        return token.text;
    }
    return sql_ddl::token_text(token);
}

std::string canonical_declared_type(std::string_view type) {
    // name%TYPE and name%ROWTYPE, with or without white space around the
    // "%": PL/pgSQL reads the three tokens alike however they are spaced.
    const std::vector<Token> tokens = tokenize_code(type);
    const bool name =
        !tokens.empty() && (tokens[0].kind == TokenKind::Identifier || tokens[0].kind == TokenKind::QualifiedName ||
                            tokens[0].kind == TokenKind::Keyword);
    if (name && tokens.size() == 3 && tokens[1].is(TokenKind::Operator, "%")) {
        for (const std::string_view word : {std::string_view("type"), std::string_view("rowtype")}) {
            if (!token_spells(tokens[2], word) || written_quoted(tokens[2])) continue;
            // A keyword names the variable or table as a name would, quoted
            // like one; one PL/pgSQL reserves is no name to it, and stays.
            const bool keyword = tokens[0].kind == TokenKind::Keyword;
            const std::string referenced =
                keyword && !is_plpgsql_reserved_word(ascii_lowered(tokens[0].text))
                    ? sql_ddl::quote_name_token(tokens[0]).value_or(tokens[0].text)
                    : std::string(type.substr(tokens[0].start, tokens[0].end - tokens[0].start));
            return referenced + "%" + std::string(word);
        }
    }
    return format_type_name(type);
}

std::string format_declare_section(std::span<const SectionDeclaration> section) {
    std::vector<std::optional<Declaration>> declarations;
    declarations.reserve(section.size());
    std::size_t width = 0;
    for (const SectionDeclaration& piece : section) {
        declarations.push_back(parse_declaration(piece));
        if (declarations.back()) width = std::max(width, declarations.back()->name.size());
    }
    // The value column: 24, or the first tab stop past the longest name.
    const std::size_t column = std::max<std::size_t>(24, ((width + 1) & ~std::size_t{7}) + 8);
    const auto line = [&](std::string_view name, std::string_view rest) {
        std::string out = "\t";
        out += name;
        out += tabs(tabs_between(name.size(), column));
        out += rest;
        out += ";\n";
        return out;
    };
    std::string out;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const std::string_view piece = section[i].text;
        if (const auto cursor = cursor_declaration_entry(piece, column)) {
            out += *cursor;
        } else if (const auto alias = alias_declaration(piece)) {
            out += line(alias->first, alias->second);
        } else if (declarations[i]) {
            out += line(declarations[i]->name, declarations[i]->text);
        } else {
            // A form not modelled here keeps its words as the body has them
            // after its name; its white space is collapsed so that indenting
            // the block again cannot grow the lines it spans.
            out += '\t';
            const std::optional<Segment> name = scan_segment(piece, 0);
            const std::string_view written = trim_sql_space(section[i].written);
            if (name && name->kind == SegmentKind::QuotedIdentifier && name->terminated && !written.empty()) {
                out += piece.substr(0, name->end);
                out += ' ';
                out += collapse_whitespace(written);
                if (piece.ends_with(';')) out += ';';
            } else {
                out += collapse_whitespace(piece);
            }
            out += '\n';
        }
    }
    return out;
}

std::string format_declare_section(std::string_view text) {
    std::vector<std::string> pieces = declaration_pieces(text);
    std::vector<SectionDeclaration> section;
    section.reserve(pieces.size());
    for (std::string& piece : pieces) section.push_back(SectionDeclaration{std::move(piece), {}});
    for (SectionDeclaration& declaration : section) {
        std::string_view written = declaration.text;
        if (written.ends_with(';')) written.remove_suffix(1);
        if (const std::optional<Segment> name = scan_segment(written, 0)) written.remove_prefix(name->end);
        declaration.written = trim_sql_space(written);
    }
    return format_declare_section(section);
}

}  // namespace braxwell::plpgsql
