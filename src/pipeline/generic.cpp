#include "pipeline/generic.hpp"

#include <optional>
#include <vector>

#include "base/sql_space.hpp"
#include "base/written_text.hpp"
#include "ir/stmt/query.hpp"
#include "sql_ddl/general.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/type_names.hpp"

namespace braxwell {

std::optional<std::string> format_generic_statement(std::string_view text, const FormatOptions& /*options*/) {
    CopiedRuns runs;
    const std::string collapsed = collapse_whitespace(text, &runs);
    // A statement the layout keeps is given back with its white space.
    const WrittenScope layer(WrittenLayer{collapsed, text, &runs});
    if (collapsed.empty()) return std::string();
    const bool had_semicolon = collapsed.back() == ';';
    std::string_view body = collapsed;
    std::string kept_semicolon;
    if (had_semicolon) {
        // Only one ";" comes off: a statement ending in ";;" keeps the other.
        body = trim_sql_space_end(body.substr(0, body.size() - 1));
        if (body.empty()) return std::string();
        // The ";" kept stands right after the code, and the empty
        // statements after it go: written as "x ; ;" or "x;;;", the text
        // would lose another ";" or blank on every run.
        if (body.back() == ';') {
            std::string_view code = body;
            while (!code.empty() && code.back() == ';') code = trim_sql_space_end(code.substr(0, code.size() - 1));
            if (!code.empty()) {
                kept_semicolon = std::string(code) + ';';
                body = kept_semicolon;
            }
        }
    }
    std::string result;
    if (auto utility = sql_ddl::format_utility_statement(body)) {
        result = std::move(*utility);
    } else {
        result = ir::format_query_statement(body);
    }
    if (had_semicolon) {
        const std::string_view tail = trim_sql_space_end(result);
        if (tail.empty() || tail.back() != ';') result += ';';
    }
    return result;
}

}  // namespace braxwell
