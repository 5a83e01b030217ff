// VACUUM, ANALYZE, CLUSTER, REINDEX and LOCK.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::utility {

// Nothing for a statement it does not model.
std::optional<std::string> format_maintenance(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::utility
