// The SEARCH and CYCLE clauses of a recursive WITH query.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ir/token_tree.hpp"

namespace braxwell::ir {

// The SEARCH and/or CYCLE clause at the start of the items: its text and the
// number of items it used; nothing for a shape that is not modelled.
std::optional<std::pair<std::string, std::size_t>> format_search_cycle(std::span<const TreeItem> items);
// A Word, Name or qualified name quoted part by part; nothing for any other
// item or none.
std::optional<std::string> quote_name_atom(const TreeItem* item);
// The quoted names of a comma-separated name list from start, and the index
// after the last name.
std::pair<std::vector<std::string>, std::size_t> collect_quoted_names(std::span<const TreeItem> items,
                                                                      std::size_t start);
// The keyword, the TABs to the value column, and the names, each further
// name on a line of its own at the value column.
std::string keyword_name_list(std::string_view keyword, std::span<const std::string> names);
// The first USING, in any ASCII case, at or after start.
std::optional<std::size_t> find_using_word_any_case(std::span<const TreeItem> items, std::size_t start);

}  // namespace braxwell::ir
