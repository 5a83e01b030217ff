// CREATE FUNCTION and CREATE PROCEDURE: the routine header and its body
// clauses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/routine_text.hpp"

namespace braxwell::routines {

enum class RoutineBodyKind {
    None,         // no body; a successful parse never leaves this
    AsText,       // dollar-quoted, or decoded from string literals: tag and text
    BeginAtomic,  // BEGIN ATOMIC ... END: text is the source between them
    Return,       // RETURN expr: text as written (trimmed) and formatted
    AsList,       // literals kept as written: AS 'obj', 'sym' or one literal
};

// The one body clause of a routine; which fields matter depends on kind.
struct RoutineBody {
    RoutineBodyKind kind = RoutineBodyKind::None;
    std::string tag;                    // AsText: the dollar-quote tag to write
    std::string text;                   // AsText, BeginAtomic, Return
    std::string formatted;              // Return: the expression laid out
    std::vector<std::string> literals;  // AsList
    std::string_view written{};         // BeginAtomic: text as the statement holds it
};

struct RoutineParameter {
    std::string type;                          // rebuilt from the tokens, not canonical yet
    std::optional<std::string> mode;           // in, out, inout or variadic
    std::optional<std::string> name;           // as stored by the tokenizer
    std::optional<std::string> default_value;  // already formatted
};

struct ReturnsTableColumn {
    std::string name;
    std::string type;  // canonical
};

enum class RoutineReturnsKind { None, Type, Table };

struct RoutineReturns {
    RoutineReturnsKind kind = RoutineReturnsKind::None;
    std::string type;  // Type: canonical
    bool setof = false;
    std::vector<ReturnsTableColumn> columns;  // Table
};

struct RoutineSetItem {
    std::string name;                  // as written; empty for TIME ZONE
    std::optional<std::string> value;  // nothing means FROM CURRENT
    bool time_zone = false;            // SET TIME ZONE value
};

// The parsed form of a CREATE FUNCTION or CREATE PROCEDURE statement.
// Only its producer and its formatter read it.
struct RoutineHeader {
    RoutineBody body;
    std::string name;
    std::vector<RoutineParameter> parameters;
    std::vector<std::string> transform_types;  // canonical type names
    std::vector<RoutineSetItem> set_items;
    std::optional<std::string> schema;
    std::optional<std::string> language;
    std::optional<std::string> volatility;  // immutable, stable or volatile
    std::optional<std::string> security;    // "security definer" or "security invoker"
    std::optional<std::string> parallel;    // "parallel safe", "parallel unsafe", "parallel restricted"
    std::optional<std::string> cost;        // the number as written
    std::optional<std::string> rows;        // the number as written
    std::optional<std::string> support;     // the function name, already quoted
    RoutineReturns returns;
    bool is_procedure = false;
    bool or_replace = false;
    bool strict = false;
    bool leakproof = false;
    bool window = false;
};

// Nothing when a clause of the statement cannot be read; records nothing.
std::optional<RoutineHeader> parse_routine_header(std::string_view text);
// The same, on the statement's code tokens.
std::optional<RoutineHeader> parse_routine_header(const RoutineTokens& t);

// CREATE FUNCTION and CREATE PROCEDURE: a routine is kept as written, with a
// warning, when it has two bodies or its header cannot be read.
std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::routines
