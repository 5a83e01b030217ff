#include "sql_ddl/table_constraints.hpp"

namespace braxwell::sql_ddl {

std::string format_table_constraint_text(std::string_view constraint_text) { return std::string(constraint_text); }

std::string format_constraint_suffix(std::string_view) { return {}; }

bool starts_with_like(std::string_view) { return false; }

std::string_view strip_leading_tabs(std::string_view text) { return text; }

std::string format_named_table_constraint(std::string_view text) { return std::string(text); }

ConstraintBody format_named_constraint_body(std::string_view body) {
    return ConstraintBody{ConstraintBody::Form::Fragment, std::string(body)};
}

std::optional<std::string> format_exclude_constraint(std::string_view) { return std::nullopt; }

std::string format_like_element(std::string_view text) { return std::string(text); }

std::string inline_column_constraint(std::string_view constraint_text, std::string_view) {
    return std::string(constraint_text);
}

std::optional<LeadingGroup> split_leading_group(std::string_view) { return std::nullopt; }

std::optional<LeadingGroup> split_parenthesized_prefix(std::string_view) { return std::nullopt; }

std::string format_constraint_index_clauses(std::string_view, std::size_t) { return {}; }

std::string format_constraint_list_line(std::string_view, std::span<const std::string>, std::size_t) { return {}; }

std::vector<std::string> format_with_option_items(std::string_view) { return {}; }

std::optional<std::string> format_keyed_constraint(std::string_view, std::size_t) { return std::nullopt; }

}  // namespace braxwell::sql_ddl
