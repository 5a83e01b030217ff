/*
 * Rewrites CREATE and ALTER of roles, users and groups with their attributes in a fixed order.
 * format_role_statement checks the verb, the object word and the name, then read_role_body
 * collects the rest into a RoleBody. The attributes are sorted by rank and written first, followed
 * by the RENAME, ADD USER and DROP USER lines in their written order. If any token does not fit,
 * the whole statement goes to keep_statement and the partly filled body is dropped.
 */
#include "sql_ddl/role.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "base/report.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// One role attribute as read: its name in lower case ("connection limit",
// "in role", ...) and its values (none for the yes/no attributes).
struct RoleOption {
    std::string name;
    std::vector<std::string> values;
};

// The yes/no attributes in their written order, each pair sharing a rank.
constexpr std::array<std::string_view, 14> FLAG_ATTRIBUTES = {
    "superuser", "nosuperuser", "createdb", "nocreatedb",  "createrole",    "nocreaterole", "inherit",
    "noinherit", "login",       "nologin",  "replication", "noreplication", "bypassrls",    "nobypassrls",
};

// The attributes with values, by rank after the yes/no attributes.
constexpr std::array<std::pair<std::string_view, std::size_t>, 10> VALUE_ATTRIBUTES = {{
    {"connection limit", 7},
    {"password", 8},
    {"encrypted password", 8},
    {"valid until", 9},
    {"in role", 10},
    {"in group", 10},
    {"role", 11},
    {"user", 11},
    {"admin", 12},
    {"sysid", 13},
}};

// A flag's rank is half its position, so "createdb" at 2 and "nocreatedb" at 3 both get 1. The 14
// flags use ranks 0 to 6, which is why the attributes with values start at 7; another flag pair
// would need those ranks and the fallback raised.
std::size_t role_option_rank(std::string_view name) {
    const auto flag = std::ranges::find(FLAG_ATTRIBUTES, name);
    if (flag != FLAG_ATTRIBUTES.end()) return static_cast<std::size_t>(flag - FLAG_ATTRIBUTES.begin()) / 2;
    for (const auto& [attribute, rank] : VALUE_ATTRIBUTES) {
        if (attribute == name) return rank;
    }
    // Higher than every rank in the tables, so a name found in neither would sort last. The names
    // read_role_body produces are all listed.
    return 14;
}

// A password: a string literal or dollar-quoted string as written, or null.
std::optional<std::string> password_value(const Token* token) {
    if (is_literal_token(token)) return token_text(*token);
    if (token != nullptr && token_is_word(*token, "null")) return std::string("null");
    return std::nullopt;
}

// Everything a role statement holds after its name.
struct RoleBody {
    std::vector<RoleOption> options;
    std::vector<std::string> extra_lines;  // RENAME TO, ADD USER, DROP USER
    // Set wherever WITH is read; the word is then written once, directly after the name.
    bool with = false;
};

// Reads the attributes from index 3 on; false for anything it does not
// model.
bool read_role_body(std::span<const Token* const> refs, bool alter, RoleBody& body) {
    // The caller has already checked the tokens at 0 to 2: verb, object word and name.
    std::size_t i = 3;
    while (i < refs.size()) {
        const auto word = plain_word_at(refs, i);
        if (!word) return false;
        if (*word == "with") {
            body.with = true;
            ++i;
        } else if (std::ranges::find(FLAG_ATTRIBUTES, *word) != FLAG_ATTRIBUTES.end()) {
            body.options.push_back({std::string(*word), {}});
            ++i;
        } else if (*word == "connection") {
            if (!is_word_at(refs, i + 1, "limit")) return false;
            std::size_t number = i + 2;
            std::string sign;
            // The minus sign is a token of its own. For "connection limit -1" the number stands at
            // i + 3 instead of i + 2, and the value is joined back to "-1".
            if (const Token* minus = token_at(refs, number); minus != nullptr && minus->is(TokenKind::Operator, "-")) {
                sign = "-";
                ++number;
            }
            const Token* limit = token_at(refs, number);
            if (limit == nullptr || limit->kind != TokenKind::Number) return false;
            body.options.push_back({"connection limit", {sign + limit->text}});
            i = number + 1;
        } else if (*word == "password" || *word == "encrypted") {
            const bool encrypted = *word == "encrypted";
            if (encrypted && !is_word_at(refs, i + 1, "password")) return false;
            // ENCRYPTED puts one more word before the value.
            const std::size_t value_at = i + (encrypted ? 2 : 1);
            auto value = password_value(token_at(refs, value_at));
            if (!value) return false;
            body.options.push_back({encrypted ? "encrypted password" : "password", {std::move(*value)}});
            i = value_at + 1;
        } else if (*word == "valid") {
            if (!is_word_at(refs, i + 1, "until") || !is_literal_token(token_at(refs, i + 2))) return false;
            body.options.push_back({"valid until", {token_text(*refs[i + 2])}});
            i += 3;
        } else if (*word == "sysid") {
            const Token* id = token_at(refs, i + 1);
            if (id == nullptr || id->kind != TokenKind::Number) return false;
            body.options.push_back({"sysid", {id->text}});
            i += 2;
        } else if (*word == "in" || *word == "role" || *word == "user" || *word == "admin") {
            std::string name(*word);
            std::size_t start = i + 1;
            // IN is only half of the attribute's name: "in role a" is stored as "in role", with
            // its list starting at i + 2.
            if (*word == "in") {
                const auto kind = plain_word_at(refs, i + 1);
                if (!kind || (*kind != "role" && *kind != "group")) return false;
                name = "in " + std::string(*kind);
                start = i + 2;
            }
            // The list ends at the first name without a comma after it, so in "role a, b admin c"
            // the next round starts at "admin".
            auto list = read_role_name_list(refs, start);
            if (!list) return false;
            body.options.push_back({std::move(name), std::move(list->names)});
            i = list->next;
        } else if (*word == "rename" && alter) {
            const Token* target = token_at(refs, i + 2);
            // The new name must be a single keyword or identifier token, so a dotted name is
            // declined.
            if (!is_word_at(refs, i + 1, "to") || target == nullptr ||
                (target->kind != TokenKind::Keyword && target->kind != TokenKind::Identifier)) {
                return false;
            }
            body.extra_lines.push_back(keyword_line("rename to", 1) + quote_identifier(target->text));
            i += 3;
        } else if ((*word == "add" || *word == "drop") && alter) {
            if (!is_word_at(refs, i + 1, "user")) return false;
            const auto list = read_role_name_list(refs, i + 2);
            if (!list) return false;
            body.extra_lines.push_back(keyword_line(std::string(*word) + " user", 1) +
                                       join_texts(list->names, LIST_CONTINUATION));
            i = list->next;
        } else {
            // RENAME, ADD and DROP also end here under CREATE, since their branches require alter.
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<RoleList> read_role_name_list(std::span<const Token* const> refs, std::size_t k) {
    RoleList list;
    while (true) {
        // Checked before refs[k] is read. It catches an empty list at the end of the statement as
        // well as a final comma, after which k has moved past the last token.
        if (k >= refs.size()) return std::nullopt;
        auto name = format_role_name(*refs[k]);
        if (!name) return std::nullopt;
        list.names.push_back(std::move(*name));
        if (!is_punct_at(refs, k + 1, ",")) {
            list.next = k + 1;
            return list;
        }
        k += 2;
    }
}

std::optional<std::string> format_role_statement(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view source = statement_body(text);
    // refs points into tokens, which must therefore outlive every use of it.
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> refs = code_token_refs(tokens);

    const auto verb = plain_word_at(refs, 0);
    const auto object = plain_word_at(refs, 1);
    if (!verb || (*verb != "create" && *verb != "alter")) return keep_statement(text);
    if (!object || (*object != "role" && *object != "user" && *object != "group")) return keep_statement(text);
    const auto name = refs.size() > 2 ? format_role_name(*refs[2]) : std::nullopt;
    if (!name) return keep_statement(text);
    RoleBody body;
    if (!read_role_body(refs, *verb == "alter", body)) return keep_statement(text);
    // Stable, so attributes of equal rank, such as "in role" and "in group", keep their written
    // order. "login password 'x' superuser" has ranks 4, 8 and 0 and comes out as superuser,
    // login, password.
    std::ranges::stable_sort(body.options, {}, [](const RoleOption& option) { return role_option_rank(option.name); });

    std::string out = keyword_cell(std::string(*verb) + " " + std::string(*object)) + *name;
    if (body.with) out += " with";
    // A lone attribute with at most one value stays on the first line. Several attributes, or one
    // with several values, go below it, and with no attributes the loop writes nothing.
    if (body.options.size() == 1 && body.options[0].values.size() <= 1) {
        const RoleOption& option = body.options[0];
        out += " " + option.name;
        if (!option.values.empty()) out += " " + option.values[0];
    } else {
        for (const RoleOption& option : body.options) {
            out += "\n";
            out += option.values.empty() ? "\t" + option.name
                                         : keyword_line(option.name, 1) + join_texts(option.values, LIST_CONTINUATION);
        }
    }
    for (const std::string& line : body.extra_lines) out += "\n" + line;
    return out + ";";
}

}  // namespace braxwell::sql_ddl
