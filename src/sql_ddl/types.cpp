#include "sql_ddl/types.hpp"

#include "braxwell/braxwell.hpp"
#include "report.hpp"
#include "unicode.hpp"

namespace braxwell::sql_ddl {

std::string format_create_domain(std::string_view text) {
    // The CREATE DOMAIN formatter comes later; until then the statement is kept.
    record_warning(WarningKind::Statement, text);
    return std::string(trim_unicode(text));
}

std::string format_create_type(std::string_view text) {
    // The CREATE TYPE formatter comes later; until then the statement is kept.
    record_warning(WarningKind::Statement, text);
    return std::string(trim_unicode(text));
}

}  // namespace braxwell::sql_ddl
