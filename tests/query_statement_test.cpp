#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/limits.hpp"
#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/expr.hpp"
#include "ir/stmt/clauses.hpp"
#include "ir/stmt/dml.hpp"
#include "ir/stmt/query.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

// "keyword [items] indent" for each clause, the items on one line.
std::vector<std::string> clause_texts(std::string_view sql) {
    const std::vector<TreeItem> items = parse_tree(sql);
    const auto split = split_statement_clauses(items);
    if (!split) return {"(none)"};
    std::vector<std::string> out;
    for (const Clause& c : split->clauses) {
        out.push_back(c.keyword + " [" + render_plain_items(c.items) + "] " + std::to_string(c.indent));
    }
    return out;
}

TEST(StatementClausesTest, CutsInWrittenOrderAndMovesIntoUp) {
    const struct {
        const char* sql;
        std::vector<std::string> clauses;
    } cases[] = {
        {"select a from t into x where b", {"select [\"a\"] 0", "into [\"x\"] 1", "from [\"t\"] 1", "where [\"b\"] 1"}},
        {"select a, b from t where a = 1 group by a having b > 1 order by 1 limit 10 offset 5 for update of t nowait",
         {"select [\"a\", \"b\"] 0", "from [\"t\"] 1", "where [\"a\" = 1] 1", "group by [\"a\"] 1",
          "having [\"b\" > 1] 2", "order by [1] 1", "limit [10] 1", "offset [5] 1", "for update [of \"t\" nowait] 1"}},
        // HAVING before GROUP BY keeps one TAB.
        {"select a, b from t having b > 1 group by a",
         {"select [\"a\", \"b\"] 0", "from [\"t\"] 1", "having [\"b\" > 1] 1", "group by [\"a\"] 1"}},
        {"values (1), (2)", {"values [(1), (2)] 0"}},
        {"insert into t (a) overriding system value values (1) on conflict do nothing returning a",
         {"insert into [\"t\" (\"a\") overriding system value] 0", "values [(1)] 1", "on conflict [do nothing] 1",
          "returning [\"a\"] 1"}},
        // A bracketed query as the INSERT source is cut as if written bare.
        {"insert into t (select 1) returning a", {"insert into [\"t\"] 0", "select [1] 0", "returning [\"a\"] 1"}},
        {"insert into t (a, b) select a, b from s",
         {"insert into [\"t\" (\"a\", \"b\")] 0", "select [\"a\", \"b\"] 0", "from [\"s\"] 1"}},
        {"delete from t using u where t.a = u.a",
         {"delete from [\"t\"] 0", "using [\"u\"] 1", "where [\"t\".\"a\" = \"u\".\"a\"] 1"}},
        // USING outside DELETE belongs to its join.
        {"select * from t join u using (a)", {"select [*] 0", "from [\"t\" join \"u\" using (\"a\")] 1"}},
        {"update t set a = 1 from u where b",
         {"update [\"t\"] 0", "set [\"a\" = 1] 1", "from [\"u\"] 1", "where [\"b\"] 1"}},
        // FROM after IS DISTINCT and after ROWS is no clause.
        {"select x is distinct from y from t", {"select [\"x\" is distinct from \"y\"] 0", "from [\"t\"] 1"}},
        {"select * from rows from (f(1)) as r", {"select [*] 0", "from [rows from (\"f\" (1)) as \"r\"] 1"}},
        {"table t", {"table [\"t\"] 0"}},
        {"select * from table", {"select [*] 0", "from [table] 1"}},
        {"select distinct on (a) a from t", {"select distinct on [(\"a\") \"a\"] 0", "from [\"t\"] 1"}},
        // Not a clause sequence.
        {"select distinct on a from t", {"(none)"}},
        {"from t select a", {"(none)"}},
        {"where a", {"(none)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(clause_texts(c.sql), c.clauses) << c.sql;
}

TEST(StatementClausesTest, InsertSourceStart) {
    const struct {
        const char* sql;
        std::optional<std::size_t> start;
    } cases[] = {
        {"insert into t (a) overriding system value values (1)", 7},
        {"insert into t as x (a) values (1)", 6},
        {"insert into t values (1)", 3},
        {"insert into t (select 1)", 3},                  // a bracketed query is no column list
        {"insert into t overriding user values (1)", 3},  // incomplete phrase: not skipped
        {"insert into t", 3},
        {"insert into 'x' values (1)", std::nullopt},
        {"select 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(insert_source_start(parse_tree(c.sql)), c.start) << c.sql;
}

TEST(QueryFormatTest, DeclinesWhatItDoesNotModel) {
    const char* cases[] = {
        "",
        "with",
        "with x as (select 1)",
        "with x as (select 1),",
        "with x as not (select 1) select 1",
        "with x (select 1) select 1",
        "create",
        "create unique",
        "select 1 union",
        "union select 1",
        "(select 1) x",
        "select distinct on a from t",
        "from t",
        // DEFAULT VALUES belongs to an INSERT of its own list only.
        "insert into t (select default values)",
        "select default values",
    };
    for (const char* sql : cases) EXPECT_EQ(format_query(parse_tree(sql)), std::nullopt) << sql;
    EXPECT_NE(format_query(parse_tree("insert into t default values")), std::nullopt);
}

TEST(QueryFormatTest, EntryKeepsDeclinedStatementsWithOneSemicolon) {
    auto [text, warnings] =
        collect_warnings([] { return query_statement_entry("  with x as (select 1);; ", {}).value(); });
    EXPECT_EQ(text, "with x as (select 1);");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
    EXPECT_EQ(warnings[0].message, "with x as (select 1)");

    auto [empty, empty_warnings] = collect_warnings([] { return query_statement_entry(";", {}).value(); });
    EXPECT_EQ(empty, "");
    ASSERT_EQ(empty_warnings.size(), 1u);
    EXPECT_EQ(empty_warnings[0].message, "");

    EXPECT_EQ(query_statement_entry("SELECT a FROM t;;", {}).value(), "select\t\t\t\"a\"\n\tfrom\t\t\"t\";");
}

TEST(QueryFormatTest, SubqueriesNestedPastTheLimitAreKeptNotCrashed) {
    // Every level of subquery goes through the whole layout again; past the
    // limit the statement is kept as written instead of recursing on.
    std::string deep = "select 1";
    for (std::uint32_t i = 0; i < 2000; ++i) deep = "select (" + deep + ") from t";
    auto [text, warnings] = collect_warnings([&] { return query_statement_entry(deep, {}).value(); });
    EXPECT_EQ(text, deep);
    EXPECT_EQ(warnings.size(), 1u);

    std::string shallow = "select 1";
    for (std::uint32_t i = 0; i + 1 < MAX_QUERY_DEPTH; ++i) shallow = "select (" + shallow + ") from t";
    EXPECT_NE(format_query(parse_tree(shallow)), std::nullopt);

    // The whole script, validation included, survives it too.
    FormatOptions options;
    options.no_validate = true;
    const auto result = format_sql(deep + ";", options);
    ASSERT_TRUE(std::holds_alternative<FormatOutput>(result));
}

TEST(QueryFormatTest, DeepExpressionsInEveryNestedQueryFitAWorkerStack) {
    // Each nested query starts a new expression parse, so the two depth
    // limits multiply; deep expressions at every level of the deepest
    // accepted query must still fit the stack of a directory-mode worker
    // thread. (The layout indents every level, so the output grows with the
    // square of the depth; 150 keeps the test quick.)
    std::string sql = "select 1";
    for (std::uint32_t level = 0; level + 1 < MAX_QUERY_DEPTH; ++level) {
        std::string expression = "x";
        for (int i = 0; i < 150; ++i) expression += " + (x";
        expression.append(150, ')');
        sql = "select " + expression + ", (" + sql + ") from t";
    }
    FormatOptions options;
    options.no_validate = true;
    bool formatted = false;
    std::thread worker([&] { formatted = std::holds_alternative<FormatOutput>(format_sql(sql + ";", options)); });
    worker.join();
    EXPECT_TRUE(formatted);
}

}  // namespace
}  // namespace braxwell::ir
