// Secrets that SQL may hold in plain text, hidden from what is shown to
// people. The formatted output keeps them as written; a warning that shows
// a statement must not repeat them.
#pragma once

#include <string>
#include <string_view>

namespace braxwell {

// What stands in place of a hidden secret: a string literal, so that the
// shown statement still reads as SQL.
inline constexpr std::string_view SECRET_PLACEHOLDER = "'***'";

// The text with every string literal or dollar-quoted string that follows
// the word password or connection (ASCII case ignored, quoted or not)
// replaced by SECRET_PLACEHOLDER, together with the literals continuing it:
// a role's PASSWORD, an OPTIONS value named password (user mappings,
// servers) and a subscription's CONNECTION string. Dollar-quoted bodies
// (DO blocks, routines) are searched as SQL too; a body nested too deep to
// search that holds one of the words is hidden whole. A text without
// either word comes back as it is.
std::string mask_secrets(std::string_view text);

}  // namespace braxwell
