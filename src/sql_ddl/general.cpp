#include "sql_ddl/general.hpp"

#include <vector>

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "sql_ddl/common/signatures.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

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

namespace {

// The lower-cased text of the token at i when it is a keyword or an
// identifier.
std::optional<std::string> lowered_word_at(std::span<const Token* const> tokens, std::size_t i) {
    const Token* token = token_at(tokens, i);
    if (token == nullptr || !is_word_token(*token)) return std::nullopt;
    return ascii_lowered(token->text);
}

// DROP of the kinds whose objects are routine signatures; every other DROP
// is declined for now.
std::optional<std::string> format_drop(std::span<const Token* const> tokens, std::string_view text) {
    const auto kind = lowered_word_at(tokens, 1);
    if (kind == "function" || kind == "procedure" || kind == "routine" || kind == "aggregate") {
        return format_drop_objects(tokens, text, *kind);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> format_utility_statement(std::string_view text) {
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    const auto first = lowered_word_at(tokens, 0);
    if (!first) return std::nullopt;
    std::optional<std::string> result;
    if (*first == "drop") result = format_drop(tokens, text);
    if (!result) return std::nullopt;
    // The statement's own ";" survives the layouts that leave it out.
    if (trim_unicode_end(text).ends_with(';') && !result->ends_with(';')) result->push_back(';');
    return result;
}

}  // namespace braxwell::sql_ddl
