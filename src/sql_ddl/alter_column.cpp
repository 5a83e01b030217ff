#include "sql_ddl/alter_column.hpp"

#include <cstdint>
#include <vector>

#include "base/ascii.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "definitions/option_lists.hpp"
#include "definitions/sequence_options.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "sql_ddl/table_constraints.hpp"
#include "sql_ddl/table_elements.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The clauses of an added column stand one per line at four TABs.
constexpr std::string_view COLUMN_CLAUSE_BREAK = "\n\t\t\t\t";

// The token at i is a keyword or identifier (quoted or not) spelling the
// word.
bool spells_at(std::span<const Token* const> tokens, std::size_t i, std::string_view word) {
    return token_spells(token_at(tokens, i), word);
}

std::string plain_fragment(std::span<const Token* const> tokens, std::string_view text) {
    return format_sql_fragment(tokens, text, std::nullopt, {});
}

// An expression laid out at the depth when it is one expression the
// expression layout takes; otherwise the tokens as one fragment.
std::string format_value_expression(std::span<const Token* const> tokens, std::string_view text, std::uint32_t depth) {
    const std::string_view source = source_from(tokens, 0, text);
    if (!source.empty() && ir::format_expression_text(source)) return ir::format_expression_at_depth(source, depth);
    return plain_fragment(tokens, text);
}

// keyword, a blank and the parenthesised expression that ends the tokens
// (the words before its "(" are what the keyword stands for). Nothing
// without a "(" or when the tokens do not end with ")".
std::optional<std::string> format_keyword_parenthesized(std::span<const Token* const> tokens, std::string_view text,
                                                        std::string_view keyword, std::uint32_t depth) {
    std::size_t open = 0;
    while (open < tokens.size() && !is_punct_at(tokens, open, "(")) ++open;
    if (open == tokens.size() || !is_punct_at(tokens, tokens.size() - 1, ")")) return std::nullopt;
    return std::string(keyword) + " " + format_value_expression(tokens.subspan(open), text, depth);
}

// The new type of SET DATA TYPE or TYPE, with its COLLATE and USING.
std::string format_column_type_change(std::span<const Token* const> tokens, std::string_view text) {
    const std::optional<std::size_t> using_at = find_top_level_word(tokens, "using");
    if (!using_at) return format_type_with_collation(tokens, text);
    return format_type_with_collation(tokens.first(*using_at), text) + " using " +
           format_value_expression(tokens.subspan(*using_at + 1), text, 3);
}

// One constraint of an added column, in its column form.
std::string format_column_clause(std::span<const Token* const> tokens, std::string_view text) {
    if (spells_at(tokens, 0, "check")) {
        if (auto check = format_keyword_parenthesized(tokens, text, "check", 5)) return std::move(*check);
    } else if (spells_at(tokens, 0, "constraint") && tokens.size() >= 3 && is_word_token(*tokens[1])) {
        return "constraint " + quote_identifier(tokens[1]->text) + " " + format_column_clause(tokens.subspan(2), text);
    }
    return canonicalize_sequence_as_type(format_sql_fragment(tokens, text, std::nullopt, SEQUENCE_OPTION_WORDS));
}

// IF NOT EXISTS before an added column's definition.
bool has_if_not_exists(std::span<const Token* const> tokens) {
    return tokens.size() >= 3 && is_word_at(tokens, 0, "if") && is_word_at(tokens, 1, "not") &&
           is_word_at(tokens, 2, "exists");
}

// The value of an ALTER COLUMN sub-action (sub in lower case).
std::string format_sub_action_value(std::string_view sub, std::span<const Token* const> rest, std::string_view text) {
    if (is_one_of(sub, {"set", "reset", "options"})) {
        if (auto list = format_object_option_list("column", sub, rest)) return std::move(*list);
    }
    if (sub == "set") {
        if (spells_at(rest, 0, "data") && spells_at(rest, 1, "type")) {
            return "data type " + format_column_type_change(rest.subspan(2), text);
        }
        if (spells_at(rest, 0, "default")) return "default " + format_value_expression(rest.subspan(1), text, 3);
        if (spells_at(rest, 0, "generated")) return format_sequence_options(rest, text, "set");
        if (spells_at(rest, 0, "expression")) {
            if (auto expression = format_keyword_parenthesized(rest.subspan(1), text, "expression as", 3)) {
                return std::move(*expression);
            }
        }
        return format_sql_fragment(rest, text, "set", {});
    }
    if (sub == "add" && spells_at(rest, 0, "generated")) return format_sequence_options(rest, text, "add");
    if (sub == "type") return format_column_type_change(rest, text);
    return format_sql_fragment(rest, text, sub, {});
}

}  // namespace

std::string format_type_with_collation(std::span<const Token* const> tokens, std::string_view text) {
    // The type is read from its text, as a column definition's is: written
    // as a fragment, a type keyword with modifiers (float(24)) would come
    // out as a name called like a function.
    const std::optional<std::size_t> collate = find_top_level_word(tokens, "collate");
    const std::size_t type_end = collate && *collate > 0 ? *collate : tokens.size();
    std::string type = format_type_name(token_range_text(tokens, 0, type_end, text));
    if (type_end == tokens.size()) return type;
    return type + " " + plain_fragment(tokens.subspan(*collate), text);
}

std::optional<std::string> format_alter_column(const Token& column, const Token& sub_action,
                                               std::span<const Token* const> rest, std::string_view text) {
    std::string name;
    if (column.kind == TokenKind::Number) {
        // An index column given by its position: ALTER INDEX i ALTER COLUMN 2.
        name = column.text;
    } else if (column.kind == TokenKind::QualifiedName) {
        return std::nullopt;
    } else if (auto quoted = quote_name_token(column)) {
        name = std::move(*quoted);
    } else {
        return std::nullopt;
    }
    if (!is_word_token(sub_action)) return std::nullopt;
    const std::string sub = ascii_lowered(sub_action.text);
    return "\talter column\t" + name + "\n\t\t" + sub + tabs_to_value_column(16 + sub.size()) +
           format_sub_action_value(sub, rest, text);
}

bool added_column_clauses_conflict(std::span<const Token* const> tokens, std::string_view text) {
    if (has_if_not_exists(tokens)) tokens = tokens.subspan(3);
    const std::optional<ColumnDefinition> definition = parse_column_definition(tokens, text, false);
    return definition && definition->clauses_conflict;
}

std::optional<std::string> format_add_column(std::span<const Token* const> tokens, std::string_view text,
                                             std::string_view keyword) {
    std::string_view if_not_exists;
    if (has_if_not_exists(tokens)) {
        if_not_exists = "if not exists ";
        tokens = tokens.subspan(3);
    }
    if (tokens.size() < 2) return std::nullopt;
    const Token& first = *tokens.front();
    if (first.kind == TokenKind::Keyword) {
        const KeywordCategory category = keyword_category(ascii_lowered(first.text));
        if (category == KeywordCategory::Reserved || category == KeywordCategory::TypeFuncName) return std::nullopt;
    } else if (first.kind != TokenKind::Identifier) {
        return std::nullopt;
    }
    const std::optional<ColumnDefinition> definition = parse_column_definition(tokens, text, false);
    if (!definition || definition->clauses_conflict) return std::nullopt;

    std::string out = keyword_line(keyword, 1);
    out += if_not_exists;
    out += quote_identifier(definition->column.name);
    for (const std::string& piece : column_clause_pieces(definition->column)) {
        out += COLUMN_CLAUSE_BREAK;
        out += piece;
    }
    for (const std::string& hoisted : definition->hoisted) {
        const std::string column_form = inline_column_constraint(hoisted, definition->column.name);
        const std::vector<Token> clause_tokens = tokenize_without_whitespace(column_form);
        const std::vector<const Token*> refs = non_whitespace_token_refs(clause_tokens);
        out += COLUMN_CLAUSE_BREAK;
        out += format_column_clause(refs, column_form);
    }
    return out;
}

}  // namespace braxwell::sql_ddl
