#include "plpgsql/dynamic.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "base/reentry.hpp"
#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "plpgsql/blocks.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "plpgsql/statements.hpp"
#include "text/token_predicates.hpp"

namespace braxwell::plpgsql {

namespace {

using Tokens = std::span<const Token>;

bool has_significant(Tokens tokens) { return next_significant(tokens, 0).has_value(); }

// One INTO or USING clause of a dynamic statement.
struct DynamicClause {
    std::string keyword;  // "into", "into strict" or "using"
    std::vector<Tokens> items;
};

// The clause whose keyword stands at `at` and whose items run to `end`;
// nothing when it has no item or an empty one (a stray comma).
std::optional<DynamicClause> read_dynamic_clause(Tokens tokens, std::size_t at, std::size_t end) {
    DynamicClause clause;
    clause.keyword = ascii_lowered(tokens[at].text);
    Tokens rest = tokens.subspan(at + 1, end - at - 1);
    if (clause.keyword == "into") {
        // PL/pgSQL reads STRICT as its word only unquoted; "strict" in
        // quotes names a variable.
        if (const auto first = next_significant(rest, 0); first && token_is_word(rest[*first], "strict")) {
            clause.keyword = "into strict";
            rest = rest.subspan(*first + 1);
        }
    }
    if (!has_significant(rest)) return std::nullopt;
    for (const Tokens piece : split_token_run_at_commas(rest)) {
        if (!has_significant(piece)) return std::nullopt;
        clause.items.push_back(piece);
    }
    return clause;
}

// The words that end the INTO part of SELECT INTO targets select-list ...
constexpr std::array<std::string_view, 14> SELECT_INTO_END_WORDS = {
    "for",   "from",   "where",  "group",  "order",  "limit",     "fetch",
    "union", "having", "window", "offset", "except", "intersect", "returning",
};

bool ends_select_into(const Token& token) {
    if (token.kind != TokenKind::Keyword) return false;
    for (const std::string_view word : SELECT_INTO_END_WORDS) {
        if (ascii_iequals(token.text, word)) return true;
    }
    return token.is(TokenKind::Punct, ";");
}

bool starts_into_target(const Token& token) {
    return token.kind == TokenKind::Identifier || token.kind == TokenKind::QualifiedName ||
           (token.kind == TokenKind::Number && token.text.starts_with('$'));
}

// The position after the target that starts at `i` (a name, then at most
// one ". field" and any bracketed subscripts), within [i, end).
std::optional<std::size_t> skip_into_target(Tokens tokens, std::size_t i, std::size_t end) {
    if (!starts_into_target(tokens[i])) return std::nullopt;
    std::size_t after = i + 1;
    bool field_taken = false;
    while (true) {
        const auto next = next_significant(tokens.first(end), after);
        if (!next) return after;
        const Token& token = tokens[*next];
        if (token.is(TokenKind::Punct, ".") && !field_taken) {
            const auto field = next_significant(tokens.first(end), *next + 1);
            if (!field) return std::nullopt;
            field_taken = true;
            after = *field + 1;
        } else if (token.is(TokenKind::Punct, "[")) {
            int depth = 0;
            std::size_t k = *next;
            for (; k < end; ++k) {
                if (tokens[k].is(TokenKind::Punct, "[")) ++depth;
                if (tokens[k].is(TokenKind::Punct, "]") && --depth == 0) break;
            }
            if (k == end) return std::nullopt;
            after = k + 1;
        } else {
            return after;
        }
    }
}

std::string trimmed_token_text(Tokens tokens) { return std::string(trim_sql_space(join_token_texts(tokens))); }

// INSERT and MERGE: PL/pgSQL takes no INTO right after either for its own.
bool keeps_into_from_plpgsql(const Token& token) {
    return token_is_keyword(token, "insert") || token_is_keyword(token, "merge");
}

// The tokens of the INTO clause of PL/pgSQL in a query statement, [first,
// last): INTO [STRICT] and its targets. PL/pgSQL takes the first INTO that
// does not follow INSERT or MERGE (and none of IMPORT FOREIGN SCHEMA);
// nothing when there is none or its targets cannot be read.
struct IntoClause {
    std::size_t first = 0;
    std::size_t last = 0;
};
std::optional<IntoClause> find_into_clause(Tokens tokens) {
    const auto head = next_significant(tokens, 0);
    if (!head || token_is_keyword(tokens[*head], "import")) return std::nullopt;
    int depth = 0;
    const Token* previous = nullptr;
    for (std::size_t i = *head; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Whitespace) continue;
        const bool after_verb = previous != nullptr && keeps_into_from_plpgsql(*previous);
        if (depth == 0 && token_is_keyword(token, "into") && !after_verb) {
            auto cursor = next_significant(tokens, i + 1);
            if (cursor && token_is_word(tokens[*cursor], "strict")) cursor = next_significant(tokens, *cursor + 1);
            while (cursor) {
                const auto after = skip_into_target(tokens, *cursor, tokens.size());
                if (!after) return std::nullopt;
                const auto next = next_significant(tokens, *after);
                if (!next || !tokens[*next].is(TokenKind::Punct, ",")) return IntoClause{i, *after};
                cursor = next_significant(tokens, *next + 1);
            }
            return std::nullopt;
        }
        depth += bracket_step(token);
        previous = &token;
    }
    return std::nullopt;
}

std::size_t count_significant(Tokens tokens) {
    return static_cast<std::size_t>(
        std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind != TokenKind::Whitespace; }));
}

}  // namespace

bool holds_name_before_verb_into(Tokens tokens) {
    // The word stands as an item of a select list: after SELECT, DISTINCT,
    // ALL or a comma. After ")" (a WITH query's) or at the start it is the
    // statement's verb.
    const Token* before = nullptr;  // the significant token before previous
    const Token* previous = nullptr;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Whitespace) continue;
        if (before != nullptr && token_is_keyword(token, "into") && keeps_into_from_plpgsql(*previous) &&
            (before->is(TokenKind::Punct, ",") || token_is_keyword(*before, "select") ||
             token_is_keyword(*before, "distinct") || token_is_keyword(*before, "all"))) {
            return true;
        }
        before = previous;
        previous = &token;
    }
    return false;
}

std::string quote_keyword_names_of_query(std::string_view text) {
    if (!ascii_icontains(text, "into")) return quote_keyword_column_names_in_expression(text);
    const std::vector<Token> all = tokenize(text);
    const Tokens tokens = all;
    const std::optional<IntoClause> into = find_into_clause(tokens);
    if (!into) return quote_keyword_column_names_in_expression(text);
    const std::size_t into_start = tokens[into->first].start;
    const std::size_t into_end = tokens[into->last - 1].end;
    std::string without(trim_sql_space_end(text.substr(0, into_start)));
    const std::string_view after = trim_sql_space_start(text.substr(into_end));
    if (!after.empty()) without += " " + std::string(after);
    const std::string quoted = quote_keyword_column_names_in_expression(without);
    // Quoting puts quotes around single words: the tokens are the same ones,
    // and the clause goes back before the one it stood before.
    const std::vector<Token> quoted_tokens = tokenize_code(quoted);
    if (quoted_tokens.size() !=
        count_significant(tokens) - count_significant(tokens.subspan(into->first, into->last - into->first))) {
        return quote_keyword_column_names_in_expression(text);
    }
    const std::size_t before = count_significant(tokens.first(into->first));
    const std::size_t at = before < quoted_tokens.size() ? quoted_tokens[before].start : quoted.size();
    std::string out(trim_sql_space_end(std::string_view(quoted).substr(0, at)));
    out += " ";
    out += text.substr(into_start, into_end - into_start);
    if (at < quoted.size()) {
        out += " ";
        out += std::string_view(quoted).substr(at);
    }
    return out;
}

std::optional<DynamicClauses> format_dynamic_clauses(std::span<const Token> tokens, std::uint32_t depth) {
    static constexpr std::array<std::string_view, 2> words = {"into", "using"};
    std::optional<std::size_t> into;
    std::optional<std::size_t> using_at;
    for (const std::size_t at : find_top_level_keywords(tokens, 0, words)) {
        std::optional<std::size_t>& slot = token_is_keyword(tokens[at], "into") ? into : using_at;
        if (!slot) slot = at;
    }
    std::vector<std::size_t> starts;
    if (into) starts.push_back(*into);
    if (using_at) starts.push_back(*using_at);
    if (starts.size() == 2 && starts[1] < starts[0]) std::swap(starts[0], starts[1]);

    std::vector<DynamicClause> clauses;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : tokens.size();
        auto clause = read_dynamic_clause(tokens, starts[k], end);
        if (!clause) return std::nullopt;
        clauses.push_back(std::move(*clause));
    }
    bool aligned = false;
    for (const DynamicClause& clause : clauses) aligned = aligned || clause.items.size() >= 2;
    const std::uint32_t working = aligned ? depth + 3 : depth;

    const Tokens query = tokens.first(starts.empty() ? tokens.size() : starts.front());
    if (!has_significant(query)) return std::nullopt;
    auto expression = ir::format_expression_items(plpgsql_token_text(query), working);
    if (!expression) return std::nullopt;
    if (expression->ends_with('\n')) expression->pop_back();
    const std::string working_indent(working, '\t');
    if (expression->starts_with(working_indent)) expression->erase(0, working_indent.size());
    if (expression->empty()) return std::nullopt;

    DynamicClauses out{std::move(*expression), aligned};
    const std::string indent(depth, '\t');
    const std::string item_separator = ",\n" + std::string(depth + 3, '\t');
    for (const DynamicClause& clause : clauses) {
        if (aligned) {
            // The keyword stands one TAB deeper than the statement; its items
            // line up at the value column as if it stood at column 8.
            out.text += "\n" + indent + "\t" + clause.keyword + tabs_to_value_column(8 + clause.keyword.size());
            for (std::size_t k = 0; k < clause.items.size(); ++k) {
                const auto item = format_expression_unindented(clause.items[k], depth + 3);
                if (!item) return std::nullopt;
                if (k > 0) out.text += item_separator;
                out.text += *item;
            }
            continue;
        }
        const auto item = clause.keyword == "using" ? format_expression_unindented(clause.items.front(), depth)
                                                    : format_single_line_expression(clause.items.front());
        if (!item) return std::nullopt;
        out.text += " " + clause.keyword + " " + *item;
    }
    return out;
}

std::optional<std::string> format_execute_statement(std::span<const Token> tokens, std::uint32_t depth) {
    const auto first = next_significant(tokens, 0);
    if (!first || !token_is_keyword(tokens[*first], "execute")) return std::nullopt;
    const auto clauses = format_dynamic_clauses(tokens.subspan(*first + 1), depth);
    if (!clauses) return std::nullopt;
    return std::string(depth, '\t') + prefix_with_gap("execute", clauses->text, clauses->aligned) + ";";
}

std::optional<std::string> reorder_select_into(std::span<const Token> tokens) {
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (significant.size() < 4 || !token_is_keyword(tokens[significant[0]], "select") ||
        !token_is_keyword(tokens[significant[1]], "into")) {
        return std::nullopt;
    }
    const std::size_t into = significant[1];

    // The INTO part runs to the first clause word or ";" outside brackets.
    std::size_t part_end = tokens.size();
    int brackets = 0;
    for (std::size_t i = into + 1; i < tokens.size(); ++i) {
        if (brackets == 0 && ends_select_into(tokens[i])) {
            part_end = i;
            break;
        }
        brackets += bracket_step(tokens[i]);
    }
    const Tokens part = tokens.first(part_end);

    auto cursor = next_significant(part, into + 1);
    bool strict = false;
    if (cursor && token_is_word(part[*cursor], "strict")) {
        strict = true;
        cursor = next_significant(part, *cursor + 1);
    }
    if (!cursor) return std::nullopt;
    const std::size_t targets_start = *cursor;
    std::size_t targets_end = targets_start;
    while (true) {
        const auto after = skip_into_target(part, *cursor, part_end);
        if (!after) return std::nullopt;
        targets_end = *after;
        const auto next = next_significant(part, *after);
        if (!next) return std::nullopt;  // no select list before the INTO part ends
        if (!part[*next].is(TokenKind::Punct, ",")) {
            cursor = next;
            break;
        }
        cursor = next_significant(part, *next + 1);
        if (!cursor) return std::nullopt;
    }
    const std::size_t list_start = *cursor;

    std::string out = trimmed_token_text(tokens.first(into));
    out += " ";
    out += trimmed_token_text(tokens.subspan(list_start, part_end - list_start));
    out += " into ";
    if (strict) out += "strict ";
    out += trimmed_token_text(tokens.subspan(targets_start, targets_end - targets_start));
    out += " ";
    out += trimmed_token_text(tokens.subspan(part_end));
    return out;
}

}  // namespace braxwell::plpgsql
