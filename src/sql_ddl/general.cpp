#include "sql_ddl/general.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "definitions/settings.hpp"
#include "definitions/signatures.hpp"
#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_actions.hpp"
#include "sql_ddl/object_lists.hpp"
#include "sql_ddl/transaction_modes.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

// Words the tokenizer reads as identifiers that the transaction and
// one-line statements write bare.
constexpr std::array<std::string_view, 25> TRANSACTION_WORDS = {
    "prepared",        "snapshot",    "start",   "transaction", "isolation", "level",      "serializable", "repeatable",
    "committed",       "uncommitted", "read",    "write",       "only",      "deferrable", "work",         "chain",
    "abort",           "checkpoint",  "discard", "plans",       "sequences", "temporary",  "temp",         "session",
    "characteristics",
};
constexpr auto ONE_LINE_WORDS = [] {
    std::array<std::string_view, TRANSACTION_WORDS.size() + 2> words{};
    std::ranges::copy(TRANSACTION_WORDS, words.begin());
    words[TRANSACTION_WORDS.size()] = "release";
    words[TRANSACTION_WORDS.size() + 1] = "savepoint";
    return words;
}();

constexpr std::array<std::string_view, 7> SET_PARAMETER_WORDS = {"role", "session", "authorization", "names",
                                                                 "zone", "local",   "schema"};
constexpr std::array<std::string_view, 6> SET_XML_WORDS = {"session", "local", "xml", "option", "document", "content"};
constexpr std::array<std::string_view, 3> SET_CONSTRAINTS_WORDS = {"constraints", "deferred", "immediate"};

// The leading phrases of SET that take a keyword cell, longest first where
// one begins another.
constexpr std::array<std::string_view, 17> SET_PHRASES = {
    "set session characteristics as transaction",
    "set local session authorization",
    "set session session authorization",
    "set session authorization",
    "set local xml option",
    "set session xml option",
    "set local time zone",
    "set session time zone",
    "set local constraints",
    "set local role",
    "set session role",
    "set xml option",
    "set constraints",
    "set transaction",
    "set time zone",
    "set names",
    "set role",
};
constexpr std::array<std::string_view, 5> TRANSACTION_START_PHRASES = {"start transaction", "begin transaction",
                                                                       "begin work", "start", "begin"};
constexpr std::array<std::string_view, 3> NOTIFICATION_COMMANDS = {"unlisten", "listen", "notify"};

// The trailing words of DROP and TRUNCATE, and the words they write bare.
constexpr std::array<std::string_view, 2> DROP_OPTION_WORDS = {"cascade", "restrict"};
constexpr std::array<std::string_view, 5> TRUNCATE_OPTION_WORDS = {"restart", "identity", "continue", "cascade",
                                                                   "restrict"};

// The lower-cased text of the token at i when it is a keyword or an
// identifier.
std::optional<std::string> lowered_word_at(std::span<const Token* const> tokens, std::size_t i) {
    const Token* token = token_at(tokens, i);
    if (token == nullptr || !is_word_token(*token)) return std::nullopt;
    return ascii_lowered(token->text);
}

// The same for a word not written in double quotes: a quoted name is never
// a clause word.
std::optional<std::string> plain_word_at(std::span<const Token* const> tokens, std::string_view text, std::size_t i) {
    const Token* token = token_at(tokens, i);
    if (token == nullptr || quoted_in_source(text, *token)) return std::nullopt;
    return lowered_word_at(tokens, i);
}

// The first phrase the text begins with (ASCII case ignored) that the end, a
// blank or ";" follows: with a blank, the phrase in a keyword cell and the
// rest of the text after it; at the end or before ";", the text as it is.
// Nothing when no phrase begins the text.
std::optional<std::string> leading_phrase_cell(std::string_view text, std::span<const std::string_view> phrases) {
    for (const std::string_view phrase : phrases) {
        if (text.size() < phrase.size() || !ascii_iequals(text.substr(0, phrase.size()), phrase)) continue;
        if (text.size() == phrase.size() || text[phrase.size()] == ';') return std::string(text);
        if (text[phrase.size()] != ' ') continue;
        return keyword_cell(phrase) + std::string(trim_sql_space_start(text.substr(phrase.size())));
    }
    return std::nullopt;
}

// SET CONSTRAINTS: the constraint list at the value column, DEFERRED or
// IMMEDIATE on a line of its own.
std::string format_constraints_mode_line(std::string_view text) {
    const bool semicolon = text.ends_with(';');
    if (semicolon) text.remove_suffix(1);
    for (const std::string_view mode : {std::string_view(" deferred"), std::string_view(" immediate")}) {
        if (!text.ends_with(mode)) continue;
        std::string out = wrap_list_at_value_column(text.substr(0, text.size() - mode.size()));
        out += "\n\t";
        out += mode.substr(1);
        if (semicolon) out += ';';
        return out;
    }
    return std::string(text) + (semicolon ? ";" : "");
}

// The SET and RESET forms that the session formatter leaves: the leading
// phrase in a keyword cell, then the transaction modes or the constraint
// list laid out, or the rest of the statement on the line.
std::string format_set_or_reset_statement(std::span<const Token* const> tokens, std::string_view text) {
    const auto second = plain_word_at(tokens, text, 1);
    const auto third = plain_word_at(tokens, text, 2);
    const auto transaction_at = [&](std::size_t i) {
        const auto word = plain_word_at(tokens, text, i);
        return word == "transaction" || (word == "session" && plain_word_at(tokens, text, i + 1) == "characteristics");
    };
    // SET LOCAL TRANSACTION and SET SESSION TRANSACTION are transaction
    // forms too; their modes stay on the line, having no phrase of their own.
    const bool transaction = transaction_at(1) || ((second == "local" || second == "session") && transaction_at(2));
    const auto parameter = second == "local" || second == "session" ? third : second;
    std::span<const std::string_view> bare = SET_PARAMETER_WORDS;
    if (transaction) {
        bare = TRANSACTION_WORDS;
    } else if (parameter == "constraints") {
        bare = SET_CONSTRAINTS_WORDS;
    } else if (parameter == "xml") {
        bare = SET_XML_WORDS;
    }
    std::string line = format_sql_fragment(tokens, text, std::nullopt, bare);
    auto cell = leading_phrase_cell(line, SET_PHRASES);
    if (!cell) return line;
    if (parameter == "constraints") return format_constraints_mode_line(*cell);
    // The modes are read after the cell: without one, the statement's own
    // words would be taken for modes.
    if (transaction) return format_transaction_modes(*cell);
    return std::move(*cell);
}

// BEGIN and START TRANSACTION with their modes.
std::string format_transaction_start(std::span<const Token* const> tokens, std::string_view text) {
    const std::string line = format_sql_fragment(tokens, text, std::nullopt, TRANSACTION_WORDS);
    const auto cell = leading_phrase_cell(line, TRANSACTION_START_PHRASES);
    return cell ? format_transaction_modes(*cell) : line;
}

// CALL and the procedure call laid out as an expression.
std::string format_call(std::span<const Token* const> tokens, std::string_view text) {
    std::string_view arguments = trim_sql_space(text.substr(std::min(tokens[0]->end, text.size())));
    while (arguments.ends_with(';')) arguments = trim_sql_space(arguments.substr(0, arguments.size() - 1));
    if (arguments.empty()) return format_sql_fragment(tokens, text, std::nullopt, {});
    return keyword_cell("call") + ir::format_item_list(ir::parse_tree(arguments), 3);
}

// DROP TRANSFORM [IF EXISTS] FOR type LANGUAGE name [CASCADE | RESTRICT]
// with a type of one token; nothing for any other shape.
std::optional<std::string> format_drop_transform(std::span<const Token* const> tokens, std::string_view text) {
    std::string head = "drop transform";
    std::size_t pos = 2;
    if (plain_word_at(tokens, text, 2) == "if" && plain_word_at(tokens, text, 3) == "exists") {
        head += " if exists";
        pos = 4;
    }
    if (plain_word_at(tokens, text, pos) != "for" || pos + 1 >= tokens.size()) return std::nullopt;
    head += " for";
    const Token type_token = *tokens[pos + 1];
    const auto type = format_argument_type(std::span<const Token>(&type_token, 1));
    if (!type || plain_word_at(tokens, text, pos + 2) != "language") return std::nullopt;
    const auto language = plain_word_at(tokens, text, pos + 3);
    if (!language) return std::nullopt;
    std::string out = keyword_cell(head) + *type + "\n" + keyword_line("language", 1) + *language;
    pos += 4;
    for (; pos < tokens.size(); ++pos) {
        const auto word = plain_word_at(tokens, text, pos);
        if (word != "restrict" && word != "cascade") break;
        out += "\n\t" + *word;
    }
    for (; pos < tokens.size(); ++pos) {
        if (!token_is_punct(tokens[pos], ";")) return std::nullopt;
    }
    return out;
}

// DROP of every kind: routines and aggregates with their signatures,
// transforms and operators by their own shapes, every other kind (and an
// operator list those cannot read) as an object list.
std::optional<std::string> format_drop(std::span<const Token* const> tokens, std::string_view text) {
    const auto kind = plain_word_at(tokens, text, 1);
    if (!kind) return std::nullopt;
    if (kind == "function" || kind == "procedure" || kind == "routine" || kind == "aggregate") {
        return format_drop_objects(tokens, text, *kind);
    }
    if (kind == "transform") return format_drop_transform(tokens, text);
    if (kind == "operator") {
        const auto next = plain_word_at(tokens, text, 2);
        if (next != "class" && next != "family") {
            if (auto dropped = format_drop_operator(tokens, text)) return dropped;
        }
    }
    std::vector<std::string_view> bare_words(ALTER_EXTRA_WORDS.begin(), ALTER_EXTRA_WORDS.begin() + 3);
    const auto extra = kind_extra_words(drop_object_kind(tokens, drop_names_start(tokens)));
    bare_words.insert(bare_words.end(), extra.begin(), extra.end());
    return format_object_list_statement(tokens, text, DROP_OPTION_WORDS, bare_words);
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
    const std::vector<Token> all = tokenize_without_whitespace(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    const auto first = lowered_word_at(tokens, 0);
    if (!first) return std::nullopt;
    std::optional<std::string> result;
    if (*first == "set" || *first == "reset") {
        result = format_set_or_reset_statement(tokens, text);
    } else if (*first == "begin" || *first == "start") {
        result = format_transaction_start(tokens, text);
    } else if (is_one_of(*first, {"end", "commit", "abort", "rollback", "release", "savepoint", "listen", "notify",
                                  "unlisten", "discard", "checkpoint"})) {
        result = format_sql_fragment(tokens, text, std::nullopt, ONE_LINE_WORDS);
    } else if (*first == "truncate") {
        result = format_object_list_statement(tokens, text, TRUNCATE_OPTION_WORDS, TRUNCATE_OPTION_WORDS);
    } else if (*first == "drop") {
        result = format_drop(tokens, text);
    } else if (*first == "call") {
        result = format_call(tokens, text);
    } else if (*first == "alter") {
        result = format_alter(tokens, text);
    }
    if (!result) return std::nullopt;
    // The statement's own ";" survives the layouts that leave it out.
    if (trim_sql_space_end(text).ends_with(';') && !result->ends_with(';')) result->push_back(';');
    return result;
}

std::optional<std::string> format_listen_notify(std::string_view text, const FormatOptions& /*options*/) {
    const auto line = format_utility_statement(text);
    if (!line) return std::nullopt;
    return leading_phrase_cell(*line, NOTIFICATION_COMMANDS);
}

}  // namespace braxwell::sql_ddl
