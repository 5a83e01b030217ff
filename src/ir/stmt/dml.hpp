// The statements that change rows, where they leave the clause layout:
// INSERT with a query source, ON CONFLICT, and MERGE.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ir/token_tree.hpp"

namespace braxwell::ir {

// --- INSERT -----------------------------------------------------------------------

// Where the source of INSERT INTO target [AS alias] [(columns)] [OVERRIDING
// ... VALUE] begins (the list's size when nothing follows); nothing when
// the statement does not begin INSERT INTO followed by a name.
std::optional<std::size_t> insert_source_start(std::span<const TreeItem> items);

// INSERT whose source is a WITH query, a set operation or begins with a
// bracketed query: the query in brackets under the INSERT INTO line.
std::optional<std::string> format_insert_with_query(std::span<const TreeItem> query,
                                                    std::span<const TreeItem> statement, std::size_t source_start,
                                                    std::span<const TreeItem> tail);

// The ON CONFLICT clause over lines (first line after one TAB); nothing for
// a shape that is not modelled.
std::optional<std::string> format_on_conflict(std::span<const TreeItem> items);

// --- MERGE ------------------------------------------------------------------------------

std::optional<std::string> format_merge(std::span<const TreeItem> items);
// The first Word `word` at or after start outside CASE ... END.
std::optional<std::size_t> find_word_outside_case(std::span<const TreeItem> items, std::size_t start,
                                                  std::string_view word);
// The last Word on in [from, to).
std::optional<std::size_t> find_last_on_word(std::span<const TreeItem> items, std::size_t from, std::size_t to);

}  // namespace braxwell::ir
