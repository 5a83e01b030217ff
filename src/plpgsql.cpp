#include "plpgsql.hpp"

namespace braxwell {

std::optional<std::string> format_cursor_statement(std::string_view /*text*/) {
    // The cursor statement formatter comes later; until then it declines.
    return std::nullopt;
}

}  // namespace braxwell
