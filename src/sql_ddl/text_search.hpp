// CREATE TEXT SEARCH PARSER, DICTIONARY, TEMPLATE and CONFIGURATION.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_text_search_definition(std::string_view text);

}  // namespace braxwell::sql_ddl
