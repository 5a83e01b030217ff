// CREATE TYPE and CREATE DOMAIN.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_create_domain(std::string_view text);
std::string format_create_type(std::string_view text);

}  // namespace braxwell::sql_ddl
