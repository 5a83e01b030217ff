/*
 * Checks the layout of SEARCH and CYCLE clauses, the ones SQL allows after a recursive WITH query.
 * Each text goes through parse_tree, and format_search_cycle turns the items into laid-out text
 * paired with the number of items it used, so the rest can be read from that index on. A clause
 * that cannot be read to its end gives no result instead of partial text. The last test takes the
 * smaller steps alone: quoting one item, gathering a name list, setting it after its keyword and
 * finding USING.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ir/stmt/search_cycle.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {
namespace {

TEST(SearchCycleTest, ClausesAndTheItemsTheyUse) {
    const struct {
        const char* sql;
        const char* expected;
        // Counts top-level items from the start of the text. A comma is one item and so is a
        // dotted name: cycle, "Id", the comma, t.x, set, "M", using and "P" make 8.
        std::size_t used;
    } cases[] = {
        {"search depth first by a set ord", "search depth first by\t\"a\"\n\tset\t\t\"ord\"", 7},
        {"search breadth first by a, b set ord", "search breadth first by\t\"a\",\n\t\t\t\"b\"\n\tset\t\t\"ord\"", 9},
        {"cycle id set is_cycle using path", "cycle\t\t\t\"id\"\n\tset\t\t\"is_cycle\"\n\tusing\t\t\"path\"", 6},
        {"cycle id set mark to 'Y' default 'N' using path",
         "cycle\t\t\t\"id\"\n\tset\t\t\"mark\" to 'Y' default 'N'\n\tusing\t\t\"path\"", 10},
        {"search depth first by a set ord cycle a, b set c to true default false using p",
         "search depth first by\t\"a\"\n\tset\t\t\"ord\"\ncycle\t\t\t\"a\",\n\t\t\t\"b\"\n\tset\t\t\"c\" to true "
         "default false"
         "\n\tusing\t\t\"p\"",
         19},
        // SEARCH leaves what follows it to the main statement.
        {"search depth first by a set ord select * from t", "search depth first by\t\"a\"\n\tset\t\t\"ord\"", 7},
        // CYCLE always ends the scan.
        {"cycle id set m using p select 1", "cycle\t\t\t\"id\"\n\tset\t\t\"m\"\n\tusing\t\t\"p\"", 6},
        // Any case in, lower case out; quoted names keep theirs.
        {"SEARCH DEPTH FIRST BY Col SET Ord", "search depth first by\t\"col\"\n\tset\t\t\"ord\"", 7},
        {"CYCLE \"Id\", t.x SET \"M\" USING \"P\"",
         "cycle\t\t\t\"Id\",\n\t\t\t\"t\".\"x\"\n\tset\t\t\"M\"\n\tusing\t\t\"P\"", 8},
    };
    for (const auto& c : cases) {
        const std::optional<std::pair<std::string, std::size_t>> result = format_search_cycle(parse_tree(c.sql));
        // An assertion, not an expectation, because the next lines dereference the result.
        ASSERT_TRUE(result.has_value()) << c.sql;
        EXPECT_EQ(result->first, c.expected) << c.sql;
        EXPECT_EQ(result->second, c.used) << c.sql;
    }
}

// One bad part declines the whole input: where a complete SEARCH is followed by a broken CYCLE,
// the SEARCH text is not returned either.
TEST(SearchCycleTest, DeclinesIncompleteClauses) {
    const char* cases[] = {
        "cycle id set mark",                            // no USING
        "cycle id set mark using",                      // no path column
        "cycle id set mark to 'Y' using path",          // TO without DEFAULT
        "cycle id set mark to default 'N' using path",  // empty TO value
        "cycle id set mark to 'Y' default using path",  // empty DEFAULT value
        "cycle id set mark to 'Y' default 'N'",         // no USING after DEFAULT
        "cycle 1 set mark using path",                  // name list starts with a non-name
        "cycle set",
        "cycle",
        "search depth first by 1 set ord",
        "search depth by a set ord",
        "search sideways first by a set ord",
        "search depth first by a ord",
        "search depth first by a set",
        "search depth first by a set ord cycle x set m",  // a CYCLE that declines
        "select 1",
        "",
    };
    for (const char* sql : cases) EXPECT_FALSE(format_search_cycle(parse_tree(sql)).has_value()) << sql;
}

TEST(SearchCycleTest, NameHelpers) {
    EXPECT_EQ(quote_name_atom(nullptr), std::nullopt);
    const TreeItem word = make_word("depth");
    const TreeItem name = make_name("a\"b");
    const TreeItem qualified = make_qualified_name({"s", "*"});
    const TreeItem number = make_number("1");
    const TreeItem group = make_group('(', {});
    EXPECT_EQ(quote_name_atom(&word), "\"depth\"");
    // A quote inside a name is doubled, so the output reads back as the same name.
    EXPECT_EQ(quote_name_atom(&name), "\"a\"\"b\"");
    EXPECT_EQ(quote_name_atom(&qualified), "\"s\".\"*\"");
    EXPECT_EQ(quote_name_atom(&number), std::nullopt);
    EXPECT_EQ(quote_name_atom(&group), std::nullopt);

    const std::vector<TreeItem> items = parse_tree("x a, b, c set y");
    // The second value is the index of the first item not taken. Starting at 1, the names stand at
    // 1, 3 and 5 with commas between, so the scan stops at 6, on set.
    EXPECT_EQ(collect_quoted_names(items, 1),
              (std::pair{std::vector<std::string>{"\"a\"", "\"b\"", "\"c\""}, std::size_t{6}}));
    const std::vector<TreeItem> trailing = parse_tree("a, 1");
    // The comma at 1 is passed before the number at 2 ends the list, so the index returned is past
    // the comma. A start beyond the last item gives no names and comes back unchanged.
    EXPECT_EQ(collect_quoted_names(trailing, 0), (std::pair{std::vector<std::string>{"\"a\""}, std::size_t{2}}));
    EXPECT_EQ(collect_quoted_names(trailing, 5), (std::pair{std::vector<std::string>{}, std::size_t{5}}));

    const std::vector<std::string> names = {"\"a\"", "\"b\""};
    // With tab stops of eight, names begin at column 24: "cycle" has 5 letters and needs three
    // tabs, "search breadth first by" has 23 and needs one. Later names get three tabs.
    EXPECT_EQ(keyword_name_list("cycle", names), "cycle\t\t\t\"a\",\n\t\t\t\"b\"");
    EXPECT_EQ(keyword_name_list("search breadth first by", std::span(names).first(1)),
              "search breadth first by\t\"a\"");
    // At 27 letters the keyword is already past column 24, yet one tab still parts it from the
    // name.
    EXPECT_EQ(keyword_name_list("a keyword of thirty letters", std::span(names).first(1)),
              "a keyword of thirty letters\t\"a\"");

    const std::vector<TreeItem> using_items = parse_tree("a USING b using");
    // The search includes the start index and returns a position in the whole list: from 2 it
    // finds 3, not 1. A start at the end finds nothing.
    EXPECT_EQ(find_using_word_any_case(using_items, 0), 1u);
    EXPECT_EQ(find_using_word_any_case(using_items, 2), 3u);
    EXPECT_FALSE(find_using_word_any_case(using_items, 4).has_value());
}

}  // namespace
}  // namespace braxwell::ir
