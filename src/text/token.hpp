// Tokens of a statement, as the formatters read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// The order matters: the code kinds are the first eight.
enum class TokenKind : std::uint8_t {
    Keyword,        // a word of the keyword set, lower case
    Identifier,     // any other unquoted word (lower case) or a quoted name (as written inside the quotes)
    QualifiedName,  // a dotted name: parts
    StringLiteral,  // as written, quotes and prefix included
    DollarQuoted,   // tag (with both "$") and body
    Number,         // as written; also a parameter ($1) or a psql variable (:name, :'name', :"name", :{?name})
    Operator,
    Punct,  // one of ( ) , ; [ ] { } .
    Whitespace,
    Comment,
};

struct Token {
    TokenKind kind = TokenKind::Whitespace;
    std::size_t start = 0;
    std::size_t end = 0;
    // Keyword, Identifier, StringLiteral, Number, Operator, Punct, Whitespace,
    // Comment: the token's text. DollarQuoted: the tag.
    std::string text;
    // QualifiedName: the parts. DollarQuoted: one element, the body. The
    // Operator of EXTRACT(field FROM source): the field as written out and
    // the source as written (its comments blanked).
    std::vector<std::string> parts;

    bool is_code() const { return kind < TokenKind::Whitespace; }
    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
};

std::vector<Token> tokenize(std::string_view text);
// The same tokens without those of white space (comments kept): what a
// reader that skips white space needs, at about two thirds of the room.
std::vector<Token> tokenize_without_whitespace(std::string_view text);
// The tokens of text up to and including its first code_tokens code tokens,
// read without looking further (context words are not promoted to keywords).
std::vector<Token> leading_tokens(std::string_view text, std::size_t code_tokens);

// A byte of a psql variable's name, as psql's own lexer reads one.
bool is_variable_char(unsigned char c);
// A Number token that holds a psql variable, alone or joined to the name,
// constant or parameter that touches it: no numeric literal or parameter
// holds a ":".
bool holds_psql_variable(TokenKind kind, std::string_view text);
// A token that holds a psql variable and ends in one written bare (:name,
// not :'name', :"name" or :{?name}): psql puts its value in as it stands,
// so a bracket right after it may call the function the value names.
bool ends_in_bare_psql_variable(TokenKind kind, std::string_view text);
// The name of the variable that ends such a token, in ASCII lower case: the
// word the server reads in its place where psql leaves the variable unset
// (a[1:cast(2 as int)] is the slice 1 : CAST(2 AS int) then), which the
// text after the token goes on from. Empty for any other token.
std::string bare_psql_variable_word(TokenKind kind, std::string_view text);
// Whether white space with a line break between the token before and the
// token makes one string constant of them to PostgreSQL once psql has put
// in the values of its variables: a string constant, or a psql variable
// whose value may be one (:name, :'name', not :"name"), followed by another.
bool continues_string(TokenKind before_kind, std::string_view before_text, TokenKind kind, std::string_view text);

std::string fold_identifier(std::string_view text);
// Whether the text has a "--" or "/*" anywhere: a text without is sure to
// hold no comment, and needs no tokens to tell.
bool may_hold_comment(std::string_view text);
bool has_comment_token(std::span<const Token> tokens);
bool has_comment(std::string_view text);
// Position indexes the list; true when it lies inside the parentheses of a
// TREAT or XMLSERIALIZE call.
bool inside_treat_or_xmlserialize(const std::vector<Token>& tokens, std::size_t position);

void strip_whitespace_tokens(std::vector<Token>& tokens);
void strip_whitespace_and_comment_tokens(std::vector<Token>& tokens);
// The tokens of text without its white space and comments.
std::vector<Token> tokenize_code(std::string_view text);
// References to the tokens of code kinds (neither Whitespace nor Comment).
std::vector<const Token*> code_token_refs(const std::vector<Token>& tokens);
// References to the tokens that are not Whitespace (comments kept).
std::vector<const Token*> non_whitespace_token_refs(const std::vector<Token>& tokens);
// The brackets that hide a comma from split_tokens_at_commas.
enum class CommaDepth : std::uint8_t { RoundAndSquare, RoundOnly };
// Pieces between commas at bracket depth 0 (the comma belongs to no piece);
// the last piece is always present. A closer that opens nothing takes the
// depth below 0, where no comma splits.
std::vector<std::vector<const Token*>> split_tokens_at_commas(std::span<const Token* const> tokens,
                                                              CommaDepth brackets = CommaDepth::RoundAndSquare);
// The same pieces as views of tokens, which they live on in.
std::vector<std::span<const Token* const>> split_token_spans_at_commas(
    std::span<const Token* const> tokens, CommaDepth brackets = CommaDepth::RoundAndSquare);

// PostgreSQL's keyword category of a word, as its scanner reports it.
enum class KeywordCategory : std::uint8_t {
    Unreserved = 1,
    ColName = 2,
    TypeFuncName = 3,
    Reserved = 4,
    NotKeyword = 5,
};

// A lookup in the parser's keyword table (see pg::keyword_kind).
KeywordCategory keyword_category(std::string_view word);

}  // namespace braxwell
