// CREATE and ALTER of ROLE, USER and GROUP: the role attributes in one fixed
// order, the role lists, RENAME TO and ALTER GROUP's ADD and DROP USER.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

// Never declines: a statement of a shape it does not read is kept as
// written with a Statement warning.
std::optional<std::string> format_role_statement(std::string_view text, const FormatOptions& options);

// A list of roles separated by commas, each one token written by
// format_role_name.
struct RoleList {
    std::vector<std::string> names;
    std::size_t next = 0;  // the index after the last name
};
// The list that starts at index k; nothing when it is empty, ends in a
// comma or holds a token that names no role.
std::optional<RoleList> read_role_name_list(std::span<const Token* const> refs, std::size_t k);

}  // namespace braxwell::sql_ddl
