#include "sql_ddl/sequence.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "definitions/sequence_options.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The action words of ALTER SEQUENCE that its other actions (RENAME, SET
// SCHEMA, SET LOGGED...) may carry, written bare.
constexpr std::array<std::string_view, 7> ALTER_SEQUENCE_OPTION_WORDS = {
    "owned", "increment", "minvalue", "maxvalue", "cache", "start", "cycle",
};

// The statement's tokens without white space and comments.
std::vector<Token> statement_tokens(std::string_view text) { return tokenize_code(statement_body(text)); }

// The head and the sequence's name, then the options after the name, one
// per line; nothing when the name or the options cannot be read.
std::optional<std::string> sequence_definition(std::string_view head, std::span<const Token> tokens,
                                               std::size_t name_at, bool options_required) {
    if (name_at >= tokens.size()) return std::nullopt;
    const std::optional<std::string> name = quote_name_token(tokens[name_at]);
    if (!name) return std::nullopt;
    const auto options = parse_sequence_options(tokens.subspan(name_at + 1));
    if (!options || (options_required && options->empty())) return std::nullopt;
    std::string out = keyword_cell(head) + *name;
    for (const std::string& line : collect_sequence_option_lines(*options)) {
        out += '\n';
        out += line;
    }
    out += ';';
    return out;
}

std::optional<std::string> create_sequence(std::string_view text) {
    const std::vector<Token> tokens = statement_tokens(text);
    if (!is_word_at(tokens, 0, "create")) return std::nullopt;
    std::string head = "create";
    std::size_t at = 1;
    for (std::string_view word : {"temp", "temporary", "unlogged"}) {
        if (is_word_at(tokens, 1, word)) {
            head += " " + std::string(word);
            at = 2;
        }
    }
    if (!is_word_at(tokens, at, "sequence")) return std::nullopt;
    head += " sequence";
    ++at;
    // A sequence may be named if: the three words or none.
    if (is_word_at(tokens, at, "if") && is_word_at(tokens, at + 1, "not") && is_word_at(tokens, at + 2, "exists")) {
        head += " if not exists";
        at += 3;
    }
    return sequence_definition(head, tokens, at, false);
}

// ALTER SEQUENCE whose actions are all sequence options.
std::optional<std::string> format_alter_sequence_options(std::string_view text) {
    const std::vector<Token> tokens = statement_tokens(text);
    if (!is_word_at(tokens, 0, "alter") || !is_word_at(tokens, 1, "sequence")) return std::nullopt;
    // ALTER SEQUENCE if RESTART names a sequence if.
    if (is_word_at(tokens, 2, "if") && is_word_at(tokens, 3, "exists")) {
        return sequence_definition("alter sequence if exists", tokens, 4, true);
    }
    return sequence_definition("alter sequence", tokens, 2, true);
}

}  // namespace

std::optional<std::string> format_create_sequence(std::string_view text, const FormatOptions& /*options*/) {
    if (std::optional<std::string> out = create_sequence(text)) return out;
    return keep_statement(text);
}

std::optional<std::string> format_alter_sequence(std::string_view text, const FormatOptions& /*options*/) {
    if (std::optional<std::string> out = format_alter_sequence_options(text)) return out;
    const std::optional<std::string> out = format_alter_object_statement(text, "sequence", ALTER_SEQUENCE_OPTION_WORDS);
    if (!out) return std::nullopt;
    return canonicalize_sequence_as_type(*out);
}

}  // namespace braxwell::sql_ddl
