// Tests on tokens and token lists that every formatter reading tokens
// shares: which token spells which word, where a bracket closes, where a
// statement ends.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "text/token.hpp"

namespace braxwell {

// A keyword or an unquoted or quoted identifier.
bool is_word_token(const Token& token);
// A name written in double quotes reaches the formatters as an identifier
// whose text is shorter than its source by at least the two quotes; an
// unquoted word keeps its length (only ASCII letters are folded). A quoted
// name is never a keyword: "verbose" in quotes names a table.
bool written_quoted(const Token& token);
// The token's first byte in source is a double quote: a name written in
// quotes, whatever its text became later. False when the token's offset
// lies outside source.
bool quoted_in_source(std::string_view source, const Token& token);
// An unquoted keyword or identifier spelling the word, ASCII case ignored.
bool token_is_word(const Token& token, std::string_view word);
// The one operator token of EXTRACT(field FROM source), which carries its
// field and its source as written in its parts.
inline bool is_extract_construct(const Token& token) {
    return token.kind == TokenKind::Operator && token.parts.size() == 2;
}
// A keyword or identifier, quoted or not, whose text is the word under
// ASCII case folding.
bool token_spells(const Token& token, std::string_view word);
// A Keyword token spelling the word, ASCII case ignored; an identifier of
// the same spelling never matches. Inline: it is asked of most tokens, and
// a word of another length is told apart at once.
inline bool token_is_keyword(const Token& token, std::string_view word) {
    return token.kind == TokenKind::Keyword && ascii_iequals(token.text, word);
}
// A string constant or a dollar-quoted string.
bool is_literal_token(const Token& token);
// A Keyword token that PostgreSQL lets stand as a name (its category is
// Unreserved, ColName or none at all): written quoted it names the same thing.
bool keyword_may_stand_as_name(const Token& token);
// A reserved keyword written without quotes (check, table): where the
// grammar takes a bare word as a value (an option's value, say) it reads
// one as a string, and the same word quoted as a name, which is another
// node. Such a word is written bare, as it stands.
bool is_bare_reserved_word(const Token& token);
// An Identifier token that is such a word: a reserved word that the
// tokenizer reads as a name where no context makes it a keyword (CHECK
// outside a constraint). As written it is no name, and quoted it would be
// one: the writers keep it bare, and quote it only where a name is
// declared.
bool is_bare_reserved_identifier(const Token& token);
// The tokens begin with a type that PostgreSQL's grammar spells with its
// own keywords (int, dec, double precision, character varying, timestamp
// with time zone, json, ...): it reads them as pg_catalog's type of that
// keyword (int as pg_catalog.int4), never as a name looked up on the
// search path. Only where a type is looked up does int4 mean the same.
bool begins_keyword_type(std::span<const Token> tokens);

// The same tests on a token that may be missing (nullptr: false).
inline bool token_spells(const Token* token, std::string_view word) {
    return token != nullptr && token_spells(*token, word);
}
inline bool token_is_keyword(const Token* token, std::string_view word) {
    return token != nullptr && token_is_keyword(*token, word);
}
inline bool token_is_punct(const Token* token, std::string_view text) {
    return token != nullptr && token->is(TokenKind::Punct, text);
}
inline bool is_literal_token(const Token* token) { return token != nullptr && is_literal_token(*token); }

// Whether the tokens hold text that PostgreSQL's grammar never has outside
// strings, quoted names and comments: "{" or "}" (dbt and Jinja's {{ }} and
// {% %}, MyBatis' #{ }) or a "$" that begins no parameter or dollar quote
// (Flyway's ${ }). Such a statement is a template, whose placeholders only
// the tool that fills them in can read. The code held within a composite
// token (EXTRACT's field and source, OPERATOR's name) counts as well.
bool holds_template_text(std::span<const Token> tokens);
// Whether the code of text holds a parameter run into a name ($1a, $0_1,
// $2é): PostgreSQL's scanner refuses it as trailing junk after a parameter
// (as it refuses 123abc), where the tokenizer, like libpg_query, reads the
// parameter and a name after it, which written apart is an alias that runs.
bool holds_parameter_junk(std::string_view text);

// The token at i, or nothing past the end.
inline const Token* token_at(std::span<const Token* const> tokens, std::size_t i) {
    return i < tokens.size() ? tokens[i] : nullptr;
}
// The token exists and is the punctuation character text.
inline bool is_punct_at(std::span<const Token* const> tokens, std::size_t i, std::string_view text) {
    const Token* token = token_at(tokens, i);
    return token != nullptr && token->is(TokenKind::Punct, text);
}
// token_is_word of the token at i, false past the end.
inline bool is_word_at(std::span<const Token* const> tokens, std::size_t i, std::string_view word) {
    const Token* token = token_at(tokens, i);
    return token != nullptr && token_is_word(*token, word);
}
// token_is_word of the token at i of a token list, false past the end.
inline bool is_word_at(std::span<const Token> tokens, std::size_t i, std::string_view word) {
    return i < tokens.size() && token_is_word(tokens[i], word);
}
// True when nothing follows position i but, at most, one final ";".
inline bool ends_at(std::span<const Token* const> tokens, std::size_t i) {
    return i + 1 == tokens.size() || (i + 2 == tokens.size() && is_punct_at(tokens, i + 1, ";"));
}
// The token's text as it stands in source (its stored text when the
// offsets do not fit the source).
std::string source_of(std::string_view source, const Token& token);

// How a token moves the bracket depth: "(" and "[" open (+1), ")" and "]"
// close (-1), every other token 0.
inline int bracket_step(const Token& token) {
    if (token.kind != TokenKind::Punct) return 0;
    if (token.text == "(" || token.text == "[") return 1;
    if (token.text == ")" || token.text == "]") return -1;
    return 0;
}

// The runs of tokens between the "," tokens at bracket depth 0, "(" and
// "[" counted against ")" and "]" (the comma belongs to no run); the last
// run is always present. A closer that opens nothing takes the depth below
// 0, where no comma splits.
std::vector<std::span<const Token>> split_token_run_at_commas(std::span<const Token> tokens);

// The ")" that brings the count of "(" against ")" from 1 back to 0,
// counting from `start` (the token at start is counted but never answers);
// square brackets do not count. Nothing when the tokens end first or start
// lies past them.
std::optional<std::size_t> find_closing_paren(std::span<const Token> tokens, std::size_t start);
// The same over references to a statement's tokens; the index is into refs.
std::optional<std::size_t> find_closing_paren(std::span<const Token* const> refs, std::size_t start);
// The index of the first unquoted word (token_is_word) that stands at
// bracket depth 0, "(" and "[" counted against ")" and "]"; nothing when
// there is none.
std::optional<std::size_t> find_top_level_word(std::span<const Token* const> tokens, std::string_view word);
// The source text from the start of tokens[first] to the end of the last
// token; "" when first lies past the tokens or the offsets do not fit
// source.
std::string_view source_from(std::span<const Token* const> tokens, std::size_t first, std::string_view source);
// Copies of the referenced tokens, in order.
std::vector<Token> copy_tokens(std::span<const Token* const> refs);

}  // namespace braxwell
