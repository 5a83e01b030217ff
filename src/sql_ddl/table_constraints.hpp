// The table-constraint lines of CREATE TABLE (PRIMARY KEY, UNIQUE, CHECK,
// EXCLUDE, CONSTRAINT name ..., LIKE and the hand-over of FOREIGN KEY), the
// index clauses that follow a key or element list, and the turn of a
// constraint taken off a column back into its column form.
//
// Layout: a constraint line starts at column 32 (the four TABs are the
// caller's), its keyword cell ends at column 56 where its value starts;
// continuation clauses stand at column 40 with their values at column 56.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell::sql_ddl {

// The line text R of a table constraint, hoisted column constraint or LIKE
// element given as written (white space collapsed): its renderer chosen by
// its first words. A text that no renderer recognises comes back unchanged
// with a TableConstraint warning. The caller writes four TABs before it.
std::string format_table_constraint_text(std::string_view constraint_text);

// Constraint attributes (NO INHERIT, NOT VALID, ...): " " and the words of
// the text, each without surrounding double quotes and lower-cased, joined
// by one blank; "" when the text holds no word.
std::string format_constraint_suffix(std::string_view text);
// The (lower-cased) text starts with "like" and a white-space character.
bool starts_with_like(std::string_view lowered);
// The text without the TABs at its start.
std::string_view strip_leading_tabs(std::string_view text);

// CONSTRAINT name body: the CONSTRAINT cell and the name on the first line,
// the body laid out on the lines after it or, when no layout applies, as a
// one-line fragment after the name. Always a text.
std::string format_named_table_constraint(std::string_view text);

// A constraint body after its CONSTRAINT name.
struct ConstraintBody {
    enum class Form {
        LaidOut,   // lines that carry their own indentation
        Fragment,  // one line of canonical SQL
    };
    Form form = Form::Fragment;
    std::string text;
    bool operator==(const ConstraintBody&) const = default;
};
// CHECK at eight TABs, FOREIGN KEY and keyed constraints laid out at column
// 64; anything else as a one-line fragment.
ConstraintBody format_named_constraint_body(std::string_view body);

// EXCLUDE [USING method] (elements) [index clauses]; nothing when the text is
// no EXCLUDE constraint of that shape.
std::optional<std::string> format_exclude_constraint(std::string_view text);
// LIKE source [INCLUDING | EXCLUDING option ...]; the text starts with the
// word like. Always a text.
std::string format_like_element(std::string_view text);

// A constraint text that the column parser took off a column turned back
// into its column form. Only the texts of the shapes that parser writes
// change: [constraint "n" ]unique[ nulls [not] distinct] ("col")...,
// [constraint "n" ]primary key ("col")... lose their " ("col")", and
// [constraint "n" ]foreign key ("col") references ... loses its
// "foreign key ("col") ". Any other text, a CHECK among them, comes back
// unchanged, whatever its expression holds.
std::string inline_column_constraint(std::string_view constraint_text, std::string_view column_name);

// A text split after a leading parenthesised group.
struct LeadingGroup {
    std::string_view group;  // split_leading_group: "(" ... ")"; split_parenthesized_prefix: what is inside
    std::string_view rest;   // what follows the closing bracket
};
// The text must begin with "(" (no white space skipped): the group through
// its closing bracket and the text after it. Nothing when it never closes.
std::optional<LeadingGroup> split_leading_group(std::string_view text);
// Leading white space skipped, then "(": the text strictly inside the group
// and the text after it. Nothing when there is no such group.
std::optional<LeadingGroup> split_parenthesized_prefix(std::string_view text);

// The text after a constraint's key or element list: INCLUDE, WITH, USING
// INDEX TABLESPACE and WHERE, recognised in that order, each on a line of
// its own (each line starts with "\n"), then the remaining attributes as
// format_constraint_suffix. Column 40 is the table-element layout; at any
// other column (a multiple of 8) each clause is one line at that column.
std::string format_constraint_index_clauses(std::string_view text, std::size_t column);
// One INCLUDE or WITH line of format_constraint_index_clauses.
std::string format_constraint_list_line(std::string_view keyword, std::span<const std::string> items,
                                        std::size_t column);
// The items of a WITH (...) storage-parameter list given the text inside its
// parentheses: names double-quoted, "name = value".
std::vector<std::string> format_with_option_items(std::string_view inside);

// A CHECK, UNIQUE, PRIMARY KEY or EXCLUDE body already written as one line
// of canonical SQL, laid out at the column (a multiple of 8): the words, the
// key list (a bracket block for two or more items) and the index clauses.
// Nothing for other words, no "(" or a list that never closes.
std::optional<std::string> format_keyed_constraint(std::string_view fragment, std::size_t column);

}  // namespace braxwell::sql_ddl
