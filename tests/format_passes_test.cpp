/*
 * Tests three text passes: the generic statement formatter, the rewriting of regclass literals and
 * the unwrapping of an index's WHERE condition. The generic tests go through generic(), which
 * returns the output together with the warnings raised on the way, so a test can tell a modelled
 * layout from a statement that was merely kept. The other two passes map text to text, and many of
 * their cases expect the input back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.hpp"
#include "pipeline/generic.hpp"
#include "sql_ddl/create_index.hpp"
#include "vocab/regclass_literals.hpp"

namespace {

using braxwell::Warning;

// value() throws if the formatter gives no result, so a decline fails the test and cannot be
// mistaken for empty output.
std::pair<std::string, std::vector<Warning>> generic(std::string_view text) {
    return braxwell::collect_warnings([&] { return braxwell::format_generic_statement(text, {}).value(); });
}

// One final semicolon is taken off before the fallback sees the text, so "frob x ;" is reported as
// "frob x". With two or three, one is still there: "frob x;;" is reported as "frob x;", and the
// output must not gain a second.
TEST(GenericFormatter, CollapsesAndPutsBackOneSemicolon) {
    // Neither the utility nor the query formatter models these statements,
    // so they come back as written, white space and all, with one ";" put
    // back; the warning shows the text kept.
    struct Case {
        const char* text;
        const char* expected;
        const char* reached;
    };
    const Case cases[] = {
        {"  vacuum   \n full  ;", "vacuum   \n full;", "vacuum   \n full"},
        {"frob x;;", "frob x;", "frob x;"},
        {"frob x ; ;", "frob x;", "frob x;"},
        {"frob x;; ;", "frob x;", "frob x;"},
        {"frob  'a  b'   c", "frob  'a  b'   c", "frob  'a  b'   c"},
        {"frob x ; ", "frob x;", "frob x"},
    };
    for (const auto& c : cases) {
        const auto [out, warnings] = generic(c.text);
        EXPECT_EQ(out, c.expected) << c.text;
        // ASSERT guards the access to warnings[0] below.
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_EQ(warnings[0].message, c.reached) << c.text;
    }
}

// The absence of a warning shows that the layout was modelled and not kept. Int becomes int4, and
// the semicolon appears only if the input had one.
TEST(GenericFormatter, UtilityLayoutsComeFirstWithoutWarning) {
    const std::pair<const char*, const char*> cases[] = {
        {"DROP  FUNCTION\n f(int) ;", "drop function\t\t\"f\" (int4);"},
        {"DROP FUNCTION f(int)", "drop function\t\t\"f\" (int4)"},
        {"DROP FUNCTION f(int);;", "drop function\t\t\"f\" (int4);"},
    };
    for (const auto& [text, expected] : cases) {
        const auto [out, warnings] = generic(text);
        EXPECT_EQ(out, expected) << text;
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

// The result must be present but empty, since generic() calls value() on it.
TEST(GenericFormatter, BlankOrLoneSemicolonGivesNothing) {
    for (const char* text : {"", "   \n\t", ";", "  ;  "}) {
        const auto [out, warnings] = generic(text);
        EXPECT_EQ(out, "") << text;
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

// The literal is read as a dotted name: unquoted parts are folded, quoted parts keep their case,
// and each is written in double quotes. In 'Ärger.T' only the T changes, as folding leaves the Ä
// alone. The type name must end at a word boundary, so regclassx does not match, and matches
// inside comments, dollar quotes or other strings must be passed over.
TEST(RegclassLiterals, AreWrittenAsNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"'MySchema.MyTable'::REGCLASS", "'\"myschema\".\"mytable\"'::regclass"},
        {"'\"Foo\".bar' :: regclass", "'\"Foo\".\"bar\"'::regclass"},
        {"'\"a\"\"b\".c'::regclass", "'\"a\"\"b\".\"c\"'::regclass"},
        {"'Ärger.T'::regclass", "'\"Ärger\".\"t\"'::regclass"},
        {"'_a$1'::regclass", "'\"_a$1\"'::regclass"},
        {"f('a'\t::\n regclass)", "f('\"a\"'::regclass)"},
        {"'a'::RegClass(", "'\"a\"'::regclass("},
        {"select 'A'::regclass, 1 ,  'B'::regclass", "select '\"a\"'::regclass, 1 ,  '\"b\"'::regclass"},
        // The content stays when it is no dotted name; the cast is normalised.
        {"'a.' :: regclass", "'a.'::regclass"},
        {"'my table'::regclass", "'my table'::regclass"},
        {"'a..b'  ::regclass", "'a..b'::regclass"},
        {"'.a'::regclass", "'.a'::regclass"},
        {"''::regclass", "''::regclass"},
        {"'1a'::regclass", "'1a'::regclass"},
        {"'a-b' ::regclass", "'a-b'::regclass"},
        {"'\"a' ::regclass", "'\"a'::regclass"},
        {"'\"a\"x' ::regclass", "'\"a\"x'::regclass"},
        // Not a regclass cast of a plain string constant: untouched.
        {"E'foo'::regclass", "E'foo'::regclass"},
        {"'x'::regclassx", "'x'::regclassx"},
        {"'x'::regclasses", "'x'::regclasses"},
        {"'a'\v::regclass", "'a'\v::regclass"},
        {"'a' :: text", "'a' :: text"},
        {"\"A\"::regclass", "\"A\"::regclass"},
        {"select 'x ''A''::regclass'", "select 'x ''A''::regclass'"},
        {"select 1 -- 'A'::regclass", "select 1 -- 'A'::regclass"},
        {"$$ 'A'::regclass $$", "$$ 'A'::regclass $$"},
        {"'unterminated::regclass", "'unterminated::regclass"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(braxwell::canonicalize_regclass_literals(text), expected) << text;
}

// The pair is removed only if the bracket that opens the condition closes at its very end. Cutting
// the outer characters of (a > 0) OR (b > 0) would leave a > 0) OR (b > 0. The bracket inside ')'
// must not count as the closing one. A lower-case where in the expected text marks a rewritten
// statement; in kept ones the word stays as typed.
TEST(CreateIndexEntry, UnwrapsOneWholePairAroundTheWhereCondition) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE INDEX i ON t (a) WHERE (a > 0);", "CREATE INDEX i ON t (a) where a > 0;"},
        {"CREATE INDEX i ON t (a)\n  WHERE ((a > 0))", "CREATE INDEX i ON t (a) where (a > 0)"},
        {"CREATE INDEX i ON t (a) WHERE ( b = ')' ) ;  ", "CREATE INDEX i ON t (a) where b = ')';"},
        // Kept: the first group closes early, no brackets, no top-level WHERE.
        {"CREATE INDEX i ON t (a) WHERE (a > 0) OR (b > 0);", "CREATE INDEX i ON t (a) WHERE (a > 0) OR (b > 0);"},
        {"CREATE INDEX i ON t (a) WHERE a > 0", "CREATE INDEX i ON t (a) WHERE a > 0"},
        {"CREATE INDEX i ON t (a) WHERE (a)::bool", "CREATE INDEX i ON t (a) WHERE (a)::bool"},
        {"CREATE INDEX i ON t ((select 1 where (true)))", "CREATE INDEX i ON t ((select 1 where (true)))"},
        {"CREATE INDEX i ON t (a) INCLUDE ('where (x)')", "CREATE INDEX i ON t (a) INCLUDE ('where (x)')"},
        {"CREATE INDEX i ON t (a)", "CREATE INDEX i ON t (a)"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(braxwell::sql_ddl::unwrap_index_where(text), expected) << text;
}

}  // namespace
