// Roles, row-level security policies, GRANT and REVOKE.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_role_statement(std::string_view text);
std::string format_policy_statement(std::string_view text);
std::string format_grant_revoke(std::string_view text);

}  // namespace braxwell::sql_ddl
