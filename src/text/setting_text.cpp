#include "text/setting_text.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/string_constants.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <iterator>

namespace braxwell::setting_text {

std::optional<StringReading> set_value_reading(std::string_view statement, const Token& value,
                                               StringReading session_default) {
    std::string_view written = statement.substr(value.start, value.end - value.start);
    // The server reads a boolean setting's value as psql reads its own
    // booleans (parse_bool and ParseVariableBool take the same words).
    std::optional<bool> on;
    if (value.kind == TokenKind::Keyword && value.text == "default") return session_default;
    if (value.kind == TokenKind::Keyword || value.kind == TokenKind::Identifier) {
        on = psql_boolean(value.text);
    } else if (value.kind == TokenKind::DollarQuoted && value.parts.size() == 1) {
        on = psql_boolean(value.parts.front());
    } else if (value.kind == TokenKind::StringLiteral) {
        if (written.starts_with("E'") || written.starts_with("e'")) {
            written.remove_prefix(1);
        } else if (written.size() > 2 && ascii_iequals(written.substr(0, 3), "u&'")) {
            written.remove_prefix(2);
        }
        const bool plain = written.size() >= 2 && written.front() == '\'' && written.back() == '\'';
        const std::string_view body = plain ? written.substr(1, written.size() - 2) : std::string_view("'");
        if (body.find_first_of("'\\") == std::string_view::npos) on = psql_boolean(body);
    } else if (value.kind == TokenKind::Number && !written.empty() &&
               std::all_of(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::size_t digit = written.find_first_not_of('0');
        if (digit == std::string_view::npos) on = false;
        if (digit != std::string_view::npos && written.substr(digit) == "1") on = true;
    }
    if (!on) return std::nullopt;
    return *on ? StringReading::Standard : StringReading::Escape;
}

bool names_setting(std::string_view written) {
    return ascii_icontains(written, STRING_SETTING) || ascii_icontains(written, SET_CONFIG) ||
           ascii_icontains(written, "u&\"");
}

bool setting_name_at(const std::vector<Token>& tokens, std::size_t i) {
    if (i == 0) return false;
    std::size_t k = i - 1;
    if ((word_is(tokens, k, "session") || word_is(tokens, k, "local")) && k > 0) --k;
    return word_is(tokens, k, "set") || word_is(tokens, k, "reset");
}

bool unreadable_name_at(std::string_view text, const std::vector<Token>& tokens, std::size_t i) {
    const Token& token = tokens[i];
    if (is_unicode_name(written_of(text, token))) return true;
    return token.kind == TokenKind::Number && token.text.starts_with(':') && setting_name_at(tokens, i);
}

bool calls(const std::vector<Token>& tokens, std::size_t i, std::string_view name) {
    if (i + 1 >= tokens.size() || !tokens[i + 1].is(TokenKind::Punct, "(")) return false;
    const Token& token = tokens[i];
    if (token.kind == TokenKind::QualifiedName) return !token.parts.empty() && ascii_iequals(token.parts.back(), name);
    return token.kind == TokenKind::Identifier && ascii_iequals(token.text, name);
}

bool is_call(std::string_view text, const std::vector<Token>& tokens, std::size_t i) {
    if (i + 1 >= tokens.size() || !tokens[i + 1].is(TokenKind::Punct, "(")) return false;
    const Token& token = tokens[i];
    return token.kind == TokenKind::Identifier || token.kind == TokenKind::QualifiedName ||
           is_unicode_name(written_of(text, token));
}

bool sets_another(std::string_view text, const std::vector<Token>& tokens, std::size_t i) {
    if (!calls(tokens, i, SET_CONFIG) || i + 3 >= tokens.size() || !tokens[i + 3].is(TokenKind::Punct, ",") ||
        tokens[i + 2].kind != TokenKind::StringLiteral) {
        return false;
    }
    const std::string_view name = written_of(text, tokens[i + 2]);
    return name.size() >= 2 && name.front() == '\'' && name.find('\\') == std::string_view::npos &&
           !names_setting(name.substr(1));
}

std::optional<std::string> string_text(std::string_view written, const Token& token) {
    if (token.kind == TokenKind::DollarQuoted && token.parts.size() == 1) return token.parts.front();
    if (written.size() < 2 || written.front() != '\'' || written.back() != '\'' ||
        written.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out;
    const std::string_view inner = written.substr(1, written.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
    }
    return out;
}

namespace {

// The built-in functions that run a query given to them as text:
// query_to_xml, query_to_xml_and_xmlschema, ts_stat, and ts_rewrite with a
// query. The query runs read only: a SELECT, which may call set_config,
// but defines nothing. (query_to_xmlschema only plans its query, and the
// functions of a table, schema, database or cursor are given no text.)
constexpr std::string_view QUERY_TO_XML = "query_to_xml";
constexpr std::string_view TS_STAT = "ts_stat";
constexpr std::string_view TS_REWRITE = "ts_rewrite";

bool is_query_function(std::string_view name) {
    return ascii_iequals(name, QUERY_TO_XML) || ascii_iequals(name, "query_to_xml_and_xmlschema") ||
           ascii_iequals(name, TS_STAT) || ascii_iequals(name, TS_REWRITE);
}

// Which argument of a call of such a function, with that many arguments,
// is the query text it runs: ts_rewrite's form of three tsquery values
// runs none.
std::optional<std::size_t> query_argument(std::string_view name, std::size_t arguments) {
    if (arguments == 0) return std::nullopt;
    if (ascii_iequals(name, TS_REWRITE)) return arguments == 2 ? std::optional<std::size_t>(1) : std::nullopt;
    return 0;
}

// The name a token calls where a bracket follows it (any schema).
std::string_view function_name(const Token& token) {
    if (token.kind == TokenKind::Identifier) return token.text;
    if (token.kind == TokenKind::QualifiedName && !token.parts.empty()) return token.parts.back();
    return {};
}

// The arguments of the call whose bracket opens at open, each from its
// first token to its end; nothing where one is named (name => value),
// which brax does not place, or the call is not closed.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> call_arguments(const std::vector<Token>& tokens,
                                                                               std::size_t open) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.is(TokenKind::Punct, "(") || token.is(TokenKind::Punct, "[")) {
            ++depth;
        } else if (token.is(TokenKind::Punct, ")") || token.is(TokenKind::Punct, "]")) {
            if (--depth == 0) {
                if (i > start || !out.empty()) out.emplace_back(start, i);
                return out;
            }
        } else if (depth == 1 && token.is(TokenKind::Punct, ",")) {
            out.emplace_back(start, i);
            start = i + 1;
        } else if (depth == 1 && (token.is(TokenKind::Operator, "=>") || token.is(TokenKind::Operator, ":="))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A text that touches may have to look at: it names the setting,
// set_config, pg_settings or a function that runs a query text, holds an
// EXECUTE, LANGUAGE or RESET, or is a string whose escapes may spell one.
bool may_touch(std::string_view written) {
    return names_setting(written) || ascii_icontains(written, PG_SETTINGS) || ascii_icontains(written, "execute") ||
           ascii_icontains(written, "language") || written.find('\\') != std::string_view::npos ||
           ascii_icontains(written, "u&'") || ascii_icontains(written, "reset") ||
           (written.find('_') != std::string_view::npos &&
            (ascii_icontains(written, QUERY_TO_XML) || ascii_icontains(written, TS_STAT) ||
             ascii_icontains(written, TS_REWRITE)));
}

// Both touches at once: SET LOCAL and a reset, in either order, leave
// either reading.
Touch joined(Touch a, Touch b) {
    if (a == b || b == Touch::None) return a;
    if (a == Touch::None) return b;
    return Touch::Changes;
}

bool is_string_token(const Token& token) {
    return token.kind == TokenKind::StringLiteral || token.kind == TokenKind::DollarQuoted;
}

// A string constant continued over line breaks, whose pieces' texts may
// spell together what none of them spells.
bool continued_constant(std::string_view written, const Token& token) {
    const std::size_t quote = written.find('\'');
    if (token.kind != TokenKind::StringLiteral || quote == std::string_view::npos ||
        written.find_first_of("\n\r") == std::string_view::npos) {
        return false;
    }
    return string_pieces(written, quote, false).size() > 1 || string_pieces(written, quote, true).size() > 1;
}

// The texts a string constant may stand for where it runs as SQL: a plain
// one holding a backslash as written and with escapes (it runs under
// either setting), an E'' one with its escapes resolved (where the server
// would refuse them, or the string ends elsewhere with escapes, the text
// without its backslashes, which any name an escape spells shows);
// nothing where brax cannot tell (a U&'' string, another prefix). A
// constant continued over line breaks is its pieces' texts joined, each
// reading cutting its pieces as it reads them.
std::optional<std::vector<std::string>> string_texts(std::string_view written, const Token& token) {
    if (token.kind == TokenKind::DollarQuoted) {
        if (auto text = string_text(written, token)) return std::vector<std::string>{std::move(*text)};
        return std::nullopt;
    }
    if (token.kind != TokenKind::StringLiteral || written.size() < 2 || written.back() != '\'') return std::nullopt;
    const bool plain = written.front() == '\'';
    if (!plain && written.front() != 'E' && written.front() != 'e') return std::nullopt;
    std::vector<std::string> out;
    if (plain) {
        std::string as_written;
        for (const Range& piece : string_pieces(written, 0, false)) {
            if (piece.end - piece.start < 2 || written[piece.end - 1] != '\'') return std::nullopt;
            const std::string_view inner = written.substr(piece.start + 1, piece.end - piece.start - 2);
            for (std::size_t i = 0; i < inner.size(); ++i) {
                as_written += inner[i];
                if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
            }
        }
        out.push_back(std::move(as_written));
        if (written.find('\\') == std::string_view::npos) return out;
    }
    // With escapes: the first piece an E'' one, the others continue it.
    const std::string escaped = plain ? "E" + std::string(written) : std::string(written);
    std::vector<std::string_view> pieces;
    for (const Range& piece : string_pieces(escaped, 1, true)) {
        pieces.push_back(std::string_view(escaped).substr(piece.start, piece.end - piece.start));
    }
    pieces.front() = std::string_view(escaped).substr(0, pieces.front().size() + 1);
    std::optional<std::string> resolved = unquote_routine_body(pieces);
    if (!resolved) {
        resolved = std::string(written);
        std::erase(*resolved, '\\');
    }
    out.push_back(std::move(*resolved));
    return out;
}

// Where a statement of a body begins and ends.
bool body_statement_starts(const std::vector<Token>& tokens, std::size_t i) {
    return i == 0 || tokens[i - 1].is(TokenKind::Punct, ";") || word_is(tokens, i - 1, "begin") ||
           word_is(tokens, i - 1, "then") || word_is(tokens, i - 1, "else") || word_is(tokens, i - 1, "loop");
}

bool body_statement_ends(const std::vector<Token>& tokens, std::size_t i) {
    return i >= tokens.size() || tokens[i].is(TokenKind::Punct, ";");
}

// Whether the setting's name at i stands in a statement of a body that sets
// it back to the session's default: a RESET of it, a SET of it TO DEFAULT.
bool resets_setting_at(const std::vector<Token>& tokens, std::size_t i) {
    if (i == 0) return false;
    if (word_is(tokens, i - 1, "reset") && body_statement_starts(tokens, i - 1) && body_statement_ends(tokens, i + 1)) {
        return true;
    }
    const std::size_t set = i >= 2 && word_is(tokens, i - 1, "session") ? i - 2 : i - 1;
    return word_is(tokens, set, "set") && body_statement_starts(tokens, set) &&
           (word_is(tokens, i + 1, "to") || (i + 1 < tokens.size() && tokens[i + 1].is(TokenKind::Operator, "="))) &&
           word_is(tokens, i + 2, "default") && body_statement_ends(tokens, i + 3);
}

// What the SQL that the string constants from first to end stand for does,
// read a level deeper: as a body where it runs as one.
Touch constants_touch(std::string_view text, const std::vector<Token>& tokens, std::size_t first, std::size_t end,
                      int depth, bool as_body) {
    Touch touch = Touch::None;
    for (std::size_t k = first; k < end; ++k) {
        if (depth == 0) return Touch::Changes;
        const auto bodies = string_texts(written_of(text, tokens[k]), tokens[k]);
        if (!bodies) return Touch::Changes;
        for (const std::string& body : *bodies) {
            touch = joined(touch, touches(body, tokenize_code(body), true, depth - 1, nullptr, as_body));
            if (touch == Touch::Changes) return touch;
        }
    }
    return touch;
}

}  // namespace

Touch touches(std::string_view text, const std::vector<Token>& tokens, bool strings_run, int depth,
              const std::vector<bool>* skip, bool in_body) {
    Touch out = Touch::None;
    // At the top, EXECUTE runs a prepared statement, and a LANGUAGE clause
    // is a routine's or a DO's only where the statement is one. SQL built
    // as it runs, or another language, is a route only in a body: a string
    // that a query gives a function is its data (a function of the script
    // that runs it has a route of its own, one outside it is assumed to
    // change nothing).
    const bool top = depth == STRING_DEPTH;
    const bool runs_code = top ? word_is(tokens, 0, "do") || is_routine_definition(text) : in_body;
    // pg_settings is written by an UPDATE, or through a view or rule over it.
    const auto writes_settings = [&] {
        return ascii_icontains(text, "update") || ascii_icontains(text, "view") || ascii_icontains(text, "rule");
    };
    // The string constants that an EXECUTE of constants runs end before
    // this token.
    std::size_t executed_end = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (skip != nullptr && (*skip)[i]) continue;
        const Token& token = tokens[i];
        const std::string_view written = written_of(text, token);
        const bool variable_name = token.kind == TokenKind::Number && unreadable_name_at(text, tokens, i);
        const bool string = !is_unicode_name(written) && is_string_token(token);
        if (!variable_name && !may_touch(written) && !(string && continued_constant(written, token))) continue;
        if (string) {
            // The setting's name that current_setting reads.
            if (i >= 2 && tokens[i - 1].is(TokenKind::Punct, "(") && calls(tokens, i - 2, CURRENT_SETTING)) continue;
            if (!strings_run) continue;
            // A routine's or a DO's body (after AS, DO or DO's LANGUAGE), or
            // SQL that EXECUTE runs; any other string in a body is its data.
            const bool body_string =
                i < executed_end ||
                (i > 0 && (word_is(tokens, i - 1, "as") || word_is(tokens, i - 1, "do") ||
                           (i > 1 && word_is(tokens, i - 2, "language") && word_is(tokens, 0, "do"))));
            const Touch touch = constants_touch(text, tokens, i, i + 1, depth, body_string);
            // A routine that SQL defines here resets the setting wherever it
            // runs later: from then on no reading is sure.
            const bool defines = !top && is_routine_definition(text);
            out = joined(out, touch == Touch::Resets && defines ? Touch::Changes : touch);
            if (out == Touch::Changes) return out;
            continue;
        }
        if (sets_another(text, tokens, i)) {
            i += 2;
            continue;
        }
        if (is_word_token(token) && ascii_iequals(token.text, "execute")) {
            // A trigger's EXECUTE FUNCTION or PROCEDURE names a function;
            // string constants alone are SQL read here, as a body is.
            // First in its text, it runs a prepared statement there too.
            if (top || !runs_code || i == 0 || word_is(tokens, i + 1, "function") ||
                word_is(tokens, i + 1, "procedure")) {
                continue;
            }
            std::size_t j = i + 1;
            while (j < tokens.size() && is_string_token(tokens[j]) && !is_unicode_name(written_of(text, tokens[j]))) {
                ++j;
            }
            const bool constant = j > i + 1 && (j == tokens.size() || tokens[j].is(TokenKind::Punct, ";") ||
                                                word_is(tokens, j, "using") || word_is(tokens, j, "into"));
            if (!constant) return Touch::Changes;
            executed_end = j;
            continue;
        }
        if (const std::string_view function = function_name(token); !function.empty() && is_query_function(function)) {
            // A function that runs a query text: string constants alone are
            // the SQL it runs, read here; anything else may be any query,
            // and so may one that reaches it where it is named but not
            // called (an operator's or aggregate's function).
            if (!is_call(text, tokens, i)) return Touch::Changes;
            const auto arguments = call_arguments(tokens, i + 1);
            if (!arguments) return Touch::Changes;
            const auto query = query_argument(function, arguments->size());
            if (!query) continue;
            const auto [from, to] = (*arguments)[*query];
            bool constant = from < to;
            for (std::size_t k = from; k < to; ++k) {
                constant = constant && is_string_token(tokens[k]) && !is_unicode_name(written_of(text, tokens[k]));
            }
            if (!constant) return Touch::Changes;
            out = joined(out, constants_touch(text, tokens, from, to, depth, false));
            if (out == Touch::Changes) return out;
            continue;
        }
        if (is_word_token(token) && ascii_iequals(token.text, "reset")) {
            // RESET ALL, a statement of a body, sets the setting back to the
            // session's default; in an ALTER it drops the settings of a
            // database, role or routine, which gives a new session no
            // default but the server's.
            if (!top && runs_code && word_is(tokens, i + 1, "all") && body_statement_starts(tokens, i) &&
                body_statement_ends(tokens, i + 2)) {
                out = joined(out, Touch::Resets);
                if (out == Touch::Changes) return out;
            }
            continue;
        }
        if (is_word_token(token) && ascii_iequals(token.text, "language")) {
            if (!runs_code || i + 1 >= tokens.size()) continue;
            const Token& name = tokens[i + 1];
            const bool plain = name.kind == TokenKind::Identifier || name.kind == TokenKind::Keyword ||
                               (name.kind == TokenKind::StringLiteral && written_of(text, name).starts_with('\''));
            std::string_view language = name.text;
            if (name.kind == TokenKind::StringLiteral) {
                language = written_of(text, name);
                language = language.substr(1, language.size() >= 2 ? language.size() - 2 : 0);
            }
            if (!plain || runs_unread_sql(language)) return Touch::Changes;
            continue;
        }
        if (ascii_icontains(written, PG_SETTINGS) && !names_setting(written)) {
            if (writes_settings()) return Touch::Changes;
            continue;
        }
        if (!names_setting(written) && !variable_name) continue;
        // A column named set_config; one that an aggregate's SFUNC or an
        // operator's FUNCTION names is the function.
        const bool named_function =
            i > 0 && (tokens[i - 1].is(TokenKind::Operator, "=") || word_is(tokens, i - 1, "function") ||
                      word_is(tokens, i - 1, "procedure"));
        if ((word_is(tokens, i, SET_CONFIG) || token.kind == TokenKind::QualifiedName) && !is_call(text, tokens, i) &&
            !named_function && !ascii_icontains(written, STRING_SETTING) && !is_unicode_name(written)) {
            continue;
        }
        if (word_is(tokens, i, STRING_SETTING) && i >= 2 && word_is(tokens, i - 1, "local") &&
            word_is(tokens, i - 2, "set")) {
            out = joined(out, Touch::Local);
            if (out == Touch::Changes) return out;
            continue;
        }
        // A statement of a body that sets it back to the session's default.
        if (!top && runs_code && word_is(tokens, i, STRING_SETTING) && resets_setting_at(tokens, i)) {
            out = joined(out, Touch::Resets);
            if (out == Touch::Changes) return out;
            continue;
        }
        return Touch::Changes;
    }
    return out;
}

std::size_t routine_options_end(const std::vector<Token>& tokens) {
    std::size_t depth = 0;
    bool parameters = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].is(TokenKind::Punct, "(")) {
            ++depth;
        } else if (tokens[i].is(TokenKind::Punct, ")")) {
            if (depth > 0) --depth;
            if (depth == 0) parameters = true;
        } else if (depth == 0 && parameters &&
                   (word_is(tokens, i, "return") ||
                    (word_is(tokens, i, "begin") && word_is(tokens, i + 1, "atomic")))) {
            return i;
        }
    }
    return tokens.size();
}

std::vector<bool> routine_clause_names(std::string_view text, const std::vector<Token>& tokens) {
    std::vector<bool> clause(tokens.size(), false);
    const std::size_t end = routine_options_end(tokens);
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (tokens[i].is(TokenKind::Punct, "(")) ++depth;
        if (tokens[i].is(TokenKind::Punct, ")") && depth > 0) --depth;
        if (depth != 0 || !word_is(tokens, i, "set")) continue;
        if (word_is(tokens, i + 1, STRING_SETTING) || unreadable_name_at(text, tokens, i + 1)) clause[i + 1] = true;
    }
    return clause;
}

std::optional<StringReading> routine_clause_reading(std::string_view text, const std::vector<Token>& tokens,
                                                    StringReading defined_under) {
    const std::vector<bool> clause = routine_clause_names(text, tokens);
    std::optional<StringReading> out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!clause[i]) continue;
        if (!word_is(tokens, i, STRING_SETTING)) {
            out = StringReading::Unknown;
        } else if (word_is(tokens, i + 1, "from") && word_is(tokens, i + 2, "current")) {
            out = defined_under;
        } else if (word_is(tokens, i + 2, "default")) {
            out.reset();
        } else if (i + 2 < tokens.size() &&
                   (word_is(tokens, i + 1, "to") || tokens[i + 1].is(TokenKind::Operator, "="))) {
            out = set_value_reading(text, tokens[i + 2], StringReading::Unknown).value_or(StringReading::Unknown);
        } else {
            out = StringReading::Unknown;
        }
    }
    return out;
}

bool runs_at_once(std::string_view first, std::string_view second) {
    constexpr std::string_view WORDS[] = {
        "select",  "values",  "table",   "with",     "insert",  "update",  "delete",  "merge", "call",
        "do",      "execute", "explain", "copy",     "set",     "reset",   "show",    "fetch", "move",
        "comment", "notify",  "lock",    "truncate", "discard", "analyze", "analyse",
    };
    if (std::find(std::begin(WORDS), std::end(WORDS), first) != std::end(WORDS)) return true;
    return first == "alter" &&
           (second == "database" || second == "role" || second == "user" || second == "system" || second == "group");
}

bool is_routine_alter(std::string_view first, std::string_view second) {
    return first == "alter" && (second == "function" || second == "procedure" || second == "routine");
}

namespace {

bool is_word_byte(char c) { return is_variable_char(static_cast<unsigned char>(c)); }

std::size_t skip_blanks(std::string_view text, std::size_t at) {
    while (at < text.size() && is_ascii_space(text[at])) ++at;
    return at;
}

// The word (in any case) at at, not inside a longer word.
bool word_at(std::string_view text, std::size_t at, std::string_view word) {
    if (at > text.size() || text.size() - at < word.size()) return false;
    if (at > 0 && is_word_byte(text[at - 1])) return false;
    if (!ascii_iequals(text.substr(at, word.size()), word)) return false;
    return at + word.size() == text.size() || !is_word_byte(text[at + word.size()]);
}

// Whether the word at at stands in a line comment that its line begins
// with, no quote between: in a comment there, or in a body's, whatever
// string the line stands in.
bool on_comment_line(std::string_view text, std::size_t at) {
    const std::size_t line = text.rfind('\n', at);
    std::size_t i = line == std::string_view::npos ? 0 : line + 1;
    while (i < at && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i + 1 >= at || text[i] != '-' || text[i + 1] != '-') return false;
    return text.substr(i, at - i).find_first_of("'\"$") == std::string_view::npos;
}

// Whether visit holds for any EXECUTE (in any case, not in a line comment
// that its line begins with), given where the word after it begins. Its
// "x" is looked for, rarer than its "e".
template <typename Visit>
bool any_execute(std::string_view text, Visit visit) {
    for (const char x : {'x', 'X'}) {
        for (std::size_t i = text.find(x); i != std::string_view::npos; i = text.find(x, i + 1)) {
            if (i == 0 || ascii_lower(text[i - 1]) != 'e' || !word_at(text, i - 1, "execute")) continue;
            if (on_comment_line(text, i - 1)) continue;
            if (visit(skip_blanks(text, i + 6))) return true;
        }
    }
    return false;
}

// Whether a LANGUAGE word that ends at after names a language that may run
// SQL brax does not read, or one brax cannot read (a dollar quote, an E''
// string).
bool other_language_after(std::string_view text, std::size_t after) {
    std::size_t i = skip_blanks(text, after);
    char quote = 0;
    if (i < text.size() && (text[i] == '\'' || text[i] == '"')) quote = text[i++];
    const std::size_t start = i;
    while (i < text.size() && is_word_byte(text[i])) ++i;
    const std::string_view name = text.substr(start, i - start);
    if (name.empty()) return quote != 0 || (i < text.size() && text[i] == '$');
    if (quote != 0 && (i >= text.size() || text[i] != quote)) return true;
    if (quote == 0 && i < text.size() && (text[i] == '\'' || text[i] == '&')) return true;
    if (!runs_unread_sql(name)) return false;
    // A routine's clause is followed by another clause, its body or its
    // end; a word that begins none is prose ("the language governing").
    if (quote != 0) ++i;
    i = skip_blanks(text, i);
    const std::size_t word = i;
    while (i < text.size() && is_word_byte(text[i])) ++i;
    if (i == word || (i < text.size() && (text[i] == '\'' || text[i] == '&'))) return true;
    constexpr std::string_view CLAUSES[] = {
        "as",        "language", "transform", "window", "immutable", "stable",   "volatile", "not",
        "leakproof", "called",   "returns",   "strict", "external",  "security", "parallel", "cost",
        "rows",      "support",  "set",       "reset",  "return",    "begin",
    };
    const std::string_view next = text.substr(word, i - word);
    return std::any_of(std::begin(CLAUSES), std::end(CLAUSES),
                       [&](std::string_view clause) { return ascii_iequals(next, clause); });
}

// Whether a \c's arguments, on the rest of its line, may give connection
// options: a connection string or URI, a psql variable, or an escape.
bool may_give_options(std::string_view text, std::size_t from) {
    const std::size_t line_end = std::min(text.find('\n', from), text.size());
    return text.substr(from, line_end - from).find_first_of("=%:'\"/\\") != std::string_view::npos;
}

// Whether the psql variable whose colon is at `colon` stands where SET or
// RESET names a setting (after SET, RESET, SESSION or LOCAL), so that it
// may name this one.
bool variable_names_setting(std::string_view text, std::size_t colon) {
    std::size_t end = colon;
    while (end > 0 && is_ascii_space(text[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && ((text[start - 1] | 0x20) >= 'a' && (text[start - 1] | 0x20) <= 'z')) --start;
    if (start > 0 && is_variable_char(static_cast<unsigned char>(text[start - 1]))) return false;
    const std::string_view word = text.substr(start, end - start);
    return ascii_iequals(word, "set") || ascii_iequals(word, "reset") || ascii_iequals(word, "session") ||
           ascii_iequals(word, "local");
}

// Whether the text names a function that runs a query text (in any case,
// not inside a longer word, but for the words query_to_xml begins) where
// its first underscore stands at the position given: each is told by the
// byte after it first.
bool names_query_function_at(std::string_view text, std::size_t underscore) {
    if (underscore + 1 >= text.size()) return false;
    std::string_view name;
    std::size_t at = 2;
    switch (ascii_lower(text[underscore + 1])) {
        case 't':
            name = QUERY_TO_XML;
            at = 5;
            break;
        case 's':
            name = TS_STAT;
            break;
        case 'r':
            name = TS_REWRITE;
            break;
        default:
            return false;
    }
    if (underscore < at || text.size() - (underscore - at) < name.size()) return false;
    const std::size_t start = underscore - at;
    if (!ascii_iequals(text.substr(start, name.size()), name)) return false;
    if (start > 0 && is_word_byte(text[start - 1])) return false;
    const std::size_t end = start + name.size();
    return name == QUERY_TO_XML || end == text.size() || !is_word_byte(text[end]);
}

}  // namespace

bool resets_all_at_bytes(std::string_view text) {
    for (const char r : {'r', 'R'}) {
        for (std::size_t i = text.find(r); i != std::string_view::npos; i = text.find(r, i + 1)) {
            if (!word_at(text, i, "reset")) continue;
            const std::size_t next = skip_blanks(text, i + 5);
            if (word_at(text, next, "all") || (next < text.size() && (text[next] == '/' || text[next] == '-'))) {
                return true;
            }
        }
    }
    return false;
}

bool builds_sql_at_bytes(std::string_view text) {
    return any_execute(text, [&](std::size_t next) {
        if (next >= text.size() || !((text[next] | 0x20) >= 'a' && (text[next] | 0x20) <= 'z')) return false;
        return !word_at(text, next, "function") && !word_at(text, next, "procedure") && !word_at(text, next, "using") &&
               !word_at(text, next, "into");
    });
}

bool sets_another_at(std::string_view text, std::size_t after) {
    const std::size_t n = text.size();
    std::size_t i = after;
    if (i < n && text[i] == '"') ++i;
    i = skip_blanks(text, i);
    if (i >= n || text[i] != '(') return false;
    i = skip_blanks(text, i + 1);
    // One quote, or two in a body written as a string.
    std::size_t quotes = 0;
    while (i < n && text[i] == '\'') {
        ++quotes;
        ++i;
    }
    if (quotes == 0 || quotes > 2) return false;
    const std::size_t start = i;
    while (i < n && (is_word_byte(text[i]) || text[i] == '.')) ++i;
    const std::string_view name = text.substr(start, i - start);
    for (std::size_t k = 0; k < quotes; ++k, ++i) {
        if (i >= n || text[i] != '\'') return false;
    }
    if (name.empty() || (i < n && text[i] == '\'')) return false;
    i = skip_blanks(text, i);
    return i < n && text[i] == ',' && !ascii_iequals(name, STRING_SETTING);
}

bool runs_unread_sql(std::string_view language) {
    return !ascii_iequals(language, "sql") && !ascii_iequals(language, "plpgsql") && !ascii_iequals(language, "c") &&
           !ascii_iequals(language, "internal");
}

bool holds_escaped_string(std::string_view statement) {
    if (statement.find('\\') == std::string_view::npos) return false;
    RunCache runs;
    std::size_t pos = 0;
    while (pos < statement.size()) {
        const auto segment = scan_segment(statement, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        if (segment->kind == SegmentKind::StringLiteral &&
            statement.substr(pos, segment->end - pos).find('\\') != std::string_view::npos) {
            return true;
        }
        pos = segment->end;
    }
    return false;
}

TextRoutes text_routes(std::string_view text) {
    TextRoutes out;
    const std::size_t n = text.size();
    // Names: the setting's, set_config's and pg_settings' all hold an
    // underscore followed by "c" or "s", rarer than any letter.
    for (std::size_t i = text.find('_'); i != std::string_view::npos; i = text.find('_', i + 1)) {
        if (names_at_underscore(text, i, STRING_SETTING) || names_at_underscore(text, i, PG_SETTINGS)) {
            out.changes = true;
            return out;
        }
        if (names_at_underscore(text, i, SET_CONFIG) && !sets_another_at(text, i + SET_CONFIG.size() - 3)) {
            out.changes = true;
            return out;
        }
        if (names_query_function_at(text, i)) {
            out.changes = true;
            return out;
        }
    }
    // A U&"" name or a U&'' string, whose escapes may spell anything.
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        if (i > 0 && ascii_lower(text[i - 1]) == 'u' && i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\'')) {
            out.changes = true;
            return out;
        }
    }
    // EXECUTE but a trigger's EXECUTE FUNCTION or PROCEDURE.
    if (any_execute(text, [&](std::size_t next) {
            return !word_at(text, next, "function") && !word_at(text, next, "procedure");
        })) {
        out.changes = true;
        return out;
    }
    // LANGUAGE, with a language that may run SQL brax does not read.
    for (const char g : {'g', 'G'}) {
        for (std::size_t i = text.find(g); i != std::string_view::npos; i = text.find(g, i + 1)) {
            if (i < 3 || ascii_lower(text[i - 3]) != 'l' || !word_at(text, i - 3, "language")) continue;
            if (on_comment_line(text, i - 3)) continue;
            if (other_language_after(text, i + 5)) {
                out.changes = true;
                return out;
            }
        }
    }
    // psql's commands, and escapes in a string that may spell a name.
    for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i + 1)) {
        if (i + 1 < n && text[i + 1] == '\\') {
            ++i;
            continue;
        }
        // Inside a word a backslash is an escape.
        if (i > 0 && is_word_byte(text[i - 1])) {
            out.escapes = true;
            continue;
        }
        const std::string_view name = psql_command_name(text, i);
        // \; joins statements; \N and \. are COPY data's.
        if (name.starts_with(';') || name == "N" || name == ".") continue;
        const PsqlCommandKind* kind = psql_command_kind(name);
        if (kind == nullptr) {
            out.escapes = true;
            continue;
        }
        switch (kind->effect) {
            case PsqlEffect::Connects:
                if (may_give_options(text, i + 1 + name.size())) {
                    out.changes = true;
                    return out;
                }
                break;
            case PsqlEffect::SetsEnvironment:
            case PsqlEffect::SendsAndRunsResults:
            case PsqlEffect::Includes:
                out.changes = true;
                return out;
            case PsqlEffect::SetsVariable:
            case PsqlEffect::ReadsVariable:
                out.sets_variable = true;
                break;
            default:
                if (name == "gset") out.sets_variable = true;
                break;
        }
    }
    // psql variables: one where SET or RESET names a setting may be this
    // one; any other holds what the script may have set it to.
    for (std::size_t i = text.find(':'); i != std::string_view::npos; i = text.find(':', i + 1)) {
        // A cast (::), or a colon before no name, is no variable.
        if (i + 1 >= n || text[i + 1] == ':' || (i > 0 && text[i - 1] == ':')) {
            ++i;
            continue;
        }
        const char next = text[i + 1];
        if (is_word_byte(next) || next == '\'' || next == '"') out.uses_variable = true;
        if (variable_names_setting(text, i)) {
            out.changes = true;
            return out;
        }
    }
    return out;
}

bool may_give_setting_text(std::string_view query, StringReading reading) {
    if (!text_routes(query).changes) return false;
    if (reading != StringReading::Standard && !reads_alike_either_way(query)) return true;
    const std::vector<Token> tokens = tokenize_code(query);
    return !word_is(tokens, 0, "show") && touches(query, tokens, true, STRING_DEPTH) != Touch::None;
}

bool variable_value_may_change(std::string_view value) {
    const TextRoutes routes = text_routes(value);
    if (routes.changes || routes.escapes || routes.uses_variable || value.find(';') != std::string_view::npos) {
        return true;
    }
    constexpr std::string_view HEADS[] = {"begin",   "start", "commit", "end",     "rollback", "abort",
                                          "prepare", "set",   "reset",  "discard", "release",  "savepoint"};
    for (std::size_t i = 0; i < value.size(); ++i) {
        for (const std::string_view head : HEADS) {
            if (word_at(value, i, head)) return true;
        }
    }
    return false;
}

std::vector<std::string_view> interpolated_variables(std::string_view written) {
    std::vector<std::string_view> out;
    for (std::size_t i = written.find(':'); i != std::string_view::npos; i = written.find(':', i + 1)) {
        std::size_t start = i + 1;
        if (start < written.size() && (written[start] == '\'' || written[start] == '"')) ++start;
        std::size_t end = start;
        while (end < written.size() && is_word_byte(written[end])) ++end;
        if (end > start) out.push_back(written.substr(start, end - start));
        i = end > i ? end - 1 : i;
    }
    return out;
}

}  // namespace braxwell::setting_text

namespace braxwell {

using namespace setting_text;

bool cuts_alike_either_way(std::string_view text) { return cuts_alike_with_escapes(text); }

bool mentions_string_setting(std::string_view script) {
    // Both names hold "_con" after their first word: one search for the
    // underscore, rarer than any letter, finds either.
    for (std::size_t i = script.find('_'); i != std::string_view::npos; i = script.find('_', i + 1)) {
        if (names_at_underscore(script, i, STRING_SETTING) || names_at_underscore(script, i, SET_CONFIG)) return true;
    }
    // A U&"" name.
    for (std::size_t i = script.find("&\""); i != std::string_view::npos; i = script.find("&\"", i + 1)) {
        if (i > 0 && ascii_lower(script[i - 1]) == 'u') return true;
    }
    // A psql variable where SET or RESET names a setting.
    for (std::size_t i = script.find(':'); i != std::string_view::npos; i = script.find(':', i + 1)) {
        // A cast (::), or a colon before no name, is no variable.
        if (i + 1 >= script.size() || script[i + 1] == ':' || (i > 0 && script[i - 1] == ':')) {
            ++i;
            continue;
        }
        if (variable_names_setting(script, i)) return true;
    }
    return false;
}

bool runs_body_later(std::string_view statement) {
    // Most statements begin with neither word, which is cheaper to tell
    // than their leading words.
    const std::size_t code = first_code_position(statement);
    const char lead = code < statement.size() ? ascii_lower(statement[code]) : '\0';
    if (lead == 'c') return is_routine_definition(statement);
    if (lead != 'd') return false;
    const auto words = leading_words(statement, 1);
    return !words.empty() && words[0].word == "do";
}

bool reads_alike_either_way(std::string_view statement) {
    if (statement.find('\\') == std::string_view::npos && statement.find("&'") == std::string_view::npos) return true;
    return reads_alike_with_escapes(statement, runs_body_later(statement));
}

}  // namespace braxwell
