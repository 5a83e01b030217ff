// Fingerprints of compiled PL/pgSQL bodies, the first test of the meaning
// check for a routine or DO body: what they take as the same must be what
// the comparison of the written trees takes as the same, and every change
// that matters must tell them apart.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "pg/pg_parser.hpp"
#include "pipeline/fingerprint.hpp"
#include "pipeline/meaning.hpp"

namespace {

namespace pg = braxwell::pg;
namespace meaning = braxwell::meaning;

// Whether the prints of two texts say at once that they are the same: the
// same body prints, and every SQL text of the same tokens.
bool same_prints(const std::string& a, const std::string& b) {
    const auto x = pg::plpgsql_prints(a, &meaning::keyword_type_name);
    const auto y = pg::plpgsql_prints(b, &meaning::keyword_type_name);
    EXPECT_TRUE(x.has_value()) << a;
    EXPECT_TRUE(y.has_value()) << b;
    if (!x || !y || x->bodies != y->bodies || x->texts.size() != y->texts.size()) return false;
    for (std::size_t i = 0; i < x->texts.size(); ++i) {
        if (x->texts[i].tokens != y->texts[i].tokens) return false;
    }
    return true;
}

std::string routine(const std::string& body) {
    return "create function f(a int, out b text) returns setof record language plpgsql as $$" + body + "$$";
}

const std::string BODY = R"(
declare
  v integer := 1;
  k constant text not null := 'a';
  r record;
  c cursor (x int) for select x;
begin
  <<outer>>
  for i in 1 .. 10 by 2 loop
    v := v + i;  -- running total
    exit outer when v > 5;
  end loop;
  select 1, 'x' into strict v, b from t where t.id = a;
  raise notice 'v is %', v using hint = 'h';
  open c(1);
  fetch c into r;
  return next;
exception
  when division_by_zero or sqlstate '22000' then null;
end
)";

struct Pair {
    const char* name;
    std::string input;
    std::string output;
};

// Layout alone: white space, line breaks, the case of keywords, quotes
// around plain lower-case names, comments.
TEST(PlpgsqlPrint, LayoutAloneGivesEqualPrintsThatTheTreesConfirm) {
    const Pair pairs[] = {
        {"same text", routine(BODY), routine(BODY)},
        {"one line, upper case, quoted names, comments", routine(BODY),
         routine("DECLARE V INTEGER := 1; K CONSTANT TEXT NOT NULL := 'a'; \"r\" RECORD; "
                 "C CURSOR (X INT) FOR SELECT \"x\"; /* the work */ BEGIN <<OUTER>> FOR \"i\" IN 1..10 BY 2 "
                 "LOOP \"v\" := \"v\" + \"i\"; EXIT \"outer\" WHEN V > 5; END LOOP; "
                 "SELECT 1, 'x' INTO STRICT v, b FROM \"t\" WHERE \"t\".\"id\" = \"a\"; "
                 "RAISE NOTICE 'v is %', \"v\" USING HINT = 'h'; OPEN c (1); FETCH c INTO r; RETURN NEXT; "
                 "EXCEPTION WHEN DIVISION_BY_ZERO OR SQLSTATE '22000' THEN NULL; END")},
        {"DO block, tabs and line breaks", "do $$begin perform f(1, 'x'); end$$",
         "DO $body$\nBEGIN\n\tPERFORM \"f\" (\n\t\t1,\n\t\t'x'\n\t);\nEND\n$body$"},
        // PL/pgSQL lets a declaration section repeat DECLARE; the extra word
        // declares nothing, so the formatter writes the section under one.
        {"a repeated DECLARE",
         routine("<<l>> declare declare v int; declare w int := 2; begin declare x int; "
                 "declare begin v := w; end; end l"),
         routine("<<l>> declare v int; w int := 2; begin declare x int; begin v := w; end; end l")},
        {"two statements, one not PL/pgSQL",
         "do $$begin null; end$$; create function g() returns int language sql as 'select 1'",
         "DO $$ BEGIN NULL; END $$; CREATE FUNCTION g() RETURNS int LANGUAGE sql AS 'select 1'"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_TRUE(same_prints(pair.input, pair.output));
        // The prints may never take as the same what the trees do not.
        EXPECT_EQ(meaning::same_plpgsql_trees(pair.input, pair.output), std::optional<bool>(true));
        EXPECT_EQ(meaning::same_plpgsql_bodies(pair.input, pair.output), std::optional<bool>(true));
    }
}

// Each change gives another print, and the whole comparison says so too.
TEST(PlpgsqlPrint, EveryChangeThatMattersGivesAnotherPrint) {
    const auto changed = [](const char* from, const char* to) {
        std::string body = BODY;
        const auto at = body.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) body.replace(at, std::string(from).size(), to);
        return routine(body);
    };
    const Pair pairs[] = {
        {"constant", routine(BODY), changed("v > 5", "v > 6")},
        {"operator", routine(BODY), changed("v + i", "v - i")},
        {"name in an expression", routine(BODY), changed("t.id = a", "t.id = v")},
        {"string constant", routine(BODY), changed("1, 'x'", "1, 'y'")},
        {"statement moved", routine(BODY), changed("open c(1);\n  fetch c into r;", "fetch c into r;\n  open c(1);")},
        {"RAISE level", routine(BODY), changed("raise notice", "raise warning")},
        {"RAISE option", routine(BODY), changed("hint = 'h'", "detail = 'h'")},
        {"STRICT added", routine(BODY), changed("into strict", "into")},
        {"EXIT label", routine(BODY), changed("exit outer when", "exit when")},
        {"block label", routine(BODY), routine("<<outer>> " + BODY)},
        {"loop bound", routine(BODY), changed("1 .. 10", "1 .. 11")},
        {"REVERSE", routine(BODY), changed("for i in 1", "for i in reverse 1")},
        {"declared type", routine(BODY), changed("v integer", "v bigint")},
        {"default", routine(BODY), changed("integer := 1", "integer := 2")},
        {"CONSTANT", routine(BODY), changed("k constant text", "k text")},
        {"NOT NULL", routine(BODY), changed("text not null :=", "text :=")},
        {"EXCEPTION condition", routine(BODY), changed("division_by_zero", "unique_violation")},
        {"SQLSTATE condition", routine(BODY), changed("'22000'", "'22001'")},
        {"upper-case quoted name", "do $$begin perform \"Foo\"; end$$", "do $$begin perform foo; end$$"},
        {"quoted keyword as a name", "do $$begin perform \"select\" from t; end$$",
         "do $$begin perform 1 from t; end$$"},
        {"language", "do $$begin null; end$$", "do language sql $$begin null; end$$"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_FALSE(same_prints(pair.input, pair.output));
        EXPECT_EQ(meaning::same_plpgsql_bodies(pair.input, pair.output), std::optional<bool>(false));
    }
}

// The compile numbers its datums in the order it meets them, and meets a
// record's field or the row of an INTO list where it reads them: INTO after
// the select list instead of before it numbers them otherwise, and they are
// still the same datums. Which datums a statement names still counts.
TEST(PlpgsqlPrint, DatumsGoByWhatTheyAreNotByTheirNumber) {
    const auto trigger = [](const std::string& body) {
        return "create function t() returns trigger language plpgsql as $$declare a int; b int; begin " + body +
               " return new; end$$";
    };
    const Pair same[] = {
        {"INTO a list, after a record field", trigger("select t.x, t.y into a, b from t where t.id = new.id;"),
         trigger("select t.x, t.y from t where t.id = new.id into a, b;")},
        {"INTO a record field, after another", trigger("select t.x into new.z from t where t.id = new.id; a := old.w;"),
         trigger("select t.x from t where t.id = new.id into new.z; a := old.w;")},
        {"two INTO lists",
         trigger("select 1, 2 into a, b from t where t.id = new.id; select 3 into new.z from t where new.w = 1;"),
         trigger("select 1, 2 from t where t.id = new.id into a, b; select 3 from t where new.w = 1 into new.z;")},
    };
    for (const Pair& pair : same) {
        SCOPED_TRACE(pair.name);
        EXPECT_TRUE(same_prints(pair.input, pair.output));
        EXPECT_EQ(meaning::same_plpgsql_trees(pair.input, pair.output), std::optional<bool>(true));
    }
    const Pair different[] = {
        {"INTO list turned", trigger("select t.x, t.y into a, b from t where t.id = new.id;"),
         trigger("select t.x, t.y from t where t.id = new.id into b, a;")},
        {"the record of a field", trigger("select t.x into new.z from t where t.id = new.id;"),
         trigger("select t.x from t where t.id = new.id into old.z;")},
        {"the name of a field", trigger("select t.x into new.z from t where t.id = new.id;"),
         trigger("select t.x from t where t.id = new.id into new.y;")},
        {"a field for a variable", trigger("select t.x into a from t where t.id = new.id;"),
         trigger("select t.x from t where t.id = new.id into new.a;")},
    };
    for (const Pair& pair : different) {
        SCOPED_TRACE(pair.name);
        EXPECT_FALSE(same_prints(pair.input, pair.output));
        EXPECT_EQ(meaning::same_plpgsql_trees(pair.input, pair.output), std::optional<bool>(false));
        EXPECT_EQ(meaning::same_plpgsql_bodies(pair.input, pair.output), std::optional<bool>(false));
    }
}

// A quoted keyword reads as the name it spells where a name is read, but
// the scanner gives another token: the prints differ in that text alone,
// and its comparison as the trees compare it finds them the same.
TEST(PlpgsqlPrint, TextsOfOtherTokensAreComparedAsTheTreesCompareThem) {
    const std::string input =
        "create function t() returns trigger language plpgsql as $$begin new.x := 1; return NEW; end$$";
    const std::string output =
        "create function t() returns trigger language plpgsql as $$begin \"new\".\"x\" := 1; return \"new\"; end$$";
    EXPECT_FALSE(same_prints(input, output));
    const auto x = pg::plpgsql_prints(input);
    const auto y = pg::plpgsql_prints(output);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->bodies, y->bodies);
    EXPECT_EQ(meaning::same_plpgsql_bodies(input, output), std::optional<bool>(true));
    EXPECT_EQ(meaning::same_plpgsql_trees(input, output), std::optional<bool>(true));
    // The declared type as the formatter writes it out.
    EXPECT_EQ(meaning::same_plpgsql_bodies("do $$declare v integer; begin null; end$$",
                                           "do $$declare v int4; begin null; end$$"),
              std::optional<bool>(true));
}

// No print where the walk cannot or should not go: a body that does not
// compile, a text that does not parse, one nested deeper than the walk
// follows (which the trees still compare).
TEST(PlpgsqlPrint, NoPrintLeavesTheDecisionToTheTrees) {
    EXPECT_FALSE(pg::plpgsql_prints("do $$begin end loop; end$$").has_value());
    EXPECT_FALSE(pg::plpgsql_prints("do $$begin null; end$$ x").has_value());
    EXPECT_FALSE(pg::plpgsql_prints(std::string("do $$begin null; end$$\0", 24)).has_value());
    std::string deep = "do $$";
    for (int i = 0; i < 300; ++i) deep += "begin ";
    deep += "null;";
    for (int i = 0; i < 300; ++i) deep += " end;";
    deep += "$$";
    EXPECT_FALSE(pg::plpgsql_prints(deep).has_value());
    std::string changed = deep;
    changed.replace(changed.find("null;"), 5, "perform 1;");
    EXPECT_EQ(meaning::same_plpgsql_bodies(deep, deep), std::optional<bool>(true));
    EXPECT_EQ(meaning::same_plpgsql_bodies(deep, changed), std::optional<bool>(false));
    const auto none = pg::plpgsql_prints("select 1");
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->bodies.empty());
}

// A declared type goes by its parse as a type: a keyword spelling and the
// name the formatter writes for it print alike, other types do not.
TEST(PlpgsqlPrint, DeclaredTypesGoByTheirParse) {
    const auto body = [](const std::string& type) { return "do $$declare v " + type + "; begin null; end$$"; };
    EXPECT_TRUE(same_prints(body("integer"), body("int4")));
    EXPECT_TRUE(same_prints(body("double precision"), body("float8")));
    EXPECT_TRUE(same_prints(body("character varying(3)"), body("varchar(3)")));
    EXPECT_FALSE(same_prints(body("int4"), body("int8")));
    EXPECT_FALSE(same_prints(body("varchar(3)"), body("varchar(4)")));
    EXPECT_FALSE(same_prints(body("pg_catalog.text"), body("text")));
    EXPECT_FALSE(same_prints(body("public.int4"), body("int4")));
    EXPECT_FALSE(same_prints(body("int4[]"), body("int4")));
    for (const auto& [a, b] : {std::pair{"integer", "int4"}, std::pair{"double precision", "float8"}}) {
        EXPECT_EQ(meaning::same_plpgsql_trees(body(a), body(b)), std::optional<bool>(true)) << a;
    }
}

using TypePair = std::pair<const char*, const char*>;

// Whether each pair of declared types reads alike (same) or apart, by the
// prints and by the trees, each on its own.
void expect_types_read(std::span<const TypePair> pairs, bool same) {
    const auto body = [](const std::string& type) { return "do $$declare v " + type + "; begin null; end$$"; };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a);
        EXPECT_EQ(same_prints(body(a), body(b)), same);
        EXPECT_EQ(meaning::same_plpgsql_prints(body(a), body(b)), std::optional<bool>(same));
        EXPECT_EQ(meaning::same_plpgsql_trees(body(a), body(b)), std::optional<bool>(same));
        EXPECT_EQ(meaning::same_plpgsql_bodies(body(a), body(b)), std::optional<bool>(same));
    }
}

// A type that refers to a column's or a table's type is read by PL/pgSQL
// itself, as names: a keyword among them reads the same quoted or not, and
// so do the case of an unquoted name and of TYPE, white space and comments.
TEST(PlpgsqlPrint, TypeReferencesGoByTheNamesPlpgsqlReads) {
    const TypePair same[] = {
        {"user.id%TYPE", "\"user\".\"id\"%type"},
        {"public.user%ROWTYPE", "\"public\".\"user\"%rowtype"},
        {"Orders.Total%Type", "orders.total%TYPE"},
        {"order%rowtype", "\"order\"%ROWTYPE"},
        {"s.t.c%type", "s . t /* the column */ . \"c\" %  type"},
    };
    expect_types_read(same, true);
    const TypePair different[] = {
        {"\"User\".id%type", "user.id%type"},
        {"a.b%type", "a.b%rowtype"},
        {"a.b%type", "a.c%type"},
        {"a.b%type", "b.a%type"},
        {"s.a.b%type", "a.b%type"},
        {"a%rowtype", "a"},
    };
    expect_types_read(different, false);
}

// A type name of plain parts joined by dots, written without blanks, is
// read without the parse (the compile writes the types it makes up so:
// pg_catalog."boolean"): each reads as the same name written so that it
// must be parsed, and apart from any other.
TEST(PlpgsqlPrint, PlainDottedTypeNamesReadAsTheirParse) {
    const TypePair same[] = {
        {"pg_catalog.int8", "pg_catalog . int8"},   {"pg_catalog.\"boolean\"", "pg_catalog . boolean"},
        {"pg_catalog.int", "pg_catalog . \"int\""}, {"\"int8\"", "int8 "},
        {"\"8ball\".t_1", "\"8ball\" . t_1"},       {"s.t.u", "s . t . u"},
    };
    expect_types_read(same, true);
    const TypePair apart[] = {
        {"pg_catalog.int8", "pg_catalog.int4"}, {"\"Int8\"", "int8"}, {"s.t", "t"}, {"\"bigint\"", "bigint"},
        {"pg_catalog.\"int\"", "int"},          {"s.t.u", "s.t"},
    };
    expect_types_read(apart, false);
}

// A declared type that is neither a type name nor a reference is handed on
// by PL/pgSQL as it is (template text that a later step fills in, say), and
// is compared as written: its tokens with their quotes and case, white
// space and comments aside. To PL/pgSQL a quoted TYPE or ROWTYPE is no
// keyword, so %"rowtype" makes no reference; a type name still goes by its
// parse.
TEST(PlpgsqlPrint, TypesThatAreNoTypeNamesGoAsWritten) {
    const TypePair same[] = {
        {"{{ ref('orders') }}", "{{ref('orders')}}"},
        {"{{ ref('orders') }}", "{{ ref( /* the table */ 'orders' )\n}}"},
        {"\"t\"%\"rowtype\"", "\"t\" % \"rowtype\""},
        {"\"int4\"", "INT4"},
        {"s.\"t\"", "S.t"},
    };
    expect_types_read(same, true);
    const TypePair different[] = {
        {"{{ ref('orders') }}", "{{ \"ref\"('orders') }}"},
        {"{{ ref('orders') }}", "{{ REF('orders') }}"},
        {"{{ ref('orders') }}", "{{ ref('Orders') }}"},
        {"{{ ref('orders') }}", "{{ ref(orders) }}"},
        {"\"t\"%\"rowtype\"", "\"t\"%rowtype"},
        {"\"t\"%\"rowtype\"", "t%\"rowtype\""},
        {"t%\"type\"", "t%type"},
        {"t%\"ROWTYPE\"", "t%\"rowtype\""},
        {"\"Int4\"", "int4"},
    };
    expect_types_read(different, false);
}

// Whether each pair of texts reads alike (same) or apart, by the prints and
// by the trees, each on its own.
void expect_bodies_read(std::span<const Pair> pairs, bool same) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(same_prints(pair.input, pair.output), same);
        EXPECT_EQ(meaning::same_plpgsql_trees(pair.input, pair.output), std::optional<bool>(same));
        EXPECT_EQ(meaning::same_plpgsql_bodies(pair.input, pair.output), std::optional<bool>(same));
    }
}

// A declaration's COLLATE, which the compile does not keep, goes by the
// name as PL/pgSQL reads it where the declaration writes it: its parts,
// white space and comments around the dots aside, unquoted ones in lower
// case, each cut where the server cuts a name too long.
TEST(PlpgsqlPrint, CollationsGoByTheNamesPlpgsqlReads) {
    const std::string long_name(70, 'c');
    const std::string cut_x = "text collate \"" + long_name + "x\"";
    const std::string cut_y = "text collate \"" + long_name + "y\"";
    const TypePair same[] = {
        {"text collate pg_catalog . /* the schema's */ \"C\"", "text collate pg_catalog.\"C\""},
        {"text collate POSIX", "text collate posix"},
        {"text collate ALIAS", "text collate \"alias\""},
        {"text collate S . t . \"u\"", "text collate s.t.u"},
        {cut_x.c_str(), cut_y.c_str()},
        {"text collate \"C\" not null := 'a'", "text COLLATE \"C\" NOT NULL := 'a'"},
    };
    expect_types_read(same, true);
    const TypePair different[] = {
        {"text collate pg_catalog.\"C\"", "text collate public.\"C\""},
        {"text collate \"POSIX\"", "text collate posix"},
        {"text collate s.c", "text collate c"},
        {"text collate alias", "text collate \"ALIAS\""},
        {"text collate a.b.c", "text collate a.b.d"},
        {"text collate \"C\"", "text"},
    };
    expect_types_read(different, false);
}

// Which declaration writes a collation, and which options a body writes
// (#variable_conflict, #print_strict_params, #option dump, in any case and
// order, with comments between their words), whatever their values.
TEST(PlpgsqlPrint, WrittenCollationsAndOptionsBelongToWhatWritesThem) {
    const Pair same[] = {
        {"options with comments", "do $$ /* o */ #PRINT_STRICT_PARAMS ON begin null; end $$",
         "do $$#print_strict_params on\nbegin null; end$$"},
        {"options in another order", "do $$# /* x */ variable_conflict use_column #option dump begin null; end$$",
         "do $$#option dump #variable_conflict use_column begin null; end$$"},
        {"collations of several variables",
         "do $$declare a text collate \"C\"; b text; c text collate \"POSIX\"; begin null; end$$",
         "do $$declare a text collate \"C\";\n b text;\n c text collate \"POSIX\";\nbegin null; end$$"},
    };
    expect_bodies_read(same, true);
    const Pair different[] = {
        {"the collation on another variable", "do $$declare a text collate \"C\"; b text; begin null; end$$",
         "do $$declare a text; b text collate \"C\"; begin null; end$$"},
        {"two collations turned", "do $$declare a text collate \"C\"; b text collate \"POSIX\"; begin null; end$$",
         "do $$declare a text collate \"POSIX\"; b text collate \"C\"; begin null; end$$"},
        {"a nested block's collation",
         "do $$declare a text; begin declare b text collate \"C\"; begin null; end; end$$",
         "do $$declare a text; begin declare b text collate \"POSIX\"; begin null; end; end$$"},
        {"an option written with the value the compile starts from", "do $$#variable_conflict error begin null; end$$",
         "do $$begin null; end$$"},
        {"one option for another", "do $$#print_strict_params off begin null; end$$",
         "do $$#variable_conflict error begin null; end$$"},
    };
    expect_bodies_read(different, false);
}

// The prints the parse of a whole text makes on its own compile are those
// that a compile of the text for them alone gives, body for body, so that
// the check can take the formatted side from the parse that validates it.
TEST(PlpgsqlPrint, ThePrintsOfTheValidatingParseAreTheSame) {
    const std::string text = "select 1;\n" + routine(BODY) +
                             ";\ncreate function g() returns int language sql as 'select 1';\n"
                             "do $$declare n integer; begin n := 2; end$$;\n";
    meaning::Fingerprints fingerprints;
    ASSERT_TRUE(meaning::parse_fingerprinted(text, true, nullptr, nullptr, fingerprints));
    ASSERT_TRUE(fingerprints.plpgsql_prints.has_value());
    const auto alone = pg::plpgsql_prints(text, &meaning::keyword_type_name);
    ASSERT_TRUE(alone.has_value());
    const pg::PlpgsqlPrints& parsed = *fingerprints.plpgsql_prints;
    ASSERT_EQ(parsed.bodies, alone->bodies);
    ASSERT_EQ(parsed.places.size(), 3U);
    EXPECT_EQ(parsed.places[0].statement, 1);
    EXPECT_EQ(parsed.places[2].statement, 3);
    ASSERT_EQ(parsed.texts.size(), alone->texts.size());
    for (std::size_t i = 0; i < parsed.texts.size(); ++i) {
        EXPECT_EQ(parsed.texts[i].tokens, alone->texts[i].tokens);
        EXPECT_EQ(parsed.text_of(parsed.texts[i]), alone->text_of(alone->texts[i]));
    }
}

}  // namespace
