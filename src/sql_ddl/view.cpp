#include "sql_ddl/view.hpp"

#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_view_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The view formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_refresh_materialized_view(std::string_view text, const FormatOptions& /*options*/) {
    // The REFRESH MATERIALIZED VIEW formatter comes later; until then the
    // statement is kept, with one ";" for all its trailing ones (also inside
    // bodies, where the dispatcher adds none).
    record_warning(WarningKind::Statement, text);
    std::string_view kept = trim_unicode(text);
    while (kept.ends_with(';')) kept = trim_unicode_end(kept.substr(0, kept.size() - 1));
    return std::string(kept) + ";";
}

}  // namespace braxwell::sql_ddl
