#include "sql_ddl/alter_privileges.hpp"

#include "base/unicode.hpp"
#include "text/scan.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_default_privileges(std::string_view text, const FormatOptions& /*options*/) {
    // The ALTER DEFAULT PRIVILEGES formatter comes later; until then the
    // statement is written as it is when the formatter cannot lay it out:
    // collapsed, with one ";".
    std::string_view body = trim_unicode(text);
    while (body.ends_with(';')) body.remove_suffix(1);
    return collapse_whitespace(body) + ";";
}

}  // namespace braxwell::sql_ddl
