// The PL/pgSQL engine: the body being formatted, the token helpers every
// statement form shares, and the block and statement-list layout.
//
// A body is tokenized once; its tokens (white space kept, no comments) are
// handed around as spans of that one list. A span that is a run of the
// body's own list can be mapped back to the source text it covers; a token
// list an engine step built itself cannot, and the helpers that need source
// text then rebuild it from the tokens.
//
// Depth d means d TABs: a block writes its keywords at its depth, its
// statements one deeper, its handlers one deeper and their statements two
// deeper. Every formatter here gives no text for a shape it does not model;
// the refusal travels up until the whole body is kept as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plpgsql/blocks.hpp"
#include "text/token.hpp"

namespace braxwell::plpgsql {

// The body being formatted: its text and the tokens of that text. Every
// engine function that needs the body takes it as its first parameter.
struct PlpgsqlBody {
    std::string_view text;
    std::span<const Token> tokens;
};

// Whether the word, in lower case, is one PL/pgSQL's scanner reserves
// (all, begin, by, case, ..., while): written bare it is a keyword wherever
// it stands, never a variable, the part of a dotted name or a declared name.
// PL/pgSQL's other keywords (alias, type, query, ...) and every word that
// only SQL reserves (on, select, delete, ...) are names to it there.
bool is_plpgsql_reserved_word(std::string_view lower_word);

// The engine on a body without comments: the formatted body, or nothing
// when it holds a construct the engine does not model. Records no warning.
std::optional<std::string> format_plpgsql(std::string_view body);

// A label <<name>> at the start of the tokens: its text ("<<name>>", the name
// written by token_text) and the number of tokens up to and including ">>".
struct BlockLabel {
    std::string text;
    std::size_t consumed = 0;
};
std::optional<BlockLabel> read_block_label(std::span<const Token> tokens);

// The source text a run of the body's own tokens covers, from the start of
// its first token to the end of its last; nothing for an empty run or for
// tokens that are not a run of body.tokens.
std::optional<std::string_view> context_source_text(const PlpgsqlBody& body, std::span<const Token> range);

// The position of the first token at or after `from` that is not white
// space, and of the last one before `before`; nothing when there is none.
std::optional<std::size_t> next_significant(std::span<const Token> tokens, std::size_t from);
std::optional<std::size_t> previous_significant(std::span<const Token> tokens, std::size_t before);

// The positions (into tokens) of the tokens from `from` up to `to`
// (exclusive) that are not white space.
std::vector<std::size_t> significant_token_indices(std::span<const Token> tokens, std::size_t from, std::size_t to);
// The tokens at the positions, copied into a list of their own.
std::vector<Token> tokens_at(std::span<const Token> tokens, std::span<const std::size_t> indices);

// One block, [DECLARE ...] BEGIN ... [EXCEPTION WHEN ... THEN ...] END
// [label], laid out at the depth, without a final ";". The tokens hold
// exactly that block (white space around it allowed).
std::optional<std::string> format_plpgsql_block(const PlpgsqlBody& body, std::span<const Token> tokens,
                                                std::uint32_t depth);

// The statements of a run, each ended by ";", each laid out by
// format_plpgsql_statement at the depth and joined with line feeds; the
// empty text for a run of white space only.
std::optional<std::string> format_plpgsql_statements(const PlpgsqlBody& body, std::span<const Token> tokens,
                                                     std::uint32_t depth);

}  // namespace braxwell::plpgsql
