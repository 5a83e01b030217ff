#include "sql_ddl/database.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The order in which the options of a database are written; any other
// name goes after them all, in input order.
constexpr std::array<std::string_view, 17> DATABASE_OPTION_ORDER = {
    "owner",      "template",          "encoding",         "strategy",
    "locale",     "lc_collate",        "lc_ctype",         "builtin_locale",
    "icu_locale", "icu_rules",         "locale_provider",  "collation_version",
    "tablespace", "allow_connections", "connection limit", "is_template",
    "oid",
};

std::size_t database_option_rank(std::string_view name) {
    return static_cast<std::size_t>(std::find(DATABASE_OPTION_ORDER.begin(), DATABASE_OPTION_ORDER.end(), name) -
                                    DATABASE_OPTION_ORDER.begin());
}

struct DatabaseOption {
    std::string name;  // lower case; "connection limit" is the one name of two words
    std::string value;
};

// Options whose value names a role, a database or a tablespace: a name
// there is always written in double quotes.
bool option_names_an_object(std::string_view name) {
    return name == "owner" || name == "template" || name == "tablespace";
}

// The option's name: an unquoted word in lower case; a quoted one as
// PostgreSQL reads it, which is a different option when its letter case
// differs ("OWNER" in quotes is no option at all).
std::optional<std::string> option_name(std::string_view source, const Token& token) {
    if (!is_word_token(token)) return std::nullopt;
    if (quoted_in_source(source, token)) return quote_identifier_if_needed(token.text);
    return ascii_lowered(token.text);
}

// The value as it is written back: literals and numbers as written, key
// words bare in lower case, names quoted where they name an object or
// could not stand bare; nothing for any other token (a sign, a dotted
// name, a bracket).
std::optional<std::string> option_value(std::string_view name, const Token& token) {
    switch (token.kind) {
        case TokenKind::StringLiteral:
        case TokenKind::DollarQuoted:
        case TokenKind::Number:
            return token_text(token);
        case TokenKind::Keyword:
            // A keyword that may stand as a name is one where a name stands,
            // and quoted like any other: bare, a word that only its
            // neighbours make a keyword (escape before a string) would read
            // as a name once they are sorted apart.
            if (option_names_an_object(name) && keyword_may_stand_as_name(token)) {
                return quote_identifier(ascii_lowered(token.text));
            }
            return ascii_lowered(token.text);
        case TokenKind::Identifier:
            return option_names_an_object(name) ? quote_identifier(token.text) : quote_identifier_if_needed(token.text);
        default:
            return std::nullopt;
    }
}

// The option list that follows the database's name (position 3 on): with
// WITH, one block of aligned rows under the WITH heading; without it, one
// line per option. Options are sorted into their canonical order. An empty
// text when there are none; nothing when an option is not a name, an
// optional "=" and one value.
std::optional<std::string> read_database_options(std::string_view source, std::span<const Token> tokens) {
    std::size_t at = 3;
    const bool with = at < tokens.size() && token_is_word(tokens[at], "with");
    if (with) ++at;
    std::vector<DatabaseOption> options;
    while (at < tokens.size()) {
        std::optional<std::string> name = option_name(source, tokens[at]);
        if (!name) return std::nullopt;
        ++at;
        if (token_is_word(tokens[at - 1], "connection") && at < tokens.size() && token_is_word(tokens[at], "limit")) {
            name = "connection limit";
            ++at;
        }
        if (at < tokens.size() && tokens[at].is(TokenKind::Operator, "=")) ++at;
        if (at >= tokens.size()) return std::nullopt;
        std::optional<std::string> value = option_value(*name, tokens[at]);
        if (!value) return std::nullopt;
        ++at;
        options.push_back({std::move(*name), std::move(*value)});
    }
    std::stable_sort(options.begin(), options.end(), [](const DatabaseOption& a, const DatabaseOption& b) {
        return database_option_rank(a.name) < database_option_rank(b.name);
    });
    if (options.empty()) return std::string();
    if (with) {
        std::vector<std::pair<std::string, std::string>> rows;
        rows.reserve(options.size());
        for (DatabaseOption& option : options) rows.emplace_back(std::move(option.name), std::move(option.value));
        return "\n" + format_aligned_key_values("with", rows, "");
    }
    std::string out;
    for (const DatabaseOption& option : options) {
        out += '\n';
        out += keyword_line(option.name, 1);
        out += option.value;
    }
    return out;
}

// The keyword cell of the head, the database's name (token 2, a plain
// name) and the options; nothing when either cannot be read.
std::optional<std::string> database_statement(std::string_view head, std::string_view source,
                                              std::span<const Token> tokens) {
    if (tokens.size() < 3 || tokens[2].kind == TokenKind::QualifiedName) return std::nullopt;
    const std::optional<std::string> name = quote_name_token(tokens[2]);
    if (!name) return std::nullopt;
    const std::optional<std::string> options = read_database_options(source, tokens);
    if (!options) return std::nullopt;
    return keyword_cell(head) + *name + *options + ";";
}

}  // namespace

std::optional<std::string> format_create_database(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_code(body);
    std::optional<std::string> out;
    if (tokens.size() >= 2 && token_is_word(tokens[0], "create") && token_is_word(tokens[1], "database")) {
        out = database_statement("create database", body, tokens);
    }
    return out ? std::move(out) : keep_statement(text);
}

std::optional<std::string> format_alter_database(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_code(body);
    if (tokens.size() < 4 || !token_is_word(tokens[0], "alter") || !token_is_word(tokens[1], "database")) {
        return std::nullopt;
    }
    const bool option_form =
        std::ranges::any_of(std::array<std::string_view, 4>{"with", "connection", "is_template", "allow_connections"},
                            [&](std::string_view word) { return token_is_word(tokens[3], word); });
    if (!option_form) return std::nullopt;
    return database_statement("alter database", body, tokens);
}

}  // namespace braxwell::sql_ddl
