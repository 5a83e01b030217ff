// The quoting of names that collide with keywords, and the preparation of a
// statement for formatting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/written_text.hpp"
#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "text/keywords.hpp"

namespace braxwell {

// Double quotes around the names in text that the formatters would otherwise
// take for keywords: a word of the keyword set that PostgreSQL accepts
// unquoted (neither TypeFuncName nor Reserved), where the parser's tree of
// prefix + text uses it as an unqualified column reference, a SET or INSERT
// column, a CTE name, a partition key column or an unqualified table name.
// Only names that begin in text before limit are quoted, and never the name
// excluded. Text that does not parse comes back unchanged. parsed, when
// given, holds the names of text's own parse (with no prefix), which is then
// not parsed again.
std::string quote_keyword_column_names(std::string_view text, std::string_view prefix, std::size_t limit,
                                       std::optional<std::string_view> excluded = std::nullopt,
                                       const pg::TreeNames* parsed = nullptr, CopiedRuns* runs = nullptr);
// The names of a parse tree that the quoting looks at (pg::tree_names).
bool is_quotable_keyword(std::string_view lower_name);
// The same for a fragment that may be an expression rather than a statement
// (it is then read as the target list of a SELECT); the text is trimmed, and
// the PL/pgSQL variable found is never quoted.
std::string quote_keyword_column_names_in_expression(std::string_view text);

// The statement prepared for formatting: CAST types written in their
// canonical names and names that collide with keywords quoted. With
// preserve_body a routine's SQL-standard body (from BEGIN ATOMIC or RETURN
// on) is left as written. parsed, when given, holds the names of the
// statement's own parse. runs, when given, receives the runs of the
// statement copied (base/written_text.hpp).
std::string prenormalize_statement(std::string_view statement, const FormatOptions& options,
                                   const pg::TreeNames* parsed = nullptr, CopiedRuns* runs = nullptr);

}  // namespace braxwell
