#include "plpgsql/raise.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "layout/layout.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "plpgsql/statements.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

namespace {

using Tokens = std::span<const Token>;

constexpr std::array<std::string_view, 6> RAISE_LEVELS = {"debug", "log", "info", "notice", "warning", "exception"};

// The items GET DIAGNOSTICS can read; after the assignment operator they are
// words of PL/pgSQL, not variables, and stand bare.
constexpr std::array<std::string_view, 13> DIAGNOSTICS_ITEM_NAMES = {
    "row_count",         "pg_context",          "table_name",           "column_name",      "schema_name",
    "message_text",      "pg_routine_oid",      "constraint_name",      "pg_datatype_name", "returned_sqlstate",
    "pg_exception_hint", "pg_exception_detail", "pg_exception_context",
};

bool has_significant(Tokens tokens) { return next_significant(tokens, 0).has_value(); }

bool is_raise_level(const Token& token) {
    if (token.kind != TokenKind::Keyword) return false;
    for (std::string_view level : RAISE_LEVELS) {
        if (token_is_keyword(token, level)) return true;
    }
    return false;
}

// One option of RAISE ... USING: its name in lower case and the tokens of its
// value.
struct UsingOption {
    std::string name;
    Tokens value;
};

// The options after USING, each "name = value"; nothing when a piece is
// not an unquoted word, "=" and a value.
std::optional<std::vector<UsingOption>> read_using_options(Tokens tokens) {
    std::vector<UsingOption> options;
    for (const Tokens piece : split_token_run_at_commas(tokens)) {
        // PL/pgSQL knows the option names only unquoted.
        const auto name = next_significant(piece, 0);
        if (!name || !is_word_token(piece[*name]) || written_quoted(piece[*name])) return std::nullopt;
        const auto equals = next_significant(piece, *name + 1);
        if (!equals || !piece[*equals].is(TokenKind::Operator, "=")) return std::nullopt;
        const Tokens value = piece.subspan(*equals + 1);
        if (!has_significant(value)) return std::nullopt;
        options.push_back({ascii_lowered(piece[*name].text), value});
    }
    return options;
}

// The number of comma-separated pieces after USING that hold a token.
std::size_t count_using_pieces(Tokens tokens) {
    std::size_t count = 0;
    for (const Tokens piece : split_token_run_at_commas(tokens)) count += has_significant(piece) ? 1 : 0;
    return count;
}

// The condition of RAISE [level] condition: its words in lower case
// (condition names are PL/pgSQL's own words) and the string of SQLSTATE as
// written. A word written in quotes stays quoted: bare, "notice" would be
// read as the level and "Division_By_Zero" as another condition.
std::optional<std::string> raise_condition_text(Tokens tokens) {
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Whitespace) continue;
        if (!out.empty()) out += ' ';
        if (is_word_token(token) && !written_quoted(token)) {
            out += ascii_lowered(token.text);
        } else if (token.kind == TokenKind::Identifier || is_literal_token(token)) {
            out += sql_ddl::token_text(token);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// One item of GET DIAGNOSTICS, its tokens joined by single blanks: the
// target before the assignment operator written as a name, a known item
// name after it bare.
std::optional<std::string> diagnostics_item_text(Tokens tokens) {
    std::string out;
    bool after_operator = false;
    for (const Token& token : tokens) {
        std::string text;
        switch (token.kind) {
            case TokenKind::Whitespace:
                continue;
            case TokenKind::Keyword:
                text = ascii_lowered(token.text);
                break;
            case TokenKind::Identifier: {
                std::string lowered = ascii_lowered(token.text);
                const bool item_name = std::find(DIAGNOSTICS_ITEM_NAMES.begin(), DIAGNOSTICS_ITEM_NAMES.end(),
                                                 lowered) != DIAGNOSTICS_ITEM_NAMES.end();
                // A quoted item name is no item name to PL/pgSQL.
                const bool bare = after_operator && item_name && !written_quoted(token);
                text = bare ? std::move(lowered) : sql_ddl::token_text(token);
                break;
            }
            case TokenKind::QualifiedName:
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
            case TokenKind::Number:
                text = sql_ddl::token_text(token);
                break;
            case TokenKind::Operator:
                if (token.text != "=" && token.text != ":=") return std::nullopt;
                text = token.text;
                after_operator = true;
                break;
            default:
                return std::nullopt;
        }
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

}  // namespace

std::optional<std::string> format_using_options_inline(std::span<const Token> tokens) {
    const auto options = read_using_options(tokens);
    if (!options) return std::nullopt;
    std::string out = " using";
    for (std::size_t i = 0; i < options->size(); ++i) {
        const UsingOption& option = (*options)[i];
        const auto value = format_single_line_expression(option.value);
        if (!value) return std::nullopt;
        out += i == 0 ? " " : ", ";
        out += option.name + " = " + *value;
    }
    return out;
}

std::optional<std::string> format_using_options_block(std::span<const Token> tokens, std::uint32_t depth) {
    const auto options = read_using_options(tokens);
    if (!options) return std::nullopt;
    const std::string indent(depth, '\t');
    std::string out = "\n" + indent + "\tusing\t\t";
    for (std::size_t i = 0; i < options->size(); ++i) {
        const UsingOption& option = (*options)[i];
        const auto value = format_expression_unindented(option.value, depth + 3);
        if (!value) return std::nullopt;
        if (i > 0) out += ",\n" + indent + "\t\t\t";
        out += option.name + " = " + *value;
    }
    return out;
}

std::optional<std::string> format_raise_statement(std::span<const Token> tokens, std::uint32_t depth) {
    const auto raise = next_significant(tokens, 0);
    if (!raise || !token_is_keyword(tokens[*raise], "raise")) return std::nullopt;
    const std::string indent(depth, '\t');
    auto next = next_significant(tokens, *raise + 1);
    if (!next) return indent + "raise;";

    std::string head = "raise";
    if (is_raise_level(tokens[*next])) {
        head += " " + ascii_lowered(tokens[*next].text);
        next = next_significant(tokens, *next + 1);
        if (!next) return indent + head + ";";
    }

    if (!is_literal_token(tokens[*next])) {
        // RAISE [level] condition [USING ...], the condition possibly empty.
        const Tokens rest = tokens.subspan(*next);
        const auto using_at = find_top_level_keyword_token(rest, "using");
        const auto condition = raise_condition_text(rest.first(using_at.value_or(rest.size())));
        if (!condition) return std::nullopt;
        if (!condition->empty()) head += " " + *condition;
        if (!using_at) return indent + head + ";";
        const Tokens options = rest.subspan(*using_at + 1);
        if (count_using_pieces(options) == 1) {
            if (const auto inline_text = format_using_options_inline(options)) {
                return indent + head + *inline_text + ";";
            }
        }
        const auto block = format_using_options_block(options, depth);
        if (!block) return std::nullopt;
        return indent + head + *block + ";";
    }

    // RAISE [level] 'format' [, argument ...] [USING ...]. A format string
    // continued over lines (one token) keeps each piece on a line of its
    // own, under the first at the value column, since a line break must
    // stand between them.
    const auto [message, continued] = indent_string_pieces(sql_ddl::token_text(tokens[*next]), indent + "\t\t\t");
    const Tokens rest = tokens.subspan(*next + 1);
    const auto using_at = find_top_level_keyword_token(rest, "using");
    // Each argument follows a comma: nothing stands between the format and
    // the first comma, and no argument is empty.
    std::vector<Tokens> arguments = split_token_run_at_commas(rest.first(using_at.value_or(rest.size())));
    if (has_significant(arguments.front())) return std::nullopt;
    arguments.erase(arguments.begin());
    for (const Tokens argument : arguments) {
        if (!has_significant(argument)) return std::nullopt;
    }
    const Tokens options = using_at ? rest.subspan(*using_at + 1) : Tokens{};
    if (arguments.empty() && !using_at && !continued) return indent + head + " " + message + ";";
    if (arguments.empty() && !continued && count_using_pieces(options) <= 1) {
        if (const auto inline_text = format_using_options_inline(options)) {
            return indent + head + " " + message + *inline_text + ";";
        }
    }
    std::string out = indent + head + tabs_to_value_column(head.size()) + message;
    for (const Tokens argument : arguments) {
        const auto text = format_prefixed_expression(argument, depth + 3, "");
        if (!text) return std::nullopt;
        out += ",\n" + *text;
    }
    if (using_at) {
        const auto block = format_using_options_block(options, depth);
        if (!block) return std::nullopt;
        out += *block;
    }
    return out + ";";
}

std::optional<std::string> format_assert_statement(std::span<const Token> tokens, std::uint32_t depth) {
    const auto assert_at = next_significant(tokens, 0);
    if (!assert_at || !token_is_keyword(tokens[*assert_at], "assert")) return std::nullopt;
    const Tokens rest = tokens.subspan(*assert_at + 1);
    const std::vector<Tokens> pieces = split_token_run_at_commas(rest);
    if (!has_significant(pieces.front())) return std::nullopt;
    const std::string condition = format_keyword_condition_line("assert", pieces.front(), depth, "");
    if (pieces.size() == 1) return condition + ";";

    // The message is everything after the first comma. It follows the
    // condition's last line, its own further lines where the layout puts
    // them (a string constant continued over lines, a CASE).
    const Tokens message = rest.subspan(pieces.front().size() + 1);
    const auto text = format_prefixed_expression(message, depth, "");
    if (!text) return std::nullopt;
    return condition + ", " + text->substr(depth) + ";";
}

std::optional<std::string> format_get_diagnostics(std::span<const Token> tokens, std::uint32_t depth) {
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (significant.size() < 2 || !token_is_keyword(tokens[significant[0]], "get")) return std::nullopt;
    std::string head = "get diagnostics";
    std::size_t at = 1;
    const Token& area = tokens[significant[1]];
    if (is_word_token(area) && !written_quoted(area) &&
        (ascii_iequals(area.text, "current") || ascii_iequals(area.text, "stacked"))) {
        head = "get " + ascii_lowered(area.text) + " diagnostics";
        ++at;
    }
    if (at >= significant.size() || !token_is_keyword(tokens[significant[at]], "diagnostics")) return std::nullopt;

    // Items are cut at every comma: a bracket has no place in them.
    std::vector<std::string> items;
    const std::size_t first = significant[at] + 1;
    for (std::size_t start = first, i = first; i <= tokens.size(); ++i) {
        if (i < tokens.size() && !tokens[i].is(TokenKind::Punct, ",")) continue;
        auto text = diagnostics_item_text(tokens.subspan(start, i - start));
        if (!text) return std::nullopt;
        items.push_back(std::move(*text));
        start = i + 1;
    }

    const std::string indent(depth, '\t');
    if (items.size() == 1) return indent + head + " " + items.front() + ";";
    std::string out = indent + head + tabs_to_value_column(head.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ",\n" + indent + "\t\t\t";
        out += items[i];
    }
    return out + ";";
}

}  // namespace braxwell::plpgsql
