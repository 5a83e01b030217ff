// The parenthesised option lists of definition and ALTER statements: the
// name = value lists of CREATE TYPE, OPERATOR, AGGREGATE and TEXT SEARCH
// (values written by what the option names), and the plain option lists of
// WITH (...), OPTIONS (...) and SET (...).
//
// "Kinds" are the tokens of one tokenized text without white space; "refs"
// are references to such tokens. Every renderer gives the whole list, "("
// to ")", or nothing; nothing means the caller does not model the list and
// declines or keeps its statement as written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// How the value of one definition option is written: the name of a routine
// (with its argument types when given) or of another object that the
// server reads as a qualified name, a type, or anything else as written.
enum class OptionValueKind : std::uint8_t { Function, Type, Other };

// The value of one definition option (the tokens after its "="), written by
// its kind: a routine as a quoted name, with its argument types in
// canonical form when they are given ("f" (int4, text)); a type in
// canonical form; any other value bare, as written, or with its sign glued
// to its number; NONE as none where no type is named; a literal as
// written, and so a reserved keyword written bare where no routine is
// named (the server reads it as a string, which as a type's or any other
// object's name is that name, never the quoted name's node). A value that
// begins with a type keyword (int, double precision) stays as written
// where no type is named: the grammar reads it as pg_catalog's type of the
// keyword, and an option naming a routine, an object to create or a string
// takes that name as it stands (int as pg_catalog.int4, which int4 on the
// search path need not be). Nothing for a value of another shape than its
// kind takes.
std::optional<std::string> format_definition_value(OptionValueKind kind, std::span<const Token> value);

// The kind of an option's value by the option's name, as
// format_definition_options writes the name (lower case; a name that
// stays quoted is never a known one).
using OptionClassifier = std::function<OptionValueKind(std::string_view name)>;

// CREATE TYPE (base type): the support functions, the types of LIKE and
// ELEMENT, and plain values.
OptionValueKind type_option_value_kind(std::string_view name);
// CREATE OPERATOR: the function and the estimators, the argument types.
OptionValueKind operator_option_value_kind(std::string_view name);
// CREATE AGGREGATE: the support functions and the state and base types.
OptionValueKind aggregate_option_value_kind(std::string_view name);
// CREATE TEXT SEARCH of the kind word (parser, template, dictionary or
// configuration): the support functions of a parser and a template, the
// template of a dictionary, the parser and COPY source of a configuration.
// Never Type; every other pair is Other.
OptionValueKind text_search_option_value_kind(std::string_view kind, std::string_view name);

// The order in which the options of a base type are written.
inline constexpr std::array<std::string_view, 19> TYPE_OPTION_ORDER = {
    "input",     "output",         "receive",       "send",      "typmod_in",  "typmod_out", "analyze",
    "subscript", "internallength", "passedbyvalue", "alignment", "storage",    "like",       "category",
    "preferred", "default",        "element",       "delimiter", "collatable",
};

// The options of CREATE OPERATOR followed by those of CREATE AGGREGATE;
// each statement reads its own slice.
inline constexpr std::array<std::string_view, 34> OPERATOR_AND_AGGREGATE_OPTION_ORDER = {
    // CREATE OPERATOR
    "function", "procedure", "leftarg", "rightarg", "commutator", "negator", "restrict", "join", "hashes", "merges",
    // CREATE AGGREGATE
    "basetype", "sfunc", "sfunc1", "stype", "stype1", "sspace", "finalfunc", "finalfunc_extra", "finalfunc_modify",
    "combinefunc", "serialfunc", "deserialfunc", "initcond", "msfunc", "minvfunc", "mstype", "msspace", "mfinalfunc",
    "mfinalfunc_extra", "mfinalfunc_modify", "minitcond", "sortop", "parallel", "hypothetical"};
inline constexpr std::span<const std::string_view> OPERATOR_OPTION_ORDER =
    std::span<const std::string_view>(OPERATOR_AND_AGGREGATE_OPTION_ORDER).first(10);
inline constexpr std::span<const std::string_view> AGGREGATE_OPTION_ORDER =
    std::span<const std::string_view>(OPERATOR_AND_AGGREGATE_OPTION_ORDER).subspan(10);

// The option order of a text search kind word (parser, template,
// dictionary, configuration); empty for any other word.
std::span<const std::string_view> text_search_option_order(std::string_view kind);

// The name = value list whose "(" stands at `open` (the list ends at its
// matching ")"; what follows is not read). Names are written bare where
// they may be; a value is written by format_definition_value with the kind
// the classifier gives for its option. The options are sorted stably by the
// order table (unknown ones last, in input order); one stands in brackets
// on the line, several one per line at four TABs with ")" after three.
// Nothing for an empty list or item, an item that is no name = value or
// bare name, or a value of another shape than its kind takes.
std::optional<std::string> format_definition_options(const OptionClassifier& classify, std::span<const Token> kinds,
                                                     std::size_t open, std::span<const std::string_view> order);

// A plain option list (the "(" at `open`): its items written by
// format_parenthesized_items and laid out as above, sorted stably by the
// order table (an empty table keeps the input order). Nothing when an item
// cannot be written or the list holds none.
std::optional<std::string> format_parenthesized_list(std::span<const Token> kinds, std::size_t open, bool bare_names,
                                                     std::span<const std::string_view> order);

// The option list of an ALTER statement: refs are the list itself, "("
// first and its matching ")" last. `kind` is the lower-case object kind
// ("type", "text search dictionary", "table"), `phrase` the action before
// the list ("set", "options"). The options of types, operators and text
// search objects are definition options; an OPTIONS list, and the lists of
// databases, publications and subscriptions, have their names bare where
// they may be; other lists quote them. Nothing for refs of another shape or
// a list that cannot be written.
std::optional<std::string> format_object_option_list(std::string_view kind, std::string_view phrase,
                                                     std::span<const Token* const> refs);

// An operator given as an option value: OPERATOR(schema.op) with its
// schema quoted; any other operator as written.
std::string format_operator_value(std::string_view text);

}  // namespace braxwell::sql_ddl
