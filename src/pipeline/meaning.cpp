// Same meaning: the PostgreSQL parse trees of a script and of its formatted
// text are equal statement by statement, once byte offsets are set aside and
// the rewrites the formatter makes on purpose are undone.
//
// Every rewrite is undone by bringing both trees to one canonical form (a
// sorted list, an ordered pair, a folded name), never by dropping what is
// compared: a canonical form that two different meanings share would hide a
// fault, so each one is chosen where the two spellings mean the same to the
// server.
//
// Bodies are strings in the parse tree. Routine bodies (AS strings) are
// compared as written, since the formatter keeps them so; BEGIN ATOMIC
// bodies are statements in the tree already. A DO body in SQL is formatted
// as statements and is compared as their trees. A PL/pgSQL body, of a DO
// block or a routine, is compared as the tree PostgreSQL's PL/pgSQL parser
// builds of it, its SQL texts as their own trees (as text, trimmed and
// without its final ";", when it does not parse).
//
// The run-time check compares fingerprints first (src/pg/pg_raw_hash.c and
// pg_raw_tables.c, pipeline/fingerprint.cpp), which undo the frequent
// rewrites of this list on the way. They may undo fewer, never more: a
// rewrite added here and not there only sends its statements to the
// comparison of this file.
#include "pipeline/meaning.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/lib.hpp"
#include "pipeline/meaning_rules.hpp"
#include "text/scan.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace braxwell::meaning {

std::string to_json(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// The type names that the grammar writes as pg_catalog.NAME for an SQL
// keyword spelling (integer, double precision, character varying, ...).
bool is_keyword_type_name(std::string_view name) {
    static constexpr std::string_view NAMES[] = {
        "bit",      "bool",    "bpchar", "float4",    "float8",      "int2",   "int4",   "int8",
        "interval", "numeric", "time",   "timestamp", "timestamptz", "timetz", "varbit", "varchar",
    };
    return std::ranges::find(NAMES, name) != std::end(NAMES);
}

int column_constraint_group_of(std::string_view contype) {
    if (contype == "CONSTR_NULL" || contype == "CONSTR_NOTNULL") return 0;
    if (contype == "CONSTR_DEFAULT") return 1;
    if (contype == "CONSTR_GENERATED") return 2;
    return 3;
}

int table_constraint_rank_of(std::string_view contype) {
    if (contype == "CONSTR_PRIMARY") return 0;
    if (contype == "CONSTR_UNIQUE" || contype == "CONSTR_EXCLUSION") return 1;
    if (contype == "CONSTR_CHECK") return 2;
    if (contype == "CONSTR_FOREIGN") return 3;
    return 4;
}

std::string_view operator_option_key(std::string_view name) {
    if (name == "procedure") return "function";
    if (name == "sort1" || name == "sort2" || name == "ltcmp" || name == "gtcmp") return "merges";
    if (name == "sfunc1" || name == "stype1" || name == "initcond1") return name.substr(0, name.size() - 1);
    return name;
}

namespace {

// ---------------------------------------------------------------------------
// Positions

// Fields that hold a byte offset into the text (numbers only: the
// "location" of CREATE TABLESPACE is a directory and is compared).
bool is_offset_field(std::string_view key) {
    return key == "location" || key == "name_location" || key == "stmt_location" || key == "stmt_len";
}

}  // namespace

// ---------------------------------------------------------------------------
// The formatter's deliberate rewrites

// True when the text ends with a ";" that stands in code (not inside a
// literal or comment).
bool ends_with_code_semicolon(std::string_view text) {
    if (!text.ends_with(';')) return false;
    braxwell::RunCache cache;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = braxwell::scan_segment(text, pos, cache)) {
            const std::size_t end = std::max(segment->end, pos + 1);
            if (end >= text.size()) return false;
            pos = end;
        } else {
            ++pos;
        }
    }
    return true;
}

namespace {

// TypeName: pg_catalog.int4 (what "integer" parses to) and int4 as the
// formatter writes it name one type: pg_catalog is searched first unless a
// search_path names it later, which no script that the formatter sees may
// rely on. The type modifiers stay compared ("char" is bpchar(1)).
void unqualify_keyword_type(Value& type_name, Allocator&) {
    Value* names = member(type_name, "names");
    if (names == nullptr || !names->IsArray() || names->Size() != 2) return;
    const auto schema = string_node((*names)[0]);
    const auto name = string_node((*names)[1]);
    if (schema == "pg_catalog" && name && is_keyword_type_name(*name)) names->Erase(names->Begin());
}

// The parts of a regclass literal written as a dotted name, as regclassin
// reads them: plain parts folded to lower case (ASCII letters only), quoted
// parts as written inside their quotes. Nothing for any other text (an OID,
// white space, an empty part), which the formatter keeps as written.
std::optional<std::vector<std::string>> regclass_parts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (true) {
        if (pos >= text.size()) return std::nullopt;
        std::string part;
        const auto first = static_cast<unsigned char>(text[pos]);
        if (first == '"') {
            ++pos;
            while (true) {
                if (pos >= text.size()) return std::nullopt;
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        part += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                part += text[pos++];
            }
        } else if (std::isalpha(first) || first == '_' || first >= 0x80) {
            while (pos < text.size()) {
                const auto c = static_cast<unsigned char>(text[pos]);
                if (!(std::isalnum(c) || c == '_' || c == '$' || c >= 0x80)) break;
                part += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                ++pos;
            }
        } else {
            return std::nullopt;
        }
        parts.push_back(std::move(part));
        if (pos == text.size()) return parts;
        if (text[pos] != '.') return std::nullopt;
        ++pos;
    }
}

// TypeCast: 'MySchema.MyTable'::regclass is written '"myschema"."mytable"'
// ::regclass, which regclassin resolves to the same relation.
void canonical_regclass_literal(Value& cast, Allocator& allocator) {
    const Value* type_name = member(cast, "typeName");
    const Value* names = type_name ? member(*type_name, "names") : nullptr;
    if (names == nullptr || !names->IsArray() || names->Size() != 1 || string_node((*names)[0]) != "regclass") return;
    Value* arg = member(cast, "arg");
    Value* constant = arg ? node_fields(*arg, "A_Const") : nullptr;
    Value* sval = constant ? member(*constant, "sval") : nullptr;
    Value* text = sval ? member(*sval, "sval") : nullptr;
    if (text == nullptr || !text->IsString()) return;
    const auto parts = regclass_parts(text_of(*text));
    if (!parts) return;
    std::string canonical;
    for (const std::string& part : *parts) {
        if (!canonical.empty()) canonical += '.';
        canonical += '"';
        for (const char c : part) canonical += c == '"' ? std::string("\"\"") : std::string(1, c);
        canonical += '"';
    }
    set_string(*text, canonical, allocator);
}

// "a.x = b.y" with two qualified column references: the formatter turns it
// so that the joined table's column comes first. "=" is taken to commute,
// as the formatter takes it, except where a side may be a system column of
// type xid, whose "=" with int4 has no commutator: the formatter keeps that
// order, and a turned one is a change.
void order_equality(Value& expression) {
    Value* fields = node_fields(expression, "A_Expr");
    if (fields == nullptr) return;
    const Value* kind = member(*fields, "kind");
    const Value* name = member(*fields, "name");
    if (kind == nullptr || !kind->IsString() || text_of(*kind) != "AEXPR_OP") return;
    if (name == nullptr || !name->IsArray() || name->Size() != 1 || string_node((*name)[0]) != "=") return;
    Value* left = member(*fields, "lexpr");
    Value* right = member(*fields, "rexpr");
    const auto qualified_column = [](Value* side) {
        const Value* ref = side ? node_fields(*side, "ColumnRef") : nullptr;
        const Value* parts = ref ? member(*ref, "fields") : nullptr;
        return parts != nullptr && parts->IsArray() && parts->Size() >= 2 ? parts : nullptr;
    };
    const Value* left_parts = qualified_column(left);
    const Value* right_parts = qualified_column(right);
    if (left_parts == nullptr || right_parts == nullptr) return;
    const auto xid_column = [](const Value& parts) {
        const std::optional<std::string_view> last = string_node(parts[parts.Size() - 1]);
        return last && pg::is_xid_system_column(*last);
    };
    if (xid_column(*left_parts) || xid_column(*right_parts)) return;
    if (to_json(*right) < to_json(*left)) left->Swap(*right);
}

// Equalities inside AND, OR and NOT, at any depth.
void order_equalities(Value& expression, int depth = 0) {
    if (depth > 100) return;
    if (Value* bool_expr = node_fields(expression, "BoolExpr")) {
        if (Value* args = member(*bool_expr, "args"); args != nullptr && args->IsArray()) {
            for (auto& term : args->GetArray()) order_equalities(term, depth + 1);
        }
        return;
    }
    order_equality(expression);
}

// JoinExpr: the formatter turns the equalities among the AND and OR terms
// of an ON condition.
void order_join_equalities(Value& join, Allocator&) {
    if (Value* quals = member(join, "quals")) order_equalities(*quals);
}

// FuncCall: count(1) is written count(*); 1 is never null, so both count
// the rows. Only the unqualified name with the plain argument 1 (no
// DISTINCT, no ORDER BY inside the call).
void count_star(Value& call, Allocator& allocator) {
    const Value* name = member(call, "funcname");
    if (name == nullptr || !name->IsArray() || name->Size() != 1 || string_node((*name)[0]) != "count") return;
    const Value* args = member(call, "args");
    if (args == nullptr || !args->IsArray() || args->Size() != 1) return;
    const Value* constant = node_fields((*args)[0], "A_Const");
    const Value* ival = constant ? member(*constant, "ival") : nullptr;
    const Value* one = ival ? member(*ival, "ival") : nullptr;
    if (one == nullptr || !one->IsInt() || one->GetInt() != 1 || constant->MemberCount() != 1) return;
    if (call.HasMember("agg_distinct") || call.HasMember("func_variadic")) return;
    if (call.HasMember("agg_order") && !call.HasMember("agg_within_group")) return;
    call.RemoveMember("args");
    call.AddMember("agg_star", true, allocator);
}

// The utility option lists (EXPLAIN, COPY, VACUUM, ANALYZE, CLUSTER and
// REINDEX): the
// formatter sorts their items into a fixed order, which the server does not
// read (a repeated option is refused in any order). Compared as multisets.
void sort_list(Value& statement, const char* name, Allocator& allocator) {
    Value* list = member(statement, name);
    if (list == nullptr || !list->IsArray()) return;
    std::vector<std::pair<std::string, Value>> keyed;
    for (auto& item : list->GetArray()) keyed.emplace_back(to_json(item), std::move(item));
    std::ranges::sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    list->Clear();
    for (auto& entry : keyed) list->PushBack(std::move(entry.second), allocator);
}

}  // namespace

void sort_options(Value& statement, Allocator& allocator) { sort_list(statement, "options", allocator); }

namespace {

void sort_params(Value& statement, Allocator& allocator) { sort_list(statement, "params", allocator); }

// DefineStmt of a text search object: its options are written in a fixed
// order per kind; PostgreSQL reads them by name and refuses a repeated one.
void sort_text_search_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString() || !text_of(*kind).starts_with("OBJECT_TS")) return;
    sort_list(statement, "definition", allocator);
}

}  // namespace

std::string_view def_elem_name(const Value& item) {
    const Value* fields = node_fields(item, "DefElem");
    const Value* name = fields != nullptr ? member(*fields, "defname") : nullptr;
    return name != nullptr && name->IsString() ? text_of(*name) : std::string_view();
}

namespace {

// AlterFunctionStmt: the actions are written in the order in which CREATE
// FUNCTION writes a routine's attributes, the SET and RESET actions last in
// their own order. The server applies each attribute on its own and refuses
// one given twice, so only the order of the settings means something.
void order_routine_actions(Value& statement, Allocator& allocator) {
    static constexpr std::string_view ORDER[] = {"volatility", "leakproof", "strict", "security",
                                                 "parallel",   "cost",      "rows",   "support"};
    Value* actions = member(statement, "actions");
    if (actions == nullptr) return;
    stable_sort_list(
        *actions,
        [](const Value& action) {
            const auto* found = std::ranges::find(ORDER, def_elem_name(action));
            return found - std::begin(ORDER);
        },
        allocator);
}

// AlterTypeStmt and AlterOperatorStmt: the SET options are written in one
// order. The server reads each option on its own, a later one of the same
// name winning, so options of different names may change places: sorted
// stably by name, which keeps the order of those of one name.
void order_options_by_name(Value& statement, Allocator& allocator) {
    Value* options = member(statement, "options");
    if (options == nullptr) return;
    stable_sort_list(
        *options, [](const Value& option) { return def_elem_name(option); }, allocator);
}

// VariableSetStmt of SET TRANSACTION and SET SESSION CHARACTERISTICS AS
// TRANSACTION: the modes are written isolation level first, then the
// access mode. The server sets each mode on its own, a later one of the
// same name winning, so they are sorted stably by name like the options of
// BEGIN and START TRANSACTION.
void order_transaction_modes(Value& statement, Allocator& allocator) {
    const Value* name = member(statement, "name");
    if (name == nullptr || !name->IsString()) return;
    // The names the grammar gives these two forms, in upper case.
    if (text_of(*name) != "TRANSACTION" && text_of(*name) != "SESSION CHARACTERISTICS") return;
    Value* args = member(statement, "args");
    if (args == nullptr) return;
    stable_sort_list(
        *args, [](const Value& option) { return def_elem_name(option); }, allocator);
}

// DefineStmt of a base type: its options are written in a fixed order;
// PostgreSQL reads them by name and refuses a repeated one.
void sort_base_type_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString() || text_of(*kind) != "OBJECT_TYPE") return;
    sort_list(statement, "definition", allocator);
}

// DefineStmt of an operator or an aggregate: its options are written in a
// fixed order. PostgreSQL reads them by name, a later one overriding an
// earlier one of the same setting (procedure is function, sfunc1 is sfunc,
// stype1 is stype, initcond1 is initcond; sort1, sort2, ltcmp and gtcmp
// set what merges sets), so the order within one setting stays compared.
void sort_operator_and_aggregate_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString()) return;
    if (text_of(*kind) != "OBJECT_OPERATOR" && text_of(*kind) != "OBJECT_AGGREGATE") return;
    Value* definition = member(statement, "definition");
    if (definition == nullptr) return;
    stable_sort_list(
        *definition, [](const Value& item) { return operator_option_key(def_elem_name(item)); }, allocator);
}

// How a statement reads the value of one of its definition options, where
// it reads it otherwise than as a string (defGetString), by the holder of
// the option list (a DefineStmt's kind; "range" for CREATE TYPE AS RANGE,
// "sequence" for a sequence's options, an identity column's among them)
// and the option's name.
enum class OptionReading : std::uint8_t {
    // As a type (defGetTypeName): a keyword spelling is pg_catalog's type
    // of that keyword, found by the search path as its name is.
    Type,
    // As a qualified name (defGetQualifiedName) of a routine or, in CREATE
    // TYPE AS RANGE, any object: one it looks up or one it creates.
    Name,
};

struct OptionRead {
    std::string_view holder;
    std::string_view option;
    OptionReading reading;
};

constexpr OptionRead OPTION_READS[] = {
    {"OBJECT_AGGREGATE", "sfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "sfunc1", OptionReading::Name},
    {"OBJECT_AGGREGATE", "msfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "minvfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "finalfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "mfinalfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "combinefunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "serialfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "deserialfunc", OptionReading::Name},
    {"OBJECT_AGGREGATE", "basetype", OptionReading::Type},
    {"OBJECT_AGGREGATE", "stype", OptionReading::Type},
    {"OBJECT_AGGREGATE", "stype1", OptionReading::Type},
    {"OBJECT_AGGREGATE", "mstype", OptionReading::Type},
    {"OBJECT_OPERATOR", "function", OptionReading::Name},
    {"OBJECT_OPERATOR", "procedure", OptionReading::Name},
    {"OBJECT_OPERATOR", "restrict", OptionReading::Name},
    {"OBJECT_OPERATOR", "join", OptionReading::Name},
    {"OBJECT_OPERATOR", "leftarg", OptionReading::Type},
    {"OBJECT_OPERATOR", "rightarg", OptionReading::Type},
    {"OBJECT_TYPE", "input", OptionReading::Name},
    {"OBJECT_TYPE", "output", OptionReading::Name},
    {"OBJECT_TYPE", "receive", OptionReading::Name},
    {"OBJECT_TYPE", "send", OptionReading::Name},
    {"OBJECT_TYPE", "typmod_in", OptionReading::Name},
    {"OBJECT_TYPE", "typmod_out", OptionReading::Name},
    {"OBJECT_TYPE", "analyze", OptionReading::Name},
    {"OBJECT_TYPE", "subscript", OptionReading::Name},
    {"OBJECT_TYPE", "like", OptionReading::Type},
    {"OBJECT_TYPE", "element", OptionReading::Type},
    {"OBJECT_TSPARSER", "start", OptionReading::Name},
    {"OBJECT_TSPARSER", "gettoken", OptionReading::Name},
    {"OBJECT_TSPARSER", "end", OptionReading::Name},
    {"OBJECT_TSPARSER", "lextypes", OptionReading::Name},
    {"OBJECT_TSPARSER", "headline", OptionReading::Name},
    {"OBJECT_TSTEMPLATE", "init", OptionReading::Name},
    {"OBJECT_TSTEMPLATE", "lexize", OptionReading::Name},
    {"OBJECT_TSDICTIONARY", "template", OptionReading::Name},
    {"OBJECT_TSCONFIGURATION", "parser", OptionReading::Name},
    {"OBJECT_TSCONFIGURATION", "copy", OptionReading::Name},
    {"range", "subtype", OptionReading::Type},
    {"range", "subtype_opclass", OptionReading::Name},
    {"range", "collation", OptionReading::Name},
    {"range", "canonical", OptionReading::Name},
    {"range", "subtype_diff", OptionReading::Name},
    {"range", "multirange_type_name", OptionReading::Name},
    {"sequence", "as", OptionReading::Type},
};

std::optional<OptionReading> option_reading(std::string_view holder, std::string_view option) {
    for (const OptionRead& read : OPTION_READS) {
        if (read.holder == holder && read.option == option) return read.reading;
    }
    return std::nullopt;
}

// The holder of a statement's definition options, by the statement's node
// kind and its fields; "" for a statement that reads none otherwise than
// as strings. ALTER TYPE, ALTER OPERATOR and ALTER TEXT SEARCH DICTIONARY
// take the options of the object kind they alter.
std::string_view option_holder(std::string_view node, const Value& fields) {
    if (node == "DefineStmt") {
        const Value* kind = member(fields, "kind");
        return kind != nullptr && kind->IsString() ? text_of(*kind) : std::string_view();
    }
    if (node == "AlterTypeStmt") return "OBJECT_TYPE";
    if (node == "AlterOperatorStmt") return "OBJECT_OPERATOR";
    if (node == "AlterTSDictionaryStmt") return "OBJECT_TSDICTIONARY";
    if (node == "CreateRangeStmt") return "range";
    if (node == "CreateSeqStmt" || node == "AlterSeqStmt") return "sequence";
    if (node == "Constraint") {
        const Value* type = member(fields, "contype");
        return type != nullptr && type->IsString() && text_of(*type) == "CONSTR_IDENTITY" ? "sequence" : "";
    }
    return {};
}

// The list of a statement's definition options.
Value* option_list(std::string_view node, Value& fields) {
    if (node == "DefineStmt") return member(fields, "definition");
    if (node == "CreateRangeStmt") return member(fields, "params");
    return member(fields, "options");
}

// Where the server reads an option's value as a type, a type keyword and
// its name are one (TypeName's rule below); everywhere else the value is
// read as written, int as the name pg_catalog.int4, which int4 is not (an
// int4 routine, collation or string, or a new type int4). So a DefElem's
// TypeName is set apart before the rules reach it, and given back to
// TypeName's rule by the statements that read it as a type.
void type_value_set_apart(Value& def_elem) {
    Value* arg = member(def_elem, "arg");
    if (arg == nullptr || !arg->IsObject() || arg->MemberCount() != 1) return;
    auto type = arg->MemberBegin();
    if (text_of(type->name) == "TypeName") type->name.SetString(rapidjson::StringRef("WrittenTypeName"));
}

// Each value of a statement's definition options that the statement (of
// the node kind) reads as `reading`.
template <typename Visit>
void for_each_value_read_as(std::string_view node, Value& statement, OptionReading reading, Visit visit) {
    const std::string_view holder = option_holder(node, statement);
    Value* list = holder.empty() ? nullptr : option_list(node, statement);
    if (list == nullptr || !list->IsArray()) return;
    for (auto& item : list->GetArray()) {
        Value* fields = node_fields(item, "DefElem");
        Value* arg = fields ? member(*fields, "arg") : nullptr;
        if (arg != nullptr && option_reading(holder, def_elem_name(item)) == reading) visit(*arg);
    }
}

template <std::string_view const& node>
void option_types(Value& statement, Allocator& allocator) {
    for_each_value_read_as(node, statement, OptionReading::Type, [&allocator](Value& arg) {
        Value* type = node_fields(arg, "WrittenTypeName");
        if (type == nullptr) return;
        arg.MemberBegin()->name.SetString(rapidjson::StringRef("TypeName"));
        unqualify_keyword_type(*type, allocator);
    });
}

// An option that names a routine or, in CREATE TYPE AS RANGE, any object
// (a text search configuration's parser or the configuration it copies
// among them) is read by the server as a qualified name and nothing more:
// a name written as a bare keyword (a String) and the same name quoted (a
// TypeName) alike, and the bracketed list after a name, which the grammar
// takes as a type's modifiers, not at all (a routine is found by the types
// the statement gives it). The formatter quotes the name and writes that
// list as argument types (int as int4). Compared as the names alone, a
// type keyword's as the grammar wrote them (int as pg_catalog.int4).
template <std::string_view const& node>
void option_names(Value& statement, Allocator& allocator) {
    for_each_value_read_as(node, statement, OptionReading::Name, [&allocator](Value& arg) {
        Value names(rapidjson::kArrayType);
        if (const Value* type = node_fields(arg, "WrittenTypeName")) {
            const Value* parts = member(*type, "names");
            if (parts == nullptr || !parts->IsArray()) return;
            names.CopyFrom(*parts, allocator);
        } else if (node_fields(arg, "String") != nullptr) {
            names.PushBack(Value(arg, allocator), allocator);
        } else {
            return;
        }
        Value name(rapidjson::kObjectType);
        name.AddMember("RoutineName", names, allocator);
        arg = std::move(name);
    });
}

}  // namespace

bool option_names_type(std::string_view holder, std::string_view option) {
    return option_reading(holder, option) == OptionReading::Type;
}

namespace {

constexpr std::string_view DEFINE_STMT = "DefineStmt";
constexpr std::string_view CREATE_RANGE_STMT = "CreateRangeStmt";
constexpr std::string_view ALTER_TYPE_STMT = "AlterTypeStmt";
constexpr std::string_view ALTER_OPERATOR_STMT = "AlterOperatorStmt";
constexpr std::string_view ALTER_TS_DICTIONARY_STMT = "AlterTSDictionaryStmt";
constexpr std::string_view CREATE_SEQ_STMT = "CreateSeqStmt";
constexpr std::string_view ALTER_SEQ_STMT = "AlterSeqStmt";
constexpr std::string_view CONSTRAINT = "Constraint";

// DefineStmt of a collation: its options are written in a fixed order;
// PostgreSQL reads them by name and refuses a repeated one.
void sort_collation_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString() || text_of(*kind) != "OBJECT_COLLATION") return;
    sort_list(statement, "definition", allocator);
}

// CreateDomainStmt: the default is written before the constraints. The
// server takes the default on its own and adds the constraints in their
// order, which stays.
void domain_default_first(Value& statement, Allocator& allocator) {
    Value* constraints = member(statement, "constraints");
    if (constraints == nullptr) return;
    stable_sort_list(
        *constraints, [](const Value& element) { return constraint_type(element) != "CONSTR_DEFAULT"; }, allocator);
}

struct Normalisation {
    std::string_view node;    // the node kind it applies to
    std::string_view reason;  // the rewrite it undoes
    void (*apply)(Value& fields, Allocator& allocator);
};

// Every rewrite the formatter makes on purpose that shows in the parse tree;
// each function says why the two spellings mean the same.
const Normalisation NORMALISATIONS[] = {
    {"TypeName", "type keywords written as their names: integer as int4 (an option's value: see option_types)",
     unqualify_keyword_type},
    {"TypeCast", "regclass literals written with their names folded and quoted", canonical_regclass_literal},
    {"JoinExpr", "column equalities in ON turned to name the joined table first", order_join_equalities},
    {"FuncCall", "count(1) written count(*)", count_star},
    {"ExplainStmt", "EXPLAIN options sorted", sort_options},
    {"CopyStmt", "COPY options sorted", sort_options},
    {"VacuumStmt", "VACUUM and ANALYZE options sorted", sort_options},
    {"ClusterStmt", "CLUSTER options sorted", sort_params},
    {"ReindexStmt", "REINDEX options sorted", sort_params},
    // Before the rules that sort the options, which sort them by their
    // canonical form.
    {"DefineStmt", "type keywords written as their names where an option names a type", option_types<DEFINE_STMT>},
    {"CreateRangeStmt", "the same", option_types<CREATE_RANGE_STMT>},
    {"CreateSeqStmt", "the same", option_types<CREATE_SEQ_STMT>},
    {"AlterSeqStmt", "the same", option_types<ALTER_SEQ_STMT>},
    {"Constraint", "the same", option_types<CONSTRAINT>},
    {"AlterTypeStmt", "the same", option_types<ALTER_TYPE_STMT>},
    {"AlterOperatorStmt", "the same", option_types<ALTER_OPERATOR_STMT>},
    {"DefineStmt", "a routine named in a definition option quoted, its bracketed argument types canonical",
     option_names<DEFINE_STMT>},
    {"CreateRangeStmt", "the same for the objects a range type's options name", option_names<CREATE_RANGE_STMT>},
    {"AlterTypeStmt", "the same", option_names<ALTER_TYPE_STMT>},
    {"AlterOperatorStmt", "the same", option_names<ALTER_OPERATOR_STMT>},
    {"AlterTSDictionaryStmt", "the same", option_names<ALTER_TS_DICTIONARY_STMT>},
    {"DefineStmt", "CREATE TEXT SEARCH options sorted", sort_text_search_options},
    {"DefineStmt", "CREATE TYPE base-type options sorted", sort_base_type_options},
    {"CreateRangeStmt", "CREATE TYPE AS RANGE options sorted", sort_params},
    {"DefineStmt", "CREATE OPERATOR and CREATE AGGREGATE options in a fixed order, those of one setting as written",
     sort_operator_and_aggregate_options},
    {"DefineStmt", "CREATE COLLATION options sorted", sort_collation_options},
    // PostgreSQL reads the SCHEMA, VERSION and CASCADE of CREATE EXTENSION by
    // name and refuses one given twice, so their order means nothing.
    {"CreateExtensionStmt", "CREATE EXTENSION clauses in one order", order_options_by_name},
    // PostgreSQL reads a database's options by name and refuses one given
    // twice, so their order means nothing.
    {"CreatedbStmt", "CREATE DATABASE options in one order", sort_options},
    {"AlterDatabaseStmt", "ALTER DATABASE options in one order", sort_options},
    {"CreateDomainStmt", "CREATE DOMAIN default written before the constraints", domain_default_first},
    {"AlterFunctionStmt", "routine actions in the order of CREATE FUNCTION, settings last", order_routine_actions},
    {"AlterTypeStmt", "ALTER TYPE SET options in a fixed order", order_options_by_name},
    {"AlterOperatorStmt", "ALTER OPERATOR SET options in a fixed order", order_options_by_name},
    {"TransactionStmt", "transaction modes written isolation level first, then the access mode", order_options_by_name},
    {"VariableSetStmt", "the modes of SET TRANSACTION in the same order", order_transaction_modes},
    {"ObjectWithArgs", "routine arguments named by type and mode alone", unnamed_arguments},
    // Where a function or an aggregate is named, and only there, IN is
    // what no mode says.
    {"DropStmt", "a function's or an aggregate's arguments without the mode IN", function_designators_without_in},
    {"AlterFunctionStmt", "the same", function_designators_without_in},
    {"CommentStmt", "the same", function_designators_without_in},
    {"GrantStmt", "the same", function_designators_without_in},
    {"SecLabelStmt", "the same", function_designators_without_in},
    {"AlterExtensionContentsStmt", "the same", function_designators_without_in},
    {"AlterObjectDependsStmt", "the same", function_designators_without_in},
    {"AlterOwnerStmt", "the same", function_designators_without_in},
    {"RenameStmt", "the same", function_designators_without_in},
    {"AlterObjectSchemaStmt", "the same", function_designators_without_in},
    {"CreateCastStmt", "the same for the cast's function", support_functions_without_in},
    {"CreateTransformStmt", "the same for the transform's functions", support_functions_without_in},
    {"CreateOpClassItem", "the same for an operator class's support function", support_functions_without_in},
    {"DoStmt", "LANGUAGE first; a PL/pgSQL body trimmed without its final \";\", a SQL body formatted", canonical_do},
    {"CreateFunctionStmt", "routine attributes in one order with their defaults written out; bodies by language",
     canonical_create_function},
    {"FunctionParameter", "a default's cast of a constant to the parameter's own built-in type dropped",
     canonical_function_parameter},
    {"CreateFunctionStmt", "a parameter's mode IN left out", parameters_without_in},
    {"DefineStmt", "an aggregate's argument mode IN left out", aggregate_arguments_without_in},
    {"CreateStmt",
     "column constraints written as table constraints, nullability stated, a default's cast to the column's own "
     "built-in type dropped, table constraints after the columns by kind, each kind in the order written",
     canonical_table_elements},
    {"CreateForeignTableStmt", "the same for a foreign table", canonical_foreign_table_elements},
    {"AlterTableCmd", "a column added as a column of CREATE TABLE is written, its constraints kept on it",
     canonical_added_column},
    {"Constraint", "identity sequence options sorted", sort_identity_options},
    {"AlterDefaultPrivilegesStmt", "FOR ROLE written before IN SCHEMA, which the server reads apart", sort_options},
    // PostgreSQL reads a sequence's options by name and refuses one given
    // twice, so their order means nothing.
    {"CreateSeqStmt", "sequence options in one order", sort_options},
    {"AlterSeqStmt", "sequence options in one order", sort_options},
    // Role attributes are read by name too, a repeated one refused (LOGIN
    // and NOLOGIN are one attribute), so their order means nothing.
    {"CreateRoleStmt", "role attributes in one order", sort_options},
    {"AlterRoleStmt", "role attributes in one order", sort_options},
};

// The node kind of an object reached under key: the wrapper's key, or for
// the inline TypeName fields (typeName, returnType, argType...) their shape.
std::string_view node_kind(std::string_view key, const Value& value) {
    if (!key.empty() && key[0] >= 'A' && key[0] <= 'Z') return key;
    if (value.IsObject() && value.HasMember("names") && value.HasMember("typemod")) return "TypeName";
    // ALTER FUNCTION holds its routine as an ObjectWithArgs under "func".
    if (value.IsObject() && value.HasMember("objname")) return "ObjectWithArgs";
    return {};
}

// Trees deeper than this are reported rather than walked.
constexpr int MAX_TREE_DEPTH = 2000;

// Offsets dropped and the normalisations applied, children first so that a
// list is sorted on its items' canonical forms; the members of an object
// are put in one order (a rewrite may add one). False when too deep.
bool normalise(Value& value, std::string_view kind, Allocator& allocator, int depth = 0) {
    if (depth > MAX_TREE_DEPTH) return false;
    if (value.IsArray()) {
        for (auto& item : value.GetArray()) {
            if (!normalise(item, {}, allocator, depth + 1)) return false;
        }
        return true;
    }
    if (!value.IsObject()) return true;
    if (kind == "DefElem") type_value_set_apart(value);
    for (auto it = value.MemberBegin(); it != value.MemberEnd();) {
        const std::string_view key = text_of(it->name);
        if (it->value.IsNumber() && is_offset_field(key)) {
            it = value.EraseMember(it);
            continue;
        }
        if (!normalise(it->value, node_kind(key, it->value), allocator, depth + 1)) return false;
        ++it;
    }
    if (!kind.empty()) {
        for (const Normalisation& n : NORMALISATIONS) {
            if (n.node == kind) n.apply(value, allocator);
        }
    }
    sort_members(value);
    return true;
}

}  // namespace

// The statements of a script as canonical JSON texts; nothing when the
// script does not parse.
// With or_replace_dropped, the OR REPLACE flag of each statement is set
// aside (the output of --strip-or-replace).
std::optional<std::vector<std::string>> statement_trees(std::string_view script, bool or_replace_dropped) {
    const std::string masked = braxwell::psql_sent_text(script);
    const auto json = braxwell::pg::parse_json(masked);
    if (!json) return std::nullopt;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json->c_str());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    std::vector<std::string> out;
    Value* stmts = member(document, "stmts");
    if (stmts == nullptr || !stmts->IsArray()) return out;
    for (auto& raw : stmts->GetArray()) {
        Value* stmt = member(raw, "stmt");
        if (stmt == nullptr) continue;
        const Value* location = member(raw, "stmt_location");
        const Value* length = member(raw, "stmt_len");
        const std::size_t start = location != nullptr && location->IsInt() ? location->GetInt() : 0;
        const std::size_t size = length != nullptr && length->IsInt() && length->GetInt() > 0
                                     ? static_cast<std::size_t>(length->GetInt())
                                     : std::string_view::npos;
        const std::string_view text =
            start > masked.size() ? std::string_view() : std::string_view(masked).substr(start, size);
        if (!canonical_statement(*stmt, text, or_replace_dropped, document.GetAllocator())) throw TooDeepToCompare{};
        out.push_back(to_json(*stmt));
    }
    return out;
}

std::optional<std::string_view> plpgsql_body(Value& statement) {
    const Value* body = plpgsql_body_value(statement);
    if (body == nullptr) return std::nullopt;
    return text_of(*body);
}

bool canonical_statement(Value& statement, std::string_view text, bool or_replace_dropped, Allocator& allocator,
                         bool plpgsql_tree) {
    if (or_replace_dropped && statement.IsObject() && statement.MemberCount() == 1) {
        statement.MemberBegin()->value.RemoveMember("replace");
    }
    if (plpgsql_tree) plpgsql_body_tree(statement, text, allocator);
    return normalise(statement, {}, allocator);
}

// The path to the first place where a and b differ, with both values there.
std::string first_difference(const Value& a, const Value& b, const std::string& path) {
    if (a.GetType() != b.GetType() || (!a.IsObject() && !a.IsArray())) {
        return path + ": " + to_json(a) + " | " + to_json(b);
    }
    if (a.IsArray()) {
        const auto n = std::min(a.Size(), b.Size());
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (a[i] != b[i]) return first_difference(a[i], b[i], path + "[" + std::to_string(i) + "]");
        }
        return path + ": " + std::to_string(a.Size()) + " items | " + std::to_string(b.Size()) + " items";
    }
    for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
        const Value* other = member(b, it->name.GetString());
        const std::string key = path + "." + it->name.GetString();
        if (other == nullptr) return key + ": " + to_json(it->value) + " | (absent)";
        if (it->value != *other) return first_difference(it->value, *other, key);
    }
    for (auto it = b.MemberBegin(); it != b.MemberEnd(); ++it) {
        if (!a.HasMember(it->name)) return path + "." + it->name.GetString() + ": (absent) | " + to_json(it->value);
    }
    return path;
}

// Empty when the output means what the input means (or the input does not
// parse); else a description of each statement that differs.
std::string meaning_difference(std::string_view input, std::string_view output, bool or_replace_dropped) {
    std::optional<std::vector<std::string>> before;
    std::optional<std::vector<std::string>> after;
    try {
        before = statement_trees(input, or_replace_dropped);
        if (!before) return {};
        after = statement_trees(output, or_replace_dropped);
    } catch (const TooDeepToCompare&) {
        return "a statement is nested too deep to be compared";
    }
    if (!after) return "the output does not parse";
    std::string report;
    const std::size_t n = std::min(before->size(), after->size());
    for (std::size_t i = 0; i < n; ++i) {
        if ((*before)[i] == (*after)[i]) continue;
        rapidjson::Document a;
        rapidjson::Document b;
        a.Parse<rapidjson::kParseIterativeFlag>((*before)[i].c_str());
        b.Parse<rapidjson::kParseIterativeFlag>((*after)[i].c_str());
        report += "statement " + std::to_string(i + 1) + " differs at " + first_difference(a, b, "") + "\n";
    }
    if (before->size() != after->size()) {
        report += std::to_string(before->size()) + " statements became " + std::to_string(after->size()) + "\n";
    }
    return report;
}

}  // namespace braxwell::meaning

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
