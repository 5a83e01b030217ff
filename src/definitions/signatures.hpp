// Argument types, routine signatures and object designators of definition
// and ALTER statements: f(int, text), sum(numeric ORDER BY x),
// =(int4, int4), (text AS int4), FOR hstore LANGUAGE plpython3u; and the
// object list of DROP FUNCTION, PROCEDURE, AGGREGATE and ROUTINE.
//
// "Kinds" are the tokens of one tokenized text without white space; "refs"
// are references to such tokens, given with the text they point into. Every
// renderer gives its text or nothing; nothing means the caller does not
// model the designator and declines or keeps its statement as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/token_tree.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

// Whether a written mode IN stays in a routine's designator. PostgreSQL
// finds a procedure or a routine named without a mode on any of its
// arguments by its whole argument list, OUT arguments included, as well as
// by the arguments without them; a mode written on any argument leaves
// only the second reading. A function or an aggregate is found by its
// arguments without the OUT ones whatever the modes say. So IN is noise
// only where a function or an aggregate is named.
enum class ModeIn : std::uint8_t { Dropped, Kept };

// Kept for a procedure and a routine, Dropped for any other object kind.
ModeIn designator_mode_in(std::string_view kind);

// One routine argument: its canonical type, its mode ("out", "inout" or
// "variadic"; a written "in" only where kept) and its name, quoted.
struct ArgumentDeclaration {
    std::string type;
    std::optional<std::string> mode;
    std::optional<std::string> name;
};

// One argument or type from its tokens: a leading mode word kept, the type
// in canonical form. Nothing for a literal, an operator or no tokens.
std::optional<std::string> format_argument_type(std::span<const Token> kinds);
// Token index ranges (end exclusive) between the commas at parenthesis
// depth 0; an empty range before a comma is kept, an empty last one is not.
std::vector<Range> comma_separated_ranges(std::span<const Token> kinds);
// The groups of refs between the "," tokens at parenthesis depth 0 (only
// round brackets count; the depth may go below 0). Always at least one
// group; a leading, doubled or trailing comma gives an empty group.
std::vector<std::vector<const Token*>> split_refs_at_commas(std::span<const Token* const> refs);

// A routine argument's mode as its first words spell it, and how many of
// them: IN, OUT, INOUT or VARIADIC, or IN OUT, which PostgreSQL reads as
// INOUT (whatever follows: "in out int" has no argument named out).
struct ArgumentMode {
    std::string_view mode;  // in, out, inout or variadic
    std::size_t words = 0;
};
// The mode that the words first and second (lower case; empty for what is
// no unquoted word) begin with, if any.
std::optional<ArgumentMode> argument_mode(std::string_view first, std::string_view second);
// The mode that the items begin with at index.
std::optional<ArgumentMode> argument_mode_at(std::span<const ir::TreeItem> items, std::size_t index);
// One argument of a routine, as mode, name and type in either order of
// mode and name; a written IN dropped unless `in` keeps it. Nothing unless
// the text is exactly that: no type, a word too many or a SETOF type.
std::optional<ArgumentDeclaration> parse_argument_declaration(std::string_view text, ModeIn in = ModeIn::Dropped);
// Whether the names of arguments are written: a signature that names an
// existing routine leaves them out, a definition keeps them.
enum class ArgumentNames : std::uint8_t { Dropped, Kept };

// Mode and type of one argument ("out text"), and its quoted name between
// them when names are kept ("out \"total\" int4"). Nothing when the
// argument cannot be read: a signature that dropped it would name another
// overload.
std::optional<std::string> format_signature_argument(std::string_view text,
                                                     ArgumentNames names = ArgumentNames::Dropped,
                                                     ModeIn in = ModeIn::Dropped);
// The arguments of a list, each by format_signature_argument, joined by
// ", ". Nothing when any argument cannot be read.
std::optional<std::string> format_signature_argument_list(std::string_view text,
                                                          ArgumentNames names = ArgumentNames::Dropped,
                                                          ModeIn in = ModeIn::Dropped);
// An argument list that may hold ORDER BY (aggregates): "*" alone, or the
// direct arguments, " order by " and the ordered ones. Nothing when any
// argument cannot be read.
std::optional<std::string> format_aggregate_arguments(std::string_view text,
                                                      ArgumentNames names = ArgumentNames::Dropped,
                                                      ModeIn in = ModeIn::Dropped);
// The tokens of an argument list written back and formatted by
// format_aggregate_arguments.
std::optional<std::string> format_signature_arguments(std::span<const Token> kinds);
// A routine name, alone or followed by its bracketed arguments: "f" (int4).
std::optional<std::string> format_routine_signature(std::span<const Token> kinds);
// The same from refs; the arguments are cut from the statement text. `in`
// says whether a written IN stays (designator_mode_in of the kind named).
std::optional<std::string> format_routine_signature_from_refs(std::span<const Token* const> refs, std::string_view text,
                                                              ModeIn in);
// "source AS target" as "(source as target)", both types canonical.
// Nothing when a side is not exactly one type.
std::optional<std::string> format_cast_signature(std::string_view text);
// Whether format_object_designator writes objects of the kind (cast,
// function, procedure, aggregate, routine, operator, transform).
bool has_object_designator(std::string_view kind);
// The designator of an object of the kind (cast, function, procedure,
// aggregate, routine, operator, transform) named by refs. Nothing for any
// other kind and for refs of another shape.
std::optional<std::string> format_object_designator(std::string_view kind, std::span<const Token* const> refs,
                                                    std::string_view text);
// An object named by a plain name (a table, a type, the object of COMMENT
// ON): trimmed; every name token in double quotes (a dotted name part by
// part) and everything else as written, joined without blanks. Keywords
// are quoted too, unless bare_keywords: in a type name a keyword such as
// int or char names a built-in type, and the quoted word would name
// another type. A text holding white space or "(" comes back as it is,
// unless it is one name (blanks around the dots of a qualified name change
// nothing). Never fails.
std::string format_name_designator(std::string_view text, bool bare_keywords = false);
// DROP FUNCTION, PROCEDURE, AGGREGATE or ROUTINE (refs of the whole
// statement, DROP first) laid out without its ";": the head in a keyword
// cell, one signature per line at the value column, CASCADE or RESTRICT on
// a line of its own. Nothing when a signature cannot be read.
std::optional<std::string> format_drop_objects(std::span<const Token* const> refs, std::string_view text,
                                               std::string_view kind);

}  // namespace braxwell::sql_ddl
