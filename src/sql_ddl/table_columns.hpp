// Column definitions of CREATE TABLE (and of ALTER TABLE ... ADD COLUMN):
// one element of a table's element list read into its parts. The column's
// inline UNIQUE, PRIMARY KEY, REFERENCES and CHECK constraints are taken off
// it and given back as table-constraint texts, which the element list
// writes among the table constraints.
//
// Words are tested with plain_word_at throughout: an unquoted keyword or
// identifier, in lower case; a quoted name such as "TABLE" is never a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// The order matters: the table constraints come first.
enum class TableElementKind : std::uint8_t {
    Constraint,  // a table constraint, or a constraint taken off a column
    PrimaryKey,  // PRIMARY KEY (...) as a table constraint
    Like,        // LIKE source [options]
    Column,
};

// One element of a CREATE TABLE element list.
struct TableElement {
    // The column name (a keyword lower-cased, an identifier as the
    // tokenizer holds it); empty for every element that is no column.
    std::string name;
    // A column's type as format_type_name writes it ("with options" in a
    // typed table); any other element's whole text, white space collapsed.
    std::string type;
    // STORAGE, COMPRESSION and OPTIONS, each after a blank.
    std::string type_suffix;
    // COLLATE clauses, GENERATED clauses that give no generation expression
    // (identities among them) and clauses not recognised, in input order,
    // white space collapsed.
    std::vector<std::string> other_clauses;
    std::optional<std::string> not_null_name;  // CONSTRAINT name before NOT NULL or NULL
    std::optional<std::string> default_text;   // the DEFAULT expression as written
    std::optional<std::string> generated;      // "(expression)" of GENERATED ALWAYS AS (...) STORED
    bool nullable = true;
    TableElementKind kind = TableElementKind::Column;
};

struct ColumnDefinition {
    TableElement column;
    std::vector<std::string> hoisted;  // constraint texts taken off the column, in input order
    // The record holds one nullability, one default and one generation
    // expression. Set when the column states one of them twice, or says NULL
    // although it is an identity or serial column (which PostgreSQL makes
    // NOT NULL): PostgreSQL refuses such a column, and the record would keep
    // only one of the clauses, so it cannot be written from the record.
    bool clauses_conflict = false;
};

// The word at index i: an unquoted keyword or identifier, lower case;
// nothing for any other token, a quoted name, or past the end.
std::optional<std::string_view> plain_word_at(std::span<const Token* const> tokens, std::size_t i);

// Reads one column element (its significant tokens, pointing into source).
// typed: the element of CREATE TABLE ... OF type or PARTITION OF, whose
// columns carry no type. Nothing when the element has no token, does not
// begin with a name, or leaves a bracket that it must close open. A column
// whose clauses conflict is read all the same, with clauses_conflict set.
std::optional<ColumnDefinition> parse_column_definition(std::span<const Token* const> tokens, std::string_view source,
                                                        bool typed);

// A column clause that no layout models (an identity, a clause not
// recognised) as one line of canonical SQL, sequence option words bare;
// `phrase` holds the words that stand before it (references).
std::string normalize_column_clause(std::string_view clause, std::optional<std::string_view> phrase = std::nullopt);

}  // namespace braxwell::sql_ddl
