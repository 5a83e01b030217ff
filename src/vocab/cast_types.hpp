// CAST(expression AS type) written as expression::type.
#pragma once

#include <string>
#include <string_view>

namespace braxwell {

// Every CAST(expression AS type) written as expression::type with the type
// in its canonical name; all other bytes, comments included, stay.
std::string normalize_cast_types(std::string_view text);

}  // namespace braxwell
