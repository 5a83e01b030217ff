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
#include "pipeline/meaning.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/lib.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"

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

namespace {

std::string_view text_of(const Value& value) { return {value.GetString(), value.GetStringLength()}; }

const Value* member(const Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

Value* member(Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The fields of a node written as {"Kind": {fields}}, when it is one.
Value* node_fields(Value& wrapped, const char* kind) { return member(wrapped, kind); }
const Value* node_fields(const Value& wrapped, const char* kind) { return member(wrapped, kind); }

// The text of a {"String": {"sval": ...}} node (an absent sval is "").
std::optional<std::string_view> string_node(const Value& node) {
    const Value* fields = member(node, "String");
    if (fields == nullptr) return std::nullopt;
    const Value* sval = member(*fields, "sval");
    return sval != nullptr && sval->IsString() ? text_of(*sval) : std::string_view();
}

void set_string(Value& target, std::string_view text, Allocator& allocator) {
    target.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// ---------------------------------------------------------------------------
// Positions

// Fields that hold a byte offset into the text (numbers only: the
// "location" of CREATE TABLESPACE is a directory and is compared).
bool is_offset_field(std::string_view key) {
    return key == "location" || key == "name_location" || key == "stmt_location" || key == "stmt_len";
}

// ---------------------------------------------------------------------------
// The formatter's deliberate rewrites

// White space as PostgreSQL's lexer knows it.
bool is_sql_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim_sql_space(std::string_view text) {
    while (!text.empty() && is_sql_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_sql_space(text.back())) text.remove_suffix(1);
    return text;
}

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

// The type names that the grammar writes as pg_catalog.NAME for an SQL
// keyword spelling (integer, double precision, character varying, ...).
bool is_keyword_type_name(std::string_view name) {
    static constexpr std::string_view NAMES[] = {
        "bit",      "bool",    "bpchar", "float4",    "float8",      "int2",   "int4",   "int8",
        "interval", "numeric", "time",   "timestamp", "timestamptz", "timetz", "varbit", "varchar",
    };
    return std::ranges::find(NAMES, name) != std::end(NAMES);
}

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
// as the formatter takes it.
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
        return parts != nullptr && parts->IsArray() && parts->Size() >= 2;
    };
    if (!qualified_column(left) || !qualified_column(right)) return;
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

void sort_options(Value& statement, Allocator& allocator) { sort_list(statement, "options", allocator); }
void sort_params(Value& statement, Allocator& allocator) { sort_list(statement, "params", allocator); }

// DefineStmt of a text search object: its options are written in a fixed
// order per kind; PostgreSQL reads them by name and refuses a repeated one.
void sort_text_search_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString() || !text_of(*kind).starts_with("OBJECT_TS")) return;
    sort_list(statement, "definition", allocator);
}

// VariableSetStmt: setting names are found ignoring ASCII case; the
// formatter writes them in lower case ("MyApp"."Flag" as "myapp"."flag").
void lower_setting_name(Value& statement, Allocator& allocator) {
    Value* name = member(statement, "name");
    if (name == nullptr || !name->IsString()) return;
    std::string lowered(text_of(*name));
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    set_string(*name, lowered, allocator);
}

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

std::string_view def_elem_name(const Value& item) {
    const Value* fields = node_fields(item, "DefElem");
    const Value* name = fields != nullptr ? member(*fields, "defname") : nullptr;
    return name != nullptr && name->IsString() ? text_of(*name) : std::string_view();
}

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
    // Compared in either case: the setting names may be lowered already.
    std::string lowered(text_of(*name));
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != "transaction" && lowered != "session characteristics") return;
    Value* args = member(statement, "args");
    if (args == nullptr) return;
    stable_sort_list(
        *args, [](const Value& option) { return def_elem_name(option); }, allocator);
}

Value node_with_string(const char* kind, const char* field, std::string_view text, Allocator& allocator);

// The SQL text of a PL/pgSQL expression, assignment, embedded statement or
// declared type as its canonical parse trees (mode is the parser's
// parseMode: 0 statements, 1 a type name, 2 an expression, 3 to 5 an
// assignment "target := expression"), so that the layout, case and quoting
// the formatter gives it do not count; as its tokens, white space set
// aside, when it does not parse that way.
std::string canonical_plpgsql_sql(std::string_view text, int mode) {
    const auto trees_of = [](const std::string& sql) -> std::optional<std::string> {
        const auto trees = statement_trees(sql, false);
        if (!trees || trees->empty()) return std::nullopt;
        std::string joined = "sql:";
        for (const std::string& tree : *trees) joined += tree + "\n";
        return joined;
    };
    const auto token_keys = [](std::span<const braxwell::Token> tokens) {
        std::string keys = "tokens:";
        for (const braxwell::Token& token : tokens) {
            if (!token.is_code()) continue;
            if (token.kind == braxwell::TokenKind::QualifiedName) {
                for (const std::string& part : token.parts) keys += part + ".";
            } else {
                keys += token.text;
            }
            keys += ' ';
        }
        return keys;
    };
    const std::vector<braxwell::Token> tokens = braxwell::tokenize(text);
    std::optional<std::string> trees;
    if (mode == 0) trees = trees_of(std::string(text));
    if (mode == 1) trees = trees_of("SELECT NULL::" + std::string(text));
    if (mode == 2) trees = trees_of("SELECT " + std::string(text));
    if (mode >= 3) {
        int depth = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const braxwell::Token& token = tokens[i];
            if (token.is(braxwell::TokenKind::Punct, "(") || token.is(braxwell::TokenKind::Punct, "[")) ++depth;
            if (token.is(braxwell::TokenKind::Punct, ")") || token.is(braxwell::TokenKind::Punct, "]")) --depth;
            if (depth != 0 || token.kind != braxwell::TokenKind::Operator ||
                (token.text != ":=" && token.text != "=")) {
                continue;
            }
            const auto value = trees_of("SELECT " + std::string(text.substr(token.end)));
            if (value) trees = token_keys(std::span(tokens).first(i)) + ":= " + *value;
            break;
        }
    }
    return trees ? *trees : token_keys(tokens);
}

// A PL/pgSQL tree with its line numbers set aside and its SQL texts in
// canonical form. False when too deep.
bool canonical_plpgsql_node(Value& value, Allocator& allocator, int depth = 0);
// A body string of a DO block or routine in its canonical form, by
// language: a PL/pgSQL block trimmed, less its optional final ";" (after
// END the grammar takes one and no more); a SQL body, which is formatted as
// statements, as their trees (as text when it does not parse: it is then
// kept as written, trimmed, without final semicolons, which SQL reads as
// empty statements). The body of any other language is compared as it is.
void canonical_body(Value& body, const std::optional<std::string>& language, Allocator& allocator) {
    std::string_view text = trim_sql_space(text_of(body));
    if (!language || *language == "plpgsql") {
        if (text.starts_with("plpgsql:")) return;  // its tree already (plpgsql_body_trees)
        if (ends_with_code_semicolon(text)) text = trim_sql_space(text.substr(0, text.size() - 1));
        set_string(body, std::string(text), allocator);
    } else if (*language == "sql") {
        if (const auto trees = statement_trees(text, false)) {
            std::string joined = "sql:";
            for (const std::string& tree : *trees) joined += tree + "\n";
            set_string(body, joined, allocator);
            return;
        }
        while (ends_with_code_semicolon(text)) text = trim_sql_space(text.substr(0, text.size() - 1));
        set_string(body, std::string(text), allocator);
    }
}

bool canonical_plpgsql_node(Value& value, Allocator& allocator, int depth) {
    if (depth > 2000) return false;
    if (value.IsArray()) {
        for (auto& item : value.GetArray()) {
            if (!canonical_plpgsql_node(item, allocator, depth + 1)) return false;
        }
        return true;
    }
    if (!value.IsObject()) return true;
    value.RemoveMember("lineno");
    int mode = 0;
    if (const Value* parse_mode = member(value, "parseMode"); parse_mode != nullptr && parse_mode->IsInt()) {
        mode = parse_mode->GetInt();
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const std::string_view key = text_of(it->name);
        if (it->value.IsString() && (key == "query" || key == "typname")) {
            set_string(it->value, canonical_plpgsql_sql(text_of(it->value), key == "typname" ? 1 : mode), allocator);
        } else if (!canonical_plpgsql_node(it->value, allocator, depth + 1)) {
            return false;
        }
    }
    return true;
}

// The String value of a DefElem, when it has one.
Value* def_elem_string(Value& item) {
    Value* def = node_fields(item, "DefElem");
    Value* value = def ? member(*def, "arg") : nullptr;
    Value* string = value ? node_fields(*value, "String") : nullptr;
    Value* sval = string ? member(*string, "sval") : nullptr;
    return sval != nullptr && sval->IsString() ? sval : nullptr;
}

// DoStmt: LANGUAGE is written before the body whatever the order was; the
// body is compared by its language (canonical_body).
void canonical_do(Value& statement, Allocator& allocator) {
    Value* args = member(statement, "args");
    if (args == nullptr || !args->IsArray()) return;
    std::optional<std::string> language;
    Value* body = nullptr;
    for (auto& arg : args->GetArray()) {
        Value* sval = def_elem_string(arg);
        if (sval == nullptr) continue;
        if (def_elem_name(arg) == "language") language = std::string(text_of(*sval));
        if (def_elem_name(arg) == "as") body = sval;
    }
    if (args->Size() == 2 && def_elem_name((*args)[1]) == "language") (*args)[0].Swap((*args)[1]);
    if (body != nullptr) canonical_body(*body, language, allocator);
}

Value def_elem_of(const char* name, Value arg, Allocator& allocator) {
    Value fields(rapidjson::kObjectType);
    fields.AddMember("arg", arg, allocator);
    fields.AddMember("defaction", "DEFELEM_UNSPEC", allocator);
    fields.AddMember("defname", rapidjson::StringRef(name), allocator);
    Value node(rapidjson::kObjectType);
    node.AddMember("DefElem", fields, allocator);
    return node;
}

Value boolean_node(bool value, Allocator& allocator) {
    Value fields(rapidjson::kObjectType);
    fields.AddMember("boolval", value, allocator);
    Value node(rapidjson::kObjectType);
    node.AddMember("Boolean", fields, allocator);
    return node;
}

// A number constant cast to one of the numeric types: written without the
// cast, the number is coerced to the parameter's type on assignment, which
// for these types gives the same value as the cast.
bool is_number_to_numeric_type(const Value& constant, const Value& type) {
    if (!constant.HasMember("ival") && !constant.HasMember("fval")) return false;
    const Value* names = member(type, "names");
    if (names == nullptr || !names->IsArray() || names->Size() != 1 || type.HasMember("arrayBounds")) return false;
    const auto name = string_node((*names)[0]);
    static constexpr std::string_view NUMERIC[] = {"int2", "int4", "int8", "float4", "float8", "numeric"};
    return name && std::ranges::find(NUMERIC, *name) != std::end(NUMERIC);
}

// -1.5::numeric reads as -(1.5::numeric); on a parameter of that numeric
// type the default is written -1.5, the negated constant, which the server
// coerces to the same value.
void fold_negated_number_cast(Value& expression, const Value& type, Allocator& allocator) {
    Value* op = node_fields(expression, "A_Expr");
    if (op == nullptr || member(*op, "lexpr") != nullptr) return;
    const Value* kind = member(*op, "kind");
    const Value* name = member(*op, "name");
    if (kind == nullptr || !kind->IsString() || text_of(*kind) != "AEXPR_OP" || name == nullptr || !name->IsArray() ||
        name->Size() != 1 || string_node((*name)[0]) != "-") {
        return;
    }
    Value* rexpr = member(*op, "rexpr");
    Value* cast = rexpr ? node_fields(*rexpr, "TypeCast") : nullptr;
    const Value* cast_type = cast ? member(*cast, "typeName") : nullptr;
    Value* argument = cast ? member(*cast, "arg") : nullptr;
    Value* constant = argument ? node_fields(*argument, "A_Const") : nullptr;
    if (cast_type == nullptr || constant == nullptr || to_json(type) != to_json(*cast_type) ||
        !is_number_to_numeric_type(*constant, type)) {
        return;
    }
    if (Value* integer = member(*constant, "ival")) {
        Value* number = member(*integer, "ival");
        if (number == nullptr || !number->IsInt64()) return;
        number->SetInt64(-number->GetInt64());
    } else if (Value* decimal = member(*constant, "fval")) {
        Value* text = member(*decimal, "fval");
        if (text == nullptr || !text->IsString()) return;
        set_string(*text, "-" + std::string(text_of(*text)), allocator);
    }
    Value folded(std::move(*argument));
    expression = std::move(folded);
}

// FunctionParameter: the mode IN is left out (what no mode means), and a
// default that casts a string literal, NULL or a number to the
// parameter's own type, when that type has no length, is written without
// the cast: PostgreSQL coerces the default to the parameter's type.
void canonical_function_parameter(Value& parameter, Allocator& allocator) {
    Value* mode = member(parameter, "mode");
    if (mode != nullptr && mode->IsString() && text_of(*mode) == "FUNC_PARAM_IN") {
        set_string(*mode, "FUNC_PARAM_DEFAULT", allocator);
    }
    const Value* type = member(parameter, "argType");
    Value* expression = member(parameter, "defexpr");
    if (expression != nullptr && type != nullptr) fold_negated_number_cast(*expression, *type, allocator);
    Value* cast = expression ? node_fields(*expression, "TypeCast") : nullptr;
    const Value* cast_type = cast ? member(*cast, "typeName") : nullptr;
    Value* argument = cast ? member(*cast, "arg") : nullptr;
    const Value* constant = argument ? node_fields(*argument, "A_Const") : nullptr;
    if (type == nullptr || cast_type == nullptr || constant == nullptr || type->HasMember("typmods")) return;
    if (to_json(*type) != to_json(*cast_type)) return;
    if (!constant->HasMember("sval") && !constant->HasMember("isnull") &&
        !is_number_to_numeric_type(*constant, *type)) {
        return;
    }
    Value literal(std::move(*argument));
    *expression = std::move(literal);
}

// CreateFunctionStmt: the attributes are written in one order, with the
// defaults the server assumes written out (for a function VOLATILE, NOT
// LEAKPROOF, CALLED ON NULL INPUT, SECURITY INVOKER and PARALLEL UNSAFE,
// for a procedure SECURITY INVOKER); the server reads each attribute on its
// own and refuses one given twice, so they are compared sorted stably by
// name (SET items keep their order) with the defaults added. The body is
// compared by its language (canonical_body).
void canonical_create_function(Value& statement, Allocator& allocator) {
    Value* options = member(statement, "options");
    if (options == nullptr) {
        statement.AddMember("options", Value(rapidjson::kArrayType), allocator);
        options = member(statement, "options");
    }
    const Value* procedure = member(statement, "is_procedure");
    const bool is_procedure = procedure != nullptr && procedure->IsBool() && procedure->GetBool();
    std::optional<std::string> language;
    const auto has = [&](std::string_view name) {
        return std::ranges::any_of(options->GetArray(), [&](const Value& item) { return def_elem_name(item) == name; });
    };
    for (auto& item : options->GetArray()) {
        Value* sval = def_elem_string(item);
        if (sval != nullptr && def_elem_name(item) == "language") language = std::string(text_of(*sval));
    }
    const auto add = [&](const char* name, Value arg) {
        if (!has(name)) options->PushBack(def_elem_of(name, std::move(arg), allocator), allocator);
    };
    if (!is_procedure) {
        add("volatility", node_with_string("String", "sval", "volatile", allocator));
        add("leakproof", boolean_node(false, allocator));
        add("strict", boolean_node(false, allocator));
        add("parallel", node_with_string("String", "sval", "unsafe", allocator));
    }
    add("security", boolean_node(false, allocator));
    for (auto& item : options->GetArray()) {
        if (def_elem_name(item) != "as") continue;
        Value* def = node_fields(item, "DefElem");
        Value* list = member(*def, "arg") ? node_fields(*member(*def, "arg"), "List") : nullptr;
        Value* items = list ? member(*list, "items") : nullptr;
        if (items == nullptr || !items->IsArray() || items->Size() != 1) continue;
        Value* string = node_fields((*items)[0], "String");
        Value* sval = string ? member(*string, "sval") : nullptr;
        if (sval != nullptr && sval->IsString())
            canonical_body(*sval, language ? language : std::string("sql"), allocator);
    }
    stable_sort_list(
        *options, [](const Value& item) { return def_elem_name(item); }, allocator);
}

// ObjectWithArgs: a routine named with its argument list (DROP FUNCTION,
// COMMENT ON FUNCTION, ...) is written without argument names and without
// the mode IN. The server finds the routine by the argument types and modes
// alone, and IN is the mode an argument has when none is written.
void unnamed_default_arguments(Value& object, Allocator& allocator) {
    Value* arguments = member(object, "objfuncargs");
    if (arguments == nullptr || !arguments->IsArray()) return;
    for (auto& argument : arguments->GetArray()) {
        Value* parameter = node_fields(argument, "FunctionParameter");
        if (parameter == nullptr) continue;
        parameter->RemoveMember("name");
        Value* mode = member(*parameter, "mode");
        if (mode != nullptr && mode->IsString() && text_of(*mode) == "FUNC_PARAM_IN") {
            set_string(*mode, "FUNC_PARAM_DEFAULT", allocator);
        }
    }
}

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

// {kind: {field: text}}, the shape of a node that holds one string.
Value node_with_string(const char* kind, const char* field, std::string_view text, Allocator& allocator) {
    Value value;
    set_string(value, text, allocator);
    Value fields(rapidjson::kObjectType);
    fields.AddMember(rapidjson::StringRef(field), value, allocator);
    Value node(rapidjson::kObjectType);
    node.AddMember(rapidjson::StringRef(kind), fields, allocator);
    return node;
}

Value string_list_of(std::string_view text, Allocator& allocator) {
    Value list(rapidjson::kArrayType);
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
int column_constraint_group(const Value& element) {
    const std::string_view type = constraint_type(element);
    if (type == "CONSTR_NULL" || type == "CONSTR_NOTNULL") return 0;
    if (type == "CONSTR_DEFAULT") return 1;
    if (type == "CONSTR_GENERATED") return 2;
    return 3;
}

// A DEFAULT that casts a string literal to the column's own type, when the
// type has no length: the formatter writes the literal alone, which
// PostgreSQL coerces to the column's type all the same. (A length is
// applied differently by a cast, which cuts a string, than by the
// coercion to the column, which refuses it; the fields of an interval are
// applied alike.)
void drop_default_cast_to_column_type(Value& constraint, const Value* column_type) {
    if (column_type == nullptr) return;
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
int table_constraint_rank(const Value& element) {
    static constexpr std::string_view ORDER[] = {"CONSTR_PRIMARY", "CONSTR_UNIQUE", "CONSTR_EXCLUSION", "CONSTR_CHECK",
                                                 "CONSTR_FOREIGN"};
    const std::string_view type = constraint_type(element);
    return static_cast<int>(std::ranges::find(ORDER, type) - std::begin(ORDER));
}

std::optional<std::string_view> constraint_name(const Value& element) {
    const Value* fields = node_fields(element, "Constraint");
    const Value* name = fields ? member(*fields, "conname") : nullptr;
    if (name == nullptr || !name->IsString()) return std::nullopt;
    return text_of(*name);
}

// CreateStmt: the columns' constraints taken off them as above, and the
// table constraints put after the columns and LIKE clauses (which keep
// their order) by kind, the named ones of a kind by name, then the unnamed
// ones in the order they stood, hoisted ones at their column's place.
// PostgreSQL creates a table's CHECKs first, then its indexes (the primary
// key first, UNIQUE and EXCLUDE in the order written), then its foreign
// keys; a generated name ends by kind (_check, _key, _excl, _fkey), and
// only the order of the unnamed constraints of one kind tells which of them
// gets the name numbered 1, so only that order is kept. A named constraint
// moved ahead of unnamed ones changes nothing either: an unnamed one that
// took its name before it would have made the statement fail. (A UNIQUE
// moved ahead of an EXCLUDE named like that UNIQUE's generated name, such
// as t_a_key, would take the name first; no such name is assumed here.)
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
        const int rank_a = table_constraint_rank(a);
        const int rank_b = table_constraint_rank(b);
        if (rank_a != rank_b) return rank_a < rank_b;
        const auto name_a = constraint_name(a);
        const auto name_b = constraint_name(b);
        if (name_a.has_value() != name_b.has_value()) return name_a.has_value();
        return name_a && *name_a < *name_b;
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
// PostgreSQL reads a column's constraints independently of each other, and
// only the order of the unnamed ones of one kind decides their names.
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
// stype1 is stype, initcond1 is initcond), so the order within one setting
// stays compared.
void sort_operator_and_aggregate_options(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    if (kind == nullptr || !kind->IsString()) return;
    if (text_of(*kind) != "OBJECT_OPERATOR" && text_of(*kind) != "OBJECT_AGGREGATE") return;
    Value* definition = member(statement, "definition");
    if (definition == nullptr) return;
    stable_sort_list(
        *definition,
        [](const Value& item) {
            const std::string_view name = def_elem_name(item);
            if (name == "procedure") return std::string_view("function");
            if (name == "sfunc1" || name == "stype1" || name == "initcond1") return name.substr(0, name.size() - 1);
            return name;
        },
        allocator);
}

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
    {"TypeName", "type keywords written as their names: integer as int4", unqualify_keyword_type},
    {"TypeCast", "regclass literals written with their names folded and quoted", canonical_regclass_literal},
    {"JoinExpr", "column equalities in ON turned to name the joined table first", order_join_equalities},
    {"FuncCall", "count(1) written count(*)", count_star},
    {"ExplainStmt", "EXPLAIN options sorted", sort_options},
    {"CopyStmt", "COPY options sorted", sort_options},
    {"VacuumStmt", "VACUUM and ANALYZE options sorted", sort_options},
    {"ClusterStmt", "CLUSTER options sorted", sort_params},
    {"ReindexStmt", "REINDEX options sorted", sort_params},
    {"DefineStmt", "CREATE TEXT SEARCH options sorted", sort_text_search_options},
    {"DefineStmt", "CREATE TYPE base-type options sorted", sort_base_type_options},
    {"CreateRangeStmt", "CREATE TYPE AS RANGE options sorted", sort_params},
    {"DefineStmt", "CREATE OPERATOR and CREATE AGGREGATE options in a fixed order",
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
    {"VariableSetStmt", "setting names written in lower case", lower_setting_name},
    {"AlterFunctionStmt", "routine actions in the order of CREATE FUNCTION, settings last", order_routine_actions},
    {"AlterTypeStmt", "ALTER TYPE SET options in a fixed order", order_options_by_name},
    {"AlterOperatorStmt", "ALTER OPERATOR SET options in a fixed order", order_options_by_name},
    {"TransactionStmt", "transaction modes written isolation level first, then the access mode", order_options_by_name},
    {"VariableSetStmt", "the modes of SET TRANSACTION in the same order", order_transaction_modes},
    {"ObjectWithArgs", "routine arguments named by type and mode alone, IN left out", unnamed_default_arguments},
    {"DoStmt", "LANGUAGE first; a PL/pgSQL body trimmed without its final \";\", a SQL body formatted", canonical_do},
    {"CreateFunctionStmt", "routine attributes in one order with their defaults written out; bodies by language",
     canonical_create_function},
    {"FunctionParameter", "the mode IN left out; a default's cast to the parameter's own type dropped",
     canonical_function_parameter},
    {"CreateStmt",
     "column constraints written as table constraints, nullability stated, a default's cast to the column type "
     "dropped, table constraints after the columns in a fixed order",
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
    for (auto it = value.MemberBegin(); it != value.MemberEnd();) {
        const std::string_view key = text_of(it->name);
        if (it->value.IsNumber() && is_offset_field(key)) {
            it = value.EraseMember(it);
            continue;
        }
        if (!normalise(it->value, node_kind(key, it->value), allocator, depth + 1)) return false;
        ++it;
    }
    for (const Normalisation& n : NORMALISATIONS) {
        if (n.node == kind) n.apply(value, allocator);
    }
    sort_members(value);
    return true;
}

// The PL/pgSQL body string of a DO block or of a routine in plpgsql, when
// the statement has one.
Value* plpgsql_body_value(Value& stmt) {
    const bool is_do = node_fields(stmt, "DoStmt") != nullptr;
    Value* fields = is_do ? node_fields(stmt, "DoStmt") : node_fields(stmt, "CreateFunctionStmt");
    if (fields == nullptr) return nullptr;
    Value* items = member(*fields, is_do ? "args" : "options");
    if (items == nullptr || !items->IsArray()) return nullptr;
    std::optional<std::string> language;
    Value* body = nullptr;
    for (auto& item : items->GetArray()) {
        if (def_elem_name(item) == "language") {
            if (const Value* sval = def_elem_string(item)) language = std::string(text_of(*sval));
        } else if (def_elem_name(item) == "as") {
            body = def_elem_string(item);
            Value* def = node_fields(item, "DefElem");
            Value* arg = def ? member(*def, "arg") : nullptr;
            Value* list = arg ? node_fields(*arg, "List") : nullptr;
            Value* values = list ? member(*list, "items") : nullptr;
            if (body == nullptr && values != nullptr && values->IsArray() && values->Size() == 1) {
                Value* string = node_fields((*values)[0], "String");
                Value* sval = string ? member(*string, "sval") : nullptr;
                if (sval != nullptr && sval->IsString()) body = sval;
            }
        }
    }
    if (language ? *language != "plpgsql" : !is_do) return nullptr;
    return body;
}

// A PL/pgSQL body is compared as the tree PostgreSQL's PL/pgSQL parser
// builds of its statement (so that the routine's parameters are known), its
// line numbers set aside and its SQL texts in canonical form: the body
// string becomes "plpgsql:" and that tree. A body that does not parse stays
// a string (canonical_body).
void plpgsql_body_tree(Value& raw, Value& stmt, std::string_view script, Allocator& allocator) {
    Value* body = plpgsql_body_value(stmt);
    if (body == nullptr) return;
    const Value* location = member(raw, "stmt_location");
    const Value* length = member(raw, "stmt_len");
    const std::size_t start = location != nullptr && location->IsInt() ? location->GetInt() : 0;
    const std::size_t size = length != nullptr && length->IsInt() && length->GetInt() > 0
                                 ? static_cast<std::size_t>(length->GetInt())
                                 : std::string_view::npos;
    if (start > script.size()) return;
    const auto json = braxwell::pg::plpgsql_json(script.substr(start, size));
    if (!json) return;
    rapidjson::Document tree;
    tree.Parse<rapidjson::kParseIterativeFlag>(json->c_str());
    if (tree.HasParseError()) return;
    const std::string text =
        canonical_plpgsql_node(tree, tree.GetAllocator()) ? to_json(tree) : std::string("(too deep to compare)");
    set_string(*body, "plpgsql:" + text, allocator);
}

}  // namespace

// The statements of a script as canonical JSON texts; nothing when the
// script does not parse.
// With or_replace_dropped, the OR REPLACE flag of each statement is set
// aside (the output of --strip-or-replace).
std::optional<std::vector<std::string>> statement_trees(std::string_view script, bool or_replace_dropped) {
    const std::string masked = braxwell::mask_psql_meta_commands(braxwell::strip_copy_data(script));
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
        if (or_replace_dropped && stmt->IsObject() && stmt->MemberCount() == 1) {
            stmt->MemberBegin()->value.RemoveMember("replace");
        }
        plpgsql_body_tree(raw, *stmt, masked, document.GetAllocator());
        if (!normalise(*stmt, {}, document.GetAllocator())) {
            out.push_back("(too deep to compare)");
            continue;
        }
        out.push_back(to_json(*stmt));
    }
    return out;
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
    const auto before = statement_trees(input, or_replace_dropped);
    if (!before) return {};
    const auto after = statement_trees(output, or_replace_dropped);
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
