// The utility statements that the pipeline formats itself: COMMENT ON, DO,
// EXPLAIN, COPY, the maintenance statements and the session statements; the
// SET and RESET clauses shared with the ALTER and routine formatters; and
// the table of object kinds that statements name objects by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell {

// Never declines: what it cannot lay out comes back with a Statement warning.
std::optional<std::string> format_comment_on(std::string_view text, const FormatOptions& options);
// The formatters below give nothing for a statement they do not model.
std::optional<std::string> format_explain(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_copy(std::string_view text, const FormatOptions& options);
// VACUUM, ANALYZE, CLUSTER, REINDEX and LOCK.
std::optional<std::string> format_maintenance(std::string_view text, const FormatOptions& options);
// SHOW, SET, RESET, SAVEPOINT, RELEASE and ROLLBACK TO, each on one line.
std::optional<std::string> format_session_statement(std::string_view text, const FormatOptions& options);

// ---- Utility option lists (EXPLAIN, COPY, VACUUM, ANALYZE, CLUSTER, REINDEX) ----

// The word in ASCII lower case; "analyse" becomes "analyze".
std::string normalize_option_name(std::string_view word);
// True for an unquoted keyword or identifier token spelling the word in any
// ASCII case. A name written in double quotes is never a word.
bool token_is_word(const Token& token, std::string_view word);
// The options between a list's parentheses (the tokens without white
// space, the parentheses excluded), one normalised item per top-level
// comma, sorted stably by the order table (unknown names last, in input
// order). Nothing when a token has no place in an option list.
std::optional<std::vector<std::string>> parse_option_items(std::span<const Token* const> tokens,
                                                           std::span<const std::string_view> order);
// The items of parse_option_items joined by ", ", without the parentheses.
std::optional<std::string> format_option_list(std::span<const Token* const> tokens,
                                              std::span<const std::string_view> order);
// The index of the ")" that closes the "(" at open; nothing when the
// tokens run out first.
std::optional<std::size_t> matching_paren_index(std::span<const Token* const> tokens, std::size_t open);

struct NameList {
    std::vector<std::string> names;  // each fully quoted
    std::size_t next = 0;            // the index after the closing ")"
};
// The "(" name {"," name} ")" group at open; nothing for an empty or
// malformed list.
std::optional<NameList> parse_name_list(std::span<const Token* const> tokens, std::size_t open);

// ---- Session statements and SET / RESET clauses ----

// SET [SESSION | LOCAL] name {TO | =} values, or SET name FROM CURRENT, from
// the statement's tokens without white space (a final ";" may stand last).
// Nothing for SET forms that name no plain parameter (SET TIME ZONE, SET
// ROLE, SET SESSION AUTHORIZATION, ...).
std::optional<std::string> format_set_statement(std::span<const Token* const> tokens);
// A SET or RESET parameter action as a clause of a larger statement
// (ALTER SYSTEM, ALTER FUNCTION): "\tset\t\t..." or "\treset\t\t...".
// tokens are the action's tokens without white space, indexing source.
std::optional<std::string> format_set_or_reset(std::span<const Token* const> tokens, std::string_view source);
// "\tset\t\t{name}\n\t\tto\t{values}" with the values one per line at the
// value column, or "\tset\t\t{name}\n\t\tfrom current" without a value. A
// value the setting renderer does not take is written trimmed, as one item.
std::string format_set_clause(std::string_view name, std::optional<std::string_view> value);
// The comma-separated values of a setting in canonical form: keywords in
// lower case, on/off/yes/no bare, other identifiers quoted, literals and
// numbers as written, a sign glued to its number. Nothing when a token does
// not belong in a setting value or no value is left.
std::optional<std::vector<std::string>> format_setting_values(std::span<const Token* const> tokens);
// A parameter name as written in source, each dotted part in double quotes
// and lower case. Parameter names compare without regard to ASCII case, so
// only ASCII letters are lowered; a name whose parts cannot be split at
// every "." without changing them (a quoted part holding a dot at its edge,
// edge blanks or edge quotes) keeps its own parts. Never fails.
std::string quote_qualified_name(std::string_view text);

// ---- Object kinds ----

// The statement families that name objects by kind. Their values are the
// contexts 0 to 3 of the lookups by context number.
enum class ObjectKindUse : std::uint8_t {
    CommentOrDrop = 0,           // COMMENT ON, SECURITY LABEL, DROP
    ExtensionMember = 1,         // ALTER EXTENSION ADD and DROP
    Grant = 2,                   // GRANT and REVOKE ... ON
    AlterOwnerRenameSchema = 3,  // ALTER ... OWNER TO, RENAME TO, SET SCHEMA
};

struct ObjectKind {
    std::string_view name;  // one to three lower-case words, single blanks
    std::uint8_t uses = 0;  // bit (1 << use) for every family that allows it

    constexpr bool allows(ObjectKindUse use) const {
        return (uses & (1U << static_cast<unsigned>(use))) != 0;
    }
};

namespace object_kind_uses {
inline constexpr std::uint8_t C = 1U << 0;  // CommentOrDrop
inline constexpr std::uint8_t E = 1U << 1;  // ExtensionMember
inline constexpr std::uint8_t G = 1U << 2;  // Grant
inline constexpr std::uint8_t A = 1U << 3;  // AlterOwnerRenameSchema
}  // namespace object_kind_uses

// In alphabetical order.
inline constexpr std::array<ObjectKind, 47> OBJECT_KINDS = [] {
    using namespace object_kind_uses;
    return std::array<ObjectKind, 47>{{
        {"access method", C | E},
        {"aggregate", C | E | G | A},
        {"cast", C | E},
        {"collation", C | E | A},
        {"conversion", C | E | A},
        {"database", C | G | A},
        {"domain", C | E | G | A},
        {"event trigger", C | E | A},
        {"extension", C},
        {"foreign data wrapper", C | E | G | A},
        {"foreign server", G},
        {"foreign table", C | E | A},
        {"function", C | E | G | A},
        {"group", C},
        {"index", C | A},
        {"language", C | E | G | A},
        {"large object", C | G | A},
        {"materialized view", C | E | A},
        {"operator", C | E | A},
        {"operator class", C | E | A},
        {"operator family", C | E | A},
        {"owned", C},
        {"parameter", G},
        {"policy", C},
        {"procedural language", C | E},
        {"procedure", C | E | G | A},
        {"publication", C | A},
        {"role", C},
        {"routine", C | E | G | A},
        {"rule", C},
        {"schema", C | E | G | A},
        {"sequence", C | E | G | A},
        {"server", C | E | A},
        {"statistics", C | A},
        {"subscription", C | A},
        {"table", C | E | G | A},
        {"tablespace", C | G | A},
        {"text search configuration", C | E | A},
        {"text search dictionary", C | E | A},
        {"text search parser", C | E},
        {"text search template", C | E},
        {"transform", C | E},
        {"trigger", C},
        {"type", C | E | G | A},
        {"user", C},
        {"user mapping", C},
        {"view", C | E | A},
    }};
}();

struct ObjectKindMatch {
    std::string_view name;  // as OBJECT_KINDS spells it
    std::size_t word_count = 0;
};

// The kind allowed in the family whose words stand in words from start on
// (words lower-cased by the caller); the longest name wins, so "operator
// class" beats "operator". Nothing when no kind matches.
std::optional<ObjectKindMatch> find_object_kind(ObjectKindUse use, std::span<const std::string> words,
                                                std::size_t start = 0);

// ---- COMMENT ON ----

// An object name written as a designator: trimmed; a text holding white
// space or "(" comes back as it is; otherwise every name token in double
// quotes (keywords too, a dotted name part by part) and everything else as
// written, joined without blanks.
std::string format_comment_target(std::string_view text);

}  // namespace braxwell
