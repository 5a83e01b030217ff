#include "plpgsql/plpgsql.hpp"

#include "base/report.hpp"

namespace braxwell {

std::optional<std::string> format_cursor_statement(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The cursor statement formatter comes later; until then it declines.
    return std::nullopt;
}

std::string format_plpgsql_body(std::string_view body) {
    // The PL/pgSQL engine comes later; until then every block is kept.
    record_warning(WarningKind::RoutineBody, body);
    return std::string(body);
}

}  // namespace braxwell
