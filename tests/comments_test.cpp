// Comments taken out of a statement before formatting and put back after.
// restore_comments is tested on hand-written "formatted" texts, which change
// case, quoting and line breaks the way a formatter would, so the placement
// rules show independently of what today's formatters do; the end-to-end
// tests count comments through format_sql.
#include "text/comments.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"

namespace braxwell {
namespace {

std::size_t count_comments(std::string_view text) {
    std::size_t n = 0;
    for (const Token& t : tokenize(text)) n += t.kind == TokenKind::Comment ? 1 : 0;
    return n;
}

std::vector<std::string> code_keys(std::string_view text) {
    std::vector<std::string> keys;
    for (const Token& t : tokenize(text)) {
        if (t.is_code()) keys.push_back(token_match_key(t, text));
    }
    return keys;
}

TEST(StripComments, ReplacesEachCommentByOneBlank) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"select 1 -- one\nfrom t", "select 1  \nfrom t"},
        {"a/* x */b", "a b"},
        {"select 1 /* a /* nested */ still */ + 2", "select 1   + 2"},
        {"select '--x', \"/*y*/\", $$-- z$$ -- w", "select '--x', \"/*y*/\", $$-- z$$  "},
        {"select 1 /* never closed\n+ 2", "select 1  "},
        {"select 1", "select 1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(strip_comments(c.text), c.expected) << c.text;
}

// Two string constants with only white space holding a line break between
// them are one constant to PostgreSQL, "--" comments in that white space
// included; with a block comment between them they are two (DO takes a list
// of them). Taking the comment out must not join them: the white space
// around it goes too. A line break alone, a constant continued over line
// comments, or a comment elsewhere, stays as it was.
TEST(StripComments, NeverJoinsTwoStringConstants) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"do 'a' -- c\n' b'", "do 'a' -- c\n' b'"},
        {"do 'a' /* c */\n' b'", "do 'a' ' b'"},
        {"do 'a'\n-- c\n' b'", "do 'a'\n-- c\n' b'"},
        {"do 'a'\n/* c */\n' b'", "do 'a' ' b'"},
        {"do 'a' /* c */ -- d\n  ' b';", "do 'a' ' b';"},
        {"do 'a' -- c\nlanguage plpgsql", "do 'a'  \nlanguage plpgsql"},
        {"do language plpgsql -- c\n'a'", "do language plpgsql  \n'a'"},
        {"select 'a' -- c\n, 'b'", "select 'a'  \n, 'b'"},
        {"select 'a'\n'b' -- c", "select 'a'\n'b'  "},
        {"select e'a' -- c\ne'b'", "select e'a'  \ne'b'"},
    };
    for (const auto& c : cases) EXPECT_EQ(strip_comments(c.text), c.expected) << c.text;
}

TEST(StripComments, DeepNestedCommentsGoAndComeBackWhole) {
    // 100,000 deep, closed and never closed: one blank each, and put back
    // exactly as written.
    constexpr std::size_t DEPTH = 100000;
    std::string opened;
    std::string closed;
    for (std::size_t i = 0; i < DEPTH; ++i) {
        opened += "/*";
        closed += "*/";
    }
    const std::string text = "select 1 " + opened + closed + " + 2";
    EXPECT_EQ(strip_comments(text), "select 1   + 2");
    EXPECT_EQ(restore_comments(text, "select\n\t1 + 2"), "select\n\t1 + 2 " + opened + closed);
    const std::string open = "select 1 + " + opened + " 2";
    EXPECT_EQ(strip_comments(open), "select 1 +  ");
    EXPECT_EQ(restore_comments(open, "select\n\t1 +"), "select\n\t1 + " + opened + " 2");
}

TEST(StripComments, KeepsCommentsInsideBeginAtomicBodies) {
    EXPECT_EQ(strip_comments("create function f() returns int language sql -- head\n"
                             "begin atomic\n"
                             "  -- body\n"
                             "  select 1; /* b */\n"
                             "end -- tail"),
              "create function f() returns int language sql  \n"
              "begin atomic\n"
              "  -- body\n"
              "  select 1; /* b */\n"
              "end  ");
}

TEST(TokenMatchKey, IgnoresCaseAndDoubleQuotes) {
    struct Case {
        std::string_view token;
        std::string_view key;
    };
    const Case cases[] = {
        {"Foo", "foo"},   {"\"Foo\"", "foo"},       {"SELECT", "select"}, {"a.\"B\"", "a.b"},
        {"'Ab'", "'ab'"}, {"$T$Ab$T$", "$t$ab$t$"}, {"<>", "<>"},         {"1.5E3", "1.5e3"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> keys = code_keys(c.token);
        ASSERT_EQ(keys.size(), 1u) << c.token;
        EXPECT_EQ(keys[0], c.key) << c.token;
    }
}

TEST(MatchWrittenTokens, OneForOneSaveCaseQuotesAndCastTypeNames) {
    struct Case {
        std::string_view written;
        std::string_view formatted;
        std::optional<std::size_t> end;  // formatted tokens matched
    };
    const Case cases[] = {
        {"select A, \"b\" from t", "select\t\"a\", b\nfrom \"t\"", 6},
        {"select 1", "select 1;", 2},  // what follows is the caller's to judge
        // Constants and psql variables keep their case.
        {"select 'A', :V", "select 'a', :V", std::nullopt},
        {"select :V", "select :v", std::nullopt},
        // A type after "::" may take its canonical name, and only that.
        {"x::integer[] + 1", "x::int4[] + 1", 7},
        {"x::double precision, y", "x::float8, y", 5},
        {"x::timestamp(3) with time zone", "x::timestamptz(3)", 6},
        {"x::integer foo y", "x::int4 y", std::nullopt},
        {"x::integer", "x::bigint", std::nullopt},
        {"x + integer", "x + int4", std::nullopt},
        // A bracket dropped or added.
        {"select (1", "select 1", std::nullopt},
        {"select 1", "select (1)", std::nullopt},
        // A word that is no keyword may be quoted. A keyword may not gain or
        // lose quotes: only the parse tree could tell whether it stands as a
        // name. Punctuation, a number or a constant quoted is a name it was
        // not.
        {"grant r to d", "grant \"r\" to \"d\"", 4},
        {"grant r to data", "grant \"r\" to \"data\"", std::nullopt},
        {"select interval :'n' month", "select interval :'n' \"month\"", std::nullopt},
        {"select \"month\"", "select month", std::nullopt},
        {"select month.x, \"r\"", "select month.\"x\", r", 4},
        {"select \"month\".x", "select month.x", std::nullopt},
        {"grant r to )", "grant \"r\" to \")\"", std::nullopt},
        {"grant 1 to r", "grant \"1\" to r", std::nullopt},
        {"grant 'x' to r", "grant \"'x'\" to r", std::nullopt},
        {"select a.b", "select \"a.b\"", std::nullopt},
        // String constants with a line break between them are one constant,
        // on one line two.
        {"select 'a'\n'b'", "select\t'a'\n\t'b'", 2},
        {"select 'a' -- x\n'b'", "select\t'a' -- x\n'b'", 2},
        {"select 'a' -- x\n'b'", "select 'a'\n'b'", std::nullopt},
        {"select 'a' 'b'", "select 'a'\n'b'", std::nullopt},
        {"select 'a'\n'b'", "select 'a' 'b'", std::nullopt},
        {"select 'a' /* x\n */ 'b'", "select 'a'\n'b'", std::nullopt},
        // A psql variable keeps its bytes, the bytes of what it touches and
        // its distance from them; a bracket, comma or ";" joins nothing.
        {"select '42':::\"t\"", "select '42':::\"t\"", 4},
        {"select '42':::\"t\"", "select '42':::t", std::nullopt},
        {"select '42':::\"t\"", "select '42':: :\"t\"", std::nullopt},
        {"select :s.x", "select :s.\"x\"", 4},
        {"select :s.x", "select :s . x", std::nullopt},
        {"select c:v", "select \"c\":v", std::nullopt},
        {"select c:v", "select c :v", std::nullopt},
        {"select c :v", "select c:v", std::nullopt},
        {"select f(:a,:b)", "select f(:a, :b)", 7},
        {"select x::int :v", "select x::int4 :v", 5},
        // In square brackets a ":" before a name is a variable to psql, as
        // anywhere else: the two stay together.
        {"select a[:lo]", "select a[:lo]", 5},
        {"select a[:lo]", "select \"a\"[: \"lo\"]", std::nullopt},
        {"select a[1:lo]", "select \"a\"[1:lo]", 5},
        {"select a[1:lo]", "select \"a\"[1 :lo]", std::nullopt},
        {"select a[1: n]", "select a[1 : \"n\"]", 7},
        // ".." is one token, ". ." two.
        {"drop table a..b", "drop table \"a\" .. \"b\"", 5},
        {"drop table a..b", "drop table \"a\" . . \"b\"", std::nullopt},
        {"drop table a . . b", "drop table a..b", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto w = keyed_code_tokens(c.written);
        const auto f = keyed_code_tokens(c.formatted);
        EXPECT_EQ(match_written_tokens(c.written, w, c.formatted, f, 0), c.end) << c.written;
    }
}

TEST(IndexFormattedText, LinesOfTokensAndLinesEndingInsideTokens) {
    const FormattedTokenIndex index = index_formatted_text("select 'a\nb', c\nfrom t /* x\ny */\n");
    std::vector<std::string> keys;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (const auto& e : index.entries) {
        keys.push_back(e.key);
        lines.emplace_back(e.start_line, e.end_line);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"select", "'a\nb'", ",", "c", "from", "t"}));
    EXPECT_EQ(lines,
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}}));
    EXPECT_EQ(index.starts_line, (std::vector<bool>{true, false, false, false, true, false}));
    // Four lines (the final line feed ends the last one); the string and
    // the block comment hold line breaks.
    EXPECT_EQ(index.line_in_token, (std::vector<bool>{true, false, true, false}));

    // A string continued on the next line is one literal: the line before
    // the continuation ends inside it, the one after does not.
    EXPECT_EQ(index_formatted_text("select 'a'\n  'b' x\nfrom t").line_in_token,
              (std::vector<bool>{true, false, false}));

    const FormattedTokenIndex empty = index_formatted_text("");
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_TRUE(empty.line_in_token.empty());
}

TEST(MatchOutputToken, NthOccurrenceOnlyWhenCountsAgree) {
    const std::vector<std::string> input = code_keys("select a, a from t");
    const FormattedTokenIndex same = index_formatted_text("SELECT\n\tA,\n\t\"a\"\nFROM t");
    EXPECT_EQ(match_output_token(same, input, 0), 0u);
    EXPECT_EQ(match_output_token(same, input, 1), 1u);
    EXPECT_EQ(match_output_token(same, input, 3), 3u);
    EXPECT_EQ(match_output_token(same, input, 5), 5u);
    EXPECT_EQ(match_output_token(same, input, 6), std::nullopt);

    // A third "a" and a second "," appear: those keys match nothing, the
    // others still do.
    const FormattedTokenIndex more = index_formatted_text("select a, a, a from t");
    EXPECT_EQ(match_output_token(more, input, 1), std::nullopt);
    EXPECT_EQ(match_output_token(more, input, 2), std::nullopt);
    EXPECT_EQ(match_output_token(more, input, 4), 6u);
}

struct Placement {
    const char* name;
    std::string_view unformatted;
    std::string_view formatted;
    std::string_view expected;
};

TEST(RestoreComments, PlacementRules) {
    const Placement cases[] = {
        {"trailing comment follows its token's output line", "select a, -- first\n b from t",
         "SELECT\n\ta,\n\tb\nFROM\n\tt", "SELECT\n\ta, -- first\n\tb\nFROM\n\tt"},
        {"own-line comment goes before the line its next token begins", "select a\n-- own\nfrom t",
         "select\n\ta\nfrom\n\tt", "select\n\ta\n-- own\nfrom\n\tt"},
        {"own-line comment takes the TABs of its line", "select a,\n  -- own\n  b\nfrom t",
         "select\n\ta,\n\tb\nfrom\n\tt", "select\n\ta,\n\t-- own\n\tb\nfrom\n\tt"},
        {"only the TABs, not the alignment blanks after them", "select a,\n-- own\nb\nfrom t",
         "select\n\ta,\n\t  b\nfrom t", "select\n\ta,\n\t-- own\n\t  b\nfrom t"},
        {"own-line comment before a token inside a line trails the line before", "select a,\n-- own\nb from t",
         "select a, b\nfrom t", "select a, b -- own\nfrom t"},
        {"second line comment after a line comment goes on the next line", "select x -- a\n-- b", "select\tx",
         "select\tx -- a\n-- b"},
        {"after a keyword cell it stands under the value", "update t set x = 1 -- a\n-- b\nwhere y = 2",
         "update t\n\tset\t\tx = 1\nwhere\n\ty = 2", "update t\n\tset\t\tx = 1 -- a\n\t\t\t-- b\nwhere\n\ty = 2"},
        {"block comment then line comment share the line", "select x /* a */ -- b\nfrom t", "select x\nfrom t",
         "select x /* a */ -- b\nfrom t"},
        {"token the formatter removed: the nearest earlier one counts",
         "select * from a left outer -- c\njoin b on true", "select *\nfrom a\nleft join b on true",
         "select *\nfrom a\nleft join b on true -- c"},
        {"deferred comments before own-line ones, own-line ones in order",
         "select x, -- a\ny -- b\n, z\n-- c\n/* d */\nfrom t", "select x, y, z\nfrom t",
         "select x, y, z -- a\n-- b\n-- c\n/* d */\nfrom t"},
        {"quoted and re-cased names still match", "select \"Col\" -- c\nfrom \"T\"", "SELECT col\nFROM t",
         "SELECT col -- c\nFROM t"},
        {"one final line feed is kept", "select a -- c\n", "select a\n", "select a -- c\n"},
        {"without comments the text is returned as it is", "select a", "SELECT a\n\n", "SELECT a\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(restore_comments(c.unformatted, c.formatted), c.expected) << c.name;
    }
}

// Comments that the placement next to their tokens cannot take are kept
// nearby, their text unchanged. Each result is also what restoring gives
// when the result is formatted again to the same layout, so the comments
// do not move on the next run.
TEST(RestoreComments, KeepsWhatHasNoPlaceNextToItsToken) {
    const Placement cases[] = {
        {"before the first token: before the statement", "-- lead\nselect a", "select a", "-- lead\nselect a"},
        {"no token of the statement is found again: before the statement", "select 1 -- c", "values (2)",
         "-- c\nvalues (2)"},
        {"a block comment over several lines trails like any other", "select a /* two\nlines */ from t",
         "select a\nfrom t", "select a /* two\nlines */\nfrom t"},
        {"and goes on lines of its own like any other", "select a,\n  /* two\n  lines */\n  b from t",
         "select\n\ta,\n\tb\nfrom t", "select\n\ta,\n\t/* two\n  lines */\n\tb\nfrom t"},
        {"a line comment after it shares its last line", "select a /* x\ny */ -- z\nfrom t", "select a\nfrom t",
         "select a /* x\ny */ -- z\nfrom t"},
        {"tokens around it reordered: it trails the line of the token before", "select b, a -- c\nfrom t",
         "select a, b\nfrom t", "select a, b -- c\nfrom t"},
        {"own-line comment among reordered tokens", "select b,\n-- c\na from t", "select\na, b\nfrom t",
         "select\na, b -- c\nfrom t"},
        {"target line ends inside a multi-line string: where the string ends", "select a, -- c\n'x\ny' from t",
         "select a, 'x\ny' from t", "select a, 'x\ny' from t -- c"},
        {"target line ends in a string continued on the next line", "do -- c\n'a'\n'b'", "do 'a'\n'b'",
         "do 'a'\n'b' -- c"},
        {"a DO's body is rewritten: after the closing tag", "do -- c\n$$ x $$ /* d */;", "do $$\nx\n$$;",
         "do $$\nx\n$$; -- c\n/* d */"},
        {"inside a BEGIN ATOMIC body it stays where the body has it",
         "create function f() returns int language sql begin atomic select 1; -- body\nend",
         "create function f()\nreturns int\nlanguage sql\nbegin atomic select 1; -- body\nend",
         "create function f()\nreturns int\nlanguage sql\nbegin atomic select 1; -- body\nend"},
    };
    for (const auto& c : cases) {
        const std::string once = restore_comments(c.unformatted, c.formatted);
        EXPECT_EQ(once, c.expected) << c.name;
        EXPECT_EQ(restore_comments(once, c.formatted), once) << c.name;
    }
}

// A formatter that keeps the statement's line breaks leaves a blank line
// where a comment stood alone; the comment takes that line back instead of
// adding one, so that formatting such a statement again changes nothing.
TEST(RestoreComments, StatementsKeptAsWrittenAreAFixedPoint) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"create table t (\n    a int, -- key\n    -- own\n    b int\n)",
         "create table t (\n    a int, -- key\n-- own\n    b int\n)"},
        // Comments after a trailing comment trail with it; the blank line
        // between them moves below them.
        {"select x -- a\n-- b\n\n-- c\nfrom t", "select x -- a\n-- b\n-- c\n \nfrom t"},
        {"select a,\n\t-- one\n\t-- two\n\tb\nfrom t", "select a,\n\t-- one\n\t-- two\n\tb\nfrom t"},
        {"select a /* inline */ + b", "select a   + b /* inline */"},
        // An own-line comment below a line that ends in a trailing comment,
        // with only the blank line it left between, trails that line too.
        {"grant /* b */ select on t to r\n-- o\n;", "grant   select on t to r /* b */ -- o\n \n;"},
        {"select a /* b */ +\n/* c\n d */\nb", "select a   + /* b */ /* c\n d */\n \nb"},
    };
    for (const auto& c : cases) {
        const std::string once = restore_comments(c.text, strip_comments(c.text));
        EXPECT_EQ(once, c.expected) << c.text;
        EXPECT_EQ(restore_comments(once, strip_comments(once)), once) << c.text;
    }
}

TEST(RestoreCommentsChecked, PlacesEveryCommentOrNothing) {
    struct Case {
        const char* name;
        std::string_view unformatted;
        std::string_view formatted;
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"all placed, indentation of the target line kept", "-- lead\nselect a, -- first\n  -- own\n  b\nfrom t",
         "select a,\n  b\nfrom t", "-- lead\nselect a, -- first\n  -- own\n  b\nfrom t"},
        {"own-line comment before a token inside a line", "select a,\n-- own\nb from t", "select a, b\nfrom t",
         "-- own\nselect a, b\nfrom t"},
        {"the blank line the comment left is taken back", "select a,\n  -- own\n  b", "select a,\n     \n  b",
         "select a,\n  -- own\n  b"},
        {"no comments", "select a", "SELECT a\n", "SELECT a\n"},
        {"a block comment over several lines trails its token", "select a /* x\ny */", "select a",
         "select a /* x\ny */"},
        {"on lines of its own only its first line takes the indentation", "select a,\n  /* x\n     y */\n  b from t",
         "select\n\ta,\n\tb\nfrom t", "select\n\ta,\n\t/* x\n     y */\n\tb\nfrom t"},
        {"code after its last line goes on below it", "select a, /* x\n y */ b\nfrom t", "select a,\n\tb\nfrom t",
         "select a, /* x\n y */\n\tb\nfrom t"},
        {"nested, without a blank before its end", "select a\n/* x /* y\n*/*/\nfrom t", "select a\nfrom t",
         "select a\n/* x /* y\n*/*/\nfrom t"},
        {"trailing a line that ends in a line comment", "select a /* x\ny */ from t", "select a -- kept\nfrom t",
         std::nullopt},
        {"even on one line", "select a /* x */ from t", "select a -- kept\nfrom t", std::nullopt},
        {"two trailing comments for one line", "select a, -- x\nb -- y\nfrom t", "select a, b\nfrom t", std::nullopt},
        {"trailing comment without a token found again", "select 1 -- c", "values (2)", std::nullopt},
        {"own-line comment with no token after it", "select 1\n-- end", "select 1", std::nullopt},
        {"target line ends inside a string", "select a, -- c\n'x\ny'", "select a, 'x\ny'", std::nullopt},
        {"target line ends in a string continued on the next", "select f( -- c\n'x'\n'y')", "select f('x'\n'y')",
         std::nullopt},
        {"line above ends inside a string", "select 'a\nb'\n-- c\nfrom t", "select 'a\nb' from t", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = restore_comments_checked(c.unformatted, c.formatted);
        if (c.expected) {
            EXPECT_EQ(result, std::optional<std::string>(*c.expected)) << c.name;
            // Read back, each comment goes to the same place again.
            EXPECT_EQ(restore_comments_checked(*c.expected, c.formatted), result) << c.name;
        } else {
            EXPECT_EQ(result, std::nullopt) << c.name;
        }
    }
}

// Every comment of these scripts comes out word for word, whatever today's
// formatters do with the statement (keep it as written, collapse its white
// space, drop parentheses, reorder or rewrite tokens, rebuild a DO), the
// output parses, and formatting it again changes nothing.
TEST(CommentsThroughTheDriver, NoCommentIsLost) {
    const std::string_view scripts[] = {
        "select a, -- first\n b from t;\n",
        "select a\n-- own line\nfrom t;\n",
        "select x -- a\n-- b\n-- c\nfrom t;\n",
        "select x /* a */ -- b\nfrom t;\n",
        "select a /* inline */ + b from t;\n",
        "create table t (\n    a int, -- key\n    -- own\n\n    -- after a blank line\n    b text /* block */\n);\n",
        "update t set a = 1 -- why\nwhere b = 2;\n",
        "insert into t values (1), -- first row\n (2); -- second row\n",
        "lock table t -- which\n;\n",
        "truncate\n-- own line, joined to the line before\n  t;\n",
        "create index i on t using btree (a) where (a > 1) -- partial\n;\n",
        "select 1 -- before the semicolon\n;\nselect 2 -- last, without one\n",
        "create function f(a int) -- header\nreturns int\nlanguage sql\nbegin atomic\n"
        "  -- body\n  select a + 1; /* block */\nend;\n",
        "do $$\nbegin\n  -- plpgsql\n  null;\nend\n$$; -- after\n",
        "SELECT /* outer\n/* inner */\nstill outer */\n'x' AS sixth;\n",
        "INSERT INTO t VALUES (now() + '1 sec'::interval), -- second row\n (2);\n",
        "select a,\n  /* on lines\n     of its own */\n  b -- then a trailing one\n  /* and another\n  */\nfrom t;\n",
        "select 1 -- a\n/* b\n  c */\n; -- d\n",
        "do -- keep me\n$$ begin null; end $$;\n",
        "do $$ begin null; end $$ /* keep me */;\n",
        "do language plpgsql -- the language\n$$ begin null; end $$;\n",
        "do /* over\ntwo lines */ language sql $$ select 1 $$ -- after the body\n;\n",
        "DO -- before a continued string\n 'BEGIN'\n' NULL; END';\n",
        "analyse -- its keyword is rewritten\n t;\n",
        "comment on table t is 'x' -- a\n/* b\nc */\n;\ncomment on table u is 'y';\n",
    };
    FormatOptions preserve;
    preserve.preserve_body = true;
    for (const FormatOptions& options : {FormatOptions{}, preserve}) {
        for (const auto script : scripts) {
            const std::string out = brax_test::format_or_fail(std::string(script), options);
            EXPECT_EQ(brax_test::comment_texts(out), brax_test::comment_texts(script)) << script << "\n--- gave ---\n"
                                                                                       << out;
            EXPECT_TRUE(brax_test::parses(out)) << script << "\n--- gave ---\n" << out;
            EXPECT_EQ(brax_test::format_or_fail(out, options), out) << script;
        }
    }
}

TEST(CommentsThroughTheDriver, KeepsTheCommentThatHasNoPlaceNextToItsToken) {
    struct Case {
        std::string_view script;
        std::string_view expected;
    };
    const Case cases[] = {
        {"select a, /* spans\nlines */ b -- stays\nfrom t;\n",
         "select\t\t\t\"a\", /* spans\nlines */\n\t\t\t\"b\" -- stays\n\tfrom\t\t\"t\";\n"},
        // The statement is laid out on one line, which then ends inside the
        // string.
        {"notify ch, -- c\n 'x\ny';\n", "notify\t\t\t\"ch\", 'x\ny'; -- c\n"},
        // The rebuilt DO statement keeps no token after "do" that the comment
        // could follow on its line.
        {"do -- c\n$$ begin null; end $$;\n", "do $$\nbegin\n\tnull;\nend\n$$; -- c\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(brax_test::format_or_fail(std::string(c.script), {}), c.expected);
}

TEST(CommentsRobustness, HostileTextsNeitherFailNorLoseTheFormattedText) {
    std::mt19937 random(20240611);
    std::vector<std::string> pieces = {
        "select", " ",   "\n", "\t", "a", ",",    "--x",  "-- y\n",       "/*",  "*/",   "/* z */", "'",  "\"",
        "$$",     "$q$", "(",  ")",  ";", "\xff", "\xc3", "begin atomic", "end", "\r\n", "e'\\'",   "::", "\xc2\xa0",
    };
    pieces.emplace_back(1, '\0');
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
        const std::string stripped = strip_comments(text);
        const std::string collapsed = collapse_whitespace(stripped);
        for (const std::string& formatted : {stripped, collapsed}) {
            const std::string restored = restore_comments(text, formatted);
            if (count_comments(text) == 0) {
                EXPECT_EQ(restored, formatted);
            }
            (void)restore_comments_checked(text, formatted);
        }
    }
}

// Placement stays near linear: many comments on one long line, and many
// comment lines in one statement. The time is compared with that of reading
// the same texts into tokens, which restoring does a few times over;
// matching each comment by counting keys over all tokens, or rescanning the
// growing line for every comment, costs hundreds of times more.
TEST(CommentsRobustness, LongStatementsWithManyComments) {
    constexpr int N = 20000;
    std::string inline_comments = "select 1";
    std::string formatted_inline = "select 1";
    std::string own_lines = "select 1";
    for (int i = 0; i < N; ++i) {
        inline_comments += " /* c */ + 1";
        formatted_inline += " + 1";
        own_lines += "\n-- c\n+ 1";
    }
    const std::string stripped = strip_comments(own_lines);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const std::size_t tokens = tokenize(inline_comments).size() + tokenize(own_lines).size();
    const auto t1 = Clock::now();
    const std::string inline_restored = restore_comments(inline_comments, formatted_inline);
    const std::string lines_restored = restore_comments(own_lines, stripped);
    const auto checked = restore_comments_checked(own_lines, stripped);
    const auto t2 = Clock::now();
    const double reading = std::chrono::duration<double>(t1 - t0).count();
    const double restoring = std::chrono::duration<double>(t2 - t1).count();

    EXPECT_GT(tokens, 0u);
    EXPECT_EQ(count_comments(inline_restored), static_cast<std::size_t>(N));
    EXPECT_EQ(lines_restored, own_lines);
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(count_comments(*checked), static_cast<std::size_t>(N));
    EXPECT_LT(restoring, 30 * reading + 0.5) << "reading " << reading << " s, restoring " << restoring << " s";
}

}  // namespace
}  // namespace braxwell
