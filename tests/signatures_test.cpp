// Argument types, routine signatures, object designators and the object
// list of DROP FUNCTION and its kin.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/signatures.hpp"
#include "ir/token_tree.hpp"
#include "sql_ddl/general.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {
namespace {

using Expected = std::optional<std::string>;

struct Case {
    const char* in;
    Expected out;
};

std::vector<Token> kinds_of(std::string_view text) {
    std::vector<Token> tokens = tokenize(text);
    strip_whitespace_tokens(tokens);
    return tokens;
}

// A formatter of refs run on the non-white-space tokens of the text.
template <typename Format>
Expected on_refs(std::string_view text, Format format) {
    const std::vector<Token> tokens = tokenize(text);
    return format(non_whitespace_token_refs(tokens), text);
}

// A routine signature from refs, a written IN dropped.
Expected from_refs(std::span<const Token* const> refs, std::string_view text) {
    return format_routine_signature_from_refs(refs, text, ModeIn::Dropped);
}

// The texts of refs groups, each token's text joined by blanks.
std::vector<std::string> group_texts(const std::vector<std::vector<const Token*>>& groups) {
    std::vector<std::string> out;
    for (const auto& group : groups) {
        std::string text;
        for (const Token* token : group) text += (text.empty() ? "" : " ") + token->text;
        out.push_back(text);
    }
    return out;
}

TEST(Signatures, ArgumentType) {
    const Case cases[] = {
        {"numeric ( 10 , 2 )", "numeric(10,2)"},
        {"int [ ]", "int4[]"},
        {"double precision", "float8"},
        {"VARIADIC int[]", "variadic int4[]"},
        {"INOUT s.T", "inout \"s\".\"t\""},
        {"OUT BigInt", "out int8"},
        {"IN OUT int", "inout int4"},  // PostgreSQL reads IN OUT as INOUT
        {"interval", "interval"},
        // A quoted name that spells a keyword stays quoted: "int" is no int4.
        {"\"int\"", "\"int\""},
        {"\"mytype\"", "mytype"},
        {"\"MyType\"", "\"MyType\""},
        {"", std::nullopt},
        {"varchar('x')", std::nullopt},
        {"int + 1", std::nullopt},
        {"$$t$$", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_argument_type(kinds_of(c.in)), c.out) << c.in;
}

TEST(Signatures, CommaSeparatedRanges) {
    const struct {
        const char* in;
        std::vector<Range> out;
    } cases[] = {
        {"a, b", {{0, 1}, {2, 3}}},
        {"f(a, b), c", {{0, 6}, {7, 8}}},
        {",a", {{0, 0}, {1, 2}}},       // an empty range before a comma is kept
        {"a,", {{0, 1}}},               // an empty last one is not
        {"a[1, 2]", {{0, 3}, {4, 6}}},  // square brackets do not count
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(comma_separated_ranges(kinds_of(c.in)), c.out) << c.in;
}

TEST(Signatures, SplitRefsAtCommas) {
    const struct {
        const char* in;
        std::vector<std::string> out;
    } cases[] = {
        {"f(a, b), g", {"f ( a , b )", "g"}},
        {"a[1, 2]", {"a [ 1", "2 ]"}},  // only round brackets count
        {") , a", {") , a"}},           // below depth 0 nothing splits
        {"a,,b,", {"a", "", "b", ""}},  // empty groups are kept
        {"", {""}},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.in);
        EXPECT_EQ(group_texts(split_refs_at_commas(non_whitespace_token_refs(tokens))), c.out) << c.in;
    }
}

TEST(Signatures, ArgumentModeAt) {
    // IN OUT is one mode of two words, INOUT; a quoted "in" is a name.
    const std::vector<ir::TreeItem> items = ir::parse_tree("OUT x inout \"in\" variadic in out \"in\" out");
    const std::optional<std::pair<std::string_view, std::size_t>> expected[] = {
        std::pair{"out", 1},      std::nullopt,          std::pair{"inout", 1}, std::nullopt,
        std::pair{"variadic", 1}, std::pair{"inout", 2}, std::pair{"out", 1},   std::nullopt,
        std::pair{"out", 1},      std::nullopt};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const std::optional<ArgumentMode> mode = argument_mode_at(items, i);
        EXPECT_EQ(mode ? std::optional(std::pair{mode->mode, mode->words}) : std::nullopt, expected[i]) << i;
    }
}

TEST(Signatures, ArgumentDeclaration) {
    const struct {
        const char* in;
        std::optional<ArgumentDeclaration> out;
    } cases[] = {
        {"int", ArgumentDeclaration{"int4", std::nullopt, std::nullopt}},
        {"x int", ArgumentDeclaration{"int4", std::nullopt, "\"x\""}},
        {"IN a integer", ArgumentDeclaration{"int4", std::nullopt, "\"a\""}},
        {"a IN integer", ArgumentDeclaration{"int4", std::nullopt, "\"a\""}},
        {"VARIADIC arr int[]", ArgumentDeclaration{"int4[]", "variadic", "\"arr\""}},
        {"x OUT double precision", ArgumentDeclaration{"float8", "out", "\"x\""}},
        {"INOUT \"Total\" numeric(12, 2)", ArgumentDeclaration{"numeric(12,2)", "inout", "\"Total\""}},
        {"out character varying(20)[]", ArgumentDeclaration{"varchar(20)[]", "out", std::nullopt}},
        // IN OUT is INOUT, before the name or after it; never IN and a name.
        {"IN OUT int", ArgumentDeclaration{"int4", "inout", std::nullopt}},
        {"in out x int", ArgumentDeclaration{"int4", "inout", "\"x\""}},
        {"x IN OUT int", ArgumentDeclaration{"int4", "inout", "\"x\""}},
        {"t.c%TYPE", ArgumentDeclaration{"\"t\".\"c\"%type", std::nullopt, std::nullopt}},
        // Nothing that is not exactly a mode, a name and one type.
        {"IN", std::nullopt},
        {"x", ArgumentDeclaration{"x", std::nullopt, std::nullopt}},
        {"x OUT", std::nullopt},
        {"a b c", std::nullopt},
        {"'x'", std::nullopt},
        {"int 'x'", std::nullopt},
        {"setof int", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parse_argument_declaration(c.in);
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.in;
        if (!got) continue;
        EXPECT_EQ(got->type, c.out->type) << c.in;
        EXPECT_EQ(got->mode, c.out->mode) << c.in;
        EXPECT_EQ(got->name, c.out->name) << c.in;
    }
    // Where it is kept, IN is a mode like the others.
    for (const char* text : {"IN a integer", "a IN integer"}) {
        const auto got = parse_argument_declaration(text, ModeIn::Kept);
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(got->mode, "in") << text;
        EXPECT_EQ(got->name, "\"a\"") << text;
    }
}

TEST(Signatures, ArgumentsAndLists) {
    const Case arguments[] = {
        {"IN a integer", "int4"},
        {"OUT b text", "out text"},
        {"x OUT int", "out int4"},
        {"a b c", std::nullopt},
    };
    for (const Case& c : arguments) EXPECT_EQ(format_signature_argument(c.in), c.out) << c.in;

    const Case lists[] = {
        {"int, OUT b text", "int4, out text"},
        {" numeric(10, 2) ,  bigint ", "numeric(10,2), int8"},
        {"", ""},
        // One argument it cannot read refuses the list: without it the
        // signature would name another overload.
        {"int, 'x'", std::nullopt},
    };
    for (const Case& c : lists) EXPECT_EQ(format_signature_argument_list(c.in), c.out) << c.in;
}

TEST(Signatures, AggregateArguments) {
    const Case cases[] = {
        {"*", "*"},
        {"  * ", "*"},
        {"numeric ORDER BY int", "numeric order by int4"},
        {"ORDER BY x text", "order by text"},
        {"float8, text order\n  By anyelement, int", "float8, text order by anyelement, int4"},
        {"\"order\" int", "int4"},
        {"int", "int4"},
        // ORDER without BY is no ordering: the whole text is one argument.
        {"a ORDER x", std::nullopt},
        {"int ORDER BY", std::nullopt},
        {"int ORDER BY 'x'", std::nullopt},
        {"'x' ORDER BY int", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_aggregate_arguments(c.in), c.out) << c.in;

    const Case from_tokens[] = {
        {"IN a integer, OUT b text", "int4, out text"},
        {"double precision ORDER BY anyelement", "float8 order by anyelement"},
        {"", ""},
        {"int, 1", std::nullopt},
    };
    for (const Case& c : from_tokens) EXPECT_EQ(format_signature_arguments(kinds_of(c.in)), c.out) << c.in;
}

TEST(Signatures, RoutineSignature) {
    // The same designators from tokens and from refs into their text.
    const Case cases[] = {
        {"f", "\"f\""},
        {"f()", "\"f\" ()"},
        {"S.F(int, text)", "\"s\".\"f\" (int4, text)"},
        {"\"F\" ( a int , OUT b bigint )", "\"F\" (int4, out int8)"},
        {"Max(*)", "\"max\" (*)"},
        {"Percentile(FLOAT8 ORDER BY anyelement)", "\"percentile\" (float8 order by anyelement)"},
        {"f (a) (b)", std::nullopt},
        {"f g", std::nullopt},
        {"f(int", std::nullopt},
        {"f(int))", std::nullopt},
        {"'f'(int)", std::nullopt},
        {"(int)", std::nullopt},
        {"f(SETOF int)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_routine_signature(kinds_of(c.in)), c.out) << c.in;
        EXPECT_EQ(on_refs(c.in, from_refs), c.out) << c.in;
    }
    // The arguments are cut from the text the refs point into: a multi-word
    // type is read as written, and refs beyond the text give nothing.
    EXPECT_EQ(on_refs("f(double\n  precision)", from_refs), "\"f\" (float8)");
    const std::vector<Token> tokens = tokenize("f(int)");
    EXPECT_EQ(format_routine_signature_from_refs(non_whitespace_token_refs(tokens), "f(", ModeIn::Dropped),
              std::nullopt);
}

TEST(Signatures, CastSignature) {
    const Case cases[] = {
        {"BigInt AS text", "(int8 as text)"},
        {"double precision AS character varying(3)", "(float8 as varchar(3))"},
        {"s.T as \"MyType\"", "(\"s\".\"t\" as \"MyType\")"},
        {"int", std::nullopt},
        {" AS text", std::nullopt},
        {"int AS ", std::nullopt},
        {"a is b", std::nullopt},
        {"'a' AS text", std::nullopt},
        // A side that reads as an argument's name or mode and a type is no
        // type: writing the type alone would drop a word.
        {"a b AS text", std::nullopt},
        {"int AS out text", std::nullopt},
        {"IN int AS text", std::nullopt},
        {"\"in\" AS text", "(\"in\" as text)"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_cast_signature(c.in), c.out) << c.in;
}

TEST(Signatures, ObjectDesignator) {
    const struct {
        const char* kind;
        const char* in;
        Expected out;
    } cases[] = {
        {"cast", "(BigInt AS text)", "(int8 as text)"},
        {"cast", "(a) AS (b)", std::nullopt},
        {"cast", "int AS text", std::nullopt},
        {"cast", ")(int AS text)", std::nullopt},
        // IN is what no mode says for a function or an aggregate; for a
        // procedure or a routine a written mode keeps its OUT arguments out
        // of the match.
        {"function", "f(IN a integer)", "\"f\" (int4)"},
        {"aggregate", "a(IN int ORDER BY IN text)", "\"a\" (int4 order by text)"},
        {"procedure", "p(IN a int, IN int)", "\"p\" (in int4, in int4)"},
        {"routine", "r(a int, In b text, OUT int)", "\"r\" (int4, in text, out int4)"},
        {"procedure", "s.p()", "\"s\".\"p\" ()"},
        {"aggregate", "agg(*)", "\"agg\" (*)"},
        {"routine", "r", "\"r\""},
        {"operator", "= (int4, int4)", "= (int4, int4)"},
        {"operator", "-(NONE, BigInt)", "- (none, int8)"},
        {"operator", "MySchema . <-> (point, point)", "\"myschema\".<-> (point, point)"},
        {"operator", "(int4, int4)", std::nullopt},
        {"operator", "+ (int4) x", std::nullopt},
        {"operator", "+ ('x', int4)", std::nullopt},
        {"transform", "FOR hstore LANGUAGE plpython3u", "for hstore language plpython3u"},
        {"transform", "FOR Int LANGUAGE PLPython3u", "for int4 language plpython3u"},
        // A quoted language name keeps its quotes and letter case.
        {"transform", "FOR hstore LANGUAGE \"PlPython\"", "for hstore language \"PlPython\""},
        {"transform", "FOR double precision LANGUAGE sql", "for float8 language sql"},
        {"transform", "FOR hstore LANGUAGE sql x", std::nullopt},
        {"transform", "hstore LANGUAGE sql", std::nullopt},
        {"transform", "FOR LANGUAGE sql", std::nullopt},
        {"transform", "FOR t LANGUAGE 'sql'", std::nullopt},
        {"transform", "FOR 't' LANGUAGE sql", std::nullopt},
        {"table", "t", std::nullopt},
        {"Cast", "(int AS text)", std::nullopt},
        {"cast", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_refs(c.in, [&](std::span<const Token* const> refs,
                                    std::string_view text) { return format_object_designator(c.kind, refs, text); }),
                  c.out)
            << c.kind << " " << c.in;
    }
}

TEST(Signatures, DropObjects) {
    const struct {
        const char* in;
        const char* kind;
        Expected out;
    } cases[] = {
        {"DROP FUNCTION IF EXISTS f(int), s.g(a text) CASCADE;", "function",
         "drop function if exists\t\"f\" (int4),\n\t\t\t\"s\".\"g\" (text)\n\tcascade"},
        {"DROP PROCEDURE IF EXISTS p", "procedure", "drop procedure if exists\n\t\t\t\"p\""},
        {"DROP PROCEDURE p(IN int), q(int)", "procedure", "drop procedure\t\t\"p\" (in int4),\n\t\t\t\"q\" (int4)"},
        {"DROP FUNCTION f(IN int)", "function", "drop function\t\t\"f\" (int4)"},
        {"DROP AGGREGATE b(*), a(int ORDER BY text) Restrict", "aggregate",
         "drop aggregate\t\t\"b\" (*),\n\t\t\t\"a\" (int4 order by text)\n\trestrict"},
        {"drop routine r;;", "routine", "drop routine\t\t\"r\""},
        {"DROP FUNCTION if(int)", "function", "drop function\t\t\"if\" (int4)"},
        {"DROP FUNCTION \"cascade\"", "function", "drop function\t\t\"cascade\""},
        // Nothing when an object cannot be read or there is none.
        {"DROP FUNCTION f(int), g('x')", "function", std::nullopt},
        {"DROP FUNCTION f(int),", "function", std::nullopt},
        {"DROP FUNCTION f g", "function", std::nullopt},
        {"DROP FUNCTION IF EXISTS CASCADE", "function", std::nullopt},
        {"DROP FUNCTION cascade", "function", std::nullopt},
        {"DROP FUNCTION if", "function", std::nullopt},
        {"DROP FUNCTION", "function", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_refs(c.in, [&](std::span<const Token* const> refs,
                                    std::string_view text) { return format_drop_objects(refs, text, c.kind); }),
                  c.out)
            << c.in;
    }
}

TEST(UtilityStatement, DropsRoutinesAndDeclinesWhatItCannotRead) {
    const Case cases[] = {
        {"DROP FUNCTION f(integer)", "drop function\t\t\"f\" (int4)"},
        {"Drop Aggregate IF EXISTS a(*) CASCADE", "drop aggregate if exists\n\t\t\t\"a\" (*)\n\tcascade"},
        // The generic formatter takes one ";" off; a second one stays.
        {"DROP PROCEDURE p;", "drop procedure\t\t\"p\";"},
        {"DROP FUNCTION f(SETOF int)", std::nullopt},
        {"DROP TABLE t", "drop table\t\t\"t\""},
        {"DROP", std::nullopt},
        {"COMMIT", "commit"},
        {"VACUUM", std::nullopt},
        {"'x'", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_utility_statement(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace braxwell::sql_ddl
