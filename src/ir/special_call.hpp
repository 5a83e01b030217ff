// Calls whose arguments use keyword syntax: the SQL/JSON functions, the XML
// functions and TREAT. The parser keeps such a call as a SpecialCall (its
// name and the items inside its brackets); before the layout engine tests
// or writes one, normalize_special_call reads it into a name and argument
// parts, after writing type names in canonical form and turning the call's
// clause words (RETURNING, PASSING, COLUMNS, NAME, ...) from names into
// keywords, so that they come out bare instead of quoted; an XML clause
// word where an argument follows is one even with a bracket after it
// (xml_argument_word_places).
//
// Argument items may nest as deeply as the input; the rewrites walk them
// with explicit stacks, and parts that cannot be read within the parser's
// depth limit are kept as their items.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The clause words of the SQL/JSON functions. Also read by the query
// formatter through mark_json_clause_words.
inline constexpr std::array<std::string_view, 29> JSON_CLAUSE_WORDS = {
    "passing", "returning", "format", "encoding", "with",       "without", "conditional", "unconditional",
    "array",   "wrapper",   "keep",   "omit",     "quotes",     "scalar",  "string",      "on",
    "empty",   "error",     "null",   "unknown",  "object",     "default", "value",       "absent",
    "columns", "path",      "nested", "exists",   "ordinality",
};

// The clause words of the XML functions.
inline constexpr std::array<std::string_view, 17> XML_CLAUSE_WORDS = {
    "yes",     "ref",     "name",    "path",     "value",    "strip",      "indent",     "nested",     "content",
    "version", "passing", "columns", "document", "preserve", "standalone", "ordinality", "whitespace",
};

// Where the XML functions take an argument after a clause word: PASSING
// and BY REF or BY VALUE (XMLEXISTS, XMLTABLE), XMLTABLE's column options
// PATH and DEFAULT, XMLNAMESPACES' DEFAULT, CONTENT or DOCUMENT (XMLPARSE,
// XMLSERIALIZE), VERSION (XMLROOT).
//
// The grammar takes a restricted form at several of these places: a c_expr
// (a column, a constant, a call, a bracketed expression, ...) after PASSING
// and as XMLEXISTS's and XMLTABLE's first argument (and as JSON_OBJECT's and
// JSON_OBJECTAGG's key before VALUE), a b_expr (no AND, OR, NOT, IS NULL,
// COLLATE, ...) after PATH and DEFAULT and in XMLNAMESPACES. pg_dump writes
// a bracket around each such argument. A bracket right after one of these
// words, where the call's grammar puts the word, is the argument's own: the
// word stays the clause word, written bare, and the argument is read as an
// expression of its own, which keeps its bracket wherever the grammar needs
// it (an argument that stands first or after a clause word is followed by
// no operator that would make its bracket redundant). Elsewhere a bracket
// after such a word calls a function of that name.
//
// The indexes of the top-level items of an XML call's argument list that
// are such words where the call's grammar puts them, whatever follows them:
// CONTENT or DOCUMENT first in XMLPARSE and XMLSERIALIZE, VERSION first
// after XMLROOT's comma, DEFAULT first in an argument of XMLNAMESPACES, REF
// or VALUE after BY, and PASSING and XMLTABLE's PATH and DEFAULT where an
// operand has ended (a bare word cannot go on with one; where an operand is
// due, a word before a bracket names a function). Ascending; none for other
// calls. `call` is the call's name in lower case.
std::vector<std::size_t> xml_argument_word_places(std::string_view call, std::span<const TreeItem> items);

// The words that end the path argument of json_exists, json_value,
// json_query and json_table.
inline constexpr std::array<std::string_view, 15> JSON_PATH_END_WORDS = {
    "with",   "keep",    "omit",    "null",    "true",    "error",   "empty",     "false",
    "absent", "passing", "without", "default", "unknown", "columns", "returning",
};

struct NormalizedSpecialCall {
    // Lower case, written as it stands (never quoted).
    std::string name;
    // The comma-separated pieces of the argument list, one expression each.
    std::vector<Expr> parts;
};

// The name and argument parts of a special call, with canonical type names
// and clause words as keywords. Never fails: what no step reads is kept as
// item text.
NormalizedSpecialCall normalize_special_call(const Expr& name, std::span<const TreeItem> items);

// Every Name atom that may stand bare (unquoted_name) and spells one of
// JSON_CLAUSE_WORDS becomes a Word; groups are rewritten the same way.
std::vector<TreeItem> mark_json_clause_words(std::span<const TreeItem> items);
// Every Name atom without ASCII upper-case letters that spells one of
// XML_CLAUSE_WORDS becomes a Word, unless a "(" group follows it (a function
// name); groups are rewritten the same way.
std::vector<TreeItem> mark_xml_clause_words(std::span<const TreeItem> items);
// A Name followed by a "(" group that names a special call becomes a Word,
// at every level, so a nested special call is recognised again.
std::vector<TreeItem> mark_nested_special_call_names(std::span<const TreeItem> items);

// The type name after every `word` (RETURNING, AS) as one Word holding its
// canonical text; with `recurse`, inside groups too.
std::vector<TreeItem> canonicalize_type_after_word(std::span<const TreeItem> items, std::string_view word,
                                                   bool recurse);

// Column definitions separated by top-level commas: each column's name a
// Name, a keyword too, and its type in canonical form. A NESTED definition
// goes to `nested`; what follows the name of FOR ORDINALITY and of
// definitions without a type is copied.
using NestedColumnsHandler = std::function<std::vector<TreeItem>(std::span<const TreeItem>)>;
std::vector<TreeItem> canonicalize_column_definitions(std::span<const TreeItem> items,
                                                      const NestedColumnsHandler& nested);
// The column definitions of every COLUMNS (...) group of a JSON_TABLE, NESTED
// PATH ... COLUMNS (...) at any depth included.
std::vector<TreeItem> canonicalize_json_table_columns(std::span<const TreeItem> items);

// The argument list split at top-level commas, each piece read by
// parse_special_call_part. An empty list gives no parts.
// `argument_words` are the items among them (by address, in ascending
// order) that are clause words where an argument follows
// (xml_argument_word_places).
std::vector<Expr> parse_special_call_parts(std::span<const TreeItem> items,
                                           std::span<const TreeItem* const> argument_words = {});
// One piece as one expression: an item of `argument_words` with a bracket
// after it stands alone, and the bracket begins the expressions after it;
// the bracketed sub-lists after the Words ref, value, columns, default and
// passing are read as lists of parts (not as calls of functions of those
// names); several expressions side by side make a List without bracket.
Expr parse_special_call_part(std::span<const TreeItem> items, std::span<const TreeItem* const> argument_words = {});

// Rewrites a tree level by level without recursion, carrying a State per
// level. step(level, i, out, state, child) appends the rewrite of the items
// from i and gives the index after them; giving i itself asks for the group
// at i to be rewritten the same way, its children as a level of their own
// whose state starts as `child` (a copy of the level's state that step may
// change).
template <class State, class Step>
std::vector<TreeItem> rewrite_levels_with(std::span<const TreeItem> items, State root, Step step) {
    struct Frame {
        std::span<const TreeItem> level;
        std::size_t next = 0;
        std::vector<TreeItem> out;
        char open = '(';
        State state;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{items, 0, {}, '(', std::move(root)});
    while (true) {
        Frame& frame = stack.back();
        if (frame.next >= frame.level.size()) {
            if (stack.size() == 1) return std::move(frame.out);
            TreeItem group = make_group(frame.open, std::move(frame.out));
            stack.pop_back();
            stack.back().out.push_back(std::move(group));
            continue;
        }
        const std::size_t i = frame.next;
        State child = frame.state;
        const std::size_t after = step(frame.level, i, frame.out, frame.state, child);
        if (after > i) {
            frame.next = after;
            continue;
        }
        const TreeItem& group = frame.level[i];
        frame.next = i + 1;
        // frame is not used after this push, which may move it.
        stack.push_back(Frame{group.children, 0, {}, group.open, std::move(child)});
    }
}

}  // namespace braxwell::ir
