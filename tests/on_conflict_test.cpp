#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ir/query_entry.hpp"
#include "ir/stmt/dml.hpp"
#include "ir/token_tree.hpp"
#include "test_support.hpp"
#include "text/token.hpp"

namespace braxwell::ir {
namespace {

using brax_test::code_token_texts;

// The items of an ON CONFLICT clause: the text after the words ON CONFLICT.
std::optional<std::string> on_conflict(std::string_view sql) {
    const std::vector<TreeItem> items = parse_tree(sql);
    return format_on_conflict(items);
}

TEST(OnConflictTest, LaysOutEachTargetAndAction) {
    const struct {
        std::string_view sql;
        std::string_view text;
    } cases[] = {
        {"do nothing", "\ton conflict\n\t\tdo\tnothing"},
        // "on conflict" after one TAB ends at column 19: one TAB reaches 24.
        {"(a) do nothing", "\ton conflict\t(\"a\")\n\t\tdo\tnothing"},
        // Several target columns make a bracket block at the value column.
        {"(a, b) do nothing", "\ton conflict\t(\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t)\n\t\tdo\tnothing"},
        {"on constraint c do nothing", "\ton conflict\ton constraint \"c\"\n\t\tdo\tnothing"},
        {"(a) where b > 0 do nothing", "\ton conflict\t(\"a\")\n\twhere\t\t\"b\" > 0\n\t\tdo\tnothing"},
        {"(a) do update set b = 1 where c",
         "\ton conflict\t(\"a\")\n\t\tdo\tupdate\n\t\t\t\tset\t\"b\" = 1\n\t\t\t\twhere\t\"c\""},
        {"(a) do update set b = excluded.b, c = 2 where t.d and t.e > 1",
         "\ton conflict\t(\"a\")\n"
         "\t\tdo\tupdate\n"
         "\t\t\t\tset\t\"b\" = \"excluded\".\"b\",\n"
         "\t\t\t\t\t\"c\" = 2\n"
         "\t\t\t\twhere\t\"t\".\"d\"\n"
         "\t\t\t\t\tand\t\"t\".\"e\" > 1"},
        {"on constraint c do update set a = 1",
         "\ton conflict\ton constraint \"c\"\n\t\tdo\tupdate\n\t\t\t\tset\t\"a\" = 1"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = on_conflict(c.sql);
        ASSERT_TRUE(text.has_value()) << c.sql;
        EXPECT_EQ(*text, c.text) << c.sql;
        EXPECT_EQ(code_token_texts(*text), code_token_texts("on conflict " + std::string(c.sql))) << c.sql;
    }
}

TEST(OnConflictTest, WhereInsideASubqueryIsNoClause) {
    // Only the top-level WHERE ends the assignments; the subquery's own WHERE
    // stays inside its brackets, however the subquery is laid out.
    const std::optional<std::string> text = on_conflict("do update set a = (select b from s where c) where d");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("\ton conflict\n\t\tdo\tupdate\n\t\t\t\tset\t\"a\" = (")) << *text;
    EXPECT_TRUE(text->ends_with(")\n\t\t\t\twhere\t\"d\"")) << *text;
}

TEST(OnConflictTest, DeclinesShapesItDoesNotModel) {
    const std::string_view cases[] = {
        "",
        "(a)",                     // a target and no action
        "do",                      // DO without an action
        "do nothing returning_x",  // anything after NOTHING
        "do update",               // UPDATE without SET
        "do update set",           // SET without assignments
        "do update set a",         // a part that is no assignment
        "do update x = 1",         // no SET word
        "do something",
        "do 'nothing'",        // not a Word
        "on c do nothing",     // ON without CONSTRAINT
        "on constraint c",     // neither DO nor WHERE follows the name
        "(a) where b",         // a predicate and no DO
        "(a) b do nothing",    // only WHERE may stand before DO
        "where b do nothing",  // a predicate needs a target first
        "a do nothing",
    };
    for (const std::string_view sql : cases) {
        EXPECT_EQ(on_conflict(sql), std::nullopt) << sql;
    }
}

std::optional<std::string> query(std::string_view sql) {
    const std::vector<TreeItem> items = parse_tree(sql);
    return format_query(items);
}

TEST(InsertWithQueryTest, WrapsWithAndSetOperationSources) {
    const struct {
        std::string_view sql;
        // The same statement with the source in brackets: the tokens the
        // output must hold, in order.
        std::string_view bracketed;
        std::string_view text;
    } cases[] = {
        {"insert into t (a) with s as (select 1) select * from s returning a",
         "insert into t (a) (with s as (select 1) select * from s) returning a",
         "insert into\t\t\"t\" (\"a\")\n"
         "\t\t\t(\n"
         "\t\t\t\twith \"s\" as (\n"
         "\t\t\t\t\tselect\t\t\t1\n"
         "\t\t\t\t)\n"
         "\t\t\t\tselect\t\t\t*\n"
         "\t\t\t\t\tfrom\t\t\"s\"\n"
         "\t\t\t)\n"
         "\treturning\t\"a\""},
        // OVERRIDING stays on the INSERT INTO line; both tail clauses follow
        // the query.
        {"insert into t overriding user value select 1 union select 2 on conflict do nothing returning a",
         "insert into t overriding user value (select 1 union select 2) on conflict do nothing returning a",
         "insert into\t\t\"t\" overriding user value\n"
         "\t\t\t(\n"
         "\t\t\t\tselect\t\t\t1\n"
         "\t\t\t\tunion\n"
         "\t\t\t\tselect\t\t\t2\n"
         "\t\t\t)\n"
         "\ton conflict\n"
         "\t\tdo\tnothing\n"
         "\treturning\t\"a\""},
        // A source in brackets that begins with a bracketed query.
        {"insert into t ((select 1) except (select 2))", "insert into t ((select 1) except (select 2))",
         "insert into\t\t\"t\"\n"
         "\t\t\t(\n"
         "\t\t\t\t(\n"
         "\t\t\t\t\tselect\t\t\t1\n"
         "\t\t\t\t)\n"
         "\t\t\t\texcept\n"
         "\t\t\t\t(\n"
         "\t\t\t\t\tselect\t\t\t2\n"
         "\t\t\t\t)\n"
         "\t\t\t)"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = query(c.sql);
        ASSERT_TRUE(text.has_value()) << c.sql;
        EXPECT_EQ(*text, c.text) << c.sql;
        EXPECT_EQ(code_token_texts(*text), code_token_texts(c.bracketed)) << c.sql;
        // The output is its own fixed point.
        EXPECT_EQ(query(*text), *text) << c.sql;
    }
}

TEST(InsertWithQueryTest, DeclinesRatherThanLosingItems) {
    // The source query declines (a WITH list without a statement after it).
    EXPECT_EQ(query("insert into t with x as (select 1)"), std::nullopt);
    // The ON CONFLICT tail declines.
    EXPECT_EQ(query("insert into t select 1 union select 2 on conflict do nothing more"), std::nullopt);

    const std::vector<TreeItem> source = parse_tree("with x as (select 1) select * from x");
    const std::vector<TreeItem> statement = parse_tree("insert into t");
    EXPECT_TRUE(format_insert_with_query(source, statement, statement.size(), {}).has_value());
    // Anything but ON CONFLICT or RETURNING after the source.
    const std::vector<TreeItem> stray = parse_tree("limit 1");
    EXPECT_EQ(format_insert_with_query(source, statement, statement.size(), stray), std::nullopt);
    const std::vector<TreeItem> after_conflict = parse_tree("on conflict do nothing limit 1");
    EXPECT_EQ(format_insert_with_query(source, statement, statement.size(), after_conflict), std::nullopt);
    // Items before the source that form a second clause would be dropped if
    // only the INSERT INTO clause were written.
    const std::vector<TreeItem> two_clauses = parse_tree("insert into t select 1");
    EXPECT_EQ(format_insert_with_query(source, two_clauses, two_clauses.size(), {}), std::nullopt);
    // A source index past the statement.
    EXPECT_EQ(format_insert_with_query(source, statement, statement.size() + 1, {}), std::nullopt);
}

}  // namespace
}  // namespace braxwell::ir
