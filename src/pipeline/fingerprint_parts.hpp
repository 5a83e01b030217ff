// The pieces of the fingerprint walk (fingerprint.cpp): the hashing, the
// names the rules look for, and what the walk keeps of each node and list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "pg/parse_tree.hpp"
#include "pipeline/fingerprint.hpp"

namespace braxwell::meaning::fingerprint_parts {

// The hashing. A node is hashed from its type and the sum of one term per
// member (a member's name mixed with its value): the sum does not depend on
// the members' order, so that a rewrite that adds a member to a node (a
// hoisted constraint's keys) is undone by adding its term. A list is hashed
// in the order of its elements, or as a multiset.
inline std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline constexpr std::uint64_t K1 = 0x9e3779b97f4a7c15ULL;
inline constexpr std::uint64_t K2 = 0xc2b2ae3d27d4eb4fULL;

inline Fingerprint of64(std::uint64_t v) { return {mix64(v ^ K1), mix64(v + K2)}; }

inline Fingerprint seq(Fingerprint h, Fingerprint v) {
    return {mix64(h.high * K1 + v.high), mix64((h.low ^ v.low) * K2 + 1)};
}

inline Fingerprint add(Fingerprint a, Fingerprint b) { return {a.high + b.high, a.low + b.low}; }
inline Fingerprint sub(Fingerprint a, Fingerprint b) { return {a.high - b.high, a.low - b.low}; }

inline std::uint64_t text_hash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (text.size() * K1);
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = mix64(h ^ word);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i < text.size(); ++i, ++k) {
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * k);
    }
    return mix64(h ^ tail ^ 0x5bd1e995ULL);
}

// The seed of a member's, a node type's or an enum value's name.
inline Fingerprint seed_of(std::string_view name) { return of64(text_hash(name)); }

// A value, by its kind: mixed only as the term of its member or the
// element of its list (a one-to-one map of raw, so no two values of a kind
// meet).
inline Fingerprint scalar(pg::TreeKind kind, std::uint64_t raw) {
    const auto k = static_cast<std::uint64_t>(kind) + 1;
    return {raw ^ (K1 * k), raw + K2 * k};
}

inline Fingerprint string_value(std::string_view text) { return scalar(pg::TreeKind::String, text_hash(text)); }
inline Fingerprint enum_value(std::string_view name) { return scalar(pg::TreeKind::Enum, seed_of(name).high); }
inline Fingerprint term(Fingerprint field, Fingerprint value) { return seq(field, value); }
inline Fingerprint term(std::string_view field, Fingerprint value) { return seq(seed_of(field), value); }
inline Fingerprint node_hash(Fingerprint name, bool bare, Fingerprint members) {
    return seq({name.high ^ (bare ? 1 : 0), name.low}, members);
}
inline Fingerprint node_hash(std::string_view name, Fingerprint members) {
    return node_hash(seed_of(name), false, members);
}

inline constexpr std::uint64_t LIST_TAG = 0x4c495354ULL;
inline constexpr std::uint64_t MULTISET_TAG = 0x4d534554ULL;
// What a routine's or DO block's body stands as in the tree; the body is
// compared on its own.
inline constexpr std::uint64_t BODY_TAG = 0x424f4459ULL;

inline Fingerprint list_start() { return of64(LIST_TAG); }
inline Fingerprint list_end(Fingerprint acc) { return seq(of64(LIST_TAG + 1), acc); }
inline Fingerprint multiset_element(Fingerprint element) { return seq(of64(MULTISET_TAG), element); }
inline Fingerprint multiset_end(Fingerprint sum) { return seq(of64(MULTISET_TAG + 1), sum); }

inline Fingerprint list_hash(const std::vector<Fingerprint>& elements) {
    Fingerprint h = list_start();
    for (const Fingerprint& e : elements) h = seq(h, e);
    return list_end(h);
}

// {"String": {"sval": text}}, as an element of a list or a member.
inline Fingerprint string_node(std::string_view text) { return node_hash("String", term("sval", string_value(text))); }

// A DefElem as the parser builds one for an option written without a
// namespace: {"DefElem": {"defname": name, "arg": arg, "defaction": "DEFELEM_UNSPEC"}}.
inline Fingerprint def_elem(std::string_view name, Fingerprint arg) {
    Fingerprint members = term("defname", string_value(name));
    members = add(members, term("arg", arg));
    members = add(members, term("defaction", enum_value("DEFELEM_UNSPEC")));
    return node_hash("DefElem", members);
}

inline Fingerprint boolean_false() { return node_hash("Boolean", term("boolval", scalar(pg::TreeKind::Bool, 0))); }

inline Fingerprint not_null_constraint() {
    return node_hash("Constraint", term("contype", enum_value("CONSTR_NOTNULL")));
}

// The names the rules look for: members, node types.
enum class Name : std::uint8_t {
    Other,
    // members
    Sval,
    Defname,
    Conname,
    Colname,
    ParamName,
    Contype,
    Kind,
    Mode,
    Deferrable,
    Initdeferred,
    IsProcedure,
    Arg,
    Items,
    Names,
    Typmods,
    ArrayBounds,
    TypeNameMember,
    RawExpr,
    Constraints,
    Objfuncargs,
    Options,
    Params,
    Definition,
    Args,
    TableElts,
    // node types
    TypeName,
    DefElem,
    Constraint,
    TypeCast,
    AConst,
    ColumnDef,
    CreateFunctionStmt,
    DefineStmt,
    ListNode,
    String,
    FunctionParameter,
    ObjectWithArgs,
    AlterTableCmd,
    CreateStmt,
    DoStmt,
    // nodes whose options are sorted stably by name
    OptionsByName,
    // nodes whose options (or params) are a multiset
    MultisetOptions,
    MultisetParams,
};

inline Name classify(std::string_view name) {
    struct Known {
        std::string_view name;
        Name tag;
    };
    static constexpr Known KNOWN[] = {
        {"sval", Name::Sval},
        {"defname", Name::Defname},
        {"conname", Name::Conname},
        {"colname", Name::Colname},
        {"name", Name::ParamName},
        {"contype", Name::Contype},
        {"kind", Name::Kind},
        {"mode", Name::Mode},
        {"deferrable", Name::Deferrable},
        {"initdeferred", Name::Initdeferred},
        {"is_procedure", Name::IsProcedure},
        {"arg", Name::Arg},
        {"items", Name::Items},
        {"names", Name::Names},
        {"typmods", Name::Typmods},
        {"arrayBounds", Name::ArrayBounds},
        {"typeName", Name::TypeNameMember},
        {"raw_expr", Name::RawExpr},
        {"constraints", Name::Constraints},
        {"objfuncargs", Name::Objfuncargs},
        {"options", Name::Options},
        {"params", Name::Params},
        {"definition", Name::Definition},
        {"args", Name::Args},
        {"tableElts", Name::TableElts},
        {"TypeName", Name::TypeName},
        {"DefElem", Name::DefElem},
        {"Constraint", Name::Constraint},
        {"TypeCast", Name::TypeCast},
        {"A_Const", Name::AConst},
        {"ColumnDef", Name::ColumnDef},
        {"CreateFunctionStmt", Name::CreateFunctionStmt},
        {"DefineStmt", Name::DefineStmt},
        {"List", Name::ListNode},
        {"String", Name::String},
        {"FunctionParameter", Name::FunctionParameter},
        {"ObjectWithArgs", Name::ObjectWithArgs},
        {"AlterTableCmd", Name::AlterTableCmd},
        {"CreateStmt", Name::CreateStmt},
        {"DoStmt", Name::DoStmt},
        // meaning.cpp's order_options_by_name
        {"CreateExtensionStmt", Name::OptionsByName},
        {"AlterTypeStmt", Name::OptionsByName},
        {"AlterOperatorStmt", Name::OptionsByName},
        {"TransactionStmt", Name::OptionsByName},
        // meaning.cpp's sort_options and sort_params
        {"ExplainStmt", Name::MultisetOptions},
        {"CopyStmt", Name::MultisetOptions},
        {"VacuumStmt", Name::MultisetOptions},
        {"CreatedbStmt", Name::MultisetOptions},
        {"AlterDatabaseStmt", Name::MultisetOptions},
        {"CreateSeqStmt", Name::MultisetOptions},
        {"AlterSeqStmt", Name::MultisetOptions},
        {"CreateRoleStmt", Name::MultisetOptions},
        {"AlterRoleStmt", Name::MultisetOptions},
        {"AlterDefaultPrivilegesStmt", Name::MultisetOptions},
        {"ClusterStmt", Name::MultisetParams},
        {"ReindexStmt", Name::MultisetParams},
        {"CreateRangeStmt", Name::MultisetParams},
    };
    for (const Known& k : KNOWN) {
        if (k.name == name) return k.tag;
    }
    return Name::Other;
}

// What the rules read of a node that they look into; kept apart from the
// frames, for the few node types that have some.
struct Facts {
    Fingerprint members;  // the sum of the node's members' terms
    // String: sval; List node: its one String element's; DefElem: defname;
    // Constraint: conname; ColumnDef: colname.
    std::string_view text;
    bool has_text = false;
    // DefElem: its arg; Constraint: raw_expr; TypeCast: its argument.
    Fingerprint arg;
    bool has_arg = false;
    // DefElem: whether arg is a string (a String, or a List of one String),
    // and which; Constraint: contype; DefineStmt: kind.
    bool arg_string = false;
    std::string_view arg_text;
    // Constraint
    bool deferrable = false;
    bool initdeferred = false;
    // Constraint (of raw_expr) and TypeCast: a string constant cast.
    bool literal_cast = false;
    Fingerprint cast_arg;
    Fingerprint cast_type;
    // TypeName, and ColumnDef (of its typeName)
    Fingerprint type_hash;
    bool has_type = false;
    std::uint32_t names = 0;
    std::string_view last_name;
    bool builtin = false;  // NAME or pg_catalog.NAME of a built-in type
    bool typmods = false;
    bool array_bounds = false;
    // ColumnDef
    bool has_constraints = false;
    std::uint32_t hoisted_begin = 0;
    std::uint32_t hoisted_end = 0;
    // CreateFunctionStmt
    bool is_procedure = false;
};

inline bool has_facts(Name tag) {
    switch (tag) {
        case Name::TypeName:
        case Name::DefElem:
        case Name::Constraint:
        case Name::TypeCast:
        case Name::ColumnDef:
        case Name::CreateFunctionStmt:
        case Name::DefineStmt:
        case Name::ListNode:
        case Name::String:
        case Name::AConst:
            return true;
        default:
            return false;
    }
}

// A closed node or list as its parent (or a rule) sees it.
struct Closed {
    Fingerprint hash;
    Name tag = Name::Other;    // a node's type
    Name field = Name::Other;  // the member it stands in
    const char* field_name = nullptr;
    bool list = false;
    std::uint32_t count = 0;  // a list's elements
    // A String node's text, or a list's one String element's.
    bool has_text = false;
    std::string_view text;
    Facts facts;
};

// A node or list as it closes, for its parent: the facts of a node that
// has them stay where they are until the parent has taken them.
struct Done {
    Fingerprint hash;
    Fingerprint field_seed;
    Name tag = Name::Other;
    Name field = Name::Other;
    bool list = false;
    std::uint32_t count = 0;
    bool has_text = false;
    std::string_view text;
    const Facts* facts = nullptr;
    // a TypeName's names
    std::uint32_t names = 0;
    std::string_view last_name;
    bool builtin = false;
    // a ColumnDef's constraints: those taken to the table
    std::uint32_t hoisted_begin = 0;
    std::uint32_t hoisted_end = 0;
};

enum : std::uint8_t {
    LIST = 1,
    BARE = 2,
    KEEP_CHILDREN = 4,  // the rules reorder or amend the list's elements
    TYPE_NAMES = 8,     // the names of a TypeName
    SKIP_NAME = 16,     // a FunctionParameter of ObjectWithArgs, named by type
    MULTISET = 32,      // a list hashed as a multiset
};

struct Frame {
    Fingerprint acc;  // a node's members' sum; a list's running hash
    Fingerprint multiset;
    Fingerprint name_seed;
    Fingerprint field_seed;
    Name tag = Name::Other;
    Name field = Name::Other;
    std::uint8_t flags = 0;
    std::uint32_t count = 0;
    bool has_text = false;
    std::string_view text;
    std::int32_t facts = -1;           // in FingerprintWalk::facts
    std::uint32_t children_begin = 0;  // of a kept list, in FingerprintWalk::children
    std::uint32_t hoisted_begin = 0;   // of CREATE TABLE's elements
};

// Options sorted stably by a key of their name (meaning.cpp's
// stable_sort_list), as a list.
template <typename Key>
inline Fingerprint sorted_by_name(std::span<Closed> elements, Key key) {
    std::vector<Closed*> order;
    order.reserve(elements.size());
    for (Closed& e : elements) order.push_back(&e);
    std::ranges::stable_sort(order, [&key](const Closed* a, const Closed* b) { return key(*a) < key(*b); });
    Fingerprint h = list_start();
    for (const Closed* e : order) h = seq(h, e->hash);
    return list_end(h);
}

inline bool is_serial(const Facts& column) {
    if (column.names != 1 || column.typmods || column.array_bounds) return false;
    static constexpr std::array<std::string_view, 6> SERIAL = {"serial",  "serial2",     "serial4",
                                                               "serial8", "smallserial", "bigserial"};
    return std::ranges::find(SERIAL, column.last_name) != SERIAL.end();
}

inline std::string_view def_name(const Closed& c) { return c.tag == Name::DefElem ? c.text : std::string_view(); }
inline std::string_view contype(const Closed& c) {
    return c.tag == Name::Constraint ? c.facts.arg_text : std::string_view();
}

}  // namespace braxwell::meaning::fingerprint_parts
