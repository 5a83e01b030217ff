// Type names and interval qualifiers read from items: where a type name
// ends, its canonical spelling, and the fields of an interval.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_internal.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

// --- Interval qualifiers -----------------------------------------------------

namespace {

constexpr std::array<std::string_view, 6> INTERVAL_FIELDS = {"year", "month", "day", "hour", "minute", "second"};

}  // namespace

std::optional<std::string_view> interval_field_word(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size() || !is_atom(&items[index], AtomKind::Word)) return std::nullopt;
    const std::string& text = items[index].atom.text;
    if (!is_one_of(text, INTERVAL_FIELDS)) return std::nullopt;
    return std::string_view(text);
}

std::size_t interval_fields_end(std::span<const TreeItem> items, std::size_t index) {
    if (!interval_field_word(items, index)) return index;
    std::size_t end = index + 1;
    const auto precision = [&] {
        if (end < items.size() && is_group(&items[end], '(')) ++end;
    };
    precision();
    if (end + 1 < items.size() && spells(&items[end], "to") && interval_field_word(items, end + 1)) {
        end += 2;
        precision();
    }
    return end;
}

std::vector<TreeItem> parse_interval_fields(ExprCursor& cursor) {
    const std::size_t end = interval_fields_end(cursor.items, cursor.pos);
    std::vector<TreeItem> fields;
    for (; cursor.pos < end; ++cursor.pos) {
        const TreeItem& item = cursor.items[cursor.pos];
        // TO may arrive as a name; the qualifier writes it as a keyword.
        fields.push_back(item.kind == ItemKind::Group ? item : make_word(ascii_lowered(item.atom.text)));
    }
    return fields;
}

bool is_interval_field_word(std::span<const TreeItem> items, std::size_t index) {
    return interval_field_word(items, index).has_value();
}

// --- Type names ----------------------------------------------------------------------

std::optional<std::string> lowercase_word_at(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size() || !is_word_or_name(&items[index])) return std::nullopt;
    return ascii_lowered(items[index].atom.text);
}

namespace {

bool word_at_is(std::span<const TreeItem> items, std::size_t index, std::string_view lower) {
    return index < items.size() && spells(&items[index], lower);
}

// The atoms of a type name in order: its words, without modifier groups,
// array bounds or texts.
std::vector<TreeItem> atom_items(std::span<const TreeItem> items) {
    std::vector<TreeItem> atoms;
    for (const TreeItem& item : items) {
        if (item.kind == ItemKind::Atom) atoms.push_back(item);
    }
    return atoms;
}

// The first "(" group's children split at their "," items, each part
// written on one line, joined by "," without blanks. Nothing when there is
// no such group.
std::optional<std::string> render_modifier_parts(std::span<const TreeItem> items) {
    const auto group = std::find_if(items.begin(), items.end(), [](const TreeItem& i) { return is_group(&i, '('); });
    if (group == items.end()) return std::nullopt;
    std::string out;
    bool first = true;
    for_each_comma_part(group->children, [&](std::span<const TreeItem> part) {
        if (!first) out += ',';
        first = false;
        out += items_text(part, ItemStyle::Sql);
        return true;
    });
    return out;
}

// Every "[" group from the first one on, written one after another ([] or
// [3]).
std::string append_array_suffixes(std::span<const TreeItem> items) {
    std::string out;
    bool started = false;
    for (const TreeItem& item : items) {
        if (is_group(&item, '[')) started = true;
        if (started && is_group(&item, '[')) out += items_text(std::span<const TreeItem>(&item, 1), ItemStyle::Sql);
    }
    return out;
}

}  // namespace

std::size_t scan_type_name(std::span<const TreeItem> items, std::size_t start) {
    if (start >= items.size()) return start;
    const TreeItem& first = items[start];
    if (!is_word_or_name(&first) && !is_atom(&first, AtomKind::QualifiedName)) return start;
    const bool first_is_word = is_word_or_name(&first);
    std::size_t i = start + 1;
    if (first_is_word && ascii_iequals(first.atom.text, "national") &&
        (word_at_is(items, i, "char") || word_at_is(items, i, "character"))) {
        i = start + 2;
    }
    if (word_at_is(items, i, "varying") || word_at_is(items, i, "precision")) ++i;
    if (i < items.size() && is_group(&items[i], '(')) ++i;
    if ((word_at_is(items, i, "with") || word_at_is(items, i, "without")) && word_at_is(items, i + 1, "time") &&
        word_at_is(items, i + 2, "zone")) {
        i += 3;
    }
    if (first_is_word && ascii_iequals(first.atom.text, "interval") && is_interval_field_word(items, i)) {
        std::size_t end = i + 1;
        if (word_at_is(items, i + 1, "to") && is_interval_field_word(items, i + 2)) end = i + 3;
        if (end < items.size() && is_group(&items[end], '(')) ++end;
        i = end;
    }
    if (i < items.size() && is_atom(&items[i], AtomKind::Operator) && items[i].atom.text == "%" &&
        (word_at_is(items, i + 1, "type") || word_at_is(items, i + 1, "rowtype"))) {
        i += 2;
    }
    while (i < items.size() && (is_group(&items[i], '[') || word_at_is(items, i, "array"))) ++i;
    return i;
}

std::string render_type_name_items(std::span<const TreeItem> items) {
    const auto percent = std::find_if(items.begin(), items.end(), [](const TreeItem& i) {
        return is_atom(&i, AtomKind::Operator) && i.atom.text == "%";
    });
    if (percent != items.end()) {
        // A %TYPE reference names a column or variable, not a type: its name
        // part stays as the items give it. TYPE and ROWTYPE are read as
        // keywords only when bare, and rowtype is no keyword of the tree, so
        // the words after "%" are written bare rather than as quoted names.
        const auto k = static_cast<std::size_t>(percent - items.begin());
        std::vector<TreeItem> after(items.begin() + static_cast<std::ptrdiff_t>(k) + 1, items.end());
        for (TreeItem& item : after) {
            if (is_atom(&item, AtomKind::Name)) item = make_word(item.atom.text);
        }
        return items_text(items.first(k), ItemStyle::Sql) + "%" + ascii_lowered(items_text(after, ItemStyle::Sql));
    }
    const std::vector<TreeItem> head = atom_items(items);
    const std::optional<std::string> modifiers = render_modifier_parts(items);
    const std::string suffix = append_array_suffixes(items);
    const std::string head_text = items_text(head, ItemStyle::Sql);
    std::string bare = ascii_lowered(head_text);
    std::erase(bare, '"');
    std::string type;
    if (bare == "float" && modifiers) {
        const std::string candidate = "float(" + *modifiers + ")";
        type = canonical_float_type(candidate).value_or(candidate);
    } else {
        type = format_type_name(head_text);
        if (modifiers) type += "(" + *modifiers + ")";
    }
    return type + suffix;
}

}  // namespace braxwell::ir
