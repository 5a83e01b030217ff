// Canonical type names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell {

// Every formatter prints a data type through
// format_type_name: SQL-standard spellings become PostgreSQL's short names
// (integer -> int4, double precision -> float8, timestamp with time zone ->
// timestamptz), words are lower-cased, quotes go where they add nothing,
// qualified names are quoted part by part and modifier lists lose their
// blanks. It never fails: an unknown text comes back lower-cased and
// otherwise as it stood. A text whose quoted names or string constants would
// change meaning if unquoted or lower-cased comes back exactly as passed.
// Callers pass the text without surrounding white space.
std::string format_type_name(std::string_view text);

// A type's tokens (white space left out) as written, in the spelling they
// have: keywords in lower case (int stays int, where format_type_name would
// write int4), names quoted where they need it, no blank after an opening
// bracket. Nothing for a literal, an operator or no tokens.
std::optional<std::string> format_type_as_written(std::span<const Token> kinds);

// A type named by one name that the server looks up as it stands (OF's
// composite type in CREATE TABLE and ALTER TABLE, any_name to the
// grammar): a type keyword as written, lower-cased (OF integer looks up a
// type called integer, never pg_catalog.int4), any other name as
// format_type_name writes it. `text` is the name's own text.
std::string format_named_type(const Token& name, std::string_view text);

// For a lower-cased "float" or "float(p)" (blanks allowed before the bracket
// and around p, an optional "+" before the digits): "float8" for plain float
// and for p above 24, "float4" for p up to 24. Nothing for any other text,
// including a sign alone, a minus sign, non-digits or p beyond 32 bits.
std::optional<std::string> canonical_float_type(std::string_view text);

// A comma list with its items trimmed and joined by "," without blanks; a
// text wrapped in one pair of parentheses keeps them around the compacted
// inside. Commas inside string constants, quoted names and comments do not
// split; an item that ends in a line comment keeps a line break after it.
std::string compact_comma_list(std::string_view text);

// True when the type text holds no "(" and is not exactly bit, char or bpchar
// (case-sensitive): no length is written, and none is implied (a bare bit or
// char is one of length 1).
bool type_has_no_length(std::string_view text);

// True when the canonical type is one of PostgreSQL's built-in types written
// without a length and with none implied (text, int4, timestamptz,
// varchar, int4[], interval day, ...): a constant cast to it reads as the
// constant assigned to it, so that cast may go from a DEFAULT of a column
// or parameter of that type. Any other type keeps it: a cast applies a
// length otherwise than an assignment does (it cuts where the assignment
// refuses, as varchar(3), char, bit and their arrays do), and a type name
// that is not built in may be a domain with such a length.
bool assigns_like_a_cast(std::string_view canonical);

// True when the canonical type name is one of the built-in number types
// (int2, int4, int8, float4, float8, numeric): a number constant is
// assigned to it without a cast. Any other type (bool, bit, "char", money)
// may accept the number only through an explicit cast.
bool is_number_type_name(std::string_view canonical);

}  // namespace braxwell
