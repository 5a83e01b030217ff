#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/limits.hpp"
#include "base/report.hpp"
#include "ir/items.hpp"
#include "ir/stmt/search_cycle.hpp"
#include "ir/token_tree.hpp"
#include "sql_ddl/create_index.hpp"

namespace braxwell::ir {
namespace {

using sql_ddl::find_open_group;
using sql_ddl::format_index_parameters;
using sql_ddl::format_parenthesized_list_text;
using sql_ddl::quote_access_method;

std::optional<std::string> index_text(std::string_view sql) {
    return sql_ddl::format_create_index_items(parse_tree(sql));
}

TEST(CreateIndexTest, LaysOutEachClauseOnItsOwnLine) {
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"create index on t (a)", "create index\n\ton\t\t\"t\" (\"a\")"},
        {"CREATE UNIQUE INDEX i ON t USING btree (a)",
         "create unique index\t\"i\"\n\ton\t\t\"t\"\n\t\tusing\t\"btree\" (\"a\")"},
        // A head that reaches column 24 puts the name on the next line.
        {"create index concurrently i on t (a)", "create index concurrently\n\t\t\t\"i\"\n\ton\t\t\"t\" (\"a\")"},
        {"create index if not exists i on s.t (a, b desc)",
         "create index if not exists\n\t\t\t\"i\"\n\ton\t\t\"s\".\"t\" (\n\t\t\t\t\"a\",\n\t\t\t\t\"b\" desc\n\t\t\t)"},
        {"create index i on t (a) include (b) nulls not distinct with (fillfactor = 70) tablespace ts where a > 0",
         "create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\t\tinclude\t(\"b\")\n\t\tnulls\tnot distinct\n"
         "\twith\t\t(\"fillfactor\" = 70)\n\ttablespace\t\"ts\"\n\twhere\t\t\"a\" > 0"},
        {"create unique index i on t (a) nulls distinct",
         "create unique index\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\t\tnulls\tdistinct"},
        // A trailing ";" is the last character.
        {"create index i on t (a);", "create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\");"},
        // An index name that is a keyword PostgreSQL takes as a name is quoted.
        {"create index value on t (a)", "create index\t\t\"value\"\n\ton\t\t\"t\" (\"a\")"},
        // "if" followed by another word is the start of the name.
        {"create index if on t (a)", "create index\t\t\"if\"\n\ton\t\t\"t\" (\"a\")"},
        // Storage parameters: names always quoted, values canonical, one per
        // line when there are several.
        {"create index i on t using gin (a) with (FastUpdate=OFF, gin_pending_list_limit = -4)",
         "create index\t\t\"i\"\n\ton\t\t\"t\"\n\t\tusing\t\"gin\" (\"a\")\n\twith\t\t(\n"
         "\t\t\t\t\"fastupdate\" = off,\n\t\t\t\t\"gin_pending_list_limit\" = -4\n\t\t\t)"},
        // Conditions put each AND/OR term on a line of its own.
        {"create index i on t (a) where a > 0 and b is null",
         "create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\twhere\t\t\"a\" > 0\n\t\tand\t\"b\" is null"},
        // Columns named like the clauses that come before WHERE.
        {"create index i on t (a) where tablespace > 0 and nulls",
         "create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\twhere\t\t\"tablespace\" > 0\n\t\tand\tnulls"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = index_text(c.sql);
        ASSERT_TRUE(text.has_value()) << c.sql;
        EXPECT_EQ(*text, c.expected) << c.sql;
    }
}

TEST(CreateIndexTest, DeclinesShapesOutsideTheGrammarOrder) {
    const char* cases[] = {
        "create index i on t (a) where a > 0 with (fillfactor = 70)",  // WHERE before WITH
        "create index i on t (a) where a > 0 include (b)",             // WHERE before INCLUDE
        "create index i on t (a) tablespace ts include (b)",           // TABLESPACE before INCLUDE
        "create index i on t (a) with (fillfactor = 70) include (b)",  // WITH before INCLUDE
        "create index i on t (a) where a > 0 tablespace ts",           // WHERE before TABLESPACE
        "create index i on t (a) where a tablespace ts include (b)",   // and before INCLUDE
        "create index i on t (a) where a > 0 nulls not distinct",      // WHERE before NULLS
        "create index i on t (a) where a nulls distinct",              // WHERE before NULLS
        "create index i on t (a) nulls first",                         // NULLS without DISTINCT
        "create index i on t using btree hash (a)",                    // two method words
        "create index i on t using 'btree' (a)",                       // method is no name
        "create index i on t ()",                                      // empty column list
        "create index i on (a)",                                       // no table
        "create index i t (a)",                                        // no ON
        "create index i on t",                                         // no column list
        "create index i on t (a) include b",
        "create index i on t (a) with fillfactor",
        "create index i on t (a) tablespace",
        "create index i on t (a) where",
        "create index i on t (a) extra",
        "create index if",
        "create index if not",
        "create table t (a int)",
        "index i on t (a)",
        ";",
        "create;",
    };
    for (const char* sql : cases) EXPECT_FALSE(index_text(sql).has_value()) << sql;
}

TEST(CreateIndexTest, StatementEntryUnwrapsTheConditionAndKeepsTheQueryGuards) {
    EXPECT_EQ(*sql_ddl::format_create_index("CREATE INDEX i ON t (a) WHERE (a > 0);", {}),
              "create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\twhere\t\t\"a\" > 0;");

    // The predicate's subqueries nest as a query's do: one level short of
    // the limit is laid out, and a statement that reaches it is kept whole
    // with a warning, as is one with a DEFAULT VALUES outside an INSERT.
    const auto nested = [](std::uint32_t levels) {
        std::string query = "1";
        for (std::uint32_t i = 0; i < levels; ++i) query = "(select " + query + ")";
        return "create index i on t (a) where a = " + query;
    };
    EXPECT_TRUE(sql_ddl::format_create_index(nested(MAX_QUERY_DEPTH - 1), {})->starts_with("create index\t\t\"i\""));
    for (const std::string& sql : {nested(MAX_QUERY_DEPTH), std::string("create index i on t (a) where default values"),
                                   std::string("create index i on t (a) where")}) {
        auto [text, warnings] = collect_warnings([&] { return sql_ddl::format_create_index(sql, {}).value(); });
        EXPECT_EQ(text, sql);
        ASSERT_EQ(warnings.size(), 1u) << sql;
        EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
    }
}

TEST(CreateIndexTest, FindsUsingAndTheColumnList) {
    const std::vector<TreeItem> items = parse_tree("create index i on t using gist (a) where (b)");
    EXPECT_EQ(find_word(items, 0, "using"), 5u);
    EXPECT_FALSE(find_word(items, 6, "using").has_value());
    EXPECT_EQ(find_open_group(items, 0), 7u);
    EXPECT_EQ(find_open_group(items, 8), 9u);
    EXPECT_FALSE(find_open_group(items, 10).has_value());
    EXPECT_FALSE(find_open_group(items, 100).has_value());

    EXPECT_EQ(quote_access_method(std::vector<TreeItem>{make_name("My\"m")}), "\"My\"\"m\"");
    EXPECT_EQ(quote_access_method(std::vector<TreeItem>{make_word("hash")}), "\"hash\"");
    EXPECT_FALSE(quote_access_method(std::vector<TreeItem>{}).has_value());
    EXPECT_FALSE(quote_access_method(std::vector<TreeItem>{make_name("a"), make_name("b")}).has_value());
    EXPECT_FALSE(quote_access_method(std::vector<TreeItem>{make_number("1")}).has_value());
}

TEST(CreateIndexTest, ParenthesizedListText) {
    const struct {
        const char* text;
        bool bare;
        std::optional<std::string> expected;
    } cases[] = {
        {"(fillfactor=70, autovacuum_enabled = false)", true,
         "(\n\t\t\t\tfillfactor = 70,\n\t\t\t\tautovacuum_enabled = false\n\t\t\t)"},
        {"(fillfactor=70, autovacuum_enabled = false)", false,
         "(\n\t\t\t\t\"fillfactor\" = 70,\n\t\t\t\t\"autovacuum_enabled\" = false\n\t\t\t)"},
        {" ( \"Opt\" = Val ) ", true, "(\"Opt\" = val)"},
        {"(a = x, b = 'y', c = $$z$$, d = +1.5, e)", false,
         "(\n\t\t\t\t\"a\" = x,\n\t\t\t\t\"b\" = 'y',\n\t\t\t\t\"c\" = $$z$$,\n\t\t\t\t\"d\" = "
         "+1.5,\n\t\t\t\t\"e\"\n\t\t\t)"},
        {"(s.t = 1)", false, "(\"s\".\"t\" = 1)"},
        {"(s.t = 1)", true, "(s.t = 1)"},
        // An empty piece between commas is kept so that no token is lost.
        {"(a,,b)", true, "(\n\t\t\t\ta,\n\t\t\t\t,\n\t\t\t\tb\n\t\t\t)"},
        {"()", true, std::nullopt},
        {"(a = (1))", true, std::nullopt},     // nested bracket
        {"(a = 1 || 2)", true, std::nullopt},  // operator other than "=" and a sign
        {"(a = -)", true, std::nullopt},       // a sign without its number
        {"(a = - b)", true, std::nullopt},
        {"(a /* c */ = 1)", true, std::nullopt},
        {"(a = 1", true, std::nullopt},
        {"a = 1", true, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(format_parenthesized_list_text(c.text, c.bare), c.expected) << c.text;
}

TEST(CreateIndexTest, IndexParametersFallBackToOneLine) {
    EXPECT_EQ(format_index_parameters(parse_tree("fillfactor = 70")), "(\"fillfactor\" = 70)");
    // A list the option rendering does not take stays on one line as items.
    EXPECT_EQ(format_index_parameters(parse_tree("a = (1)")), "(\"a\" = (1))");
}

TEST(CreateIndexTest, DeeplyNestedBracketsDoNotExhaustTheStack) {
    const std::size_t depth = 100000;
    const std::string nested = std::string(depth, '(') + "a" + std::string(depth, ')');
    // Whatever the layout makes of such a predicate, it comes back.
    const std::optional<std::string> where = index_text("create index i on t (a) where " + nested + " > 0");
    ASSERT_TRUE(where.has_value());
    EXPECT_TRUE(where->starts_with("create index\t\t\"i\"\n\ton\t\t\"t\" (\"a\")\n\twhere\t\t"));
    EXPECT_TRUE(index_text("create index i on t (" + nested + ")").has_value());
    const auto cycle = format_search_cycle(parse_tree("cycle a set m to " + nested + " default 0 using p"));
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->second, 10u);
}

}  // namespace
}  // namespace braxwell::ir
