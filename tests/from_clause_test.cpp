#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ir/items.hpp"
#include "ir/stmt/from.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

// The items after the clause keyword, parsed in their place in a clause so
// that keywords standing as names are read as they are in a statement.
std::vector<TreeItem> clause_items(std::string_view keyword, std::string_view sql) {
    std::vector<TreeItem> items = parse_tree(std::string(keyword) + " " + std::string(sql));
    items.erase(items.begin());
    return items;
}

std::string from_clause(std::string_view sql, std::string_view keyword = "from") {
    const std::vector<TreeItem> items = clause_items(keyword, sql);
    Clause clause;
    clause.keyword = std::string(keyword);
    clause.items = items;
    clause.indent = 1;
    return format_from_clause(clause);
}

TEST(FromClauseTest, JoinsOnePerLine) {
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"t1 join t2 on t1.id = t2.id", "\tfrom\t\t\"t1\"\n\tjoin\t\t\"t2\"\n\t\ton\t\"t2\".\"id\" = \"t1\".\"id\""},
        {"a left outer join b using (id, ts) cross join c",
         "\tfrom\t\t\"a\"\n\tleft join\t\"b\"\n\t\tusing\t(\n\t\t\t\t\"id\",\n\t\t\t\t\"ts\"\n\t\t\t)\n\tcross "
         "join\t\"c\""},
        {"a inner join b using (id)", "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\t\tusing\t(\"id\")"},
        // A join alias after the USING list stays behind it.
        {"a join b using (id) as x", "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\t\tusing\t(\"id\") as \"x\""},
        {"a, b, c", "\tfrom\t\t\"a\",\n\t\t\t\"b\",\n\t\t\t\"c\""},
        // The table of a three-word join keyword starts at column 32.
        {"a natural left join b", "\tfrom\t\t\"a\"\n\tnatural left join\t\"b\""},
        {"a full outer join b on true", "\tfrom\t\t\"a\"\n\tfull join\t\"b\"\n\t\ton\ttrue"},
        {"a right join b on a.x = b.x and a.y = b.y",
         "\tfrom\t\t\"a\"\n\tright join\t\"b\"\n\t\ton\t\"b\".\"x\" = \"a\".\"x\"\n\t\tand\t\"b\".\"y\" = \"a\".\"y\""},
        // A comma list before the first join stays in the value column.
        {"a, b join c on c.k = b.k",
         "\tfrom\t\t\"a\",\n\t\t\t\"b\"\n\tjoin\t\t\"c\"\n\t\ton\t\"c\".\"k\" = \"b\".\"k\""},
        {"", "\tfrom\t\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(from_clause(c.sql), c.expected) << c.sql;
}

TEST(FromClauseTest, UsingClauseOfDelete) { EXPECT_EQ(from_clause("t, u", "using"), "\tusing\t\t\"t\",\n\t\t\t\"u\""); }

TEST(FromClauseTest, BracketsAroundTheLeftMostJoin) {
    const std::string flat =
        "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\t\ton\t\"b\".\"x\" = \"a\".\"x\"\n\tjoin\t\t\"c\"\n\t\ton\t\"c\".\"y\" = "
        "\"a\".\"y\"";
    EXPECT_EQ(from_clause("(a join b on a.x = b.x) join c on c.y = a.y"), flat);
    EXPECT_EQ(from_clause("((a join b on a.x = b.x)) join c on c.y = a.y"), flat);
    EXPECT_EQ(from_clause("((a join b on a.x = b.x))"),
              "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\t\ton\t\"b\".\"x\" = \"a\".\"x\"");
    // Peeled level by level.
    EXPECT_EQ(from_clause("((a join b) join c) join d"),
              "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\tjoin\t\t\"c\"\n\tjoin\t\t\"d\"");
    // An aliased bracketed join keeps its brackets; its tables line up at
    // column 24 inside them.
    EXPECT_EQ(from_clause("(a join b on a.x = b.x) as j, c"),
              "\tfrom\t\t(\n\t\t\t\t\t\t\t\"a\"\n\t\t\t\t\tjoin\t\t\"b\"\n\t\t\t\t\t\ton\t\"b\".\"x\" = \"a\".\"x\"\n"
              "\t\t\t) \"j\",\n\t\t\t\"c\"");
}

TEST(FromClauseTest, JoinConditionPutsTheJoinedTableFirst) {
    const auto turned = [](std::string_view condition, std::vector<std::string> table) {
        const std::vector<TreeItem> items = clause_items("on", condition);
        return render_items(normalize_join_condition(items, table));
    };
    const std::vector<std::string> qualified = {"s", "t"};
    const std::vector<std::string> plain = {"t"};
    EXPECT_EQ(turned("u.k = t.k", qualified), "\"t\".\"k\" = \"u\".\"k\"");
    EXPECT_EQ(turned("u.k = s.t.k", qualified), "\"s\".\"t\".\"k\" = \"u\".\"k\"");
    EXPECT_EQ(turned("s.t.k = u.k", qualified), "\"s\".\"t\".\"k\" = \"u\".\"k\"");
    EXPECT_EQ(turned("t.k = u.k", plain), "\"t\".\"k\" = \"u\".\"k\"");
    EXPECT_EQ(turned("u.k = t.k", plain), "\"t\".\"k\" = \"u\".\"k\"");
    EXPECT_EQ(turned("k = t.k", plain), "\"k\" = \"t\".\"k\"");
    EXPECT_EQ(turned("t.k = t.j", plain), "\"t\".\"k\" = \"t\".\"j\"");
    EXPECT_EQ(turned("u.k < t.k", plain), "\"u\".\"k\" < \"t\".\"k\"");
    // Every AND/OR term is looked at; a bracketed condition keeps its
    // brackets, however many.
    EXPECT_EQ(turned("u.a = t.a or u.b = t.b", plain), "\"t\".\"a\" = \"u\".\"a\" or \"t\".\"b\" = \"u\".\"b\"");
    EXPECT_EQ(turned("((u.a = t.a))", plain), "((\"t\".\"a\" = \"u\".\"a\"))");
    // So is every term inside a bracketed term, at any depth: the layout
    // drops the brackets of a term that binds tighter than its connective.
    EXPECT_EQ(turned("(u.a = t.a) and (u.b = t.b)", plain),
              "(\"t\".\"a\" = \"u\".\"a\") and (\"t\".\"b\" = \"u\".\"b\")");
    EXPECT_EQ(turned("((u.a = t.a) or ((u.b = t.b))) and not (u.c = t.c)", plain),
              "((\"t\".\"a\" = \"u\".\"a\") or ((\"t\".\"b\" = \"u\".\"b\"))) and not (\"u\".\"c\" = \"t\".\"c\")");
    // Quoted parts compare with their case.
    EXPECT_EQ(turned("u.k = \"T\".k", plain), "\"u\".\"k\" = \"T\".\"k\"");
    // The alias of the joined table names it.
    EXPECT_EQ(from_clause("a join t2 b on a.id = b.id"),
              "\tfrom\t\t\"a\"\n\tjoin\t\t\"t2\" \"b\"\n\t\ton\t\"b\".\"id\" = \"a\".\"id\"");
}

// xid = int4 exists and int4 = xid does not, so an equality with a side
// that may be a system column of type xid (xmin, xmax, however the server
// reads the name) keeps its order; cid and the other system columns' types
// have "=" only with themselves, and turn.
TEST(FromClauseTest, JoinConditionKeepsAnXidSideWhereItStands) {
    const std::vector<std::string> table = {"b"};
    const struct {
        std::string_view condition;
        std::string_view expected;
    } cases[] = {
        {"a.xmin = b.n", "\"a\".\"xmin\" = \"b\".\"n\""},
        {"a.\"xmin\" = b.n", "\"a\".\"xmin\" = \"b\".\"n\""},
        {"a.XMIN = b.n", "\"a\".\"xmin\" = \"b\".\"n\""},
        {"s.a.xmax = b.n", "\"s\".\"a\".\"xmax\" = \"b\".\"n\""},
        {"a.n = b.xmax", "\"a\".\"n\" = \"b\".\"xmax\""},
        // Either may be a view's column of any type named xmin.
        {"a.xmin = b.xmin", "\"a\".\"xmin\" = \"b\".\"xmin\""},
        {"a.x = b.n and (a.xmin = b.n or a.y = b.y)",
         "\"b\".\"n\" = \"a\".\"x\" and (\"a\".\"xmin\" = \"b\".\"n\" or \"b\".\"y\" = \"a\".\"y\")"},
        // "XMIN" is another name; cmin is of type cid.
        {"a.\"XMIN\" = b.n", "\"b\".\"n\" = \"a\".\"XMIN\""},
        {"a.cmin = b.cmin", "\"b\".\"cmin\" = \"a\".\"cmin\""},
        {"a.xmin_at = b.n", "\"b\".\"n\" = \"a\".\"xmin_at\""},
    };
    for (const auto& c : cases) {
        const std::vector<TreeItem> items = clause_items("on", c.condition);
        EXPECT_EQ(render_items(normalize_join_condition(items, table)), c.expected) << c.condition;
    }
}

TEST(FromClauseTest, LeftAndRightCallsAreNoJoins) {
    EXPECT_EQ(
        from_clause("a join b on a.x = left(b.y, 1)"),
        "\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n\t\ton\t\"a\".\"x\" = \"left\" (\n\t\t\t\t\"b\".\"y\",\n\t\t\t\t1\n\t\t\t)");
    EXPECT_EQ(from_clause("right('abc', 1) r, t"),
              "\tfrom\t\t\"right\" (\n\t\t\t\t'abc',\n\t\t\t\t1\n\t\t\t) \"r\",\n\t\t\t\"t\"");
}

TEST(FromClauseTest, SingleItems) {
    const struct {
        std::string sql;
        std::string expected;
    } cases[] = {
        {"t as x", "\"t\" \"x\""},
        {"t *", "\"t\" *"},
        {"only t *", "only \"t\" *"},
        {"t tablesample system (5)", "\"t\" tablesample system (5)"},
        {"t tablesample bernoulli (10) repeatable (7)", "\"t\" tablesample bernoulli (10) repeatable (7)"},
        {"t as x tablesample bernoulli (10)", "\"t\" \"x\" tablesample bernoulli (10)"},
        // A method whose name needs its quotes keeps them.
        {"t tablesample \"Bern\" (10)", "\"t\" tablesample \"Bern\" (10)"},
        {"t tablesample \"select\" (10)", "\"t\" tablesample \"select\" (10)"},
        {"t tablesample \"bernoulli\" (10)", "\"t\" tablesample bernoulli (10)"},
        {"generate_series (1, 3) as g (n)", "\"generate_series\" (\n\t\t\t\t1,\n\t\t\t\t3\n\t\t\t) \"g\" (\"n\")"},
        {"f(x)", "\"f\" (\"x\")"},
        {"'{1}'::int4[] as t", "cast('{1}' as int4[]) \"t\""},
        {"('1.5')::numeric(10, 2) n", "cast('1.5' as numeric(10,2)) \"n\""},
        {"rows from (f(1)) with ordinality as t (a, n)",
         "rows from (\"f\" (1)) with ordinality \"t\" (\n\t\t\t\t\"a\",\n\t\t\t\t\"n\"\n\t\t\t)"},
        {"rows from (f(1), g(2)) r", "rows from (\n\t\t\t\t\"f\" (1),\n\t\t\t\t\"g\" (2)\n\t\t\t) \"r\""},
        {"lateral f(x) as y", "lateral \"f\" (\"x\") \"y\""},
    };
    for (const auto& c : cases) EXPECT_EQ(format_from_item(clause_items("from", c.sql)), c.expected) << c.sql;
}

TEST(FromClauseTest, SubqueryItems) {
    EXPECT_EQ(from_clause("(select 1) as s"), "\tfrom\t\t(\n\t\t\t\tselect\t\t\t1\n\t\t\t) \"s\"");
    EXPECT_EQ(from_clause("t, lateral (select 1) s"),
              "\tfrom\t\t\"t\",\n\t\t\tlateral (\n\t\t\t\tselect\t\t\t1\n\t\t\t) \"s\"");
    // A column alias list follows the alias; a keyword standing as the
    // alias is quoted.
    EXPECT_EQ(from_clause("(select 1, 2) as s (a, b)"),
              "\tfrom\t\t(\n\t\t\t\tselect\t\t\t1,\n\t\t\t\t\t\t\t2\n\t\t\t) \"s\" "
              "(\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t)");
    EXPECT_EQ(format_subquery_item("", parse_tree("select 1"),
                                   std::vector<TreeItem>{make_word("values"), make_group('(', {make_name("v")})}),
              "(\n\t\t\t\tselect\t\t\t1\n\t\t\t) \"values\" (\"v\")");
    // The joined subquery's alias names the joined table.
    EXPECT_EQ(from_clause("a join (select 1 as id) s on a.id = s.id"),
              "\tfrom\t\t\"a\"\n\tjoin\t\t(\n\t\t\t\tselect\t\t\t1 \"id\"\n\t\t\t) \"s\"\n\t\ton\t\"s\".\"id\" = "
              "\"a\".\"id\"");
    // A query the query formatter declines is written as an expression.
    EXPECT_FALSE(format_subquery_item("", parse_tree("select 1 union"), {}).has_value());
}

TEST(FromClauseTest, DeepBracketsDoNotExhaustTheStack) {
    constexpr std::size_t levels = 20000;
    std::string aliased(levels, '(');
    aliased += "a";
    for (std::size_t i = 0; i < levels; ++i) aliased += " join b on true) j";
    const std::string text = from_clause(aliased);
    EXPECT_TRUE(text.starts_with("\tfrom\t\t(")) << text.substr(0, 80);
    std::string chained(levels, '(');
    chained += "a";
    for (std::size_t i = 0; i < levels; ++i) chained += " join b)";
    EXPECT_TRUE(from_clause(chained).starts_with("\tfrom\t\t\"a\"\n\tjoin\t\t\"b\"\n"));
    std::string lateral;
    for (std::size_t i = 0; i < levels; ++i) lateral += "lateral ";
    EXPECT_TRUE(from_clause(lateral + "t").ends_with("lateral \"t\""));
}

std::string fetch(std::string_view sql) {
    const std::vector<TreeItem> items = clause_items("fetch", sql);
    Clause clause;
    clause.keyword = "fetch";
    clause.items = items;
    clause.indent = 1;
    return format_fetch_clause(clause);
}

TEST(FromClauseTest, FetchAsPlainWords) {
    EXPECT_EQ(fetch("first 10 rows only"), "\tfetch\t\tfirst 10 rows only");
    EXPECT_EQ(fetch("NEXT 1 ROW WITH TIES"), "\tfetch\t\tnext 1 row with ties");
    EXPECT_EQ(fetch("first (n + 1) rows only"), "\tfetch\t\tfirst (\"n\" + 1) rows only");
    // The row count may name a column or a variable: a name that needed its
    // quotes keeps them, one that did not is written bare.
    EXPECT_EQ(fetch("first \"N\" rows only"), "\tfetch\t\tfirst \"N\" rows only");
    EXPECT_EQ(fetch("first \"n\" rows only"), "\tfetch\t\tfirst n rows only");
    EXPECT_EQ(fetch("first N rows only"), "\tfetch\t\tfirst n rows only");
    EXPECT_EQ(fetch("first \"user\" rows only"), "\tfetch\t\tfirst \"user\" rows only");
}

}  // namespace
}  // namespace braxwell::ir
