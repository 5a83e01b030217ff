/*
 * Checks how the part of a foreign key that starts at its column list is laid out as an indented
 * block, and tests the functions that write one clause line and quote a list of column names.
 * Expected text uses visible signs for tabs and line breaks, which shown() turns into the real
 * characters before comparing. Input without a closed column list followed by REFERENCES gives
 * std::nullopt.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sql_ddl/foreign_keys.hpp"
#include "tab_notation.hpp"
#include "text/scan.hpp"

namespace {

using namespace braxwell;
using namespace braxwell::sql_ddl;

using braxwell::testing::shown;

struct Case {
    const char* input;
    // Start of the block in character columns, eight to a tab: 32 gives four tabs before "foreign
    // key" and five before each clause.
    std::size_t column;
    const char* expected;
};

// One column stays on the line, while two go on lines of their own. With column 32, "foreign key"
// ends at 43 and two tabs lead to 56, so the closing bracket gets seven tabs and the names eight.
TEST(ForeignKey, Blocks) {
    const Case cases[] = {
        {R"(("a", "b") references "s"."t" ("x", "y") match full on delete set null on update cascade deferrable initially deferred)",
         32,
         R"(⇥⇥⇥⇥foreign key⇥⇥(↵⇥⇥⇥⇥⇥⇥⇥⇥"a",↵⇥⇥⇥⇥⇥⇥⇥⇥"b"↵⇥⇥⇥⇥⇥⇥⇥)↵⇥⇥⇥⇥⇥references⇥"s"."t" (↵⇥⇥⇥⇥⇥⇥⇥⇥"x",↵⇥⇥⇥⇥⇥⇥⇥⇥"y"↵⇥⇥⇥⇥⇥⇥⇥))"
         R"(↵⇥⇥⇥⇥⇥match full↵⇥⇥⇥⇥⇥on delete⇥set null↵⇥⇥⇥⇥⇥on update⇥cascade↵⇥⇥⇥⇥⇥deferrable↵⇥⇥⇥⇥⇥initially deferred)"},
        {R"(("a") references "t" not deferrable not valid)", 64,
         R"(⇥⇥⇥⇥⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥⇥⇥⇥⇥references⇥"t"↵⇥⇥⇥⇥⇥⇥⇥⇥⇥not deferrable↵⇥⇥⇥⇥⇥⇥⇥⇥⇥not valid)"},
        // ON UPDATE before ON DELETE keeps its place.
        {R"(("a") references "t" ("b") on update restrict on delete no action)", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t" ("b")↵⇥⇥⇥⇥⇥on update⇥restrict↵⇥⇥⇥⇥⇥on delete⇥no action)"},
        {R"(("a") references "t" not deferrable initially immediate not valid)", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t"↵⇥⇥⇥⇥⇥not deferrable↵⇥⇥⇥⇥⇥initially immediate↵⇥⇥⇥⇥⇥not valid)"},
        // The fragment renderer may have quoted a deferral word; quotes in an
        // action or MATCH are kept.
        {R"(("a") references "t" on delete set default ("a") initially "deferred")", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t"↵⇥⇥⇥⇥⇥on delete⇥set default ("a")↵⇥⇥⇥⇥⇥initially deferred)"},
        {R"(("a") references "t" match "simple")", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t"↵⇥⇥⇥⇥⇥match "simple")"},
        // Folded, quoted names; white space inside clauses collapsed.
        {"  (A)\nREFERENCES   Sch.Tab(Id)   on  delete\n cascade", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"sch"."tab" ("id")↵⇥⇥⇥⇥⇥on delete⇥cascade)"},
        {R"(() references "t" ())", 32, R"(⇥⇥⇥⇥foreign key⇥⇥()↵⇥⇥⇥⇥⇥references⇥"t" ())"},
        // A target bracket that never closes leaves the target as written.
        {R"(("a") references "t" ("b")", 32, R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"t" ("b")"},
        // A quoted table named like a clause word is a name.
        {R"(("a") references "match" ("on delete"))", 32,
         R"(⇥⇥⇥⇥foreign key⇥⇥("a")↵⇥⇥⇥⇥⇥references⇥"match" ("on delete"))"},
    };
    for (const auto& c : cases) {
        const auto text = format_foreign_key(c.input, c.column);
        // ASSERT ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(text.has_value()) << c.input;
        EXPECT_EQ(*text, shown(c.expected)) << c.input;
    }
}

// An unclosed column list declines, unlike the unclosed target bracket above, which is kept as
// written.
TEST(ForeignKey, Declines) {
    for (const char* input : {R"("a" references "t")", R"(("a" references "t")", R"(("a") "t")", R"(("a"))", ""}) {
        EXPECT_EQ(format_foreign_key(input, 32), std::nullopt) << input;
    }
}

TEST(ForeignKey, ClauseLineAndColumnNames) {
    EXPECT_EQ(foreign_key_clause_line("references", R"("t")", 40), shown(R"(⇥⇥⇥⇥⇥references⇥"t")"));
    EXPECT_EQ(foreign_key_clause_line("on update", "cascade", 72), shown("⇥⇥⇥⇥⇥⇥⇥⇥⇥on update⇥cascade"));
    // The keyword ends at 40 + 19 = 59, past the stop at 56 where shorter ones put their value,
    // yet one tab must still separate the two.
    EXPECT_EQ(foreign_key_clause_line("a_very_long_keyword", "v", 40), shown("⇥⇥⇥⇥⇥a_very_long_keyword⇥v"));

    const std::string_view text = R"( A , "B""c",, "x y"  )";
    // The split yields four pieces, one of them blank. That one is dropped, the others are
    // trimmed, and only the unquoted A is folded.
    EXPECT_EQ(quote_column_names(text, split_at_top_level(text, ',')),
              (std::vector<std::string>{R"("a")", R"("B""c")", R"("x y")"}));
}

}  // namespace
