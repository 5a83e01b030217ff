#include "sql_ddl/alter.hpp"

#include <array>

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

std::optional<std::string> format_alter_set_reset(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER ... SET and RESET formatter comes later; a statement it cannot
    // read is declined to the generic formatter, and until then every one is.
    return std::nullopt;
}

std::optional<std::string> format_alter_owner_rename(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The OWNER TO formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_domain(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER DOMAIN formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_table(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER TABLE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_object_statement(std::string_view /*text*/, std::string_view /*object_word*/,
                                                         std::span<const std::string_view> /*extra_words*/) {
    // The ALTER TYPE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_type(std::string_view text, const FormatOptions& /*options*/) {
    static constexpr std::array<std::string_view, 3> ALTER_TYPE_WORDS = {"before", "after", "attribute"};
    return format_alter_object_statement(text, "type", ALTER_TYPE_WORDS);
}

}  // namespace braxwell::sql_ddl
