// The one way back up the layers. A statement that holds statements
// (EXPLAIN, COPY with a query, the statements of SQL-language routine and
// DO bodies, CREATE SCHEMA, CREATE RULE, PREPARE, the PL/pgSQL engine's
// embedded SQL) hands each of them back to the dispatcher, which the
// pipeline layer defines (pipeline/dispatch.cpp). Every formatter below the
// pipeline that re-enters includes this header and nothing of the pipeline.
#pragma once

#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// The formatted statement. With top_level set (a statement of the script
// itself) the result ends with ";" unless it is empty; re-entries from
// statements that contain statements pass it clear.
std::string dispatch_statement(std::string_view text, const FormatOptions& options, bool top_level);

}  // namespace braxwell
