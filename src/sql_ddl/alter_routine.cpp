/*
 * Turns the action list of an ALTER on a routine into lines, one for each action. A single pass
 * reads the tokens from left to right; each branch recognises one action, stores its line and
 * moves the index past it. Ordinary actions carry a rank and are sorted by it, while SET and RESET
 * clauses are kept apart and follow in written order. A token that starts no known action makes
 * the whole result nothing, so no part of the list is dropped silently.
 */
#include "sql_ddl/alter_routine.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/ascii.hpp"
#include "base/words.hpp"
#include "definitions/settings.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

namespace {

// One finished line and its place in the output: a lower rank comes first, from 0 for WINDOW to 8
// for SUPPORT. Alternatives such as IMMUTABLE and VOLATILE share a rank.
struct RoutineAction {
    int rank = 0;
    std::string line;
};

// The lower-cased word at i; "" for a token that is no word and past the end.
std::string word_at(std::span<const Token* const> tokens, std::size_t i) {
    const Token* token = token_at(tokens, i);
    return token != nullptr && is_word_token(*token) ? ascii_lowered(token->text) : std::string();
}

// Reads one value with an optional sign and moves i past it: for "-" and "5" at 3 and 4, i becomes
// 5. On failure i may already stand past the sign, so callers must give up rather than go on from
// it.
bool is_signed_value(std::span<const Token* const> tokens, std::size_t& i) {
    const Token* token = token_at(tokens, i);
    if (token != nullptr && token->kind == TokenKind::Operator && (token->text == "+" || token->text == "-")) {
        token = token_at(tokens, ++i);
    }
    if (token == nullptr || token->kind == TokenKind::Punct) return false;
    ++i;
    return true;
}

// Both words are needed, so a parameter merely named time is not taken for the phrase.
bool is_time_zone_at(std::span<const Token* const> tokens, std::size_t i) {
    const Token* time = token_at(tokens, i);
    const Token* zone = token_at(tokens, i + 1);
    return time != nullptr && zone != nullptr && token_is_word(*time, "time") && token_is_word(*zone, "zone");
}

// The end of the zone of SET TIME ZONE that starts at i: one value (a
// string, a name, a number, LOCAL or DEFAULT), or INTERVAL [(p)] 'value'
// [HOUR [TO MINUTE]], the only fields a zone takes.
std::optional<std::size_t> time_zone_end(std::span<const Token* const> tokens, std::size_t i) {
    const Token* first = token_at(tokens, i);
    if (first == nullptr || !token_is_word(*first, "interval")) {
        if (!is_signed_value(tokens, i)) return std::nullopt;
        return i;
    }
    ++i;
    if (is_punct_at(tokens, i, "(")) {
        const auto close = find_closing_paren(tokens, i);
        if (!close) return std::nullopt;
        // Continues after the closing parenthesis of the precision, where the string must stand.
        i = *close + 1;
    }
    if (!is_literal_token(token_at(tokens, i))) return std::nullopt;
    ++i;
    if (word_at(tokens, i) == "hour") {
        ++i;
        // TO is taken only together with MINUTE. Otherwise it is left for the main loop, where it
        // starts no action and the list is refused.
        if (word_at(tokens, i) == "to" && word_at(tokens, i + 1) == "minute") i += 2;
    }
    return i;
}

// The end of the SET action that starts at i: SET name FROM CURRENT, or
// SET name {TO | =} value [, value ...]. Nothing when it is incomplete.
std::optional<std::size_t> set_action_end(std::span<const Token* const> tokens, std::size_t i) {
    // A name and one more token must follow SET; this also keeps the direct index into tokens
    // below in range.
    if (i + 2 >= tokens.size()) return std::nullopt;
    if (word_at(tokens, i + 2) == "from" && word_at(tokens, i + 3) == "current") return i + 4;
    if (word_at(tokens, i + 2) != "to" && !tokens[i + 2]->is(TokenKind::Operator, "=")) return std::nullopt;
    std::size_t end = i + 3;
    if (!is_signed_value(tokens, end)) return std::nullopt;
    // For SET search_path TO a, b at 0, end goes from 3 to 4 after a, to 5 after the comma and to
    // 6 after b. A comma with no value after it fails.
    while (is_punct_at(tokens, end, ",")) {
        ++end;
        if (!is_signed_value(tokens, end)) return std::nullopt;
    }
    return end;
}

}  // namespace

// The result has no final line break or semicolon; those are left to the caller.
std::optional<std::string> format_alter_routine_actions(std::span<const Token* const> tokens, std::string_view text) {
    std::vector<RoutineAction> actions;
    std::vector<std::string> settings;
    std::size_t i = 0;
    // Each branch that stays in the loop moves i forward by at least one token, so the loop ends.
    while (i < tokens.size()) {
        if (!is_word_token(*tokens[i])) return std::nullopt;
        std::string word = ascii_lowered(tokens[i]->text);
        // EXTERNAL is a noise word before SECURITY.
        if (word == "external") {
            if (word_at(tokens, i + 1) != "security") return std::nullopt;
            word = "security";
            ++i;
        }
        // Read after EXTERNAL has been skipped, so that for EXTERNAL SECURITY DEFINER it holds
        // definer, not security.
        const std::string next = word_at(tokens, i + 1);
        if (word == "window") {
            actions.push_back({0, "\twindow"});
            i += 1;
        } else if (is_one_of(word, {"immutable", "stable", "volatile"})) {
            actions.push_back({1, "\t" + word});
            i += 1;
        } else if (word == "leakproof") {
            actions.push_back({2, "\tleakproof"});
            i += 1;
        } else if (word == "not" && next == "leakproof") {
            actions.push_back({2, "\tnot leakproof"});
            i += 2;
        } else if (word == "strict") {
            // STRICT is the short spelling of RETURNS NULL ON NULL INPUT, so both give the same
            // line and rank.
            actions.push_back({3, keyword_line("returns null", 1) + "on null input"});
            i += 1;
        } else if (word == "returns" && next == "null" && word_at(tokens, i + 2) == "on" &&
                   word_at(tokens, i + 3) == "null" && word_at(tokens, i + 4) == "input") {
            actions.push_back({3, keyword_line("returns null", 1) + "on null input"});
            i += 5;
        } else if (word == "called" && next == "on" && word_at(tokens, i + 2) == "null" &&
                   word_at(tokens, i + 3) == "input") {
            actions.push_back({3, keyword_line("called", 1) + "on null input"});
            i += 4;
        } else if (word == "security" && (next == "definer" || next == "invoker")) {
            actions.push_back({4, keyword_line("security", 1) + next});
            i += 2;
        } else if (word == "parallel" && is_one_of(next, {"safe", "unsafe", "restricted"})) {
            actions.push_back({5, keyword_line("parallel", 1) + next});
            i += 2;
        } else if ((word == "cost" || word == "rows") && i + 1 < tokens.size() &&
                   tokens[i + 1]->kind == TokenKind::Number) {
            // Only a number directly after the word is accepted; a signed one has an operator
            // token there and matches no branch.
            actions.push_back({word == "cost" ? 6 : 7, keyword_line(word, 1) + tokens[i + 1]->text});
            i += 2;
        } else if (word == "support" && i + 1 < tokens.size()) {
            // The support function's name is the single token after the word, and whatever follows
            // is read as the next action.
            const std::vector<Token> name = copy_tokens(tokens.subspan(i + 1, 1));
            auto signature = sql_ddl::format_routine_signature(name);
            if (!signature) return std::nullopt;
            actions.push_back({8, keyword_line("support", 1) + *signature});
            i += 2;
        } else if ((word == "reset" || word == "set") && is_time_zone_at(tokens, i + 1)) {
            // TIME ZONE is a phrase of SET and RESET, not a parameter name.
            if (word == "reset") {
                settings.push_back(keyword_line("reset", 1) + "time zone");
                i += 3;
            } else {
                const auto end = time_zone_end(tokens, i + 3);
                if (!end) return std::nullopt;
                // The tokens are cut at the end of the zone, so that actions after it stay out of
                // the clause.
                settings.push_back(format_set_time_zone_clause(source_from(tokens.first(*end), i + 3, text)));
                i = *end;
            }
        } else if (word == "reset" || word == "set") {
            std::optional<std::size_t> end;
            if (word == "reset") {
                // RESET takes exactly one token after it, a parameter or ALL.
                if (i + 1 < tokens.size()) end = i + 2;
            } else {
                end = set_action_end(tokens, i);
            }
            if (!end) return std::nullopt;
            // The formatter is given just this clause's tokens, from SET or RESET up to its end.
            auto line = format_set_or_reset(tokens.subspan(i, *end - i), text);
            if (!line) return std::nullopt;
            settings.push_back(std::move(*line));
            i = *end;
        } else {
            return std::nullopt;
        }
    }
    // An empty token list ends here, as the loop never ran.
    if (actions.empty() && settings.empty()) return std::nullopt;
    // The sort must be stable so that actions of equal rank stay in written order. COST 5
    // IMMUTABLE comes out as immutable (1), then cost (6).
    std::stable_sort(actions.begin(), actions.end(),
                     [](const RoutineAction& a, const RoutineAction& b) { return a.rank < b.rank; });
    std::vector<std::string> lines;
    lines.reserve(actions.size() + settings.size());
    for (RoutineAction& action : actions) lines.push_back(std::move(action.line));
    // Settings are not sorted because their order has meaning: RESET ALL before a SET keeps the
    // new value, after it the value is lost.
    for (std::string& line : settings) lines.push_back(std::move(line));
    return join_texts(lines, "\n");
}

}  // namespace braxwell
