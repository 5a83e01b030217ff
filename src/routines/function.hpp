// CREATE FUNCTION and CREATE PROCEDURE: the routine header, its body
// clauses, and the query entry shared with the PL/pgSQL engine.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/scan.hpp"

namespace braxwell {

// The parsed form of a CREATE FUNCTION or CREATE PROCEDURE statement.
// Only its producer and its formatter read it.
struct RoutineHeader {
    std::string name;
    bool is_procedure = false;
    bool or_replace = false;
};

// True when a CREATE [OR REPLACE] FUNCTION or PROCEDURE statement holds
// more than one body clause (AS with a string or dollar-quoted constant,
// BEGIN ATOMIC ... END, RETURN) outside parentheses and before its first
// ";". False for every other statement.
bool has_duplicate_body(std::string_view text);

// The byte ranges of the BEGIN ATOMIC bodies at bracket depth 0: from the
// end of ATOMIC to the start of the END that closes the body (CASE ... END
// pairs inside it stepped over), or to the end of the text when none does.
std::vector<Range> begin_atomic_spans(std::string_view text);

// Nothing when a clause of the statement cannot be read; records nothing.
std::optional<RoutineHeader> parse_routine_header(std::string_view text);

std::string format_create_routine(const RoutineHeader& header, bool preserve_body, bool strip_or_replace);

// CREATE FUNCTION and CREATE PROCEDURE: a routine is kept as written, with a
// warning, when it has two bodies or its header cannot be read.
std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options);

// A query (or any statement the token tree can express) in the query
// layout; never declines: what the query formatter does not model comes
// back unchanged with a Statement warning.
std::string format_query_statement(std::string_view text);

// Canonical type names. Every formatter prints a data type through
// format_type_name: SQL-standard spellings become PostgreSQL's short names
// (integer -> int4, double precision -> float8, timestamp with time zone ->
// timestamptz), words are lower-cased, quotes go where they add nothing,
// qualified names are quoted part by part and modifier lists lose their
// blanks. It never fails: an unknown text comes back lower-cased and
// otherwise as it stood. A text whose quoted names or string constants would
// change meaning if unquoted or lower-cased comes back exactly as passed.
// Callers pass the text without surrounding white space.
std::string format_type_name(std::string_view text);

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

// The text of a body (or a LANGUAGE name) written as one or more string
// constants, each as written with its quotes; a first constant with an E
// prefix makes them all escape strings (later ones continue it without a
// prefix). Doubled quotes become one quote and escapes are resolved as the
// server resolves them. Nothing when a constant is malformed, an escape is
// invalid, or the text holds a zero byte or is not valid UTF-8.
std::optional<std::string> unquote_routine_body(std::span<const std::string_view> literals);

}  // namespace braxwell
