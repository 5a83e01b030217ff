#include "sql_ddl/alter.hpp"

#include <array>


namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_owner_rename(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The OWNER TO formatter comes later; until then it declines.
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
