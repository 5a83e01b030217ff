#include "routines/routine_header.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "definitions/default_expression.hpp"
#include "definitions/fragment.hpp"
#include "definitions/signatures.hpp"
#include "ir/expr_layout.hpp"
#include "text/scan.hpp"
#include "text/string_constants.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::routines {

namespace {

using sql_ddl::join_quoted_name_parts;
using sql_ddl::quote_identifier;
using sql_ddl::token_text;

// The token ranges of [first, end) between the commas at bracket depth 0
// (a closing bracket at depth 0 is ignored); an empty last piece is
// dropped, so an empty range gives none.
std::vector<Range> split_token_range_at_commas(const RoutineTokens& t, std::size_t first, std::size_t end) {
    std::vector<Range> pieces;
    std::size_t depth = 0;
    std::size_t start = first;
    for (std::size_t i = first; i < end; ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0 && t.is_punct(i, ',')) {
            pieces.push_back({start, i});
            start = i + 1;
        }
    }
    if (start < end) pieces.push_back({start, end});
    return pieces;
}

// The source of tokens [first, end) with white space collapsed.
std::string token_range_text(const RoutineTokens& t, std::size_t first, std::size_t end) {
    return sql_ddl::token_range_text(t.refs, first, end, t.text);
}

// The first ";" at bracket depth 0 from i, or the token count.
std::size_t find_statement_end(const RoutineTokens& t, std::size_t i) {
    std::size_t depth = 0;
    for (; i < t.size(); ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0 && t.is_punct(i, ';')) {
            return i;
        }
    }
    return t.size();
}

bool is_unicode_name(const Token& token) {
    return token.kind == TokenKind::StringLiteral && token.text.size() > 2 &&
           (token.text[0] == 'U' || token.text[0] == 'u') && token.text[1] == '&' && token.text[2] == '"';
}

bool is_kind(const Token* token, TokenKind kind) { return token != nullptr && token->kind == kind; }

// Characters that would run into each other when two pieces of a type
// were written without a blank between them.
bool joins_words(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
           u == '"' || u >= 0x80;
}

// The type of a parameter spelled from its tokens: keywords bare, names in
// double quotes, numbers, operators and punctuation as they stand, a blank
// only where two words would otherwise merge.
std::string parameter_type_text(const RoutineTokens& t, std::size_t first, std::size_t end) {
    std::string out;
    for (std::size_t i = first; i < end; ++i) {
        const Token& token = *t.refs[i];
        std::string piece;
        switch (token.kind) {
            case TokenKind::Keyword:
            case TokenKind::Number:
            case TokenKind::Operator:
            case TokenKind::Punct:
                piece = token.text;
                break;
            case TokenKind::Identifier:
                piece = quote_identifier(token.text);
                break;
            case TokenKind::QualifiedName:
                piece = join_quoted_name_parts(token.parts);
                break;
            case TokenKind::StringLiteral:
                if (is_unicode_name(token)) piece = token.text;
                break;
            default:
                break;
        }
        if (piece.empty()) continue;
        if (!out.empty() && joins_words(out.back()) && joins_words(piece.front())) out += ' ';
        out += piece;
    }
    return out;
}

// Whether the first of the name-and-type tokens [first, end) names the
// parameter: it may be a name, what follows can begin a type or is a mode
// (IN and VARIADIC are reserved words), and a type word is left after it.
// "double precision" and "col%type" are types alone.
bool starts_with_parameter_name(const RoutineTokens& t, std::size_t first, std::size_t end) {
    if (end < first + 2) return false;
    const Token& head = *t.refs[first];
    if (head.kind == TokenKind::Keyword) {
        const KeywordCategory category = keyword_category(head.text);
        if (category != KeywordCategory::Unreserved && category != KeywordCategory::TypeFuncName &&
            category != KeywordCategory::NotKeyword) {
            return false;
        }
        if (head.text == "double" && token_is_keyword(t.refs[first + 1], "precision")) return false;
    } else if (head.kind != TokenKind::Identifier) {
        return false;
    }
    const Token& next = *t.refs[first + 1];
    if (next.kind == TokenKind::Keyword && keyword_category(next.text) == KeywordCategory::Reserved &&
        !t.is_word_at(first + 1, "in") && !t.is_word_at(first + 1, "variadic")) {
        return false;
    }
    if (next.is(TokenKind::Operator, "%")) return false;
    for (std::size_t i = first + 1; i < end; ++i) {
        const Token& token = *t.refs[i];
        if (token.kind == TokenKind::Keyword || token.kind == TokenKind::Identifier ||
            token.kind == TokenKind::QualifiedName || is_unicode_name(token)) {
            return true;
        }
    }
    return false;
}

// The text is one string constant from its first byte to its last, as the
// scanner delimits constants: 'a' + 'b' is two.
bool is_one_string_literal(std::string_view text) {
    const auto segment = scan_segment(text, 0);
    return segment && segment->kind == SegmentKind::StringLiteral && segment->terminated && segment->end == text.size();
}

// A digit or ".", then digits, signs, dots, exponent letters and "_" only:
// a constant without a sign. (-32768::int2 is -(32768::int2), a negation
// of the cast, which is out of range where -32768 is not.)
bool is_number_text(std::string_view text) {
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '_')) {
            return false;
        }
    }
    return true;
}

// A SET parameter name as written (its quotes tell which parts keep their
// case). Nothing for a token of another kind.
std::optional<std::string> set_parameter_name(const RoutineTokens& t, std::size_t i) {
    const Token* token = t.at(i);
    if (token == nullptr) return std::nullopt;
    if (token->kind != TokenKind::Keyword && token->kind != TokenKind::Identifier &&
        token->kind != TokenKind::QualifiedName) {
        return std::nullopt;
    }
    std::string name = token_range_text(t, i, i + 1);
    if (name.empty()) return std::nullopt;
    return name;
}

// The string constants of an AS body: their texts as written.
std::vector<std::string_view> literal_texts(const RoutineTokens& t, std::size_t first, std::size_t end) {
    std::vector<std::string_view> texts;
    texts.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) texts.emplace_back(t.refs[i]->text);
    return texts;
}

// The state of one header parse beyond the header itself.
struct HeaderParse {
    RoutineHeader header;
    int bodies = 0;
    // The source of an AS body written as string constants, kept in case
    // it must stay as written.
    std::optional<std::string_view> literal_body;
    bool literal_decoded = false;
};

// One clause of the loop at position i: the position after it, or nothing
// when the clause is not read.
std::optional<std::size_t> parse_as(const RoutineTokens& t, std::size_t i, HeaderParse& p) {
    const Token* value = t.at(i + 1);
    if (value == nullptr) return std::nullopt;
    RoutineBody& body = p.header.body;
    ++p.bodies;
    // AS 'obj_file', 'link_symbol' of a C function: both constants as
    // written, either of them perhaps dollar-quoted.
    if (t.is_punct(i + 2, ',')) {
        const Token* symbol = t.at(i + 3);
        if (!is_literal_token(*value) || !is_literal_token(symbol)) return std::nullopt;
        body = RoutineBody{RoutineBodyKind::AsList, {}, {}, {}, {token_text(*value), token_text(*symbol)}};
        p.literal_body.reset();
        return i + 4;
    }
    if (value->kind == TokenKind::DollarQuoted) {
        const std::string_view text = value->parts.empty() ? std::string_view() : std::string_view(value->parts[0]);
        body = RoutineBody{RoutineBodyKind::AsText,
                           choose_dollar_tag(value->text, text, p.header.is_procedure),
                           std::string(text),
                           {},
                           {}};
        p.literal_body.reset();
        return i + 2;
    }
    if (value->kind != TokenKind::StringLiteral) return std::nullopt;
    std::size_t end = i + 1;
    while (is_kind(t.at(end), TokenKind::StringLiteral)) ++end;
    const std::vector<std::string_view> texts = literal_texts(t, i + 1, end);
    std::optional<std::string> decoded = unquote_routine_body(texts);
    p.literal_decoded = decoded.has_value();
    std::string text = decoded ? std::move(*decoded) : std::string();
    std::string tag = choose_dollar_tag("$$", text, p.header.is_procedure);
    body = RoutineBody{RoutineBodyKind::AsText, std::move(tag), std::move(text), {}, {}};
    p.literal_body = t.source_span(i + 1, end);
    return end;
}

std::optional<std::size_t> parse_returns(const RoutineTokens& t, std::size_t i, HeaderParse& p) {
    RoutineHeader& h = p.header;
    if (t.is_word_at(i + 1, "null") && t.is_word_at(i + 2, "on")) {
        h.strict = true;
        return i + 5;
    }
    std::size_t pos = i + 1;
    const bool setof = t.is_word_at(pos, "setof");
    if (setof) ++pos;
    if (t.is_word_at(pos, "table") && t.is_punct(pos + 1, '(')) {
        const auto close = find_closing_paren(t.refs, pos + 1);
        if (!close) return std::nullopt;
        auto columns = parse_returns_table(t, pos + 2, *close);
        if (!columns) return std::nullopt;
        h.returns = RoutineReturns{RoutineReturnsKind::Table, {}, false, std::move(*columns)};
        return *close + 1;
    }
    const std::size_t end = clause_end(t, pos);
    if (end <= pos) return std::nullopt;
    h.returns = RoutineReturns{RoutineReturnsKind::Type, format_type_name(token_range_text(t, pos, end)), setof, {}};
    return end;
}

std::optional<std::size_t> parse_transform(const RoutineTokens& t, std::size_t i, HeaderParse& p) {
    std::size_t pos = i + 1;
    while (true) {
        if (!t.is_word_at(pos, "for") || !t.is_word_at(pos + 1, "type")) return std::nullopt;
        const std::size_t start = pos + 2;
        const std::size_t stop = clause_end(t, start);
        std::size_t end = start;
        std::size_t depth = 0;
        for (; end < stop; ++end) {
            if (t.is_open_bracket(end)) {
                ++depth;
            } else if (t.is_close_bracket(end)) {
                if (depth > 0) --depth;
            } else if (depth == 0 && t.is_punct(end, ',')) {
                break;
            }
        }
        if (end <= start) return std::nullopt;
        p.header.transform_types.push_back(format_type_name(token_range_text(t, start, end)));
        if (!t.is_punct(end, ',')) return end;
        pos = end + 1;
    }
}

std::optional<std::size_t> parse_set(const RoutineTokens& t, std::size_t i, HeaderParse& p) {
    if (t.is_word_at(i + 1, "time") && t.is_word_at(i + 2, "zone")) {
        const std::size_t end = clause_end(t, i + 3);
        if (end <= i + 3) return std::nullopt;
        p.header.set_items.push_back({{}, token_range_text(t, i + 3, end), true});
        return end;
    }
    auto name = set_parameter_name(t, i + 1);
    if (!name) return std::nullopt;
    if (t.is_word_at(i + 2, "from") && t.is_word_at(i + 3, "current")) {
        p.header.set_items.push_back({std::move(*name), std::nullopt});
        return i + 4;
    }
    const Token* assign = t.at(i + 2);
    if (!t.is_word_at(i + 2, "to") && !(assign != nullptr && assign->is(TokenKind::Operator, "="))) {
        return std::nullopt;
    }
    const std::size_t end = clause_end(t, i + 3);
    if (end <= i + 3) return std::nullopt;
    p.header.set_items.push_back({std::move(*name), token_range_text(t, i + 3, end)});
    return end;
}

// The LANGUAGE name: a word lower-cased, a quoted name as written, a string
// constant decoded.
std::optional<std::string> language_name(const RoutineTokens& t, std::size_t i) {
    if (const auto word = t.lower_word_at(i)) return std::string(*word);
    const Token* token = t.at(i);
    if (token == nullptr) return std::nullopt;
    if (token->kind == TokenKind::Identifier) return token->text;
    if (token->kind != TokenKind::StringLiteral) return std::nullopt;
    const std::array<std::string_view, 1> literal = {token->text};
    return unquote_routine_body(literal);
}

std::optional<std::size_t> parse_clause(const RoutineTokens& t, std::size_t i, HeaderParse& p) {
    const auto word = t.lower_word_at(i);
    if (!word) return std::nullopt;
    RoutineHeader& h = p.header;
    const std::string_view w = *word;
    if (w == "as") return parse_as(t, i, p);
    if (w == "begin") {
        if (!t.is_word_at(i + 1, "atomic")) return std::nullopt;
        const auto end = find_atomic_end(t, i + 2);
        if (!end) return std::nullopt;
        const std::size_t from = t.refs[i + 1]->end;
        const std::size_t to = t.refs[*end]->start;
        const std::string_view written = t.text.substr(from, to - from);
        h.body = RoutineBody{RoutineBodyKind::BeginAtomic, {}, std::string(written), {}, {}, written};
        p.literal_body.reset();
        ++p.bodies;
        return *end + 1;
    }
    if (w == "return") {
        const std::size_t end = find_statement_end(t, i + 1);
        if (end <= i + 1) return std::nullopt;
        const std::string_view expression = trim_sql_space(t.source_span(i + 1, end));
        // Laid out as an expression; what the layout refuses is kept on one
        // line, white space collapsed outside literals and comments, so
        // that no constant changes.
        std::string formatted = ir::format_expression_items(expression, 0).value_or(collapse_whitespace(expression));
        h.body = RoutineBody{RoutineBodyKind::Return, {}, std::string(expression), std::move(formatted), {}};
        p.literal_body.reset();
        ++p.bodies;
        return end;
    }
    if (w == "language") {
        auto language = language_name(t, i + 1);
        if (!language) return std::nullopt;
        h.language = std::move(*language);
        return i + 2;
    }
    if (w == "returns") return parse_returns(t, i, p);
    if (w == "called") {
        if (!t.is_word_at(i + 1, "on")) return std::nullopt;
        h.strict = false;
        return i + 4;
    }
    if (w == "strict") {
        h.strict = true;
        return i + 1;
    }
    if (w == "immutable" || w == "stable" || w == "volatile") {
        h.volatility = std::string(w);
        return i + 1;
    }
    if (w == "leakproof") {
        h.leakproof = true;
        return i + 1;
    }
    if (w == "not") {
        if (!t.is_word_at(i + 1, "leakproof")) return std::nullopt;
        h.leakproof = false;
        return i + 2;
    }
    if (w == "window") {
        h.window = true;
        return i + 1;
    }
    if (w == "external") {
        if (!t.is_word_at(i + 1, "security")) return std::nullopt;
        return i + 1;
    }
    if (w == "security") {
        const auto value = t.lower_word_at(i + 1);
        if (value != "definer" && value != "invoker") return std::nullopt;
        h.security = "security " + std::string(*value);
        return i + 2;
    }
    if (w == "parallel") {
        const auto value = t.lower_word_at(i + 1);
        if (value != "safe" && value != "unsafe" && value != "restricted") return std::nullopt;
        h.parallel = "parallel " + std::string(*value);
        return i + 2;
    }
    if (w == "cost" || w == "rows") {
        if (!is_kind(t.at(i + 1), TokenKind::Number)) return std::nullopt;
        (w == "cost" ? h.cost : h.rows) = t.refs[i + 1]->text;
        return i + 2;
    }
    if (w == "support") {
        const Token* name = t.at(i + 1);
        if (is_kind(name, TokenKind::Keyword) || is_kind(name, TokenKind::Identifier)) {
            h.support = quote_identifier(name->text);
        } else if (is_kind(name, TokenKind::QualifiedName)) {
            h.support = join_quoted_name_parts(name->parts);
        } else {
            return std::nullopt;
        }
        return i + 2;
    }
    if (w == "transform") return parse_transform(t, i, p);
    if (w == "set") return parse_set(t, i, p);
    return std::nullopt;
}

}  // namespace

std::string reduce_parameter_default(std::string formatted, std::string_view canonical_type) {
    if (!assigns_like_a_cast(canonical_type)) return formatted;
    const std::string_view f = formatted;
    // date '2024-01-01' on a date parameter is the literal alone; a longer
    // expression after the type name keeps it.
    if (f.size() > canonical_type.size() + 1 && f.starts_with(canonical_type) && f[canonical_type.size()] == ' ') {
        const std::string_view rest = f.substr(canonical_type.size() + 1);
        if (is_one_string_literal(rest)) return std::string(rest);
    }
    const std::vector<std::size_t> casts = delimiter_positions(f, "::");
    if (casts.empty()) return formatted;
    const std::size_t last = casts.back();
    if (trim_sql_space(f.substr(last + 2)) != canonical_type) return formatted;
    const std::string_view value = trim_sql_space(f.substr(0, last));
    // A number keeps its cast on a type it is not assigned to on its own:
    // DEFAULT 0 on a bool parameter is an error where 0::bool is not.
    if (ascii_iequals(value, "null") || is_one_string_literal(value) ||
        (is_number_text(value) && is_number_type_name(canonical_type))) {
        return std::string(value);
    }
    return formatted;
}

RoutineParameter parse_routine_parameter(const RoutineTokens& t, std::size_t first, std::size_t end) {
    RoutineParameter parameter;
    std::size_t type_end = first;
    while (type_end < end && !t.is_word_at(type_end, "default") && !t.refs[type_end]->is(TokenKind::Operator, "=")) {
        ++type_end;
    }
    std::size_t start = first;
    // The mode stands before the name or after it; a type follows it.
    const auto read_mode = [&] {
        const auto word = [&](std::size_t i) { return i < type_end ? t.lower_word_at(i).value_or("") : ""; };
        const auto mode = sql_ddl::argument_mode(word(start), word(start + 1));
        if (!mode || start + mode->words >= type_end) return;
        parameter.mode = std::string(mode->mode);
        start += mode->words;
    };
    read_mode();
    if (starts_with_parameter_name(t, start, type_end)) {
        parameter.name = t.refs[start]->text;
        ++start;
        if (!parameter.mode) read_mode();
    }
    parameter.type = parameter_type_text(t, start, type_end);
    if (type_end + 1 < end) {
        std::string formatted = sql_ddl::format_default_expression(t.source_span(type_end + 1, end));
        parameter.default_value = reduce_parameter_default(std::move(formatted), format_type_name(parameter.type));
    }
    return parameter;
}

std::optional<std::vector<ReturnsTableColumn>> parse_returns_table(const RoutineTokens& t, std::size_t first,
                                                                   std::size_t end) {
    const std::vector<Range> pieces = split_token_range_at_commas(t, first, end);
    if (pieces.empty()) return std::nullopt;
    std::vector<ReturnsTableColumn> columns;
    columns.reserve(pieces.size());
    for (const Range& piece : pieces) {
        const Token* name = t.at(piece.start);
        if (piece.end < piece.start + 2 ||
            !(is_kind(name, TokenKind::Keyword) || is_kind(name, TokenKind::Identifier))) {
            return std::nullopt;
        }
        columns.push_back({name->text, format_type_name(token_range_text(t, piece.start + 1, piece.end))});
    }
    return columns;
}

std::optional<RoutineHeader> parse_routine_header(std::string_view text) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    return parse_routine_header(RoutineTokens{text, code_token_refs(tokens)});
}

std::optional<RoutineHeader> parse_routine_header(const RoutineTokens& t) {
    const RoutineKind kind = routine_kind(t);
    if (kind == RoutineKind::Neither) return std::nullopt;

    HeaderParse p;
    RoutineHeader& h = p.header;
    h.is_procedure = kind == RoutineKind::Procedure;
    h.or_replace = t.is_word_at(1, "or") && t.is_word_at(2, "replace");
    const std::size_t name_at = h.or_replace ? 4 : 2;

    const Token* name = t.at(name_at);
    if (is_kind(name, TokenKind::QualifiedName) && name->parts.size() == 2) {
        h.schema = name->parts[0];
        h.name = name->parts[1];
    } else if (is_kind(name, TokenKind::Identifier) || is_kind(name, TokenKind::Keyword)) {
        h.name = name->text;
    } else {
        return std::nullopt;
    }

    if (!t.is_punct(name_at + 1, '(')) return std::nullopt;
    const auto close = find_closing_paren(t.refs, name_at + 1);
    if (!close) return std::nullopt;
    for (const Range& piece : split_token_range_at_commas(t, name_at + 2, *close)) {
        h.parameters.push_back(parse_routine_parameter(t, piece.start, piece.end));
    }

    std::size_t i = *close + 1;
    if (i >= t.size()) return std::nullopt;
    while (i < t.size() && !t.is_punct(i, ';')) {
        const auto next = parse_clause(t, i, p);
        if (!next) return std::nullopt;
        i = *next;
    }
    if (p.bodies != 1) return std::nullopt;

    // A body written as string constants is decoded only for the languages
    // whose bodies are formatted; any other stays the constants as written.
    if (p.literal_body) {
        const bool formatted_language = h.language == "sql" || h.language == "plpgsql";
        if (!formatted_language || !p.literal_decoded) {
            h.body = RoutineBody{RoutineBodyKind::AsList, {}, {}, {}, {std::string(*p.literal_body)}};
        }
    }
    return h;
}

}  // namespace braxwell::routines
