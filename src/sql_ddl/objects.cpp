#include "sql_ddl/objects.hpp"

#include "layout/layout.hpp"
#include "braxwell/braxwell.hpp"
#include "base/report.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& /*options*/) {
    // The catalog object formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE TRANSFORM formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_load(std::string_view text, const FormatOptions& /*options*/) {
    // The LOAD formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& /*options*/) {
    // The SECURITY LABEL formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& /*options*/) {
    // The REASSIGN OWNED formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_parenthesized_list(std::span<const Token> tokens, std::size_t open, bool bare_names,
                                                     std::span<const std::string_view> order) {
    std::optional<std::vector<std::string>> items = format_parenthesized_items(tokens, open, bare_names);
    if (!items) return std::nullopt;
    const std::vector<std::string> sorted = sort_strings_by(std::move(*items), order);
    if (sorted.size() == 1) return "(" + sorted.front() + ")";
    return format_bracket_block('(', sorted, 3);
}

}  // namespace braxwell::sql_ddl
