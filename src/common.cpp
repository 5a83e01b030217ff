/*
 * Ranks option items by the longest matching name in a table and sorts them by that rank. Each
 * item's rank is taken once, before sorting, so the comparisons look at numbers only.
 */
#include "common.hpp"

#include <algorithm>
#include <utility>

namespace braxwell {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool name_matches(std::string_view lowered_item, std::string_view name) {
    if (!lowered_item.starts_with(name)) return false;
    if (lowered_item.size() == name.size()) return true;
    const char next = lowered_item[name.size()];
    // The delimiter keeps "cachesize" from matching "cache", while "cache 5" and "cache=5" do
    // match.
    return next == ' ' || next == '\t' || next == '(' || next == '=';
}

}  // namespace

std::size_t option_order_index(std::span<const std::string_view> order, std::string_view item) {
    std::string lowered(item);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    // The table's length doubles as the mark for "no match yet"; with an empty table it is 0 for
    // each item, so sorting keeps the input order.
    std::size_t best = order.size();
    std::size_t best_length = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!name_matches(lowered, order[i])) continue;
        // ">=": of two names of equal length the later one is kept.
        if (best == order.size() || order[i].size() >= best_length) {
            best = i;
            best_length = order[i].size();
        }
    }
    return best;
}

std::vector<std::string> sort_strings_by(std::vector<std::string> items, std::span<const std::string_view> order) {
    std::vector<std::pair<std::size_t, std::string>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) {
        // The rank must be read before the item is moved from on the next line.
        const std::size_t key = option_order_index(order, item);
        keyed.emplace_back(key, std::move(item));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
    return items;
}

}  // namespace braxwell
