// Same meaning: whether two scripts hold statements that PostgreSQL reads
// alike, by their parse trees in one canonical form, once byte offsets are
// set aside and the rewrites the formatter makes on purpose are undone.
// meaning.cpp holds the one list of those rewrites, each with the reason why
// its two spellings mean the same; a rewrite the formatter makes that is not
// in it shows as a difference.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg/parse_tree.hpp"
#include "pg/pg_parser.hpp"

namespace braxwell::meaning {

// What the full comparison throws at a tree nested deeper than its walks
// go: the two statements could not be compared, and are not taken to mean
// the same.
struct TooDeepToCompare {};

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The value as compact JSON text.
std::string to_json(const Value& value);

// One statement's tree (values[0] its node) as libpg_query's JSON form
// holds it ({"SelectStmt": {...}}); nothing when it is nested too deep to
// be walked.
std::optional<Value> tree_value(const pg::StatementTree& tree, Allocator& allocator);

// The body of a PL/pgSQL routine or DO block in a statement's value, when
// it has one.
std::optional<std::string_view> plpgsql_body(Value& statement);

// Brings one statement's value (its node, as tree_value or libpg_query's
// JSON give it) to the canonical form. text is the statement's own text, by
// which its PL/pgSQL body is compared as the PL/pgSQL parser's tree; without
// plpgsql_tree that body is compared as a string. With or_replace_dropped
// the OR REPLACE flag is set aside. False when it is nested too deep to be
// walked (TooDeepToCompare when its PL/pgSQL body is).
bool canonical_statement(Value& statement, std::string_view text, bool or_replace_dropped, Allocator& allocator,
                         bool plpgsql_tree = true);

// Whether two statements' trees mean the same: equal value for value, or
// else equal in the canonical form; each with the text it was parsed from.
// With bodies_by_trees, two PL/pgSQL bodies that differ are compared by
// their trees alone, without the prints that may settle them first.
// Throws TooDeepToCompare where a tree is nested too deep to be walked.
bool same_statement(const pg::StatementTree& a, std::string_view a_text, const pg::StatementTree& b,
                    std::string_view b_text, bool or_replace_dropped, bool bodies_by_trees = false);

// The keys the rewrites go by, shared with the fingerprint walk
// (fingerprint.cpp), which undoes the most frequent of them on the way.
// Whether the grammar writes the type as pg_catalog.NAME for a keyword
// spelling (integer as pg_catalog.int4).
bool is_keyword_type_name(std::string_view name);
// The group of a column constraint of contype among those the formatter
// leaves on the column: nullability, DEFAULT, the generation, the rest.
int column_constraint_group_of(std::string_view contype);
// The rank of a table constraint's kind in the formatter's order: the
// primary key, UNIQUE and EXCLUDE (one kind), CHECK, FOREIGN KEY.
int table_constraint_rank_of(std::string_view contype);
// The name an operator's or aggregate's option is ordered by (a spelling
// and its older alias alike; the four old options that make an operator
// mergeable alike with MERGES).
std::string_view operator_option_key(std::string_view name);
// Whether a statement reads the value of one of its definition options as
// a type, where alone a type keyword is its name (int is int4): holder is
// a DefineStmt's kind (OBJECT_AGGREGATE), "range" for CREATE TYPE AS
// RANGE or "sequence" for a sequence's options. Elsewhere the value is
// read as written.
bool option_names_type(std::string_view holder, std::string_view option);

// A PL/pgSQL body as it is compared when it does not compile: trimmed,
// without the ";" that may follow its END.
std::string_view plpgsql_body_text(std::string_view body);

// Whether the PL/pgSQL bodies of two statements (a routine or DO each) read
// alike: equal fingerprints of the compiled bodies (pg::plpgsql_prints)
// say yes at once; otherwise same_plpgsql_trees decides.
// b_print, when given, is b's body as the compile of b's whole text
// printed it, which spares compiling b again.
struct PlpgsqlBodyPrint {
    const pg::PlpgsqlPrints* prints = nullptr;
    std::size_t body = 0;  // in prints->bodies
};
std::optional<bool> same_plpgsql_bodies(std::string_view a, std::string_view b,
                                        const PlpgsqlBodyPrint* b_print = nullptr);
// Whether the prints alone take the bodies of two texts as the same, the
// first step of same_plpgsql_bodies: true settles it; false leaves them to
// the trees; nothing where a body has no print.
std::optional<bool> same_plpgsql_prints(std::string_view a, std::string_view b);
// The same by the trees of the PL/pgSQL parser with their SQL texts in
// canonical form; nothing when one does not compile. Both throw
// TooDeepToCompare where a tree is nested too deep to be walked.
std::optional<bool> same_plpgsql_trees(std::string_view a, std::string_view b);

// The statements of a script as canonical JSON texts; nothing when the
// script does not parse; TooDeepToCompare when one is nested too deep. With or_replace_dropped, the OR REPLACE flag of
// each statement is set aside (the output of --strip-or-replace).
std::optional<std::vector<std::string>> statement_trees(std::string_view script, bool or_replace_dropped);

// The path to the first place where a and b differ, with both values there.
std::string first_difference(const Value& a, const Value& b, const std::string& path);

// Empty when the output means what the input means (or the input does not
// parse); else a description of each statement that differs, or that a
// statement is nested too deep to be compared.
std::string meaning_difference(std::string_view input, std::string_view output, bool or_replace_dropped = false);

}  // namespace braxwell::meaning
