// CREATE [OR REPLACE] TRANSFORM FOR type LANGUAGE lang (FROM SQL WITH
// FUNCTION f(args), TO SQL WITH FUNCTION g(args)): the type and the
// language on two lines, the two functions in a bracket block, each item's
// "sql" and function aligned at column 56.
#include "sql_ddl/transform.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/columns.hpp"
#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

bool is_word(std::span<const Token> kinds, std::size_t i, std::string_view word) {
    return i < kinds.size() && token_is_word(kinds[i], word);
}

// FROM SQL WITH FUNCTION f(args) or TO SQL WITH FUNCTION f(args); nothing
// for any other item.
std::optional<std::string> format_transform_item(std::span<const Token> item) {
    std::string_view direction;
    if (is_word(item, 0, "from")) {
        direction = "from";
    } else if (is_word(item, 0, "to")) {
        direction = "to";
    } else {
        return std::nullopt;
    }
    if (!is_word(item, 1, "sql") || !is_word(item, 2, "with") || !is_word(item, 3, "function")) {
        return std::nullopt;
    }
    const auto function = format_routine_signature(item.subspan(4));
    if (!function) return std::nullopt;
    // The item starts at column 32; "sql" and the function stand at 56.
    constexpr std::size_t ITEM_COLUMN = 32;
    constexpr std::size_t SQL_COLUMN = 56;
    std::string out(direction);
    out += tabs(tabs_between(ITEM_COLUMN + direction.size(), SQL_COLUMN));
    out += "sql\n\t\t\t\t\twith function\t";
    out += *function;
    return out;
}

std::optional<std::string> format_transform_parts(std::string_view text, const FormatOptions& options) {
    std::vector<Token> kinds = tokenize_without_whitespace(statement_body(text));
    if (!is_word(kinds, 0, "create")) return std::nullopt;
    std::string header = "create";
    std::size_t pos = 1;
    if (is_word(kinds, 1, "or") && is_word(kinds, 2, "replace")) {
        if (!options.strip_or_replace) header += " or replace";
        pos = 3;
    }
    if (!is_word(kinds, pos, "transform") || !is_word(kinds, pos + 1, "for") || pos + 2 >= kinds.size()) {
        return std::nullopt;
    }
    header += " transform for";
    // A type of one token: the word after it must be LANGUAGE.
    const auto type = format_argument_type(std::span<const Token>(kinds).subspan(pos + 2, 1));
    if (!type) return std::nullopt;
    pos += 3;
    if (!is_word(kinds, pos, "language") || pos + 1 >= kinds.size()) return std::nullopt;
    const auto language = format_bare_name(kinds[pos + 1]);
    if (!language) return std::nullopt;
    pos += 2;
    if (pos >= kinds.size() || !kinds[pos].is(TokenKind::Punct, "(") ||
        find_closing_paren(kinds, pos) != kinds.size() - 1) {
        return std::nullopt;
    }
    const std::span<const Token> inside = std::span<const Token>(kinds).subspan(pos + 1, kinds.size() - pos - 2);
    if (inside.empty()) return std::nullopt;
    std::vector<std::string> items;
    for (const std::span<const Token> group : split_token_run_at_commas(inside)) {
        auto item = format_transform_item(group);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return keyword_cell(header) + *type + "\n" + keyword_line("language", 1) + *language + " " +
           format_bracket_block('(', items, 3) + ";";
}

}  // namespace

std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& options) {
    if (auto formatted = format_transform_parts(text, options)) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
