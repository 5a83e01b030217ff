// Reading a CREATE FUNCTION or CREATE PROCEDURE statement into its
// RoutineHeader (routines/function.hpp): the pieces the header parser is
// built from, open to their tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "routines/function.hpp"
#include "text/routine_text.hpp"

namespace braxwell::routines {

// One parameter from its tokens [first, end) of the parameter list: mode,
// name, type text as the tokens spell it and the default, formatted. Never
// fails; a range that holds only a type has neither mode nor name.
RoutineParameter parse_routine_parameter(const RoutineTokens& t, std::size_t first, std::size_t end);

// The columns of RETURNS TABLE from the tokens [first, end) inside its
// brackets, each a name and a canonical type. Nothing when there is no
// column or one is not a name followed by a type.
std::optional<std::vector<ReturnsTableColumn>> parse_returns_table(const RoutineTokens& t, std::size_t first,
                                                                   std::size_t end);

// The formatted default of a parameter of the canonical type: a cast or a
// type prefix that only restates the parameter's own type (a built-in one
// without a length) is dropped from a lone literal, null or unsigned
// number; a negated number keeps its cast, which binds before the minus.
std::string reduce_parameter_default(std::string formatted, std::string_view canonical_type);

}  // namespace braxwell::routines
