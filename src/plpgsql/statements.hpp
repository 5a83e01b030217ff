// One PL/pgSQL statement of a body, recognised by its first word: the
// control structures (IF, CASE, the loops, EXIT and CONTINUE), labels,
// nested blocks, the RETURN forms, NULL, COMMIT and ROLLBACK and
// assignments are laid out here; queries, utility statements and PERFORM
// go to embedded.hpp. A statement whose shape is not modelled gives no text,
// and the body it belongs to is then kept as written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::plpgsql {

struct PlpgsqlBody;

// The statement (the tokens between two statement-ending ";", Whitespace
// included, the ";" excluded) at depth TABs, ending with ";" and no line
// feed; nothing when it is not modelled.
std::optional<std::string> format_plpgsql_statement(const PlpgsqlBody& body, std::span<const Token> tokens,
                                                    std::uint32_t depth);

// The THEN or ELSE branch of a CASE statement at `depth`: the keyword one
// TAB deeper, a TAB, and the branch's statements, the first on the
// keyword's line.
std::optional<std::string> format_case_branch(const PlpgsqlBody& body, std::string_view keyword,
                                              std::span<const Token> tokens, std::uint32_t depth);

// An expression or condition text laid out at depth (an AND/OR chain one
// connective per line), without the depth's TABs before its first line;
// nothing when the layout declines or it holds a stray DEFAULT VALUES.
std::optional<std::string> format_condition_at_depth(std::string_view text, std::uint32_t depth);

// The prefix, then one blank, or with `aligned` the TABs that bring the
// clause to the value column, then the clause.
std::string prefix_with_gap(std::string_view prefix, std::string_view clause, bool aligned);

// A query text (names quoted already) in the query layout, without
// indentation or ";"; nothing when the query formatter keeps it as written.
std::optional<std::string> laid_out_query(std::string_view text);

// The expression of the tokens laid out at depth, without the depth's TABs
// before its first line.
std::optional<std::string> format_expression_unindented(std::span<const Token> tokens, std::uint32_t depth);

// A Keyword with, merge, select, insert, update or delete.
bool is_query_keyword(const Token& token);

// Every token as token_text writes it, concatenated and trimmed.
std::string joined_statement_text(std::span<const Token> tokens);

// The lower-case words of the statement's significant tokens, each a
// Keyword or an Identifier; nothing when another kind is met.
std::optional<std::vector<std::string>> transaction_words(std::span<const Token> tokens);

}  // namespace braxwell::plpgsql
