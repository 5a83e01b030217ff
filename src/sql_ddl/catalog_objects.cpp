#include "sql_ddl/catalog_objects.hpp"

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_foreign_server_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The foreign server formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_cast(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE CAST formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_statistics(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE STATISTICS formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

std::optional<std::string> format_create_event_trigger(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE EVENT TRIGGER formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
