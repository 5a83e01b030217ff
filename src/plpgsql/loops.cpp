#include "base/ascii.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

// WHILE and its condition; the FOR and FOREACH headers are not modelled yet.
std::optional<std::string> format_loop_header(std::span<const Token> tokens, std::uint32_t depth) {
    const auto first = next_significant(tokens, 0);
    if (!first || !token_is_keyword(tokens[*first], "while")) return std::nullopt;
    const std::span<const Token> condition = tokens.subspan(*first + 1);
    if (!next_significant(condition, 0)) return std::nullopt;
    return format_keyword_condition_line("while", condition, depth, "");
}

}  // namespace braxwell
