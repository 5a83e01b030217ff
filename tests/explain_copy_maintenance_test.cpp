/*
 * Checks the formatters for EXPLAIN, COPY and the maintenance statements, along with the option
 * and name lists they are built on. Text is split into tokens, the helpers work on pointers to
 * those that aren't whitespace, and a formatter returns either the finished layout or nullopt to
 * decline. EXPLAIN and COPY pass an inner statement or query back to the dispatcher, so their
 * expected results are partly computed through inner(). The COPY and maintenance formatters write
 * their closing ";" themselves, while EXPLAIN gets its one from the dispatcher. The last tests
 * look at stability instead of layout: cut-off input, formatting twice and very deep nesting.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "pipeline/dispatch.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "utility/copy.hpp"
#include "utility/explain.hpp"
#include "utility/maintenance.hpp"
#include "utility/options.hpp"

namespace braxwell::utility {
namespace {

// The position in this array is the sort rank of an option. It belongs to these tests only; the
// real formatters have their own orders, as VACUUM shows below by putting verbose before analyze.
constexpr std::array<std::string_view, 4> ORDER = {"analyze", "verbose", "costs", "format"};

std::optional<std::string> option_list(std::string_view text, std::span<const std::string_view> order = ORDER) {
    // The tokens need a variable of their own, because the refs are pointers into this vector and
    // would dangle if it were a temporary.
    const std::vector<Token> tokens = tokenize(text);
    return format_option_list(non_whitespace_token_refs(tokens), order);
}

// What the dispatcher makes of a statement nested in another one.
std::string inner(std::string_view text) { return dispatch_statement(text, FormatOptions{}, false); }

// Sorting is stable, and a name missing from ORDER ranks behind the known ones. An empty item has
// no known name either, so "costs,,analyze" becomes "analyze, costs, " with the empty item at the
// end. An empty list gives an empty string, which differs from the nullopt of a rejected list.
TEST(UtilityOptionLists, ItemsAreNormalisedAndSorted) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"FORMAT JSON, ANALYZE", "analyze, format json"},
        {"ANALYSE", "analyze"},
        {"analyse true", "analyze true"},
        {"COSTS OFF", "costs off"},
        {"FORMAT 'json'", "format 'json'"},
        {"format $$json$$", "format $$json$$"},
        // Values are not interpreted: these stay three different items.
        {"ANALYZE 1, VERBOSE TRUE, COSTS", "analyze 1, verbose true, costs"},
        // Unknown names come last, in the order written; ties keep their order.
        {"foo, costs, bar 1, analyze, verbose, baz", "analyze, verbose, costs, foo, bar 1, baz"},
        {"parallel -1", "parallel - 1"},
        {"", ""},
        // Inside brackets and after TABLESPACE stand names, written quoted.
        {"force_quote (a, \"B\", user)", "force_quote (\"a\", \"B\", \"user\")"},
        {"TABLESPACE Fast", "tablespace \"fast\""},
        {"tablespace \"Fast Disk\"", "tablespace \"Fast Disk\""},
        // A quoted value or name keeps its case; a plain lower-case one needs no quotes.
        {"format \"CSV\"", "format \"CSV\""},
        {"\"costs\" off", "costs off"},
        {"\"Costs\" off", "\"Costs\" off"},
        // A quoted "analyse" is a name of its own, not the keyword.
        {"\"analyse\"", "\"analyse\""},
        // An empty item is kept where it stood.
        {"costs,,analyze", "analyze, costs, "},
    };
    for (const auto& c : cases) EXPECT_EQ(option_list(c.in), std::optional<std::string>(c.out)) << c.in;
}

// One token without a place rejects the whole list. Dropping it or guessing would change the
// statement, whereas nullopt lets the caller decline.
TEST(UtilityOptionLists, RejectsTokensThatHaveNoPlace) {
    const char* cases[] = {
        "a.b",        // a qualified name
        "analyze;",   // a stray ";"
        "costs [1]",  // other punctuation
        "costs )",    // a closer without opener
    };
    for (const char* text : cases) EXPECT_EQ(option_list(text), std::nullopt) << text;
}

// The token indexes below count without whitespace: the outer bracket is 3, the inner pair is 6
// and 8, and the outer closer is 9. The ")" at 12 has no opener and must not influence the search.
TEST(UtilityOptionLists, WordsAndBrackets) {
    const std::vector<Token> tokens = tokenize("Explain \"explain\" ANALYSE ( a , ( b ) ) , x )");
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    EXPECT_TRUE(token_is_word(*refs[0], "explain"));
    EXPECT_FALSE(token_is_word(*refs[1], "explain"));  // a quoted name is no word
    EXPECT_TRUE(token_is_word(*refs[2], "analyse"));
    EXPECT_FALSE(token_is_word(*refs[2], "analyz"));
    EXPECT_EQ(find_closing_paren(refs, 3), std::optional<std::size_t>(9));
    EXPECT_EQ(find_closing_paren(refs, 6), std::optional<std::size_t>(8));
    const std::vector<Token> open = tokenize("( a ( b )");
    // The inner pair closes, but the depth is still one when the tokens run out, so there is no
    // closer to report.
    EXPECT_EQ(find_closing_paren(non_whitespace_token_refs(open), 0), std::nullopt);

    EXPECT_EQ(normalize_option_name("ANALYSE"), "analyze");
    EXPECT_EQ(normalize_option_name("Costs"), "costs");
}

TEST(UtilityOptionLists, NameLists) {
    // The names are copied out as strings before the local tokens are destroyed. Only the list
    // counts here: the trailing x in the first check is left for the caller.
    const auto names = [](std::string_view text) -> std::optional<std::vector<std::string>> {
        const std::vector<Token> tokens = tokenize(text);
        const auto list = parse_name_list(non_whitespace_token_refs(tokens), 0);
        if (!list) return std::nullopt;
        return list->names;
    };
    // The names come back ready to be written: quoted, with the case of "B" kept and each part of
    // s.t quoted separately.
    EXPECT_EQ(names("(a, \"B\", name, s.t) x"),
              std::optional<std::vector<std::string>>({"\"a\"", "\"B\"", "\"name\"", "\"s\".\"t\""}));
    // An empty list, a missing closer, a missing or doubled comma and a number each make the whole
    // parse fail, so no partial list is returned.
    for (const char* bad : {"()", "(a", "(a,)", "(a b)", "(1)", "(a,, b)", "a"}) {
        EXPECT_EQ(names(bad), std::nullopt) << bad;
    }
    const std::vector<Token> tokens = tokenize("(a, b) from");
    // next is the index of the first token after the closing bracket. The tokens ( a , b ) take 0
    // to 4, so a caller continues at 5, the word from.
    EXPECT_EQ(parse_name_list(non_whitespace_token_refs(tokens), 0)->next, 5U);
}

// ---- EXPLAIN ----

TEST(Explain, OptionLineThenTheStatement) {
    const struct {
        const char* in;
        const char* head;
        // The part that must reach the dispatcher, already without surrounding whitespace; line
        // breaks inside it are still there.
        const char* statement;
    } cases[] = {
        {"EXPLAIN (FORMAT JSON, ANALYZE) SELECT 1", "explain (analyze, format json)", "SELECT 1"},
        {"explain(analyse)select 1;", "explain (analyze)", "select 1;"},
        {"EXPLAIN (FORMAT YAML, foo, WAL, MEMORY, bar) SELECT 1", "explain (wal, memory, format yaml, foo, bar)",
         "SELECT 1"},
        {"EXPLAIN ( ) SELECT 1", "explain ()", "SELECT 1"},
        {"EXPLAIN SELECT 1", "explain", "SELECT 1"},
        {"EXPLAIN ANALYSE SELECT 1", "explain analyze", "SELECT 1"},
        // The old form keeps its words as written, repeats included.
        {"EXPLAIN ANALYZE VERBOSE SELECT 1", "explain analyze verbose", "SELECT 1"},
        {"EXPLAIN VERBOSE ANALYZE SELECT 1", "explain verbose analyze", "SELECT 1"},
        {"EXPLAIN\n  ANALYZE\n\n   SELECT a\n  FROM t  ", "explain analyze", "SELECT a\n  FROM t"},
    };
    for (const auto& c : cases) {
        // The nested statement is sent through the dispatcher for the expected value, so these
        // cases fix the option line and the split point but not how a SELECT is laid out.
        EXPECT_EQ(format_explain(c.in, FormatOptions{}), std::string(c.head) + "\n" + inner(c.statement)) << c.in;
    }
}

TEST(Explain, DeclinesWithoutOptionsOrStatement) {
    // The bare forms show that a statement is required after the options, and a lone ";" doesn't
    // count as one. The quoted "explain" is a name and so doesn't start the command.
    const char* cases[] = {
        "",
        "EXPLAIN",
        "EXPLAIN;",
        "EXPLAIN ANALYZE",
        "EXPLAIN ANALYZE VERBOSE ;",
        "EXPLAIN (ANALYZE)",
        "EXPLAIN (ANALYZE);",
        "EXPLAIN (",
        "EXPLAIN (ANALYZE SELECT 1",
        "EXPLAIN (a.b) SELECT 1",
        "EXPLAIN (ANALYZE;) SELECT 1",
        "\"explain\" SELECT 1",
        "SELECT 1",
        "EXPLAIN SELECT 'a",  // an open literal would swallow what follows it
    };
    for (const char* text : cases) EXPECT_EQ(format_explain(text, FormatOptions{}), std::nullopt) << text;
}

TEST(Explain, EndsWithOneSemicolonAtTopLevelOnly) {
    const std::string nested = dispatch_statement("EXPLAIN (COSTS OFF) SELECT 1", FormatOptions{}, false);
    const std::string top = dispatch_statement("EXPLAIN (COSTS OFF) SELECT 1", FormatOptions{}, true);
    EXPECT_TRUE(nested.starts_with("explain (costs off)\n")) << nested;
    // Whitespace is trimmed before looking at the last character, because a ";" could otherwise
    // hide in front of a trailing line break.
    EXPECT_NE(trim_sql_space_end(nested).back(), ';') << nested;
    // Ties the two levels together: the top-level result is the nested one with its end trimmed
    // and a single ";" added, so the flag changes nothing else.
    EXPECT_EQ(top, std::string(trim_sql_space_end(nested)) + ";");
}

// ---- COPY ----

TEST(Copy, LaysOutTheCommand) {
    // With tab stops every 8 columns, objects and values start at column 24. "copy" ends at 4 and
    // needs three tabs; "delimiter" is indented to 8, ends at 17 and needs one. A list with one
    // entry stays on the line, while two or more get a line each, except for names inside an
    // option such as force_null.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"COPY t FROM STDIN;", "copy\t\t\t\"t\"\n\tfrom\t\tstdin;"},
        {"copy S.T to Stdout", "copy\t\t\t\"s\".\"t\"\n\tto\t\tstdout;"},
        {"COPY \"My T\" (a) TO STDOUT", "copy\t\t\t\"My T\" (\"a\")\n\tto\t\tstdout;"},
        {"COPY t (a, b) TO STDOUT WITH (FORMAT csv, HEADER)",
         "copy\t\t\t\"t\" (\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t)\n\tto\t\tstdout\n\twith\t\t(\n\t\t\t\tformat csv,\n"
         "\t\t\t\theader\n\t\t\t);"},
        // WITH is written although the statement left it out.
        {"COPY t TO STDOUT (HEADER)", "copy\t\t\t\"t\"\n\tto\t\tstdout\n\twith\t\t(header);"},
        {"COPY t TO STDOUT WITH ()", "copy\t\t\t\"t\"\n\tto\t\tstdout\n\twith\t\t();"},
        {"COPY t FROM STDIN (HEADER MATCH, DEFAULT '\\D', FORCE_NULL (a, \"B\"), FORMAT csv)",
         "copy\t\t\t\"t\"\n\tfrom\t\tstdin\n\twith\t\t(\n\t\t\t\tformat csv,\n\t\t\t\tdefault '\\D',\n"
         "\t\t\t\theader match,\n\t\t\t\tforce_null (\"a\", \"B\")\n\t\t\t);"},
        {"COPY BINARY t FROM 'f.bin'", "copy binary\t\t\"t\"\n\tfrom\t\t'f.bin';"},
        {"COPY t FROM PROGRAM 'gunzip < f.gz'", "copy\t\t\t\"t\"\n\tfrom\t\tprogram 'gunzip < f.gz';"},
        {"COPY t TO E'/tmp/o\\'1'", "copy\t\t\t\"t\"\n\tto\t\tE'/tmp/o\\'1';"},
        {"COPY t TO $$f$$", "copy\t\t\t\"t\"\n\tto\t\t$$f$$;"},
        // The form without parentheses: one option per line, values at column 24.
        {"COPY t FROM 'f' WITH CSV HEADER DELIMITER AS ';'",
         "copy\t\t\t\"t\"\n\tfrom\t\t'f'\n\twith\n\tcsv\n\theader\n\tdelimiter\t';';"},
        {"COPY t FROM 'f' CSV FORCE NOT NULL a, \"B\" QUOTE '\"'",
         "copy\t\t\t\"t\"\n\tfrom\t\t'f'\n\tcsv\n\tforce not null\t\"a\",\n\t\t\t\"B\"\n\tquote\t\t'\"';"},
        {"COPY t TO STDOUT WITH CSV FORCE QUOTE * NULL 'x, y' ENCODING 'UTF8'",
         "copy\t\t\t\"t\"\n\tto\t\tstdout\n\twith\n\tcsv\n\tforce quote\t*\n\tnull\t\t'x, y'\n\tencoding\t'UTF8';"},
        {"COPY t TO STDOUT WITH BINARY", "copy\t\t\t\"t\"\n\tto\t\tstdout\n\twith\n\tbinary;"},
        {"COPY t TO STDOUT WITH", "copy\t\t\t\"t\"\n\tto\t\tstdout\n\twith;"},
        // A quoted name is never the keyword it spells.
        {"COPY \"binary\" (a) FROM STDIN", "copy\t\t\t\"binary\" (\"a\")\n\tfrom\t\tstdin;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_copy(c.in, FormatOptions{}), std::optional<std::string>(c.out)) << c.in;
    }
}

TEST(Copy, QueryIsFormattedAndIndented) {
    // The query is formatted as a nested statement, so it has no ";" of its own before the closing
    // bracket, and is then indented by one tab.
    EXPECT_EQ(format_copy("COPY (SELECT 1) TO STDOUT", FormatOptions{}),
              "copy (\n" + indent_block(inner("SELECT 1"), "\t") + "\n)\n\tto\t\tstdout;");
    EXPECT_EQ(
        format_copy("copy ( select a , b from t ) to stdout with (format csv)", FormatOptions{}),
        "copy (\n" + indent_block(inner("select a , b from t"), "\t") + "\n)\n\tto\t\tstdout\n\twith\t\t(format csv);");
    // Whatever the query's formatter leaves of the layout, formatting the
    // result again gives the same text.
    const char* text = "COPY (SELECT a\n    FROM t\n   WHERE x = 'a\n  b') TO STDOUT";
    const auto once = format_copy(text, FormatOptions{});
    // Fatal, because the checks that follow dereference the result.
    ASSERT_TRUE(once);
    EXPECT_EQ(format_copy(*once, FormatOptions{}), once);
    // Indenting must leave the second line of a string literal alone: an added tab would become
    // part of the value, and each further run would add another.
    EXPECT_NE(once->find("'a\n  b'"), std::string::npos) << *once;
}

TEST(Copy, WhereConditionKeepsToItsLine) {
    // The expression formatter may decline. The expected text then falls back to the condition as
    // typed, so the test holds in both cases.
    const std::string condition = ir::format_expression_text("a > 1").value_or("a > 1");
    auto [out, warnings] =
        collect_warnings([] { return format_copy("COPY t FROM STDIN WHERE a > 1 ;", FormatOptions{}); });
    EXPECT_EQ(out, "copy\t\t\t\"t\"\n\tfrom\t\tstdin\n\twhere\t\t" + condition + ";");
    // The warning is required only when the expression formatter gave up, since that is when the
    // condition is written unformatted.
    if (!ir::format_expression_text("a > 1")) {
        ASSERT_EQ(warnings.size(), 1U);
        EXPECT_EQ(warnings[0].kind, WarningKind::Condition);
        EXPECT_EQ(warnings[0].message, "a > 1");
    }
    // A WHERE with nothing behind it, with or without the ";", declines the whole command instead
    // of writing an empty clause.
    EXPECT_EQ(format_copy("COPY t FROM STDIN WHERE ;", FormatOptions{}), std::nullopt);
    EXPECT_EQ(format_copy("COPY t FROM STDIN WHERE", FormatOptions{}), std::nullopt);
}

// Declining covers valid SQL as well as broken text: a form the layout doesn't know, such as USING
// DELIMITERS, must not be half written. Open literals and brackets decline because the end of the
// command can't be told.
TEST(Copy, DeclinesShapesItDoesNotModel) {
    const char* cases[] = {
        "",
        "COPY",
        "COPY t",
        "COPY BINARY",
        "COPY t FROM",
        "COPY t FROM f",  // a file name must be a literal
        "COPY t FROM \"stdin\"",
        "COPY t FROM STDIN junk",
        "COPY t FROM STDIN; x",
        "COPY t INTO STDOUT",
        "COPY t FROM PROGRAM cmd",
        "COPY t () FROM STDIN",
        "COPY t (a FROM STDIN",
        "COPY 'x' FROM STDIN",
        "COPY () TO STDOUT",
        "COPY (SELECT 1 TO STDOUT",
        "COPY t TO STDOUT (FORMAT csv",
        "COPY t TO STDOUT (a.b)",
        "COPY t FROM STDIN WITH CSV FORCE NULL a",  // a form this layout does not know
        "COPY t FROM STDIN WITH CSV FORCE QUOTE",
        "COPY t FROM STDIN WITH CSV FORCE QUOTE a,",
        "COPY t FROM STDIN DELIMITER",
        "COPY t FROM STDIN DELIMITER AS x",
        "COPY t FROM STDIN WITH \"csv\"",
        "COPY t FROM STDIN USING DELIMITERS ','",
        "COPY t FROM PROGRAM 'cat",
        "COPY t FROM STDIN WITH (FORMAT 'csv)",
        "COPY \"t FROM STDIN",
    };
    for (const char* text : cases) EXPECT_EQ(format_copy(text, FormatOptions{}), std::nullopt) << text;
}

TEST(Copy, InlineDataFollowsTheCommandUnchanged) {
    // Starts with the line break right after the ";". The lone quote, the comment openers and the
    // "$$" would swallow the rest of the text if the data were read as SQL, so it has to be split
    // off before tokenizing.
    const std::string data = "\n1\tit's; -- no comment\n2\t/* open\n\\N\t\"q\\\\\"\t$$\n\\.\n";
    const std::string out = dispatch_statement("COPY t FROM STDIN;" + data, FormatOptions{}, true);
    // The ";" stands after the command, not after the data, although the statement is formatted at
    // top level.
    EXPECT_EQ(out, "copy\t\t\t\"t\"\n\tfrom\t\tstdin;" + data);
}

// ---- Maintenance statements ----

TEST(Maintenance, LaysOutCommandsObjectsAndClauses) {
    // Objects start at column 24, as in COPY. "vacuum full verbose" ends at 19 and one tab reaches
    // it, while "vacuum (verbose, analyze)" is 25 characters long and sends its table to the next
    // line. Further objects are aligned under the first, and a list of two or more columns is
    // spread over several lines.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"VACUUM", "vacuum;"},
        {"vacuum ;", "vacuum;"},
        {"VACUUM FULL VERBOSE t1, t2", "vacuum full verbose\t\"t1\",\n\t\t\t\"t2\";"},
        {"VACUUM (ANALYZE, VERBOSE) t", "vacuum (verbose, analyze)\n\t\t\t\"t\";"},
        {"VACUUM (BUFFER_USAGE_LIMIT '1MB', SKIP_LOCKED, FULL)",
         "vacuum (full, skip_locked, buffer_usage_limit '1MB');"},
        {"ANALYSE t (a, b)", "analyze\t\t\t\"t\" (\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t);"},
        {"ANALYZE VERBOSE t (a), s.u (b, \"C\")",
         "analyze verbose\t\t\"t\" (\"a\"),\n\t\t\t\"s\".\"u\" (\n\t\t\t\t\"b\",\n\t\t\t\t\"C\"\n\t\t\t);"},
        {"analyze (skip_locked, verbose) t", "analyze (verbose, skip_locked)\n\t\t\t\"t\";"},
        {"CLUSTER", "cluster;"},
        {"CLUSTER VERBOSE t USING i", "cluster verbose\t\t\"t\"\n\tusing\t\t\"i\";"},
        {"CLUSTER (VERBOSE) t", "cluster (verbose)\t\"t\";"},
        {"CLUSTER i ON t", "cluster\t\t\t\"i\" on \"t\";"},
        {"LOCK TABLE t IN ACCESS EXCLUSIVE MODE NOWAIT",
         "lock table\t\t\"t\"\n\tin\t\taccess exclusive mode\n\tnowait;"},
        {"LOCK a, ONLY b, c * IN SHARE ROW EXCLUSIVE MODE",
         "lock\t\t\t\"a\",\n\t\t\tonly \"b\",\n\t\t\t\"c\" *\n\tin\t\tshare row exclusive mode;"},
        {"LOCK t NOWAIT", "lock\t\t\t\"t\"\n\tnowait;"},
        {"REINDEX (TABLESPACE x) TABLE t", "reindex (tablespace \"x\") table\n\t\t\t\"t\";"},
        {"REINDEX (VERBOSE, CONCURRENTLY) INDEX i", "reindex (concurrently, verbose) index\n\t\t\t\"i\";"},
        {"REINDEX TABLE CONCURRENTLY s.t", "reindex table concurrently\n\t\t\t\"s\".\"t\";"},
        {"REINDEX SYSTEM", "reindex system;"},
        // A table named like one of the command's words is a name when quoted...
        {"VACUUM \"full\"", "vacuum\t\t\t\"full\";"},
        {"LOCK \"mode\" IN \"access\" MODE", "lock\t\t\t\"mode\"\n\tin\t\t\"access\" mode;"},
        // ...and a keyword standing as a name stays a lower-case word.
        {"VACUUM Action", "vacuum action;"},
        {"ANALYZE VERBOSE Key (a)", "analyze verbose key (a);"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_maintenance(c.in, {}), std::optional<std::string>(c.out)) << c.in;
}

TEST(Maintenance, DeclinesWhatItCannotWrite) {
    // Three kinds stand together here: statements that belong to other formatters, lists or names
    // that are cut short, and literals or comments left open.
    const char* cases[] = {
        "",
        ";",
        "vacuumdb t",
        "\"vacuum\" t",
        "SELECT 1",
        "VACUUM (ANALYZE t",
        "VACUUM (a.b) t",
        "VACUUM (VERBOSE; ) t",
        "ANALYZE t (a",
        "ANALYZE t ()",
        "ANALYZE t (1)",
        "LOCK t IN ACCESS EXCLUSIVE MODE = x",
        "VACUUM t.",
        "VACUUM t [1]",
        "VACUUM \"t",
        "VACUUM t /* open",
    };
    for (const char* text : cases) EXPECT_EQ(format_maintenance(text, {}), std::nullopt) << text;
}

// The formatters read arbitrary token soup and cut-off statements without
// failing; whatever they write formats again to itself.
TEST(UtilityFormatters, PrefixesNeitherFailNorDrift) {
    // The texts mix option lists, quoted names, strings holding ";" and trailing clauses, so that
    // cutting them at each position hits many different parser states.
    const char* statements[] = {
        "EXPLAIN (ANALYZE, FORMAT JSON, COSTS OFF) SELECT a FROM t WHERE b = 'x;y'",
        "EXPLAIN ANALYZE VERBOSE SELECT 1",
        "COPY s.t (a, \"B\") FROM PROGRAM 'cat f' WITH (FORMAT csv, FORCE_QUOTE (a), DELIMITER ';') WHERE a > 1;",
        "COPY (SELECT 1) TO STDOUT WITH CSV HEADER FORCE QUOTE a, b ESCAPE AS '\\'",
        "VACUUM (PARALLEL 2, INDEX_CLEANUP ON) FULL t (a, b), u;",
        "LOCK TABLE ONLY a, b * IN ACCESS EXCLUSIVE MODE NOWAIT;",
        "CLUSTER VERBOSE t USING i;",
        "REINDEX (TABLESPACE \"x y\", VERBOSE) DATABASE CONCURRENTLY d;",
    };
    for (const std::string statement : statements) {
        // Runs from the empty text up to and including the complete statement, hence <= and not <.
        for (std::size_t n = 0; n <= statement.size(); ++n) {
            const std::string text = statement.substr(0, n);
            // Cut-off text may raise warnings that don't matter here. The lambda returns a dummy 0
            // because collect_warnings hands back the result of the call along with the warnings.
            collect_warnings([&] {
                // Each prefix goes to all three formatters and not just to the one for its
                // keyword, so they must also cope with statements that aren't theirs. Declining is
                // always an accepted answer.
                if (auto out = format_explain(text, FormatOptions{})) {
                    // Compares with the optional itself, so a second pass that declines its own
                    // output fails as well as one that changes it.
                    EXPECT_EQ(format_explain(*out, FormatOptions{}), out) << text;
                }
                if (auto out = format_copy(text, FormatOptions{})) {
                    EXPECT_EQ(format_copy(*out, FormatOptions{}), out) << text;
                }
                if (auto out = format_maintenance(text, {})) {
                    EXPECT_EQ(format_maintenance(*out, {}), out) << text;
                }
                return 0;
            });
        }
    }
}

// Text that nests EXPLAIN or COPY without end (only with validation off)
// is formatted a few levels deep and the rest left to the generic
// formatter, instead of recursing once per level.
TEST(UtilityFormatters, DeepNestingEnds) {
    std::string explain;
    std::string copy;
    // 20000 levels are meant to be far more than a call stack could take if each level cost a
    // chain of calls.
    for (int i = 0; i < 20000; ++i) {
        explain += "EXPLAIN ";
        copy += "COPY (";
    }
    explain += "SELECT 1";
    copy += "SELECT 1";
    // Each COPY bracket needs its closer and a target, otherwise the formatter would decline at
    // the outermost level and never reach the nesting.
    for (int i = 0; i < 20000; ++i) copy += ") TO STDOUT";

    const auto explained = collect_warnings([&] { return format_explain(explain, FormatOptions{}); }).first;
    ASSERT_TRUE(explained);
    // Only the first three levels are checked, so the depth limit can be changed without touching
    // this test as long as it stays above that.
    EXPECT_TRUE(explained->starts_with("explain\nexplain\nexplain\n")) << explained->substr(0, 100);
    const auto copied = collect_warnings([&] { return format_copy(copy, FormatOptions{}); }).first;
    ASSERT_TRUE(copied);
    // Each level adds one tab, which shows that the nested commands were really formatted and not
    // copied.
    EXPECT_TRUE(copied->starts_with("copy (\n\tcopy (\n\t\tcopy (\n")) << copied->substr(0, 100);
    // The end belongs to the outermost command: its closing bracket has no indentation, so the
    // formatter found its way back out after stopping part of the way down.
    EXPECT_TRUE(copied->ends_with(")\n\tto\t\tstdout;")) << copied->substr(copied->size() - 100);
}

}  // namespace
}  // namespace braxwell::utility
