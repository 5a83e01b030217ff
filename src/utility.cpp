#include "utility.hpp"

#include "report.hpp"

namespace braxwell {

std::string format_comment_on(std::string_view text) {
    // The COMMENT ON formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_explain(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The EXPLAIN formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_do(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The DO formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_copy(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The COPY formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_maintenance(std::string_view /*text*/) {
    // The maintenance statement formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_session_statement(std::string_view /*text*/) {
    // The session statement formatter comes later; until then it declines.
    return std::nullopt;
}

}  // namespace braxwell
