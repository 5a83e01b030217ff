// CAST(expression AS type) written as expression::type.
#pragma once

#include <string>
#include <string_view>

#include "base/written_text.hpp"

namespace braxwell {

// Every CAST(expression AS type) written as expression::type with the type
// in its canonical name; all other bytes, comments included, stay. runs,
// when given, receives the runs of text copied.
std::string normalize_cast_types(std::string_view text, CopiedRuns* runs = nullptr);

}  // namespace braxwell
