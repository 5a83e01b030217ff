// The role and privilege lists of GRANT, REVOKE and ALTER DEFAULT
// PRIVILEGES, one item at a time.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// One role as GRANT names it (a grantee, a granted role, a grantor): a legacy
// GROUP word before it dropped, public (quoted or not) bare, an unquoted
// user, current_user, current_role or session_user bare in lower case, any
// other name quoted part by part. Empty when nothing is left.
std::string format_role_spec(std::string_view text);
// format_role_spec of each item, empty results dropped, order kept.
std::vector<std::string> collect_role_specs(std::span<const std::string> items);

// Where a list of roles or names that begins at token first ends: each is
// one token (after the legacy word GROUP, with group_word, as a grantee
// may have it), and a comma goes on to the next. A word in a name's place
// is the name, whatever it spells: "to cascade", "from group restrict" and
// "for role revoke" name roles.
std::size_t name_list_end(std::span<const Token* const> refs, std::size_t first, bool group_word);

// One privilege: its unquoted words in lower case, quoted ones as quoted
// names ("all privileges" written "all"), and a column list after it with each
// column quoted, in brackets on the line for one column and as a bracket
// block at depth 3 for several.
std::string format_privilege_item(std::string_view text);
// format_privilege_item of each item, empty results dropped, order kept.
std::vector<std::string> collect_privilege_texts(std::span<const std::string> items);

}  // namespace braxwell::sql_ddl
