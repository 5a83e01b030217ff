// The SQL cursor statements and the cursor helpers of PL/pgSQL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxwell {

// DECLARE ... CURSOR, FETCH, MOVE and CLOSE; nothing when not handled.
std::optional<std::string> format_cursor_statement(std::string_view text);

}  // namespace braxwell
