// CREATE [OR REPLACE] [CONSTRAINT] TRIGGER.
#pragma once

#include <string>
#include <string_view>

namespace braxwell::sql_ddl {

std::string format_create_trigger(std::string_view text, bool strip_or_replace);

}  // namespace braxwell::sql_ddl
