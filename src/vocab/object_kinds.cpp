/*
 * Recognises object kinds in statement words and finds where the object names of a statement
 * begin. Tokens become lower-case words through kind_words_of, and find_object_kind tries the
 * kinds of a shared table against them with phrase_matches_words. On top of that, drop_names_start
 * steps over the kind and its modifiers, and drop_object_kind reads the kind from the words before
 * a given names index. Matching is exact, so words have to be in lower case beforehand.
 */
#include "vocab/object_kinds.hpp"

#include <algorithm>

#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

// True when the phrase's words stand in order from start; further words may follow. Runs of blanks
// in the phrase count as one.
bool phrase_matches_words(std::string_view phrase, std::span<const std::string> words, std::size_t start) {
    // Every kind is tried at each place: the first letter tells most apart.
    if (!phrase.empty() && phrase[0] != ' ' &&
        (start >= words.size() || words[start].empty() || words[start][0] != phrase[0])) {
        return false;
    }
    std::size_t index = start;
    std::size_t pos = 0;
    // Setting pos one past the blank ends the loop after the last word. For "foreign table" pos
    // goes 0, 8, 14, and 14 is beyond the size of 13.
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

std::optional<ObjectKindMatch> find_object_kind(ObjectKindUse use, std::span<const std::string> words,
                                                std::size_t start) {
    std::optional<ObjectKindMatch> best;
    for (const ObjectKind& kind : OBJECT_KINDS) {
        if (!kind.allows(use) || !phrase_matches_words(kind.name, words, start)) continue;
        const std::size_t count = split_sql_words(kind.name).size();
        // The match with the most words wins, so a two-word kind beats a one-word kind at the same
        // place. Between equal counts the later table entry wins.
        if (!best || count >= best->word_count) best = ObjectKindMatch{kind.name, count};
    }
    return best;
}

std::optional<ObjectKindMatch> object_kind_at(int context, std::span<const std::string> words, std::size_t start) {
    const std::optional<ObjectKindUse> use = object_kind_use_of_context(context);
    if (!use) return std::nullopt;
    return find_object_kind(*use, words, start);
}

std::vector<std::string> kind_words_of(std::span<const Token* const> tokens, bool unquoted_only) {
    std::vector<std::string> words;
    words.reserve(tokens.size());
    for (const Token* token : tokens) {
        const bool word = is_word_token(*token) && !(unquoted_only && written_quoted(*token));
        // A token that doesn't count as a word leaves an empty string and not a gap, so index i in
        // words is still token i. drop_names_start relies on this.
        words.push_back(word ? to_lower_unicode(token->text) : std::string());
    }
    return words;
}

namespace {

bool is_drop_modifier(std::string_view word) {
    return std::find(DROP_MODIFIER_WORDS.begin(), DROP_MODIFIER_WORDS.end(), word) != DROP_MODIFIER_WORDS.end();
}

}  // namespace

// For DROP TABLE IF EXISTS t the kind takes pos from 1 to 2, IF EXISTS takes it to 4, and 4 is the
// index of t. Quoted words are blanked, so a name written "if" isn't taken for a modifier.
std::size_t drop_names_start(std::span<const Token* const> tokens) {
    const std::vector<std::string> words = kind_words_of(tokens, true);
    std::size_t pos = 1;
    if (const auto kind = find_object_kind(ObjectKindUse::CommentOrDrop, words, 1)) pos += kind->word_count;
    const std::size_t base = pos;
    // IF, NOT and EXISTS are modifiers only as IF EXISTS or IF NOT EXISTS,
    // and BY only after OWNED: alone, such a word is the name (ALTER SCHEMA
    // by RENAME TO x).
    while (pos < tokens.size() && is_drop_modifier(words[pos])) {
        if (words[pos] == "if") {
            const bool not_exists = pos + 2 < words.size() && words[pos + 1] == "not" && words[pos + 2] == "exists";
            if (!not_exists && (pos + 1 >= words.size() || words[pos + 1] != "exists")) break;
            pos += not_exists ? 3 : 2;
            continue;
        }
        // A NOT or EXISTS seen here belongs to no IF, as the branch above consumes the full forms
        // whole. Looking at pos - 1 is valid because pos starts at 1.
        if (words[pos] == "not" || words[pos] == "exists" || (words[pos] == "by" && words[pos - 1] != "owned")) break;
        ++pos;
    }
    const bool skipped = pos > base;
    // If the tokens end after a skipped modifier, the last token is taken as the name. With
    // nothing skipped, the result may be tokens.size() or more, so it has to be checked before it
    // is used as an index.
    if (pos >= tokens.size()) return skipped ? tokens.size() - 1 : base;
    // A modifier word right before a list end, RESTRICT or CASCADE was the
    // name: DROP TABLE exists; DROP TABLE if, b.
    const Token& token = *tokens[pos];
    const bool behaviour = words[pos] == "restrict" || words[pos] == "cascade";
    const bool ends_names = token.is(TokenKind::Punct, ",") || token.is(TokenKind::Punct, ";") || behaviour;
    // After IF EXISTS comes a name, whatever it spells: DROP SCHEMA IF
    // EXISTS restrict drops the schema named restrict.
    if (behaviour && pos >= base + 2 && words[pos - 2] == "if" && words[pos - 1] == "exists") return pos;
    // The step back needs a skipped modifier; without one, pos - 1 would be the kind or the
    // statement's first word.
    return ends_names && skipped ? pos - 1 : pos;
}

std::string drop_object_kind(std::span<const Token* const> tokens, std::size_t names_start) {
    // An index equal to the size is accepted, since the loop stops before it. With names_start at
    // 0 or 1 no words are gathered and the result is empty.
    if (names_start > tokens.size()) return {};
    std::vector<std::string> words;
    for (std::size_t i = 1; i < names_start; ++i) {
        const Token& token = *tokens[i];
        if (!is_word_token(token) || written_quoted(token)) continue;
        std::string word = to_lower_unicode(token.text);
        if (!is_drop_modifier(word)) words.push_back(std::move(word));
    }
    if (words.empty()) return {};
    if (const auto kind = find_object_kind(ObjectKindUse::CommentOrDrop, words)) return std::string(kind->name);
    // With no known kind, the first word that is no modifier stands in for it.
    return words.front();
}

// The arrays are static, so the returned spans stay valid after the call. A kind not listed, or
// not in lower case, gets an empty span.
std::span<const std::string_view> kind_extra_words(std::string_view kind) {
    static constexpr std::array<std::string_view, 18> ROUTINE = {
        "external", "security", "definer",   "invoker", "leakproof", "parallel", "safe", "unsafe",  "restricted",
        "called",   "input",    "immutable", "stable",  "volatile",  "cost",     "rows", "support", "depends",
    };
    static constexpr std::array<std::string_view, 3> DATABASE = {"force", "connection", "version"};
    static constexpr std::array<std::string_view, 1> VERSION = {"version"};
    static constexpr std::array<std::string_view, 2> SUBSCRIPTION = {"publication", "connection"};
    static constexpr std::array<std::string_view, 2> USER_MAPPING = {"server", "public"};
    static constexpr std::array<std::string_view, 1> FOREIGN_TABLE = {"inherit"};
    static constexpr std::array<std::string_view, 1> OPERATOR_FAMILY = {"storage"};
    static constexpr std::array<std::string_view, 2> FOREIGN_DATA_WRAPPER = {"validator", "handler"};
    if (kind == "function" || kind == "procedure" || kind == "routine") return ROUTINE;
    if (kind == "database") return DATABASE;
    if (kind == "server" || kind == "collation") return VERSION;
    if (kind == "subscription") return SUBSCRIPTION;
    if (kind == "user mapping") return USER_MAPPING;
    if (kind == "foreign table") return FOREIGN_TABLE;
    if (kind == "operator family") return OPERATOR_FAMILY;
    if (kind == "foreign data wrapper") return FOREIGN_DATA_WRAPPER;
    return {};
}

}  // namespace braxwell
