#include "sql_ddl/general.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_extension(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALTER EXTENSION formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_alter_all_in_tablespace(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The ALL IN TABLESPACE formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_listen_notify(std::string_view /*text*/, const FormatOptions& /*options*/) {
    // The LISTEN and NOTIFY formatter comes later; until then it declines.
    return std::nullopt;
}

std::optional<std::string> format_utility_statement(std::string_view /*text*/) {
    // The utility statement formatter comes later; until then it declines.
    return std::nullopt;
}

bool phrase_matches_words(std::string_view phrase, std::span<const std::string> words, std::size_t start) {
    std::size_t index = start;
    std::size_t pos = 0;
    while (pos <= phrase.size()) {
        std::size_t blank = phrase.find(' ', pos);
        if (blank == std::string_view::npos) blank = phrase.size();
        const std::string_view word = phrase.substr(pos, blank - pos);
        if (!word.empty()) {
            if (index >= words.size() || words[index] != word) return false;
            ++index;
        }
        pos = blank + 1;
    }
    return true;
}

}  // namespace braxwell::sql_ddl
