// The option lists of EXPLAIN, COPY, VACUUM, ANALYZE, CLUSTER and REINDEX,
// read token by token, and what those formatters share.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::utility {

// The word in ASCII lower case; "analyse" becomes "analyze".
std::string normalize_option_name(std::string_view word);
// The options between a list's parentheses (the tokens without white
// space, the parentheses excluded), one normalised item per top-level
// comma, sorted stably by the order table (unknown names last, in input
// order). Nothing when a token has no place in an option list.
std::optional<std::vector<std::string>> parse_option_items(std::span<const Token* const> tokens,
                                                           std::span<const std::string_view> order);
// The items of parse_option_items joined by ", ", without the parentheses.
std::optional<std::string> format_option_list(std::span<const Token* const> tokens,
                                              std::span<const std::string_view> order);

struct NameList {
    std::vector<std::string> names;  // each fully quoted
    std::size_t next = 0;            // the index after the closing ")"
};
// The "(" name {"," name} ")" group at open; nothing for an empty or
// malformed list.
std::optional<NameList> parse_name_list(std::span<const Token* const> tokens, std::size_t open);

// The statement that EXPLAIN or COPY holds, formatted by the dispatcher as
// an inner statement; nothing past a few levels of such nesting (text that
// nests them, with validation off, would recurse once per level and rescan
// the rest each time), which leaves it to the generic formatter.
std::optional<std::string> dispatch_nested(std::string_view statement, const FormatOptions& options);

}  // namespace braxwell::utility
