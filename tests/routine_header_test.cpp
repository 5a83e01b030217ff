#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routines/function.hpp"
#include "routines/routine_header.hpp"
#include "text/routine_text.hpp"
#include "text/token.hpp"

namespace braxwell::routines {
namespace {

// The whole header record as lines of text, so that a case states all that
// the parser recorded.
std::string describe(const RoutineHeader& h) {
    std::string out = h.is_procedure ? "procedure " : "function ";
    if (h.or_replace) out = "or replace " + out;
    if (h.schema) out += *h.schema + ".";
    out += h.name;
    for (const RoutineParameter& p : h.parameters) {
        out += "\nparam";
        if (p.mode) out += " " + *p.mode;
        if (p.name) out += " " + *p.name;
        out += " : " + p.type;
        if (p.default_value) out += " = " + *p.default_value;
    }
    switch (h.returns.kind) {
        case RoutineReturnsKind::None:
            break;
        case RoutineReturnsKind::Type:
            out += std::string("\nreturns ") + (h.returns.setof ? "setof " : "") + h.returns.type;
            break;
        case RoutineReturnsKind::Table:
            out += "\nreturns table";
            for (const ReturnsTableColumn& c : h.returns.columns) out += " " + c.name + ":" + c.type;
            break;
    }
    const auto line = [&](const char* label, const std::optional<std::string>& value) {
        if (value) out += std::string("\n") + label + *value;
    };
    line("language ", h.language);
    for (const std::string& type : h.transform_types) out += "\ntransform " + type;
    if (h.window) out += "\nwindow";
    line("", h.volatility);
    if (h.leakproof) out += "\nleakproof";
    if (h.strict) out += "\nstrict";
    line("", h.security);
    line("", h.parallel);
    line("cost ", h.cost);
    line("rows ", h.rows);
    line("support ", h.support);
    for (const RoutineSetItem& item : h.set_items) {
        if (item.time_zone) {
            out += "\nset time zone " + item.value.value_or("(none)");
        } else {
            out += "\nset " + item.name + (item.value ? " = " + *item.value : " from current");
        }
    }
    const RoutineBody& b = h.body;
    switch (b.kind) {
        case RoutineBodyKind::None:
            out += "\nno body";
            break;
        case RoutineBodyKind::AsText:
            out += "\nas " + b.tag + "|" + b.text + "|";
            break;
        case RoutineBodyKind::BeginAtomic:
            out += "\natomic|" + b.text + "|";
            break;
        case RoutineBodyKind::Return:
            out += "\nreturn|" + b.text + "| as |" + b.formatted + "|";
            break;
        case RoutineBodyKind::AsList:
            out += "\nlist";
            for (const std::string& literal : b.literals) out += " " + literal;
            break;
    }
    return out;
}

std::string parse(std::string_view text) {
    const auto header = parse_routine_header(text);
    return header ? describe(*header) : "(declined)";
}

TEST(RoutineHeader, ReadsWholeHeaders) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE FUNCTION public.add(a integer, b integer DEFAULT 0) RETURNS integer\n"
         "LANGUAGE sql IMMUTABLE AS $$ select a + b $$;",
         "function public.add\nparam a : integer\nparam b : integer = 0\nreturns int4\nlanguage sql\nimmutable\n"
         "as $function$| select a + b |"},
        {"CREATE OR REPLACE PROCEDURE p(int) LANGUAGE c AS 'obj', 'sym'",
         "or replace procedure p\nparam : int\nlanguage c\nlist 'obj' 'sym'"},
        {"create function \"My F\"() returns setof \"Rec\" language plpgsql as $body$ begin end $body$",
         "function My F\nreturns setof \"Rec\"\nlanguage plpgsql\nas $body$| begin end |"},
        // Every attribute; later ones replace earlier ones, SET and TRANSFORM add up.
        {"CREATE FUNCTION s.f(x int) RETURNS double precision LANGUAGE 'plpgsql' TRANSFORM FOR TYPE hstore, FOR TYPE "
         "numeric(10, 2) WINDOW STABLE VOLATILE LEAKPROOF NOT LEAKPROOF STRICT CALLED ON NULL INPUT RETURNS NULL ON "
         "NULL INPUT EXTERNAL SECURITY DEFINER PARALLEL RESTRICTED COST 5 COST 7.5 ROWS 10 SUPPORT s.sup "
         "SET search_path TO a, \"B\" SET work_mem = '64MB' SET x.y FROM CURRENT AS $$ begin end $$",
         "function s.f\nparam x : int\nreturns float8\nlanguage plpgsql\ntransform hstore\ntransform numeric(10,2)\n"
         "window\nvolatile\nstrict\nsecurity definer\nparallel restricted\ncost 7.5\nrows 10\nsupport \"s\".\"sup\"\n"
         "set search_path = a, \"B\"\nset work_mem = '64MB'\nset x.y from current\nas $function$| begin end |"},
        {"create function f() returns trigger security invoker parallel safe support sup language plpgsql as $$x$$",
         "function f\nreturns trigger\nlanguage plpgsql\nsecurity invoker\nparallel safe\nsupport \"sup\"\n"
         "as $function$|x|"},
        {"CREATE FUNCTION f() RETURNS TABLE (id integer, \"Name\" text, \"select\" int[]) LANGUAGE sql AS 'select "
         "1, ''x'''",
         "function f\nreturns table id:int4 Name:text select:int4[]\nlanguage sql\nas $function$|select 1, 'x'|"},
        // Bodies: RETURN, BEGIN ATOMIC (a CASE ... END inside does not end it).
        {"CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql IMMUTABLE RETURN a   +\n  'x  y' ;",
         "function f\nparam a : int\nreturns int4\nlanguage sql\nimmutable\nreturn|a   +\n  'x  y'| as |\"a\" + 'x  "
         "y'|"},
        {"CREATE PROCEDURE p() BEGIN ATOMIC SELECT CASE WHEN true THEN 1 END; INSERT INTO t VALUES (1); END",
         "procedure p\natomic| SELECT CASE WHEN true THEN 1 END; INSERT INTO t VALUES (1); |"},
        // String bodies: decoded for sql and plpgsql, kept as written otherwise.
        {"create function f() returns int language sql as 'select 1'\n' + 1'",
         "function f\nreturns int4\nlanguage sql\nas $function$|select 1 + 1|"},
        {"create function f() returns text language plpgsql as E'begin return ''$function$\\\\n''; end'",
         "function f\nreturns text\nlanguage plpgsql\nas $function_2$|begin return '$function$\\n'; end|"},
        {"create function f() returns int as 'select 1' language sql",
         "function f\nreturns int4\nlanguage sql\nas $function$|select 1|"},
        {"create function f() returns int as 'select 1'", "function f\nreturns int4\nlist 'select 1'"},
        {"create function f() returns int language c as 'x'", "function f\nreturns int4\nlanguage c\nlist 'x'"},
        // The object file and link symbol as written, either in dollar quotes.
        {"create function f() returns int language c as 'obj', $$sym$$",
         "function f\nreturns int4\nlanguage c\nlist 'obj' $$sym$$"},
        {"create function f() returns int as $o$obj$o$, E'sym' language c",
         "function f\nreturns int4\nlanguage c\nlist $o$obj$o$ E'sym'"},
        {"create function f() returns int language sql as E'a\\0'",
         "function f\nreturns int4\nlanguage sql\nlist E'a\\0'"},
        {"create function f() returns int language \"C\" as $$sym$$",
         "function f\nreturns int4\nlanguage C\nas $function$|sym|"},
        {"create procedure p() language plpgsql as $$ begin end $$",
         "procedure p\nlanguage plpgsql\nas $procedure$| begin end |"},
        // SET TIME ZONE: the zone as written, up to the next clause.
        {"create function f() returns int set time zone interval  '1' hour to minute stable set time zone local "
         "return 1",
         "function f\nreturns int4\nstable\nset time zone interval '1' hour to minute\nset time zone local\n"
         "return|1| as |1|"},
        // A keyword as the routine name.
        {"create function Left() returns int return 1", "function left\nreturns int4\nreturn|1| as |1|"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.in), c.out) << c.in;
}

TEST(RoutineHeader, ReadsParameters) {
    const struct {
        const char* params;
        const char* out;
    } cases[] = {
        {"a int, b text default 'x'", "param a : int\nparam b : text = 'x'"},
        {"int, text", "param : int\nparam : text"},
        {"double precision", "param : double precision"},
        {"text text", "param text : text"},
        {"IN integer", "param in : integer"},
        {"OUT x integer, INOUT y text, VARIADIC z int[]",
         "param out x : integer\nparam inout y : text\n"
         "param variadic z : int[]"},
        {"OUT", "param : out"},  // a mode word alone is the type
        {"\"Quoted\" \"My Type\", x public.t, y t.c%type, name name",
         "param Quoted : \"My Type\"\n"
         "param x : \"public\".\"t\"\n"
         "param y : \"t\".\"c\"%type\n"
         "param name : \"name\""},
        {"c%type", "param : \"c\"%type"},
        {"x character varying(10), y timestamp(3) with time zone",
         "param x : character varying(10)\n"
         "param y : timestamp(3)with time zone"},
        {"x int = 1", "param x : int = 1"},
        // A cast to the parameter's own type is dropped from a lone value,
        {"x int4 DEFAULT 0::int4, y text DEFAULT 'a'::text, z int DEFAULT NULL::integer, w numeric = 1.5e3::numeric",
         "param x : int4 = 0\nparam y : text = 'a'\nparam z : int = null\nparam w : numeric = 1.5e3"},
        // and so is a type name written before a lone literal;
        {"d date DEFAULT date '2024-01-01'", "param d : date = '2024-01-01'"},
        // not when more than the literal follows the type name,
        {"d date DEFAULT date '2024-01-01' + interval '1 day'",
         "param d : date = date '2024-01-01' + interval '1 day'"},
        // nor when the type has a length, the cast names another type, or more than a value is cast
        // (the layout writes a cast literal with its type name first).
        {"x varchar(10) DEFAULT 'a'::varchar, y bit DEFAULT '1'::bit, z text DEFAULT 'a'::varchar",
         "param x : varchar(10) = varchar 'a'\nparam y : bit = '1'::bit\nparam z : text = varchar 'a'"},
        {"x int DEFAULT (1 + 2)::int4, y text DEFAULT 'a' || 'b'::text, z text DEFAULT ('a' || 'b')::text",
         "param x : int = (1 + 2)::int4\nparam y : text = 'a' || text 'b'\nparam z : text = ('a' || 'b')::text"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("create function f(") + c.params + ") returns int return 1";
        const std::string expected = std::string("function f\n") + c.out + "\nreturns int4\nreturn|1| as |1|";
        EXPECT_EQ(parse(text), expected) << c.params;
    }
}

TEST(RoutineHeader, DropsOnlyARestatedOwnType) {
    // The default as the expression layout writes it, the parameter's
    // canonical type, and what is kept.
    const struct {
        const char* formatted;
        const char* type;
        const char* out;
    } cases[] = {
        {"text 'it''s'", "text", "'it''s'"},
        {"text E'a\\'b'", "text", "text E'a\\'b'"},      // only a constant that begins with its quote
        {"text 'a' || 'b'", "text", "text 'a' || 'b'"},  // starts and ends with a quote, yet two literals
        {"date '2024-01-01' - date '2023-01-01'", "date", "date '2024-01-01' - date '2023-01-01'"},
        {"'a'::text || 'b'::text", "text", "'a'::text || 'b'::text"},
        {"1 + 1::int4", "int4", "1 + 1::int4"},
        {"x::int4", "int4", "x::int4"},
        {"NULL::int4", "int4", "NULL"},
        {".5e-3::float8", "float8", ".5e-3"},
        {"0::bool", "bool", "0::bool"},  // a number is not assigned to bool without its cast
        {"1::money", "money", "1::money"},
        {"1::text", "text", "1::text"},
        {"'1'::int4", "int4[]", "'1'::int4"},
        {"'{1}'::int4[]", "int4[]", "'{1}'"},
        // The cast binds before a minus: -32768::int2 is -(32768::int2), out
        // of range, and -0.0::float8 is -0 where -0.0 is numeric 0.
        {"-32768::int2", "int2", "-32768::int2"},
        {"-0.0::float8", "float8", "-0.0::float8"},
        {"-1.5e3::numeric", "numeric", "-1.5e3::numeric"},
        // A type that is not built in may be a domain, whose length a cast
        // applies otherwise than an assignment; so may char and bit arrays.
        {"'abcdef'::d3", "d3", "'abcdef'::d3"},
        {"NULL::d3", "d3", "NULL::d3"},
        {"'a'::\"public\".\"text\"", "\"public\".\"text\"", "'a'::\"public\".\"text\""},
        {"'{ab}'::char[]", "char[]", "'{ab}'::char[]"},
        {"'{101}'::bit[]", "bit[]", "'{101}'::bit[]"},
        {"'{a}'::d3[]", "d3[]", "'{a}'::d3[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(reduce_parameter_default(c.formatted, c.type), c.out) << c.formatted;
}

TEST(RoutineHeader, DeclinesWhatItDoesNotModel) {
    const char* const cases[] = {
        "create function f returns int return 1",                      // no parameter list
        "create function f()",                                         // nothing after it
        "create function f(a int returns int return 1",                // the list never closes
        "create function a.b.c() returns int return 1",                // a three-part name
        "create function 'f'() returns int return 1",                  // no name
        "create function f() returns int with (isStrict) return 1",    // WITH attribute list
        "create function f() returns int language sql",                // no body
        "create function f() returns int as $$a$$ as $$b$$",           // two bodies
        "create function f() returns int begin atomic select 1;",      // BEGIN ATOMIC never ends
        "create function f() returns int begin select 1; end",         // BEGIN without ATOMIC
        "create function f() returns int return ;",                    // an empty RETURN
        "create function f() returns table () return 1",               // no columns
        "create function f() returns table (a) return 1",              // a column without type
        "create function f() returns table (a int return 1",           // never closes
        "create function f() returns language sql return 1",           // no type
        "create function f() returns int as 'a', 1 language c",        // the second item is no string
        "create function f() returns int as 1",                        // no body text
        "create function f() returns int as",                          // nothing after AS
        "create function f() returns int called null input return 1",  // CALLED without ON
        "create function f() returns int not strict return 1",
        "create function f() returns int external definer return 1",
        "create function f() returns int security owner return 1",
        "create function f() returns int parallel never return 1",
        "create function f() returns int cost high return 1",
        "create function f() returns int support 'f' return 1",
        "create function f() returns int transform type int return 1",
        "create function f() returns int transform for type return 1",
        "create function f() returns int set x return 1",
        "create function f() returns int set x to return 1",
        "create function f() returns int set time zone return 1",  // no zone
        "create function f() returns int set \"time\" zone 'UTC' return 1",
        "create function f() returns int language 1 return 1",
        "create function f() returns int language E'\\0' return 1",
        "create function f() returns int language sql deterministic return 1",  // an unknown word
        "create function f() returns int strict 42 return 1",                   // not a word
        "create table f() ",
        "create \"function\" f() returns int return 1",
    };
    for (const char* text : cases) EXPECT_EQ(parse(text), "(declined)") << text;
}

TEST(RoutineBodies, DollarTagAvoidsTheBody) {
    EXPECT_EQ(choose_dollar_tag("$$", "select 1", false), "$function$");
    EXPECT_EQ(choose_dollar_tag("$$", "x $function$ $function_2$ y", false), "$function_3$");
    EXPECT_EQ(choose_dollar_tag("$$", "select $function$", true), "$procedure$");
    EXPECT_EQ(choose_dollar_tag("$body$", "$body$", false), "$body$");
    // Written straight after the body, $function$ would close the quote at
    // "$function" + "$": the body would lose its end.
    EXPECT_EQ(choose_dollar_tag("$$", "x$function", false), "$function_2$");
    EXPECT_EQ(choose_dollar_tag("$$", "x$", false), "$function$");
    EXPECT_EQ(choose_dollar_tag("$$", "", true), "$procedure$");
}

TEST(RoutineBodies, RoutineKindAndAtomicEnd) {
    const auto kind_of = [](std::string_view text) {
        const std::vector<Token> tokens = tokenize(text);
        return routine_kind(RoutineTokens{text, code_token_refs(tokens)});
    };
    EXPECT_EQ(kind_of("CREATE OR REPLACE FUNCTION f"), RoutineKind::Function);
    EXPECT_EQ(kind_of("create procedure p"), RoutineKind::Procedure);
    EXPECT_EQ(kind_of("create or function f"), RoutineKind::Neither);
    EXPECT_EQ(kind_of("create \"function\" f"), RoutineKind::Neither);
    EXPECT_EQ(kind_of("create aggregate f"), RoutineKind::Neither);

    // psql's count: a CASE opens a block and an END closes one, outside
    // parentheses only (square brackets hide nothing from psql); a quoted
    // END is a name.
    const std::string_view text = "x case when (end) then [end] end; \"end\"; END case end";
    const std::vector<Token> tokens = tokenize(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    EXPECT_EQ(find_atomic_end(t, 0), std::optional<std::size_t>(10));
    EXPECT_EQ(find_atomic_end(t, 11), std::optional<std::size_t>(14));
    EXPECT_EQ(find_atomic_end(t, 15), std::nullopt);
    EXPECT_EQ(find_atomic_end(t, 14), std::optional<std::size_t>(14));
}

}  // namespace
}  // namespace braxwell::routines
