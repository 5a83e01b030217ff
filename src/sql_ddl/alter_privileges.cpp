#include "sql_ddl/alter_privileges.hpp"

#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "definitions/privileges.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

constexpr std::string_view HEAD = "alter default privileges";

// A FOR ROLE / FOR USER or IN SCHEMA clause of the scope: the phrase that
// opened it and the text of its list.
struct ScopeClause {
    std::string_view phrase;
    std::string_view value;
};

// The first of the phrases that opens a clause at the first top-level
// occurrence of its first word; its value runs to the first top-level word
// that opens one of the stop phrases (or to the end).
std::optional<ScopeClause> find_scope_clause(std::string_view scope, std::span<const std::string_view> phrases,
                                             std::span<const std::string_view> stops) {
    for (std::string_view phrase : phrases) {
        const std::string_view first = phrase.substr(0, phrase.find(' '));
        const auto at = find_top_level_keyword(scope, first);
        if (!at) continue;
        const std::string_view from = scope.substr(*at);
        if (from.size() < phrase.size() || !ascii_iequals(from.substr(0, phrase.size()), phrase)) continue;
        if (from.size() > phrase.size() && from[phrase.size()] != ' ') continue;
        std::string_view value = from.substr(phrase.size());
        std::size_t end = value.size();
        for (std::string_view stop : stops) {
            if (const auto stop_at = find_top_level_keyword(value, stop.substr(0, stop.find(' ')))) {
                end = std::min(end, *stop_at);
            }
        }
        return ScopeClause{phrase, trim_sql_space(value.substr(0, end))};
    }
    return std::nullopt;
}

// The scope may name each clause once; a clause given twice (which the
// server refuses when it runs the statement) would run into the other's
// list, so such a scope is not laid out.
bool words_at_most_once(std::string_view scope, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        const auto at = find_top_level_keyword(scope, word);
        if (at && find_top_level_keyword(scope.substr(*at + word.size()), word)) return false;
    }
    return true;
}

// The text before the keyword (trimmed) and after it (leading white space
// trimmed), at the keyword's first top-level occurrence.
std::optional<std::pair<std::string_view, std::string_view>> split_at_keyword(std::string_view text,
                                                                              std::string_view keyword) {
    const auto at = find_top_level_keyword(text, keyword);
    if (!at) return std::nullopt;
    return std::pair{trim_sql_space(text.substr(0, *at)), trim_sql_space_start(text.substr(*at + keyword.size()))};
}

std::string list_line(std::string_view keyword, std::span<const std::string> items) {
    return "\n\t" + std::string(keyword) + tabs_to_value_column(keyword.size() + 8) +
           join_texts(items, LIST_CONTINUATION);
}

std::vector<std::string> quoted_names(std::string_view list) {
    std::vector<std::string> names;
    for (const std::string& item : split_top_level_commas(list)) {
        std::string name = quote_qualified_name_text(item);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::optional<std::string> format_alter_default_privileges(std::string_view text, const FormatOptions& /*options*/) {
    std::string_view body = statement_body(text);
    const std::string collapsed = collapse_whitespace(body);
    // What cannot be laid out is written collapsed, with one ";".
    const auto fallback = [&] { return collapsed + ";"; };

    if (collapsed.size() < HEAD.size() || !ascii_iequals(std::string_view(collapsed).substr(0, HEAD.size()), HEAD)) {
        return fallback();
    }
    const std::string_view rest = trim_sql_space_start(std::string_view(collapsed).substr(HEAD.size()));
    // The action follows the scope's clauses, each a phrase and a list of
    // names: a GRANT or REVOKE in a name's place names a role or schema.
    const std::vector<Token> tokens = tokenize(rest);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    std::size_t at = 0;
    while (at + 1 < refs.size()) {
        const bool role_list =
            is_word_at(refs, at, "for") && (is_word_at(refs, at + 1, "role") || is_word_at(refs, at + 1, "user"));
        if (!role_list && !(is_word_at(refs, at, "in") && is_word_at(refs, at + 1, "schema"))) break;
        at = name_list_end(refs, at + 2, false);
    }
    const bool grant = is_word_at(refs, at, "grant");
    if (!grant && !is_word_at(refs, at, "revoke")) return fallback();
    const std::size_t action_at = refs[at]->start;
    const std::string_view scope = rest.substr(0, action_at);
    std::string_view action = trim_sql_space(rest.substr(action_at + (grant ? 5 : 6)));
    if (!words_at_most_once(scope, {"for", "in"})) return fallback();

    static constexpr std::array<std::string_view, 2> ROLE_PHRASES = {"for role", "for user"};
    static constexpr std::array<std::string_view, 1> SCHEMA_PHRASES = {"in schema"};
    const auto role_clause = find_scope_clause(scope, ROLE_PHRASES, SCHEMA_PHRASES);
    const auto schema_clause = find_scope_clause(scope, SCHEMA_PHRASES, ROLE_PHRASES);

    bool grant_option_for = false;
    if (!grant && action.size() >= 16 && ascii_iequals(action.substr(0, 16), "grant option for") &&
        (action.size() == 16 || is_ascii_space(action[16]))) {
        grant_option_for = true;
        action = trim_sql_space_start(action.substr(16));
    }

    const auto on = split_at_keyword(action, "on");
    if (!on) return fallback();
    const std::string_view direction = grant ? "to" : "from";
    const auto target = split_at_keyword(on->second, direction);
    if (!target) return fallback();
    std::string_view grantees = trim_sql_space(target->second);

    bool with_grant_option = false;
    if (grant) {
        if (const auto with = split_at_keyword(grantees, "with")) {
            if (ascii_lowered(with->second) != "grant option") return fallback();
            with_grant_option = true;
            grantees = with->first;
        }
    }
    // CASCADE or RESTRICT after the grantees; in a grantee's place it
    // names a role.
    std::string behaviour;
    const std::vector<Token> grantee_tokens = tokenize(grantees);
    const std::vector<const Token*> grantee_refs = code_token_refs(grantee_tokens);
    const std::size_t grantees_end = name_list_end(grantee_refs, 0, true);
    if (grantees_end < grantee_refs.size()) {
        const Token& word = *grantee_refs[grantees_end];
        if (grant || grantees_end + 1 != grantee_refs.size() ||
            !(token_is_word(word, "cascade") || token_is_word(word, "restrict"))) {
            return fallback();
        }
        behaviour = ascii_lowered(word.text);
        grantees = trim_sql_space(grantees.substr(0, word.start));
    }

    const std::vector<std::string> privileges = collect_privilege_texts(split_top_level_commas(on->first));
    const std::vector<std::string> roles = collect_role_specs(split_top_level_commas(grantees));
    const std::string kind = ascii_lowered(target->first);
    if (privileges.empty() || roles.empty() || kind.empty()) return fallback();

    std::string out(HEAD);
    if (role_clause) {
        const std::vector<std::string> owners = collect_role_specs(split_top_level_commas(role_clause->value));
        if (!owners.empty()) out += list_line(role_clause->phrase, owners);
    }
    if (schema_clause) {
        const std::vector<std::string> schemas = quoted_names(schema_clause->value);
        if (!schemas.empty()) out += list_line(schema_clause->phrase, schemas);
    }
    const std::string action_word =
        std::string(grant ? "grant" : "revoke") + (grant_option_for ? " grant option for" : "");
    out += list_line(action_word, privileges);
    out += "\n\ton\t\t" + kind;
    out += list_line(direction, roles);
    if (with_grant_option) out += "\n" + keyword_line("with", 1) + "grant option";
    if (!behaviour.empty()) out += "\n\t" + std::string(behaviour);
    out += ";";
    return out;
}

}  // namespace braxwell::sql_ddl
