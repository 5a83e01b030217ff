#include "sql_ddl/operators.hpp"

#include <cstddef>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "sql_ddl/common/signatures.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_operator_class(std::string_view text, const FormatOptions& /*options*/) {
    // The operator class formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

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

}  // namespace

std::optional<std::string> format_operator_class_item(std::span<const Token* const> item, std::string_view text) {
    if (item.empty() || !is_word_token(*item[0])) return std::nullopt;
    const std::string word = ascii_lowered(item[0]->text);
    if (word == "storage") return format_storage_item(item);
    if (item.size() < 2 || item[1]->kind != TokenKind::Number) return std::nullopt;
    if (word == "operator") return format_operator_item(item, text);
    if (word == "function") return format_function_item(item);
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
