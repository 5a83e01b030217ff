#include "sql_ddl/event_trigger.hpp"

#include <cstddef>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// The values of a filter, between its brackets: string literals, written
// as they stand. Nothing when anything else stands there.
std::optional<std::vector<std::string>> format_event_trigger_tags(Refs values) {
    std::vector<std::string> tags;
    for (const Token* token : values) {
        if (token->is(TokenKind::Punct, ",")) continue;
        if (!is_literal_token(*token)) return std::nullopt;
        tags.push_back(token_text(*token));
    }
    return tags;
}

// One filter from the word WHEN or AND at i: its line, and the index after
// its ")". Nothing for another shape.
struct Filter {
    std::string line;
    std::size_t next = 0;
};

std::optional<Filter> read_filter(Refs refs, std::size_t i) {
    const Token* variable = token_at(refs, i + 1);
    if (variable == nullptr || !is_word_token(*variable) || !is_word_at(refs, i + 2, "in") ||
        !is_punct_at(refs, i + 3, "(")) {
        return std::nullopt;
    }
    // The values are string literals: the first ")" closes them.
    std::size_t close = i + 4;
    while (close < refs.size() && !token_is_punct(refs[close], ")")) ++close;
    if (close == refs.size()) return std::nullopt;
    const auto tags = format_event_trigger_tags(refs.subspan(i + 4, close - i - 4));
    if (!tags) return std::nullopt;
    const std::string prefix = is_word_at(refs, i, "when") ? keyword_line("when", 1) : "\t\tand\t";
    return Filter{prefix + format_word_as_written(*variable) + " in (" + join_texts(*tags, ", ") + ")", close + 1};
}

// CREATE EVENT TRIGGER name ON event [WHEN filter [AND filter ...]]
// EXECUTE FUNCTION name(); nothing for any other shape.
std::optional<std::string> format_create_event_trigger_parts(std::string_view text) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(body);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    const Refs all(refs);
    if (!is_word_at(all, 0, "create") || !is_word_at(all, 1, "event") || !is_word_at(all, 2, "trigger")) {
        return std::nullopt;
    }
    const Token* name = token_at(all, 3);
    if (name == nullptr || name->kind == TokenKind::QualifiedName) return std::nullopt;
    const auto quoted_name = quote_name_token(*name);
    const Token* event = token_at(all, 5);
    if (!quoted_name || !is_word_at(all, 4, "on") || event == nullptr || !is_word_token(*event)) return std::nullopt;

    std::string out = keyword_cell("create event trigger") + *quoted_name;
    out += "\n" + keyword_line("on", 1) + format_word_as_written(*event);
    std::size_t i = 6;
    while (is_word_at(all, i, "when") || is_word_at(all, i, "and")) {
        const auto filter = read_filter(all, i);
        if (!filter) return std::nullopt;
        out += "\n" + filter->line;
        i = filter->next;
    }
    // EXECUTE FUNCTION (or PROCEDURE, the same) name (), ending the statement.
    if (!is_word_at(all, i, "execute") ||
        !(is_word_at(all, i + 1, "function") || is_word_at(all, i + 1, "procedure")) || i + 5 != all.size() ||
        !is_punct_at(all, i + 3, "(") || !is_punct_at(all, i + 4, ")")) {
        return std::nullopt;
    }
    const auto function = quote_name_token(all[i + 2]);
    if (!function) return std::nullopt;
    return out + "\n\t\texecute\tfunction " + *function + " ();";
}

}  // namespace

std::optional<std::string> format_create_event_trigger(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_create_event_trigger_parts(text)) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
