// Names and tokens written back as canonical SQL text by the definition
// formatters.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell::sql_ddl {

// The text in double quotes, embedded double quotes doubled; case kept.
std::string quote_identifier(std::string_view text);
// The text bare when it is a plain lower-case ASCII name that PostgreSQL
// accepts unquoted (not a ColName, TypeFuncName or Reserved keyword);
// otherwise quote_identifier of it.
std::string quote_identifier_if_needed(std::string_view text);
// One part of a qualified name: "*" stays bare, any other part is quoted.
std::string quote_name_parts(std::string_view part);
// Every part of a qualified name written as above, in order.
std::vector<std::string> quote_name_parts(const std::vector<std::string>& parts);
// The parts quoted (a "*" part bare) and joined with ".".
std::string join_quoted_name_parts(const std::vector<std::string>& parts);
// The parts, each written by `quote`, joined with ".".
std::string join_name_parts_with(const std::vector<std::string>& parts, std::string (*quote)(std::string_view part));
// A dotted name as written in source: split at top-level ".", each part
// unquoted or folded to lower case, then written by join_quoted_name_parts.
// A text with a part that is no name (empty, punctuation, a constant, two
// words) is given back as written, trimmed.
std::string quote_qualified_name_text(std::string_view text);

// A token as SQL text: keywords bare, identifiers and qualified names quoted
// (a reserved word the tokenizer reads as a name, such as CHECK, bare as
// written), literals as written.
std::string token_text(const Token& token);
// A token that can be a name, fully quoted; nothing for literals, numbers,
// operators, punctuation, white space and comments.
std::optional<std::string> quote_name_token(const Token& token);
// The same for a token that may be missing (nullptr: nothing).
inline std::optional<std::string> quote_name_token(const Token* token) {
    return token != nullptr ? quote_name_token(*token) : std::nullopt;
}
// A name of one part (an extension, a schema, a tablespace), fully quoted;
// nothing for a dotted name, a missing token and what quote_name_token
// refuses.
std::optional<std::string> quote_single_name_token(const Token* token);
// A word as an option or language name: a keyword in lower case, an
// identifier by quote_identifier_if_needed. Nothing for any other token.
std::optional<std::string> format_bare_name(const Token& token);
// token_text of each token, in order.
std::vector<std::string> token_texts(std::span<const Token> tokens);
// A word that the server reads as a lower-case name (an event, a filter
// variable, a language): bare in lower case, or in double quotes with its
// case kept when it was written quoted.
std::string format_word_as_written(const Token& token);
// A role: current_user, current_role and session_user keywords and the name
// public bare (in lower case); other names fully quoted. Nothing for a
// qualified name and for tokens that cannot be a name.
std::optional<std::string> format_role_name(const Token& token);

// The text begins with the word (ASCII case ignored) and the word ends
// there: the end of the text or a character that is no "_", ASCII digit or
// ASCII letter follows.
bool starts_with_word(std::string_view text, std::string_view word);
// What follows the word, or the word in double quotes (an earlier pass may
// have quoted it as a name), at the start of the text, ASCII case ignored,
// when the end of the text, white space or "(" follows it; not trimmed.
// Nothing otherwise.
std::optional<std::string_view> strip_leading_word(std::string_view text, std::string_view word);

// The items of the parenthesised option list whose "(" stands at `open`
// (tokens without white space), each written canonically: keywords in lower
// case, names in double quotes (bare where they may stand unquoted after an
// "=", or anywhere with bare_names; a reserved keyword written bare after an
// "=", which the server reads as a string, stays bare), literals and
// numbers as written, a sign glued to its number, a value that begins with
// a type keyword as written with its modifiers (format_type_as_written),
// pieces joined by single blanks. The list ends at its matching ")".
// Nothing when there is no such list, it holds no item, or an item holds a
// token this rendering does not write (any other bracket, an operator other
// than "=" and a sign, a comment).
std::optional<std::vector<std::string>> format_parenthesized_items(std::span<const Token> tokens, std::size_t open,
                                                                   bool bare_names);

}  // namespace braxwell::sql_ddl
