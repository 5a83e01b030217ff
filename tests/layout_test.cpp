#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/layout.hpp"
#include "text/scan.hpp"

namespace braxwell {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST(LayoutTest, KeywordCellPadsToTheValueColumn) {
    const struct {
        std::string keyword;
        std::string padding;
    } cases[] = {
        {"set", "\t\t\t"},
        {"", "\t\t\t"},
        {"1234567", "\t\t\t"},
        {"12345678", "\t\t"},
        {"123456789012345", "\t\t"},
        {"1234567890123456", "\t"},
        {"12345678901234567890123", "\t"},
        {"123456789012345678901234", "\n\t\t\t"},
        {"1234567890123456789012345678901", "\n\t\t\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyword_cell(c.keyword), c.keyword + c.padding) << c.keyword.size() << " bytes";
    }
}

TEST(LayoutTest, KeywordLineCountsTheIndentation) {
    EXPECT_EQ(keyword_line("owner to", 1), "\towner to\t");
    EXPECT_EQ(keyword_line("from", 0), "from\t\t\t");
    EXPECT_EQ(keyword_line("x", 2), "\t\tx\t");
    // Reaching column 24 sends the value to column 24 of the next line, not
    // to the block's own indentation plus 24.
    EXPECT_EQ(keyword_line("1234567890123456", 1), "\t1234567890123456\n\t\t\t");
    EXPECT_EQ(keyword_line("x", 3), "\t\t\tx\n\t\t\t");
    EXPECT_EQ(keyword_line("", 3), "\t\t\t\n\t\t\t");
}

TEST(LayoutTest, KeywordListLine) {
    const std::vector<std::string> none;
    const std::vector<std::string> one = {"\"a\""};
    const std::vector<std::string> two = {"\"a\"", "\"b\""};
    EXPECT_EQ(format_keyword_list_line("on", none), "\ton\t\t");
    EXPECT_EQ(format_keyword_list_line("on", one), "\ton\t\t\"a\"");
    EXPECT_EQ(format_keyword_list_line("on", two), "\ton\t\t\"a\",\n\t\t\t\"b\"");
    EXPECT_EQ(format_keyword_list_line("connection", two), "\tconnection\t\"a\",\n\t\t\t\"b\"");
    EXPECT_EQ(format_keyword_list_line("publication", one), "\tpublication\t\"a\"");
}

TEST(LayoutTest, TabsToValueColumn) {
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 3},  {7, 3},  {8, 2},  {15, 2},  {16, 1},
                                                         {23, 1}, {24, 1}, {30, 1}, {1000, 1}};
    for (const auto& [length, count] : cases) {
        EXPECT_EQ(tabs_to_value_column(length), std::string(count, '\t')) << length;
    }
}

TEST(LayoutTest, BracketBlocks) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(parenthesize_list(Items{}, 2), "()");
    EXPECT_EQ(parenthesize_list(Items{"a"}, 2), "(a)");
    EXPECT_EQ(parenthesize_list(Items{"a", "b"}, 0), "(\n\ta,\n\tb\n)");
    // One item spanning lines is a block too; its later lines are the caller's.
    EXPECT_EQ(parenthesize_list(Items{"x\n\t\ty"}, 1), "(\n\t\tx\n\t\ty\n\t)");

    EXPECT_EQ(format_bracket_block('[', Items{}, 3), "[]");
    EXPECT_EQ(format_bracket_block('(', Items{}, 0), "()");
    EXPECT_EQ(format_bracket_block('[', Items{"1", "2"}, 1), "[\n\t\t1,\n\t\t2\n\t]");
    EXPECT_EQ(format_bracket_block('{', Items{"1"}, 0), "{\n\t1\n)");
}

TEST(LayoutTest, IndentBlockLeavesEmptyLinesAndLiteralInsidesAlone) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"\n", ""},
        {"a\nb\n", "\ta\n\tb"},
        {"a\n\nb", "\ta\n\n\tb"},
        {"a\n\n", "\ta\n"},
        {"a\r\nb", "\ta\r\n\tb"},
        // The body of a dollar quote, string, quoted name or block comment
        // that spans lines keeps its lines; the line that opens it and the
        // lines after it are indented.
        {"select $$x\ny\n$$;\nz", "\tselect $$x\ny\n$$;\n\tz"},
        {"a 'x\n  y' b\nc", "\ta 'x\n  y' b\n\tc"},
        {"\"A\nB\" x\ny", "\t\"A\nB\" x\n\ty"},
        {"/* a\n/* nested */\nb */ c\nd", "\t/* a\n/* nested */\nb */ c\n\td"},
        // Line comments and one-line literals close on their own line.
        {"a -- it's\nb", "\ta -- it's\n\tb"},
        {"a 'x'\n'y'", "\ta 'x'\n\t'y'"},
        // An unterminated literal runs to the end.
        {"a $$\nb\nc", "\ta $$\nb\nc"},
    };
    for (const auto& c : cases) EXPECT_EQ(indent_block(c.text, "\t"), c.expected) << c.text;
    EXPECT_EQ(indent_block("a\nb", "--"), "--a\n--b");
}

TEST(LayoutTest, WrapListAtValueColumn) {
    EXPECT_EQ(wrap_list_at_value_column("a, b ,c"), "a,\n\t\t\tb,\n\t\t\tc");
    EXPECT_EQ(wrap_list_at_value_column("f(a, b)"), "f(a, b)");
    EXPECT_EQ(wrap_list_at_value_column(" 'x, y' "), " 'x, y' ");
    EXPECT_EQ(wrap_list_at_value_column("a,\nb"), "a,\nb");
    // A line feed inside a literal or a bracket does not count as laid out.
    EXPECT_EQ(wrap_list_at_value_column("'a\nb', c"), "'a\nb',\n\t\t\tc");
    EXPECT_EQ(wrap_list_at_value_column("f(a,\nb), c"), "f(a,\nb),\n\t\t\tc");
    EXPECT_EQ(wrap_list_at_value_column("a, , b"), "a,\n\t\t\tb");
}

TEST(LayoutTest, BreakParenthesizedList) {
    EXPECT_EQ(break_parenthesized_list(" (a, b) ", 1), "(\n\t\ta,\n\t\tb\n\t)");
    EXPECT_EQ(break_parenthesized_list("(a, f(b, c), 'x,y')", 0), "(\n\ta,\n\tf(b, c),\n\t'x,y'\n)");
    // Not applicable, or a single item: the input as given, untrimmed.
    for (const std::string text : {"(a)", " (a) ", "(a,\nb)", "()", "(", "a, b", "(a), (b)", "(a) + (b, c"}) {
        EXPECT_EQ(break_parenthesized_list(text, 1), text);
    }
}

TEST(LayoutTest, SplitTopLevelCommasAndTrimmedPieces) {
    EXPECT_EQ(split_top_level_commas(" a, f(b, c) ,'x,y', , \"q,r\" -- c,d\n"),
              (std::vector<std::string>{"a", "f(b, c)", "'x,y'", "\"q,r\" -- c,d"}));
    EXPECT_TRUE(split_top_level_commas("").empty());
    EXPECT_TRUE(split_top_level_commas(" , ,").empty());

    const std::string text = "\tab  cd \n";
    const std::vector<Range> ranges = {{0, 5}, {5, 7}, {7, text.size()}, {4, 4}};
    EXPECT_EQ(collect_trimmed_pieces(text, ranges), (std::vector<std::string>{"ab", "cd"}));
    // Other Unicode spaces are bytes of a word to PostgreSQL: they stay.
    const std::string unicode = "\u00a0ab  cd \u3000";
    EXPECT_EQ(collect_trimmed_pieces(unicode, std::vector<Range>{{0, 6}, {6, unicode.size()}}),
              (std::vector<std::string>{"\u00a0ab", "cd \u3000"}));
}

TEST(LayoutTest, AlignedKeyValues) {
    // Names of up to 22 bytes put the values at column 48.
    EXPECT_EQ(format_aligned_key_values("for", Rows{{"a", "1"}, {"long_name", "2"}}, ","),
              "\tfor\t\ta\t\t\t1,\n\t\t\tlong_name\t\t2");
    EXPECT_EQ(format_aligned_key_values("with", Rows{{std::string(22, 'n'), "v"}}, ""),
              "\twith\t\t" + std::string(22, 'n') + "\tv");
    // A 23-byte name moves them to column 56.
    EXPECT_EQ(format_aligned_key_values("with", Rows{{std::string(23, 'n'), "v"}, {"b", "w"}}, ""),
              "\twith\t\t" + std::string(23, 'n') + "\t\tv\n\t\t\tb\t\t\t\tw");
    // A row without a value is its name alone.
    EXPECT_EQ(format_aligned_key_values("for", Rows{{"a", ""}, {"b", "2"}}, ","), "\tfor\t\ta,\n\t\t\tb\t\t\t2");
    EXPECT_EQ(format_aligned_key_values("with", Rows{}, ","), "\twith\t\t");
}

TEST(LayoutTest, StripTrailingSemicolon) {
    const std::pair<std::string, std::string> cases[] = {
        {"select 1 ;  ", "select 1 "}, {"  a;;", "  a;"}, {"a", "a"}, {";", ""}, {"a;\n\f", "a"},
        {"a;\n\u3000", "a;\n\u3000"},  {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(strip_trailing_semicolon(text), expected) << text;
}

TEST(LayoutTest, DedentBlock) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\n    a\n      b\n    c\n  \n", "a\n  b\nc"},
        // The inside of a multi-line literal keeps its blanks.
        {"    x := 'a\n    b';\n    y", "x := 'a\n    b';\ny"},
        // One line at column 0: only the surrounding blank lines go.
        {"\n  a\nb\n\n", "  a\nb"},
        // Blank lines count neither for the prefix nor lose more than it.
        {"\t\ta\n\t\n\t\t\n\t\tb", "a\n\t\n\nb"},
        // The shared prefix is compared byte by byte: TAB and blank differ.
        {"\t a\n\t\tb", " a\n\tb"},
        {"  \t \n \n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dedent_block(c.text), c.expected) << c.text;
}

TEST(LayoutTest, CountLinesOutsideLiterals) {
    const std::string text = "a\n$$b\nc$$\nd\n";
    EXPECT_EQ(count_lines_outside_literals(text, text.size()), 3u);  // a, $$b, d
    EXPECT_EQ(count_lines_outside_literals(text, text.find('d')), 2u);
    EXPECT_EQ(count_lines_outside_literals(text, text.find('c')), 2u);
    EXPECT_EQ(count_lines_outside_literals(text, 0), 0u);
    EXPECT_EQ(count_lines_outside_literals("\n", 1), 0u);
    EXPECT_EQ(count_lines_outside_literals("a", 99), 1u);
}

TEST(LayoutTest, TrackerKeepsTheOpenLiteralFromItsLine) {
    MultilineLiteralState state;
    track_multiline_literal(state, "select 1, $body$ x");
    EXPECT_EQ(state.carry, "select 1, $body$ x\n");
    EXPECT_EQ(state.resume_offset, 10u);
    track_multiline_literal(state, "y $$ z");
    EXPECT_EQ(state.carry, "select 1, $body$ x\ny $$ z\n");
    EXPECT_EQ(state.resume_offset, 10u);
    // Closing one literal and opening another on the same line: the carry
    // starts again at this line.
    track_multiline_literal(state, "w $body$ || 'p");
    EXPECT_EQ(state.carry, "w $body$ || 'p\n");
    EXPECT_EQ(state.resume_offset, 12u);
    track_multiline_literal(state, "q'");
    EXPECT_TRUE(state.carry.empty());
    EXPECT_EQ(state.resume_offset, 0u);

    // A state written by hand (without the scan position) is rescanned.
    MultilineLiteralState by_hand;
    by_hand.carry = "a /* x\n";
    by_hand.resume_offset = 2;
    track_multiline_literal(by_hand, "*/ b '");
    EXPECT_EQ(by_hand.carry, "*/ b '\n");
    EXPECT_EQ(by_hand.resume_offset, 5u);
}

// The tracker as plainly stated: rescan the open literal from its start
// with every new line.
void reference_track(MultilineLiteralState& state, std::string_view line) {
    const std::string buffer = state.carry + std::string(line) + "\n";
    std::size_t pos = state.resume_offset;
    state = MultilineLiteralState{};
    const std::size_t line_feed = buffer.size() - 1;
    while (pos <= line_feed) {
        const auto segment = scan_segment(buffer, pos);
        if (!segment) {
            ++pos;
        } else if (segment->terminated) {
            pos = segment->end;
        } else {
            const std::size_t lf = pos == 0 ? std::string::npos : buffer.rfind('\n', pos - 1);
            const std::size_t start = lf == std::string::npos ? 0 : lf + 1;
            state.carry = buffer.substr(start);
            state.resume_offset = pos - start;
            return;
        }
    }
}

TEST(LayoutTest, TrackerAgreesWithRescanningOnRandomLines) {
    // Pieces that open, continue, escape and close every kind of literal.
    const std::vector<std::string> pieces = {
        "'", "''", "\"", "\"\"", "$$", "$a$", "$", "a",  "E",  "e",  "1",  "_",
        " ", "\\", "--", "/*",   "*/", "*",   "/", "x'", "E'", "\r", "\t", "$1",
    };
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 8);
    for (int block = 0; block < 3000; ++block) {
        MultilineLiteralState fast;
        MultilineLiteralState slow;
        std::string lines;
        for (int n = 0; n < 12; ++n) {
            std::string line;
            for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
            lines += line + "\n";
            track_multiline_literal(fast, line);
            reference_track(slow, line);
            ASSERT_EQ(fast.carry, slow.carry) << "lines:\n" << lines;
            ASSERT_EQ(fast.resume_offset, slow.resume_offset) << "lines:\n" << lines;
        }
    }
}

TEST(LayoutTest, LongLiteralsStayLinear) {
    // Rescanning the open literal for every line would take minutes here.
    for (const std::string& open_close : {std::string("$$"), std::string("'"), std::string("/*")}) {
        std::string text = "select " + open_close + "\n";
        for (int i = 0; i < 100000; ++i) text += "  body line it''s -- /* */ number " + std::to_string(i) + "\n";
        text += open_close == "/*" ? "*/" : open_close;
        const auto start = std::chrono::steady_clock::now();
        const std::string indented = indent_block(text, "\t");
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(indented, "\t" + text) << open_close;
        EXPECT_LT(seconds, 10.0) << open_close;
    }
}

}  // namespace
}  // namespace braxwell
