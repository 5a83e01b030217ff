// The mutation test of the meaning check: a formatter's fault that changes
// what a statement means must never reach the output. Every statement of
// every SQL text the tests hold (the golden inputs, the corpora, the
// real-world SQL beside the repository, the fuzzers' seeds) is formatted
// alone, once with its formatted text made unparsable, which keeps it as
// written (what brax gives then is the kept output), and then once per seed
// with one change made to its formatted text, PL/pgSQL and SQL bodies
// included, through the fault hook of pipeline/lib.hpp. That output must
// be the kept output, with the warning that the statement's meaning would
// change, could not be checked, or its output does not parse.
//
// Each change means something else under every rewrite of the meaning
// check's list: a constant (a number's last digit, a character put at the
// start of a string), a name (its first character), an operator turned
// (= and <>, < and >, + and -, ...), a NOT, a DISTINCT or a DESC dropped,
// two different arguments of a call swapped; in a PL/pgSQL body also a
// declared type or collation, a default, a NOT NULL added, the target of
// an ALIAS or of an INTO turned to another variable, a loop bound and a
// block or loop label. A seed chooses the kind of change among those the
// formatted text offers, and the place among those of that kind, from that
// text alone: a statement formatted twice, or in runs of its list, changes
// alike. Each statement gets a seed per kind it offers, three at least.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "pipeline/lib.hpp"
#include "sql_sources.hpp"
#include "test_support.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace fs = std::filesystem;

namespace {

using braxwell::Token;
using braxwell::token_is_keyword;
using braxwell::token_is_word;
using braxwell::TokenKind;

enum class Change : std::uint8_t {
    Constant,
    Name,
    Operator,
    KeywordDropped,
    ArgumentsSwapped,
    DeclaredType,
    Collation,
    Default,
    NotNullAdded,
    AliasTarget,
    IntoTarget,
    LoopBound,
    Label,
};
constexpr std::size_t CHANGE_KINDS = 13;
constexpr std::string_view CHANGE_NAMES[CHANGE_KINDS] = {
    "constant", "name",           "operator",     "keyword dropped", "arguments swapped", "declared type", "collation",
    "default",  "not null added", "alias target", "into target",     "loop bound",        "label",
};

std::string_view name_of(Change change) { return CHANGE_NAMES[static_cast<std::size_t>(change)]; }

// One change the formatted text offers: the bytes [begin, end) replaced.
struct Place {
    Change change;
    std::size_t begin;
    std::size_t end;
    std::string replacement;
};

// A part of the formatted statement read on its own (the statement, or a
// routine's body), with its code tokens; offsets in it count from base.
struct Piece {
    std::string_view text;
    std::size_t base = 0;
    std::vector<Token> tokens;
};

Piece piece_of(std::string_view text, std::size_t base) { return {text, base, braxwell::tokenize_code(text)}; }

std::string_view source(const Piece& piece, const Token& token) {
    return piece.text.substr(token.start, token.end - token.start);
}

// The routine a statement defines, as far as its bodies need it.
struct Routine {
    bool is_do = false;
    bool is_routine = false;  // CREATE FUNCTION or PROCEDURE
    std::string language;
    std::vector<std::string> parameters;  // the names of those that have one
    std::size_t parameter_count = 0;
};

// A token that may name a function: a name, or a keyword that the grammar
// lets stand as one before "(" (coalesce, left, count, ...).
bool may_name_call(const Token& token) {
    if (token.kind == TokenKind::Identifier || token.kind == TokenKind::QualifiedName) return true;
    if (token.kind != TokenKind::Keyword) return false;
    const auto category = braxwell::keyword_category(token.text);
    return category == braxwell::KeywordCategory::ColName || category == braxwell::KeywordCategory::TypeFuncName ||
           category == braxwell::KeywordCategory::NotKeyword;
}

// An unquoted word of the list (the text of one is in lower case).
bool spells_any(const Token& token, std::initializer_list<std::string_view> words) {
    return braxwell::is_word_token(token) && !braxwell::written_quoted(token) && braxwell::is_one_of(token.text, words);
}

// The folded name of a one-part name token (a keyword's text is lower case).
std::string name_text(const Token& token) {
    return token.kind == TokenKind::Identifier || token.kind == TokenKind::Keyword ? token.text : std::string();
}

Routine routine_of(const Piece& piece) {
    const std::vector<Token>& tk = piece.tokens;
    Routine routine;
    std::size_t i = 0;
    if (!tk.empty() && token_is_word(tk[0], "do")) {
        routine.is_do = true;
        routine.language = "plpgsql";
    } else if (tk.size() > 3 && token_is_word(tk[0], "create")) {
        i = 1;
        if (token_is_word(tk[i], "or") && i + 2 < tk.size() && token_is_word(tk[i + 1], "replace")) i += 2;
        if (!spells_any(tk[i], {"function", "procedure"})) return routine;
        routine.is_routine = true;
        i += 2;
        if (i < tk.size() && tk[i].is(TokenKind::Punct, "(")) {
            if (const auto close = braxwell::find_closing_paren(tk, i)) {
                const std::span<const Token> inside(tk.data() + i + 1, *close - i - 1);
                for (std::span<const Token> argument : braxwell::split_token_run_at_commas(inside)) {
                    if (argument.empty()) continue;
                    ++routine.parameter_count;
                    if (spells_any(argument[0], {"in", "out", "inout", "variadic"})) argument = argument.subspan(1);
                    if (argument.size() >= 2 && argument[0].kind == TokenKind::Identifier &&
                        !argument[1].is(TokenKind::Punct, "[") && !argument[1].is(TokenKind::Punct, "(") &&
                        !argument[1].is(TokenKind::Operator, "%") && !spells_any(argument[1], {"default"}) &&
                        !argument[1].is(TokenKind::Operator, "=")) {
                        routine.parameters.push_back(argument[0].text);
                    }
                }
                i = *close + 1;
            }
        }
    } else {
        return routine;
    }
    int depth = 0;
    for (; i + 1 < tk.size(); ++i) {
        depth += braxwell::bracket_step(tk[i]);
        if (depth != 0 || !token_is_word(tk[i], "language")) continue;
        const Token& name = tk[i + 1];
        if (name.kind == TokenKind::StringLiteral) {
            const std::string_view written = source(piece, name);
            const auto open = written.find('\'');
            if (open != std::string_view::npos && written.size() > open + 1) {
                routine.language = std::string(written.substr(open + 1, written.size() - open - 2));
            }
        } else {
            routine.language = name.text;
        }
        for (char& c : routine.language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return routine;
}

// What the changes leave alone in a piece: tokens that no change touches,
// and names that are not changed.
struct Skips {
    std::vector<bool> all;
    std::vector<bool> names;
};

// The options of CREATE AGGREGATE, OPERATOR, TYPE and TEXT SEARCH that name
// a routine, and those of a range type that name an object: the server
// reads the name alone and never a bracketed list in it (a routine's
// argument types, a type keyword's modifiers), which the meaning check
// therefore does not compare.
bool names_routine_option(const Token& token) {
    return spells_any(
        token, {"sfunc",       "sfunc1",          "msfunc",       "minvfunc",  "finalfunc",    "mfinalfunc",
                "combinefunc", "serialfunc",      "deserialfunc", "function",  "procedure",    "restrict",
                "join",        "input",           "output",       "receive",   "send",         "typmod_in",
                "typmod_out",  "analyze",         "subscript",    "start",     "gettoken",     "end",
                "lextypes",    "headline",        "init",         "lexize",    "template",     "parser",
                "copy",        "subtype_opclass", "collation",    "canonical", "subtype_diff", "multirange_type_name"});
}

Skips skips_of(const Piece& piece) {
    const std::vector<Token>& tk = piece.tokens;
    Skips skips{std::vector<bool>(tk.size()), std::vector<bool>(tk.size())};
    const auto mark = [&](std::vector<bool>& marks, std::size_t open) {
        if (const auto close = braxwell::find_closing_paren(tk, open)) {
            for (std::size_t k = open; k <= *close; ++k) marks[k] = true;
        }
    };
    for (std::size_t i = 0; i + 2 < tk.size(); ++i) {
        if (tk[i].is(TokenKind::Operator, "=") && i > 0 && names_routine_option(tk[i - 1])) {
            // Every bracketed list of the value, which ends at a comma or
            // the option list's closing bracket.
            for (std::size_t j = i + 1;
                 j < tk.size() && !tk[j].is(TokenKind::Punct, ",") && !tk[j].is(TokenKind::Punct, ")"); ++j) {
                if (!tk[j].is(TokenKind::Punct, "(")) continue;
                mark(skips.all, j);
                if (const auto close = braxwell::find_closing_paren(tk, j)) j = *close;
            }
        }
        // A routine named by its argument types (DROP FUNCTION, a cast's
        // function, ...): the meaning check compares them without names.
        if (spells_any(tk[i], {"function", "procedure", "routine", "aggregate"}) &&
            !(i > 0 && spells_any(tk[i - 1], {"create", "replace"}))) {
            std::size_t j = i + 1;
            if (tk[j].kind == TokenKind::Number) ++j;
            if (j + 1 < tk.size() && may_name_call(tk[j]) && tk[j + 1].is(TokenKind::Punct, "(")) {
                mark(skips.names, j + 1);
            }
        }
    }
    return skips;
}

// A name written in quotes with its first character changed (one that is
// not a letter, digit or underscore gets one put before it): the name is
// another under any folding of case and any cut at 63 bytes.
std::string renamed(std::string_view quoted) {
    std::string out(quoted);
    const auto first = static_cast<unsigned char>(out[1]);
    if (std::isalnum(first) || first == '_') {
        out[1] = std::tolower(first) == 'q' ? 'z' : 'q';
    } else {
        out.insert(1, "q");
    }
    return out;
}

// A one-part name renamed, written in quotes.
std::string renamed_name(const Piece& piece, const Token& token) {
    return renamed(braxwell::quoted_in_source(piece.text, token) ? std::string(source(piece, token))
                                                                 : braxwell::sql_ddl::quote_identifier(token.text));
}

// The [begin, end) of each part written in double quotes in a text.
std::vector<std::pair<std::size_t, std::size_t>> quoted_parts(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && !(text[j] == '"' && !(j + 1 < text.size() && text[j + 1] == '"'))) {
            j += text[j] == '"' ? 2 : 1;
        }
        if (j >= text.size()) break;
        parts.emplace_back(i, j + 1);
        i = j + 1;
    }
    return parts;
}

void add(std::vector<Place>& places, const Piece& piece, Change change, std::size_t begin, std::size_t end,
         std::string replacement) {
    places.push_back({change, piece.base + begin, piece.base + end, std::move(replacement)});
}

// A number's last digit changed (in hexadecimal, octal or binary notation
// its last character): another value in any notation.
void number_place(const Piece& piece, std::size_t i, std::vector<Place>& places) {
    const std::vector<Token>& tk = piece.tokens;
    const std::string_view written = source(piece, tk[i]);
    if (written.empty() || !(std::isdigit(static_cast<unsigned char>(written[0])) || written[0] == '.')) return;
    // float(p) is float4 for any p up to 24 and float8 above.
    if (i >= 2 && tk[i - 1].is(TokenKind::Punct, "(") && token_is_word(tk[i - 2], "float")) return;
    std::size_t at = written.size() - 1;
    char to = written[at] == '0' ? '1' : '0';
    const int base = written.size() > 2 && written[0] == '0' ? std::tolower(static_cast<unsigned char>(written[1])) : 0;
    const bool radix = base == 'x' || base == 'o' || base == 'b';
    if (!radix) {
        while (at > 0 && !std::isdigit(static_cast<unsigned char>(written[at]))) --at;
        if (!std::isdigit(static_cast<unsigned char>(written[at]))) return;
        to = static_cast<char>('0' + ((written[at] - '0') ^ 1));
    }
    add(places, piece, Change::Constant, tk[i].start + at, tk[i].start + at + 1, std::string(1, to));
}

// A character put at the start of a string's content: a digit of its base
// in a bit string.
void string_place(const Piece& piece, const Token& token, std::vector<Place>& places) {
    const std::string_view written = source(piece, token);
    const auto open = written.find('\'');
    if (open == std::string_view::npos) return;
    const char prefix = static_cast<char>(std::tolower(static_cast<unsigned char>(written[0])));
    const std::string put = prefix == 'b' ? "1" : prefix == 'x' ? "f" : "q";
    add(places, piece, Change::Constant, token.start + open + 1, token.start + open + 1, put);
}

// The operators turned into another, each way round; * only between two
// operands (select *, count(*) name no product).
std::optional<std::string_view> turned(std::string_view op) {
    static constexpr std::pair<std::string_view, std::string_view> TURNS[] = {
        {"=", "<>"},  {"<>", "="}, {"!=", "="}, {"<", ">"}, {">", "<"}, {"<=", ">="},
        {">=", "<="}, {"+", "-"},  {"-", "+"},  {"*", "/"}, {"/", "*"},
    };
    for (const auto& [from, to] : TURNS) {
        if (op == from) return to;
    }
    return std::nullopt;
}

bool ends_operand(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
        case TokenKind::QualifiedName:
        case TokenKind::Number:
        case TokenKind::StringLiteral:
        case TokenKind::DollarQuoted:
            return true;
        case TokenKind::Punct:
            return token.text == ")" || token.text == "]";
        default:
            return false;
    }
}

// The tokens a call's argument may not hold at its top level for the swap
// to keep it a call of the same shape: a subquery, named notation, the
// clauses of an aggregate or of a special form.
bool swappable_argument(std::span<const Token> argument) {
    if (argument.empty()) return false;
    int depth = 0;
    for (const Token& token : argument) {
        if (depth == 0 &&
            (token.is(TokenKind::Operator, "=>") || token.is(TokenKind::Operator, ":=") ||
             spells_any(token, {"select", "values",  "with",    "table",   "order", "variadic", "distinct", "all",
                                "from",   "for",     "placing", "similar", "name",  "absent",   "on",       "returning",
                                "format", "passing", "columns", "by",      "using", "default",  "as"}))) {
            return false;
        }
        depth += braxwell::bracket_step(token);
    }
    return true;
}

std::string argument_key(std::span<const Token> argument) {
    std::string key;
    for (const Token& token : argument) {
        key += std::to_string(static_cast<int>(token.kind));
        key += token.text;
        for (const std::string& part : token.parts) key += "." + part;
        key += '\x1f';
    }
    return key;
}

// The words after which a name and "(" are a call.
bool before_call(const Token& token) {
    if (token.kind == TokenKind::Punct) return token.text == "(" || token.text == "," || token.text == "[";
    if (token.kind == TokenKind::Operator) return token.text != "::" && token.text != "%";
    return spells_any(
        token, {"select",  "where", "and",     "or",       "not", "when",    "then", "else",  "return", "returning",
                "perform", "from",  "join",    "lateral",  "by",  "having",  "case", "if",    "elsif",  "while",
                "assert",  "call",  "default", "distinct", "all", "execute", "like", "ilike", "between"});
}

void swap_places(const Piece& piece, std::size_t open, std::vector<Place>& places) {
    const std::vector<Token>& tk = piece.tokens;
    const auto close = braxwell::find_closing_paren(tk, open);
    if (!close) return;
    const std::span<const Token> inside(tk.data() + open + 1, *close - open - 1);
    const auto arguments = braxwell::split_token_run_at_commas(inside);
    if (arguments.size() < 2) return;
    for (const auto& argument : arguments) {
        if (!swappable_argument(argument)) return;
    }
    for (std::size_t k = 0; k + 1 < arguments.size(); ++k) {
        const auto& a = arguments[k];
        const auto& b = arguments[k + 1];
        if (argument_key(a) == argument_key(b)) continue;
        const std::size_t a_begin = a.front().start;
        const std::size_t a_end = a.back().end;
        const std::size_t b_begin = b.front().start;
        const std::size_t b_end = b.back().end;
        const std::string_view text = piece.text;
        add(places, piece, Change::ArgumentsSwapped, a_begin, b_end,
            std::string(text.substr(b_begin, b_end - b_begin)) + std::string(text.substr(a_end, b_begin - a_end)) +
                std::string(text.substr(a_begin, a_end - a_begin)));
    }
}

void plpgsql_places(const Piece& body, const Routine& routine, std::vector<Place>& places);

// The statement's body that the dollar-quoted token at i holds, when it is
// one: a DO block's, or the AS of a function or procedure.
bool is_body(const Piece& piece, std::size_t i, const Routine& routine, int depth) {
    if (depth != 0) return false;
    if (routine.is_do) return true;
    return routine.is_routine && i > 0 && token_is_word(piece.tokens[i - 1], "as");
}

void general_places(const Piece& piece, const Skips& skips, const Routine* routine, std::vector<Place>& places) {
    const std::vector<Token>& tk = piece.tokens;
    bool holds_primary_key = false;
    for (std::size_t i = 0; i + 1 < tk.size(); ++i) {
        holds_primary_key = holds_primary_key || (token_is_word(tk[i], "primary") && token_is_word(tk[i + 1], "key"));
    }
    int depth = 0;
    for (std::size_t i = 0; i < tk.size(); ++i) {
        const Token& token = tk[i];
        const int depth_here = depth;
        depth += braxwell::bracket_step(token);
        if (skips.all[i]) continue;
        const Token* before = i > 0 ? &tk[i - 1] : nullptr;
        const Token* after = i + 1 < tk.size() ? &tk[i + 1] : nullptr;
        switch (token.kind) {
            case TokenKind::Number:
                number_place(piece, i, places);
                break;
            case TokenKind::StringLiteral:
                string_place(piece, token, places);
                break;
            case TokenKind::DollarQuoted: {
                const std::string_view written = source(piece, token);
                const std::size_t tag = token.text.size();
                if (written.size() < 2 * tag || !written.ends_with(token.text)) break;
                if (routine != nullptr && is_body(piece, i, *routine, depth_here) &&
                    (routine->language == "plpgsql" || routine->language == "sql")) {
                    const Piece body =
                        piece_of(written.substr(tag, written.size() - 2 * tag), piece.base + token.start + tag);
                    if (routine->language == "plpgsql") {
                        plpgsql_places(body, *routine, places);
                    } else {
                        general_places(body, skips_of(body), nullptr, places);
                    }
                } else {
                    add(places, piece, Change::Constant, token.start + tag, token.start + tag, "q");
                }
                break;
            }
            case TokenKind::Identifier:
                // A word the scanner keeps for a keyword (ROLE, PUBLICATION, ...)
                // is no name there.
                if (!skips.names[i] &&
                    (braxwell::quoted_in_source(piece.text, token) ||
                     braxwell::keyword_category(token.text) == braxwell::KeywordCategory::NotKeyword)) {
                    add(places, piece, Change::Name, token.start, token.end, renamed_name(piece, token));
                }
                break;
            case TokenKind::QualifiedName:
                if (!skips.names[i]) {
                    for (const auto& [first, last] : quoted_parts(source(piece, token))) {
                        add(places, piece, Change::Name, token.start + first, token.start + last,
                            renamed(piece.text.substr(token.start + first, last - first)));
                    }
                }
                break;
            case TokenKind::Operator: {
                const std::string_view op = source(piece, token);
                const auto to = turned(op);
                if (to && (op != "*" || (before != nullptr && ends_operand(*before)))) {
                    add(places, piece, Change::Operator, token.start, token.end, std::string(*to));
                }
                break;
            }
            case TokenKind::Keyword: {
                // NOT NULL and NULL on a column of a primary key are alike
                // to PostgreSQL 17: the key makes it NOT NULL.
                const bool dropped =
                    (token_is_keyword(token, "not") &&
                     !(holds_primary_key && after != nullptr && token_is_keyword(*after, "null"))) ||
                    (token_is_keyword(token, "distinct") && before != nullptr &&
                     (before->is(TokenKind::Punct, "(") ||
                      (token_is_keyword(*before, "select") && !(after != nullptr && token_is_word(*after, "on"))))) ||
                    token_is_keyword(token, "desc");
                if (dropped) {
                    std::size_t end = token.end;
                    while (end < piece.text.size() && std::isspace(static_cast<unsigned char>(piece.text[end]))) ++end;
                    add(places, piece, Change::KeywordDropped, token.start, end, "");
                }
                break;
            }
            default:
                break;
        }
        if (before != nullptr && after != nullptr && may_name_call(token) && after->is(TokenKind::Punct, "(") &&
            !skips.all[i + 1] && before_call(*before)) {
            swap_places(piece, i + 1, places);
        }
    }
}

// A type that is text by any spelling.
bool is_text_type(std::span<const Token> type) {
    std::string name;
    for (const Token& token : type) {
        if (token.kind == TokenKind::QualifiedName) {
            for (const std::string& part : token.parts) name += (name.empty() ? "" : ".") + part;
        } else {
            name += token.text;
        }
    }
    return name == "text" || name == "pg_catalog.text";
}

void plpgsql_places(const Piece& body, const Routine& routine, std::vector<Place>& places) {
    const std::vector<Token>& tk = body.tokens;
    const std::size_t n = tk.size();
    Skips skips = skips_of(body);
    std::map<std::string, std::size_t> uses;
    for (const Token& token : tk) {
        if (token.kind == TokenKind::Identifier || token.kind == TokenKind::Keyword) ++uses[token.text];
        for (const std::string& part : token.parts) ++uses[part];
    }
    std::vector<std::string> variables = routine.parameters;
    std::vector<std::string> aliased;
    std::vector<std::pair<std::size_t, std::size_t>> aliases;  // the alias's token and its target's
    std::vector<std::size_t> sites;                            // tokens that declare a name
    const auto declaration = [&](std::size_t a, std::size_t b) {
        if (b <= a || name_text(tk[a]).empty()) return;
        sites.push_back(a);
        if (b - a == 4 && token_is_word(tk[a + 1], "alias") && token_is_word(tk[a + 2], "for")) {
            aliases.emplace_back(a, a + 3);
            aliased.push_back(tk[a].text);
            aliased.push_back(name_text(tk[a + 3]));
            return;
        }
        for (std::size_t k = a + 1; k < b && k < a + 4; ++k) {
            if (!token_is_word(tk[k], "cursor")) continue;
            if (k + 1 < b && tk[k + 1].is(TokenKind::Punct, "(")) {
                const auto close = braxwell::find_closing_paren(tk, k + 1);
                if (!close) return;
                const std::span<const Token> inside(tk.data() + k + 2, *close - k - 2);
                for (const auto& argument : braxwell::split_token_run_at_commas(inside)) {
                    if (!argument.empty()) sites.push_back(static_cast<std::size_t>(&argument.front() - tk.data()));
                }
            }
            return;
        }
        // A constant is no target of INTO or ALIAS.
        std::size_t type = a + 1;
        if (type < b && token_is_word(tk[type], "constant")) {
            ++type;
        } else {
            variables.push_back(tk[a].text);
        }
        std::size_t type_end = type;
        int depth = 0;
        const auto ends_type = [&](const Token& token) {
            return spells_any(token, {"collate", "not", "default"}) || token.is(TokenKind::Operator, ":=") ||
                   token.is(TokenKind::Operator, "=");
        };
        while (type_end < b && !(depth == 0 && ends_type(tk[type_end]))) {
            depth += braxwell::bracket_step(tk[type_end++]);
        }
        if (type_end == type) return;
        add(places, body, Change::DeclaredType, tk[type].start, tk[type_end - 1].end,
            is_text_type(std::span(tk).subspan(type, type_end - type)) ? "int4" : "text");
        // A type named by a name of its own (a table's row, a composite, a
        // domain) named otherwise.
        if (type_end == type + 1 &&
            (tk[type].kind == TokenKind::Identifier || tk[type].kind == TokenKind::QualifiedName)) {
            const std::string_view written = source(body, tk[type]);
            const auto parts = quoted_parts(written);
            const std::size_t last = written.rfind('.') == std::string_view::npos ? 0 : written.rfind('.') + 1;
            if (!parts.empty() && parts.back().second == written.size()) {
                add(places, body, Change::DeclaredType, tk[type].start + parts.back().first, tk[type].end,
                    renamed(written.substr(parts.back().first)));
            } else if (last < written.size()) {
                add(places, body, Change::DeclaredType, tk[type].start + last, tk[type].end,
                    renamed(braxwell::sql_ddl::quote_identifier(written.substr(last))));
            }
        }
        bool not_null = false;
        std::optional<std::size_t> assign;
        if (type_end + 1 < b && token_is_word(tk[type_end], "collate") && !name_text(tk[type_end + 1]).empty()) {
            add(places, body, Change::Collation, tk[type_end + 1].start, tk[type_end + 1].end,
                renamed_name(body, tk[type_end + 1]));
        }
        for (std::size_t k = type_end; k < b; ++k) {
            if (token_is_word(tk[k], "not") && k + 1 < b && token_is_word(tk[k + 1], "null")) not_null = true;
            if (token_is_word(tk[k], "default") || tk[k].is(TokenKind::Operator, ":=") ||
                tk[k].is(TokenKind::Operator, "=")) {
                assign = k;
                break;
            }
        }
        if (!assign || *assign + 1 >= b) return;
        const bool is_null = *assign + 2 == b && token_is_keyword(tk[*assign + 1], "null");
        add(places, body, Change::Default, tk[*assign + 1].start, tk[b - 1].end, is_null ? "1" : "null");
        if (!not_null) add(places, body, Change::NotNullAdded, tk[*assign].start, tk[*assign].start, "not null ");
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!token_is_keyword(tk[i], "declare")) continue;
        std::size_t j = i + 1;
        while (j < n && !token_is_keyword(tk[j], "begin")) {
            if (token_is_keyword(tk[j], "declare")) {
                ++j;
                continue;
            }
            std::size_t end = j;
            int depth = 0;
            while (end < n && !(depth == 0 && tk[end].is(TokenKind::Punct, ";"))) {
                depth += braxwell::bracket_step(tk[end++]);
            }
            declaration(j, end);
            j = end + 1;
        }
        i = j;
    }
    // The variables of FOR loops are declared by the loop.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!spells_any(tk[i], {"for", "foreach"})) continue;
        for (std::size_t j = i + 1; j < n && tk[j].kind == TokenKind::Identifier; j += 2) {
            sites.push_back(j);
            if (!(j + 1 < n && tk[j + 1].is(TokenKind::Punct, ","))) break;
        }
    }
    // A declared name that nothing else in the body names may be any name:
    // only one that is used is changed.
    for (const std::size_t site : sites) {
        if (uses[name_text(tk[site])] < 2) skips.names[site] = true;
    }
    // A label that something names (END, EXIT, CONTINUE, a qualified name).
    std::map<std::string, std::size_t> label_sites;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (tk[i].is(TokenKind::Operator, "<<") && tk[i + 2].is(TokenKind::Operator, ">>")) {
            ++label_sites[name_text(tk[i + 1])];
        }
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!tk[i].is(TokenKind::Operator, "<<") || !tk[i + 2].is(TokenKind::Operator, ">>")) continue;
        const Token& label = tk[i + 1];
        skips.names[i + 1] = true;
        if (!name_text(label).empty() && uses[label.text] > label_sites[label.text]) {
            add(places, body, Change::Label, label.start, label.end, renamed_name(body, label));
        }
    }
    // EXIT and CONTINUE turned to another label of the body.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!spells_any(tk[i], {"exit", "continue"}) || !label_sites.contains(name_text(tk[i + 1]))) continue;
        std::vector<std::string> others;
        for (const auto& [label, count] : label_sites) {
            if (label != tk[i + 1].text) others.push_back(label);
        }
        if (!others.empty()) {
            add(places, body, Change::Label, tk[i + 1].start, tk[i + 1].end,
                braxwell::sql_ddl::quote_identifier(others[i % others.size()]));
        }
    }
    const auto is_aliased = [&](const std::string& name) {
        return std::find(aliased.begin(), aliased.end(), name) != aliased.end();
    };
    // Another variable, chosen by the place: nothing when there is none.
    const auto other_variable = [&](const std::string& name, std::size_t at) -> std::optional<std::string> {
        std::vector<std::string> others;
        for (const std::string& variable : variables) {
            if (variable != name && !is_aliased(variable) &&
                std::find(others.begin(), others.end(), variable) == others.end()) {
                others.push_back(variable);
            }
        }
        if (others.empty()) return std::nullopt;
        return braxwell::sql_ddl::quote_identifier(others[at % others.size()]);
    };
    for (const auto& [alias, target] : aliases) {
        if (uses[tk[alias].text] < 2) continue;
        const Token& to = tk[target];
        std::optional<std::string> other;
        if (to.kind == TokenKind::Number && to.text.starts_with('$')) {
            const std::size_t number = std::strtoul(to.text.c_str() + 1, nullptr, 10);
            if (routine.parameter_count >= 2) other = "$" + std::to_string(number % routine.parameter_count + 1);
            if (other == to.text) other.reset();
        } else if (name_text(to) == "new" || name_text(to) == "old") {
            other = braxwell::sql_ddl::quote_identifier(name_text(to) == "new" ? "old" : "new");
        } else if (to.kind == TokenKind::Identifier) {
            other = other_variable(to.text, target);
        }
        if (other) add(places, body, Change::AliasTarget, to.start, to.end, *other);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (!token_is_word(tk[i], "into") || spells_any(tk[i - 1], {"insert", "merge"})) continue;
        std::size_t j = i + 1;
        if (token_is_word(tk[j], "strict")) ++j;
        for (; j < n && tk[j].kind == TokenKind::Identifier; j += 2) {
            if (!is_aliased(tk[j].text)) {
                if (const auto other = other_variable(tk[j].text, j)) {
                    add(places, body, Change::IntoTarget, tk[j].start, tk[j].end, *other);
                }
            }
            if (!(j + 1 < n && tk[j + 1].is(TokenKind::Punct, ","))) break;
        }
    }
    // The bounds of an integer FOR loop: "lower .. upper".
    for (std::size_t k = 1; k + 2 < n; ++k) {
        const bool range =
            tk[k].is(TokenKind::Punct, ".") && tk[k + 1].is(TokenKind::Punct, ".") && tk[k].end == tk[k + 1].start;
        if (!range) continue;
        std::size_t lower = k;
        int depth = 0;
        while (lower > 0 && !(depth == 0 && spells_any(tk[lower - 1], {"in", "reverse"}))) {
            depth -= braxwell::bracket_step(tk[--lower]);
        }
        std::size_t upper = k + 2;
        depth = 0;
        while (upper < n && !(depth == 0 && spells_any(tk[upper], {"loop", "by"}))) {
            depth += braxwell::bracket_step(tk[upper++]);
        }
        for (const auto& [first, last] : {std::pair{lower, k}, std::pair{k + 2, upper}}) {
            if (first == 0 || first >= last || last > n) continue;
            const std::size_t begin = tk[first].start;
            const std::size_t end = tk[last - 1].end;
            add(places, body, Change::LoopBound, begin, end,
                "(" + std::string(body.text.substr(begin, end - begin)) + ") + 1");
        }
    }
    general_places(body, skips, nullptr, places);
}

// Every place where the formatted statement may be changed; none in a
// statement that holds a psql variable or template text, which nothing may
// touch.
std::vector<Place> places_of(std::string_view formatted) {
    const Piece statement = piece_of(formatted, 0);
    for (const Token& token : statement.tokens) {
        if (token.kind == TokenKind::Number && token.text.starts_with(':')) return {};
    }
    if (braxwell::holds_template_text(statement.tokens)) return {};
    std::vector<Place> places;
    const Routine routine = routine_of(statement);
    general_places(statement, skips_of(statement), &routine, places);
    return places;
}

// The place of a seed: the kinds of change a statement offers taken in
// turn from one its text chooses, then a place of that kind, another in
// each round over the kinds. kinds gets how many kinds it offers.
const Place* chosen(const std::vector<Place>& places, std::string_view formatted, unsigned seed, std::size_t& kinds) {
    std::array<std::vector<const Place*>, CHANGE_KINDS> of_kind;
    for (const Place& place : places) of_kind[static_cast<std::size_t>(place.change)].push_back(&place);
    std::vector<std::size_t> offered;
    for (std::size_t k = 0; k < CHANGE_KINDS; ++k) {
        if (!of_kind[k].empty()) offered.push_back(k);
    }
    kinds = offered.size();
    if (offered.empty()) return nullptr;
    const std::size_t hash = std::hash<std::string_view>{}(formatted);
    const auto& candidates = of_kind[offered[(hash + seed) % offered.size()]];
    // Each round over the kinds takes the next place of each.
    return candidates[((hash >> 17) + seed / offered.size()) % candidates.size()];
}

// A change made, as the failure shows it.
struct Applied {
    Change change;
    std::string before;
    std::string after;
    std::string line;     // the formatted line it was made in
    std::string changed;  // that line changed
};

// The fault of a run: the breaker makes every formatted text unparsable;
// otherwise each gets the change of the seed.
struct Fault {
    bool breaker = false;
    unsigned seed = 0;
    std::size_t calls = 0;
    bool last_changed = false;
    std::size_t kinds = 0;  // of change the formatted text offered
    std::vector<Applied> applied;
};

Fault* fault = nullptr;

// What the breaker puts after a formatted text: no SQL goes on so.
constexpr std::string_view BREAKER = "\n)!)";

std::string line_around(std::string_view text, std::size_t begin, std::size_t end) {
    const auto first = text.rfind('\n', begin == 0 ? 0 : begin - 1);
    const std::size_t from = first == std::string_view::npos || begin == 0 ? 0 : first + 1;
    auto to = text.find('\n', end);
    if (to == std::string_view::npos) to = text.size();
    std::string line(text.substr(from, std::min<std::size_t>(to - from, 240)));
    return line;
}

void inject(std::string& formatted) {
    ++fault->calls;
    if (fault->breaker) {
        formatted += BREAKER;
        return;
    }
    const std::vector<Place> places = places_of(formatted);
    const Place* place = chosen(places, formatted, fault->seed, fault->kinds);
    fault->last_changed = place != nullptr;
    if (place == nullptr) return;
    Applied applied{place->change,
                    formatted.substr(place->begin, place->end - place->begin),
                    place->replacement,
                    line_around(formatted, place->begin, place->end),
                    {}};
    formatted.replace(place->begin, place->end - place->begin, place->replacement);
    applied.changed = line_around(formatted, place->begin, place->begin + place->replacement.size());
    fault->applied.push_back(std::move(applied));
}

struct Output {
    std::string text;
    std::vector<braxwell::Warning> warnings;
};

std::optional<Output> format_with(std::string_view statement, Fault& with) {
    fault = &with;
    braxwell::formatted_statement_fault = inject;
    auto result = braxwell::format_sql(statement, braxwell::FormatOptions{});
    braxwell::formatted_statement_fault = nullptr;
    fault = nullptr;
    auto* output = std::get_if<braxwell::FormatOutput>(&result);
    if (output == nullptr) return std::nullopt;
    return Output{std::move(output->text), std::move(output->warnings)};
}

// Each statement is changed once per kind of change it offers, and by
// three seeds at least.
constexpr std::size_t LEAST_SEEDS = 3;

// What came of the changes of each kind, over the whole run.
struct Tally {
    std::size_t made = 0;
    std::size_t changed_meaning = 0;
    std::size_t unchecked = 0;
    std::size_t invalid_output = 0;
    std::size_t slipped = 0;
};
std::array<Tally, CHANGE_KINDS> totals;

std::string excerpt(std::string_view text, std::size_t size = 600) {
    std::string out(braxwell::trim_sql_space(text).substr(0, size));
    if (text.size() > size) out += " ...";
    return out;
}

std::string shown_warnings(const std::vector<braxwell::Warning>& warnings) {
    std::string out;
    for (const auto& warning : warnings) out += "\n  " + braxwell::display_warning(warning);
    return out.empty() ? " none" : out;
}

// Every change made to the statement's formatted text must keep it as
// written, with the warning; a failure for each that does not.
void check_statement(const std::string& file, std::size_t line, std::string_view statement) {
    Fault breaker;
    breaker.breaker = true;
    const auto kept = format_with(statement, breaker);
    if (!kept || breaker.calls == 0) return;
    // A statement its formatter keeps whole comes out as the script wrote
    // it, whatever its formatted text held: neither the breaker nor any
    // change reaches the checks.
    if (std::ranges::none_of(kept->warnings, [](const braxwell::Warning& warning) {
            return warning.kind == braxwell::WarningKind::InvalidOutput ||
                   warning.kind == braxwell::WarningKind::ChangedMeaning ||
                   warning.kind == braxwell::WarningKind::UncheckedMeaning;
        })) {
        EXPECT_TRUE(kept->text.find(BREAKER) == std::string::npos || statement.find(BREAKER) != std::string::npos)
            << file << ", the statement at line " << line << ": the breaker came through unchecked";
        return;
    }
    std::size_t seeds = LEAST_SEEDS;
    for (unsigned seed = 0; seed < seeds; ++seed) {
        Fault change;
        change.seed = seed;
        const auto out = format_with(statement, change);
        seeds = std::max(seeds, change.kinds);
        if (!out || !change.last_changed || change.applied.empty()) continue;
        Tally& tally = totals[static_cast<std::size_t>(change.applied.back().change)];
        ++tally.made;
        bool warned = false;
        for (const auto& warning : out->warnings) {
            if (warning.kind == braxwell::WarningKind::ChangedMeaning) {
                ++tally.changed_meaning;
            } else if (warning.kind == braxwell::WarningKind::UncheckedMeaning) {
                ++tally.unchecked;
            } else if (warning.kind == braxwell::WarningKind::InvalidOutput) {
                ++tally.invalid_output;
            } else {
                continue;
            }
            warned = true;
            break;
        }
        if (warned && out->text == kept->text) continue;
        ++tally.slipped;
        std::string changes;
        for (std::size_t k = 0; k < change.applied.size() && k < 4; ++k) {
            const Applied& applied = change.applied[k];
            changes += "\n  " + std::string(name_of(applied.change)) + ": \"" + applied.before + "\" -> \"" +
                       applied.after + "\" in the line: " + applied.line;
        }
        if (change.applied.size() > 4) changes += "\n  (" + std::to_string(change.applied.size()) + " changes)";
        const std::string& changed = change.applied.back().changed;
        ADD_FAILURE() << file << ", the statement at line " << line << ", seed " << seed << ":" << changes
                      << "\nthe statement:\n"
                      << excerpt(statement) << "\nwarnings:" << shown_warnings(out->warnings) << "\n"
                      << (out->text.find(changed) != std::string::npos ? "the output holds the changed line: " + changed
                                                                       : "the output:\n" + excerpt(out->text))
                      << "\nkept as written it would be:\n"
                      << excerpt(kept->text, 200);
    }
}

struct MutationFile {
    std::string name;  // the test's, unique
    std::string shown;
    const brax_test::SqlSource* source;
    fs::path path;
};

std::vector<MutationFile> mutation_files() {
    std::vector<MutationFile> files;
    std::map<std::string, std::size_t> taken;
    for (const brax_test::SqlSource& source : brax_test::SQL_SOURCES) {
        for (const fs::path& path : brax_test::sql_files(source)) {
            const std::string shown = std::string(source.name) + "/" + fs::relative(path, source.dir).string();
            std::string name = shown;
            for (char& c : name) {
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            }
            if (const std::size_t seen = taken[name]++; seen > 0) name += "_" + std::to_string(seen + 1);
            files.push_back({name, shown, &source, path});
        }
    }
    return files;
}

void PrintTo(const MutationFile& file, std::ostream* out) { *out << file.shown; }

class Mutation : public ::testing::TestWithParam<MutationFile> {
protected:
    void TearDown() override { braxwell::formatted_statement_fault = nullptr; }
};

TEST_P(Mutation, EveryChangeOfMeaningKeepsTheStatementAsWritten) {
    const MutationFile& file = GetParam();
    std::string text = brax_test::sql_script(*file.source, file.path);
    // A script seed that begins with 0x01 is formatted without validation
    // by the fuzzer; its statements are read here as any other.
    if (text.starts_with('\x01')) text.erase(0, 1);
    std::size_t line = 1;
    std::size_t counted = 0;
    for (const std::string_view statement : braxwell::split_statements(text)) {
        std::size_t at = static_cast<std::size_t>(statement.data() - text.data());
        const std::size_t end = at + statement.size();
        while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        line += static_cast<std::size_t>(std::count(text.begin() + counted, text.begin() + at, '\n'));
        counted = at;
        check_statement(file.shown, line, statement);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Mutation, ::testing::ValuesIn(mutation_files()),
                         [](const ::testing::TestParamInfo<MutationFile>& info) { return info.param.name; });

// Where the changes are offered, and where not: each change offered must
// mean something else, under every rewrite the meaning check undoes.
TEST(MutationPlaces, OnlyWhereTheMeaningChanges) {
    struct Case {
        const char* text;
        Change change;
        const char* before;
        const char* after;
        bool offered;
    };
    const Case cases[] = {
        // Constants: a number's last digit, in any notation; a character
        // at the start of a string, a bit string's of its base.
        {"select 19;", Change::Constant, "9", "8", true},
        {"select 1.5e-3;", Change::Constant, "3", "2", true},
        {"select 0x1F;", Change::Constant, "F", "0", true},
        {"select 'ab', $t$cd$t$;", Change::Constant, "", "q", true},
        {"select b'101';", Change::Constant, "", "1", true},
        {"select $1;", Change::Constant, "1", "0", false},
        // float(p) is float4 for any p up to 24.
        {"select cast(1 as float(24));", Change::Constant, "4", "5", false},
        // Names: the first character, in quotes; a part of a dotted name.
        {"select \"abc\" from \"t\";", Change::Name, "\"abc\"", "\"qbc\"", true},
        {"select \"Quota\";", Change::Name, "\"Quota\"", "\"zuota\"", true},
        {"select \"\"\"a\";", Change::Name, "\"\"\"a\"", "\"q\"\"a\"", true},
        {"select \"s\".\"t\";", Change::Name, "\"s\"", "\"q\"", true},
        {"select geo_point;", Change::Name, "geo_point", "\"qeo_point\"", true},
        // A routine named by its argument types: their names are not read;
        // a routine defined: they are.
        {"drop function \"f\" (\"a\" int4);", Change::Name, "\"a\"", "\"q\"", false},
        {"drop function \"f\" (\"a\" int4);", Change::Name, "\"f\"", "\"q\"", true},
        {"create function \"f\" (\"a\" int4) returns int4 language sql return 1;", Change::Name, "\"a\"", "\"q\"",
         true},
        // Operators turned; * only as a product.
        {"select 1 != 2;", Change::Operator, "!=", "=", true},
        {"select 1 <= 2;", Change::Operator, "<=", ">=", true},
        {"select 2 * 3;", Change::Operator, "*", "/", true},
        {"select * from \"t\";", Change::Operator, "*", "/", false},
        {"select \"count\" (*);", Change::Operator, "*", "/", false},
        // NOT, DISTINCT and DESC dropped, but where nothing changes.
        {"select 1 where \"a\" is not null;", Change::KeywordDropped, "not ", "", true},
        {"select distinct \"a\" from \"t\";", Change::KeywordDropped, "distinct ", "", true},
        {"select \"count\" (distinct \"a\");", Change::KeywordDropped, "distinct ", "", true},
        {"select 1 union distinct select 2;", Change::KeywordDropped, "distinct ", "", false},
        {"select 1 where \"a\" is distinct from \"b\";", Change::KeywordDropped, "distinct ", "", false},
        {"select distinct on (\"a\") \"a\" from \"t\";", Change::KeywordDropped, "distinct ", "", false},
        {"select \"a\" from \"t\" order by \"a\" desc;", Change::KeywordDropped, "desc", "", true},
        {"create table \"t\" (\"a\" int4 not null);", Change::KeywordDropped, "not ", "", true},
        {"create table \"t\" (\"a\" int4 not null, primary key (\"a\"));", Change::KeywordDropped, "not ", "", false},
        // Two different arguments of a call swapped.
        {"select \"f\" (1, 2);", Change::ArgumentsSwapped, "1, 2", "2, 1", true},
        {"select coalesce(\"a\", 0);", Change::ArgumentsSwapped, "\"a\", 0", "0, \"a\"", true},
        {"select \"f\" (1, 1);", Change::ArgumentsSwapped, "1, 1", "1, 1", false},
        {"select \"f\" (\"a\" => 1, \"b\" => 2);", Change::ArgumentsSwapped, "\"a\" => 1, \"b\" => 2",
         "\"b\" => 2, \"a\" => 1", false},
        {"select \"string_agg\" (\"a\", ',' order by \"a\");", Change::ArgumentsSwapped, "\"a\", ',' order by \"a\"",
         "',' order by \"a\", \"a\"", false},
        {"insert into \"t\" (\"a\", \"b\") values (1, 2);", Change::ArgumentsSwapped, "\"a\", \"b\"", "\"b\", \"a\"",
         false},
        {"explain (analyze, verbose) select 1;", Change::ArgumentsSwapped, "analyze, verbose", "verbose, analyze",
         false},
        // The argument types after a routine named in a definition option
        // are never read.
        {"create aggregate \"a\" (numeric) (sfunc = \"acc\" (int4, numeric), stype = numeric);",
         Change::ArgumentsSwapped, "int4, numeric", "numeric, int4", false},
        {"create type \"r\" as range (subtype = text, subtype_diff = timestamp(3) with time zone);", Change::Constant,
         "3", "2", false},
        // Nothing in a statement that a psql variable or template touches.
        {"select :'x', 1;", Change::Constant, "1", "0", false},
        {"select {{ x }}, 1;", Change::Constant, "1", "0", false},
        // In a PL/pgSQL body.
        {"do $$ declare \"x\" int4 := 1; begin \"x\" := 2; end $$;", Change::DeclaredType, "int4", "text", true},
        {"do $$ declare \"x\" text; begin \"x\" := 2; end $$;", Change::DeclaredType, "text", "int4", true},
        {"do $$ declare \"r\" \"s\".\"t\"; begin \"r\".\"f\" := 2; end $$;", Change::DeclaredType, "\"t\"", "\"q\"",
         true},
        {"do $$ declare \"x\" text collate \"C\"; begin \"x\" := 2; end $$;", Change::Collation, "\"C\"", "\"q\"",
         true},
        {"do $$ declare \"x\" int4 := 1; begin \"x\" := 2; end $$;", Change::Default, "1", "null", true},
        {"do $$ declare \"x\" int4 := null; begin \"x\" := 2; end $$;", Change::Default, "null", "1", true},
        {"do $$ declare \"x\" int4 := 1; begin \"x\" := 2; end $$;", Change::NotNullAdded, "", "not null ", true},
        {"do $$ declare \"x\" int4 not null := 1; begin \"x\" := 2; end $$;", Change::NotNullAdded, "", "not null ",
         false},
        // A declared name that nothing uses may be any name.
        {"do $$ declare \"x\" int4; begin null; end $$;", Change::Name, "\"x\"", "\"q\"", false},
        {"do $$ declare \"x\" int4; begin \"x\" := 1; end $$;", Change::Name, "\"x\"", "\"q\"", true},
        {"create function \"f\" (int4, int4) returns int4 language plpgsql as $$ declare \"a\" alias for $1; begin "
         "return \"a\"; end $$;",
         Change::AliasTarget, "$1", "$2", true},
        {"create function \"f\" (int4) returns int4 language plpgsql as $$ declare \"a\" alias for $1; begin "
         "return \"a\"; end $$;",
         Change::AliasTarget, "$1", "$2", false},
        {"create function \"f\" () returns trigger language plpgsql as $$ declare \"r\" alias for new; begin "
         "return \"r\"; end $$;",
         Change::AliasTarget, "new", "\"old\"", true},
        {"do $$ declare \"a\" int4; \"b\" int4; begin select 1 into \"a\"; end $$;", Change::IntoTarget, "\"a\"",
         "\"b\"", true},
        {"do $$ declare \"a\" int4; \"b\" constant int4 := 1; begin select 1 into \"a\"; end $$;", Change::IntoTarget,
         "\"a\"", "\"b\"", false},
        {"do $$ declare \"a\" int4; \"b\" alias for \"a\"; begin select 1 into \"a\"; end $$;", Change::IntoTarget,
         "\"a\"", "\"b\"", false},
        {"do $$ begin insert into \"t\" values (1); end $$;", Change::IntoTarget, "\"t\"", "\"q\"", false},
        {"do $$ begin for \"i\" in 1..10 loop null; end loop; end $$;", Change::LoopBound, "10", "(10) + 1", true},
        {"do $$ begin for \"i\" in reverse \"n\"..1 by 2 loop null; end loop; end $$;", Change::LoopBound, "\"n\"",
         "(\"n\") + 1", true},
        {"do $$ begin <<outer>> loop <<inner>> loop exit outer; end loop; end loop; end $$;", Change::Label, "outer",
         "\"inner\"", true},
        {"do $$ begin <<outer>> loop exit outer; end loop; end $$;", Change::Label, "outer", "\"quter\"", true},
        {"do $$ begin <<outer>> loop exit; end loop; end $$;", Change::Label, "outer", "\"quter\"", false},
        // A SQL body is read as statements.
        {"create function \"f\" () returns int4 language sql as $$ select 1 $$;", Change::Constant, "1", "0", true},
    };
    for (const Case& c : cases) {
        const std::string_view text = c.text;
        bool found = false;
        for (const Place& place : places_of(text)) {
            found =
                found || (place.change == c.change && text.substr(place.begin, place.end - place.begin) == c.before &&
                          place.replacement == c.after);
        }
        EXPECT_EQ(found, c.offered) << name_of(c.change) << " \"" << c.before << "\" -> \"" << c.after << "\" in "
                                    << text;
    }
}

// A seed's change depends on the formatted text alone, and the seeds of a
// statement take each kind it offers in turn.
TEST(MutationPlaces, SeedsChooseAlikeAndTakeEveryKind) {
    const std::string text = "do $$ declare \"x\" int4 := 1; begin \"x\" := \"f\" (1, 2) + 3; end $$;";
    const std::vector<Place> places = places_of(text);
    std::size_t kinds = 0;
    std::array<bool, CHANGE_KINDS> taken{};
    (void)chosen(places, text, 0, kinds);
    ASSERT_GE(kinds, 6U);
    const std::vector<Place> again = places_of(text);
    for (unsigned seed = 0; seed < kinds; ++seed) {
        std::size_t offered = 0;
        const Place* place = chosen(places, text, seed, offered);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place - places.data(), chosen(again, text, seed, offered) - again.data());
        taken[static_cast<std::size_t>(place->change)] = true;
    }
    for (const Place& place : places) {
        EXPECT_TRUE(taken[static_cast<std::size_t>(place.change)]) << name_of(place.change);
    }
}

// The tally of the run: how many changes of each kind were made, how the
// check caught them, and how many slipped through.
class Summary : public ::testing::Environment {
public:
    void TearDown() override {
        std::size_t made = 0;
        for (const Tally& tally : totals) made += tally.made;
        if (made == 0) return;
        std::cout << "changes made, caught as changed meaning / unchecked / invalid output, slipped:\n";
        for (std::size_t k = 0; k < CHANGE_KINDS; ++k) {
            const Tally& tally = totals[k];
            std::cout << "  " << CHANGE_NAMES[k] << ": " << tally.made << ", " << tally.changed_meaning << " / "
                      << tally.unchecked << " / " << tally.invalid_output << ", " << tally.slipped << "\n";
        }
    }
};

[[maybe_unused]] ::testing::Environment* const summary = ::testing::AddGlobalTestEnvironment(new Summary);

}  // namespace
