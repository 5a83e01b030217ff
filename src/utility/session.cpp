/*
 * Writes short session statements as a keyword cell followed by one name or fixed phrase.
 * format_session_statement tokenizes the text, lowers the first word and picks a helper by it; SET
 * goes to a formatter shared with other statements. The helpers look at tokens by fixed position,
 * with the command at index 0, and require the statement to end right after the name.
 */
#include "utility/session.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "definitions/settings.hpp"
#include "layout/layout.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::utility {

namespace {

// These take more than one word, so the path for a single name would decline them.
constexpr std::array<std::string_view, 3> SHOW_RESET_PHRASES = {"transaction isolation level", "session authorization",
                                                                "time zone"};

bool tokens_spell_phrase(std::span<const Token* const> tokens, std::size_t from, std::string_view phrase) {
    std::size_t i = from;
    for (const std::string_view word : split_sql_words(phrase)) {
        if (!token_spells(token_at(tokens, i), word)) return false;
        ++i;
    }
    // The phrase must use up the statement, apart from one final semicolon. For SHOW TIME ZONE;
    // the walk stops at 3 of 4 tokens and finds the ";" there.
    return i == tokens.size() || (i + 1 == tokens.size() && token_is_punct(tokens[i], ";"));
}

std::optional<std::string> format_show_or_reset(std::span<const Token* const> tokens, std::string_view command) {
    for (const std::string_view phrase : SHOW_RESET_PHRASES) {
        if (tokens_spell_phrase(tokens, 1, phrase)) return keyword_cell(command) + std::string(phrase) + ";";
    }
    if (tokens.size() < 2 || !ends_at(tokens, 1)) return std::nullopt;
    const Token& token = *tokens[1];
    // Tested before the quoting below, so that ALL is written as a bare keyword and not as a
    // parameter name.
    if (token_is_keyword(&token, "all")) return keyword_cell(command) + "all;";
    const auto name = sql_ddl::quote_name_token(token);
    if (!name) return std::nullopt;
    return keyword_cell(command) + *name + ";";
}

// "{leading words}\t...{name};" when the name token at `index` is a plain
// (unqualified) name and nothing but ";" follows it.
std::optional<std::string> format_named_command(std::span<const Token* const> tokens, std::size_t index,
                                                std::string_view leading) {
    const Token* token = token_at(tokens, index);
    // A savepoint has a single name without a schema, so a dotted name is declined.
    if (token == nullptr || token->kind == TokenKind::QualifiedName || !ends_at(tokens, index)) return std::nullopt;
    const auto name = sql_ddl::quote_name_token(*token);
    if (!name) return std::nullopt;
    return keyword_cell(leading) + *name + ";";
}

std::optional<std::string> format_release(std::span<const Token* const> tokens) {
    const Token* third = token_at(tokens, 2);
    // SAVEPOINT is optional and may itself be the name. RELEASE SAVEPOINT sp takes the name at
    // index 2, while in RELEASE savepoint; nothing but ";" follows, so the word at index 1 is the
    // name.
    if (token_spells(token_at(tokens, 1), "savepoint") && third != nullptr && !token_is_punct(third, ";")) {
        return format_named_command(tokens, 2, "release savepoint");
    }
    return format_named_command(tokens, 1, "release");
}

// Follows the same rule as format_release, one token later because of TO. ROLLBACK WORK TO sp is
// declined, since TO must be the second token.
std::optional<std::string> format_rollback_to(std::span<const Token* const> tokens) {
    // A plain ROLLBACK ends the transaction; only ROLLBACK TO is handled here.
    if (!token_spells(token_at(tokens, 1), "to")) return std::nullopt;
    const Token* fourth = token_at(tokens, 3);
    if (token_spells(token_at(tokens, 2), "savepoint") && fourth != nullptr && !token_is_punct(fourth, ";")) {
        return format_named_command(tokens, 3, "rollback to savepoint");
    }
    return format_named_command(tokens, 2, "rollback to");
}

}  // namespace

std::optional<std::string> format_session_statement(std::string_view text, const FormatOptions& /*options*/) {
    const std::vector<Token> all = tokenize_without_whitespace(text);
    // These are pointers to tokens held by all, which must therefore outlive every helper call
    // below.
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !is_word_token(*tokens[0])) return std::nullopt;
    // Lowered once here, because the word is both compared below and written out by
    // format_show_or_reset.
    const std::string command = ascii_lowered(tokens[0]->text);
    if (command == "set") return format_set_statement(tokens);
    if (command == "show" || command == "reset") return format_show_or_reset(tokens, command);
    if (command == "savepoint") return format_named_command(tokens, 1, "savepoint");
    if (command == "release") return format_release(tokens);
    if (command == "rollback") return format_rollback_to(tokens);
    return std::nullopt;
}

}  // namespace braxwell::utility
