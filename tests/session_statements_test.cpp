/*
 * Checks how session statements (SHOW, SET, RESET, SAVEPOINT, RELEASE, ROLLBACK TO) and the SET or
 * RESET clauses of other statements are laid out. Whole statements go in as text and come out on
 * one line with a semicolon; clauses start from tokens or from a name and a value, and come out
 * indented without one. Both quote names and render values by the same rules, tested separately
 * here. Input outside the modelled forms gives an empty optional, never a warning, which the
 * random test at the end checks over many token mixes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "definitions/settings.hpp"
#include "text/token.hpp"
#include "utility/session.hpp"

namespace braxwell::utility {
namespace {

// The result points at tokens and owns none, so the vector passed in must stay alive and unchanged
// while it is used.
std::vector<const Token*> refs(const std::vector<Token>& tokens) { return non_whitespace_token_refs(tokens); }

// The argument starts at column 24 with tab stops of eight: "show" takes three tabs, "savepoint"
// two, "release savepoint" one. An equals sign comes out as "to", and a missing semicolon is
// added.
TEST(SessionStatements, FormsOnOneLine) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"SHOW ALL", "show\t\t\tall;"},
        {"show Search_Path;", "show\t\t\t\"search_path\";"},
        {"SHOW \"TimeZone\"", "show\t\t\t\"TimeZone\";"},
        {"SHOW a.B", "show\t\t\t\"a\".\"b\";"},
        {"RESET TIME ZONE;", "reset\t\t\ttime zone;"},
        {"reset Transaction  Isolation\nLevel", "reset\t\t\ttransaction isolation level;"},
        {"RESET role", "reset\t\t\t\"role\";"},  // a keyword standing as a name
        {"SET search_path TO public, \"$user\";", "set\t\t\t\"search_path\" to \"public\", \"$user\";"},
        {"SET x = on", "set\t\t\t\"x\" to on;"},
        {"SET LOCAL statement_timeout = 5000", "set local\t\t\"statement_timeout\" to 5000;"},
        {"set Session x to 'a'", "set session\t\t\"x\" to 'a';"},
        {"SET x TO -1", "set\t\t\t\"x\" to -1;"},
        {"SET x FROM CURRENT;", "set\t\t\t\"x\" from current;"},
        {"SAVEPOINT sp", "savepoint\t\t\"sp\";"},
        {"RELEASE SAVEPOINT sp;", "release savepoint\t\"sp\";"},
        // Without a name after it, savepoint is the name.
        {"RELEASE savepoint;", "release\t\t\t\"savepoint\";"},
        {"ROLLBACK TO sp", "rollback to\t\t\"sp\";"},
        {"ROLLBACK TO SAVEPOINT \"A b\"", "rollback to savepoint\t\"A b\";"},
        {"rollback to savepoint;", "rollback to\t\t\"savepoint\";"},
    };
    for (const auto& c : cases) {
        // Comparing optionals lets a declined statement fail its own case without dereferencing an
        // empty result.
        EXPECT_EQ(format_session_statement(c.in, {}), std::optional<std::string>(c.out)) << c.in;
    }
}

// A statement must fit its form to the last token, so a valid beginning does not help: "RESET ALL
// a" is declined for the extra word. Savepoint names have one part, so "SAVEPOINT a.b" is declined
// although "SHOW a.B" is formatted.
TEST(SessionStatements, DeclinesWhatItDoesNotModel) {
    const char* cases[] = {
        "",
        ";",
        "'x'",
        "COMMIT",
        "SHOW 'x'",
        "SHOW a b",
        "RESET ALL a",
        "SET TIME ZONE 'UTC'",                // the name is a keyword
        "SET SESSION AUTHORIZATION DEFAULT",  // likewise
        "SET ROLE admin",
        "SET x",
        "SET x TO",
        "SET x TO - y",  // a sign must be followed by a number
        "SET x TO a * b",
        "SET x FROM CURRENT y",
        "SET x y",
        "SET 'x' TO 1",
        "SAVEPOINT",
        "SAVEPOINT a.b",
        "SAVEPOINT a b",
        "RELEASE",
        "RELEASE SAVEPOINT a.b",
        "ROLLBACK",
        "ROLLBACK AND CHAIN",
        "ROLLBACK TO",
        "ROLLBACK TO a b",
        "ROLLBACK TO 5",
    };
    for (const char* text : cases) EXPECT_EQ(format_session_statement(text, {}), std::nullopt) << text;
}

TEST(SessionStatements, SettingValues) {
    // The tokens are held in a local because the references point into them until the values have
    // been built as strings.
    const auto values = [](std::string_view text) {
        const std::vector<Token> tokens = tokenize(text);
        return format_setting_values(refs(tokens));
    };
    using Values = std::optional<std::vector<std::string>>;
    EXPECT_EQ(values("on, off, yes, no, true, DEFAULT"), Values({"on", "off", "yes", "no", "true", "default"}));
    // Every other identifier is quoted; a quoted "on" means the same as on.
    EXPECT_EQ(values("Public, \"$user\", \"On\", \"on\""), Values({"\"public\"", "\"$user\"", "\"On\"", "on"}));
    // A dotted name is quoted part by part, while string constants keep their own quoting style
    // and numbers stay bare.
    EXPECT_EQ(values("a.B, 'x', E'y', $$z$$, 1.5"), Values({"\"a\".\"b\"", "'x'", "E'y'", "$$z$$", "1.5"}));
    // The sign and its number are two tokens here, joined into one value; the closing semicolon
    // ends up in no value.
    EXPECT_EQ(values("- 3, +4;"), Values({"-3", "+4"}));
    // Commas at either end are skipped and add no empty value, but a list of nothing else gives no
    // result.
    EXPECT_EQ(values(", a ,"), Values({"\"a\""}));
    EXPECT_EQ(values(""), std::nullopt);
    EXPECT_EQ(values(",;"), std::nullopt);
    EXPECT_EQ(values("-"), std::nullopt);
    // One value beyond a plain name, constant or signed number declines the whole list, which
    // leaves the fallback to the caller.
    EXPECT_EQ(values("f(x)"), std::nullopt);
    EXPECT_EQ(values("a || b"), std::nullopt);
}

// Unlike the one-line statement, the clause puts its values on a second line, one below the other.
// Both "set" and "to" are followed by tabs up to column 24, where the name and each value begin.
TEST(SessionStatements, SetClauseLaysValuesOutAtTheValueColumn) {
    EXPECT_EQ(format_set_clause("search_path", "a, b, c"),
              "\tset\t\t\"search_path\"\n\t\tto\t\"a\",\n\t\t\t\"b\",\n\t\t\t\"c\"");
    // No value at all stands for FROM CURRENT; the name is still folded to lower case.
    EXPECT_EQ(format_set_clause("Work_Mem", std::nullopt), "\tset\t\t\"work_mem\"\n\t\tfrom current");
    // A value the renderer does not take is kept as written, trimmed.
    EXPECT_EQ(format_set_clause("x", "  f(1)  "), "\tset\t\t\"x\"\n\t\tto\tf(1)");
    // The line break inside a continued string stays as it is, with no indent added before the
    // second piece.
    EXPECT_EQ(format_set_clause("x", "'a'\n'b'"), "\tset\t\t\"x\"\n\t\tto\t'a'\n'b'");
}

// SET and RESET share one entry point, and the first word decides between them. SET takes two
// lines, RESET one.
TEST(SessionStatements, SetOrResetClauses) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"SET search_path FROM CURRENT", "\tset\t\t\"search_path\"\n\t\tfrom current"},
        {"SET \"My\".Param TO 1, 2", "\tset\t\t\"My\".\"param\"\n\t\tto\t1,\n\t\t\t2"},
        {"set x = 'v'", "\tset\t\t\"x\"\n\t\tto\t'v'"},
        {"RESET ALL", "\treset\t\tall"},
        {"RESET Work_Mem", "\treset\t\t\"work_mem\""},
        {"RESET a.\"B\"", "\treset\t\t\"a\".\"B\""},
        {"RESET \"MyApp.Flag\"", "\treset\t\t\"MyApp\".\"Flag\""},
        // Only the keyword resets every parameter.
        {"RESET \"all\"", "\treset\t\t\"all\""},
        {"SET x", std::nullopt},
        {"SET x TO", std::nullopt},
        {"SET x FROM CURRENT y", std::nullopt},
        {"SET x y z", std::nullopt},
        {"SET 'x' TO 1", std::nullopt},
        {"RESET", std::nullopt},
        {"RESET a b", std::nullopt},
        {"RESET 'a'", std::nullopt},
        {"ALTER x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.in);
        EXPECT_EQ(format_set_or_reset(refs(tokens), c.in), c.out) << c.in;
    }
}

// Folding is judged for each part by its own quotes, before the output quotes every part. In the
// non-ASCII cases the two bytes of the capital letter pass through unchanged while the X after the
// dot becomes x.
TEST(SessionStatements, QuoteQualifiedName) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        // A quoted part keeps its case, a plain one is folded.
        {"\"MyApp\".Setting", "\"MyApp\".\"setting\""},
        {"\"My.App\".\"X\"", "\"My\".\"App\".\"X\""},
        {" a . b ", "\"a\".\"b\""},
        {"\"a.b\".c", "\"a\".\"b\".\"c\""},  // splitting inside quotes spells the same name
        {"x", "\"x\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        // Only ASCII letters are folded.
        {"\xC3\x84pp.X", "\"\xC3\x84pp\".\"x\""},
        {"\"\xC3\x84pp\".X", "\"\xC3\x84pp\".\"x\""},
        // Splitting at every dot or stripping edge quotes and blanks would
        // change these names (or give an empty name), so their parts stay.
        {"\"a.\"", "\"a.\""},
        {"\".a\".b", "\".a\".\"b\""},
        {"\" x\"", "\" x\""},
        {"\"\"\"x\"\"\"", "\"\"\"x\"\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_qualified_name(c.in), c.out) << c.in;

    // The same care where the name comes from a token.
    EXPECT_EQ(format_session_statement("SET \"a.\" = 1", {}), "set\t\t\t\"a.\" to 1;");
    // A dot inside the quotes splits the name when both sides are usable parts; in the case
    // before, nothing follows the dot, so the name stays whole.
    EXPECT_EQ(format_session_statement("SET \"a.b\" = 1", {}), "set\t\t\t\"a\".\"b\" to 1;");
    EXPECT_EQ(format_session_statement("SET x.\"Y \" = 1", {}), "set\t\t\t\"x\".\"Y \" to 1;");
    EXPECT_EQ(format_session_statement("SET \"MyApp.Flag\" = 1", {}), "set\t\t\t\"MyApp\".\"Flag\" to 1;");
}

// Random token mixes, mostly invalid SQL, must neither throw nor record a warning. The pieces
// include unclosed quotes, which swallow whatever comes after them.
TEST(SessionStatements, NeverFailsAndRecordsNothing) {
    const std::vector<std::string> pieces = {
        "set",     "show",  "reset", "savepoint", "release", "rollback", "to",    "from",   "current",
        "session", "local", "all",   "time",      "zone",    "x",        "a.b",   "\"q\"",  "\"a.\"",
        "'s'",     "$$d$$", "1",     "-",         "+",       "=",        ",",     ";",      "(",
        ")",       "*",     " ",     "\n",        "/*c*/",   "--c\n",    "'open", "\"open",
    };
    // The fixed seed gives the same texts on every run, so a failure can be repeated. Taking
    // remainders instead of a standard distribution keeps them equal across standard libraries
    // too.
    std::mt19937 random(1119);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // From 0 to 8 pieces, so a text without tokens comes up as well.
        const int n = static_cast<int>(random() % 9);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()] + " ";
        const std::vector<Token> tokens = tokenize(text);
        // The three discarded calls run inside the collector so that their warnings count too;
        // only the statement's result is looked at afterwards.
        auto [result, warnings] = collect_warnings([&] {
            (void)format_set_or_reset(refs(tokens), text);
            (void)format_set_clause(text, text);
            (void)quote_qualified_name(text);
            return format_session_statement(text, {});
        });
        EXPECT_TRUE(warnings.empty()) << text;
        // Declining is a valid outcome here; the semicolon is required only of text that was
        // produced.
        if (result) {
            EXPECT_TRUE(result->ends_with(";")) << text;
        }
    }
}

}  // namespace
}  // namespace braxwell::utility
