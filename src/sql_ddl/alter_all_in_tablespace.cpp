/*
 * Matches one fixed statement shape from left to right and writes the output as it goes. A single
 * index into the tokens is moved past each part once that part is recognised, through the optional
 * role list and the optional NOWAIT. Any mismatch drops the partly built text and returns nothing.
 */
#include "sql_ddl/alter_all_in_tablespace.hpp"

#include <cstddef>
#include <span>
#include <vector>

#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The roles of OWNED BY from i on, separated by commas; i moves past them.
// Nothing when a role is missing or cannot be a role.
std::optional<std::vector<std::string>> read_roles(std::span<const Token* const> refs, std::size_t& i) {
    std::vector<std::string> roles;
    while (true) {
        const Token* token = token_at(refs, i);
        auto role = token != nullptr ? format_role_name(*token) : std::nullopt;
        if (!role) return std::nullopt;
        roles.push_back(std::move(*role));
        // Steps from role to role over the comma: for two roles starting at 6, i goes to 8 and the
        // final increment leaves it at 9. On failure i stays at the role that failed, which is
        // harmless as the caller then gives up.
        if (!is_punct_at(refs, i + 1, ",")) break;
        i += 2;
    }
    ++i;
    return roles;
}

}  // namespace

std::optional<std::string> format_alter_all_in_tablespace(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view source = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (!is_word_at(refs, 0, "alter")) return std::nullopt;
    std::string_view object;
    // Index of the expected ALL, one further on for the two words of MATERIALIZED VIEW.
    std::size_t i = 2;
    if (is_word_at(refs, 1, "table") || is_word_at(refs, 1, "index")) {
        object = is_word_at(refs, 1, "table") ? "table" : "index";
    } else if (is_word_at(refs, 1, "materialized") && is_word_at(refs, 2, "view")) {
        object = "materialized view";
        i = 3;
    } else {
        return std::nullopt;
    }
    if (!is_word_at(refs, i, "all") || !is_word_at(refs, i + 1, "in") || !is_word_at(refs, i + 2, "tablespace")) {
        return std::nullopt;
    }
    const auto from = quote_single_name_token(token_at(refs, i + 3));
    if (!from) return std::nullopt;
    std::string out = keyword_cell("alter " + std::string(object) + " all in tablespace") + *from;
    i += 4;

    if (is_word_at(refs, i, "owned")) {
        // Once OWNED is seen the clause must be complete; it is not skipped as absent.
        if (!is_word_at(refs, i + 1, "by")) return std::nullopt;
        i += 2;
        const auto roles = read_roles(refs, i);
        if (!roles) return std::nullopt;
        out += "\n" + keyword_line("owned by", 1) + join_texts(*roles, ", ");
    }
    if (!is_word_at(refs, i, "set") || !is_word_at(refs, i + 1, "tablespace")) return std::nullopt;
    const auto to = quote_single_name_token(token_at(refs, i + 2));
    if (!to) return std::nullopt;
    out += "\n" + keyword_line("set tablespace", 1) + *to;
    i += 3;
    if (is_word_at(refs, i, "nowait")) {
        out += "\n\tnowait";
        ++i;
    }
    // Leftover tokens reject the statement. For alter table all in tablespace a set tablespace b
    // nowait, i runs 2, 6, 9, 10, and 10 is the token count.
    if (i != refs.size()) return std::nullopt;
    return out + ";";
}

}  // namespace braxwell::sql_ddl
