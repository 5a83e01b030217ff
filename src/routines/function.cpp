#include "routines/function.hpp"

#include "base/report.hpp"
#include "routines/create_routine.hpp"
#include "text/routine_text.hpp"

namespace braxwell {

std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options) {
    if (!has_duplicate_body(text)) {
        if (const auto header = parse_routine_header(text)) return format_create_routine(*header, options);
    }
    return keep_statement(text);
}

}  // namespace braxwell
