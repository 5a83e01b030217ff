// The parse tree of one statement as plain data, built from libpg_query's
// raw parse in the same call that parses the text (pg::parse_bodies), and
// written out as libpg_query's JSON writes the same tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell::pg {

enum class TreeKind : std::uint8_t {
    Node,     // name: the node type; its members follow it
    List,     // its elements follow it
    String,   // text
    Integer,  // number
    Bool,     // number: 1; a false member is left out, but for the value of a
              // Boolean node written with its type (an option's false),
              // which libpg_query writes

    Float,  // text: a double member's value as written out
    Enum,   // name: the value's name, as PostgreSQL's headers spell it
    Null,   // a null element of a list
};

// One value of a tree. The values of a statement are stored in the order of
// a walk that takes each node's members in the order of its struct; a node
// or list is followed by the values below it, size in all with itself.
// Members left at their defaults (false, 0, a null pointer, an empty list)
// are left out, as are locations; an enum member is always there.
struct TreeValue {
    TreeKind kind = TreeKind::Node;
    // A node held by a member of a declared node type (a TypeName, say),
    // which libpg_query's JSON writes without its type.
    bool bare = false;
    std::uint32_t size = 1;
    // The member's name; null for an element of a list and for the
    // statement. field and name point to constant strings of the program.
    const char* field = nullptr;
    const char* name = nullptr;
    std::int64_t number = 0;   // Integer; for String and Float, where text starts in strings
    std::uint32_t length = 0;  // of the text of a String or Float
};

struct StatementTree {
    std::int32_t location = 0;      // stmt_location: where the statement starts in the text, in bytes
    std::int32_t length = 0;        // stmt_len: its length; 0 for one that runs to the end of the text
    std::vector<TreeValue> values;  // values[0] is the statement's node
    std::string strings;            // the text of its String and Float values

    std::string_view text(const TreeValue& value) const {
        return std::string_view(strings).substr(static_cast<std::size_t>(value.number), value.length);
    }
};

struct ParseTrees {
    // Every node was of a type that the walk knows; when not, the trees
    // stop at the first such node and are not to be compared.
    bool complete = false;
    std::vector<StatementTree> statements;
};

// The language of a body that a hashed statement leaves out.
enum class HashedBody : int { None = 0, Sql = 1, Plpgsql = 2 };

// A walk that hashes each statement it can, the formatter's rewrites in
// the commonest statements undone on the way (the keys come from the
// caller): hashed() gets the statement's fingerprint and the body it leaves
// out, which is valid during the call. A statement that the walk cannot
// hash (a rule that cannot read it, nodes nested too deep) gets no call.
// None of the callbacks may throw.
struct TreeHash {
    void (*hashed)(void* context, std::uint64_t high, std::uint64_t low, HashedBody language,
                   std::string_view body) = nullptr;
    // Whether the grammar writes the type as pg_catalog.NAME for a keyword
    // spelling (integer as pg_catalog.int4).
    int (*keyword_type)(const char* name) = nullptr;
    // The name an operator's or aggregate's option is ordered by.
    const char* (*operator_option_key)(const char* name, unsigned long* length) = nullptr;
    // Whether the option of a statement's definition options names a type
    // (holder: a DefineStmt's kind, as OBJECT_AGGREGATE; "range" for CREATE
    // TYPE AS RANGE; "sequence" for a sequence's options): only there is a
    // type keyword its name, anywhere else an option's value is read as
    // written.
    int (*type_option)(const char* holder, const char* option) = nullptr;
    // The group of a column constraint among those left on the column, and
    // the rank of a table constraint's kind, by the name of its contype.
    int (*column_constraint_group)(const char* contype) = nullptr;
    int (*table_constraint_rank)(const char* contype) = nullptr;
};

// What follows the walk that hashes each statement's tree: statement() at
// each statement, then hashed() where the walk can hash it. The walk sets
// complete as ParseTrees'. Neither callback may throw.
struct TreeVisitor {
    void* context = nullptr;
    void (*statement)(void* context, std::int32_t location, std::int32_t length) = nullptr;
    bool complete = false;
    const TreeHash* hash = nullptr;
};

// The tree as libpg_query's JSON writes the statement's node
// ({"SelectStmt":{...}}), without the locations that the tree leaves out.
std::string tree_json(const StatementTree& tree);

}  // namespace braxwell::pg
