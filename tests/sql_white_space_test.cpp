// White space in SQL text is what PostgreSQL's scanner skips: space, TAB,
// line feed, carriage return, form feed and vertical tab. Every other
// Unicode White_Space character is a byte of a word there, of a name say,
// so the formatter never trims, splits or skips at one: each stands at every
// edge of a script below, with and without validation, and must come out
// (or be refused) as PostgreSQL reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/sql_space.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace {

using braxwell::collapse_sql_space;
using braxwell::is_sql_blank;
using braxwell::next_sql_word;
using braxwell::split_sql_words;
using braxwell::sql_word_end;
using braxwell::trim_sql_space;
using braxwell::trim_sql_space_end;
using braxwell::trim_sql_space_start;

// The Unicode White_Space characters above U+007F, in UTF-8.
struct UnicodeSpace {
    // Printed in the failure trace, since the bytes themselves would look blank there.
    const char* name;
    std::string bytes;
};

// The list is built on the first call and lives until the program ends, so callers may keep
// references into it. It holds 19 entries: eight written out and eleven made by the loop.
const std::vector<UnicodeSpace>& unicode_spaces() {
    static const std::vector<UnicodeSpace> spaces = [] {
        std::vector<UnicodeSpace> out = {
            {"U+0085", "\xC2\x85"},     {"U+00A0", "\xC2\xA0"},     {"U+1680", "\xE1\x9A\x80"},
            {"U+2028", "\xE2\x80\xA8"}, {"U+2029", "\xE2\x80\xA9"}, {"U+202F", "\xE2\x80\xAF"},
            {"U+205F", "\xE2\x81\x9F"}, {"U+3000", "\xE3\x80\x80"},
        };
        // Indexed by the loop counter below, so the order must follow the code points.
        static const char* const EN_QUAD_TO_HAIR_SPACE[] = {"U+2000", "U+2001", "U+2002", "U+2003", "U+2004", "U+2005",
                                                            "U+2006", "U+2007", "U+2008", "U+2009", "U+200A"};
        // These eleven characters share their first two bytes and differ only in the last, which
        // runs from 0x80 to 0x8A. For i = 10 the bytes are E2 80 8A, which is U+200A. The explicit
        // std::string matters, because adding a char to a bare literal would move the pointer
        // instead of appending a byte.
        for (int i = 0; i <= 10; ++i) {
            out.push_back({EN_QUAD_TO_HAIR_SPACE[i], std::string("\xE2\x80") + static_cast<char>(0x80 + i)});
        }
        return out;
    }();
    return spaces;
}

TEST(SqlWhiteSpace, HelpersKnowTheScannersSixBytesOnly) {
    EXPECT_EQ(trim_sql_space(" \t\n\r\f\va b\v\f\r\n\t "), "a b");
    EXPECT_EQ(trim_sql_space_start("\f a "), "a ");
    EXPECT_EQ(trim_sql_space_end(" a \v"), " a");
    EXPECT_TRUE(is_sql_blank(" \t\n\r\f\v"));
    // Text with no bytes at all counts as blank.
    EXPECT_TRUE(is_sql_blank(""));
    // Blanks at the ends and runs of several blanks give no empty words.
    EXPECT_EQ(split_sql_words(" a\vb\f c "), (std::vector<std::string_view>{"a", "b", "c"}));
    // Collapsing also drops the blanks at both ends, not just the extra ones between words.
    EXPECT_EQ(collapse_sql_space("\ta \n b\v"), "a b");
    for (const UnicodeSpace& space : unicode_spaces()) {
        SCOPED_TRACE(space.name);
        const std::string& s = space.bytes;
        // The blanks here are inside, shielded by the Unicode space at each end, so trimming must
        // change nothing.
        EXPECT_EQ(trim_sql_space(s + " a " + s), s + " a " + s);
        // Trimming takes the outer blank on each side and stops at the Unicode space.
        EXPECT_EQ(trim_sql_space(" " + s + "a" + s + "\n"), s + "a" + s);
        EXPECT_FALSE(is_sql_blank(s));
        EXPECT_FALSE(is_sql_blank("\n" + s + "\n"));
        // The word is "a", the space and "b", so it ends at 1 + size + 1. With the two bytes of
        // U+00A0 that is 4, the index of the real blank.
        EXPECT_EQ(sql_word_end("a" + s + "b c", 0), 2 + s.size());
        std::size_t pos = 0;
        EXPECT_EQ(next_sql_word(" " + s + " b", pos), s);
        // The expected views point into temporary strings, which live until this comparison is
        // finished.
        EXPECT_EQ(split_sql_words("a" + s + "b " + s), (std::vector<std::string_view>{"a" + s + "b", s}));
        // The run of three real blanks becomes one space, while the Unicode space stays attached
        // to the "a" before it.
        EXPECT_EQ(collapse_sql_space("a" + s + " \n b"), "a" + s + " b");
    }
}

// A script with "@" where the Unicode space goes.
struct Edge {
    const char* name;
    // Every "@" is replaced, so a row can test several places at once but cannot use "@" as an SQL
    // operator.
    const char* text;
};

// A row states no expected outcome: the test asks the parser whether the filled-in script is
// valid. Each row runs 38 times, for 19 spaces with validation on and off.
const Edge EDGES[] = {
    // Names and aliases: the space is the name's last (or inner) byte.
    {"name at the end of the script", "select a@"},
    {"alias at the end of the script", "select 1 as b@"},
    {"name before the line feed that ends the script", "select a@\n"},
    {"name before ;", "select a@;"},
    {"name inside", "select a@b from t;"},
    {"bare alias", "select 1 @;"},
    {"names of a last statement", "select 1;\nselect a@ from t@"},
    // Between and around statements the space is a word of its own, which
    // PostgreSQL refuses.
    {"start of the script", "@select 1;"},
    {"after a byte-order mark", "\xEF\xBB\xBF@select 1;"},
    {"line after the last statement", "select 1;\n@\n"},
    {"after ; on its line", "select 1;@"},
    {"between statements", "select 1;@select 2;"},
    {"after a leading comment", "-- c\n@select 1;"},
    {"after a number", "select 1@;"},
    {"before ; after a keyword", "select 1 from@;"},
    // Comments keep every byte.
    {"end of a line comment", "select 1; -- note@\n"},
    {"end of a line comment at the end of the script", "select 1; -- note@"},
    {"line comment inside a statement", "select 1 -- note@\n;"},
    {"block comment", "/*@note@*/ select 1;"},
    {"block comment after the last statement", "select 1;\n/* c@ */"},
    // Bodies.
    {"SQL function body", "create function f() returns int language sql as $$select 1 as a@$$;"},
    {"SQL function body with blanks", "create function f() returns int language sql as $$ select a@ from t $$;"},
    {"BEGIN ATOMIC body", "create function f() returns int language sql begin atomic select 1 as a@; end;"},
    {"PL/pgSQL body name",
     "create function f() returns int language plpgsql as $$declare a@ int := 1; begin return a@; end$$;"},
    {"PL/pgSQL body after its end", "create function f() returns int language plpgsql as $$begin return 1; end;@$$;"},
    {"DO body name", "do $$declare a@ int; begin a@ := 1; end$$;"},
    {"DO body before end", "do $$begin perform 1;@end$$;"},
    {"DO body at its start", "do $$@begin null; end$$;"},
    // psql meta-commands.
    {"psql meta-command argument", "\\echo a@\nselect 1;"},
    {"psql meta-command after a statement", "select 1; \\echo @"},
};

TEST(SqlWhiteSpace, UnicodeSpacesAtEveryEdgeAreReadAsPostgreSqlReadsThem) {
    for (const UnicodeSpace& space : unicode_spaces()) {
        for (const Edge& edge : EDGES) {
            const std::string input = brax_test::replaced(edge.text, "@", space.bytes);
            // Counted in the finished input, so rows with two markers, such as the block comment
            // around "note", expect two.
            const std::size_t spaces = brax_test::occurrences(input, space.bytes);
            // This depends on the input alone, so one answer serves both validation modes.
            const bool valid = brax_test::parses(input);
            for (const bool validate : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << space.name << ", " << edge.name << (validate ? "" : ", without validation"));
                braxwell::FormatOptions options;
                options.no_validate = !validate;
                const auto result = braxwell::format_sql(input, options);
                // Only validation may refuse a script. With it off, the same invalid text must
                // still be formatted and goes through the checks below.
                if (!valid && validate) {
                    EXPECT_TRUE(std::holds_alternative<braxwell::ValidationError>(result)) << "refused input accepted";
                    continue;
                }
                // A failure here leaves the whole test, so later spaces and edges are not tried.
                // Going on would make std::get throw, as the result holds no output.
                ASSERT_TRUE(std::holds_alternative<braxwell::FormatOutput>(result)) << "valid input refused";
                const std::string& output = std::get<braxwell::FormatOutput>(result).text;
                // The count catches a lost or added space but not one that moved, which is left to
                // the comparisons below.
                EXPECT_EQ(brax_test::occurrences(output, space.bytes), spaces) << output;
                EXPECT_EQ(brax_test::comment_texts(output), brax_test::comment_texts(input)) << output;
                // The second pass uses the same options, so unparsable output is formatted again
                // without validation too.
                EXPECT_EQ(brax_test::format_or_fail(output, options), output) << "not idempotent";
                if (valid) {
                    EXPECT_TRUE(brax_test::parses(output)) << output;
                    EXPECT_EQ(braxwell::meaning::meaning_difference(input, output), "") << output;
                } else {
                    // Reached only with validation off. The input does not parse, so its meaning
                    // cannot be compared, and the check is instead that no unparsable statement
                    // was lost.
                    EXPECT_EQ(brax_test::lost_unparsable_statement(input, output), std::nullopt) << output;
                }
            }
        }
    }
}

}  // namespace
