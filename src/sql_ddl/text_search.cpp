/*
 * Checks a CREATE TEXT SEARCH statement token by token against one fixed shape and writes it on a
 * keyword cell, its options in the order set for its kind. A statement that does not fit goes to
 * keep_statement instead.
 */
#include "sql_ddl/text_search.hpp"

#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/option_lists.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// CREATE TEXT SEARCH kind name (options); nothing for any other shape or
// an option list that cannot be written.
std::optional<std::string> format_text_search_parts(std::string_view text) {
    std::string_view body = statement_body(text);
    std::vector<Token> kinds = tokenize_without_whitespace(body);
    // The shortest shape, with an empty option list, has seven tokens: create, text, search, kind,
    // name and two brackets. Testing the size first keeps the indexes up to 5 in range.
    if (kinds.size() < 7 || !token_is_word(kinds[0], "create") || !token_is_word(kinds[1], "text") ||
        !token_is_word(kinds[2], "search") || !is_word_token(kinds[3]) || written_quoted(kinds[3])) {
        return std::nullopt;
    }
    const std::string kind = ascii_lowered(kinds[3].text);
    // The four kinds are exactly those with an option order.
    const std::span<const std::string_view> order = text_search_option_order(kind);
    if (order.empty()) return std::nullopt;
    const std::optional<std::string> name = quote_name_token(kinds[4]);
    // The list's closing bracket must be the last token, so a statement with more text behind it
    // is declined.
    if (!name || !kinds[5].is(TokenKind::Punct, "(") || find_closing_paren(kinds, 5) != kinds.size() - 1) {
        return std::nullopt;
    }
    // Which kind of value an option takes depends on the object kind too, hence the lambda that
    // binds it.
    const std::optional<std::string> options = format_definition_options(
        [&kind](std::string_view option) { return text_search_option_value_kind(kind, option); }, kinds, 5, order);
    if (!options) return std::nullopt;
    return keyword_cell("create text search " + kind) + *name + " " + *options + ";";
}

}  // namespace

std::optional<std::string> format_text_search_definition(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_text_search_parts(text)) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
