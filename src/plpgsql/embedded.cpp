#include "plpgsql/embedded.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/query_entry.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"

namespace braxwell::plpgsql {

namespace {

// The leading words of the utility statements a body may hold.
constexpr std::array<std::string_view, 27> EMBEDDED_UTILITY_WORDS = {
    "do",      "set",     "drop",    "copy",    "lock",     "call",     "show",     "alter",      "grant",
    "reset",   "create",  "revoke",  "vacuum",  "notify",   "listen",   "import",   "comment",    "analyze",
    "cluster", "reindex", "refresh", "prepare", "truncate", "unlisten", "security", "deallocate", "load",
};

bool is_utility_word(std::string_view word) {
    for (std::string_view candidate : EMBEDDED_UTILITY_WORDS) {
        if (candidate == word) return true;
    }
    return false;
}

// Dispatches the text, and its result a second time as `again` makes it
// from the first result; the first result when both agree.
template <typename Again>
std::optional<std::string> dispatch_twice(std::string_view text, Again again) {
    if (at_nesting_limit(Nesting::EmbeddedStatement)) return std::nullopt;
    const bool checked_outside = nesting_depth(Nesting::EmbeddedStatement) > 0;
    const NestingGuard level(Nesting::EmbeddedStatement);
    const FormatOptions options{};
    std::string first = dispatch_statement(text, options, false);
    if (checked_outside) return first;
    // The second pass only tests; what it records would repeat the first's.
    auto [second, ignored] = collect_warnings([&] { return dispatch_statement(again(first), options, false); });
    if (second != first) return std::nullopt;
    return first;
}

}  // namespace

std::optional<std::string> dispatch_embedded_statement(std::string_view text) {
    return dispatch_twice(text, [](const std::string& first) { return first; });
}

std::optional<std::string> format_embedded_statement(std::span<const Token> tokens) {
    const std::string text = plpgsql_token_text(tokens) + ";";
    auto [result, warnings] = collect_warnings([&] {
        return dispatch_twice(text, [](const std::string& first) {
            const std::vector<Token> retokenized = tokenize(first);
            return std::string(trim_sql_space(join_token_texts(retokenized))) + ";";
        });
    });
    if (!result) return std::nullopt;
    // A query the statement formatter could not read is no query PL/pgSQL
    // reads either; what the fallback made of it is not stable inside a
    // body, so the body is kept.
    if (has_warning_of_kind(warnings, WarningKind::Statement)) return std::nullopt;
    record_warnings(std::move(warnings));
    if (result->ends_with(';')) result->pop_back();
    return result;
}

std::optional<std::string> format_perform_statement(std::span<const Token> tokens, std::uint32_t depth) {
    std::size_t perform = 0;
    while (perform < tokens.size() &&
           !(tokens[perform].kind == TokenKind::Keyword && ascii_iequals(tokens[perform].text, "perform"))) {
        ++perform;
    }
    if (perform == tokens.size()) return std::nullopt;
    const std::string expression(trim_sql_space(join_token_texts(tokens.subspan(perform + 1))));
    if (expression.empty()) return std::nullopt;
    const std::string query = quote_keyword_column_names_in_expression("select " + expression);
    const auto formatted = ir::format_query(ir::parse_tree(query));
    if (!formatted) return std::nullopt;

    const std::string_view text = *formatted;
    const std::size_t line_end = text.find('\n');
    const std::string_view line = text.substr(0, line_end);
    const std::size_t tab = std::min(line.find('\t'), line.size());
    if (tab <= 5 || !line.starts_with("select")) return std::nullopt;
    std::string out = "perform" + std::string(line.substr(6, tab - 6));
    std::string_view value = line.substr(tab);
    while (value.starts_with('\t')) value.remove_prefix(1);
    if (!value.empty()) {
        out += tabs_to_value_column(out.size());
        out += value;
    }
    if (line_end != std::string_view::npos) out += text.substr(line_end);
    return indent_block(out, std::string(depth, '\t')) + ";";
}

bool is_embedded_utility_statement(const PlpgsqlBody& body, std::span<const Token> tokens) {
    std::size_t first = 0;
    while (first < tokens.size() && tokens[first].kind == TokenKind::Whitespace) ++first;
    if (first == tokens.size()) return false;
    const Token& word = tokens[first];
    if (word.kind == TokenKind::Keyword) return is_utility_word(ascii_lowered(word.text));
    if (word.kind != TokenKind::Identifier) return false;
    // A quoted name spelled like a utility word is a name; without the
    // source text the word cannot be told from one.
    const auto source = context_source_text(body, tokens.subspan(first));
    if (!source || source->starts_with('"')) return false;
    std::size_t next = first + 1;
    while (next < tokens.size() && tokens[next].kind == TokenKind::Whitespace) ++next;
    if (next == tokens.size()) return false;
    const TokenKind kind = tokens[next].kind;
    // LOAD names its library by a string.
    if (kind == TokenKind::StringLiteral) return word.text == "load";
    if (kind != TokenKind::Keyword && kind != TokenKind::Identifier && kind != TokenKind::QualifiedName) return false;
    return is_utility_word(word.text);
}

std::string embedded_statement_text(const PlpgsqlBody& body, std::span<const Token> tokens) {
    if (const auto source = context_source_text(body, tokens)) return std::string(*source);
    return join_token_texts(tokens);
}

}  // namespace braxwell::plpgsql
