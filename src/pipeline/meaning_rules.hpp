// What the files of the canonical form share (meaning.cpp holds the list
// of rewrites and the walk; meaning_routines.cpp and meaning_tables.cpp
// the rewrites of routines and of tables): access to libpg_query's JSON
// form, and the rewrites each file defines for the list.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "pipeline/meaning.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace braxwell::meaning {

inline std::string_view text_of(const Value& value) { return {value.GetString(), value.GetStringLength()}; }

inline const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline Value* member(Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The fields of a node written as {"Kind": {fields}}, when it is one.
inline Value* node_fields(Value& wrapped, const char* kind) { return member(wrapped, kind); }
inline const Value* node_fields(const Value& wrapped, const char* kind) { return member(wrapped, kind); }

// The text of a {"String": {"sval": ...}} node (an absent sval is "").
inline std::optional<std::string_view> string_node(const Value& node) {
    const Value* fields = member(node, "String");
    if (fields == nullptr) return std::nullopt;
    const Value* sval = member(*fields, "sval");
    return sval != nullptr && sval->IsString() ? text_of(*sval) : std::string_view();
}

inline void set_string(Value& target, std::string_view text, Allocator& allocator) {
    target.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// The name of a DefElem node ("" for any other).
std::string_view def_elem_name(const Value& item);

// The items of a list sorted stably by a key.
template <typename Key>
void stable_sort_list(Value& list, Key key, Allocator& allocator) {
    if (!list.IsArray()) return;
    std::vector<Value> items;
    for (auto& item : list.GetArray()) items.emplace_back(std::move(item));
    std::ranges::stable_sort(items, [&key](const Value& a, const Value& b) { return key(a) < key(b); });
    list.Clear();
    for (auto& item : items) list.PushBack(std::move(item), allocator);
}

// True when the text ends with a ";" that stands in code (not inside a
// literal or comment).
bool ends_with_code_semicolon(std::string_view text);
// A statement's "options" compared as a multiset.
void sort_options(Value& statement, Allocator& allocator);

// meaning_tables.cpp
// The contype of a Constraint node ("" for any other).
std::string_view constraint_type(const Value& element);
// The members of an object in the one order every object is compared in
// (a rewrite that adds one calls it again).
void sort_members(Value& object);
// {kind: {field: text}}, the shape of a node that holds one string.
Value node_with_string(const char* kind, const char* field, std::string_view text, Allocator& allocator);
// A TypeName of a built-in type, NAME or pg_catalog.NAME (not %TYPE): a
// constant cast to it without a type modifier reads as the constant
// assigned to it (pg::is_builtin_type_name).
bool is_builtin_type(const Value& type_name);
void canonical_table_elements(Value& statement, Allocator& allocator);
void canonical_foreign_table_elements(Value& statement, Allocator& allocator);
void canonical_added_column(Value& command, Allocator& allocator);
void sort_identity_options(Value& constraint, Allocator& allocator);

// meaning_routines.cpp
void canonical_do(Value& statement, Allocator& allocator);
void canonical_create_function(Value& statement, Allocator& allocator);
void canonical_function_parameter(Value& parameter, Allocator& allocator);
void unnamed_arguments(Value& object, Allocator& allocator);
void parameters_without_in(Value& statement, Allocator& allocator);
void aggregate_arguments_without_in(Value& statement, Allocator& allocator);
void function_designators_without_in(Value& statement, Allocator& allocator);
void support_functions_without_in(Value& statement, Allocator& allocator);
// The PL/pgSQL body string of a DO block or of a routine in plpgsql, when
// the statement has one.
Value* plpgsql_body_value(Value& stmt);
// The PL/pgSQL body of the statement as the tree of the PL/pgSQL parser;
// text is the statement's own text.
void plpgsql_body_tree(Value& stmt, std::string_view text, Allocator& allocator);

}  // namespace braxwell::meaning

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
