/*
 * Works on token ranges and texts of a PL/pgSQL body. The layout functions that take tokens first
 * build SQL text with plpgsql_token_text and then hand it to the ir layout. That layout may
 * decline, and the functions differ in what follows: some pass on an empty optional, while the
 * condition functions keep the text and record a warning. The scans for a keyword or operator test
 * a token before adding its bracket step, so that only depth 0 matches. Nothing is kept between
 * calls except recorded warnings.
 */
#include "plpgsql/expressions.hpp"

#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/clause.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/statements.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

namespace {

// Removes exactly depth TABs or nothing: at depth 2, three leading TABs leave one, while a single
// TAB stays. The result is a view into the argument, which must outlive it.
std::string_view without_leading_tabs(std::string_view text, std::uint32_t depth) {
    const std::string indent(depth, '\t');
    if (text.starts_with(indent)) text.remove_prefix(indent.size());
    return text;
}

// PL/pgSQL assigns with either spelling, but "=" also compares. The token alone cannot tell the
// two apart, so callers must judge by its position.
bool is_assignment_operator(const Token& token) {
    return token.kind == TokenKind::Operator && (token.text == "=" || token.text == ":=");
}

}  // namespace

// --- Token writing ------------------------------------------------------------

void append_token_texts(std::span<const Token> tokens, std::string& out) {
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Whitespace) {
            out += token.text;
        } else {
            out += sql_ddl::token_text(token);
        }
    }
}

std::string join_token_texts(std::span<const Token> tokens) {
    std::string out;
    // Room for the run as written and a quote or two more.
    if (!tokens.empty() && tokens.back().end >= tokens.front().start)
        out.reserve(tokens.back().end - tokens.front().start + 2 * tokens.size());
    append_token_texts(tokens, out);
    return out;
}

std::string plpgsql_token_text(std::span<const Token> tokens) {
    // Joining comes first because the quoting step reads an expression as a whole text, not token
    // by token.
    return quote_keyword_column_names_in_expression(join_token_texts(tokens));
}

std::optional<std::size_t> find_top_level_keyword_token(std::span<const Token> tokens, std::string_view word) {
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // In "a (b in c) in d", a search for "in" passes over the first one at depth 1 and returns
        // the second.
        if (depth == 0 && token_is_keyword(tokens[i], word)) return i;
        depth += bracket_step(tokens[i]);
    }
    return std::nullopt;
}

// --- Layout -------------------------------------------------------------------

std::optional<std::string> format_single_line_expression(std::span<const Token> tokens) {
    std::optional<std::string> text = ir::format_expression_items(plpgsql_token_text(tokens), 0);
    // A line feed anywhere counts as spread over lines, even one at the very end.
    if (!text || text->find('\n') != std::string::npos) return std::nullopt;
    return text;
}

std::string format_condition_or_warn(std::string_view text) {
    const std::string_view trimmed = trim_sql_space(text);
    if (std::optional<std::string> formatted = ir::format_expression_items(trimmed, 0)) return std::move(*formatted);
    return keep_with_warning(WarningKind::Condition, trimmed);
}

std::optional<std::string> format_single_line_condition(std::span<const Token> tokens) {
    std::string text = format_condition_or_warn(plpgsql_token_text(tokens));
    // This is the only way to get nothing here: a condition the layout declines still comes back
    // as written if it fits on one line.
    if (text.find('\n') != std::string::npos) return std::nullopt;
    return text;
}

std::optional<std::string> format_prefixed_expression(std::span<const Token> tokens, std::uint32_t depth,
                                                      std::string_view prefix) {
    const std::optional<std::string> laid_out = ir::format_expression_items(plpgsql_token_text(tokens), depth);
    if (!laid_out) return std::nullopt;
    std::string_view rest = *laid_out;
    // At most one final line feed is dropped, so that the caller can append its own suffix or
    // separator directly.
    if (rest.ends_with('\n')) rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;
    // The first line follows the prefix; the later ones stand where the
    // layout put them.
    std::string out(depth, '\t');
    out += prefix;
    // The layout indents its first line too. Those TABs must go, since they would otherwise stand
    // between the prefix and the expression.
    out += without_leading_tabs(rest, depth);
    return out;
}

std::string format_keyword_condition_line(std::string_view keyword, std::span<const Token> tokens, std::uint32_t depth,
                                          std::string_view suffix) {
    const std::string text = plpgsql_token_text(tokens);
    std::optional<std::string> condition = format_condition_at_depth(text, depth);
    // This fallback always yields text, so the function has no failing result. Callers must reject
    // an empty condition themselves.
    if (!condition) condition = format_condition_or_warn(text);
    std::string out(depth, '\t');
    out += keyword;
    out += ' ';
    out += *condition;
    out += suffix;
    return out;
}

std::string render_condition_items(std::span<const ir::TreeItem> items, std::uint32_t depth) {
    // Brackets go first, so that "(a and b)" is recognised as a chain below and not taken for one
    // bracketed item.
    const std::span<const ir::TreeItem> condition = ir::unwrap_condition_brackets(items);
    if (const auto exprs = ir::parse_expressions(condition);
        exprs && exprs->size() == 1 && ir::is_boolean_chain(exprs->front())) {
        return ir::render_boolean_chain(exprs->front(), depth, depth + 1);
    }
    // The caller writes its keyword before this text, so the first line must not bring its own
    // indentation.
    return std::string(without_leading_tabs(ir::format_item_list(condition, depth), depth));
}

// --- Token tests of the statement dispatcher ----------------------------------

bool is_assignment_target_token(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
        case TokenKind::QualifiedName:
            return true;
        case TokenKind::Number:
            // Positional parameters arrive as Number tokens. The dollar sign separates $1, which
            // can be assigned to, from a plain 42.
            return token.text.starts_with('$');
        case TokenKind::Keyword:
            // Other keywords that may serve as variable names are left to is_keyword_assignment,
            // which also looks at the token after them.
            return token_is_keyword(token, "old") || token_is_keyword(token, "new");
        default:
            return false;
    }
}

bool is_keyword_assignment(std::span<const Token> tokens) {
    const std::optional<std::size_t> first = next_significant(tokens, 0);
    if (!first || !keyword_may_stand_as_name(tokens[*first])) return false;
    const std::optional<std::size_t> second = next_significant(tokens, *first + 1);
    // The operator must follow the name directly. A subscript or a dot between them gives false.
    return second && is_assignment_operator(tokens[*second]);
}

std::optional<AssignmentOperator> find_assignment_operator(std::span<const Token> tokens) {
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The first match wins: in "x := a = b" the position is that of ":=", and the later
        // comparison is not reached.
        if (depth == 0 && is_assignment_operator(tokens[i])) return AssignmentOperator{i, tokens[i].text};
        depth += bracket_step(tokens[i]);
    }
    return std::nullopt;
}

bool is_loop_keyword_at(bool check, std::size_t position, std::span<const Token> tokens) {
    // The bounds test comes before the access, so a position one past the last token is allowed
    // and gives false.
    return check && position < tokens.size() && token_is_keyword(tokens[position], "loop");
}

std::optional<std::span<const Token>> parenthesized_group_contents(std::span<const Token> tokens) {
    const std::optional<std::size_t> open = next_significant(tokens, 0);
    if (!open || !tokens[*open].is(TokenKind::Punct, "(")) return std::nullopt;
    int depth = 0;
    for (std::size_t i = *open; i < tokens.size(); ++i) {
        // Here the step is added before the test, unlike in the scans above: the opening bracket
        // has to raise the depth to 1 before a return to 0 can mean its partner was found.
        depth += bracket_step(tokens[i]);
        if (depth > 0) continue;
        // "(a) + (b)" reaches depth 0 after "a", but more tokens follow, so the first bracket does
        // not enclose the whole range.
        if (next_significant(tokens, i + 1)) return std::nullopt;
        // For "(a)" the opening bracket is at 0 and the closing one at 2, which gives one token
        // from index 1. "()" gives an empty range, which is not the same as no result.
        return tokens.subspan(*open + 1, i - *open - 1);
    }
    // The bracket is never closed.
    return std::nullopt;
}

// --- Declarations ---------------------------------------------------------------

std::string format_declaration_default(std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    int depth = 0;
    const Token* found = nullptr;
    for (const Token& token : tokens) {
        if (depth == 0 && (is_assignment_operator(token) || token_is_keyword(token, "default"))) {
            // Points into the tokens vector, which must stay unchanged until the last use of
            // found.
            found = &token;
            break;
        }
        depth += bracket_step(token);
    }
    if (found == nullptr) return collapse_whitespace(text);
    // For "numeric(10, 2) not null default 0" this is "numeric(10, 2) not null". The comma inside
    // the brackets plays no part in the search.
    const std::string before = collapse_whitespace(trim_sql_space(text.substr(0, found->start)));
    const std::string_view op = found->kind == TokenKind::Keyword ? std::string_view("default") : found->text;
    const std::string quoted = quote_keyword_column_names_in_expression(trim_sql_space(text.substr(found->end)));
    std::string out = before;
    // When the operator comes first, as in ":= 0", no blank may precede it.
    if (!out.empty()) out += ' ';
    out += op;
    out += ' ';
    out += ir::format_item_list(ir::parse_tree(quoted), 1);
    return out;
}

}  // namespace braxwell::plpgsql
