// Views, materialized views, CREATE TABLE ... AS and REFRESH MATERIALIZED
// VIEW.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// CREATE [OR REPLACE] [TEMP] [RECURSIVE] VIEW and CREATE MATERIALIZED VIEW:
// the head, the column list, the clauses before AS one per line, the query
// indented in brackets and the trailing WITH CHECK OPTION or WITH [NO] DATA
// on a line of its own. A statement of another shape is kept as written
// with a warning; never declines.
std::optional<std::string> format_view_statement(std::string_view text, const FormatOptions& options);
// CREATE TABLE ... AS query and CREATE TABLE ... AS EXECUTE in the same
// layout; OR REPLACE never stands here.
std::string format_table_as_statement(std::string_view text, const FormatOptions& options);
// REFRESH MATERIALIZED VIEW [CONCURRENTLY] name [WITH [NO] DATA] and one
// ";". A statement of another shape is kept as written, its ";"s made one,
// with a warning; never declines.
std::optional<std::string> format_refresh_materialized_view(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
