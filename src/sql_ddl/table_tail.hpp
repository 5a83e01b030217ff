// The clauses after a CREATE TABLE element list (or after OF type, or after
// a partition bound): PARTITION BY, INHERITS, USING, WITH (...), WITHOUT
// OIDS, ON COMMIT, TABLESPACE, SERVER and OPTIONS (...), one per line in
// input order, each keyword in a cell up to column 24 and its value there.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace braxwell::sql_ddl {

// The statement so far with the tail's lines and the closing ";" appended.
// PARTITION BY is recognised as the first clause only.
std::string append_table_tail(std::string statement, std::string_view tail);

// The clause lines of a text of tail clauses, each starting with "\n".
std::string format_tail_clause_lines(std::string_view text);

// The clause texts of a tail, in input order: a clause keyword at bracket
// depth 0, outside literals and comments, starts a clause; text before the
// first keyword is a clause of its own.
std::vector<std::string_view> split_tail_clauses(std::string_view text);

// The keyword a clause starts with (lower case, "" for none) and the rest
// of the clause after it.
std::pair<std::string_view, std::string_view> split_tail_keyword(std::string_view clause);

// A clause's value (trimmed) written for its keyword.
std::string format_tail_clause_value(std::string_view keyword, std::string_view value);

// The partitioning method and its key list after PARTITION BY: "range (a)",
// a key list of several items broken one per line.
std::string format_partition_by_spec(std::string_view text);

// PARTITION BY's text (after the two words) cut after the bracket that
// closes its key list: the key part and the clauses after it, both trimmed.
// Without such a bracket the key part is the whole text.
std::pair<std::string_view, std::string_view> split_partition_key(std::string_view text);

}  // namespace braxwell::sql_ddl
