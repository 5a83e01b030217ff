/*
 * Splits an EXPLAIN into its prefix and the statement being explained, rebuilds the prefix in
 * lower case, and passes the rest to dispatch_nested, whose result goes on the next line. Any step
 * that fails declines the whole text, so no half-formatted EXPLAIN is returned.
 */
#include "utility/explain.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "utility/options.hpp"
#include "vocab/names.hpp"

namespace braxwell::utility {

namespace {

constexpr std::array<std::string_view, 12> EXPLAIN_OPTIONS = {
    "analyze",   "verbose", "costs",  "settings", "generic_plan", "buffers",
    "serialize", "wal",     "timing", "summary",  "memory",       "format",
};

}  // namespace

std::optional<std::string> format_explain(std::string_view text, const FormatOptions& options) {
    if (ends_in_open_segment(text)) return std::nullopt;
    const std::vector<Token> all = tokenize_without_whitespace(text);
    // These pointers refer to the tokens in `all`, which must therefore outlive them.
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !token_is_word(*tokens[0], "explain")) return std::nullopt;
    std::string out = "explain";
    std::size_t next = 1;
    if (token_is_punct(token_at(tokens, 1), "(")) {
        const auto close = find_closing_paren(tokens, 1);
        if (!close) return std::nullopt;
        // For "explain (analyze) select 1" the closing bracket is token 3, so the span holds one
        // token and `next` becomes 4, the "select".
        const auto list = format_option_list(std::span(tokens).subspan(2, *close - 2), EXPLAIN_OPTIONS);
        if (!list) return std::nullopt;
        out += " (" + *list + ")";
        next = *close + 1;
    } else {
        // The old form takes the two words in the order they were written.
        for (; next < tokens.size(); ++next) {
            // Both spellings come out as "analyze"; a repeated word is repeated in the output.
            if (token_is_word(*tokens[next], "analyze") || token_is_word(*tokens[next], "analyse")) {
                out += " analyze";
            } else if (token_is_word(*tokens[next], "verbose")) {
                out += " verbose";
            } else {
                break;
            }
        }
    }
    // A lone ";" is no statement to explain.
    if (next >= tokens.size() || token_is_punct(tokens[next], ";")) return std::nullopt;
    // Cut from the source text by token offset, not rebuilt from tokens, so the nested formatter
    // sees the statement as written, including any final ";".
    const std::string_view statement = trim_sql_space(text.substr(tokens[next]->start));
    if (statement.empty()) return std::nullopt;
    const auto formatted = dispatch_nested(statement, options);
    if (!formatted) return std::nullopt;
    return out + "\n" + *formatted;
}

}  // namespace braxwell::utility
