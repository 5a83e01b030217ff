/*
 * Pins down the lookup of object kinds and the layout of COMMENT ON statements, with tables of
 * inputs and exact expected outputs and then with random pieces of SQL. The lookup tests go
 * through two small adapters that turn text into words and a found kind into one comparable
 * string. The formatter tests keep three outcomes apart: a laid out statement, std::nullopt when
 * the formatter declines, and the statement kept as written with one warning. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "definitions/signatures.hpp"
#include "sql_ddl/general.hpp"
#include "utility/comment_on.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::utility {
namespace {

// Copies each word into a string of its own, so the result outlives the text it was split from.
// Nothing is lowered here, so a test passes the case it wants looked up.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    for (const auto word : split_sql_words(text)) words.emplace_back(word);
    return words;
}

// Joins the name and the word count, so one comparison checks both: "user mapping for" gives "user
// mapping/2". The count covers the words of the kind alone, not those skipped by start.
std::optional<std::string> kind_of(ObjectKindUse use, std::string_view text, std::size_t start = 0) {
    const auto found = find_object_kind(use, words_of(text), start);
    // No match stays std::nullopt, which lets a case expect it like any other result.
    if (!found) return std::nullopt;
    return std::string(found->name) + "/" + std::to_string(found->word_count);
}

TEST(ObjectKinds, TableIsOrderedAndWellFormed) {
    std::size_t owner_kinds = 0;
    for (std::size_t i = 0; i < OBJECT_KINDS.size(); ++i) {
        const ObjectKind& kind = OBJECT_KINDS[i];
        if (i > 0) {
            // Strictly less, so a duplicate name fails as well as one out of order. The first
            // entry has no predecessor and is skipped.
            EXPECT_LT(OBJECT_KINDS[i - 1].name, kind.name);
        }
        const auto words = words_of(kind.name);
        EXPECT_TRUE(words.size() >= 1 && words.size() <= 3) << kind.name;
        // An entry with no uses would belong to no statement family.
        EXPECT_NE(kind.uses, 0) << kind.name;
        if (kind.allows(ObjectKindUse::AlterOwnerRenameSchema)) ++owner_kinds;
    }
    // Adding a kind to this family, or taking one away, means changing this number too.
    EXPECT_EQ(owner_kinds, 30U);
}

// Where one name begins another, the longer one must win if all its words are there: "operator
// class oc" is a two-word kind, while "operator + (" falls back to the single word because "+"
// continues no name. The family is checked as well, so the same words can give a kind for one use
// and nothing for another.
TEST(ObjectKinds, LongestNameOfTheFamilyWins) {
    const struct {
        ObjectKindUse use;
        const char* words;
        std::optional<std::string> kind;
    } cases[] = {
        {ObjectKindUse::CommentOrDrop, "operator class oc", "operator class/2"},
        {ObjectKindUse::CommentOrDrop, "operator + (", "operator/1"},
        {ObjectKindUse::CommentOrDrop, "text search configuration", "text search configuration/3"},
        {ObjectKindUse::CommentOrDrop, "foreign data wrapper", "foreign data wrapper/3"},
        {ObjectKindUse::CommentOrDrop, "user mapping for", "user mapping/2"},
        {ObjectKindUse::CommentOrDrop, "user x", "user/1"},
        {ObjectKindUse::CommentOrDrop, "text search", std::nullopt},  // too few words
        {ObjectKindUse::CommentOrDrop, "column t.c", std::nullopt},
        {ObjectKindUse::CommentOrDrop, "Table t", std::nullopt},  // the caller lowers the words
        {ObjectKindUse::CommentOrDrop, "", std::nullopt},
        // Each family has its own kinds.
        {ObjectKindUse::CommentOrDrop, "foreign server s", std::nullopt},
        {ObjectKindUse::Grant, "foreign server s", "foreign server/2"},
        {ObjectKindUse::Grant, "parameter p", "parameter/1"},
        {ObjectKindUse::Grant, "operator class", std::nullopt},
        {ObjectKindUse::ExtensionMember, "text search parser p", "text search parser/3"},
        {ObjectKindUse::ExtensionMember, "extension e", std::nullopt},
        {ObjectKindUse::AlterOwnerRenameSchema, "operator family f", "operator family/2"},
        {ObjectKindUse::AlterOwnerRenameSchema, "trigger t", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(kind_of(c.use, c.words), c.kind) << c.words;
    // From a start position, as after ALTER EXTENSION e ADD.
    EXPECT_EQ(kind_of(ObjectKindUse::ExtensionMember, "alter extension e add event trigger t", 4), "event trigger/2");
    // The text has four words, so start 4 is one past the last. That must give no kind rather than
    // a read beyond the end.
    EXPECT_EQ(kind_of(ObjectKindUse::ExtensionMember, "alter extension e add", 4), std::nullopt);
}

TEST(ObjectKinds, PhraseMatchesWords) {
    const std::vector<std::string> words = {"drop", "text", "search", "parser"};
    // Matching begins at index 1, past "drop".
    EXPECT_TRUE(phrase_matches_words("text search parser", words, 1));
    // The phrase may end before the words do; "parser" is left over and doesn't matter.
    EXPECT_TRUE(phrase_matches_words("text search", words, 1));
    EXPECT_FALSE(phrase_matches_words("text search parser", words, 0));
    // The phrase is longer than what is left: two words remain from index 2, and three are needed.
    EXPECT_FALSE(phrase_matches_words("search parser x", words, 2));
    // A start far beyond the four words is a plain mismatch, not an error.
    EXPECT_FALSE(phrase_matches_words("parser", words, 9));
    EXPECT_FALSE(phrase_matches_words("Drop", words, 0));  // exact bytes
}

// With tab stops every 8 columns, the target, the "on" object and the value all begin at column
// 24. "comment on rule" has 15 characters and needs two tabs, "comment on table" has 16 and needs
// one. "comment on foreign table" fills all 24, so its target moves to the next line behind three
// tabs. The result ends in exactly one ";" whether the input had none, one or two.
TEST(CommentOn, Layout) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"COMMENT ON TABLE MySchema.MyTable IS 'x'", "comment on table\t\"myschema\".\"mytable\"\n\tis\t\t'x';"},
        {"COMMENT ON COLUMN t.c IS NULL;", "comment on column\t\"t\".\"c\"\n\tis\t\tnull;"},
        {"comment  on\ttrigger trg\n ON tbl IS 'x';;", "comment on trigger\t\"trg\"\n\ton\t\t\"tbl\"\n\tis\t\t'x';"},
        {"COMMENT ON CONSTRAINT c ON DOMAIN d IS 'x'",
         "comment on constraint\t\"c\"\n\ton\t\tdomain \"d\"\n\tis\t\t'x';"},
        // A table called domain is no domain.
        {"COMMENT ON CONSTRAINT c ON domain IS 'x'", "comment on constraint\t\"c\"\n\ton\t\t\"domain\"\n\tis\t\t'x';"},
        {"COMMENT ON RULE r ON s.t IS 'x'", "comment on rule\t\t\"r\"\n\ton\t\t\"s\".\"t\"\n\tis\t\t'x';"},
        {"COMMENT ON OPERATOR CLASS oc USING btree IS 'x'",
         "comment on operator class\n\t\t\t\"oc\" using \"btree\"\n\tis\t\t'x';"},
        {"COMMENT ON OPERATOR FAMILY s.f USING Hash IS 'x'",
         "comment on operator family\n\t\t\t\"s\".\"f\" using \"hash\"\n\tis\t\t'x';"},
        {"COMMENT ON TEXT SEARCH CONFIGURATION cfg IS 'x'",
         "comment on text search configuration\n\t\t\t\"cfg\"\n\tis\t\t'x';"},
        {"COMMENT ON FOREIGN TABLE ft IS 'x'", "comment on foreign table\n\t\t\t\"ft\"\n\tis\t\t'x';"},
        {"COMMENT ON LARGE OBJECT 42 IS 'x'", "comment on large object\t42\n\tis\t\t'x';"},
        {"COMMENT ON TABLE user IS 'x'", "comment on table\t\"user\"\n\tis\t\t'x';"},
        // In a type name a keyword names a built-in type: "char" would be
        // another type than char (bpchar), "int" no type at all.
        {"COMMENT ON TYPE char IS 'x'", "comment on type\t\tchar\n\tis\t\t'x';"},
        {"COMMENT ON DOMAIN Int IS 'x'", "comment on domain\tint\n\tis\t\t'x';"},
        {"COMMENT ON TYPE s.Mood IS 'x'", "comment on type\t\t\"s\".\"mood\"\n\tis\t\t'x';"},
        // An IS in a literal, a quoted name or brackets is no separator, nor
        // is one right after a dot.
        {"COMMENT ON TABLE \"is\" IS 'is'", "comment on table\t\"is\"\n\tis\t\t'is';"},
        {"COMMENT ON COLUMN t.is IS 'x'", "comment on column\t\"t\".\"is\"\n\tis\t\t'x';"},
        // Targets with blanks or brackets that no designator reads stay as
        // written, collapsed.
        {"COMMENT ON CAST (a is b) IS 'x'", "comment on cast\t\t(a is b)\n\tis\t\t'x';"},
        {"COMMENT ON CAST (x  int AS 'y') IS 'x'", "comment on cast\t\t(x int AS 'y')\n\tis\t\t'x';"},
        {"COMMENT ON TABLE \"My  Table\" IS 'x'", "comment on table\t\"My  Table\"\n\tis\t\t'x';"},
        // Casts, operators and transforms by their designators.
        {"COMMENT ON CAST (BigInt AS text) IS 'x'", "comment on cast\t\t(int8 as text)\n\tis\t\t'x';"},
        {"COMMENT ON OPERATOR = (int4, int4) IS 'x'", "comment on operator\t= (int4, int4)\n\tis\t\t'x';"},
        {"COMMENT ON TRANSFORM FOR hstore\n  LANGUAGE sql IS 'x'",
         "comment on transform\tfor hstore language sql\n\tis\t\t'x';"},
        {"COMMENT ON TABLE t IS 'a;';", "comment on table\t\"t\"\n\tis\t\t'a;';"},
        {"COMMENT ON TABLE t IS 'two\nlines'", "comment on table\t\"t\"\n\tis\t\t'two\nlines';"},
    };
    for (const auto& c : cases) {
        // A declined statement has no value, so value() throws and the test fails instead of
        // comparing nothing.
        auto [out, warnings] = collect_warnings([&] { return format_comment_on(c.in, {}).value(); });
        EXPECT_EQ(out, c.out) << c.in;
        // Matching text isn't enough: a target kept as written, such as "(a is b)", still counts
        // as a statement that was read, so it must not warn.
        EXPECT_TRUE(warnings.empty()) << c.in;
    }
}

// Signatures are reduced to what the expected texts show: argument names and the IN mode go, OUT
// and VARIADIC stay, and type names take one spelling, so "a integer" becomes "int4" and "c int[]"
// becomes "int4[]". Unlike in the layout cases above, a ";" appears only if the input had one, and
// it moves up against the value.
TEST(CommentOn, RoutineSignatures) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"COMMENT ON FUNCTION f(int4) IS 'x';", "comment on function\t\"f\" (int4)\n\tis\t\t'x';"},
        {"COMMENT ON FUNCTION f(int4) IS 'x' \n ;", "comment on function\t\"f\" (int4)\n\tis\t\t'x';"},
        {"COMMENT ON FUNCTION S.F ( a ,\n b ) IS 'x'", "comment on function\t\"s\".\"f\" (a, b)\n\tis\t\t'x'"},
        {"COMMENT ON AGGREGATE max(*) IS 'x'", "comment on aggregate\t\"max\" (*)\n\tis\t\t'x'"},
        {"COMMENT ON PROCEDURE p() IS 'x'", "comment on procedure\t\"p\" ()\n\tis\t\t'x'"},
        {"COMMENT ON ROUTINE \"R\"(text) IS NULL", "comment on routine\t\"R\" (text)\n\tis\t\tnull"},
        // The statement's ";" ends the text, after the value.
        {"COMMENT ON ROUTINE r(text) IS NULL;", "comment on routine\t\"r\" (text)\n\tis\t\tnull;"},
        {"COMMENT ON FUNCTION f(IN a integer, OUT b text, VARIADIC c int[]) IS 'x'",
         "comment on function\t\"f\" (int4, out text, variadic int4[])\n\tis\t\t'x'"},
        {"COMMENT ON AGGREGATE pct(float8 ORDER BY anyelement) IS 'x'",
         "comment on aggregate\t\"pct\" (float8 order by anyelement)\n\tis\t\t'x'"},
        // Named without an argument list: the name alone, never "()".
        {"COMMENT ON FUNCTION S.F IS 'x';", "comment on function\t\"s\".\"f\"\n\tis\t\t'x';"},
        {"COMMENT ON PROCEDURE p\nIS 'a (b)'", "comment on procedure\t\"p\"\n\tis\t\t'a (b)'"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_comment_on(c.in, {}).value(), c.out) << c.in;
}

TEST(CommentOn, RoutinesItCannotReadGoToTheGenericFormatter) {
    // Each is declined, and the dispatcher gives it to the generic formatter.
    const char* cases[] = {
        "COMMENT ON AGGREGATE a IS 'x'",       // an aggregate is named with its arguments
        "COMMENT ON FUNCTION f extra IS 'x'",  // nothing may be dropped
        "COMMENT ON FUNCTION 'f' IS 'x'",      // no name
        "COMMENT ON FUNCTION IS 'x'",
        "COMMENT ON FUNCTION f(int IS 'x'",
        "COMMENT ON FUNCTION f(int)",
        "COMMENT ON FUNCTION f(int) extra IS 'x'",  // nothing may be dropped
        // An argument it cannot read: leaving it out would name another
        // overload.
        "COMMENT ON FUNCTION f(int, 'x') IS 'x'",
        "COMMENT ON FUNCTION f(a b c) IS 'x'",
    };
    for (const char* text : cases) {
        // Returning the input unchanged would fail here too; declining means no value at all.
        EXPECT_EQ(format_comment_on(text, {}), std::nullopt) << text;
    }
}

// Unlike a declined routine, these statements do return a value: their own text. White space at
// the end is dropped, except where the text doesn't begin with COMMENT ON and comes back byte for
// byte.
TEST(CommentOn, KeepsWhatItCannotReadWithAWarning) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"COMMENT x ON TABLE t IS 'x'  ", "COMMENT x ON TABLE t IS 'x'  "},  // not comment on: unchanged
        {"COMMENT ON TABLE t  ", "COMMENT ON TABLE t"},                      // no IS
        {"COMMENT ON TABLE t (IS 'x')", "COMMENT ON TABLE t (IS 'x')"},
        {"COMMENT ON 'x' IS 'y'\n", "COMMENT ON 'x' IS 'y'"},  // no kind word
        {"COMMENT ON is IS 'x'", "COMMENT ON is IS 'x'"},      // IS among the kind words
        {"COMMENT ON", "COMMENT ON"},
    };
    for (const auto& c : cases) {
        auto [out, warnings] = collect_warnings([&] { return format_comment_on(c.in, {}).value(); });
        EXPECT_EQ(out, c.out) << c.in;
        // ASSERT and not EXPECT, because the next lines index warnings[0], which an empty vector
        // doesn't have. A failure leaves the test, so the cases after it don't run.
        ASSERT_EQ(warnings.size(), 1U) << c.in;
        EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
        // The warning carries the text as returned, so without the blanks that were cut from its
        // end.
        EXPECT_EQ(warnings[0].message, c.out);
    }
}

// Text that reads as one name is lowered and quoted part by part, while a part already in quotes
// keeps its case. Anything else comes back without its outer blanks: "a . b c" is more than one
// name, so even the blanks around its dot stay.
TEST(CommentOn, CommentTarget) {
    // Some literals below are split after a hex escape. An escape takes every hex digit that
    // follows, and "b" is one, so "\x0bb" would not mean a vertical tab and then a letter.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  ", ""},
        {" A.b ", "\"a\".\"b\""},
        {"\"X\"", "\"X\""},
        {"table", "\"table\""},
        {"a\x0b"
         "b",
         "a\x0b"
         "b"},  // a vertical tab is white space here
        // A no-break space is a byte of the name to PostgreSQL: one name.
        {"a\xC2\xA0"
         "b",
         "\"a\xC2\xA0"
         "b\""},
        {"f(x)", "f(x)"},
        {"-1", "-1"},
        {"s.*", "\"s\".*"},
        // Blanks around the dots of one name change nothing.
        {"S . T", "\"s\".\"t\""},
        {"s .\n \"My T\" . c", "\"s\".\"My T\".\"c\""},
        {"\"a b\"", "\"a b\""},
        {"a b", "a b"},
        {"a . b c", "a . b c"},
    };
    for (const auto& c : cases) EXPECT_EQ(sql_ddl::format_name_designator(c.in), c.out) << c.in;
}

// The calls have to come back for any input, including literals, comments and brackets that are
// never closed. An exception would fail the test; what is returned is checked only for its size.
TEST(CommentOn, NeverFails) {
    const std::vector<std::string> pieces = {
        "comment", "on",         "is",     "IS",     "table", "function", "operator", "class", "using",
        "trigger", "constraint", "domain", "type",   "text",  "search",   "x",        "t.is",  ".",
        "\"q\"",   "'s'",        "$$d$$",  "null",   "(",     ")",        ",",        ";",     " ",
        "\n",      "\t",         "'open",  "\"open", "/*",    "--c\n",    "*",
    };
    // A fixed seed, and % in place of a library distribution, give the same texts on every run, so
    // a failure can be repeated.
    std::mt19937 random(1120);
    for (int round = 0; round < 3000; ++round) {
        // Even rounds start as the statement the formatter expects; odd rounds begin with whatever
        // piece is drawn.
        std::string text = round % 2 == 0 ? "comment on " : "";
        // From 0 to 9 pieces, so an empty text and a bare "comment on " occur as well.
        const int n = static_cast<int>(random() % 10);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()] + " ";
        // Declining is allowed: the statement then goes to the generic layout.
        auto [out, warnings] = collect_warnings([&] { return format_comment_on(text, {}); });
        (void)sql_ddl::format_name_designator(text);
        (void)warnings;
        // Only a returned text is measured. The constant leaves room for layout around very short
        // input: 11 bytes may grow to 4 * 11 + 64 = 108.
        if (out) {
            EXPECT_LE(out->size(), 4 * text.size() + 64) << text;
        }
    }
}

}  // namespace
}  // namespace braxwell::utility
