// CREATE PUBLICATION and CREATE SUBSCRIPTION.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_replication_statement(std::string_view text);

}  // namespace braxwell::sql_ddl
