#include "plpgsql/declare.hpp"

namespace braxwell {

// Placeholder until the section writer lands.
std::string format_declare_section(std::string_view /*text*/) { return {}; }

}  // namespace braxwell
