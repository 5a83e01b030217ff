#include "sql_ddl/create_type.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "definitions/fragment.hpp"
#include "definitions/option_lists.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// Where the attribute names of a composite type start, and the least width
// of their cell: the types never start before column 56.
constexpr std::size_t ATTRIBUTE_COLUMN = 32;
constexpr std::size_t LEAST_NAME_CELL = 24;

// The items of the bracketed list whose "(" stands at `open`, empty items
// dropped; nothing when the "(" is never closed or anything follows its ")":
// a token after the list would otherwise be lost.
std::optional<std::vector<std::vector<const Token*>>> list_items(Refs refs, std::size_t open) {
    const auto close = find_closing_paren(refs, open);
    if (!close || *close + 1 != refs.size()) return std::nullopt;
    std::vector<std::vector<const Token*>> items = split_tokens_at_commas(refs.subspan(open + 1, *close - open - 1));
    std::erase_if(items, [](const std::vector<const Token*>& item) { return item.empty(); });
    return items;
}

struct Attribute {
    std::string name;  // quoted
    std::string type;  // canonical, with its collation
};

// name type [COLLATE collation]; nothing for another shape.
std::optional<Attribute> parse_composite_attribute(Refs item, std::string_view source) {
    auto name = quote_name_token(*item[0]);
    if (!name) return std::nullopt;
    const Refs rest = item.subspan(1);
    const std::size_t type_end = find_top_level_word(rest, "collate").value_or(rest.size());
    if (type_end == 0) return std::nullopt;
    std::string type = format_type_name(token_range_text(rest, 0, type_end, source));
    if (type_end < rest.size()) {
        // The collation is one name and ends the attribute.
        if (type_end + 2 != rest.size()) return std::nullopt;
        const auto collation = quote_name_token(*rest[type_end + 1]);
        if (!collation) return std::nullopt;
        type += " collate " + *collation;
    }
    return Attribute{std::move(*name), std::move(type)};
}

// One attribute per line at column 32; the types aligned on the first tab
// stop at least two columns past the longest name, never before column 56.
std::string align_attributes(const std::vector<Attribute>& attributes) {
    std::size_t longest = 0;
    for (const Attribute& attribute : attributes) longest = std::max(longest, attribute.name.size());
    const std::size_t type_column = ATTRIBUTE_COLUMN + std::max(LEAST_NAME_CELL, next_tab_stop(longest + 1));
    std::string out;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        out += "\t\t\t\t";
        out += attributes[i].name;
        out += tabs(tabs_between(ATTRIBUTE_COLUMN + attributes[i].name.size(), type_column));
        out += attributes[i].type;
        if (i + 1 < attributes.size()) out += ',';
        out += '\n';
    }
    return out;
}

struct RangeOption {
    std::string name;
    std::string value;
};

// The rank of a range option name (ASCII case ignored): the known options
// in their order, every other name after them.
constexpr std::array<std::string_view, 6> RANGE_OPTION_ORDER = {
    "subtype", "subtype_opclass", "collation", "canonical", "subtype_diff", "multirange_type_name",
};

std::size_t range_option_rank(std::string_view name) {
    for (std::size_t i = 0; i < RANGE_OPTION_ORDER.size(); ++i) {
        if (ascii_iequals(name, RANGE_OPTION_ORDER[i])) return i;
    }
    return RANGE_OPTION_ORDER.size();
}

// name = value. The subtype is a type. Every other value names an object
// (an operator class, a collation, a routine, the multirange type to
// create) as a routine option does: the server reads it as a qualified name
// (a type keyword as pg_catalog's type of that keyword: as written); a
// string literal stays the literal it is. Nothing for another shape: a
// number or an operator written as a quoted name would name something else.
std::optional<RangeOption> parse_range_option(Refs item, std::string_view source) {
    std::optional<std::string> written_name = format_bare_name(*item[0]);
    if (!written_name) return std::nullopt;
    std::string name = std::move(*written_name);
    if (item.size() < 3 || source_of(source, *item[1]) != "=") return std::nullopt;
    const Refs value = item.subspan(2);
    if (name == "subtype") return RangeOption{name, format_type_name(token_range_text(value, 0, value.size(), source))};
    // An option the server does not know names nothing it looks up: a
    // reserved word there is the string the server reads, written bare.
    if (range_option_rank(name) == RANGE_OPTION_ORDER.size() && value.size() == 1 &&
        is_bare_reserved_word(*value.front())) {
        return RangeOption{name, ascii_lowered(value.front()->text)};
    }
    // The statement's tokens hold no white space, so the value's tokens
    // stand side by side.
    std::optional<std::string> written =
        format_definition_value(OptionValueKind::Function, std::span<const Token>(value.front(), value.size()));
    if (!written) return std::nullopt;
    return RangeOption{name, std::move(*written)};
}

// The statement from its "(" or AS on; nothing when it is not modelled.
std::optional<std::string> format_type_body(Refs refs, std::span<const Token> kinds, std::string_view source,
                                            const std::string& head) {
    if (is_punct_at(refs, 3, "(")) {
        if (find_closing_paren(refs, 3) != refs.size() - 1) return std::nullopt;
        const auto options = format_definition_options(type_option_value_kind, kinds, 3, TYPE_OPTION_ORDER);
        if (!options) return std::nullopt;
        return head + " " + *options + ";";
    }
    if (!is_word_at(refs, 3, "as") || refs.size() < 5) return std::nullopt;
    if (is_punct_at(refs, 4, "(")) {
        if (is_punct_at(refs, 5, ")") && refs.size() == 6) return head + "\n\tas\t\t();";
        const auto items = list_items(refs, 4);
        if (!items || items->empty()) return std::nullopt;
        std::vector<Attribute> attributes;
        for (const auto& item : *items) {
            auto attribute = parse_composite_attribute(item, source);
            if (!attribute) return std::nullopt;
            attributes.push_back(std::move(*attribute));
        }
        return head + "\n\tas\t\t(\n" + align_attributes(attributes) + "\t\t\t);";
    }
    const bool is_enum = is_word_at(refs, 4, "enum");
    if ((!is_enum && !is_word_at(refs, 4, "range")) || !is_punct_at(refs, 5, "(")) return std::nullopt;
    const auto items = list_items(refs, 5);
    if (!items) return std::nullopt;
    if (is_enum) {
        std::vector<std::string> labels;
        labels.reserve(items->size());
        for (const auto& item : *items) labels.emplace_back(source_from(item, 0, source));
        return head + "\n\tas\t\tenum " + parenthesize_list(labels, 3) + ";";
    }
    if (items->empty()) return std::nullopt;
    std::vector<RangeOption> options;
    for (const auto& item : *items) {
        auto option = parse_range_option(item, source);
        if (!option) return std::nullopt;
        options.push_back(std::move(*option));
    }
    std::ranges::stable_sort(options, {}, [](const RangeOption& option) { return range_option_rank(option.name); });
    std::string out = head + "\n\tas\t\trange (\n";
    for (std::size_t i = 0; i < options.size(); ++i) {
        out += "\t\t\t\t" + options[i].name + " = " + options[i].value;
        if (i + 1 < options.size()) out += ',';
        out += '\n';
    }
    return out + "\t\t\t);";
}

}  // namespace

std::optional<std::string> format_create_type(std::string_view text, const FormatOptions& /*options*/) {
    std::string_view source = statement_body(text);
    std::vector<Token> kinds = tokenize_code(source);
    const std::vector<const Token*> refs = code_token_refs(kinds);
    if (refs.size() < 3 || !is_word_at(refs, 0, "create") || !is_word_at(refs, 1, "type")) return keep_statement(text);
    const auto name = quote_name_token(*refs[2]);
    if (!name) return keep_statement(text);
    const std::string head = keyword_cell("create type") + *name;
    if (refs.size() == 3) return head + ";";
    auto body = format_type_body(refs, kinds, source, head);
    if (!body) return keep_statement(text);
    return body;
}

}  // namespace braxwell::sql_ddl
