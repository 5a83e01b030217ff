// The canonical form of routines and DO blocks: their attributes with the
// defaults written out, their parameters, and their bodies by language (a
// PL/pgSQL body as the PL/pgSQL parser's tree, its SQL texts as their own
// trees).
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.hpp"
#include "base/sql_space.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/fingerprint.hpp"
#include "pipeline/meaning_rules.hpp"
#include "text/token.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace braxwell::meaning {

namespace {

// The SQL text of a PL/pgSQL expression, assignment, embedded statement or
// declared type as its canonical parse trees (mode is the parser's
// parseMode: 0 statements, 1 a type name, 2 an expression, 3 to 5 an
// assignment "target := expression"), so that the layout, case and quoting
// the formatter gives it do not count; as its tokens, white space set
// aside, when it does not parse that way.
// A name goes by what it names and a keyword by its word; any other token
// as written in text, since its text member holds less of it (a dollar
// quote's tag, not its body; EXTRACT's word, not its source).
std::string token_keys(std::string_view text, std::span<const braxwell::Token> tokens) {
    std::string keys = "tokens:";
    for (const braxwell::Token& token : tokens) {
        if (!token.is_code()) continue;
        if (token.kind == braxwell::TokenKind::QualifiedName) {
            for (const std::string& part : token.parts) keys += part + ".";
        } else if (token.kind == braxwell::TokenKind::Keyword || token.kind == braxwell::TokenKind::Identifier) {
            keys += token.text;
        } else {
            keys += text.substr(token.start, token.end - token.start);
        }
        keys += ' ';
    }
    return keys;
}

// What a SQL text of a PL/pgSQL body is parsed as: the SQL the parser reads
// it in (by mode, as canonical_plpgsql_sql says), and for an assignment the
// tokens of its target; nothing when it is no such SQL. tokens: the text's,
// with or without those of white space and comments, which it passes over.
struct PlpgsqlSql {
    std::string target;
    std::string sql;
};

std::optional<PlpgsqlSql> plpgsql_sql_of(std::string_view text, int mode, const std::vector<braxwell::Token>& tokens) {
    if (mode == 0) return PlpgsqlSql{{}, std::string(text)};
    if (mode == 1) return PlpgsqlSql{{}, "SELECT NULL::" + std::string(text)};
    if (mode == 2) return PlpgsqlSql{{}, "SELECT " + std::string(text)};
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const braxwell::Token& token = tokens[i];
        if (token.is(braxwell::TokenKind::Punct, "(") || token.is(braxwell::TokenKind::Punct, "[")) ++depth;
        if (token.is(braxwell::TokenKind::Punct, ")") || token.is(braxwell::TokenKind::Punct, "]")) --depth;
        if (depth != 0 || token.kind != braxwell::TokenKind::Operator || (token.text != ":=" && token.text != "=")) {
            continue;
        }
        return PlpgsqlSql{token_keys(text, std::span(tokens).first(i)),
                          "SELECT " + std::string(text.substr(token.end))};
    }
    return std::nullopt;
}

// A SQL text (or a type name) as canonical_plpgsql_sql makes it.
std::string canonical_sql_text(std::string_view text, int mode) {
    const std::vector<braxwell::Token> tokens = braxwell::tokenize(text);
    if (const auto sql = plpgsql_sql_of(text, mode, tokens)) {
        const auto trees = statement_trees(sql->sql, false);
        if (trees && !trees->empty()) {
            std::string joined = mode >= 3 ? sql->target + ":= sql:" : "sql:";
            for (const std::string& tree : *trees) joined += tree + "\n";
            return joined;
        }
    }
    return token_keys(text, tokens);
}

// A declared type that is no type name is no SQL: a reference to a
// column's or a table's type by the names PL/pgSQL reads in it (a keyword
// among them quoted or not alike), any other text as written, quotes and
// case included, as PL/pgSQL hands it on (pg::declared_type_key).
std::string canonical_plpgsql_sql(std::string_view text, int mode) {
    if (mode == 1) {
        if (auto key = braxwell::pg::declared_type_key(text)) return *std::move(key);
    }
    return canonical_sql_text(text, mode);
}

// Whether two SQL texts of a PL/pgSQL body read alike by the fingerprints
// of what the parser reads them as (an assignment's targets the same
// tokens): a yes is final, anything else leaves them to the canonical form.
// a_tokens and b_tokens: their code tokens (tokenize_code), which are all
// that an assignment is read by.
bool same_plpgsql_sql_fingerprints(std::string_view a, const std::vector<braxwell::Token>& a_tokens, std::string_view b,
                                   const std::vector<braxwell::Token>& b_tokens, int mode) {
    const auto x = plpgsql_sql_of(a, mode, a_tokens);
    const auto y = plpgsql_sql_of(b, mode, b_tokens);
    if (!x || !y || x->target != y->target) return false;
    Fingerprints fx;
    Fingerprints fy;
    if (!parse_fingerprinted(x->sql, false, nullptr, nullptr, fx) ||
        !parse_fingerprinted(y->sql, false, nullptr, nullptr, fy) || !fx.complete || !fy.complete ||
        fx.statements.empty() || fx.statements.size() != fy.statements.size()) {
        return false;
    }
    for (std::size_t i = 0; i < fx.statements.size(); ++i) {
        if (!same_fingerprint(fx.statements[i], x->sql, fy.statements[i], y->sql).value_or(false)) return false;
    }
    return true;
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
        set_string(body, std::string(plpgsql_body_text(text)), allocator);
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

// A name as the scanner reads it: a quoted one as written inside its
// quotes, an unquoted one with its ASCII letters in lower case; nothing for
// one the server would cut short.
std::optional<std::string> scanned_name(std::string_view text) {
    constexpr std::size_t NAME_BYTES = 63;
    std::string name;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            name += text[i];
            if (text[i] == '"') ++i;
        }
    } else {
        for (const char c : text) name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (name.size() > NAME_BYTES) return std::nullopt;
    return name;
}

// A name that reads the same quoted or not: ASCII, no keyword of the
// server's, in lower case.
bool plain_name(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '$') return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) return false;
    }
    return braxwell::pg::keyword_kind(name) == 0;
}

// Whether two texts are the same tokens: the same kinds, a keyword in any
// case, a name that reads the same quoted or not written either way, and
// anything else as written; then they parse alike. Two string constants in
// a row are never taken, as a line break between them joins them. x and y:
// the code tokens of a and b (tokenize_code).
bool same_code_tokens(std::string_view a, const std::vector<braxwell::Token>& x, std::string_view b,
                      const std::vector<braxwell::Token>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const braxwell::Token& p = x[i];
        const braxwell::Token& q = y[i];
        if (p.kind != q.kind) return false;
        if (p.kind == braxwell::TokenKind::StringLiteral && i > 0 &&
            x[i - 1].kind == braxwell::TokenKind::StringLiteral) {
            return false;
        }
        const std::string_view u = a.substr(p.start, p.end - p.start);
        const std::string_view v = b.substr(q.start, q.end - q.start);
        if (u == v) continue;
        switch (p.kind) {
            case braxwell::TokenKind::Keyword:
                if (p.text != q.text) return false;
                break;
            case braxwell::TokenKind::Identifier: {
                const auto m = scanned_name(u);
                if (!m || m != scanned_name(v) || !plain_name(*m)) return false;
                break;
            }
            case braxwell::TokenKind::QualifiedName:
                if (p.parts != q.parts || !std::ranges::all_of(p.parts, plain_name)) return false;
                break;
            default:
                return false;
        }
    }
    return true;
}

// Two SQL texts of a PL/pgSQL body compared as canonical_plpgsql_sql makes
// them; the same tokens need no parse. A declared type that is no type
// name has its key alone.
bool same_plpgsql_sql(std::string_view a, std::string_view b, int mode) {
    if (a == b) return true;
    // A body's texts are read as the formatter read them: psql reads no
    // variable in a body written as a string.
    const braxwell::StringBodyText string_body;
    if (mode == 1) {
        const auto x = braxwell::pg::declared_type_key(a);
        const auto y = braxwell::pg::declared_type_key(b);
        if (x || y) return x == y;
    }
    // The code tokens of each text serve both tests.
    const std::vector<braxwell::Token> x = braxwell::tokenize_code(a);
    const std::vector<braxwell::Token> y = braxwell::tokenize_code(b);
    if (same_code_tokens(a, x, b, y) || same_plpgsql_sql_fingerprints(a, x, b, y, mode)) return true;
    return canonical_sql_text(a, mode) == canonical_sql_text(b, mode);
}

// Two PL/pgSQL trees that canonical_plpgsql_node makes equal, compared side
// by side; TooDeepToCompare where they are nested too deep.
bool same_plpgsql_node(const Value& a, const Value& b, int depth = 0) {
    if (depth > 2000) throw TooDeepToCompare{};
    if (a.GetType() != b.GetType()) return false;
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
            if (!same_plpgsql_node(a[i], b[i], depth + 1)) return false;
        }
        return true;
    }
    if (!a.IsObject()) return a == b;
    int mode = 0;
    if (const Value* parse_mode = member(a, "parseMode"); parse_mode != nullptr && parse_mode->IsInt()) {
        mode = parse_mode->GetInt();
    }
    std::size_t members = 0;
    for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
        const std::string_view key = text_of(it->name);
        if (key == "lineno") continue;
        ++members;
        const auto other = b.FindMember(it->name);
        if (other == b.MemberEnd()) return false;
        if (it->value.IsString() && (key == "query" || key == "typname")) {
            if (!other->value.IsString() ||
                !same_plpgsql_sql(text_of(it->value), text_of(other->value), key == "typname" ? 1 : mode)) {
                return false;
            }
        } else if (!same_plpgsql_node(it->value, other->value, depth + 1)) {
            return false;
        }
    }
    return members == b.MemberCount() - (b.HasMember("lineno") ? 1 : 0);
}

// The members of the PL/pgSQL tree that hold a datum's number, or a list
// of them (initvarnos).
bool is_datum_number(std::string_view key) {
    static constexpr std::string_view KEYS[] = {"varno",
                                                "recparentno",
                                                "new_varno",
                                                "old_varno",
                                                "t_varno",
                                                "curvar",
                                                "target",
                                                "dno",
                                                "cursor_explicit_argrow",
                                                "found_varno",
                                                "out_param_varno",
                                                "retvarno",
                                                "sqlstate_varno",
                                                "sqlerrm_varno",
                                                "initvarnos"};
    return std::ranges::find(KEYS, key) != std::end(KEYS);
}

// The compile numbers a function's datums in the order it meets them, and
// makes a record's field (new.id) and the row of an INTO list where it
// first reads them: an INTO written after the select list instead of
// before it moves them among each other. Such a datum is known by what it
// is (a field by its record and name, a row by its fields), every other
// by its place among the others, which the declarations fix.
struct DatumNames {
    explicit DatumNames(const Value& datums) : datums_(datums) {
        names_.resize(datums.Size());
        std::size_t declared = 0;
        for (rapidjson::SizeType i = 0; i < datums.Size(); ++i) {
            if (!is_met(datums[i])) names_[i] = "#" + std::to_string(declared++);
        }
    }

    static bool is_met(const Value& datum) {
        return node_fields(datum, "PLpgSQL_recfield") != nullptr || node_fields(datum, "PLpgSQL_row") != nullptr;
    }

    // What the datum numbered dno is; nothing past the datums or deeper
    // than the rows of INTO lists go.
    std::optional<std::string> name(std::int64_t dno, int depth = 0) {
        if (dno < 0 || dno >= static_cast<std::int64_t>(names_.size()) || depth > 8) return std::nullopt;
        std::string& known = names_[static_cast<std::size_t>(dno)];
        if (!known.empty()) return known;
        const Value& datum = datums_[static_cast<rapidjson::SizeType>(dno)];
        std::string out;
        if (const Value* field = node_fields(datum, "PLpgSQL_recfield")) {
            const auto parent = name(number_of(member(*field, "recparentno")), depth + 1);
            const Value* field_name = member(*field, "fieldname");
            if (!parent || field_name == nullptr || !field_name->IsString()) return std::nullopt;
            out = "field " + *parent + "." + to_json(*field_name);
        } else if (const Value* row = node_fields(datum, "PLpgSQL_row")) {
            const Value* refname = member(*row, "refname");
            out = "row " + (refname != nullptr ? to_json(*refname) : std::string("-")) + " (";
            if (const Value* fields = member(*row, "fields"); fields != nullptr && fields->IsArray()) {
                for (const Value& item : fields->GetArray()) {
                    const Value* field_name = member(item, "name");
                    const auto target = name(number_of(member(item, "varno")), depth + 1);
                    if (!target) return std::nullopt;
                    out += (field_name != nullptr ? to_json(*field_name) : std::string("-")) + "=" + *target + ", ";
                }
            }
            out += ")";
        } else {
            return std::nullopt;
        }
        known = out;
        return known;
    }

    // An absent number is 0, which the JSON leaves out.
    static std::int64_t number_of(const Value* value) {
        return value != nullptr && value->IsInt64() ? value->GetInt64() : 0;
    }

    const Value& datums_;
    std::vector<std::string> names_;  // of the declared datums, and of the others once asked
};

// Every datum number below value, as the name of the datum. A tree too
// deep to walk is left to canonical_plpgsql_node, which tells it.
void name_datum_numbers(Value& value, DatumNames& names, Allocator& allocator, int depth = 0) {
    if (depth > 2000) return;
    if (value.IsArray()) {
        for (auto& item : value.GetArray()) name_datum_numbers(item, names, allocator, depth + 1);
    } else if (value.IsObject()) {
        const auto rename = [&](Value& number) {
            if (const auto name = names.name(number.GetInt64())) set_string(number, *name, allocator);
        };
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            const bool numbers = is_datum_number(text_of(it->name));
            if (numbers && it->value.IsInt64()) {
                rename(it->value);
            } else if (numbers && it->value.IsArray()) {
                for (auto& item : it->value.GetArray()) {
                    if (item.IsInt64()) rename(item);
                }
            } else {
                name_datum_numbers(it->value, names, allocator, depth + 1);
            }
        }
    }
}

// A compiled function's tree with its datums known by what they are: the
// declared ones in their order, those met on the way as a sorted list of
// what they are. A number the JSON leaves out is 0, the first declared
// datum on either side. A function with a datum that cannot be told (none
// the compile makes) keeps its numbers, which can only tell two bodies
// apart.
void canonical_datums(Value& tree, Allocator& allocator) {
    if (!tree.IsArray()) return;
    for (auto& function : tree.GetArray()) {
        Value* fields = node_fields(function, "PLpgSQL_function");
        Value* datums = fields ? member(*fields, "datums") : nullptr;
        if (datums == nullptr || !datums->IsArray()) continue;
        DatumNames names(*datums);
        std::vector<std::string> met;
        bool told = true;
        for (rapidjson::SizeType i = 0; told && i < datums->Size(); ++i) {
            if (!DatumNames::is_met((*datums)[i])) continue;
            const auto name = names.name(i);
            told = name.has_value();
            if (told) met.push_back(*name);
        }
        if (!told) continue;
        name_datum_numbers(*fields, names, allocator);
        Value declared(rapidjson::kArrayType);
        for (auto& datum : datums->GetArray()) {
            if (!DatumNames::is_met(datum)) declared.PushBack(datum, allocator);
        }
        std::ranges::sort(met);
        for (const std::string& name : met) declared.PushBack(Value(name.c_str(), allocator), allocator);
        *datums = std::move(declared);
    }
}

// The String value of a DefElem, when it has one.
Value* def_elem_string(Value& item) {
    Value* def = node_fields(item, "DefElem");
    Value* value = def ? member(*def, "arg") : nullptr;
    Value* string = value ? node_fields(*value, "String") : nullptr;
    Value* sval = string ? member(*string, "sval") : nullptr;
    return sval != nullptr && sval->IsString() ? sval : nullptr;
}
}  // namespace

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
namespace {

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

}  // namespace

// FunctionParameter: a default that casts a string literal, NULL or a
// number to the parameter's own type, when that is a built-in type without
// a length, is written without the cast: PostgreSQL coerces the default to
// the parameter's type. A negated number keeps its cast, under which it
// stands (-32768::int2 is -(32768::int2), out of range where -32768 is not;
// and -0.0::float8 is float8's -0 where -0.0 is numeric 0).
void canonical_function_parameter(Value& parameter, Allocator& /*allocator*/) {
    const Value* type = member(parameter, "argType");
    Value* expression = member(parameter, "defexpr");
    Value* cast = expression ? node_fields(*expression, "TypeCast") : nullptr;
    const Value* cast_type = cast ? member(*cast, "typeName") : nullptr;
    Value* argument = cast ? member(*cast, "arg") : nullptr;
    const Value* constant = argument ? node_fields(*argument, "A_Const") : nullptr;
    if (type == nullptr || cast_type == nullptr || constant == nullptr || type->HasMember("typmods") ||
        !is_builtin_type(*type)) {
        return;
    }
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
// COMMENT ON FUNCTION, ...) is written without argument names. The server
// finds the routine by the argument types and modes alone.
void unnamed_arguments(Value& object, Allocator&) {
    Value* arguments = member(object, "objfuncargs");
    if (arguments == nullptr || !arguments->IsArray()) return;
    for (auto& argument : arguments->GetArray()) {
        if (Value* parameter = node_fields(argument, "FunctionParameter")) parameter->RemoveMember("name");
    }
}

namespace {

// Each FunctionParameter of the list with the mode IN as one with no mode.
void in_as_no_mode(Value* parameters, Allocator& allocator) {
    if (parameters == nullptr || !parameters->IsArray()) return;
    for (auto& item : parameters->GetArray()) {
        Value* parameter = node_fields(item, "FunctionParameter");
        Value* mode = parameter != nullptr ? member(*parameter, "mode") : nullptr;
        if (mode != nullptr && mode->IsString() && text_of(*mode) == "FUNC_PARAM_IN") {
            set_string(*mode, "FUNC_PARAM_DEFAULT", allocator);
        }
    }
}

// The same for the arguments of an ObjectWithArgs, held as a node or
// inline; nothing for anything else.
void designator_in_as_no_mode(Value* object, Allocator& allocator) {
    if (object == nullptr || !object->IsObject()) return;
    Value* fields = node_fields(*object, "ObjectWithArgs");
    if (fields == nullptr && object->HasMember("objname")) fields = object;
    if (fields != nullptr) in_as_no_mode(member(*fields, "objfuncargs"), allocator);
}

}  // namespace

// CreateFunctionStmt: a parameter's mode IN is left out, what no mode
// means where a routine is defined.
void parameters_without_in(Value& statement, Allocator& allocator) {
    in_as_no_mode(member(statement, "parameters"), allocator);
}

// DefineStmt of an aggregate: the same for its arguments, direct and
// ordered ones (a List of them first in "args").
void aggregate_arguments_without_in(Value& statement, Allocator& allocator) {
    const Value* kind = member(statement, "kind");
    Value* args = member(statement, "args");
    if (kind == nullptr || !kind->IsString() || text_of(*kind) != "OBJECT_AGGREGATE" || args == nullptr ||
        !args->IsArray()) {
        return;
    }
    for (auto& item : args->GetArray()) {
        if (Value* list = node_fields(item, "List")) in_as_no_mode(member(*list, "items"), allocator);
    }
}

// A statement that names a function or an aggregate by its arguments
// (DROP, ALTER, COMMENT ON, GRANT, SECURITY LABEL, ALTER EXTENSION ADD,
// DEPENDS ON, OWNER TO, RENAME, SET SCHEMA): the mode IN is left out. The
// server finds a function or an aggregate by the types of its arguments
// other than OUT ones, whatever modes are written. A procedure's or a
// routine's IN is kept, and compared: an argument list without any mode
// matches a procedure's OUT arguments too.
void function_designators_without_in(Value& statement, Allocator& allocator) {
    const Value* kind = nullptr;
    for (const char* key : {"objtype", "removeType", "objectType", "renameType"}) {
        if ((kind = member(statement, key)) != nullptr) break;
    }
    if (kind == nullptr || !kind->IsString() ||
        (text_of(*kind) != "OBJECT_FUNCTION" && text_of(*kind) != "OBJECT_AGGREGATE")) {
        return;
    }
    designator_in_as_no_mode(member(statement, "object"), allocator);
    designator_in_as_no_mode(member(statement, "func"), allocator);
    if (Value* objects = member(statement, "objects"); objects != nullptr && objects->IsArray()) {
        for (auto& object : objects->GetArray()) designator_in_as_no_mode(&object, allocator);
    }
}

// CREATE CAST, CREATE TRANSFORM and an operator class's or family's
// support function name a function, always: the same.
void support_functions_without_in(Value& statement, Allocator& allocator) {
    for (const char* key : {"func", "fromsql", "tosql", "name"})
        designator_in_as_no_mode(member(statement, key), allocator);
}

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
// a string (canonical_body). text is the statement's own text.
void plpgsql_body_tree(Value& stmt, std::string_view text, Allocator& allocator) {
    Value* body = plpgsql_body_value(stmt);
    if (body == nullptr) return;
    const auto json = braxwell::pg::plpgsql_json(text);
    if (!json) return;
    rapidjson::Document tree;
    tree.Parse<rapidjson::kParseIterativeFlag>(json->c_str());
    if (tree.HasParseError()) return;
    canonical_datums(tree, tree.GetAllocator());
    if (!canonical_plpgsql_node(tree, tree.GetAllocator())) throw TooDeepToCompare{};
    set_string(*body, "plpgsql:" + to_json(tree), allocator);
}

std::string_view plpgsql_body_text(std::string_view body) {
    std::string_view text = trim_sql_space(body);
    if (ends_with_code_semicolon(text)) text = trim_sql_space(text.substr(0, text.size() - 1));
    return text;
}

namespace {

// Whether body i of x and body j of y read alike by their prints: equal
// prints mean equal trees but for the SQL texts, which pair off in the
// order of the walk; texts of the same tokens are the same, others are
// compared as the trees compare them.
bool same_body_prints(const pg::PlpgsqlPrints& x, std::size_t i, const pg::PlpgsqlPrints& y, std::size_t j) {
    if (x.bodies[i] != y.bodies[j] || x.places[i].text_count != y.places[j].text_count) return false;
    for (std::size_t k = 0; k < x.places[i].text_count; ++k) {
        const pg::PlpgsqlText& p = x.texts[x.places[i].first_text + k];
        const pg::PlpgsqlText& q = y.texts[y.places[j].first_text + k];
        if (p.tokens == q.tokens) continue;
        if (!same_plpgsql_sql(x.text_of(p), y.text_of(q), p.mode == pg::PLPGSQL_TYPE_NAME ? 1 : p.mode)) return false;
    }
    return true;
}

}  // namespace

std::optional<bool> same_plpgsql_prints(std::string_view a, std::string_view b) {
    const auto x = pg::plpgsql_prints(a, &keyword_type_name);
    if (!x) return std::nullopt;
    const auto y = pg::plpgsql_prints(b, &keyword_type_name);
    if (!y || x->bodies.size() != y->bodies.size()) return std::nullopt;
    for (std::size_t i = 0; i < x->bodies.size(); ++i) {
        if (!same_body_prints(*x, i, *y, i)) return false;
    }
    return true;
}

std::optional<bool> same_plpgsql_bodies(std::string_view a, std::string_view b, const PlpgsqlBodyPrint* b_print) {
    // Bodies whose prints do not tell, or that have none, are left to the
    // trees.
    if (b_print == nullptr) {
        if (same_plpgsql_prints(a, b).value_or(false)) return true;
    } else if (const auto x = pg::plpgsql_prints(a, &keyword_type_name);
               x && x->bodies.size() == 1 && same_body_prints(*x, 0, *b_print->prints, b_print->body)) {
        return true;
    }
    return same_plpgsql_trees(a, b);
}

std::optional<bool> same_plpgsql_trees(std::string_view a, std::string_view b) {
    const auto json_x = pg::plpgsql_json(a);
    const auto json_y = pg::plpgsql_json(b);
    if (!json_x || !json_y) return std::nullopt;
    rapidjson::Document tree_x;
    rapidjson::Document tree_y;
    tree_x.Parse<rapidjson::kParseIterativeFlag>(json_x->c_str());
    tree_y.Parse<rapidjson::kParseIterativeFlag>(json_y->c_str());
    if (tree_x.HasParseError() || tree_y.HasParseError()) return std::nullopt;
    canonical_datums(tree_x, tree_x.GetAllocator());
    canonical_datums(tree_y, tree_y.GetAllocator());
    return same_plpgsql_node(tree_x, tree_y);
}

}  // namespace braxwell::meaning

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
