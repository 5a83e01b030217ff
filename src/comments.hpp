// Removing comments from statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxwell {

// Every comment replaced by one blank, except those inside BEGIN ATOMIC
// bodies, which stay part of the body.
std::string strip_comments(std::string_view text);

}  // namespace braxwell
