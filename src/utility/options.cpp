/*
 * Reads the bracketed lists of utility statements from tokens and writes them in one normal form,
 * and passes embedded statements back to the dispatcher under a depth limit. parse_option_items
 * does the main work, building one item at a time and tracking bracket depth, and
 * format_option_list joins its result. parse_name_list is the stricter reader for plain name lists
 * and also tells the caller where to go on. All of them answer with nothing instead of guessing
 * when the input does not fit.
 */
#include "utility/options.hpp"

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::utility {

// EXPLAIN and COPY hand the statement they hold back to the dispatcher.
// Text that nests them (with validation off) would recurse once per level
// and rescan the rest of the text each time; past a few levels the inner
// statement is left to the generic formatter instead.
std::optional<std::string> dispatch_nested(std::string_view statement, const FormatOptions& options) {
    // Checked before the guard is made, so a call that is refused does not enter a level.
    if (at_nesting_limit(Nesting::EmbeddedStatement)) return std::nullopt;
    // Has to be a named local: it must live until the dispatcher returns, so that statements
    // nested further down see this level.
    const NestingGuard level(Nesting::EmbeddedStatement);
    return dispatch_statement(statement, options, false);
}

std::string normalize_option_name(std::string_view word) {
    std::string name = ascii_lowered(word);
    if (name == "analyse") name = "analyze";
    return name;
}

// The text built so far doubles as the state: an empty item means an option name is due, and an
// item that is exactly "tablespace" means its value is due. FORCE_QUOTE (a, b) becomes the single
// item force_quote ("a", "b"), since the inner comma stands at depth 1.
std::optional<std::vector<std::string>> parse_option_items(std::span<const Token* const> tokens,
                                                           std::span<const std::string_view> order) {
    std::vector<std::string> items;
    std::string item;
    std::size_t depth = 0;
    bool after_string = false;
    // No blank follows an opening bracket, and none is doubled after the ", " written inside
    // brackets.
    const auto separate = [&item] {
        if (!item.empty() && item.back() != '(' && item.back() != ' ') item += ' ';
    };
    for (const Token* token : tokens) {
        const bool string = token->kind == TokenKind::StringLiteral;
        // Two literals in a row were continued over a line break; written
        // on one line they would no longer parse.
        if (string && after_string) return std::nullopt;
        after_string = string;
        switch (token->kind) {
            case TokenKind::Keyword:
                if (item.empty() && depth == 0) {
                    item = normalize_option_name(token->text);
                } else if (depth > 0 || item == "tablespace") {
                    // Inside brackets stand column names, after TABLESPACE a
                    // tablespace: names, which keep their meaning quoted.
                    separate();
                    // Lowered before quoting, because an unquoted word folds to lower case in
                    // PostgreSQL while a quoted one keeps its letters.
                    item += sql_ddl::quote_identifier(ascii_lowered(token->text));
                } else {
                    separate();
                    item += ascii_lowered(token->text);
                }
                break;
            case TokenKind::Identifier:
                // The comparison holds only for the token right after TABLESPACE; once a value is
                // appended, item is longer and no longer equal.
                if (depth > 0 || item == "tablespace") {
                    separate();
                    item += sql_ddl::quote_identifier(token->text);
                } else if (item.empty() && !written_quoted(*token) && ascii_iequals(token->text, "analyse")) {
                    item = "analyze";
                } else {
                    separate();
                    item += sql_ddl::quote_identifier_if_needed(token->text);
                }
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
                separate();
                item += sql_ddl::token_text(*token);
                break;
            case TokenKind::Number:
            case TokenKind::Operator:
                separate();
                item += token->text;
                break;
            case TokenKind::Punct:
                if (token->text == "(") {
                    separate();
                    item += '(';
                    ++depth;
                } else if (token->text == ")") {
                    // The caller has removed the list's own brackets, so a ")" at depth 0 has no
                    // partner.
                    if (depth == 0) return std::nullopt;
                    item += ')';
                    --depth;
                } else if (token->text == ",") {
                    if (depth == 0) {
                        items.push_back(std::move(item));
                        // A moved-from string has an unspecified value, so it is cleared before
                        // the next option is built.
                        item.clear();
                    } else {
                        item += ", ";
                    }
                } else {
                    return std::nullopt;
                }
                break;
            case TokenKind::Whitespace:
                break;
            case TokenKind::QualifiedName:
            case TokenKind::Comment:
                return std::nullopt;
        }
    }
    // The last option has no comma after it and is added here. Without tokens there are no items,
    // instead of one empty item.
    if (!item.empty()) items.push_back(std::move(item));
    return sort_strings_by(std::move(items), order);
}

std::optional<std::string> format_option_list(std::span<const Token* const> tokens,
                                              std::span<const std::string_view> order) {
    const auto items = parse_option_items(tokens, order);
    // An empty list is still a result; only a token that does not fit gives nothing.
    if (!items) return std::nullopt;
    return join_texts(*items, ", ");
}

std::optional<NameList> parse_name_list(std::span<const Token* const> tokens, std::size_t open) {
    if (!token_is_punct(token_at(tokens, open), "(")) return std::nullopt;
    NameList list;
    // i stands on a name at the start of each round. For (a, b) opened at 3 it takes the values 4
    // and 6, finds ")" at 7 and sets next to 8.
    std::size_t i = open + 1;
    while (true) {
        const Token* token = token_at(tokens, i);
        if (token == nullptr) return std::nullopt;
        auto name = sql_ddl::quote_name_token(*token);
        if (!name) return std::nullopt;
        list.names.push_back(std::move(*name));
        const Token* after = token_at(tokens, i + 1);
        if (token_is_punct(after, ",")) {
            // Steps over the comma to a token that must be a name again, so a trailing comma is
            // declined.
            i += 2;
        } else if (token_is_punct(after, ")")) {
            list.next = i + 2;
            return list;
        } else {
            return std::nullopt;
        }
    }
}

}  // namespace braxwell::utility
