// The column-level actions of ALTER TABLE: ALTER [COLUMN] name followed by
// a sub-action, ADD [COLUMN] followed by a column definition, and the type
// of OF type. An added column comes out with the canonical type,
// nullability and default of CREATE TABLE, one clause per line.
//
// Every function takes references to the statement's tokens (white space
// left out) and the statement text they point into.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// ALTER COLUMN: the column token, the sub-action word (SET, DROP, TYPE,
// ...) and the tokens after it. The block is "\talter column\t" and the
// column, then the sub-action on the next line at two TABs with its value
// at the value column. Nothing for a qualified column name, a column token
// that cannot be a name, or a sub-action that is no word.
std::optional<std::string> format_alter_column(const Token& column, const Token& sub_action,
                                               std::span<const Token* const> rest, std::string_view text);

// ADD [COLUMN] [IF NOT EXISTS] column definition: the tokens after ADD or
// ADD COLUMN, and the keyword written ("add" or "add column"). The head
// line, then the type, the nullability, the other clauses and the
// constraints of the column, one per line at four TABs. Nothing for a
// definition that is empty, of one token, starts with a reserved or
// type-or-function-name keyword, or cannot be read, and for a column whose
// clauses conflict (see added_column_clauses_conflict).
std::optional<std::string> format_add_column(std::span<const Token* const> tokens, std::string_view text,
                                             std::string_view keyword);

// Whether the column definition after ADD or ADD COLUMN (the same tokens)
// has clauses that conflict (ColumnDefinition::clauses_conflict). Its
// statement is then kept as written: no layout of the column holds them all.
bool added_column_clauses_conflict(std::span<const Token* const> tokens, std::string_view text);

// A type with an optional COLLATE clause: the type in canonical form, then
// the COLLATE clause. Always a text.
std::string format_type_with_collation(std::span<const Token* const> tokens, std::string_view text);

}  // namespace braxwell::sql_ddl
