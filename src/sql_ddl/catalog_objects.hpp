// Foreign data wrappers, servers and user mappings, casts, statistics and
// event triggers.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_foreign_server_statement(std::string_view text);
std::string format_create_cast(std::string_view text);
std::string format_create_statistics(std::string_view text);
std::string format_create_event_trigger(std::string_view text);

}  // namespace braxwell::sql_ddl
