/*
 * Checks how MERGE statements are laid out as text, and which shapes are declined. SQL text is
 * parsed into a vector of tree items, which goes to the formatter; the result is either the whole
 * laid-out statement or an empty optional. The layout tests compare exact strings, tabs and
 * newlines included, so a change of indentation shows up here. The last test calls the word-search
 * helpers directly on token indexes, because finding clauses and branches depends on telling
 * MERGE's own words from those inside CASE.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ir/expr.hpp"
#include "ir/stmt/dml.hpp"
#include "ir/token_tree.hpp"
#include "test_support.hpp"
#include "text/token.hpp"

namespace braxwell::ir {
namespace {

using brax_test::code_token_texts;

// Runs one statement through parsing and formatting. An empty optional means the formatter
// declined the statement, which is a result the tests expect and not an error.
std::optional<std::string> merge(std::string_view sql) {
    const std::vector<TreeItem> items = parse_tree(sql);
    return format_merge(items);
}

// The head every case below shares: target t, source s, t.id = s.id.
constexpr std::string_view HEAD = "merge into t using s on t.id = s.id ";
// Ends without a newline, so each expected branch text has to begin with one. The unquoted names
// of HEAD come out quoted here.
constexpr std::string_view HEAD_TEXT =
    "merge into\t\t\"t\"\n"
    "\tusing\t\t\"s\"\n"
    "\t\ton\t\"t\".\"id\" = \"s\".\"id\"";

// Each case is a branch list and the text expected after the shared head. The cases also fix when
// a bracketed list breaks: one item, as in (id), stays on the line, while two, as in (a, b), take
// a line each with the closing bracket below.
TEST(MergeTest, LaysOutEachBranchForm) {
    const struct {
        std::string_view branches;
        std::string_view text;
    } cases[] = {
        {"when matched then delete", "\n\twhen\t\tmatched\n\t\tthen\tdelete"},
        {"when not matched then insert (id) values (s.id)",
         "\n\twhen\t\tnot matched\n\t\tthen\tinsert (\"id\")\n\t\t\tvalues (\"s\".\"id\")"},
        {"when matched and t.v < 0 then update set v = 0",
         "\n\twhen\t\tmatched\n\t\tand\t\"t\".\"v\" < 0\n\t\tthen\tupdate\n\t\t\t\tset\t\"v\" = 0"},
        {"when matched and t.v < 0 or t.w then do nothing",
         "\n\twhen\t\tmatched\n\t\tand\t\"t\".\"v\" < 0\n\t\tor\t\"t\".\"w\"\n\t\tthen\tdo nothing"},
        {"when not matched by source then do nothing", "\n\twhen\t\tnot matched by source\n\t\tthen\tdo nothing"},
        {"when not matched by target then insert default values",
         "\n\twhen\t\tnot matched by target\n\t\tthen\tinsert default values"},
        {"when not matched then insert overriding system value values (1)",
         "\n\twhen\t\tnot matched\n\t\tthen\tinsert overriding system value\n\t\t\tvalues (1)"},
        {"when not matched then insert (a, b) OVERRIDING USER VALUE values (1, s.b)",
         "\n\twhen\t\tnot matched\n\t\tthen\tinsert (\n\t\t\t\t\"a\",\n\t\t\t\t\"b\"\n\t\t\t) overriding user value"
         "\n\t\t\tvalues (\n\t\t\t\t1,\n\t\t\t\t\"s\".\"b\"\n\t\t\t)"},
        {"when matched then update set a = 1, b = s.b",
         "\n\twhen\t\tmatched\n\t\tthen\tupdate\n\t\t\t\tset\t\"a\" = 1,\n\t\t\t\t\t\"b\" = \"s\".\"b\""},
        {"when matched then delete returning t.id, s.v",
         "\n\twhen\t\tmatched\n\t\tthen\tdelete\n\treturning\t\"t\".\"id\",\n\t\t\t\"s\".\"v\""},
    };
    for (const auto& c : cases) {
        const std::string sql = std::string(HEAD) + std::string(c.branches);
        const std::optional<std::string> text = merge(sql);
        // Stops the test on a declined statement, since the next lines dereference the optional.
        ASSERT_TRUE(text.has_value()) << sql;
        EXPECT_EQ(*text, std::string(HEAD_TEXT) + std::string(c.text)) << sql;
        // Layout may change spacing, quoting and letter case but not the code: t.id against
        // "t"."id", or OVERRIDING against overriding, must give equal token texts.
        EXPECT_EQ(code_token_texts(*text), code_token_texts(sql)) << sql;
    }
}

TEST(MergeTest, CaseWordsAreNoBranchWords) {
    // The WHEN, THEN and END of CASE expressions in a branch condition and in
    // an assignment neither start nor end branches.
    const std::optional<std::string> text =
        merge(std::string(HEAD) +
              "when matched and case when s.x then true else false end then update set v = case when s.y then 1 end "
              "when not matched then do nothing");
    ASSERT_TRUE(text.has_value());
    // Cannot match the second branch by mistake, because there "not" stands between the tabs and
    // "matched".
    const std::size_t matched = text->find("\n\twhen\t\tmatched\n\t\tand\tcase");
    const std::size_t update = text->find("\n\t\tthen\tupdate\n\t\t\t\tset\t\"v\" = case");
    const std::size_t not_matched = text->find("\n\twhen\t\tnot matched\n\t\tthen\tdo nothing");
    // npos is the largest size_t, so without these checks a missing later piece would still pass
    // the order comparisons below.
    ASSERT_NE(matched, std::string::npos) << *text;
    ASSERT_NE(update, std::string::npos) << *text;
    ASSERT_NE(not_matched, std::string::npos) << *text;
    EXPECT_LT(matched, update);
    EXPECT_LT(update, not_matched);
    // Nothing may follow the second branch, so no CASE word has opened a further one.
    EXPECT_TRUE(text->ends_with("\n\twhen\t\tnot matched\n\t\tthen\tdo nothing")) << *text;
}

TEST(MergeTest, JoinConditionIsTheLastOnBeforeTheFirstWhen) {
    const std::optional<std::string> text =
        merge("merge into t using s join u on s.k = u.k on t.id = s.id when matched then delete");
    ASSERT_TRUE(text.has_value());
    // The join's own ON stays with the source, above the MERGE condition.
    const std::size_t join_on = text->find("\"s\".\"k\"");
    // The pattern runs on into the first WHEN, so it matches just when t.id = s.id is the entire
    // MERGE condition. Had the first ON been taken, the condition would begin with s.k instead.
    const std::size_t merge_on = text->find("\n\t\ton\t\"t\".\"id\" = \"s\".\"id\"\n\twhen\t\tmatched");
    ASSERT_NE(join_on, std::string::npos) << *text;
    ASSERT_NE(merge_on, std::string::npos) << *text;
    EXPECT_LT(join_on, merge_on);
    EXPECT_TRUE(text->starts_with("merge into\t\t\"t\"\n\tusing\t\t")) << *text;
}

// Each entry breaks the grammar at one spot, and the result must be empty, not a partly formatted
// text. In "overriding system values (1)", for example, VALUES stands where VALUE is needed.
TEST(MergeTest, DeclinesShapesItDoesNotModel) {
    const std::string_view cases[] = {
        "merge into",
        "merge t using s on a when matched then delete",
        "update into t using s on a when matched then delete",
        "merge into using s on a when matched then delete",  // USING directly after INTO
        "merge into t s on a when matched then delete",      // no USING
        "merge into t using s on a",                         // no WHEN
        "merge into t using s a when matched then delete",   // no ON
        "merge into t using on a when matched then delete",  // ON directly after USING
        "merge into t using s on when matched then delete",  // WHEN directly after ON
        "merge into t using s on a when matched then",       // THEN last in its branch
        "merge into t using s on a when matched delete",     // no THEN
        "merge into t using s on a when then delete",        // THEN first in its branch
        "merge into t using s on a when found then delete",  // neither MATCHED nor NOT MATCHED
        "merge into t using s on a when matched by other then delete",
        "merge into t using s on a when matched x then delete",  // neither BY nor AND
        "merge into t using s on a when matched then do nothing x",
        "merge into t using s on a when matched then delete x",
        "merge into t using s on a when matched then update x = 1",
        "merge into t using s on a when matched then update set",
        "merge into t using s on a when matched then update set a",
        "merge into t using s on a when not matched then insert",
        "merge into t using s on a when not matched then insert (a)",
        "merge into t using s on a when not matched then insert overriding",
        "merge into t using s on a when not matched then insert overriding system values (1)",
        "merge into t using s on a when not matched then insert overriding other value values (1)",
        "merge into t using s on a when not matched then insert values (1) x",
        "merge into t using s on a when not matched then insert values (1), (2)",
        "merge into t using s on a when not matched then insert values 1",
        "merge into t using s on a when not matched then insert default values x",
        "merge into t using s on a when not matched then truncate",
        "merge into t using s on a when matched then delete returning",
        // One declining branch declines the statement, whatever the others do.
        "merge into t using s on a when matched then delete when not matched then nothing",
    };
    for (const std::string_view sql : cases) {
        EXPECT_EQ(merge(sql), std::nullopt) << sql;
    }
}

TEST(MergeTest, WordSearchHelpers) {
    const std::vector<TreeItem> items =
        parse_tree("a when case when b then case x when 1 then 2 end end then on c on d");
    // Index:                                       0 1    2    3    4 5    6    7 8    9 10   11 12  13  14   15 16 17
    // 18
    EXPECT_EQ(find_word_outside_case(items, 0, "when"), 1U);
    // The search starts on the outer CASE at 2, which closes at 13 after the nested one closes at
    // 12; no WHEN follows.
    EXPECT_EQ(find_word_outside_case(items, 2, "when"), std::nullopt);
    // The THENs at 5 and 10 lie inside CASE expressions, so 14 is the first that counts.
    EXPECT_EQ(find_word_outside_case(items, 0, "then"), 14U);
    // Nesting is counted from the start index, so the CASE at 2 is unknown here and its THEN at 5
    // matches.
    EXPECT_EQ(find_word_outside_case(items, 3, "then"), 5U);  // starting inside the CASE
    // A start past the last item finds nothing instead of reading out of range.
    EXPECT_EQ(find_word_outside_case(items, 99, "then"), std::nullopt);
    // An END with no CASE open is compared like any other word.
    const std::vector<TreeItem> stray = parse_tree("end when");
    EXPECT_EQ(find_word_outside_case(stray, 0, "end"), 0U);

    EXPECT_EQ(find_last_on_word(items, 0, items.size()), 17U);
    // The end index is exclusive: the ON at 17 is left out and the one at 15 is found.
    EXPECT_EQ(find_last_on_word(items, 0, 17), 15U);
    EXPECT_EQ(find_last_on_word(items, 16, 17), std::nullopt);
    // An end beyond the 19 items is cut to their number.
    EXPECT_EQ(find_last_on_word(items, 0, 999), 17U);
    // A start after the end is an empty range.
    EXPECT_EQ(find_last_on_word(items, 5, 2), std::nullopt);

    EXPECT_EQ(lowercase_word_at(std::vector<TreeItem>{make_word("value")}, 0), "value");
    // Names count as words too and are lowercased, whatever case they hold.
    EXPECT_EQ(lowercase_word_at(std::vector<TreeItem>{make_name("SyStem")}, 0), "system");
    // Numbers, groups and an index past the end have no word to give, so callers need no bounds
    // check of their own.
    EXPECT_EQ(lowercase_word_at(std::vector<TreeItem>{make_number("1")}, 0), std::nullopt);
    EXPECT_EQ(lowercase_word_at(std::vector<TreeItem>{make_group('(', {})}, 0), std::nullopt);
    EXPECT_EQ(lowercase_word_at(std::vector<TreeItem>{}, 0), std::nullopt);
}

}  // namespace
}  // namespace braxwell::ir
