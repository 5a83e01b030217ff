// CREATE FUNCTION and CREATE PROCEDURE: the routine header and its body
// clauses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// The parsed form of a CREATE FUNCTION or CREATE PROCEDURE statement.
// Only its producer and its formatter read it.
struct RoutineHeader {
    std::string name;
    bool is_procedure = false;
    bool or_replace = false;
};

// Nothing when a clause of the statement cannot be read; records nothing.
std::optional<RoutineHeader> parse_routine_header(std::string_view text);

std::string format_create_routine(const RoutineHeader& header, bool preserve_body, bool strip_or_replace);

// CREATE FUNCTION and CREATE PROCEDURE: a routine is kept as written, with a
// warning, when it has two bodies or its header cannot be read.
std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options);

}  // namespace braxwell
