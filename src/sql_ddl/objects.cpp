#include "sql_ddl/objects.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& /*options*/) {
    // The catalog object formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_transform(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE TRANSFORM formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_load(std::string_view text, const FormatOptions& /*options*/) {
    // The LOAD formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& /*options*/) {
    // The SECURITY LABEL formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& /*options*/) {
    // The REASSIGN OWNED formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
