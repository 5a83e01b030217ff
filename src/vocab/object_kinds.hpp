// The kinds of object that statements name objects by (COMMENT ON TABLE,
// ALTER FUNCTION ... OWNER TO, GRANT ... ON SCHEMA), with the statement
// families in which each kind may be named.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell {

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

    constexpr bool allows(ObjectKindUse use) const { return (uses & (1U << static_cast<unsigned>(use))) != 0; }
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

// The lookups by context number, as the statements that name objects by
// kind count them: 0 COMMENT ON, SECURITY LABEL and DROP; 1 the member
// objects of ALTER EXTENSION; 2 GRANT and REVOKE; 3 ALTER ... OWNER TO,
// RENAME and SET SCHEMA. Nothing for any other number.
constexpr std::optional<ObjectKindUse> object_kind_use_of_context(int context) {
    if (context < 0 || context > 3) return std::nullopt;
    return static_cast<ObjectKindUse>(context);
}
// find_object_kind for a context number; nothing for an unknown context.
std::optional<ObjectKindMatch> object_kind_at(int context, std::span<const std::string> words, std::size_t start);

// The words a kind lookup reads from tokens: a keyword or identifier fully
// lower-cased, any other token the empty text (which no kind word equals).
// With unquoted_only, a name written in double quotes counts as no word.
std::vector<std::string> kind_words_of(std::span<const Token* const> tokens, bool unquoted_only);

// The words that may stand between DROP's kind and its names: IF EXISTS,
// DROP OWNED BY, DROP USER MAPPING FOR, ONLY, CONCURRENTLY.
inline constexpr std::array<std::string_view, 7> DROP_MODIFIER_WORDS = {"if",   "by",     "not",         "for",
                                                                        "only", "exists", "concurrently"};

// Where the object names of a DROP statement begin (tokens without white
// space, DROP at 0): past the kind and its modifier words; a word spelled
// like a modifier that stands last, or before ",", ";", RESTRICT or CASCADE,
// is taken as a name. ALTER statements use it in the same way.
std::size_t drop_names_start(std::span<const Token* const> tokens);
// The kind of a DROP statement as one lower-case text: the kind's name as
// the table spells it ("materialized view"), else the first word before the
// names that is no modifier; "" when there is none.
std::string drop_object_kind(std::span<const Token* const> tokens, std::size_t names_start);

// True when every word of phrase (lower-case words separated by single
// blanks) equals, byte for byte, the word at the same place of words counted
// from start; false when words runs out first. The words are lower-cased by
// the caller.
bool phrase_matches_words(std::string_view phrase, std::span<const std::string> words, std::size_t start);

// The words that ALTER statements of the kinds without a formatter of their
// own write bare although the tokenizer reads them as identifiers. The
// trailing words of DROP are its first three.
inline constexpr std::array<std::string_view, 7> ALTER_EXTRA_WORDS = {
    "cascade", "restrict", "concurrently", "depends", "mapping", "tables", "options",
};

namespace object_kind_detail {

// Calls visit with every word of the kind names allowed in DROP, in table
// order (duplicates included).
template <typename Visit>
constexpr void for_each_drop_kind_word(Visit visit) {
    for (const ObjectKind& kind : OBJECT_KINDS) {
        if (!kind.allows(ObjectKindUse::CommentOrDrop)) continue;
        std::size_t start = 0;
        while (true) {
            const std::size_t blank = kind.name.find(' ', start);
            visit(kind.name.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
            if (blank == std::string_view::npos) break;
            start = blank + 1;
        }
    }
}

constexpr std::size_t drop_kind_word_count() {
    std::size_t count = 0;
    for_each_drop_kind_word([&count](std::string_view) { ++count; });
    return count;
}

}  // namespace object_kind_detail

// ALTER_EXTRA_WORDS followed by every word of the kind names allowed in DROP
// ("access", "method", "aggregate", ...): the words an ALTER statement's
// head writes bare.
inline constexpr auto ALTER_HEAD_WORDS = [] {
    std::array<std::string_view, ALTER_EXTRA_WORDS.size() + object_kind_detail::drop_kind_word_count()> words{};
    std::size_t n = 0;
    for (const std::string_view word : ALTER_EXTRA_WORDS) words[n++] = word;
    object_kind_detail::for_each_drop_kind_word([&](std::string_view word) { words[n++] = word; });
    return words;
}();

// Every word of the kind names allowed in DROP ("access", "method",
// "aggregate", ...), in table order: the words DROP and TRUNCATE write bare
// in their heads and names.
inline constexpr auto DROP_KIND_WORDS = [] {
    std::array<std::string_view, object_kind_detail::drop_kind_word_count()> words{};
    std::size_t n = 0;
    object_kind_detail::for_each_drop_kind_word([&](std::string_view word) { words[n++] = word; });
    return words;
}();

// The further words that statements on objects of the kind write bare
// (SECURITY DEFINER of a function, REFRESH VERSION of a collation); none
// for most kinds. The kind is compared exactly.
std::span<const std::string_view> kind_extra_words(std::string_view kind);

}  // namespace braxwell
