#include "text/string_setting.hpp"
#include "base/ascii.hpp"

#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace braxwell {

namespace {

constexpr std::string_view STRING_SETTING = "standard_conforming_strings";

// A boolean setting's value as the server reads one: true, false, yes, no
// and any of their prefixes, on, off and "of", 1 and 0, in any case.
std::optional<bool> boolean_value(std::string_view value) {
    const std::string v = ascii_lowered(value);
    if (v.empty()) return std::nullopt;
    const auto prefix_of = [&](std::string_view word) { return word.starts_with(v); };
    if (v == "1") return true;
    if (v == "0") return false;
    if (v[0] == 't') return prefix_of("true") ? std::optional(true) : std::nullopt;
    if (v[0] == 'f') return prefix_of("false") ? std::optional(false) : std::nullopt;
    if (v[0] == 'y') return prefix_of("yes") ? std::optional(true) : std::nullopt;
    if (v[0] == 'n') return prefix_of("no") ? std::optional(false) : std::nullopt;
    if (v == "on") return true;
    if (v == "of" || v == "off") return false;
    return std::nullopt;
}

// The reading a SET of the setting gives, from its value token: a word, a
// quoted name or a plain string that is a boolean, 0 or 1, or DEFAULT;
// nothing for any other value (an E'' string, a psql variable, ...), which
// the script does not tell.
std::optional<StringReading> set_value_reading(std::string_view statement, const Token& value) {
    const std::string_view written = statement.substr(value.start, value.end - value.start);
    std::optional<bool> on;
    if (value.kind == TokenKind::Keyword && value.text == "default") {
        on = true;
    } else if (value.kind == TokenKind::Keyword || value.kind == TokenKind::Identifier) {
        on = boolean_value(value.text);
    } else if (value.kind == TokenKind::StringLiteral && written.size() >= 2 && written.front() == '\'' &&
               written.back() == '\'' && written.substr(1, written.size() - 2).find('\'') == std::string_view::npos) {
        on = boolean_value(written.substr(1, written.size() - 2));
    } else if (value.kind == TokenKind::Number && (written == "0" || written == "1")) {
        on = written == "1";
    }
    if (!on) return std::nullopt;
    return *on ? StringReading::Standard : StringReading::Escape;
}

bool word_is(const std::vector<Token>& tokens, std::size_t i, std::string_view word) {
    return i < tokens.size() && is_word_token(tokens[i]) && ascii_iequals(tokens[i].text, word);
}

}  // namespace

bool mentions_string_setting(std::string_view script) { return ascii_icontains(script, STRING_SETTING); }

bool reads_alike_either_way(std::string_view statement) {
    if (statement.find('\\') == std::string_view::npos && statement.find('&') == std::string_view::npos) return true;
    const auto words = leading_words(statement, 1);
    const bool runs_body = is_routine_definition(statement) || (!words.empty() && words[0].word == "do");
    return reads_alike_with_escapes(statement, runs_body);
}

void StringSetting::after(std::string_view statement) {
    const StringReading before = reading;
    const auto words = leading_words(statement, 3);
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    const std::string_view first = word(0);
    if (first == "begin" || (first == "start" && word(1) == "transaction")) {
        if (!in_block) {
            in_block = true;
            changed_in_block = false;
            at_block_start = reading;
        }
        return;
    }
    if (first == "commit" || first == "end") {
        if (word(1) != "prepared") in_block = false;
        return;
    }
    if (first == "rollback" || first == "abort") {
        const bool to_savepoint = word(1) == "to" || word(2) == "to";
        if (word(1) == "prepared" || !in_block) return;
        if (to_savepoint) {
            if (changed_in_block) reading = StringReading::Unknown;
            return;
        }
        if (changed_in_block) reading = at_block_start;
        in_block = false;
        return;
    }
    if (first == "prepare" && word(1) == "transaction") {
        if (in_block && changed_in_block) reading = StringReading::Unknown;
        in_block = false;
        return;
    }
    if ((first == "reset" || first == "discard") && word(1) == "all") {
        reading = StringReading::Standard;
    } else if (mentions_string_setting(statement)) {
        std::vector<Token> tokens = tokenize_code(statement);
        if (!tokens.empty() && tokens.back().kind == TokenKind::Punct && tokens.back().text == ";") tokens.pop_back();
        // Named in a comment only, it changes nothing.
        const bool named = std::any_of(tokens.begin(), tokens.end(), [&](const Token& token) {
            return ascii_icontains(statement.substr(token.start, token.end - token.start), STRING_SETTING);
        });
        const auto named_at = [&](std::size_t i) { return word_is(tokens, i, STRING_SETTING); };
        // Unknown where the statement does not tell the reading.
        StringReading next = StringReading::Unknown;
        bool unchanged = false;
        if (word_is(tokens, 0, "show") && named_at(1) && tokens.size() == 2) {
            unchanged = true;
        } else if (word_is(tokens, 0, "reset") && named_at(1) && tokens.size() == 2) {
            next = StringReading::Standard;
        } else if (word_is(tokens, 0, "set") && reads_alike_either_way(statement)) {
            std::size_t i = 1;
            const bool local = word_is(tokens, i, "local");
            if (local || word_is(tokens, i, "session")) ++i;
            const bool assigns = named_at(i) && i + 3 == tokens.size() &&
                                 (word_is(tokens, i + 1, "to") ||
                                  (tokens[i + 1].kind == TokenKind::Operator && tokens[i + 1].text == "="));
            if (assigns) next = set_value_reading(statement, tokens[i + 2]).value_or(StringReading::Unknown);
            // SET LOCAL lasts to the end of the transaction, outside one
            // not at all: only one that changes nothing is followed.
            if (local && next != StringReading::Unknown && next != reading) next = StringReading::Unknown;
            if (local && next != StringReading::Unknown) unchanged = true;
        }
        if (!unchanged && named) reading = next;
    }
    if (in_block && reading != before) changed_in_block = true;
}

}  // namespace braxwell
