/*
 * Pins the exact text that format_sql_fragment gives for loose pieces of SQL: which words are
 * quoted as names, where blanks stand, and how signs and letter case come out. A table row goes
 * through check, which picks the list of bare words, and then through fragment, which tokenizes
 * the text and hands over the tokens without whitespace together with their source. The last test
 * feeds mixed tokens from a fixed seed and asks only that nothing throws and that the result has
 * no outer blanks.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sql_space.hpp"
#include "definitions/fragment.hpp"
#include "definitions/sequence_options.hpp"
#include "text/token.hpp"

namespace braxwell {
namespace {

// Namespace scope gives this static storage, so the spans built over it in check and in the random
// test stay valid for as long as they are used.
constexpr auto SEQUENCE_WORDS = sql_ddl::SEQUENCE_OPTION_WORDS;

// With no phrase and no bare words the tokens have to speak for themselves: "value" is a name
// after the phrase "owner to", and equally when "owner to" stands in the text.
std::string fragment(std::string_view text, std::optional<std::string_view> phrase = std::nullopt,
                     std::span<const std::string_view> bare_words = {}) {
    // Must be a named local: refs holds pointers to these tokens, which would dangle if tokenize's
    // result were a temporary.
    const std::vector<Token> tokens = tokenize(text);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return sql_ddl::format_sql_fragment(refs, text, phrase, bare_words);
}

// One row: the tokens, the words taken to stand before them, whether the sequence option words
// count as bare, and the exact output.
struct Case {
    const char* tokens;
    // Empty optional means that no phrase is given at all; the random test passes an empty phrase
    // as a separate input.
    std::optional<std::string_view> phrase;
    bool sequence_words;
    const char* expected;
};

void check(std::span<const Case> cases) {
    for (const Case& c : cases) {
        // An empty span means that no extra word is bare. With the list "minvalue -5" stays as it
        // is; without it the result is "minvalue" in quotes, then "- 5".
        const auto bare =
            c.sequence_words ? std::span<const std::string_view>(SEQUENCE_WORDS) : std::span<const std::string_view>();
        // The rows share this one assertion, so the message names the tokens and the phrase; "-"
        // stands for a row without a phrase.
        EXPECT_EQ(fragment(c.tokens, c.phrase, bare), c.expected) << c.tokens << " [" << c.phrase.value_or("-") << "]";
    }
}

// Many rows differ from a neighbour in one thing. "a to value" after "rename column" quotes both
// words, while "x to value" after "set" quotes only x, because "to" leads to a name only in a
// rename. Likewise "if" is a keyword before "exists" but a column name in "if cascade".
TEST(SqlFragment, KeywordsBecomeNamesWhereTheWordsBeforeThemSaySo) {
    const Case cases[] = {
        {"CURRENT_USER", "owner to", false, "current_user"},  // reserved: never quoted
        {"alice", "owner to", false, "\"alice\""},
        {"value", "rename to", false, "\"value\""},
        {"a to value", "rename column", false, "\"a\" to \"value\""},
        {"x to value", "set", false, "\"x\" to value"},  // no rename anywhere: stays a word
        {"if exists value cascade", "drop column", false, "if exists \"value\" cascade"},
        {"if not exists value", "add column", false, "if not exists \"value\""},
        {"if cascade", "drop column", false, "\"if\" cascade"},  // "if" without exists is a name here
        {"value", "set schema", false, "\"value\""},
        {"owner to value", std::nullopt, false, "owner to \"value\""},
        {"cluster on value", std::nullopt, false, "cluster on \"value\""},
        {"rename value to x", std::nullopt, false, "rename \"value\" to \"x\""},
        {"value", "set role", false, "\"value\""},
        {"none", "set role", false, "none"},
        {"statistics 100", "set", false, "statistics 100"},
        {"not null", "drop", false, "not null"},
        {"using index idx", "replica identity", false, "using index \"idx\""},
        {"max(x)", std::nullopt, false, "\"max\" (\"x\")"},
        {"for asciiword with simple, english_stem", "alter mapping", false,
         "for \"asciiword\" with \"simple\", \"english_stem\""},
        {"for asciiword with simple, english_stem", std::nullopt, false,
         "for \"asciiword\" with simple, \"english_stem\""},
        // The words of a list after WITH or REPLACE in a mapping name dictionaries.
        {"simple, simple", "alter mapping replace", false, "\"simple\", \"simple\""},
        {"mapping for asciiword with simple", std::nullopt, false, "\"mapping\" for \"asciiword\" with \"simple\""},
    };
    check(cases);
}

// The same word can go either way by its neighbours: "no cycle" stays bare and a lone "cycle" is
// quoted. Inside a list after "options" the item words host and port stay bare, yet f(x) within an
// item is quoted. An unquoted Mixed becomes "mixed", a quoted one keeps its case.
TEST(SqlFragment, IdentifiersAreQuotedUnlessTheyAreOptionWords) {
    const Case cases[] = {
        {"storage external", "set", false, "storage external"},
        {"set data type int", std::nullopt, false, "set data type int"},
        {"no cycle", std::nullopt, false, "no cycle"},
        {"cycle", std::nullopt, false, "\"cycle\""},
        {"initially deferred", std::nullopt, false, "initially deferred"},
        {"check (a > 0)", std::nullopt, false, "check (\"a\" > 0)"},
        {"force row level security", std::nullopt, false, "force row level security"},
        {"enable replica trigger t", std::nullopt, false, "enable replica trigger \"t\""},
        {"set access method heap", std::nullopt, false, "set access method \"heap\""},
        {"no inherit p", std::nullopt, false, "no inherit \"p\""},
        {"(add host 'h', port '5432')", "options", false, "(add host 'h', port '5432')"},
        {"(a f(x), drop b)", "options", false, "(a \"f\" (\"x\"), drop b)"},  // only the list's own items
        {"(add host 'h', port '5432')", std::nullopt, false, "(add \"host\" 'h', \"port\" '5432')"},
        {"\"Mixed\"", std::nullopt, false, "\"Mixed\""},
        {"Mixed", std::nullopt, false, "\"mixed\""},
        {"\"minvalue\" 5", std::nullopt, true, "\"minvalue\" 5"},  // quoted: a name, not the option word
    };
    check(cases);
}

// A type word keeps its bracket close, as in varchar(20), but the quoted "varchar" is a name and
// gets a blank before it. Comments and semicolons leave no trace, so " ; " comes out empty.
TEST(SqlFragment, BlanksBetweenTokens) {
    const Case cases[] = {
        {"varchar(20)", std::nullopt, false, "varchar(20)"},
        {"coalesce(a, b)", std::nullopt, false, "coalesce (\"a\", \"b\")"},
        {"coalesce(a)", std::nullopt, false, "coalesce (\"a\")"},
        {"\"varchar\"(20)", std::nullopt, false, "\"varchar\" (20)"},
        {"a=b", std::nullopt, false, "\"a\" = \"b\""},
        {"'x'::text", std::nullopt, false, "'x':: text"},
        {"a[1]", std::nullopt, false, "\"a\"[ 1]"},
        {"x .+", std::nullopt, false, "\"x\".+"},
        {"{a}", std::nullopt, false, "{ \"a\" }"},
        {"a +", std::nullopt, false, "\"a\" +"},  // the blank after a final operator is trimmed
        {"a /* note */ , b ;", std::nullopt, false, "\"a\", \"b\""},
        {"", std::nullopt, false, ""},
        {" ; ", std::nullopt, false, ""},
    };
    check(cases);
}

// A minus is a sign at the start or after a bare word, and an operator with blanks on both sides
// after a quoted name or a closing bracket. So the word list decides how "minvalue -5" is spaced.
TEST(SqlFragment, SignsGlueToTheirNumberAfterAWord) {
    const Case cases[] = {
        {"increment by -1", std::nullopt, true, "increment by -1"},
        {"minvalue -5", std::nullopt, true, "minvalue -5"},
        {"minvalue -5", std::nullopt, false, "\"minvalue\" - 5"},
        {"\"minvalue\" -5", std::nullopt, true, "\"minvalue\" - 5"},
        {"-1", std::nullopt, false, "-1"},
        {"(a) -1", std::nullopt, false, "(\"a\") - 1"},
    };
    check(cases);
}

TEST(SqlFragment, WordsAreLowerCasedBeyondAscii) {
    // The tokenizer folds ASCII letters only; a bare word is written fully
    // lower-cased, a quoted one as the tokenizer holds it.
    constexpr std::array<std::string_view, 1> bare = {"äb"};
    // The tokenizer holds this word as "Äb", which is not in the list; it is found as "äb" only if
    // it is lower-cased beyond ASCII before the comparison.
    EXPECT_EQ(fragment("ÄB", std::nullopt, bare), "äb");
    EXPECT_EQ(fragment("ÄB", std::nullopt, {}), "\"Äb\"");
}

TEST(SqlFragment, RandomTokenSoupGivesATrimmedText) {
    // The line comment carries its own line feed, or it would swallow the pieces after it. The
    // \xff\xfe piece is not valid UTF-8.
    const std::vector<std::string> pieces = {
        "(",      ")",     ",",       ";",        "[",      "]",     ".",       "+",        "-",
        "::",     "=",     "1",       "-2",       "'s'",    "$$b$$", "\"Q\"",   "a.b",      "to",
        "rename", "with",  "replace", "mapping",  "if",     "not",   "exists",  "options",  "add",
        "value",  "max",   "varchar", "coalesce", "column", "role",  "session", "storage",  "no",
        "cycle",  "check", "json",    "/* c */",  "-- l\n", "x",     "ÄÖ",      "\xff\xfe", " ",
    };
    // Includes an empty phrase and one with two blanks between its words.
    const std::vector<std::optional<std::string_view>> phrases = {std::nullopt, "",        "owner to", "alter  mapping",
                                                                  "rename",     "options", "with"};
    // The standard fixes this generator's sequence, so a failing round comes back on each run.
    // Adding a draw or a piece changes the rounds after it.
    std::mt19937 random(5140);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // From 0 to 23 pieces; 0 gives an empty text and no tokens.
        const int n = static_cast<int>(random() % 24);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()] + " ";
        const std::vector<Token> tokens = tokenize(text);
        const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
        const auto phrase = phrases[random() % phrases.size()];
        const auto bare =
            random() % 2 == 0 ? std::span<const std::string_view>(SEQUENCE_WORDS) : std::span<const std::string_view>();
        // A source shorter than the tokens' offsets must be read safely too.
        for (const std::string_view source : {std::string_view(text), std::string_view()}) {
            // Declared outside the macro, whose statement has a scope of its own, so that the next
            // check can read it.
            std::string out;
            ASSERT_NO_THROW(out = sql_ddl::format_sql_fragment(refs, source, phrase, bare)) << text;
            EXPECT_EQ(out, trim_sql_space(out)) << text;
        }
    }
}

}  // namespace
}  // namespace braxwell
