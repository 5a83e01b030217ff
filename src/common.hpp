// Helpers shared by every formatter: ordering of option items by an order
// table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {

// Rank of an option item in an order table of lower-case option names. A
// name matches when the item (ASCII letters lowered) begins with it and the
// name is followed by the end of the item, a blank, a TAB, "(" or "="; the
// longest matching name wins (the later one among equal lengths). Items that
// match no name rank after all names, at the table's length.
std::size_t option_order_index(std::span<const std::string_view> order, std::string_view item);

// The items sorted stably by option_order_index: known options in table
// order, unknown ones last in their input order.
std::vector<std::string> sort_strings_by(std::vector<std::string> items, std::span<const std::string_view> order);

}  // namespace braxwell
