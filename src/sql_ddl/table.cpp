#include "sql_ddl/table.hpp"

#include <array>

#include "base/report.hpp"
#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

namespace {

// The position of the first character at or after pos that is no Unicode
// white space.
std::size_t skip_unicode_space(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!is_unicode_space(decode_utf8(text, next))) break;
        pos = next;
    }
    return pos;
}

// The end of the run of characters at pos that are no Unicode white space.
std::size_t word_end(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        std::size_t next = pos;
        if (is_unicode_space(decode_utf8(text, next))) break;
        pos = next;
    }
    return pos;
}

}  // namespace

std::optional<TableModifiers> create_table_modifiers(std::string_view text) {
    static constexpr std::array<std::string_view, 6> MODIFIERS = {"temp",   "temporary", "unlogged",
                                                                  "global", "local",     "foreign"};
    const std::string lower = to_lower_unicode(text);
    const std::string_view s(lower);
    std::size_t pos = skip_unicode_space(s, 0);
    if (s.substr(pos, 6) != "create") return std::nullopt;
    pos += 6;
    if (pos < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                               c == '$' || c >= 0x80;
        if (word_char) return std::nullopt;
    }
    TableModifiers result;
    while (true) {
        pos = skip_unicode_space(s, pos);
        const std::size_t end = word_end(s, pos);
        const std::string_view word = s.substr(pos, end - pos);
        if (word.empty()) return std::nullopt;
        if (word == "table") {
            result.end = end;
            return result;
        }
        bool known = false;
        for (std::string_view modifier : MODIFIERS) {
            if (word == modifier) {
                result.modifiers += ' ';
                result.modifiers += modifier;
                known = true;
                break;
            }
        }
        if (!known) return std::nullopt;
        pos = end;
    }
}

std::optional<std::string> format_create_table(std::string_view text, const FormatOptions& /*options*/) {
    // The CREATE TABLE formatter comes later; until then the statement is kept.
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
