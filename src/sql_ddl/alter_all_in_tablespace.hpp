// ALTER TABLE, INDEX or MATERIALIZED VIEW ALL IN TABLESPACE name
// [OWNED BY roles] SET TABLESPACE name [NOWAIT].
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

// The statement laid out, ending with ";"; nothing for any other shape, so
// that the dispatcher's later routes take it.
std::optional<std::string> format_alter_all_in_tablespace(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
