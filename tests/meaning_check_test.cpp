// The check that a formatted statement reads as the statement as written:
// a formatter's fault, injected into the formatted text, keeps the
// statement as written with the defect warning, in each kind of tree it
// shows in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/fingerprint.hpp"
#include "pipeline/lib.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace {

using braxwell::WarningKind;

struct Fault {
    const char* name;
    const char* input;
    const char* from;  // in the formatted statement
    const char* to;
};

const Fault FAULTS[] = {
    // An operand taken into the other side of an operator.
    {"regrouped", "select 'b' in ('a','b') || 'x';",
     "(\n\t\t\t\t'b' in (\n\t\t\t\t\t'a',\n\t\t\t\t\t'b'\n\t\t\t\t)\n\t\t\t||\t'x'\n\t\t\t)",
     "'b' in (('a','b') || 'x')"},
    // A keyword written as a quoted name.
    {"variadic_as_call", "select concat_ws(',', variadic (array['a']));", "variadic array['a']",
     "\"variadic\"(array['a'])"},
    // A clause lost: a column's NOT NULL.
    {"not_null_lost", "create table t (id int not null default 1);", "not null\tdefault", "default"},
    // A whole constraint lost.
    {"generation_dropped", "create table t (a int, b int generated always as (a * 2) stored);",
     "\tgenerated always as (\"a\" * 2) stored", ""},
    // A type keyword written as its name where an option names no type: a
    // new type public.int4, a routine found on the search path.
    {"multirange_named_by_its_keyword_type", "create type r as range (subtype = text, multirange_type_name = int);",
     "multirange_type_name = int", "multirange_type_name = int4"},
    {"routine_named_by_its_keyword_type", "create aggregate a (int) (sfunc = numeric, stype = int);", "sfunc = numeric",
     "sfunc = \"numeric\""},
    // A PL/pgSQL statement changed, whose body is compared as the PL/pgSQL
    // parser's tree, and a keyword of a body's expression turned into a
    // quoted name (the same words, which a comparison of tokens alone
    // would let through): BODY_FAULTS.
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class MeaningCheck : public ::testing::TestWithParam<Fault> {
protected:
    void TearDown() override { braxwell::formatted_statement_fault = nullptr; }
};

TEST_P(MeaningCheck, KeepsTheStatementAsWrittenWithTheDefectWarning) {
    const Fault& fault = GetParam();
    const std::string input = fault.input;
    for (const bool no_validate : {false, true}) {
        braxwell::FormatOptions options;
        options.no_validate = no_validate;
        // The fault must change what is formatted, and only with it does the
        // check speak.
        braxwell::formatted_statement_fault = nullptr;
        std::vector<braxwell::Warning> warnings;
        const std::string clean = brax_test::format_or_fail(input, options, &warnings);
        for (const auto& warning : warnings) EXPECT_NE(warning.kind, WarningKind::ChangedMeaning);
        brax_test::inject_fault(fault.from, fault.to);
        const std::string faulty = brax_test::format_or_fail(input, options, &warnings);
        braxwell::formatted_statement_fault = nullptr;
        EXPECT_EQ(faulty, input + "\n") << "no_validate " << no_validate << ", clean output:\n" << clean;
        ASSERT_EQ(warnings.size(), 1U) << no_validate;
        EXPECT_EQ(warnings[0].kind, WarningKind::ChangedMeaning);
        EXPECT_EQ(braxwell::display_warning(warnings[0]),
                  "formatting this statement would change its meaning (a brax defect); kept as written: " + input);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MeaningCheck, ::testing::ValuesIn(FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A PL/pgSQL body's declarations and options decide what it does as much as
// its statements: a fault in any of them, kept apart by the prints and by
// the trees alike.
const Fault BODY_FAULTS[] = {
    // A variable read as a record because a field of it is named, by its
    // declared type as written, CONSTANT, NOT NULL and default, as any
    // variable; so too one of a %ROWTYPE and one declared record.
    {"record_type_renamed", "do $$ declare v s.t := row(4); begin v.a := 1; end $$;",
     "\"s\".\"t\" :=", "\"s\".\"t_m\" :="},
    {"record_type_schema", "do $$ declare v s.t := row(4); begin v.a := 1; end $$;",
     "\"s\".\"t\" :=", "\"s2\".\"t\" :="},
    {"record_type_record", "do $$ declare v s.t := row(4); begin v.a := 1; end $$;", "\"s\".\"t\" :=", "record :="},
    {"record_default", "do $$ declare v s.t := row(4); begin v.a := 1; end $$;", "row (4)", "row (5)"},
    {"record_not_null", "do $$ declare v s.t := row(4); begin v.a := 1; end $$;",
     "\"s\".\"t\" :=", "\"s\".\"t\" not null :="},
    {"record_constant", "do $$ declare v constant s.t := row(4); begin perform v.a; end $$;", "constant \"s\"",
     "\"s\""},
    {"rowtype_table", "do $$ declare r t%ROWTYPE; begin r.a := 1; end $$;", "\"t\"%rowtype", "\"u\"%rowtype"},
    {"rowtype_as_type", "do $$ declare r t%ROWTYPE; begin r.a := 1; end $$;", "\"t\"%rowtype", "\"t\"%type"},
    {"declared_record_type", "do $$ declare r record := row(1); begin perform r.a; end $$;",
     "record :=", "\"s\".\"t\" :="},
    {"declared_record_default", "do $$ declare r record := row(1); begin perform r.a; end $$;", "row (1)", "row (2)"},
    // A trigger's record as a default, and the record RETURN NEXT returns.
    {"record_default_new_old",
     "create function t() returns trigger language plpgsql as $$ declare r t%rowtype := new; begin r.a := 1; "
     "return new; end $$;",
     "%rowtype := \"new\"", "%rowtype := \"old\""},
    {"return_next_record",
     "create function f() returns setof t language plpgsql as $$ declare r t%rowtype; s t%rowtype; begin r.a := 1; "
     "s.a := 2; return next r; end $$;",
     "return next \"r\"", "return next \"s\""},
    // An alias by the datum it names, read by an expression alone: a
    // parameter by name and by number, a parameter read as a record.
    {"alias_by_name",
     "create function f(a int, b int) returns int language plpgsql as $$ declare rx alias for b; begin return rx; "
     "end $$;",
     "alias for \"b\"", "alias for \"a\""},
    {"alias_by_number",
     "create function f(int, int) returns int language plpgsql as $$ declare rx alias for $2; begin return rx; "
     "end $$;",
     "alias for $2", "alias for $1"},
    {"alias_of_record_parameter",
     "create function f(p s.t, q s.t) returns int language plpgsql as $$ declare pa alias for p; begin pa.x := 1; "
     "return pa.x + q.x; end $$;",
     "alias for \"p\"", "alias for \"q\""},
    // COLLATE by the collation's name as PL/pgSQL reads it.
    {"collate_other", "do $$ declare q text collate \"C\" := 'a'; begin perform q < 'b'; end $$;", "collate \"C\"",
     "collate \"POSIX\""},
    {"collate_unquoted", "do $$ declare q text collate \"C\" := 'a'; begin perform q < 'b'; end $$;", "collate \"C\"",
     "collate c"},
    {"collate_dropped", "do $$ declare q text collate \"C\" := 'a'; begin perform q < 'b'; end $$;",
     "text collate \"C\"", "text"},
    {"collate_added", "do $$ declare q text := 'a'; begin perform q < 'b'; end $$;",
     "text :=", "text collate \"C\" :="},
    // CONSTANT and NOT NULL of a scalar.
    {"constant_dropped", "do $$ declare k constant int := 1; n int not null := 2; begin perform k + n; end $$;",
     "constant int4", "int4"},
    {"not_null_dropped", "do $$ declare k constant int := 1; n int not null := 2; begin perform k + n; end $$;",
     "int4 not null", "int4"},
    // The options a body writes; one written with the value the compile
    // starts from is still not the server's setting.
    {"variable_conflict_changed",
     "create function f() returns int language plpgsql as $$ #variable_conflict use_column begin return 1; end $$;",
     "use_column", "use_variable"},
    {"variable_conflict_dropped",
     "create function f() returns int language plpgsql as $$ #variable_conflict use_variable begin return 1; end "
     "$$;",
     "#variable_conflict use_variable\n", ""},
    {"variable_conflict_error_dropped", "do $$ #variable_conflict error begin perform 1; end $$;",
     "#variable_conflict error\n", ""},
    {"print_strict_params_changed", "do $$ #print_strict_params on begin perform 1; end $$;", "print_strict_params on",
     "print_strict_params off"},
    {"print_strict_params_off_dropped", "do $$ #print_strict_params off begin perform 1; end $$;",
     "#print_strict_params off\n", ""},
    {"option_dump_dropped", "do $$ #option dump begin perform 1; end $$;", "#option dump\n", ""},
    // A variable declared in another block, which sets it up on entry.
    {"block_variable_moved", "do $$ declare a int := 1; begin declare b int := 2; begin a := b; end; end $$;",
     "int4 := 1;\nbegin\n\tdeclare\n\t\t\"b\"\t\t\tint4 := 2;\n\tbegin",
     "int4 := 1;\n\t\"b\"\t\t\tint4 := 2;\nbegin\n\tbegin"},
    // A cursor's argument.
    {"cursor_argument_type", "do $$ declare c cursor (x int) for select x; begin open c(1); end $$;", "(\"x\" int4)",
     "(\"x\" int8)"},
    // The faults of FAULTS in bodies.
    {"plpgsql_statement", "do $$ declare x int; begin x := 1; end $$;", "\"x\" := 1", "\"x\" := 2"},
    {"plpgsql_keyword_quoted", "do $$ declare x int; begin x := null; end $$;", ":= null", ":= \"null\""},
};

INSTANTIATE_TEST_SUITE_P(BodyFaults, MeaningCheck, ::testing::ValuesIn(BODY_FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A SQL text of a body that does not parse as SQL goes by its tokens, each
// constant as written: a dollar quote's body, an escape string, EXTRACT's
// source. Such a body has no tree (its compile checks the SQL), so the
// prints alone tell it.
const Fault UNPARSED_BODY_FAULTS[] = {
    {"unparsed_dollar_constant", "do $$ begin perform 1 from $q$x$q$; end $$;", "$q$x$q$", "$q$y$q$"},
    {"unparsed_escape_constant", "do $$ begin perform 1 from E'x'; end $$;", "E'x'", "E'y'"},
    {"unparsed_extract_source", "do $$ begin perform extract(epoch from a) from $q$x$q$; end $$;", "from a)",
     "from b)"},
};

INSTANTIATE_TEST_SUITE_P(UnparsedBodyFaults, MeaningCheck, ::testing::ValuesIn(UNPARSED_BODY_FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(MeaningCheckPrints, TellUnparsedTextsApartByTheirConstants) {
    for (const Fault& fault : UNPARSED_BODY_FAULTS) {
        const std::string clean = brax_test::format_or_fail(fault.input, {});
        std::string faulty = clean;
        brax_test::injected_fault() = {fault.from, fault.to};
        brax_test::replace_injected_fault(faulty);
        ASSERT_NE(faulty, clean) << fault.name;
        EXPECT_EQ(braxwell::meaning::same_plpgsql_prints(clean, clean), std::optional<bool>(true)) << fault.name;
        EXPECT_NE(braxwell::meaning::same_plpgsql_prints(clean, faulty), std::optional<bool>(true)) << fault.name;
    }
}

class MeaningCheckPaths : public ::testing::TestWithParam<Fault> {};

// Each path of the check alone tells the faulty body from the formatted
// one: the prints (with their texts), and the trees.
TEST_P(MeaningCheckPaths, EachPathAloneTellsTheBodiesApart) {
    const Fault& fault = GetParam();
    const std::string clean = brax_test::format_or_fail(fault.input, {});
    std::string faulty = clean;
    brax_test::injected_fault() = {fault.from, fault.to};
    brax_test::replace_injected_fault(faulty);
    ASSERT_NE(faulty, clean);
    EXPECT_EQ(braxwell::meaning::same_plpgsql_prints(clean, clean), std::optional<bool>(true));
    EXPECT_EQ(braxwell::meaning::same_plpgsql_trees(clean, clean), std::optional<bool>(true));
    EXPECT_NE(braxwell::meaning::same_plpgsql_prints(clean, faulty), std::optional<bool>(true)) << faulty;
    EXPECT_EQ(braxwell::meaning::same_plpgsql_trees(clean, faulty), std::optional<bool>(false)) << faulty;
}

INSTANTIATE_TEST_SUITE_P(BodyFaults, MeaningCheckPaths, ::testing::ValuesIn(BODY_FAULTS),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A statement between others: only it is kept as written; the others are
// formatted, and the check leaves a statement that the fault does not
// touch alone.
TEST(MeaningCheckScript, KeepsOnlyTheStatementAtFault) {
    brax_test::inject_fault("2", "3");
    std::vector<braxwell::Warning> warnings;
    const std::string output = brax_test::format_or_fail("select 1;\nselect 2;\nselect 'b';\n", {}, &warnings);
    braxwell::formatted_statement_fault = nullptr;
    EXPECT_EQ(output, "select\t\t\t1;\n\nselect 2;\n\nselect\t\t\t'b';\n");
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].kind, WarningKind::ChangedMeaning);
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string sum_of_ones(int terms) { return "1" + repeated("+1", terms - 1); }

// Trees nested deeper than the comparison's walks go are never taken to
// mean the same: a fault in such a statement, or in such a body, keeps it
// as written with the warning that it could not be checked.
TEST(MeaningCheckDeep, KeepsWhatCannotBeComparedAsWrittenWithAWarning) {
    struct Deep {
        std::string input;
        const char* from;
        const char* to;
    };
    const Deep cases[] = {
        {"select " + sum_of_ones(1000) + " as x, a from t;", "\"a\"", "\"b\""},
        {"select " + sum_of_ones(10000) + " as x, a from t;", "\"a\"", "\"b\""},
        {"do $$ declare x int; begin x := " + sum_of_ones(1000) + "; end $$;", "\"x\" := 1", "\"x\" := 2"},
        {"do $$ declare x int; begin " + repeated("if true then ", 700) + "x := 1; " + repeated("end if; ", 700) +
             "end $$;",
         "x := 1;", "x := 2;"},
    };
    for (const Deep& deep : cases) {
        const std::string shown = deep.input.substr(0, 60);
        std::vector<braxwell::Warning> warnings;
        brax_test::inject_fault(deep.from, deep.to);
        const std::string faulty = brax_test::format_or_fail(deep.input, {}, &warnings);
        braxwell::formatted_statement_fault = nullptr;
        EXPECT_EQ(faulty, deep.input + "\n") << shown;
        ASSERT_EQ(warnings.size(), 1U) << shown;
        EXPECT_EQ(warnings[0].kind, WarningKind::UncheckedMeaning) << shown;
        EXPECT_TRUE(braxwell::display_warning(warnings[0])
                        .starts_with("formatting this statement could not be checked to keep its meaning (a brax "
                                     "limit); kept as written: "))
            << shown;
    }
}

// A deep statement that formatting changes only in its layout is compared
// value for value, however deep, and taken.
TEST(MeaningCheckDeep, TakesADeepStatementThatReadsTheSame) {
    std::vector<braxwell::Warning> warnings;
    const std::string output =
        brax_test::format_or_fail("select " + sum_of_ones(5000) + " as x from t;", {}, &warnings);
    EXPECT_TRUE(output.starts_with("select\t\t\t1 + 1 + 1")) << output.substr(0, 80);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace

// Equal fingerprints mean the same and skip the full comparison, so they may
// undo no more than the canonical form does: the rewrites they undo
// (keyword types, routine attributes, hoisted constraints, sorted options,
// bodies read on their own) give equal fingerprints, and anything that
// changes the meaning does not.
TEST(Fingerprint, UndoesTheRewritesAndNothingMore) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"select 1::integer;", "select 1::int4;", true},
        {"select 1::pg_catalog.int4;", "select 1::int4;", true},
        {"create table t (a double precision, b varchar(3));", "create table t (a float8, b varchar(3));", true},
        {"select 1::int4;", "select 1::int8;", false},
        {"select 1::public.int4;", "select 1::int4;", false},
        {"select 1::pg_catalog.text;", "select 1::text;", false},
        {"select 1::pg_catalog.int4[];", "select 1::int4;", false},
        {"select a, b from t;", "select b, a from t;", false},
        // A join's ON equality between qualified columns, turned.
        {"select 1 from a join b on a.x = b.y;", "select 1 from a join b on b.y = a.x;", true},
        {"select 1 from a join b on a.x = b.y and (a.z = 1 or not a.w = b.w);",
         "select 1 from a join b on b.y = a.x and (a.z = 1 or not b.w = a.w);", true},
        {"select 1 from a join b on a.x = b.y;", "select 1 from a join b on a.y = b.x;", false},
        {"select 1 from a, b where a.x = b.y;", "select 1 from a, b where b.y = a.x;", false},
        {"select 1 from a join b on a.x < b.y;", "select 1 from a join b on b.y < a.x;", false},
        {"select 1 from a join b on x = b.y;", "select 1 from a join b on b.y = x;", false},
        {"select 1 from a join b on f(a.x = b.y);", "select 1 from a join b on f(b.y = a.x);", false},
        // Not where a side may be of type xid: int4 = xid does not exist.
        {"select 1 from a join b on a.xmin = b.y;", "select 1 from a join b on b.y = a.xmin;", false},
        {"select 1 from a join b on a.x = b.y or a.\"xmax\" = b.y;",
         "select 1 from a join b on b.y = a.x or b.y = a.xmax;", false},
        {"select 1 from a join b on a.cmin = b.y;", "select 1 from a join b on b.y = a.cmin;", true},
        {"select (1 + 2) * 3;", "select 1 + 2 * 3;", false},
        {"select 1; select 2;", "select 1 ; select 2;", true},
        // Routine attributes with their defaults written out, in one order;
        // the body by its language.
        {"create function f() returns int language sql as 'select 1';",
         "create function f() returns int4 language sql volatile not leakproof called on null input "
         "security invoker parallel unsafe as 'SELECT  1';",
         true},
        {"create function f() returns int language sql stable as 'select 1';",
         "create function f() returns int language sql volatile as 'select 1';", false},
        {"create function f() returns int language sql as 'select 1';",
         "create function f() returns int language sql as 'select 2';", false},
        {"create function f(in a int) returns int language c as 'lib', 'f';",
         "create function f(a int4) returns int4 language c as 'lib', 'f';", true},
        {"create function f() returns int language c as 'lib', 'f';",
         "create function f() returns int language c as 'lib', 'g';", false},
        {"do $$ begin null; end $$ language plpgsql;", "do language plpgsql $$\nbegin\n\tnull;\nend;\n$$;", true},
        {"do $$ begin null; end $$;", "do $$ begin perform 1; end $$;", false},
        {"drop function f(in a int);", "drop function f(int4);", true},
        {"drop function f(out a int);", "drop function f(int4);", false},
        // A procedure's or a routine's IN counts; a function's or an
        // aggregate's does not, wherever one is named.
        {"drop procedure p(in a int, in int);", "drop procedure p(in int4, in int4);", true},
        {"drop procedure p(in int, in int);", "drop procedure p(int4, int4);", false},
        {"comment on routine r(in a int) is 'c';", "comment on routine r(int4) is 'c';", false},
        {"alter procedure p(in int) security definer;", "alter procedure p(int4) security definer;", false},
        {"alter routine r(in int) owner to u;", "alter routine r(int4) owner to u;", false},
        {"grant execute on procedure p(in int) to u;", "grant execute on procedure p(int4) to u;", false},
        {"grant execute on function f(in int) to u;", "grant execute on function f(int4) to u;", true},
        {"comment on aggregate a(in int) is 'c';", "comment on aggregate a(int4) is 'c';", true},
        {"alter function f(in int) rename to g;", "alter function f(int4) rename to g;", true},
        {"create cast (int as text) with function f(in int);", "create cast (int4 as text) with function f(int4);",
         true},
        {"create procedure p(in a int) language sql as 'select 1';",
         "create procedure p(a int4) language sql as 'select 1';", true},
        // Options the server reads by name.
        {"explain (verbose, analyze) select 1;", "explain (analyze, verbose) select 1;", true},
        {"copy t from stdin (format csv, header true);", "copy t from stdin (header true, format csv);", true},
        {"copy t from stdin (format csv, header true);", "copy t from stdin (format csv, header false);", false},
        {"begin isolation level serializable, read only;", "begin read only, isolation level serializable;", true},
        {"create type t (input = f, output = g);", "create type t (output = g, input = f);", true},
        {"create type t (input = f, output = g);", "create type t (input = g, output = f);", false},
        {"alter function f(in a int) stable;", "alter function f(int4) stable;", true},
        {"alter function f(in a int) stable;", "alter function f(inout int4) stable;", false},
        {"create function f(a int) returns int language c as 'lib', 'f';",
         "create function f(b int) returns int language c as 'lib', 'f';", false},
        {"create schema s create table t (a int, check (a > 0), check (a < 9));",
         "create schema s create table t (a int, check (a < 9), check (a > 0));", false},
        {"create operator === (leftarg = int, procedure = f, rightarg = int);",
         "create operator === (procedure = f, leftarg = int4, rightarg = int4);", true},
        {"create operator === (procedure = f, function = g, leftarg = int);",
         "create operator === (function = g, procedure = f, leftarg = int);", false},
        // A type keyword is its name where an option names a type, and
        // only there: elsewhere the value is read as written.
        {"create aggregate a (int) (sfunc = f, stype = integer);",
         "create aggregate a (int4) (stype = int4, sfunc = f);", true},
        {"create operator === (function = f, leftarg = double precision);",
         "create operator === (function = f, leftarg = float8);", true},
        {"create type r as range (subtype = int);", "create type r as range (subtype = int4);", true},
        {"create sequence s as integer;", "create sequence s as int4;", true},
        {"create table t (a int generated always as identity (as bigint));",
         "create table t (a int4 not null generated always as identity (as int8));", true},
        {"create aggregate a (int) (sfunc = numeric, stype = int);",
         "create aggregate a (int) (sfunc = \"numeric\", stype = int);", false},
        {"create type r as range (subtype = text, multirange_type_name = int);",
         "create type r as range (subtype = text, multirange_type_name = int4);", false},
        {"create type t (input = i, output = o, default = interval);",
         "create type t (input = i, output = o, default = \"interval\");", false},
        {"create table t (a int) with (x = timestamp);", "create table t (a int) with (x = \"timestamp\");", false},
        {"alter type t set (receive = varchar);", "alter type t set (receive = \"varchar\");", false},
        // The old merge options set what MERGES sets, the last one winning.
        {"create operator === (sort1 = <, leftarg = int, merges = false, gtcmp = >);",
         "create operator === (leftarg = int4, sort1 = <, merges = false, gtcmp = >);", true},
        {"create operator === (sort1 = <, merges = false);", "create operator === (merges = false, sort1 = <);", false},
        {"create operator === (ltcmp = <, merges = false, sort2 = >);",
         "create operator === (ltcmp = <, sort2 = >, merges = false);", false},
        // Column constraints written as table constraints, nullability
        // stated, a default's cast to the column's type dropped.
        {"create table t (id int primary key, a int null check (a > 0));",
         "create table t (id int4 not null, a int4, primary key (id), check (a > 0));", true},
        {"create table t (a int references u deferrable initially deferred);",
         "create table t (a int, foreign key (a) references u deferrable initially deferred);", true},
        {"create table t (a int, constraint b check (a > 0), constraint a check (a < 9));",
         "create table t (a int, constraint a check (a < 9), constraint b check (a > 0));", false},
        {"create table t (a int, check (a > 0), check (a < 9));",
         "create table t (a int, check (a < 9), check (a > 0));", false},
        {"create table t (a int not null null);", "create table t (a int not null);", false},
        {"create table t (a serial);", "create table t (a serial not null);", true},
        {"create table t (a text default 'x'::text);", "create table t (a text default 'x');", true},
        {"create table t (a varchar(3) default 'x'::varchar(3));", "create table t (a varchar(3) default 'x');", false},
        {"create table t (a int generated always as identity (start 2 increment 3));",
         "create table t (a int not null generated always as identity (increment 3 start 2));", true},
        {"alter table t add column a int primary key;", "alter table t add column a int4 not null primary key;", true},
        // Each kind of column constraint, named and unnamed, as the table
        // constraint it is written as; the kinds in one order, the
        // constraints of a kind as they stood.
        {"create table t (a int constraint p primary key, b int constraint u unique, c int constraint c check (c > 0), "
         "d int constraint f references u (x) on delete cascade);",
         "create table t (a int4 not null, b int4, c int4, d int4, constraint f foreign key (d) references u (x) on "
         "delete cascade, constraint c check (c > 0), constraint u unique (b), constraint p primary key (a));",
         true},
        {"create table t (a int primary key, b int unique, c int check (c > 0), d int references u);",
         "create table t (a int not null, b int, c int, d int, foreign key (d) references u, check (c > 0), "
         "unique (b), primary key (a));",
         true},
        {"create table t (a int constraint p primary key);", "create table t (a int not null, primary key (a));",
         false},
        {"create table t (a int unique, b int);", "create table t (a int, b int, unique (b));", false},
        {"create table t (a int unique, b int unique);", "create table t (a int, b int, unique (a), unique (b));",
         true},
        {"create table t (a int unique, b int unique);", "create table t (a int, b int, unique (b), unique (a));",
         false},
        {"create table t (a int, check (a > 0), exclude using gist (a with =), constraint z unique (a), "
         "constraint y unique (a));",
         "create table t (a int, exclude using gist (a with =), constraint z unique (a), constraint y unique (a), "
         "check (a > 0));",
         true},
        // The order within a kind decides which of two equal UNIQUEs stays
        // (with its name), which generated name an unnamed constraint takes
        // before a named one, and the order foreign keys fire in; UNIQUE and
        // EXCLUDE are one kind.
        {"create table t (a int constraint zz unique, constraint aa unique (a));",
         "create table t (a int, constraint aa unique (a), constraint zz unique (a));", false},
        {"create table t (a int, check (a > 0), constraint t_a_check check (a > 1));",
         "create table t (a int, constraint t_a_check check (a > 1), check (a > 0));", false},
        {"create table t (a int references p on delete cascade, foreign key (a) references p on delete restrict);",
         "create table t (a int, foreign key (a) references p on delete restrict, foreign key (a) references p on "
         "delete cascade);",
         false},
        {"create table t (a int, constraint t_a_key exclude using gist (a with =), unique (a));",
         "create table t (a int, unique (a), constraint t_a_key exclude using gist (a with =));", false},
        {"create table t (like u, a int, check (a > 0));", "create table t (check (a > 0), like u, a int);", true},
        {"create table t (like u, a int);", "create table t (a int, like u);", false},
        // What follows a constraint taken to the table goes with it.
        {"create table t (a int unique deferrable initially immediate);",
         "create table t (a int, unique (a) deferrable);", true},
        {"create table t (a int unique not deferrable);", "create table t (a int, unique (a));", true},
        {"create table t (a int unique deferrable);", "create table t (a int, unique (a));", false},
        {"create table t (a int unique initially deferred);", "create table t (a int, unique (a) initially deferred);",
         true},
        // ADD COLUMN keeps those constraints on the column, after the
        // others, in their order.
        {"alter table t add column a int primary key default 1;",
         "alter table t add column a int default 1 not null primary key;", true},
        {"alter table t add column a int references u (x) on delete cascade check (a > 0) default 0;",
         "alter table t add column a int4 default 0 references u (x) on delete cascade check (a > 0);", true},
        {"alter table t add column a int unique references u;", "alter table t add column a int references u unique;",
         false},
        {"alter table t add column a int primary key;", "alter table t add column a int not null, add primary key (a);",
         false},
        {"alter table t add column a bigserial;", "alter table t add column a bigserial not null;", true},
        // Identity options are a set, wherever an identity is declared.
        {"alter table t alter column a add generated always as identity (start 2 increment 3);",
         "alter table t alter column a add generated always as identity (increment 3 start 2);", true},
        {"alter table t alter column a add generated always as identity (start 2 increment 3);",
         "alter table t alter column a add generated always as identity (start 3 increment 2);", false},
        {"create table t (a int generated by default as identity (start 2));",
         "create table t (a int not null generated always as identity (start 2));", false},
        // A domain's and a foreign table's constraints.
        {"create domain d as integer constraint c check (value > 0) not null;",
         "create domain d as int4 constraint c check (value > 0) not null;", true},
        {"create domain d as int check (value > 0) not null;", "create domain d as int not null check (value > 0);",
         false},
        {"create domain d as int null;", "create domain d as int;", false},
        {"create foreign table t (a int check (a > 0), b text default 'x'::text) server s;",
         "create foreign table t (a int4, b text default 'x', check (a > 0)) server s;", true},
        {"create foreign table t (a int not null) server s;", "create foreign table t (a int) server s;", false},
        // An unnamed NULL is what no nullability says, unless the column
        // refuses null.
        {"create table t (a int null);", "create table t (a int);", true},
        {"create table t (a int constraint n null);", "create table t (a int);", false},
        {"create table t (a serial null);", "create table t (a serial);", false},
        {"create table t (a int generated always as identity null);",
         "create table t (a int generated always as identity);", false},
        // A serial type is NOT NULL; serial[] or another schema's serial
        // is not one.
        {"create table t (a serial[]);", "create table t (a serial[] not null);", false},
        {"create table t (a public.serial);", "create table t (a public.serial not null);", false},
        {"create table t (a smallserial primary key);", "create table t (a smallserial, primary key (a));", true},
        // Only a string constant's cast to the column's own type goes.
        {"create table t (a integer default '1'::pg_catalog.int4);", "create table t (a int4 default '1');", true},
        {"create table t (a interval minute default '1'::interval minute);",
         "create table t (a interval minute default '1');", true},
        {"create table t (a text default 'x'::varchar);", "create table t (a text default 'x');", false},
        {"create table t (a int default 1::int);", "create table t (a int default 1);", false},
        {"create table t (a numeric(3) default '1'::numeric(3));", "create table t (a numeric(3) default '1');", false},
        {"create table t (a text[] default '{}'::text[]);", "create table t (a text[] default '{}');", true},
        // count(1) is count(*), only as the plain call of the plain 1.
        {"select count(1) from t where a = 1 or a = 2;", "select count(*) from t where a = 1 or a = 2;", true},
        {"select count(1) filter (where a) over w from t;", "select count(*) filter (where a) over w from t;", true},
        {"select count(1) from t;", "select count(2) from t;", false},
        {"select count(1) from t;", "select count(1.0) from t;", false},
        {"select count('1') from t;", "select count(*) from t;", false},
        {"select s.count(1) from t;", "select s.count(*) from t;", false},
        {"select count(1 order by a) from t;", "select count(*) from t;", false},
        {"select count(variadic array[1]) from t;", "select count(*) from t;", false},
        {"create table t (a pg_catalog.text default 'x'::pg_catalog.text);",
         "create table t (a pg_catalog.text default 'x');", true},
        // A type that is not built in may be a domain, whose length the cast
        // applies otherwise than the assignment; char and bit have one.
        {"create table t (a d3 default 'abcdef'::d3);", "create table t (a d3 default 'abcdef');", false},
        {"create table t (a public.text default 'x'::public.text);", "create table t (a public.text default 'x');",
         false},
        {"create table t (a d3[] default '{x}'::d3[]);", "create table t (a d3[] default '{x}');", false},
        {"create table t (a char[] default '{ab}'::char[]);", "create table t (a char[] default '{ab}');", false},
        {"alter table t add column a d3 default 'abcdef'::d3;", "alter table t add column a d3 default 'abcdef';",
         false},
        {"create foreign table t (a d3 default 'x'::d3) server s;",
         "create foreign table t (a d3 default 'x') server s;", false},
    };
    for (const Case& c : cases) {
        braxwell::meaning::Fingerprints x;
        braxwell::meaning::Fingerprints y;
        ASSERT_TRUE(braxwell::meaning::parse_fingerprinted(c.a, false, nullptr, nullptr, x)) << c.a;
        ASSERT_TRUE(braxwell::meaning::parse_fingerprinted(c.b, false, nullptr, nullptr, y)) << c.b;
        EXPECT_TRUE(x.complete && y.complete) << c.a;
        bool same = x.statements.size() == y.statements.size();
        for (std::size_t i = 0; same && i < x.statements.size(); ++i) {
            same = braxwell::meaning::same_fingerprint(x.statements[i], c.a, y.statements[i], c.b).value_or(false);
        }
        EXPECT_EQ(same, c.same) << c.a << " | " << c.b;
        // What the fingerprints take for the same, the full comparison does.
        if (same) {
            EXPECT_EQ(braxwell::meaning::meaning_difference(c.a, c.b), "") << c.a;
        }
    }
}

extern "C" {
// xxHash's one-shot XXH3, which libpg_query links.
struct XXH128_hash_t {
    std::uint64_t low64;
    std::uint64_t high64;
};
XXH128_hash_t XXH3_128bits(const void* data, std::size_t length);
}

// The fingerprints are hashed with XXH3, in runs of words each begun by the
// hash of the run before, and closed by the count of words: a difference in
// one word cannot be cancelled by a chosen next one, as it could be when
// each word went into two lanes by XOR.
TEST(FingerprintHash, IsXxh3OverChainedRunsOfWords) {
    using braxwell::pg::hash_words;
    using braxwell::pg::WordsHash;
    const auto xxh3 = [](const std::vector<std::uint64_t>& words) {
        const XXH128_hash_t out = XXH3_128bits(words.data(), words.size() * sizeof(std::uint64_t));
        return WordsHash{out.high64, out.low64};
    };
    // Words that fit one run: XXH3 of them and their count.
    const std::vector<std::uint64_t> few = {7, 0x454e44, 0xffffffffffffffffULL};
    EXPECT_EQ(hash_words(few), xxh3({7, 0x454e44, 0xffffffffffffffffULL, 3}));
    EXPECT_EQ(hash_words({}), xxh3({0}));
    // Past a run: the run's hash begins the next one.
    std::vector<std::uint64_t> many(300);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = i * 0x9e3779b97f4a7c15ULL;
    const WordsHash first = xxh3(std::vector<std::uint64_t>(many.begin(), many.begin() + 128));
    std::vector<std::uint64_t> second = {first.low, first.high};
    second.insert(second.end(), many.begin() + 128, many.begin() + 254);
    const WordsHash middle = xxh3(second);
    std::vector<std::uint64_t> last = {middle.low, middle.high};
    last.insert(last.end(), many.begin() + 254, many.end());
    last.push_back(many.size());
    EXPECT_EQ(hash_words(many), xxh3(last));
    // A word changed, alone or with its neighbour, anywhere in the runs.
    const WordsHash base = hash_words(many);
    for (const std::size_t at : {0UL, 1UL, 126UL, 127UL, 128UL, 253UL, 298UL}) {
        std::vector<std::uint64_t> one = many;
        one[at] ^= 1;
        EXPECT_NE(hash_words(one), base) << at;
        std::vector<std::uint64_t> two = one;
        two[at + 1] ^= 1;
        EXPECT_NE(hash_words(two), base) << at;
        EXPECT_NE(hash_words(two), hash_words(one)) << at;
    }
    // A sequence that begins as a run's hash does is not the run.
    std::vector<std::uint64_t> forged = {first.low, first.high};
    forged.insert(forged.end(), many.begin() + 128, many.end());
    EXPECT_NE(hash_words(forged), base);
}
