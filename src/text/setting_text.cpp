#include "text/setting_text.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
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

bool names_setting_itself(std::string_view text) {
    for (std::size_t i = text.find('_'); i != std::string_view::npos; i = text.find('_', i + 1)) {
        if (names_at_underscore(text, i, STRING_SETTING)) return true;
    }
    return ascii_icontains(text, "u&\"");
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

Touch touches(std::string_view text, const std::vector<Token>& tokens, bool strings_run, int depth,
              const std::vector<bool>* skip) {
    Touch out = Touch::None;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (skip != nullptr && (*skip)[i]) continue;
        const Token& token = tokens[i];
        const std::string_view written = written_of(text, token);
        const bool variable_name = token.kind == TokenKind::Number && unreadable_name_at(text, tokens, i);
        if (!variable_name && !names_setting(written)) continue;
        if (sets_another(text, tokens, i)) {
            i += 2;
            continue;
        }
        const bool string = !is_unicode_name(written) &&
                            (token.kind == TokenKind::StringLiteral || token.kind == TokenKind::DollarQuoted);
        if (string) {
            // The setting's name that current_setting reads.
            if (i >= 2 && tokens[i - 1].is(TokenKind::Punct, "(") && calls(tokens, i - 2, CURRENT_SETTING)) continue;
            if (!strings_run) continue;
            const std::optional<std::string> body = string_text(written, token);
            if (!body || depth == 0) return Touch::Changes;
            const Touch inner = touches(*body, tokenize_code(*body), true, depth - 1);
            if (inner == Touch::Changes) return Touch::Changes;
            if (inner == Touch::Local) out = Touch::Local;
            continue;
        }
        // A column named set_config.
        if ((word_is(tokens, i, SET_CONFIG) || token.kind == TokenKind::QualifiedName) && !is_call(text, tokens, i) &&
            !ascii_icontains(written, STRING_SETTING) && !is_unicode_name(written)) {
            continue;
        }
        if (word_is(tokens, i, STRING_SETTING) && i >= 2 && word_is(tokens, i - 1, "local") &&
            word_is(tokens, i - 2, "set")) {
            out = Touch::Local;
            continue;
        }
        return Touch::Changes;
    }
    return out;
}

bool may_give_setting_text(std::string_view query, StringReading reading) {
    if (!mentions_string_setting(query)) return false;
    if (reading != StringReading::Standard && !reads_alike_either_way(query)) return true;
    const std::vector<Token> tokens = tokenize_code(query);
    return !word_is(tokens, 0, "show") && touches(query, tokens, true, STRING_DEPTH) != Touch::None;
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

}  // namespace braxwell::setting_text

namespace braxwell {

using namespace setting_text;

bool cuts_alike_either_way(std::string_view text) {
    RunCache standard;
    RunCache escaped;
    escaped.escape_strings = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos, standard);
        const auto other = scan_segment(text, pos, escaped);
        if (segment.has_value() != other.has_value()) return false;
        if (!segment) {
            ++pos;
            continue;
        }
        if (segment->end != other->end) return false;
        pos = segment->end;
    }
    return true;
}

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
        std::size_t end = i;
        while (end > 0 && is_ascii_space(script[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && ((script[start - 1] | 0x20) >= 'a' && (script[start - 1] | 0x20) <= 'z')) --start;
        if (start > 0 && is_variable_char(static_cast<unsigned char>(script[start - 1]))) continue;
        const std::string_view word = script.substr(start, end - start);
        if (ascii_iequals(word, "set") || ascii_iequals(word, "reset") || ascii_iequals(word, "session") ||
            ascii_iequals(word, "local")) {
            return true;
        }
    }
    return false;
}

bool reads_alike_either_way(std::string_view statement) {
    if (statement.find('\\') == std::string_view::npos && statement.find('&') == std::string_view::npos) return true;
    const auto words = leading_words(statement, 1);
    const bool runs_body = is_routine_definition(statement) || (!words.empty() && words[0].word == "do");
    return reads_alike_with_escapes(statement, runs_body);
}

}  // namespace braxwell
