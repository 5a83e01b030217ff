// The meaning comparison itself: each normalisation lets through the
// rewrite it undoes and nothing that changes what the statement does.
#include <gtest/gtest.h>

#include <string>

#include "same_meaning.hpp"

namespace {

struct Pair {
    const char* input;
    const char* output;
};

const Pair SAME[] = {
    {"select count(1) from t", "select count(*) from t"},
    {"select count(1) over () from t", "select count(*) over () from t"},
    {"select cast(x as integer), cast(y as double precision) from t", "select x::int4, y::float8 from t"},
    {"select cast(x as char(2)) from t", "select x::bpchar(2) from t"},
    {"select 'MySchema.My$T'::regclass", "select '\"myschema\".\"my$t\"'::regclass"},
    {"select * from a join b on a.x = b.x and (a.y = b.y or a.z = b.z)",
     "select * from a join b on b.x = a.x and (b.y = a.y or b.z = a.z)"},
    {"explain (analyze, costs off, format json) select 1", "explain (costs off, analyze, format json) select 1"},
    {"vacuum (verbose, analyze) t", "vacuum (analyze, verbose) t"},
    {"reindex (verbose, concurrently) table t", "reindex (concurrently, verbose) table t"},
    {"set \"MyApp\".Flag = 1", "set myapp.flag to 1"},
    {"do 'BEGIN NULL; END ; '", "do $$\nBEGIN NULL; END\n$$"},
    {"do $$begin end$$ language plpgsql", "do language plpgsql $$begin end$$"},
    {"do language sql 'select  CAST(1 AS integer);;'", "do language sql $$\nselect 1::int4\n$$"},
    {"select 1; -- c\nselect 2;", "select\t1;\n\nselect\t2;"},
    {"drop function f(in a integer, out b text)", "drop function \"f\" (int4, out text)"},
    {"comment on function f(x int) is 'c'", "comment on function f(int4) is 'c'"},
    // Column constraints written as table constraints, nullability stated.
    {"create table t (a int primary key, b int unique references u (id) on delete cascade initially deferred, "
     "c int check (c > 0) no inherit)",
     "create table t (a int4 not null, b int4 null, c int4 null, primary key (a), unique (b), check (c > 0) no "
     "inherit, foreign key (b) references u (id) on delete cascade initially deferred)"},
    {"create foreign table f (a int constraint k unique deferrable) server s",
     "create foreign table f (a int4 null, constraint k unique (a) deferrable) server s"},
    // Table constraints by kind, named ones first; unnamed ones keep their order.
    {"create table t (a int check (a > 0), foreign key (a) references u, check (a < 10), unique (a), "
     "constraint z check (a <> 5), constraint y check (a <> 6))",
     "create table t (a int null, unique (a), constraint y check (a <> 6), constraint z check (a <> 5), "
     "check (a > 0), check (a < 10), foreign key (a) references u)"},
    {"create table t (like s, check (a > 0), b int)", "create table t (like s, b int null, check (a > 0))"},
    // Identity columns are NOT NULL; a literal's cast to the column type goes.
    {"create table t (a int generated always as identity, b text default 'x'::text)",
     "create table t (a int4 not null generated always as identity, b text null default 'x')"},
};

const Pair DIFFERENT[] = {
    // count(1) stands for count(*) only unqualified, without DISTINCT.
    {"select s.count(1) from t", "select s.count(*) from t"},
    {"select count(distinct 1) from t", "select count(*) from t"},
    {"select count(2) from t", "select count(*) from t"},
    // "char" is bpchar(1); a user's int4 is not pg_catalog's.
    {"select cast(x as char) from t", "select x::bpchar from t"},
    {"select cast(x as public.int4) from t", "select x::int4 from t"},
    // A quoted part keeps its case; a literal that is no name is not folded.
    {"select 'A'::regclass", "select '\"A\"'::regclass"},
    {"select 'A B'::regclass", "select '\"a b\"'::regclass"},
    {"select 'A'::text", "select '\"a\"'::text"},
    // Only equalities between columns, and only in ON, are turned.
    {"select * from a join b on a.x < b.x", "select * from a join b on b.x < a.x"},
    {"select * from a, b where a.x = b.x", "select * from a, b where b.x = a.x"},
    // Option lists are multisets: values and repeats count.
    {"explain (analyze, costs off) select 1", "explain (analyze, costs on) select 1"},
    {"explain (analyze) select 1", "explain (analyze, analyze) select 1"},
    // Setting values keep their case.
    {"set x.y = 'A'", "set x.y = 'a'"},
    // A block takes one final semicolon, not two; a SQL body is compared as statements.
    {"do 'BEGIN NULL; END; ;'", "do $$BEGIN NULL; END$$"},
    {"do language sql 'select 1'", "do language sql 'select 2'"},
    {"do 'BEGIN NULL; END'", "do language sql 'BEGIN NULL; END'"},
    // The location of a tablespace is a directory, not an offset.
    {"create tablespace s location '/a'", "create tablespace s location '/b'"},
    {"select 1; select 2", "select 1"},
    // A routine's argument types and the modes other than IN count.
    {"drop function f(out b text)", "drop function f(text)"},
    {"drop function f(variadic a int[])", "drop function f(int[])"},
    {"drop function f(a int)", "drop function f(int8)"},
    // Argument names count where a routine is defined.
    {"create function f(a int) returns int language sql return 1",
     "create function f(b int) returns int language sql return 1"},
    // Unnamed constraints of a kind are named in the order they stand.
    {"create table t (a int check (a > 0), check (a < 10))",
     "create table t (a int null, check (a < 10), check (a > 0))"},
    {"create table t (a int unique, b int, unique nulls not distinct (a))",
     "create table t (a int null, b int null, unique nulls not distinct (a), unique (a))"},
    // A constraint stays on its column, with its own expression.
    {"create table t (a int unique, b int)", "create table t (a int null, b int null, unique (b))"},
    {"create table t (a int check (a > 0))", "create table t (a int null, check (a > 1))"},
    // NOT NULL counts; a cast to another type stays.
    {"create table t (a int not null)", "create table t (a int null)"},
    {"create table t (a text default 'x'::varchar)", "create table t (a text null default 'x')"},
    {"create table t (a int references u deferrable)", "create table t (a int null, foreign key (a) references u)"},
};

TEST(SameMeaning, UndoesOnlyTheFormattersRewrites) {
    for (const Pair& pair : SAME) {
        EXPECT_EQ(brax_test::meaning::meaning_difference(pair.input, pair.output), "") << pair.input;
    }
    for (const Pair& pair : DIFFERENT) {
        EXPECT_NE(brax_test::meaning::meaning_difference(pair.input, pair.output), "") << pair.input;
    }
}

}  // namespace
