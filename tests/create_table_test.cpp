// CREATE TABLE statements that the golden cases cannot hold: statements
// kept as written and the warnings they leave, and element lists and tails
// that PostgreSQL rejects but the formatter still reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatter_cases.hpp"
#include "sql_ddl/partitions.hpp"
#include "sql_ddl/table.hpp"

namespace {

using namespace braxwell;
using Case = braxwell::testing::FormatterCase;

void check(const Case& c, std::string (*format)(std::string_view)) {
    braxwell::testing::check_formatter_case(c, format);
}

std::string create_table(std::string_view text) { return *sql_ddl::format_create_table(text, {}); }
std::string partition_of(std::string_view text) { return sql_ddl::format_partition_of_table(text); }

TEST(CreateTable, StatementsKeptAsWritten) {
    const Case cases[] = {
        {"create table t", "create table t", {{WarningKind::Statement, "create table t"}}},
        {"create table t (a int ", "create table t (a int", {{WarningKind::Statement, "create table t (a int "}}},
        {"create table t of;", "create table t of;", {{WarningKind::Statement, "create table t of;"}}},
        {"create table 1 (a int)", "create table 1 (a int)", {{WarningKind::Statement, "create table 1 (a int)"}}},
        {R"(create "table" t (a int))",
         R"(create "table" t (a int))",
         {{WarningKind::Statement, R"(create "table" t (a int))"}}},
        {"create view t (a int)", "create view t (a int)", {{WarningKind::Statement, "create view t (a int)"}}},
    };
    for (const Case& c : cases) check(c, create_table);
}

TEST(CreateTable, ElementListsAndTailsPostgresRejects) {
    const Case cases[] = {
        {"create table t (x int,);;", R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"x"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥);)", {}},
        {"create table t (,)", R"(create table⇥⇥"t" ();)", {}},
        // A piece that is no column and no known constraint is kept where
        // the constraints go, as written.
        {"create table t (a int, check, 1 b)",
         R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null,↵⇥⇥⇥⇥check,↵⇥⇥⇥⇥1 b↵⇥⇥⇥);)",
         {{WarningKind::TableConstraint, "check"}, {WarningKind::TableConstraint, "1 b"}}},
        // Clauses keep the order they are written in.
        {"create table t (a int) tablespace ts with (fillfactor = 70)",
         R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥)↵⇥tablespace⇥"ts"↵⇥with⇥⇥("fillfactor" = 70);)",
         {}},
        {"create table t (a int) foo with (x = 1)",
         R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥)↵⇥⇥⇥"foo"↵⇥with⇥⇥("x" = 1);)",
         {}},
        {"create table t (a int) foo bar;", R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥)↵⇥⇥⇥"foo" "bar";)", {}},
        // A clause keyword inside a literal, a quoted name or brackets
        // starts no clause.
        {R"(create table t (a int) tablespace "with" using x)",
         R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥)↵⇥tablespace⇥"with"↵⇥using⇥⇥"x";)",
         {}},
        {"create table t (a int) with (x = 'on commit')",
         R"(create table⇥⇥"t" (↵⇥⇥⇥⇥"a"⇥⇥⇥int4⇥⇥null↵⇥⇥⇥)↵⇥with⇥⇥("x" = 'on commit');)",
         {}},
        // A column whose check never closes is no column.
        {"create table t (a int check (a > 0)",
         "create table t (a int check (a > 0)",
         {{WarningKind::Statement, "create table t (a int check (a > 0)"}}},
    };
    for (const Case& c : cases) check(c, create_table);
}

TEST(CreateTable, PartitionOf) {
    const Case cases[] = {
        {"create table p1 for values in (1)",
         "create table p1 for values in (1)",
         {{WarningKind::Statement, "create table p1 for values in (1)"}}},
        {"create view p1 partition of t default",
         "create view p1 partition of t default",
         {{WarningKind::Statement, "create view p1 partition of t default"}}},
        // What follows the bound that is no TO starts the tail.
        {"create table p1 partition of t for values in (1) x.y",
         R"(create table⇥⇥"p1"↵⇥partition of⇥"t"↵⇥for values⇥in (1)↵⇥⇥⇥"x"."y";)",
         {}},
        // A bound no rule reads, holding a dotted name, is written as it is.
        {"create table p1 partition of t for values foo  x.y",
         R"(create table⇥⇥"p1"↵⇥partition of⇥"t"↵⇥for values⇥foo x.y;)",
         {}},
        // The partition key is cut at its own bracket: the WITH after it is
        // a clause of its own.
        {"CREATE TABLE p PARTITION OF t FOR VALUES IN (1) PARTITION BY RANGE (a) WITH (fillfactor = 70);;",
         R"(create table⇥⇥"p"↵⇥partition of⇥"t"↵⇥for values⇥in (1)↵⇥partition by⇥range ("a")↵⇥with⇥⇥("fillfactor" = 70);)",
         {}},
    };
    for (const Case& c : cases) check(c, partition_of);
}

}  // namespace
