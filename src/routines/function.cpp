#include "routines/function.hpp"

#include "base/report.hpp"
#include "text/routine_text.hpp"

namespace braxwell {

std::string format_create_routine(const RoutineHeader& /*header*/, bool /*preserve_body*/, bool /*strip_or_replace*/) {
    // The routine formatter comes later.
    return std::string();
}

std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options) {
    if (!has_duplicate_body(text)) {
        if (const auto header = parse_routine_header(text)) {
            // Until the layout is written it gives no text, and the
            // statement is kept.
            std::string routine = format_create_routine(*header, options.preserve_body, options.strip_or_replace);
            if (!routine.empty()) return routine;
        }
    }
    return keep_statement(text);
}

}  // namespace braxwell
