#include "sql_ddl/general.hpp"

#include <algorithm>
#include <vector>

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "sql_ddl/alter_actions.hpp"
#include "sql_ddl/common/fragment.hpp"
#include "sql_ddl/common/signatures.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "utility/session.hpp"
#include "vocab/object_kinds.hpp"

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

// ALTER SYSTEM with its SET or RESET action, and the ALTER statements of
// the kinds without a formatter of their own: the head (ALTER, the kind
// and its modifier words) and then the object's name and actions.
std::optional<std::string> format_alter(std::span<const Token* const> tokens, std::string_view text) {
    if (tokens.size() < 2) return std::nullopt;
    if (lowered_word_at(tokens, 1) == "system") {
        std::size_t end = 2;
        while (end < tokens.size() && !tokens[end]->is(TokenKind::Punct, ";")) ++end;
        const auto action = format_set_or_reset(tokens.subspan(2, end - 2), text);
        if (!action) return std::nullopt;
        return "alter system\n" + *action;
    }
    const std::size_t names = drop_names_start(tokens);
    const std::string head =
        format_sql_fragment(tokens.first(std::min(names, tokens.size())), text, std::nullopt, ALTER_HEAD_WORDS);
    if (names >= tokens.size()) return head + ";";
    const std::string kind = drop_object_kind(tokens, names);
    std::vector<std::string_view> bare_words(ALTER_EXTRA_WORDS.begin(), ALTER_EXTRA_WORDS.end());
    const auto extra = kind_extra_words(kind);
    bare_words.insert(bare_words.end(), extra.begin(), extra.end());
    return format_alter_object_actions(head, tokens.subspan(names), text, kind, bare_words);
}

}  // namespace

std::optional<std::string> format_utility_statement(std::string_view text) {
    const std::vector<Token> all = tokenize(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    const auto first = lowered_word_at(tokens, 0);
    if (!first) return std::nullopt;
    std::optional<std::string> result;
    if (*first == "drop") result = format_drop(tokens, text);
    if (*first == "alter") result = format_alter(tokens, text);
    if (!result) return std::nullopt;
    // The statement's own ";" survives the layouts that leave it out.
    if (trim_unicode_end(text).ends_with(';') && !result->ends_with(';')) result->push_back(';');
    return result;
}

}  // namespace braxwell::sql_ddl
