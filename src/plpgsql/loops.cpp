/*
 * Writes the header of a for, foreach or while loop at a given depth, without the closing loop
 * keyword. format_loop_header chooses by the first keyword. For a for loop, the source after IN is
 * tried in a fixed order: EXECUTE, a query, EXPLAIN, an integer range, a one-line expression and
 * last a cursor call. A part that cannot be read makes the whole header come back as nothing, so
 * no half-written header gets out. A while condition is the exception, as it is kept as written
 * with a warning.
 */
#include <string_view>

#include "base/ascii.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "plpgsql/cursors.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/embedded.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "plpgsql/statements.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

namespace {

using Tokens = std::span<const Token>;

// The loop variables before IN: one name per comma piece, each written in
// double quotes (a keyword that names a variable too), a name qualified by
// a block label part by part; nothing for a number or a piece of several
// tokens.
std::optional<std::string> loop_target_text(Tokens tokens) {
    std::string out;
    for (const Tokens piece : split_token_run_at_commas(tokens)) {
        const auto only = next_significant(piece, 0);
        // An empty piece and a piece such as "a[1]" both end here, because a target must be
        // exactly one significant token.
        if (!only || next_significant(piece, *only + 1)) return std::nullopt;
        const Token& token = piece[*only];
        std::string name;
        if (token.kind == TokenKind::Identifier || token.kind == TokenKind::QualifiedName) {
            name = sql_ddl::token_text(token);
        } else if (token.kind == TokenKind::Keyword) {
            // Unquoted words fold to lower case in PostgreSQL, but quoted ones do not. Quoting
            // Name without lowering it would therefore refer to a different variable.
            name = "\"" + ascii_lowered(token.text) + "\"";
        } else {
            return std::nullopt;
        }
        // A name always holds at least its quotes, so an empty out can only mean the first piece.
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// One bound or step of an integer range, flat.
std::optional<std::string> range_part(Tokens tokens) {
    // Turns a missing bound, as in "1.." with nothing after it, into a refusal of the whole range.
    if (!next_significant(tokens, 0)) return std::nullopt;
    return ir::format_expression_text(plpgsql_token_text(tokens));
}

// [REVERSE] low .. high [BY step], written "low..high by step".
std::optional<std::string> format_for_range(Tokens tokens) {
    auto first = next_significant(tokens, 0);
    if (!first) return std::nullopt;
    std::string out;
    // PL/pgSQL reads REVERSE and BY as its words only unquoted.
    if (token_is_word(tokens[*first], "reverse")) {
        out = "reverse ";
        // From here on indices count from the token after REVERSE, and first no longer fits the
        // shortened range.
        tokens = tokens.subspan(*first + 1);
    }
    std::optional<std::size_t> dots;
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size() && !dots; ++i) {
        if (depth == 0 && tokens[i].is(TokenKind::Punct, ".")) {
            // The range operator arrives as two "." tokens. A single dot is not enough, and white
            // space between the two is accepted.
            const auto next = next_significant(tokens, i + 1);
            if (next && tokens[*next].is(TokenKind::Punct, ".")) dots = i;
        }
        depth += bracket_step(tokens[i]);
    }
    if (!dots) return std::nullopt;
    // The lookup cannot fail, since dots was set only after this second dot had been found. With
    // the tokens 1, dot, dot, 10, blank, by, blank, 2, dots is 1, high_start is 3, high_end
    // becomes 5 and the step begins at 6.
    const std::size_t high_start = *next_significant(tokens, *dots + 1) + 1;
    std::size_t high_end = tokens.size();
    depth = 0;
    for (std::size_t i = high_start; i < tokens.size(); ++i) {
        // Only depth 0 counts, so the BY of an ORDER BY inside a bracketed subquery does not end
        // the upper bound.
        if (depth == 0 && token_is_word(tokens[i], "by")) {
            high_end = i;
            break;
        }
        depth += bracket_step(tokens[i]);
    }
    const auto low = range_part(tokens.first(*dots));
    const auto high = range_part(tokens.subspan(high_start, high_end - high_start));
    if (!low || !high) return std::nullopt;
    out += *low + ".." + *high;
    // high_end still equals the size when there was no BY. A BY with nothing after it declines the
    // range and does not silently lose the word.
    if (high_end < tokens.size()) {
        const auto step = range_part(tokens.subspan(high_end + 1));
        if (!step) return std::nullopt;
        out += " by " + *step;
    }
    return out;
}

// EXPLAIN (a word PostgreSQL's scanner does not know) and the tokens after
// it, through the statement dispatcher; nothing when it keeps the statement
// as written, whose text indented into the body would move on every run.
std::optional<std::string> format_explain(Tokens after_explain) {
    // The caller has already consumed EXPLAIN, so it is put back in lower case. The semicolon ends
    // the statement for the dispatcher and is stripped again below.
    const std::string text = quote_keyword_column_names_in_expression(
                                 "explain " + std::string(trim_sql_space(join_token_texts(after_explain)))) +
                             ";";
    // Warnings are held back here, so an attempt that is refused leaves none behind. They are
    // recorded only once the result is accepted.
    auto [formatted, warnings] = collect_warnings([&] { return dispatch_embedded_statement(text); });
    if (!formatted || has_warning_of_kind(warnings, WarningKind::Statement)) return std::nullopt;
    record_warnings(std::move(warnings));
    std::string_view result = trim_sql_space_end(*formatted);
    while (result.ends_with(';')) result = trim_sql_space_end(result.substr(0, result.size() - 1));
    if (result.empty()) return std::nullopt;
    return std::string(result);
}

// Looks at most two significant tokens past an opening bracket: "(select" and "((select" count as
// queries, "(a + 1)" does not. The index first must be that of a token in the range.
bool starts_query(Tokens tokens, std::size_t first) {
    if (is_query_keyword(tokens[first])) return true;
    if (!tokens[first].is(TokenKind::Punct, "(")) return false;
    const auto second = next_significant(tokens, first + 1);
    if (!second) return false;
    if (is_query_keyword(tokens[*second])) return true;
    const auto third = next_significant(tokens, *second + 1);
    return third && is_query_keyword(tokens[*third]);
}

std::optional<std::string> format_for_header(Tokens tokens, std::size_t start, std::uint32_t depth) {
    const auto found = find_top_level_keyword_token(tokens.subspan(start + 1), "in");
    if (!found) return std::nullopt;
    // The search ran on a subrange, so its index is shifted back. For "for x in" with blanks as
    // tokens, start is 0 and found is 3, which puts IN at 4 and leaves three tokens for the
    // target.
    const std::size_t in = start + 1 + *found;
    const auto target = loop_target_text(tokens.subspan(start + 1, in - start - 1));
    if (!target) return std::nullopt;
    const Tokens source = tokens.subspan(in + 1);
    const auto t = next_significant(source, 0);
    if (!t) return std::nullopt;

    const std::string indent(depth, '\t');
    const std::string head = "for " + *target + " in";
    if (token_is_keyword(source[*t], "execute")) {
        // When the clauses cannot be laid out, control goes on to the tests below and does not
        // give up at once.
        if (const auto clauses = format_dynamic_clauses(source.subspan(*t + 1), depth)) {
            return indent + prefix_with_gap(head + " execute", clauses->text, clauses->aligned);
        }
    }
    std::optional<std::string> query;
    if (starts_query(source, *t)) {
        query = laid_out_query(plpgsql_token_text(source));
        // Once the source looks like a query it is not tried as a range or an expression, so a
        // failed layout declines the header.
        if (!query) return std::nullopt;
    } else if (token_is_word(source[*t], "explain")) {
        query = format_explain(source.subspan(*t + 1));
        if (!query) return std::nullopt;
    }
    // The query starts on a line of its own, one TAB deeper than the for.
    if (query) return indent + head + "\n" + indent_block(*query, std::string(depth + 1, '\t'));

    auto range = format_for_range(source);
    // The range comes first because it alone needs the two dots. The expression form also declines
    // text that spreads over lines, which leaves the cursor call as the last attempt.
    if (!range) range = format_single_line_expression(source);
    if (!range) range = format_cursor_call(source, depth);
    if (!range) return std::nullopt;
    return indent + head + " " + *range;
}

std::optional<std::string> format_foreach_header(Tokens tokens, std::size_t start, std::uint32_t depth) {
    const Tokens rest = tokens.subspan(start + 1);
    const auto in = find_top_level_keyword_token(rest, "in");
    if (!in) return std::nullopt;
    // SLICE is sought only before IN, so a word of that spelling in the array expression is not
    // taken for it.
    const auto slice = find_top_level_keyword_token(rest.first(*in), "slice");
    const auto target = loop_target_text(rest.first(slice.value_or(*in)));
    if (!target) return std::nullopt;
    std::string slice_text;
    // Runs from SLICE up to IN. For "x slice 1 in array a" this gives " slice 1", with its leading
    // blank ready to follow the target.
    if (slice) slice_text = " " + std::string(trim_sql_space(join_token_texts(rest.subspan(*slice, *in - *slice))));
    const Tokens source = rest.subspan(*in + 1);
    const auto array = next_significant(source, 0);
    if (!array || !token_is_keyword(source[*array], "array")) return std::nullopt;
    // Only the first ARRAY belongs to the loop syntax. In "in array array[1, 2]" the second one
    // stays with the expression.
    const Tokens expression = source.subspan(*array + 1);
    if (!next_significant(expression, 0)) return std::nullopt;
    return format_prefixed_expression(expression, depth, "foreach " + *target + slice_text + " in array ");
}

}  // namespace

std::optional<std::string> format_loop_header(std::span<const Token> tokens, std::uint32_t depth) {
    const auto first = next_significant(tokens, 0);
    // Anything before the loop keyword, such as a block label, makes the header unreadable here.
    if (!first || tokens[*first].kind != TokenKind::Keyword) return std::nullopt;
    const Token& word = tokens[*first];
    if (token_is_keyword(word, "for")) return format_for_header(tokens, *first, depth);
    if (token_is_keyword(word, "foreach")) return format_foreach_header(tokens, *first, depth);
    if (!token_is_keyword(word, "while")) return std::nullopt;
    const Tokens condition = tokens.subspan(*first + 1);
    // Must be checked before the call below, which returns text for whatever it is given and would
    // write a while without a condition.
    if (!next_significant(condition, 0)) return std::nullopt;
    return format_keyword_condition_line("while", condition, depth, "");
}

}  // namespace braxwell::plpgsql
