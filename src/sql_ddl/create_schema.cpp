#include "sql_ddl/create_schema.hpp"

#include <cstddef>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/prepared.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// Every line of an element starts at the value column.
constexpr std::string_view ELEMENT_INDENT = "\t\t\t";

// Where the schema's elements begin: each unquoted CREATE or GRANT at
// bracket depth 0, from `first` on. Both words are reserved, so elsewhere
// they stand only quoted, inside brackets, as the GRANT of WITH GRANT
// OPTION or as a column label after AS: none of these begins an element.
std::vector<std::size_t> schema_element_starts(std::span<const Token> tokens, std::size_t first) {
    std::vector<std::size_t> starts;
    int depth = 0;
    for (std::size_t i = first; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (depth == 0 && (token_is_word(token, "create") || token_is_word(token, "grant"))) {
            const bool follows_with_or_as =
                i > first && (token_is_word(tokens[i - 1], "with") || token_is_word(tokens[i - 1], "as"));
            if (!follows_with_or_as) starts.push_back(i);
        }
        depth += bracket_step(token);
    }
    return starts;
}

// The role after AUTHORIZATION at `at`: its line, or nothing when no role
// name follows.
std::optional<std::string> authorization_line(std::span<const Token> tokens, std::size_t at) {
    if (at + 1 >= tokens.size()) return std::nullopt;
    const std::optional<std::string> role = format_role_name(tokens[at + 1]);
    if (!role) return std::nullopt;
    return "\tauthorization\t" + *role;
}

std::optional<std::string> create_schema(std::string_view body, const FormatOptions& options) {
    const std::vector<Token> tokens = tokenize_code(body);
    if (!is_word_at(tokens, 0, "create") || !is_word_at(tokens, 1, "schema")) return std::nullopt;
    std::string_view header = "create schema";
    std::size_t at = 2;
    // Without NOT EXISTS after it, if is the schema's name.
    if (is_word_at(tokens, 2, "if") && is_word_at(tokens, 3, "not") && is_word_at(tokens, 4, "exists")) {
        header = "create schema if not exists";
        at = 5;
    }
    if (at >= tokens.size()) return std::nullopt;

    std::string out;
    if (is_word_at(tokens, at, "authorization")) {
        const std::optional<std::string> line = authorization_line(tokens, at);
        if (!line) return std::nullopt;
        out = std::string(header) + "\n" + *line;
        at += 2;
    } else {
        if (tokens[at].kind == TokenKind::QualifiedName) return std::nullopt;
        const std::optional<std::string> name = quote_name_token(tokens[at]);
        if (!name) return std::nullopt;
        out = keyword_cell(header) + *name;
        ++at;
        if (is_word_at(tokens, at, "authorization")) {
            const std::optional<std::string> line = authorization_line(tokens, at);
            if (!line) return std::nullopt;
            out += "\n" + *line;
            at += 2;
        }
    }

    if (at < tokens.size()) {
        const std::vector<std::size_t> starts = schema_element_starts(tokens, at);
        if (starts.empty() || starts.front() != at) return std::nullopt;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t begin = tokens[starts[k]].start;
            const std::size_t end = k + 1 < starts.size() ? tokens[starts[k + 1]].start : body.size();
            const std::optional<std::string> element =
                format_nested_statement(trim_sql_space(body.substr(begin, end - begin)), ELEMENT_INDENT, options);
            if (!element) return std::nullopt;
            out += "\n" + *element;
        }
    }
    out += ';';
    return out;
}

}  // namespace

std::optional<std::string> format_create_schema(std::string_view text, const FormatOptions& options) {
    std::optional<std::string> out = create_schema(statement_body(text), options);
    return out ? std::move(out) : keep_statement(text);
}

}  // namespace braxwell::sql_ddl
