/*
 * Returns a lone constant directly; other text is parsed into a tree, stripped of redundant outer
 * brackets and then laid out.
 */
#include "definitions/default_expression.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::sql_ddl {

std::string format_default_expression(std::string_view text) {
    if (auto constant = ir::lone_constant(text)) return std::move(*constant);
    std::vector<ir::TreeItem> items = ir::parse_tree(text);
    // ((expression)) loses one pair at a time; a row or a subquery keeps its
    // brackets.
    while (items.size() == 1 && ir::is_group(items[0], '(') && items[0].children.size() == 1 &&
           ir::is_group(items[0].children[0], '(')) {
        const std::vector<ir::TreeItem>& inner = items[0].children[0].children;
        // Only commas directly inside the inner pair count, not those in deeper groups.
        const bool list =
            std::any_of(inner.begin(), inner.end(), [](const ir::TreeItem& i) { return ir::is_punct(i, ','); });
        const ir::TreeItem* first = ir::item_at(inner, 0);
        if (list || ir::is_word(first, "table") || ir::is_word(first, "select") || ir::is_word(first, "values") ||
            ir::is_word(first, "with")) {
            break;
        }
        // The child lives inside items[0], so it is moved to a local before its owner is
        // overwritten. (((a))) takes two passes and ends as (a).
        ir::TreeItem child = std::move(items[0].children[0]);
        items[0] = std::move(child);
    }
    return ir::format_item_list(items, 5);
}

}  // namespace braxwell::sql_ddl
