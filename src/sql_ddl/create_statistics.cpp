/*
 * Rewrites one CREATE STATISTICS statement by walking a single index over its tokens: the head, an
 * optional name, a bracketed list of kinds, the ON list and the FROM clause, in that order. Each
 * step leaves the index on the first token it did not take, and the next step decides by that
 * token. The output is built up alongside, but expressions and the FROM clause are cut from the
 * source text by token offsets and handed to the query formatter. As soon as a step yields
 * nothing, the partial output is dropped and the whole input goes to keep_statement.
 */
#include "sql_ddl/create_statistics.hpp"

#include <cstddef>
#include <utility>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/stmt/from.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// The source text from the start of refs[first] to the end of refs[last].
std::string_view refs_text(Refs refs, std::size_t first, std::size_t last, std::string_view source) {
    // Token offsets count from the start of the source they were read from, so source must be that
    // same text. Cutting it keeps what stands between the tokens as written.
    return source.substr(refs[first]->start, refs[last]->end - refs[first]->start);
}

// One item of the ON list from i on: a bracketed expression or a call
// through the expression formatter, a column as a quoted name. A keyword
// that names no column (current_date, current_user, ...) is a call without
// brackets. i moves past it. Nothing when the item is missing or its
// formatter declines.
std::optional<std::string> read_on_item(Refs refs, std::string_view source, std::size_t& i) {
    const Token* token = token_at(refs, i);
    if (token == nullptr) return std::nullopt;
    std::size_t open = i;
    if (!token->is(TokenKind::Punct, "(")) {
        // Quoting such a word would turn the call into a column of that name, so it goes to the
        // expression formatter as a one-token text.
        if (token->kind == TokenKind::Keyword && !keyword_may_stand_as_name(*token) && !is_punct_at(refs, i + 1, "(")) {
            const std::string_view call = refs_text(refs, i, i, source);
            ++i;
            return ir::format_expression_text(call);
        }
        if (!is_punct_at(refs, i + 1, "(") || !(is_word_token(*token) || token->kind == TokenKind::QualifiedName)) {
            ++i;
            return quote_name_token(*token);
        }
        // Only open moves to the bracket; i stays on the function name. For lower(a) with lower at
        // 5, open is 6 and close is 8, the text covers tokens 5 to 8, and i ends at 9.
        open = i + 1;
    }
    const auto close = find_closing_paren(refs, open);
    if (!close) return std::nullopt;
    auto expression = ir::format_expression_text(refs_text(refs, i, *close, source));
    i = *close + 1;
    return expression;
}

// The ON list from i (the word ON) on: at least one item, items separated by
// commas. i moves past the list.
std::optional<std::vector<std::string>> read_on_list(Refs refs, std::string_view source, std::size_t& i) {
    std::vector<std::string> items;
    ++i;
    while (true) {
        auto item = read_on_item(refs, source, i);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
        // The first token that is not a comma ends the list without an error; the caller judges
        // it. In "on a + b" the list is just a, and the caller then rejects the "+".
        if (!is_punct_at(refs, i, ",")) return items;
        ++i;
    }
}

}  // namespace

std::optional<std::vector<std::string>> format_statistics_kinds(Refs tokens) {
    std::vector<std::string> kinds;
    // Kinds stand at even positions and commas at odd ones, hence the step of two. "a, b" has
    // three tokens and is read at 0 and 2; in "a b" the token at 1 is no comma, so the list fails.
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const Token& token = *tokens[i];
        if (token.kind == TokenKind::Keyword) {
            kinds.push_back(token.text);
        } else if (token.kind == TokenKind::Identifier) {
            kinds.push_back(quote_identifier_if_needed(token.text));
        } else {
            return std::nullopt;
        }
        if (i + 1 < tokens.size() && !tokens[i + 1]->is(TokenKind::Punct, ",")) return std::nullopt;
        if (i + 1 == tokens.size() - 1) return std::nullopt;  // a comma that ends the list
    }
    // Reached with no kinds only for empty brackets, as the loop then never runs.
    if (kinds.empty()) return std::nullopt;
    return kinds;
}

std::optional<std::string> format_statistics_from_clause(std::string_view text) {
    const std::vector<ir::TreeItem> items = ir::parse_tree(text);
    if (items.empty() || ir::holds_stray_default_values(items)) return std::nullopt;
    return ir::format_from_clause(ir::Clause{"from", items, 1});
}

std::optional<std::string> format_create_statistics(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view source = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    // The refs point into tokens, which must stay alive and unchanged while they are used.
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (!is_word_at(refs, 0, "create") || !is_word_at(refs, 1, "statistics")) return keep_statement(text);
    std::string head = "create statistics";
    std::size_t i = 2;
    // All three words are needed; otherwise "if" is left at position 2 to be read as the name.
    if (is_word_at(refs, 2, "if") && is_word_at(refs, 3, "not") && is_word_at(refs, 4, "exists")) {
        head += " if not exists";
        i = 5;
        if (i >= refs.size()) return keep_statement(text);
    }

    std::string head_line = head;
    // A statement may go straight to its kinds or to ON; neither token may then be taken for the
    // name.
    const bool named = !is_punct_at(refs, i, "(") && !is_word_at(refs, i, "on");
    if (named) {
        const auto name = quote_name_token(token_at(refs, i));
        if (!name) return keep_statement(text);
        head_line = keyword_cell(head) + *name;
        ++i;
    }
    if (is_punct_at(refs, i, "(")) {
        const auto close = find_closing_paren(refs, i);
        if (!close) return keep_statement(text);
        // The span leaves out both brackets. In "create statistics s (a, b)" they stand at 3 and
        // 7, so it starts at 4 and holds three tokens, and i moves on to 8.
        const auto kinds = format_statistics_kinds(Refs(refs).subspan(i + 1, *close - i - 1));
        if (!kinds) return keep_statement(text);
        const std::string list = break_parenthesized_list("(" + join_texts(*kinds, ", ") + ")", 3);
        head_line = named ? head_line + " " + list : keyword_cell(head) + list;
        i = *close + 1;
    }

    std::string out = head_line;
    if (is_word_at(refs, i, "on")) {
        const auto items = read_on_list(refs, source, i);
        if (!items) return keep_statement(text);
        out += "\n" + format_keyword_list_line("on", *items);
    }
    if (is_word_at(refs, i, "from")) {
        if (i + 1 >= refs.size()) return keep_statement(text);
        // The clause takes everything up to the end of the source, so no check for leftover tokens
        // follows it.
        const auto from = format_statistics_from_clause(trim_sql_space(source.substr(refs[i + 1]->start)));
        if (!from) return keep_statement(text);
        out += "\n" + *from;
    } else if (i != refs.size()) {
        return keep_statement(text);
    }
    return out + ";";
}

}  // namespace braxwell::sql_ddl
