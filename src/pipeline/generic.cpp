#include "pipeline/generic.hpp"

#include <optional>
#include <vector>

#include "vocab/type_names.hpp"
#include "ir/stmt.hpp"
#include "text/scan.hpp"
#include "sql_ddl/general.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "base/unicode.hpp"

namespace braxwell {

std::optional<std::string> format_generic_statement(std::string_view text, const FormatOptions& /*options*/) {
    const std::string collapsed = collapse_whitespace(text);
    if (collapsed.empty()) return std::string();
    const bool had_semicolon = collapsed.back() == ';';
    std::string_view body = collapsed;
    if (had_semicolon) {
        // Only one ";" comes off: a statement ending in ";;" keeps the other.
        body = trim_unicode_end(body.substr(0, body.size() - 1));
        if (body.empty()) return std::string();
    }
    std::string result;
    if (auto utility = sql_ddl::format_utility_statement(body)) {
        result = std::move(*utility);
    } else {
        result = ir::format_query_statement(body);
    }
    if (had_semicolon) {
        const std::string_view tail = trim_unicode_end(result);
        if (tail.empty() || tail.back() != ';') result += ';';
    }
    return result;
}

std::string unwrap_index_where(std::string_view text) {
    const auto where = find_top_level_keyword(text, "where");
    if (!where) return std::string(text);
    const std::string_view after = text.substr(*where + 5);
    const bool semicolon = trim_unicode_end(after).ends_with(';');
    std::string_view condition = trim_unicode(after);
    while (condition.ends_with(';')) condition.remove_suffix(1);
    condition = trim_unicode(condition);

    std::string_view unwrapped = condition;
    if (condition.size() >= 2 && condition.front() == '(' && condition.back() == ')') {
        // The pair goes only when the first group closes at the very end:
        // "(a) or (b)" keeps its brackets.
        long depth = 0;
        std::size_t pos = 0;
        while (pos < condition.size()) {
            if (const auto segment = scan_segment(condition, pos)) {
                pos = segment->end;
                continue;
            }
            const char c = condition[pos];
            if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                if (--depth == 0) {
                    if (pos + 1 == condition.size()) {
                        unwrapped = trim_unicode(condition.substr(1, condition.size() - 2));
                    }
                    break;
                }
            }
            ++pos;
        }
    }
    if (unwrapped == condition) return std::string(text);
    std::string rebuilt(trim_unicode_end(text.substr(0, *where)));
    rebuilt += " where ";
    rebuilt += unwrapped;
    if (semicolon) rebuilt += ';';
    return rebuilt;
}

std::optional<std::string> format_create_index(std::string_view text, const FormatOptions& /*options*/) {
    return ir::format_query_statement(unwrap_index_where(text));
}

}  // namespace braxwell
