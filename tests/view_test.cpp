// Views, materialized views, CREATE TABLE ... AS, REFRESH MATERIALIZED VIEW
// and CREATE TEXT SEARCH beyond the golden cases: the statements kept as
// written with their warnings, shapes PostgreSQL rejects that are still
// read, and a view over a query of a megabyte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formatter_cases.hpp"
#include "sql_ddl/prepared.hpp"
#include "sql_ddl/table.hpp"
#include "sql_ddl/text_search.hpp"
#include "sql_ddl/view.hpp"
#include "test_support.hpp"
#include "text/token.hpp"

namespace {

using namespace braxwell;
using braxwell::testing::check_formatter_case;
using braxwell::testing::shown;
using Case = braxwell::testing::FormatterCase;

std::string view(std::string_view text) { return *sql_ddl::format_view_statement(text, {}); }
std::string create_table(std::string_view text) { return *sql_ddl::format_create_table(text, {}); }
std::string table_as(std::string_view text) { return sql_ddl::format_table_as_statement(text, {}); }
std::string refresh(std::string_view text) { return *sql_ddl::format_refresh_materialized_view(text, {}); }
std::string text_search(std::string_view text) { return *sql_ddl::format_text_search_definition(text, {}); }

// A statement the formatter keeps: itself, with one Statement warning.
Case kept(const char* text) { return {text, text, {{WarningKind::Statement, text}}}; }
// The same for REFRESH, which ends a kept statement with ";" too.
Case kept_refresh(const char* text) { return {text, text + std::string(";"), {{WarningKind::Statement, text}}}; }

TEST(View, StatementsKeptAsWritten) {
    const Case cases[] = {
        kept("create unlogged view v as select 1"),
        kept("create or replace materialized view mv as select 1"),
        kept("create temp materialized view mv as select 1"),
        kept("create recursive materialized view mv as select 1"),
        kept("create view v tablespace ts as select 1"),
        kept("create materialized view mv on commit drop as select 1"),
        kept("create materialized view mv with oids as select 1"),
        kept("create view if not exists v as select 1"),
        kept("create view v"),
        kept("create view v (a, b)"),
        kept("create view v select 1"),
        kept("create view v as"),
        kept("create view v as with check option"),
        kept("create materialized view mv as with no data"),
        kept("create view 'v' as select 1"),
        kept("create view v (a as select 1"),
        kept("create temp temp view v as select 1"),
    };
    for (const Case& c : cases) check_formatter_case(c, view);
}

TEST(View, ShapesPostgresRejectsAreStillRead) {
    const Case cases[] = {
        // The clauses keep the order they are written in.
        {"create materialized view mv tablespace ts with (fillfactor = 70) as select 1",
         R"(create materialized view↵⇥⇥⇥"mv"↵⇥tablespace⇥"ts"↵⇥with⇥⇥("fillfactor" = 70)↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥)↵⇥with⇥⇥data;)",
         {}},
        // A name spelled like a head word is a name when it is quoted.
        {R"(create view "as" as select 1;;)", R"(create view⇥⇥"as"↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥);)", {}},
        {"create view v () as select 1", R"(create view⇥⇥"v" ()↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥);)", {}},
        // Called without the pipeline, which takes comments out first: a
        // comment before the trailer stays with the query.
        {"create view v as select 1 /* c */ with check option",
         R"(create view⇥⇥"v"↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1 /* c */↵⇥⇥⇥)↵⇥with⇥⇥check option;)",
         {}},
    };
    for (const Case& c : cases) check_formatter_case(c, view);
}

TEST(View, StripOrReplace) {
    FormatOptions strip;
    strip.strip_or_replace = true;
    const auto stripped = [&strip](std::string_view text) { return *sql_ddl::format_view_statement(text, strip); };
    const Case cases[] = {
        {"create or replace view v as select 1", R"(create view⇥⇥"v"↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥);)", {}},
        {"create or replace temp recursive view v (a) as select 1 with check option",
         R"(create temp recursive view↵⇥⇥⇥"v" ("a")↵⇥as⇥⇥(↵⇥⇥⇥⇥select⇥⇥⇥1↵⇥⇥⇥)↵⇥with⇥⇥check option;)",
         {}},
    };
    for (const Case& c : cases) check_formatter_case(c, stripped);
}

TEST(View, QueryKeptOverSeveralLinesKeepsTheView) {
    // The query formatter keeps a query nested this deep as written; set in
    // the view's brackets with an indent, its lines would move on with every
    // run, so the whole view stays as written.
    std::string query = "select 1";
    for (int i = 0; i < 60; ++i) query = "select * from (\n" + query + "\n) s";
    const std::string text = "create view v as " + query;
    auto [out, warnings] = collect_warnings([&] { return view(text); });
    EXPECT_EQ(out, text);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
    EXPECT_EQ(warnings[0].message, text);
}

TEST(View, QueryOfAMegabyteFormatsInOnePass) {
    // No pattern search over the query's text: a megabyte of white space and
    // of trailer words inside a literal is read once.
    const std::size_t size = (std::size_t{1} << 20) / brax_test::BULK_DIVISOR;
    std::string literal;
    while (literal.size() < size / 2) literal += "with local check option ";
    std::string blanks;
    while (blanks.size() < size / 2) blanks += " \n\t";
    const std::string text = "create view v as select '" + literal + "' as a" + blanks + "with check option;\n";
    EXPECT_EQ(brax_test::format_or_fail(text, {}), "create view\t\t\"v\"\n\tas\t\t(\n\t\t\t\tselect\t\t\t'" + literal +
                                                       "' \"a\"\n\t\t\t)\n\twith\t\tcheck option;\n");
}

TEST(CreateTableAs, HandedOverByCreateTable) {
    const Case cases[] = {
        {"create table t (a) as execute p (1);", R"(create table⇥⇥"t" ("a")↵⇥as execute⇥"p" (1)↵⇥with⇥⇥data;)", {}},
        kept("create local table t as select 1"),
        kept("create temp unlogged table t as select 1"),
        kept("create temp table t on commit as select 1"),
        kept("create temp table t on commit delete as select 1"),
        kept("create table t as"),
    };
    for (const Case& c : cases) check_formatter_case(c, create_table);
    for (const Case& c :
         {kept("create or replace table t as select 1"), kept("create recursive table t as select 1")}) {
        check_formatter_case(c, table_as);
    }
}

TEST(ExecuteCall, NameAndArguments) {
    struct ExecuteCase {
        const char* input;
        std::optional<std::string> expected;
    };
    const ExecuteCase cases[] = {
        {"execute p", R"("p")"},
        {"EXECUTE \"Plan\"", R"("Plan")"},
        {"execute p (1)", R"("p" (1))"},
        {"execute p()", R"("p" ())"},
        {"execute p (1, 'x')", shown(R"("p" (↵⇥⇥⇥⇥1,↵⇥⇥⇥⇥'x'↵⇥⇥⇥))")},
        {"execute s.p", std::nullopt},
        {"execute p (1) extra", std::nullopt},
        {"execute p 1", std::nullopt},
        {"execute p (1", std::nullopt},
        {"execute", std::nullopt},
        {"execute 'p'", std::nullopt},
        {"prepare p", std::nullopt},
    };
    for (const ExecuteCase& c : cases) {
        const std::vector<Token> tokens = tokenize(c.input);
        EXPECT_EQ(sql_ddl::format_execute_call(c.input, non_whitespace_token_refs(tokens)), c.expected) << c.input;
    }
}

TEST(Refresh, NamesOptionsAndKeptStatements) {
    const Case cases[] = {
        // CONCURRENTLY alone is the view's name; quoted, it is always a name.
        {"REFRESH MATERIALIZED VIEW concurrently", R"(refresh materialized view↵⇥⇥⇥"concurrently";)", {}},
        {R"(refresh materialized view "concurrently" with data)",
         R"(refresh materialized view↵⇥⇥⇥"concurrently"↵⇥with⇥⇥data;)",
         {}},
        {"refresh materialized view v ;; ", R"(refresh materialized view↵⇥⇥⇥"v";)", {}},
        {"refresh materialized view v with data x;;",
         "refresh materialized view v with data x;",
         {{WarningKind::Statement, "refresh materialized view v with data x"}}},
        kept_refresh(R"(refresh materialized view "concurrently" v)"),
        kept_refresh("refresh materialized view v with no"),
        kept_refresh("refresh materialized view v (a)"),
        kept_refresh("refresh materialized view 'v'"),
        kept_refresh("refresh materialized view"),
    };
    for (const Case& c : cases) check_formatter_case(c, refresh);
}

TEST(TextSearch, KeptStatements) {
    const Case cases[] = {
        {"create text search dictionary d (template = simple);;",
         R"(create text search dictionary↵⇥⇥⇥"d" (template = "simple");)",
         {}},
        kept("CREATE TEXT SEARCH FOO x (a = b)"),
        kept(R"(create "text" search dictionary d (template = simple))"),
        kept("create text search dictionary 'd' (template = simple)"),
        kept("create text search dictionary d (template = simple) extra"),
        kept("create text search dictionary d ()"),
        kept("create text search dictionary d (template = simple,)"),
        kept("create text search dictionary d (template = 1)"),
        kept("create text search dictionary d"),
    };
    for (const Case& c : cases) check_formatter_case(c, text_search);
}

}  // namespace
