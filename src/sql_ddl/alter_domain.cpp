/*
 * Lays out one ALTER DOMAIN statement as a head line with the domain's name and one action line.
 * The action takes one of three routes, tried in order: SET DEFAULT goes to the expression layout,
 * a fixed phrase is written from a table, and the rest goes to the ALTER TABLE action formatter.
 * Both formatters get text with the placeholder unquoted and have their output unquoted again. A
 * statement that fits no route gives nothing.
 */
#include "sql_ddl/alter_domain.hpp"

#include <array>
#include <span>
#include <vector>

#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_table.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The actions written as their words alone.
constexpr std::array<std::array<std::string_view, 3>, 4> DOMAIN_ACTION_PHRASES = {{
    {"drop", "default", ""},
    {"set", "not", "null"},
    {"drop", "not", "null"},
    {"add", "not", "null"},
}};

// The phrase whose words are exactly the action's tokens.
std::optional<std::string> fixed_action(std::span<const Token* const> action) {
    for (const auto& phrase : DOMAIN_ACTION_PHRASES) {
        // An empty third word marks a two-word phrase, so DROP DEFAULT needs exactly two tokens
        // and DROP NOT NULL exactly three.
        const std::size_t words = phrase[2].empty() ? 2 : 3;
        if (action.size() != words) continue;
        bool same = true;
        for (std::size_t i = 0; i < words && same; ++i) same = token_is_word(*action[i], phrase[i]);
        if (!same) continue;
        std::string out = "\t" + std::string(phrase[0]);
        for (std::size_t i = 1; i < words; ++i) out += " " + std::string(phrase[i]);
        return out;
    }
    return std::nullopt;
}

// A byte that continues a word, or the "&" of a U& prefix: a bare word
// written next to it would not stand alone.
bool joins_word(char ch) {
    // Where char is signed, bytes from 0x80 up are negative, and the last test would miss them
    // without the cast.
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '&' || c >= 0x80;
}

}  // namespace

std::string unquote_domain_value(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    RunCache runs;
    std::size_t pos = 0;
    std::size_t copied = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos, runs);
        if (!segment) {
            ++pos;
            continue;
        }
        // Moves at least one byte even for an empty segment, or the loop would not end.
        const std::size_t end = std::max(segment->end, pos + 1);
        // Seven bytes are the five letters and two quotes: a name opening at 3 must end at 10.
        const bool value_name = segment->kind == SegmentKind::QuotedIdentifier && segment->terminated &&
                                end - pos == 7 && text.substr(pos + 1, 5) == "value" &&
                                (pos == 0 || !joins_word(text[pos - 1])) &&
                                (end == text.size() || !joins_word(text[end]));
        if (value_name) {
            // Text is copied only when a name is replaced; copied marks where the pending
            // unchanged stretch begins.
            out.append(text.substr(copied, pos - copied));
            out += "value";
            copied = end;
        }
        pos = end;
    }
    out.append(text.substr(copied));
    return out;
}

std::string format_domain_expression(std::string_view text) {
    return unquote_domain_value(ir::format_expression_at_depth(unquote_domain_value(text), 3));
}

std::optional<std::string> format_alter_domain(std::string_view text, const FormatOptions& /*options*/) {
    std::string_view prepared = trim_sql_space(text);
    while (prepared.ends_with(';')) prepared.remove_suffix(1);
    const std::vector<Token> tokens = tokenize_without_whitespace(prepared);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    // Four tokens are the least: the two keywords, the name and one word of action.
    if (refs.size() < 4 || !token_spells(*refs[0], "alter") || !token_spells(*refs[1], "domain")) return std::nullopt;
    const auto name = quote_name_token(*refs[2]);
    if (!name) return std::nullopt;
    const std::span<const Token* const> action = std::span(refs).subspan(3);

    std::string line;
    if (action.size() >= 2 && token_is_word(*action[0], "set") && token_is_word(*action[1], "default")) {
        if (action.size() == 2) return std::nullopt;
        // The expression is cut from the source rather than rebuilt from tokens, so it runs to the
        // end of the statement as written.
        const std::string_view expression = trim_sql_space(prepared.substr(action[2]->start));
        line = keyword_line("set default", 1) + format_domain_expression(expression);
    } else if (auto fixed = fixed_action(action)) {
        line = std::move(*fixed);
    } else {
        // The action read with the placeholder bare, as format_domain_expression
        // reads it; a name unquoted is one token still, so the action starts
        // where it did.
        const std::string bare = unquote_domain_value(prepared);
        const std::vector<Token> bare_tokens = tokenize_without_whitespace(bare);
        const std::vector<const Token*> bare_refs = non_whitespace_token_refs(bare_tokens);
        // Skipping three tokens finds the action only while both readings have the same number of
        // tokens.
        if (bare_refs.size() != refs.size()) return std::nullopt;
        const auto rendered = format_alter_table_action(std::span(bare_refs).subspan(3), bare);
        if (!rendered) return std::nullopt;
        line = unquote_domain_value(*rendered);
    }
    // The name comes from the statement as written, so the unquoting of the action cannot change
    // it.
    return keyword_cell("alter domain") + *name + "\n" + line + ";";
}

}  // namespace braxwell::sql_ddl
