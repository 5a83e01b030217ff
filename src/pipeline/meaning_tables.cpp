// The canonical form of CREATE TABLE's elements and of a column added by
// ALTER TABLE: column constraints written as table constraints,
// nullability stated, a default's cast to the column's own built-in type
// dropped, table constraints by kind.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/meaning_rules.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace braxwell::meaning {

// ---------------------------------------------------------------------------
// CREATE TABLE

std::string_view constraint_type(const Value& element) {
    const Value* fields = node_fields(element, "Constraint");
    const Value* type = fields ? member(*fields, "contype") : nullptr;
    return type != nullptr && type->IsString() ? text_of(*type) : std::string_view();
}

// The members of an object in the one order every object is compared in
// (a rewrite that adds one calls it again).
void sort_members(Value& object) {
    std::sort(object.MemberBegin(), object.MemberEnd(),
              [](const auto& a, const auto& b) { return text_of(a.name) < text_of(b.name); });
}

// {kind: {field: text}}, the shape of a node that holds one string; built
// through a document as its handler, which gives each object the room of
// its one member (an object built member by member gets room for sixteen).
Value node_with_string(const char* kind, const char* field, std::string_view text, Allocator& allocator) {
    rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator> builder(&allocator);
    auto generate = [&](auto& out) {
        out.StartObject();
        out.Key(kind, static_cast<rapidjson::SizeType>(std::strlen(kind)), false);
        out.StartObject();
        out.Key(field, static_cast<rapidjson::SizeType>(std::strlen(field)), false);
        out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
        out.EndObject(1);
        return out.EndObject(1);
    };
    builder.Populate(generate);
    Value node;
    node.Swap(builder);
    return node;
}
bool is_builtin_type(const Value& type_name) {
    const Value* names = member(type_name, "names");
    if (names == nullptr || !names->IsArray() || names->Empty() || names->Size() > 2) return false;
    if (type_name.HasMember("pct_type")) return false;
    if (names->Size() == 2 && string_node((*names)[0]) != "pg_catalog") return false;
    const auto name = string_node((*names)[names->Size() - 1]);
    return name && pg::is_builtin_type_name(*name);
}

namespace {

Value string_list_of(std::string_view text, Allocator& allocator) {
    Value list(rapidjson::kArrayType);
    list.Reserve(1, allocator);
    list.PushBack(node_with_string("String", "sval", text, allocator), allocator);
    return list;
}

void set_true(Value& object, const char* name, Allocator& allocator) {
    if (Value* field = member(object, name)) {
        field->SetBool(true);
    } else {
        object.AddMember(rapidjson::StringRef(name), true, allocator);
    }
}

// Where a column constraint goes among the constraints the formatter leaves
// on the column: nullability, DEFAULT, the generation expression, the rest.
int column_constraint_group(const Value& element) { return column_constraint_group_of(constraint_type(element)); }

// A DEFAULT that casts a string literal to the column's own type, when that
// is a built-in type without a length: the formatter writes the literal
// alone, which PostgreSQL coerces to the column's type all the same. (A
// length is applied differently by a cast, which cuts a string, than by
// the coercion to the column, which refuses it; the fields of an interval
// are applied alike. Any other type name may be a domain with a length.)
void drop_default_cast_to_column_type(Value& constraint, const Value* column_type) {
    if (column_type == nullptr || !is_builtin_type(*column_type)) return;
    const Value* names = member(*column_type, "names");
    const bool interval = names != nullptr && names->IsArray() && !names->Empty() &&
                          string_node((*names)[names->Size() - 1]) == "interval";
    if (column_type->HasMember("typmods") && !interval) return;
    Value* expression = member(constraint, "raw_expr");
    Value* cast = expression ? node_fields(*expression, "TypeCast") : nullptr;
    const Value* type = cast ? member(*cast, "typeName") : nullptr;
    Value* argument = cast ? member(*cast, "arg") : nullptr;
    const Value* constant = argument ? node_fields(*argument, "A_Const") : nullptr;
    if (type == nullptr || constant == nullptr || !constant->HasMember("sval")) return;
    if (to_json(*type) != to_json(*column_type)) return;
    Value literal(std::move(*argument));
    *expression = std::move(literal);
}

// A serial type (serial, bigserial, ...): PostgreSQL makes such a column
// NOT NULL itself, and refuses it with NULL.
bool is_serial_type(const Value* type) {
    const Value* names = type ? member(*type, "names") : nullptr;
    if (names == nullptr || !names->IsArray() || names->Size() != 1 || type->HasMember("typmods") ||
        type->HasMember("arrayBounds")) {
        return false;
    }
    const auto name = string_node((*names)[0]);
    return name && (*name == "serial" || *name == "serial2" || *name == "serial4" || *name == "serial8" ||
                    *name == "smallserial" || *name == "bigserial");
}

// One column of CREATE TABLE as the formatter writes it: its PRIMARY KEY,
// UNIQUE, CHECK and REFERENCES constraints taken off it as table
// constraints on that column (with the DEFERRABLE and INITIALLY clauses
// that follow them), appended to `hoisted`; PostgreSQL builds and names a
// column constraint and the same table constraint alike. Its nullability
// stated: an unnamed NULL is what no nullability says, and a primary key or
// identity column is NOT NULL either way, and so is a serial one. (A NULL
// beside NOT NULL, an identity or a serial type makes PostgreSQL refuse the
// column: that NULL stays compared.) Its
// remaining constraints in the formatter's order, which PostgreSQL reads
// independently of each other.
void hoist_column_constraints(Value& column, std::vector<Value>& hoisted, Allocator& allocator) {
    const Value* column_type = member(column, "typeName");
    if (member(column, "constraints") == nullptr && is_serial_type(column_type)) {
        column.AddMember("constraints", Value(rapidjson::kArrayType), allocator);
        sort_members(column);
        column_type = member(column, "typeName");
    }
    Value* constraints = member(column, "constraints");
    const Value* name = member(column, "colname");
    if (constraints == nullptr || !constraints->IsArray() || name == nullptr || !name->IsString()) return;
    std::vector<Value> kept;
    bool not_null = false;
    bool implies_not_null = is_serial_type(column_type);
    auto& items = *constraints;
    bool null_refused = implies_not_null;
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
        const std::string_view type = constraint_type(items[i]);
        null_refused = null_refused || type == "CONSTR_NOTNULL" || type == "CONSTR_IDENTITY";
    }
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
        const std::string_view type = constraint_type(items[i]);
        Value* fields = node_fields(items[i], "Constraint");
        if (fields == nullptr) {
            kept.emplace_back(std::move(items[i]));
            continue;
        }
        if (type == "CONSTR_PRIMARY" || type == "CONSTR_UNIQUE" || type == "CONSTR_CHECK" || type == "CONSTR_FOREIGN") {
            const rapidjson::SizeType at = i;
            if (type == "CONSTR_PRIMARY") implies_not_null = true;
            if (type == "CONSTR_PRIMARY" || type == "CONSTR_UNIQUE") {
                fields->AddMember("keys", string_list_of(text_of(*name), allocator), allocator);
            } else if (type == "CONSTR_FOREIGN") {
                fields->AddMember("fk_attrs", string_list_of(text_of(*name), allocator), allocator);
            }
            while (i + 1 < items.Size() && constraint_type(items[i + 1]).starts_with("CONSTR_ATTR_")) {
                const std::string_view attribute = constraint_type(items[++i]);
                if (attribute == "CONSTR_ATTR_DEFERRABLE") set_true(*fields, "deferrable", allocator);
                if (attribute == "CONSTR_ATTR_DEFERRED") {
                    set_true(*fields, "deferrable", allocator);
                    set_true(*fields, "initdeferred", allocator);
                }
            }
            sort_members(*fields);
            hoisted.emplace_back(std::move(items[at]));
            continue;
        }
        if (type == "CONSTR_NULL" && !fields->HasMember("conname") && !null_refused) continue;
        if (type == "CONSTR_NOTNULL") not_null = true;
        if (type == "CONSTR_IDENTITY") implies_not_null = true;
        if (type == "CONSTR_DEFAULT") drop_default_cast_to_column_type(*fields, column_type);
        kept.emplace_back(std::move(items[i]));
    }
    if (implies_not_null && !not_null)
        kept.push_back(node_with_string("Constraint", "contype", "CONSTR_NOTNULL", allocator));
    std::stable_sort(kept.begin(), kept.end(), [](const Value& a, const Value& b) {
        return column_constraint_group(a) < column_constraint_group(b);
    });
    if (kept.empty()) {
        column.EraseMember("constraints");
        return;
    }
    constraints->Clear();
    for (Value& item : kept) constraints->PushBack(item, allocator);
}

// The kinds of table constraints in the formatter's order.
int table_constraint_rank(const Value& element) { return table_constraint_rank_of(constraint_type(element)); }
}  // namespace

// CreateStmt: the columns' constraints taken off them as above, and the
// table constraints put after the columns and LIKE clauses (which keep
// their order) by kind, those of one kind in the order they stood, hoisted
// ones at their column's place. PostgreSQL reads the elements in that order
// into one list per kind: it creates a table's CHECKs first, then its
// indexes (the primary key first, UNIQUE and EXCLUDE from one list in the
// order written), then its foreign keys. Within a list the order decides:
// which of two equal index definitions survives, with its name; which
// generated name an unnamed constraint takes, and so whether a named one
// after it collides; the order in which foreign keys fire. So only
// constraints of different lists change places (UNIQUE and EXCLUDE are one
// kind here), and each list keeps the order written.
void canonical_table_elements(Value& statement, Allocator& allocator) {
    Value* elements = member(statement, "tableElts");
    if (elements == nullptr || !elements->IsArray()) return;
    std::vector<Value> columns;
    std::vector<Value> constraints;
    for (auto& element : elements->GetArray()) {
        if (Value* column = node_fields(element, "ColumnDef")) {
            hoist_column_constraints(*column, constraints, allocator);
            columns.emplace_back(std::move(element));
        } else if (node_fields(element, "Constraint") != nullptr) {
            constraints.emplace_back(std::move(element));
        } else {
            columns.emplace_back(std::move(element));
        }
    }
    std::stable_sort(constraints.begin(), constraints.end(), [](const Value& a, const Value& b) {
        return table_constraint_rank(a) < table_constraint_rank(b);
    });
    elements->Clear();
    for (Value& column : columns) elements->PushBack(column, allocator);
    for (Value& constraint : constraints) elements->PushBack(constraint, allocator);
}

// Constraint: the sequence options of an identity column are written in one
// order; PostgreSQL refuses an option given twice, so their order means
// nothing. Compared as a multiset.
void sort_identity_options(Value& constraint, Allocator& allocator) {
    const Value* type = member(constraint, "contype");
    if (type != nullptr && type->IsString() && text_of(*type) == "CONSTR_IDENTITY") sort_options(constraint, allocator);
}

// AlterTableCmd: a column of ADD COLUMN is written as a column of CREATE
// TABLE is, except that its PRIMARY KEY, UNIQUE, CHECK and REFERENCES
// constraints stay on it, after its other clauses, in the order written;
// PostgreSQL reads those apart from the column's other clauses, and reads
// them in the order written, which stays.
void canonical_added_column(Value& command, Allocator& allocator) {
    Value* definition = member(command, "def");
    Value* column = definition ? node_fields(*definition, "ColumnDef") : nullptr;
    if (column == nullptr) return;
    std::vector<Value> keyed;
    hoist_column_constraints(*column, keyed, allocator);
    if (keyed.empty()) return;
    if (member(*column, "constraints") == nullptr) {
        column->AddMember("constraints", Value(rapidjson::kArrayType), allocator);
        sort_members(*column);
    }
    Value& constraints = *member(*column, "constraints");
    for (Value& constraint : keyed) constraints.PushBack(constraint, allocator);
}

// CreateForeignTableStmt holds its table as a CreateStmt under "base".
void canonical_foreign_table_elements(Value& statement, Allocator& allocator) {
    if (Value* base = member(statement, "base")) canonical_table_elements(*base, allocator);
}

}  // namespace braxwell::meaning

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
