// CREATE FUNCTION and CREATE PROCEDURE: the routine header, its body
// clauses, and the query entry shared with the PL/pgSQL engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan.hpp"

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

// A query (or any statement the token tree can express) in the query
// layout; never declines: what the query formatter does not model comes
// back unchanged with a Statement warning.
std::string format_query_statement(std::string_view text);

}  // namespace braxwell
