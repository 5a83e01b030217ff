#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "plpgsql/declare.hpp"
#include "tab_notation.hpp"

namespace braxwell::plpgsql {
namespace {

using testing::shown;

// The section texts below are written as the block hands them over: names
// already in double quotes, keywords in lower case, white space as written.

TEST(DeclareSectionTest, NamesAndTypesInTwoColumns) {
    const std::string section =
        "\n  \"total\" integer := 0;\n  \"label\" constant text default 'x';\n  \"r\" record;\n"
        "  \"a\" \"alias\" for $1;\n  \"other_name\" \"t\".\"col\"%type not null := 1;\n";
    EXPECT_EQ(format_declare_section(section), shown("⇥\"total\"⇥⇥⇥int4 := 0;↵"
                                                     "⇥\"label\"⇥⇥⇥constant text default 'x';↵"
                                                     "⇥\"r\"⇥⇥⇥record;↵"
                                                     "⇥\"a\"⇥⇥⇥alias for $1;↵"
                                                     "⇥\"other_name\"⇥⇥\"t\".\"col\"%type not null := 1;↵"));
}

TEST(DeclareSectionTest, OneDeclaration) {
    const struct {
        std::string_view section;
        std::string_view expected;
    } cases[] = {
        // Types in their canonical names; a plain lower-case type name loses
        // the quotes the section gave it.
        {"\"x\" character varying(10);", "⇥\"x\"⇥⇥⇥varchar(10);↵"},
        {"\"x\" int;", "⇥\"x\"⇥⇥⇥int4;↵"},
        {"\"x\" \"my_type\";", "⇥\"x\"⇥⇥⇥my_type;↵"},
        {"\"x\" double precision = 1.5;", "⇥\"x\"⇥⇥⇥float8 = 1.5;↵"},
        {"\"x\" timestamp with time zone not null;", "⇥\"x\"⇥⇥⇥timestamptz not null;↵"},
        {"\"x\" int [];", "⇥\"x\"⇥⇥⇥int4[];↵"},
        {"\"x\" \"constant\" int = 1;", "⇥\"x\"⇥⇥⇥constant int4 = 1;↵"},
        {"\"x\" text collate \"C\";", "⇥\"x\"⇥⇥⇥text collate \"C\";↵"},
        {"\"x\" \"t\"%rowtype;", "⇥\"x\"⇥⇥⇥\"t\"%rowtype;↵"},
        // %TYPE and %ROWTYPE are read wherever the blanks are.
        {"\"x\" \"t\" %rowtype;", "⇥\"x\"⇥⇥⇥\"t\"%rowtype;↵"},
        {"\"x\" \"t\" % rowtype := null;", "⇥\"x\"⇥⇥⇥\"t\"%rowtype := null;↵"},
        {"\"x\" \"t\"% rowtype not null;", "⇥\"x\"⇥⇥⇥\"t\"%rowtype not null;↵"},
        // Quoted, the word is no keyword to PL/pgSQL: no type reference, and
        // no type name either, so it is written as it stands.
        {"\"x\" \"t\"%\"rowtype\";", "⇥\"x\"⇥⇥⇥\"t\"%\"rowtype\";↵"},
        {"\"x\" \"t\" % \"type\" := null;", "⇥\"x\"⇥⇥⇥\"t\" % \"type\" := null;↵"},
        {"\"x\" constant \"t\".\"c\"\n %\n type = 1;", "⇥\"x\"⇥⇥⇥constant \"t\".\"c\"%type = 1;↵"},
        {"\"x\" \"t\".\"c\" %type;", "⇥\"x\"⇥⇥⇥\"t\".\"c\"%type;↵"},
        // A "%" in a default stays an operator there.
        {"\"x\" int := 5 % 2;", "⇥\"x\"⇥⇥⇥int4 := 5 % 2;↵"},
        // The interval field words reach the section as keywords and stay
        // part of the type: quoted, PL/pgSQL would read no type there.
        {"\"x\" interval day to second;", "⇥\"x\"⇥⇥⇥interval day to second;↵"},
        {"\"y\" interval hour := '1 hour';", "⇥\"y\"⇥⇥⇥interval hour := '1 hour';↵"},
        {"\"z\" interval day to second(3);", "⇥\"z\"⇥⇥⇥interval day to second(3);↵"},
        // A default written against the type still splits from it.
        {"\"x\" int:=1;", "⇥\"x\"⇥⇥⇥int4 := 1;↵"},
        {"\"x\" varchar(3)='abc';", "⇥\"x\"⇥⇥⇥varchar(3) = 'abc';↵"},
        // Aliases: new and old name the trigger records.
        {"\"a\" \"alias\" for new;", "⇥\"a\"⇥⇥⇥alias for \"new\";↵"},
        {"\"a\" ALIAS FOR OLD;", "⇥\"a\"⇥⇥⇥alias for \"old\";↵"},
        {"\"a\" \"alias\" for \"my  var\";", "⇥\"a\"⇥⇥⇥alias for \"my  var\";↵"},
        // Forms not modelled keep their words on one line: char varying is
        // no one type name, a cursor with IS has no layout here.
        {"\"x\" char varying(10);", "⇥\"x\" char varying(10);↵"},
        {"\"c\" cursor is select 1;", "⇥\"c\" cursor is select 1;↵"},
        {"\"x\" int;\n\"y\" text", "⇥\"x\"⇥⇥⇥int4;↵⇥\"y\" text↵"},
        {"", ""},
        {" \n\t ", ""},
        {";;", ""},
    };
    for (const auto& c : cases) {
        const std::string out = format_declare_section(c.section);
        EXPECT_EQ(out, shown(c.expected)) << c.section;
        // The result, handed over again, comes back unchanged.
        EXPECT_EQ(format_declare_section(out), out) << c.section;
    }
}

TEST(DeclareSectionTest, LongNamesMoveTheValueColumn) {
    // 22 bytes with the quotes: column 24; 23: 32; 31: 40. Every
    // declaration of the section shares the column.
    const std::string n22 = "\"" + std::string(20, 'a') + "\"";
    const std::string n23 = "\"" + std::string(21, 'b') + "\"";
    const std::string n31 = "\"" + std::string(29, 'c') + "\"";
    EXPECT_EQ(format_declare_section(n22 + " int; \"x\" int;"), "\t" + n22 + "\tint4;\n\t\"x\"\t\t\tint4;\n");
    EXPECT_EQ(format_declare_section("\"x\" int; " + n23 + " int;"), "\t\"x\"\t\t\t\tint4;\n\t" + n23 + "\t\tint4;\n");
    EXPECT_EQ(format_declare_section(n31 + " int; \"x\" int;"), "\t" + n31 + "\t\tint4;\n\t\"x\"\t\t\t\t\tint4;\n");
    // A piece that is no declaration does not count.
    EXPECT_EQ(format_declare_section(n31 + " cursor is select 1; \"x\" int;"),
              "\t" + n31 + " cursor is select 1;\n\t\"x\"\t\t\tint4;\n");
}

TEST(DeclareSectionTest, MultiLineDefaultKeepsItsLines) {
    EXPECT_EQ(format_declare_section("\"x\" int := case when \"a\" then 1 else 2 end;"),
              shown("⇥\"x\"⇥⇥⇥int4 := case↵⇥⇥when⇥\"a\"↵⇥⇥then⇥1↵⇥⇥else⇥2↵⇥end;↵"));
}

}  // namespace
}  // namespace braxwell::plpgsql
