// FOREIGN KEY constraints laid out as a block: the constrained columns, the
// referenced table, then MATCH, the referential actions and the deferral
// clauses, each on a line of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/scan.hpp"

namespace braxwell::sql_ddl {

// The canonical text after FOREIGN KEY ("(cols) references target ...") as
// a block that starts at `start_column` (a multiple of 8): lines joined by
// "\n", no final line feed, the first line led by start_column / 8 TABs.
// Nothing when there is no column list or no REFERENCES after it.
std::optional<std::string> format_foreign_key(std::string_view text, std::size_t start_column);
// column / 8 TABs, the keyword, TABs up to column + 16 (at least one), the
// value.
std::string foreign_key_clause_line(std::string_view keyword, std::string_view value, std::size_t column);
// Each range of the text trimmed; empty ones skipped; the others folded
// (a quoted name unquoted) and written in double quotes.
std::vector<std::string> quote_column_names(std::string_view text, std::span<const Range> ranges);

}  // namespace braxwell::sql_ddl
