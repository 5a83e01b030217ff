/*
 * Writes a SET or RESET action on a database, role or user as two lines: the object and its name
 * in front, the clause below. The statement is collapsed and tokenized, then read by position:
 * object word, name, an optional IN DATABASE part, the clause. Whatever does not fit a step gives
 * nothing.
 */
#include "sql_ddl/alter_settings.hpp"

#include <vector>

#include "base/unicode.hpp"
#include "definitions/settings.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_set_reset(std::string_view text, const FormatOptions& /*options*/) {
    // A statement of another form is declined; its route hands it to the
    // generic formatter and to no later route.
    std::string_view body = statement_body(text);
    // The tokens are cut from this string, so format_set_or_reset has to get it, not body, as
    // their source text.
    const std::string prepared = collapse_whitespace(body);
    const std::vector<Token> tokens = tokenize_without_whitespace(prepared);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    if (refs.size() < 3 || !token_is_word(*refs[0], "alter")) return std::nullopt;
    std::string object;
    for (std::string_view word : {"database", "role", "user"}) {
        if (token_is_word(*refs[1], word)) object = word;
    }
    if (object.empty()) return std::nullopt;

    std::optional<std::string> name;
    if (object == "database") {
        // A dotted name leaves name empty, which declines the statement below.
        if (refs[2]->kind != TokenKind::QualifiedName) name = quote_name_token(*refs[2]);
    } else if (token_is_keyword(*refs[2], "all")) {
        name = "all";
    } else {
        name = format_role_name(*refs[2]);
    }
    if (!name) return std::nullopt;

    std::string database;
    std::size_t action = 3;
    // In ALTER ROLE bob IN DATABASE shop SET ..., shop is token 5 and the clause starts at 6;
    // without the part it starts at 3.
    if (is_word_at(refs, 3, "in") && is_word_at(refs, 4, "database") && refs.size() > 5) {
        const auto db = quote_name_token(*refs[5]);
        if (!db) return std::nullopt;
        database = " in database " + *db;
        action = 6;
    }
    const auto clause = format_set_or_reset(std::span(refs).subspan(action), prepared);
    if (!clause) return std::nullopt;
    return keyword_cell("alter " + object) + *name + database + "\n" + *clause + ";";
}

}  // namespace braxwell::sql_ddl
