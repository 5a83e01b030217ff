// SET and RESET: the SET statement of a session, and the SET and RESET
// clauses of ALTER SYSTEM, of ALTER DATABASE, ROLE and USER and of the routines,
// with their setting names and values.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell {

// SET [SESSION | LOCAL] name {TO | =} values, or SET name FROM CURRENT, from
// the statement's tokens without white space (a final ";" may stand last).
// Nothing for SET forms that name no plain parameter (SET TIME ZONE, SET
// ROLE, SET SESSION AUTHORIZATION, ...).
std::optional<std::string> format_set_statement(std::span<const Token* const> tokens);
// A SET or RESET parameter action as a clause of a larger statement
// (ALTER SYSTEM, ALTER FUNCTION): "\tset\t\t..." or "\treset\t\t...".
// tokens are the action's tokens without white space, indexing source.
std::optional<std::string> format_set_or_reset(std::span<const Token* const> tokens, std::string_view source);
// "\tset\t\t{name}\n\t\tto\t{values}" with the values one per line at the
// value column, or "\tset\t\t{name}\n\t\tfrom current" without a value. A
// value the setting renderer does not take is written trimmed, as one item.
std::string format_set_clause(std::string_view name, std::optional<std::string_view> value);
// "\tset\t\ttime zone {zone}": SET TIME ZONE as a clause of a routine, the
// zone written on the line as the statement SET TIME ZONE writes it (LOCAL
// bare, a zone name quoted, a string, a number or an interval as it
// stands). value is the source of the zone alone.
std::string format_set_time_zone_clause(std::string_view value);
// The comma-separated values of a setting in canonical form: keywords in
// lower case, on/off/yes/no bare, other identifiers quoted, literals and
// numbers as written, a sign glued to its number. Nothing when a token does
// not belong in a setting value or no value is left.
std::optional<std::vector<std::string>> format_setting_values(std::span<const Token* const> tokens);
// A parameter name as written in source, as PostgreSQL reads it (a plain
// part folded to lower case, a quoted one as written), split at every "."
// with each piece in double quotes; a name whose pieces would not all be
// names (a quoted part holding a dot at its edge) keeps its own parts.
// Never fails.
std::string quote_qualified_name(std::string_view text);

}  // namespace braxwell
