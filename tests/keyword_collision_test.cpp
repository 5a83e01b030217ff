/*
 * Checks the rewrite that puts double quotes round bare column, table and CTE names spelled like
 * keywords, and that leaves such words alone where they are types, aliases, functions or parts of
 * a qualified name. Most cases are pairs of an input and its exact expected output, run through
 * one of two entries: one takes whole statements, the other takes fragments such as a condition or
 * a lone expression. The last tests go one step up, to the pass that joins this quoting with the
 * rewrite of CAST types and can be told to leave a routine's body alone. Comparing whole texts
 * means that a lost name, a name quoted too often and a shifted byte all fail alike. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "pipeline/keyword_names.hpp"
#include "vocab/cast_types.hpp"

namespace braxwell {
namespace {

// Covers the usual case of a complete statement: there is no prefix, and the limit is the text's
// full length, so a name anywhere in it may be quoted. Tests that need a prefix, a shorter limit
// or an excluded name call the underlying function themselves.
std::string quote(std::string_view text) { return quote_keyword_column_names(text, "", text.size()); }

// Many of these names are not expressions at all: SET targets, INSERT column lists, CTE names and
// table names each need finding in their own right. The last case mixes them: text, count, date,
// value and comment are quoted, five names in one statement, while the closing date stays bare
// because it is an alias.
TEST(KeywordCollision, QuotesNamesThatWouldReadAsKeywords) {
    const std::pair<const char*, const char*> cases[] = {
        {"select date, value from t", R"(select "date", "value" from t)"},
        {"select date,value from t where date>value", R"(select "date","value" from t where "date">"value")"},
        // The parser folds the bare word; the quoted form is lower case.
        {"SELECT DATE FROM t", R"(SELECT "date" FROM t)"},
        {"update t set comment = 1", R"(update t set "comment" = 1)"},
        {"update t set (comment, date) = (1, 2)", R"(update t set ("comment", "date") = (1, 2))"},
        {"update t set value[1] = 2", R"(update t set "value"[1] = 2)"},
        {"insert into t (count) values (1)", R"(insert into t ("count") values (1))"},
        {"insert into t (id) values (1) on conflict (id) do update set comment = 1",
         R"(insert into t (id) values (1) on conflict (id) do update set "comment" = 1)"},
        {"merge into t using s on t.id = s.id when matched then update set comment = 1 "
         "when not matched then insert (count) values (1)",
         R"(merge into t using s on t.id = s.id when matched then update set "comment" = 1 )"
         R"(when not matched then insert ("count") values (1))"},
        {"with text as (select 1) select * from text", R"(with "text" as (select 1) select * from "text")"},
        {"create table p (a int) partition by range (date)", R"(create table p (a int) partition by range ("date"))"},
        {"select value from t", R"(select "value" from t)"},
        // Offsets are bytes: multi-byte text before a name must not shift it.
        {"select 'äöü', value from t", R"(select 'äöü', "value" from t)"},
        {"select /* date */ value -- count\nfrom t", "select /* date */ \"value\" -- count\nfrom t"},
        // The column is quoted, the type modifier beside it is not walked.
        {"select value::numeric(value) from t", R"(select "value"::numeric(value) from t)"},
        {"insert into text (count) select date from value returning comment as date",
         R"(insert into "text" ("count") select "date" from "value" returning "comment" as date)"},
    };
    // Each case runs twice. The first pass must give the expected text, and the second must find
    // nothing left to do.
    for (const auto& [input, expected] : cases) {
        const std::string once = quote(input);
        EXPECT_EQ(once, expected) << input;
        // Feeding the output back in shows that a name already in quotes is not wrapped again:
        // "date" must not gain a second pair when a statement is formatted more than once.
        EXPECT_EQ(quote(once), once) << "not idempotent: " << input;
    }
}

// The names are read from the parse tree node by node: each case puts one
// in a node kind of its own, among them kinds that hold their fields through
// a base struct (CREATE FOREIGN TABLE) or that hold only lists of values
// (partition bounds).
TEST(KeywordCollision, FindsNamesInEveryKindOfNode) {
    // Most cases hold several names in different fields of one node, so a field that is skipped
    // shows up even when its neighbours are found. In the CASE expression, for instance, value is
    // the condition, date the result and comment the ELSE branch, and all three must be quoted.
    const std::pair<const char*, const char*> cases[] = {
        {"create table t partition of p for values from (date) to (100)",
         R"(create table t partition of p for values from ("date") to (100))"},
        {"create table t partition of p for values in (value)",
         R"(create table t partition of p for values in ("value"))"},
        {"create foreign table text (a int check (a > value)) server s",
         R"(create foreign table "text" (a int check (a > "value")) server s)"},
        {"create table t (a int default date, check (a < value))",
         R"(create table t (a int default "date", check (a < "value")))"},
        {"create index i on t ((lower(comment))) where value > 0",
         R"(create index i on t ((lower("comment"))) where "value" > 0)"},
        {"create policy p on t using (owner = current_user)", R"(create policy p on t using ("owner" = current_user))"},
        {"select case when value then date else comment end from t",
         R"(select case when "value" then "date" else "comment" end from t)"},
        {"select sum(value) over (partition by date order by comment) from t",
         R"(select sum("value") over (partition by "date" order by "comment") from t)"},
        {"select 1 where exists (select 1 from text where value in (select date from t))",
         R"(select 1 where exists (select 1 from "text" where "value" in (select "date" from t)))"},
        {"alter table t add constraint c check (value > 0)", R"(alter table t add constraint c check ("value" > 0))"},
        {"create trigger g before update on t for each row when (old.a is distinct from value) execute function f()",
         R"(create trigger g before update on t for each row when (old.a is distinct from "value") execute function f())"},
    };
    // A node kind that the search passes over raises no error; its name just stays bare. Only the
    // comparison with the full expected text reveals it, so a newly handled node kind needs a case
    // of its own here.
    for (const auto& [input, expected] : cases) EXPECT_EQ(quote(input), expected) << input;
}

// Here the input is its own expected output, down to the byte. That holds for text that does not
// parse too: without a tree there is no telling a name from a keyword, so nothing is changed.
TEST(KeywordCollision, LeavesOtherNamesAsWritten) {
    for (const char* text : {
             "select x as date from t",    // an alias of the target list
             "select t.date from t",       // a qualified column
             "select * from s.text",       // a qualified table
             "select \"date\" from t",     // already quoted
             "select U&\"value\" from t",  // the parser's name, spelled differently
             "select id, name from t",     // no keyword at all
             "create domain d as int check (value > 0)", "alter domain d add constraint c check (value > 0)",
             "select 'value', $$date$$ from t",
             "select date from",  // does not parse
         }) {
        EXPECT_EQ(quote(text), text);
    }
}

// Pairs with equal halves must come back untouched. Several others differ only in the place of one
// word: delete is quoted in "join s on delete = 1", where it is a column, but not in "references s
// on delete cascade", where it belongs to the clause. Likewise "create table if (a int)" names a
// table called if, while the if of "if not exists" is left alone. When the rules for these places
// change, check both halves of such a pair.
TEST(KeywordCollision, NamesAreLookedForOnlyWhereOneCanStand) {
    // Words that stand where no rewritten name can (statement heads that
    // name objects by name lists, a type after "::", a part of a qualified
    // name, a function called where an expression begins) need no parse;
    // the same words where a table, CTE or column is named are quoted.
    const std::pair<const char*, const char*> statements[] = {
        {"drop table date, value", "drop table date, value"},
        {"comment on column value.date is 'x'", "comment on column value.date is 'x'"},
        {"alter function date(value) owner to comment", "alter function date(value) owner to comment"},
        {"create function f(a text) returns text language sql as 'select value'",
         "create function f(a text) returns text language sql as 'select value'"},
        {"create function f(a int default value) returns int language sql as 'select 1'",
         R"(create function f(a int default "value") returns int language sql as 'select 1')"},
        {"create function f(a int = value) returns int language sql as 'select 1'",
         R"(create function f(a int = "value") returns int language sql as 'select 1')"},
        {"create function f(a numeric(10, 2) default null, b text = 'x') returns int language sql as 'select value'",
         "create function f(a numeric(10, 2) default null, b text = 'x') returns int language sql as 'select value'"},
        {"create function f(a int default 1, b int default (value)) returns int language sql as 'select 1'",
         R"(create function f(a int default 1, b int default ("value")) returns int language sql as 'select 1')"},
        {"create function f() returns int language sql return value",
         R"(create function f() returns int language sql return "value")"},
        {"grant select on value to x", R"(grant select on "value" to x)"},
        {"select value::text, t.date, now(), coalesce(a, b) from t order by value",
         R"(select "value"::text, t.date, now(), coalesce(a, b) from t order by "value")"},
        {"insert into value (a) values (1)", R"(insert into "value" (a) values (1))"},
        {"with date (a) as (select 1) select * from date", R"(with "date" (a) as (select 1) select * from "date")"},
        {"create table value (a int)", R"(create table "value" (a int))"},
        {"create unlogged table if not exists t (id bigint primary key, position text default now())",
         "create unlogged table if not exists t (id bigint primary key, position text default now())"},
        {"create table if not exists value (a int)", R"(create table if not exists "value" (a int))"},
        {"create table if (a int)", R"(create table "if" (a int))"},
        {"create table p partition of t for values in (1)", "create table p partition of t for values in (1)"},
        {"alter table t attach partition value for values in (1)",
         R"(alter table t attach partition "value" for values in (1))"},
        {"create table t (name text, id integer generated always as identity, r int references s on delete cascade) "
         "partition by range (id)",
         "create table t (name text, id integer generated always as identity, r int references s on delete cascade) "
         "partition by range (id)"},
        {"select 1 from t join s on delete = 1", R"(select 1 from t join s on "delete" = 1)"},
        {"create table t (a int generated by default as identity references s on update set null)",
         "create table t (a int generated by default as identity references s on update set null)"},
        {"select interval '1 day', date '2000-01-01' from t", "select interval '1 day', date '2000-01-01' from t"},
        {"alter table t attach partition by for values in (1)",
         R"(alter table t attach partition "by" for values in (1))"},
        {"select a value from t where b = value", R"(select a value from t where b = "value")"},
    };
    for (const auto& [input, expected] : statements) EXPECT_EQ(quote(input), expected) << input;
    const std::pair<const char*, const char*> expressions[] = {
        {"now() + value", R"(now() + "value")"},
        {"x::text || t.date", "x::text || t.date"},
        // PL/pgSQL's INTO STRICT is no SQL, read either way.
        {"select value into strict v from t", "select value into strict v from t"},
    };
    // These inputs are no statements by themselves, so they go through the entry for fragments. In
    // the first one now is a function call, which leaves value as the one name to quote.
    for (const auto& [input, expected] : expressions) {
        EXPECT_EQ(quote_keyword_column_names_in_expression(input), expected) << input;
    }
}

// In a domain's CHECK, the bare word VALUE stands for the value being tested, not for a column, so
// it has to be told apart from an ordinary column of that name.
TEST(KeywordCollision, DomainKeepsOnlyItsValuePlaceholderBare) {
    // The word date stands here three times with two meanings. After AS it is the domain's type
    // and stays bare; in the DEFAULT and in the CHECK it is read as a column and is quoted.
    EXPECT_EQ(quote("create domain d as date default date check (value > date)"),
              R"(create domain d as date default "date" check (value > "date"))");
    // Outside a domain a column named value is a column like any other.
    EXPECT_EQ(quote("create table t (value int check (value > 0))"),
              R"(create table t (value int check ("value" > 0)))");
}

// The third argument is a limit in bytes of the text, and the optional fourth is a name to leave
// bare wherever it stands.
TEST(KeywordCollision, PrefixLimitAndExcludedName) {
    // What counts is where a name begins. Here value begins at byte 7, before the limit of 10, and
    // is quoted although it runs on to byte 12; date begins at byte 14 and is left alone.
    EXPECT_EQ(quote_keyword_column_names("select value, date from t", "", 10), R"(select "value", date from t)");
    // The limit of 25 is the whole length of the text, so date is within reach and stays bare only
    // because it is the excluded name.
    EXPECT_EQ(quote_keyword_column_names("select value, date from t", "", 25, "date"),
              R"(select "value", date from t)");
    // Offsets inside the prefix are not the text's.
    EXPECT_EQ(quote_keyword_column_names("value + date", "select ", 12), R"("value" + "date")");
    // Within the text, value begins at 0 and date at 8, so a limit of 5 reaches the first alone.
    // Were the seven bytes of the prefix counted as well, value would begin at 7 and be missed
    // too. The prefix only helps the parser and is not part of the result.
    EXPECT_EQ(quote_keyword_column_names("value + date", "select ", 5), R"("value" + date)");
}

// Fragments may be conditions, whole queries or text that cannot be parsed, such as "a = (", which
// comes back as it was. White space round a fragment is not kept in every case: "  date \n" comes
// back as the quoted name alone, so a caller must not count on it.
TEST(KeywordCollision, ExpressionFragments) {
    const std::pair<const char*, const char*> cases[] = {
        {"a = value", R"(a = "value")"},
        {"not found and value > 0", R"(not found and "value" > 0)"},
        {"select found, value from t", R"(select found, "value" from t)"},
        {"  date \n", R"("date")"},
        {"a = (", "a = ("},
        {"", ""},
        // Texts that begin with what no statement begins with are read as
        // a select list at once; the others as statements first.
        {"'a' || value", R"('a' || "value")"},
        {"E'a' || value", R"(E'a' || "value")"},
        {R"("f"(value))", R"("f"("value"))"},
        {"1 + value", R"(1 + "value")"},
        {"$1 + value", R"($1 + "value")"},
        {"coalesce(value, 0)", R"(coalesce("value", 0))"},
        {"(select value from t)", R"((select "value" from t))"},
        {"; select value from t", R"(; select "value" from t)"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(quote_keyword_column_names_in_expression(input), expected) << input;
    }
}

// A walk of the tree that calls itself once per level could run out of stack on input like this,
// which would end the whole test program rather than fail one check.
TEST(KeywordCollision, DeepTreesNeitherCrashNorLoseNames) {
    // A long operator chain nests one level per operator: the parse tree
    // is as deep as the chain is long.
    std::string chain = "select value";
    std::string expected = R"(select "value")";
    // Each round adds one operator and one name to both strings, so the tree ends up 80000 levels
    // deep and 80001 names must be quoted.
    for (int i = 0; i < 80000; ++i) {
        chain += "+value";
        expected += "+\"value\"";
    }
    // Equality also shows that the chain was really parsed, since text that fails to parse would
    // come back with its names bare.
    EXPECT_EQ(quote(chain), expected);

    // Here the depth comes from brackets, 1000 on either side of a single name.
    std::string nested = "select ";
    for (int i = 0; i < 1000; ++i) nested += '(';
    nested += "date";
    for (int i = 0; i < 1000; ++i) nested += ')';
    std::string nested_expected = nested;
    // The search finds the right place because the rest of the text is just "select " and
    // brackets. The name begins at byte 1007, after seven bytes of "select " and 1000 opening
    // brackets.
    nested_expected.replace(nested.find("date"), 4, "\"date\"");
    EXPECT_EQ(quote(nested), nested_expected);
}

// The same statement is run with and without preserve_body. The header is rewritten in both cases,
// so date in the parameter's default is quoted each time; the option decides only about value,
// which stands in the body.
TEST(KeywordCollision, PrenormalizeKeepsPreservedBodies) {
    const std::string atomic =
        "create function f(a int default date) returns int language sql begin atomic select value from t; end";
    FormatOptions preserve;
    preserve.preserve_body = true;
    EXPECT_EQ(prenormalize_statement(atomic, preserve),
              "create function f(a int default \"date\") returns int language sql begin atomic select value from "
              "t; end");
    // With default options the body is rewritten like the header, so value is quoted here as well.
    EXPECT_EQ(prenormalize_statement(atomic, FormatOptions{}),
              "create function f(a int default \"date\") returns int language sql begin atomic select \"value\" "
              "from t; end");

    // A body in a string is one token to every pass: the header's RETURNS
    // is no RETURN, so the statement is treated whole.
    EXPECT_EQ(prenormalize_statement("create function f(a int default date) returns int language sql as $$select "
                                     "value$$",
                                     preserve),
              "create function f(a int default \"date\") returns int language sql as $$select value$$");

    // The expression after RETURN is the routine's body, though no BEGIN ATOMIC or string marks
    // it. This header holds no name to quote, so preserving the body gives back the input
    // unchanged.
    const std::string returning = "create function f() returns int language sql return value";
    EXPECT_EQ(prenormalize_statement(returning, preserve), returning);
    EXPECT_EQ(prenormalize_statement(returning, FormatOptions{}),
              "create function f() returns int language sql return \"value\"");
}

// The text ends after FROM and cannot be parsed, so date and value stay bare although both are
// keywords in a column's place. The rewrite of CAST types still has to take effect.
TEST(KeywordCollision, PrenormalizeOfUnparsableStatementOnlyRewritesCasts) {
    const std::string text = "select cast(date as int), value from";
    // The expected text comes from the cast rewrite itself, not from a literal. The check
    // therefore says that nothing beyond that rewrite happened, and it keeps holding if the way
    // casts are written changes.
    EXPECT_EQ(prenormalize_statement(text, FormatOptions{}), normalize_cast_types(text));
}

}  // namespace
}  // namespace braxwell
