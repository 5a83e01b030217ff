// The calls back up the layers that are declared here and defined above, so
// that a lower layer that needs one includes nothing of the higher one:
//
// - A statement that holds statements (EXPLAIN, COPY with a query, the
//   statements of SQL-language routine and DO bodies, CREATE SCHEMA, CREATE
//   RULE, PREPARE, the PL/pgSQL engine's embedded SQL) hands each of them
//   back to the dispatcher (pipeline/dispatch.cpp).
// - The PL/pgSQL engine quotes the names of its expressions that collide
//   with keywords with the pipeline's pass (pipeline/keyword_names.cpp).
//
// The third and last goes up within the ir folder and is declared there: a
// subquery inside an expression reaches the query formatter through
// ir/query_entry.hpp.
#pragma once

#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// The formatted statement. With top_level set (a statement of the script
// itself) the result ends with ";" unless it is empty; re-entries from
// statements that contain statements pass it clear.
std::string dispatch_statement(std::string_view text, const FormatOptions& options, bool top_level);

// The names of an expression text that the formatters would take for
// keywords, double-quoted (see pipeline/keyword_names.hpp).
std::string quote_keyword_column_names_in_expression(std::string_view text);

}  // namespace braxwell
