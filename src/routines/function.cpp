#include "routines/function.hpp"

#include "base/report.hpp"
#include "text/routine_text.hpp"

namespace braxwell {

std::optional<RoutineHeader> parse_routine_header(std::string_view /*text*/) {
    // The routine header parser comes later; until then no header is read.
    return std::nullopt;
}

std::string format_create_routine(const RoutineHeader& /*header*/, bool /*preserve_body*/, bool /*strip_or_replace*/) {
    // The routine formatter comes later; no header reaches it before then.
    return std::string();
}

std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options) {
    if (!has_duplicate_body(text)) {
        if (const auto header = parse_routine_header(text)) {
            return format_create_routine(*header, options.preserve_body, options.strip_or_replace);
        }
    }
    return keep_statement(text);
}

}  // namespace braxwell
