#include "ir/stmt.hpp"

#include "braxwell/braxwell.hpp"
#include "report.hpp"
#include "unicode.hpp"

namespace braxwell::ir {

std::string query_statement_entry(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    std::string_view body = trimmed;
    while (body.ends_with(';')) body.remove_suffix(1);
    // The query formatter comes later; until then every query is kept as
    // written.
    record_warning(WarningKind::Statement, body);
    std::string result(body);
    if (trimmed.ends_with(';') && !result.empty() && !trim_unicode_end(result).ends_with(';')) result += ';';
    return result;
}

}  // namespace braxwell::ir
