#include "sql_ddl/policy.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/role.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The word at i when it is one of the words; nothing otherwise.
std::optional<std::string_view> one_of_words(std::span<const Token* const> refs, std::size_t i,
                                             std::span<const std::string_view> words) {
    const auto word = plain_word_at(refs, i);
    if (!word) return std::nullopt;
    for (const std::string_view candidate : words) {
        if (*word == candidate) return candidate;
    }
    return std::nullopt;
}

// The bracket that opens the clause's expression holds a query in brackets
// of its own, behind any number of further "(": the layout would take that
// query's brackets for redundant ones and leave the clause one pair short.
// Only the unquoted words that begin a query count, never a name that
// merely starts with one (selected, "select", values_id).
bool holds_subquery(std::span<const Token* const> refs, std::size_t open, std::size_t close) {
    std::size_t i = open + 1;
    if (!is_punct_at(refs, i, "(")) return false;
    while (i < close && is_punct_at(refs, i, "(")) ++i;
    static constexpr std::array<std::string_view, 4> QUERY_WORDS = {"select", "with", "values", "table"};
    return i < close && one_of_words(refs, i, QUERY_WORDS).has_value();
}

// "\n\t", the keyword text and the expression laid out at depth 3; a
// subquery keeps both the clause's brackets and its own.
std::string format_policy_expression_clause(std::string_view keyword, std::string_view expression, bool subquery) {
    const std::string laid_out = ir::format_expression_at_depth(expression, 3);
    std::string out = "\n\t";
    out += keyword;
    out += subquery ? "(" + laid_out + ")" : laid_out;
    return out;
}

// The USING or WITH CHECK expression whose "(" stands at `open`: the clause
// line and the index after its ")", or nothing when the bracket is missing
// or not closed.
std::optional<std::pair<std::string, std::size_t>> read_expression_clause(std::span<const Token* const> refs,
                                                                          std::size_t open, std::string_view source,
                                                                          std::string_view keyword) {
    if (!is_punct_at(refs, open, "(")) return std::nullopt;
    const auto close = find_closing_paren(refs, open);
    if (!close) return std::nullopt;
    const std::string_view expression = source.substr(refs[open]->start, refs[*close]->end - refs[open]->start);
    return std::pair{format_policy_expression_clause(keyword, expression, holds_subquery(refs, open, *close)),
                     *close + 1};
}

}  // namespace

std::optional<std::string> format_policy_statement(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view source = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> refs = code_token_refs(tokens);

    const auto verb = plain_word_at(refs, 0);
    if (!verb || (*verb != "create" && *verb != "alter") || !is_word_at(refs, 1, "policy")) {
        return keep_statement(text);
    }
    const bool create = *verb == "create";
    const auto policy = quote_name_token(token_at(refs, 2));
    const auto table = quote_name_token(token_at(refs, 4));
    if (!policy || !is_word_at(refs, 3, "on") || !table) return keep_statement(text);
    std::string out = keyword_cell(std::string(*verb) + " policy") + *policy + "\n\ton\t\t" + *table;

    if (!create && is_word_at(refs, 5, "rename")) {
        const auto renamed = quote_name_token(token_at(refs, 7));
        if (!is_word_at(refs, 6, "to") || !renamed || refs.size() != 8) return keep_statement(text);
        return out + "\n\trename to\t" + *renamed + ";";
    }

    std::size_t i = 5;
    if (create && is_word_at(refs, i, "as")) {
        static constexpr std::array<std::string_view, 2> KINDS = {"permissive", "restrictive"};
        const auto kind = one_of_words(refs, i + 1, KINDS);
        if (!kind) return keep_statement(text);
        out += "\n\tas\t\t" + std::string(*kind);
        i += 2;
    }
    if (create && is_word_at(refs, i, "for")) {
        static constexpr std::array<std::string_view, 5> COMMANDS = {"all", "select", "insert", "update", "delete"};
        const auto command = one_of_words(refs, i + 1, COMMANDS);
        if (!command) return keep_statement(text);
        out += "\n\tfor\t\t" + std::string(*command);
        i += 2;
    }
    if (is_word_at(refs, i, "to")) {
        const auto roles = read_role_name_list(refs, i + 1);
        if (!roles) return keep_statement(text);
        out += "\n" + keyword_line("to", 1) + join_texts(roles->names, LIST_CONTINUATION);
        i = roles->next;
    }
    if (is_word_at(refs, i, "using")) {
        const auto clause = read_expression_clause(refs, i + 1, source, "using\t\t");
        if (!clause) return keep_statement(text);
        out += clause->first;
        i = clause->second;
    }
    if (is_word_at(refs, i, "with")) {
        if (!is_word_at(refs, i + 1, "check")) return keep_statement(text);
        const auto clause = read_expression_clause(refs, i + 2, source, "with check\t");
        if (!clause) return keep_statement(text);
        out += clause->first;
        i = clause->second;
    }
    if (i != refs.size()) return keep_statement(text);
    return out + ";";
}

}  // namespace braxwell::sql_ddl
