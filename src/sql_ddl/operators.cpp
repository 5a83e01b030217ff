#include "sql_ddl/operators.hpp"

#include <cstddef>
#include <vector>

#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/common/signatures.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_operator(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE OPERATOR formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_aggregate(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE AGGREGATE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

namespace {

// " (types)" for the bracketed list whose "(" stands at open, and the index
// after its ")"; nothing when no "(" stands there (the index unchanged) or
// the list cannot be read.
struct BracketedTypes {
    std::string text;
    std::size_t next = 0;
};

std::optional<BracketedTypes> bracketed_types(std::span<const Token* const> item, std::size_t open) {
    if (!is_punct_at(item, open, "(")) return BracketedTypes{"", open};
    const auto close = find_closing_paren(item, open);
    if (!close) return std::nullopt;
    const std::vector<Token> inside = copy_tokens(item.subspan(open + 1, *close - open - 1));
    const auto types = format_signature_arguments(inside);
    if (!types) return std::nullopt;
    return BracketedTypes{" (" + *types + ")", *close + 1};
}

std::optional<std::string> format_storage_item(std::span<const Token* const> item) {
    if (item.size() != 2) return std::nullopt;
    const std::vector<Token> type = copy_tokens(item.subspan(1));
    const auto text = format_argument_type(type);
    if (!text) return std::nullopt;
    return "storage " + *text;
}

std::optional<std::string> format_operator_item(std::span<const Token* const> item, std::string_view text) {
    std::string out = "operator " + item[1]->text;
    std::size_t i = 2;
    while (i < item.size() && !is_punct_at(item, i, "(") && !token_is_word(*item[i], "for")) ++i;
    if (i > 2) {
        const std::size_t start = item[2]->start;
        const std::size_t end = item[i - 1]->end;
        if (start > end || end > text.size()) return std::nullopt;
        out += " ";
        out += trim_unicode(text.substr(start, end - start));
    }
    const auto types = bracketed_types(item, i);
    if (!types) return std::nullopt;
    out += types->text;
    i = types->next;
    if (i == item.size()) return out;
    if (!token_is_word(*item[i], "for")) return std::nullopt;
    if (i + 2 == item.size() && token_is_word(*item[i + 1], "search")) return out + " for search";
    if (i + 4 == item.size() && token_is_word(*item[i + 1], "order") && token_is_word(*item[i + 2], "by")) {
        const auto family = quote_name_token(*item[i + 3]);
        if (!family) return std::nullopt;
        return out + " for order by " + *family;
    }
    return std::nullopt;
}

std::optional<std::string> format_function_item(std::span<const Token* const> item) {
    std::string out = "function " + item[1]->text;
    const auto types = bracketed_types(item, 2);
    if (!types) return std::nullopt;
    out += types->text;
    std::size_t i = types->next;
    if (i >= item.size()) return std::nullopt;
    const auto name = quote_name_token(*item[i]);
    if (!name) return std::nullopt;
    out += " " + *name;
    ++i;
    if (i == item.size()) return out;
    const auto arguments = bracketed_types(item, i);
    if (!arguments || arguments->next == i || arguments->next != item.size()) return std::nullopt;
    return out + arguments->text;
}

// CREATE OPERATOR CLASS or FAMILY laid out, or nothing for a shape it does
// not model. Clause words are read from unquoted tokens only: a quoted
// "as" names a family, it does not start the item list.
std::optional<std::string> format_operator_class_parts(std::string_view text) {
    std::string_view body = trim_unicode(text);
    while (body.ends_with(';')) body.remove_suffix(1);
    const std::vector<Token> tokens = tokenize(body);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    const std::span<const Token* const> all(refs);
    if (!is_word_at(all, 0, "create") || !is_word_at(all, 1, "operator")) return std::nullopt;
    std::string_view kind;
    if (is_word_at(all, 2, "class")) {
        kind = "class";
    } else if (is_word_at(all, 2, "family")) {
        kind = "family";
    } else {
        return std::nullopt;
    }
    const auto name = quote_name_token(token_at(all, 3));
    if (!name) return std::nullopt;
    std::string out = keyword_cell("create operator " + std::string(kind)) + *name;
    std::size_t i = 4;
    if (is_word_at(all, i, "default")) {
        out += "\n\tdefault";
        ++i;
    }
    if (is_word_at(all, i, "for") && is_word_at(all, i + 1, "type") && i + 2 < all.size()) {
        const auto type = format_argument_type(copy_tokens(all.subspan(i + 2, 1)));
        if (!type) return std::nullopt;
        out += "\n" + keyword_line("for type", 1) + *type;
        i += 3;
    }
    const Token* method = token_at(all, i + 1);
    if (!is_word_at(all, i, "using") || method == nullptr || !is_word_token(*method)) return std::nullopt;
    out += "\n" + keyword_line("using", 1) + quote_identifier(method->text);
    i += 2;
    if (is_word_at(all, i, "family")) {
        const auto family = quote_name_token(token_at(all, i + 1));
        if (!family) return std::nullopt;
        out += "\n" + keyword_line("family", 1) + *family;
        i += 2;
    }
    if (i < all.size()) {
        if (!is_word_at(all, i, "as")) return std::nullopt;
        const auto items = format_operator_class_items(all.subspan(i + 1), body);
        if (!items) return std::nullopt;
        out += "\n" + format_keyword_list_line("as", *items);
    }
    return out + ";";
}

}  // namespace

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_operator_class_parts(text)) return formatted;
    return keep_statement(text);
}

std::optional<std::string> format_operator_class_item(std::span<const Token* const> item, std::string_view text) {
    // The item words are unquoted: "storage" in quotes is a name.
    if (is_word_at(item, 0, "storage")) return format_storage_item(item);
    if (item.size() < 2 || item[1]->kind != TokenKind::Number) return std::nullopt;
    if (is_word_at(item, 0, "operator")) return format_operator_item(item, text);
    if (is_word_at(item, 0, "function")) return format_function_item(item);
    return std::nullopt;
}

std::optional<std::vector<std::string>> format_operator_class_items(std::span<const Token* const> list,
                                                                    std::string_view text) {
    std::vector<std::string> items;
    for (const auto& group : split_refs_at_commas(list)) {
        auto item = format_operator_class_item(group, text);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace braxwell::sql_ddl
