// The element list of CREATE TABLE and of PARTITION OF: columns (and LIKE
// clauses) first, in input order, aligned in four columns (name, type,
// nullability, the rest); then the table constraints, hoisted column
// constraints included, in a fixed order of kinds.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sql_ddl/table_columns.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

// The tokens strictly between the list's brackets (pointing into source):
// "(", one element per line, and "\t\t\t)"; "()" without elements. typed:
// the columns of CREATE TABLE ... OF type or PARTITION OF, which carry no
// type. Nothing when a column's clauses conflict (clauses_conflict): the
// statement is then kept as written.
std::optional<std::string> format_table_elements(std::span<const Token* const> tokens, std::string_view source,
                                                 bool typed);

// The widths the columns of an element list are aligned by.
struct ColumnWidths {
    std::size_t name = 0;         // the longest name + 2 (its quotes)
    std::size_t type = 0;         // the longest type piece
    std::size_t nullability = 4;  // 8 when some column is NOT NULL
};

// One element's line(s), ending with "\n", without a comma: a column in its
// four columns, anything else as its constraint text at column 32.
std::string render_table_element(const TableElement& element, const ColumnWidths& widths);

// A column's texts in their order: the type (with its COLLATE), the
// nullability, then DEFAULT, the generation expression and the other
// clauses.
std::vector<std::string> column_clause_pieces(const TableElement& column);

// The kind of a constraint line: 0 primary key, 1 unique or exclude (one
// kind: PostgreSQL builds their indexes from one list, in the order
// written), 2 check, 3 foreign key, 4 anything else.
int constraint_kind_rank(std::string_view line);
// The kind of a rendered constraint: a named constraint (its first line
// "constraint" and the name) takes the kind of its second line.
int constraint_kind(std::string_view text);

}  // namespace braxwell::sql_ddl
