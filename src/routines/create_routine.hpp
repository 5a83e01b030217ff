// The canonical layout of CREATE FUNCTION and CREATE PROCEDURE, written from
// the routine header.
#pragma once

#include <string>

#include "braxwell/braxwell.hpp"
#include "routines/function.hpp"

namespace braxwell::routines {

// The CREATE line with the quoted name and the parameter table, then one
// attribute per line in a fixed order, PostgreSQL's defaults written out
// for a function (volatile, not leakproof, called on null input, security
// invoker, parallel unsafe; a procedure gets security invoker), then the
// body and ";". A SQL body is laid out statement by statement, a PL/pgSQL
// body goes to the PL/pgSQL formatter, other languages are kept as written;
// with preserve_body a SQL or PL/pgSQL body is only trimmed. OR REPLACE is
// dropped with strip_or_replace. Never fails.
std::string format_create_routine(const RoutineHeader& header, const FormatOptions& options);

}  // namespace braxwell::routines
