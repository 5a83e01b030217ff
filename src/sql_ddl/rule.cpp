#include "sql_ddl/rule.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/clause.hpp"
#include "ir/items.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/prepared.hpp"
#include "text/sql_statement.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

constexpr std::array<std::string_view, 4> RULE_EVENTS = {"select", "insert", "update", "delete"};

// The WHERE of a rule over lines, AND and OR terms one level deeper than
// the keyword. A DEFAULT VALUES outside an INSERT is no condition the
// expression layout may write.
std::optional<std::string> format_rule_condition(std::string_view keyword, std::size_t depth,
                                                 std::string_view condition) {
    const std::vector<ir::TreeItem> items = ir::parse_tree(condition);
    if (items.empty() || ir::holds_stray_default_values(items)) return std::nullopt;
    return ir::format_condition(keyword, depth, depth + 1, items);
}

// The statements between the brackets of DO (...), one below the other at
// column 32, each but the last ending in ";", and the closing bracket's
// line start. Nothing when no statement is there or one cannot be
// formatted.
std::optional<std::string> format_rule_actions(std::string_view contents, const FormatOptions& options) {
    std::vector<std::string> actions;
    for (const std::string_view piece : split_statements(contents, nullptr, false)) {
        const std::string_view statement = statement_body(piece);
        if (statement.empty()) continue;
        std::optional<std::string> action = format_nested_statement(statement, "\t\t\t\t", options);
        if (!action) return std::nullopt;
        actions.push_back(std::move(*action));
    }
    if (actions.empty()) return std::nullopt;
    return "\n" + join_texts(actions, ";\n") + "\n\t\t\t";
}

enum class RuleAction : std::uint8_t { Nothing, List, Statement };

// A rule as read from its tokens: the lines up to DO, the DO words and the
// action's text. The actions are formatted once the tokens are gone, so
// that statements nested in statements hold one token list at a time.
struct RuleParts {
    std::string head;
    std::string_view do_text;
    RuleAction action = RuleAction::Nothing;
    std::string_view action_text;  // the statement, or what stands between the brackets
};

std::optional<RuleParts> read_rule(std::string_view body, bool strip_or_replace) {
    const std::vector<Token> all = tokenize_without_whitespace(body);
    const std::vector<const Token*> tokens = code_token_refs(all);
    if (!is_word_at(tokens, 0, "create")) return std::nullopt;
    bool or_replace = false;
    std::size_t at = 2;
    if (is_word_at(tokens, 1, "or") && is_word_at(tokens, 2, "replace") && is_word_at(tokens, 3, "rule")) {
        or_replace = true;
        at = 4;
    } else if (!is_word_at(tokens, 1, "rule")) {
        return std::nullopt;
    }
    const Token* name = token_at(tokens, at);
    if (name == nullptr || name->kind == TokenKind::QualifiedName) return std::nullopt;
    const std::optional<std::string> quoted_name = quote_name_token(*name);
    if (!quoted_name || !is_word_at(tokens, at + 1, "as") || !is_word_at(tokens, at + 2, "on")) return std::nullopt;
    std::optional<std::string_view> event;
    for (std::string_view candidate : RULE_EVENTS) {
        if (is_word_at(tokens, at + 3, candidate)) event = candidate;
    }
    if (!event || !is_word_at(tokens, at + 4, "to")) return std::nullopt;
    const std::optional<std::string> table = quote_name_token(token_at(tokens, at + 5));
    if (!table) return std::nullopt;
    at += 6;

    RuleParts rule;
    rule.head = keyword_cell(or_replace && !strip_or_replace ? "create or replace rule" : "create rule");
    rule.head += *quoted_name;
    rule.head += '\n';
    rule.head += keyword_line("as on", 1);
    rule.head += *event;
    rule.head += '\n';
    rule.head += keyword_line("to", 1);
    rule.head += *table;

    if (is_word_at(tokens, at, "where")) {
        // The condition ends at the DO of the rule: DO is reserved, so only
        // an unquoted one outside brackets is that DO.
        const std::optional<std::size_t> found = find_top_level_word(std::span(tokens).subspan(at + 1), "do");
        if (!found || *found == 0) return std::nullopt;
        const std::size_t end = at + 1 + *found;
        const std::string_view condition =
            trim_sql_space(body.substr(tokens[at + 1]->start, tokens[end]->start - tokens[at + 1]->start));
        const std::optional<std::string> where = format_rule_condition("where", 1, condition);
        if (!where) return std::nullopt;
        rule.head += '\n';
        rule.head += *where;
        at = end;
    }

    if (!is_word_at(tokens, at, "do")) return std::nullopt;
    rule.do_text = "do";
    if (is_word_at(tokens, at + 1, "also")) {
        rule.do_text = "do also";
        ++at;
    } else if (is_word_at(tokens, at + 1, "instead")) {
        rule.do_text = "do instead";
        ++at;
    }
    const std::size_t action = at + 1;
    if (action >= tokens.size()) return std::nullopt;
    if (is_word_at(tokens, action, "nothing") && action + 1 == tokens.size()) {
        rule.action = RuleAction::Nothing;
    } else if (is_punct_at(tokens, action, "(")) {
        const std::optional<std::size_t> close = find_closing_paren(tokens, action);
        if (!close || *close + 1 != tokens.size() || *close == action + 1) return std::nullopt;
        rule.action = RuleAction::List;
        const std::size_t first = tokens[action + 1]->start;
        rule.action_text = body.substr(first, tokens[*close - 1]->end - first);
    } else {
        rule.action = RuleAction::Statement;
        rule.action_text = trim_sql_space(body.substr(tokens[action]->start));
    }
    return rule;
}

std::optional<std::string> format_rule(const RuleParts& rule, const FormatOptions& options) {
    std::string out = rule.head;
    out += '\n';
    switch (rule.action) {
        case RuleAction::Nothing:
            out += keyword_line(rule.do_text, 1);
            out += "nothing";
            break;
        case RuleAction::List: {
            const std::optional<std::string> actions = format_rule_actions(rule.action_text, options);
            if (!actions) return std::nullopt;
            out += keyword_line(rule.do_text, 1);
            out += '(';
            out += *actions;
            out += ')';
            break;
        }
        case RuleAction::Statement: {
            const std::optional<std::string> statement = format_nested_statement(rule.action_text, "\t\t\t", options);
            if (!statement) return std::nullopt;
            out += '\t';
            out += rule.do_text;
            out += '\n';
            out += *statement;
            break;
        }
    }
    out += ';';
    return out;
}

}  // namespace

std::optional<std::string> format_create_rule(std::string_view text, const FormatOptions& options) {
    const std::optional<RuleParts> rule = read_rule(statement_body(text), options.strip_or_replace);
    if (rule) {
        if (std::optional<std::string> formatted = format_rule(*rule, options)) return formatted;
    }
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
