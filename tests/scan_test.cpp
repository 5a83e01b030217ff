#include "text/scan.hpp"

#include "base/ascii.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {
namespace {

using namespace std::string_literals;

constexpr auto Str = SegmentKind::StringLiteral;
constexpr auto Quoted = SegmentKind::QuotedIdentifier;
constexpr auto Dollar = SegmentKind::DollarQuoted;
constexpr auto Line = SegmentKind::LineComment;
constexpr auto Block = SegmentKind::BlockComment;

struct SegmentCase {
    std::string_view text;
    std::size_t pos;
    bool found;
    std::size_t end = 0;
    SegmentKind kind = Str;
    bool terminated = true;
};

void check_segments(const std::vector<SegmentCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» at " << c.pos);
        const auto segment = scan_segment(c.text, c.pos);
        ASSERT_EQ(segment.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(segment->end, c.end);
        EXPECT_EQ(segment->kind, c.kind);
        EXPECT_EQ(segment->terminated, c.terminated);
        const auto kind = scan_segment_kind(c.text, c.pos);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(kind->first, c.kind);
        EXPECT_EQ(kind->second, c.end);
    }
}

TEST(ScanSegment, StringConstants) {
    check_segments({
        {"'it''s'", 0, true, 7, Str, true},
        {"'abc", 0, true, 4, Str, false},
        {"x '", 2, true, 3, Str, false},    // a lone quote at the end
        {"'ab''", 0, true, 5, Str, false},  // the doubled quote is escaped, not closing
        {"'' x", 0, true, 2, Str, true},
        // E mode: the backslash escapes the quote.
        {"E'a\\'b' x", 1, true, 7, Str, true},
        {"e'a\\'b' x", 1, true, 7, Str, true},
        {"E'a\\", 1, true, 4, Str, false},  // a backslash at the very end
        // An E that ends a longer name does not start an escape string...
        {"name'a\\' x'", 4, true, 8, Str, true},
        {"xe'a\\'b'", 2, true, 6, Str, true},
        // ...unless the run it ends began with a digit or "$".
        {"1e'a\\'b'", 2, true, 8, Str, true},
        {"$e'a\\'b'", 2, true, 8, Str, true},
        {"'\\' x", 0, true, 3, Str, true},  // plain mode: the backslash is ordinary
    });
}

TEST(ScanSegment, StringContinuation) {
    check_segments({
        {"'a'\n  'b' c", 0, true, 9, Str, true},
        {"'a'\r'b'", 0, true, 7, Str, true},
        {"'a' \t\n 'b", 0, true, 9, Str, false},  // the continuation runs to the end
        {"'a'  'b'", 0, true, 3, Str, true},      // no line break: two constants
        // A line comment is white space there, to PostgreSQL's scanner; a
        // block comment ends the constant.
        {"'a'\n-- c\n'b'", 0, true, 12, Str, true},
        {"'a' -- c\r'b' --\n\n'c'", 0, true, 20, Str, true},
        {"'a' -- c", 0, true, 3, Str, true},
        {"'a' -- c\nx'b'", 0, true, 3, Str, true},
        {"'a'\n/* c */\n'b'", 0, true, 3, Str, true},
        {"'a' /* c */ -- d\n'b'", 0, true, 3, Str, true},
        {"'a'\nx'b'", 0, true, 3, Str, true},
        {"'a'\n'b'\n'c'", 0, true, 11, Str, true},
        // The continuation keeps the escape mode of the first piece.
        {"E'x'\n'\\''", 1, true, 9, Str, true},
        {"'x'\n'\\''", 0, true, 8, Str, false},
    });
}

TEST(ScanSegment, QuotedIdentifiers) {
    check_segments({
        {"\"a\"\"b\" x", 0, true, 6, Quoted, true},
        {"\"\"", 0, true, 2, Quoted, true},
        {"\"abc", 0, true, 4, Quoted, false},
        {"\"", 0, true, 1, Quoted, false},
        {"\"a\"\"", 0, true, 4, Quoted, false},
        {"\"a'b\" '", 0, true, 5, Quoted, true},
    });
}

TEST(ScanSegment, DollarQuotes) {
    check_segments({
        {"$$x$$ y", 0, true, 5, Dollar, true},
        {"$fn$ body $fn$", 0, true, 14, Dollar, true},
        {"$fn$ $f$ $fn$", 0, true, 13, Dollar, true},
        {"$a$ x $A$", 0, true, 9, Dollar, false},  // tags are case-sensitive
        {"$$", 0, true, 2, Dollar, false},
        {"$\xc3\xa9$x$\xc3\xa9$", 0, true, 9, Dollar, true},
        {"$a1$x$a1$", 0, true, 9, Dollar, true},
        {"1$$x$$", 1, true, 6, Dollar, true},    // a run starting with a digit does not block it
        {"$x$$$y$$", 3, true, 8, Dollar, true},  // nor one starting with "$"
        // A number with a name right after it is read as the two: the "$"
        // belongs to the name (8, n$$), as the tokenizer has it.
        {"8n$$x$$", 2, false},
        {"8_0n$$x$$", 4, false},
        {"0xg$$x$$", 3, false},
        {"0x1f$$x$$", 4, true, 9, Dollar, true},  // the number takes every letter
        {"1e$$x$$", 2, true, 7, Dollar, true},
        {"($$x$$", 1, true, 6, Dollar, true},
        {"$a b$", 0, false},
        {"$1", 0, false},
        {"$1$x$1$", 0, false},
        {"a$b", 1, false},
        {"a$$x$$", 1, false},
        {"_$$x$$", 1, false},
        {"\xc3\xa9$$x$$", 2, false},
        {"$", 0, false},
        {"$abc", 0, false},
    });
}

TEST(ScanSegment, Comments) {
    check_segments({
        {"-- note\nx", 0, true, 7, Line, true},
        {"-- note", 0, true, 7, Line, true},
        {"--\r\nx", 0, true, 3, Line, true},    // the carriage return belongs to the comment
        {"-- a\rx\n", 0, true, 4, Line, true},  // a lone one ends it: x is code
        {"-- a\r", 0, true, 4, Line, true},
        {"-- a\r\r\nx", 0, true, 4, Line, true},  // the first of two is lone
        {"-- a\nb\rc", 0, true, 4, Line, true},   // one after the line feed is not the comment's
        {"x -- a\r\ny", 2, true, 7, Line, true},
        {"--", 0, true, 2, Line, true},
        {"-x", 0, false},
        {"-", 0, false},
        {"/* a /* b */ c */ x", 0, true, 17, Block, true},
        {"/* a /* b */", 0, true, 12, Block, false},
        {"/**/", 0, true, 4, Block, true},
        {"/*/", 0, true, 3, Block, false},
        {"/* */*/", 0, true, 5, Block, true},
        {"/x", 0, false},
        {"/", 0, false},
    });
}

// Comments nested 100,000 deep, their markers written with blanks between
// them and without (where "/*/" or "*/*" could be read as two markers that
// share a byte, but only the first counts), closed and left open, alone and
// inside a statement: each is one segment, ending exactly after the marker
// that closes the outermost comment, or at the end of the text.
TEST(ScanSegment, DeepNestedComments) {
    constexpr std::size_t DEPTH = 100000;
    const auto repeat = brax_test::repeated;
    const std::string bare = repeat("/*", DEPTH) + repeat("*/", DEPTH);
    const std::string blanks = repeat("/* ", DEPTH) + repeat("*/ ", DEPTH);
    const std::string open = repeat("/*", DEPTH);
    const std::string one_short = repeat("/*", DEPTH) + repeat("*/", DEPTH - 1);
    struct Case {
        std::string text;
        std::size_t pos;
        std::size_t end;
        bool terminated;
    };
    const Case cases[] = {
        {bare + " x", 0, 4 * DEPTH, true},
        {"select 1 " + bare + " ;", 9, 9 + 4 * DEPTH, true},
        {"select 1 +" + bare + "2;", 10, 10 + 4 * DEPTH, true},
        {bare + bare, 0, 4 * DEPTH, true},
        {blanks + "x", 0, 6 * DEPTH - 1, true},
        {"select 1 " + blanks + ";", 9, 9 + 6 * DEPTH - 1, true},
        {open, 0, 2 * DEPTH, false},
        {"select 1 " + open + "\n", 9, 9 + 2 * DEPTH + 1, false},
        {one_short + "/", 0, 4 * DEPTH - 1, false},
        {"/" + bare, 1, 1 + 4 * DEPTH, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "text of " << c.text.size() << " bytes, «" << c.text.substr(0, 12) << "...» at " << c.pos);
        const auto segment = scan_segment(c.text, c.pos);
        ASSERT_TRUE(segment.has_value());
        EXPECT_EQ(segment->kind, Block);
        EXPECT_EQ(segment->end, c.end);
        EXPECT_EQ(segment->terminated, c.terminated);
        EXPECT_EQ(ends_in_open_segment(c.text), !c.terminated);
    }
    // The walks skip the comment whole: nothing inside it is code.
    const std::string statement = "select 1 " + repeat("/* from ", DEPTH) + repeat("*/", DEPTH) + " from t;";
    const std::size_t after = 9 + 8 * DEPTH + 2 * DEPTH;
    EXPECT_EQ(find_top_level_keyword(statement, "from"), after + 1);
    EXPECT_EQ(delimiter_positions(statement, ";"), std::vector<std::size_t>{statement.size() - 1});
    EXPECT_EQ(split_at_top_level("a, " + bare + ", b", ',').size(), 3u);
    EXPECT_EQ(collapse_whitespace("select  1 " + blanks + " ;"), "select 1 " + blanks + ";");
}

TEST(ScanSegment, PlainCodeAndOutOfRange) {
    check_segments({
        {"select", 0, false},
        {"a;b", 1, false},
        {"'x'", 3, false},
        {"'x'", 99, false},
        {"", 0, false},
        {"\\", 0, false},
    });
}

TEST(ScanWordAt, FindsWordsButNotInsideNames) {
    struct Case {
        std::string_view text;
        std::size_t pos;
        std::optional<Range> word;
    };
    const std::vector<Case> cases = {
        {"select x", 0, Range{0, 6}},
        {"select x", 7, Range{7, 8}},
        {"select x", 1, std::nullopt},  // inside a name
        {"select x", 6, std::nullopt},
        {"a$b_1 c", 0, Range{0, 5}},
        {"1abc", 1, Range{1, 4}},  // after a run that began with a digit
        {"$x", 1, Range{1, 2}},
        {"9a", 0, std::nullopt},  // a digit never starts a word
        {"$x", 0, std::nullopt},
        {"t.select", 2, Range{2, 8}},
        {"\xc3\xa9t\xc3\xa9 x", 0, Range{0, 5}},
        {"\xc3\xa9t", 1, std::nullopt},
        {"_x", 0, Range{0, 2}},
        {"x", 1, std::nullopt},
        {"x", 42, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» at " << c.pos);
        EXPECT_EQ(word_at(c.text, c.pos), c.word);
        RunCache cache;
        EXPECT_EQ(word_at(c.text, c.pos, cache), c.word);
    }
}

TEST(ScanMatchKeyword, ComparesWholeWordsIgnoringAsciiCase) {
    struct Case {
        std::string_view text;
        std::size_t pos;
        std::string_view keyword;
        std::optional<std::size_t> end;
    };
    const std::vector<Case> cases = {
        {"SELECT x", 0, "select", 6},
        {"Select", 0, "sELECT", 6},
        {"selected", 0, "select", std::nullopt},
        {"select$", 0, "select", std::nullopt},
        {"sel", 0, "select", std::nullopt},
        {"xselect", 1, "select", std::nullopt},
        {"1select", 1, "select", 7},
        {"a.from", 2, "from", 6},
        {"select", 0, "", std::nullopt},
        {"a-b", 0, "a-b", std::nullopt},              // a word never holds "-"
        {"\xc3\x89t", 0, "\xc3\xa9t", std::nullopt},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» keyword «" << c.keyword << "»");
        EXPECT_EQ(match_keyword_at(c.text, c.pos, c.keyword), c.end);
        RunCache cache;
        EXPECT_EQ(match_keyword_at(c.text, c.pos, c.keyword, cache), c.end);
    }
}

TEST(ScanFindTopLevelKeyword, SkipsLiteralsCommentsAndBrackets) {
    struct Case {
        std::string_view text;
        std::optional<std::size_t> pos;
    };
    const std::vector<Case> cases = {
        {"select 'from' from t", 14},
        {"select \"from\" from t", 14},
        {"select $$from$$ from t", 16},
        {"select -- from\nfrom t", 15},
        {"select /* from */ from t", 18},
        {"(select from)", std::nullopt},
        {"(a) from", 4},
        {"[from] From", 7},
        {"(a] FROM", 4},           // the bracket kinds are not told apart
        {") from", std::nullopt},  // an unbalanced ")" hides everything after it
        {") (from", 3},            // no floor: the "(" brings the depth back to 0
        {"xfrom from", 6},
        {"t.from", 2},
        {"1from", 1},
        {"e'\\'from' from", 10},
        {"", std::nullopt},
        {"'from", std::nullopt},
        // The "$" closing a dollar quote is no name: "x$$" after it is one.
        {"$$$$x$$ from", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "»");
        EXPECT_EQ(find_top_level_keyword(c.text, "from"), c.pos);
    }
}

TEST(ScanFindTopLevelPhrase, MatchesWordsAcrossWhitespace) {
    struct Case {
        std::string_view text;
        std::string_view phrase;
        std::optional<Range> range;
    };
    const std::vector<Case> cases = {
        {"x ON   CONFLICT y", "on conflict", Range{2, 15}},
        {"on\nconflict", "on conflict", Range{0, 11}},
        {"on\t\r\n\v\fconflict", "on conflict", Range{0, 15}},
        // Another Unicode space is a byte of a word to PostgreSQL.
        {"on\u3000conflict", "on conflict", std::nullopt},
        {"on\u00a0 conflict", "on conflict", std::nullopt},
        {"on(conflict", "on conflict", std::nullopt},
        {"onconflict", "on conflict", std::nullopt},
        {"on conflicts", "on conflict", std::nullopt},
        {"on x on conflict", "on conflict", Range{5, 16}},  // a failed candidate does not end the search
        {"(on conflict) 'on conflict' on conflict", "on conflict", Range{28, 39}},
        {"on /* c */ conflict", "on conflict", std::nullopt},
        {"a on", "on", Range{2, 4}},
        {"x On CoNfLiCt", "ON conflict", Range{2, 13}},  // the phrase's case does not matter either
        {"x o n conflict", "on conflict", std::nullopt},
        {"", "on", std::nullopt},
        // A phrase without words is found at the first byte of plain code.
        {"'a' x", " \t", Range{3, 3}},
        {"-- c", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» phrase «" << c.phrase << "»");
        EXPECT_EQ(find_top_level_phrase(c.text, c.phrase), c.range);
    }
}

TEST(AsciiIcontains, FoldsLettersOnBothSides) {
    struct Case {
        std::string_view text;
        std::string_view needle;
        bool found;
    };
    const std::vector<Case> cases = {
        {"x REGCLASS", "regclass", true},
        {"x regclass", "RegClass", true},
        {"rregclass", "regclass", true},
        {"regclas", "regclass", false},
        {"re gclass", "regclass", false},
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"a::b", "::", true},
        {"a:b", "::", false},
        {"\xC9T\xE9", "\xE9", true},
        {"caSt", "cast", true},
        {"cascast", "cast", true},
        {"cas", "cast", false},
        {"[b", "{B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» needle «" << c.needle << "»");
        EXPECT_EQ(ascii_icontains(c.text, c.needle), c.found);
    }
}

TEST(ScanFindMatchingBracket, CountsBothKindsOutsideLiterals) {
    struct Case {
        std::string_view text;
        std::size_t pos;
        std::optional<std::size_t> close;
    };
    const std::vector<Case> cases = {
        {"f(a[1)]", 1, 6},
        {"f(a, ')', \"(\", (b)) x", 1, 18},
        {"x(a /* ) */ -- )\n)", 1, 17},
        {"[1]", 0, 2},
        {"(", 0, std::nullopt},
        {"(a", 0, std::nullopt},
        {"(')'", 0, std::nullopt},
        {"()", 5, std::nullopt},
        {"a)(b)", 0, std::nullopt},  // not on a bracket: the first ")" only goes negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» at " << c.pos);
        EXPECT_EQ(find_matching_bracket(c.text, c.pos), c.close);
    }
}

TEST(ScanSplitAtTopLevel, KeepsEmptyPiecesAndSkipsNested) {
    struct Case {
        std::string_view text;
        char delimiter;
        std::vector<Range> pieces;
    };
    const std::vector<Case> cases = {
        {"a,(b,c),'d,e'", ',', {{0, 1}, {2, 7}, {8, 13}}},
        {"a,,", ',', {{0, 1}, {2, 2}, {3, 3}}},
        {"", ',', {{0, 0}}},
        {",", ',', {{0, 0}, {1, 1}}},
        {"a;-- x;\nb;", ';', {{0, 1}, {2, 9}, {10, 10}}},
        {"a[1,2],b", ',', {{0, 6}, {7, 8}}},
        {")a,b", ',', {{0, 4}}},
        {"s.\"t.u\".v", '.', {{0, 1}, {2, 7}, {8, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "»");
        EXPECT_EQ(split_at_top_level(c.text, c.delimiter), c.pieces);
    }
}

TEST(ScanDelimiterPositions, FindsOverlappingTopLevelOccurrences) {
    struct Case {
        std::string_view text;
        std::string_view delimiter;
        std::vector<std::size_t> positions;
    };
    const std::vector<Case> cases = {
        {"a::b::c", "::", {1, 4}}, {":::", "::", {0, 1}},  {"'::' ::", "::", {5}},
        {"(a::b)::c", "::", {6}},  {"a :-- c", ":-", {2}},  // only the first byte is tested against comments
        {"a:", "::", {}},          {"", "::", {}},         {"a::b", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "» delimiter «" << c.delimiter << "»");
        EXPECT_EQ(delimiter_positions(c.text, c.delimiter), c.positions);
    }
}

TEST(ScanCollapseWhitespace, CollapsesOutsideLiteralsAndKeepsLineCommentBreaks) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const std::vector<Case> cases = {
        {"  select\n\t1  ", "select 1"},
        {"x -- c\n   y", "x -- c\ny"},
        {"x -- c", "x -- c\n"},
        {"x\n-- c\n", "x -- c\n"},
        {"-- a\n\n-- b", "-- a\n-- b\n"},
        {"'a  b'  c", "'a  b' c"},
        {"a'x'", "a'x'"},
        {"a /*c*/b", "a /*c*/b"},
        {"x /* a \n b */\r\n\f y", "x /* a \n b */ y"},
        {"f( a ,\tb )", "f( a , b )"},
        {"a \v b", "a \v b"},  // a vertical tab is code
        {"'a'\n'b'  c", "'a'\n'b' c"},
        {"", ""},
        {" \n ", ""},
        // Texts with nothing to collapse, and the least that needs it.
        {"numeric(12,2) 'a b' x - -1", "numeric(12,2) 'a b' x - -1"},
        {" a", "a"},
        {"a ", "a"},
        {"a  b", "a b"},
        {"a--", "a--\n"},
        {"'a--b'", "'a--b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "»");
        EXPECT_EQ(collapse_whitespace(c.text), c.expected);
    }
}

TEST(ScanHasBackslashInCode, IgnoresBackslashesInLiteralsAndComments) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"select 1 \\gset", true},  {"\\set x 1", true},
        {"select '\\'", false},     {"select E'\\'' ", false},
        {"select \"\\\"", false},   {"select $$\\$$", false},
        {"select 1 -- \\x", false}, {"select /* \\ */ 1", false},
        {"select 'a\\", false},     {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "»");
        EXPECT_EQ(has_backslash_in_code(c.text), c.expected);
    }
}

TEST(ScanEndsInOpenSegment, FindsWhatNothingCloses) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"select 'a'", false},
        {"select 'a", true},
        {"select E'a\\'", true},
        {"select \"a", true},
        {"select $$a$", true},
        {"select $t$a$$", true},
        {"select 1 /* a /* b */", true},
        {"select 1 -- a", false},
        {"\\echo 'a", true},
        // After a dollar quote, "x$$" is a name that holds "$$", not a quote.
        {"$$$$x$$ \"a\"", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text «" << c.text << "»");
        EXPECT_EQ(ends_in_open_segment(c.text), c.expected);
    }
}

struct AlikeCase {
    std::string_view written;
    std::string_view formatted;
    bool every_string;
    bool alike;
};

// A formatted text reads as its written text where plain strings take
// escapes too only where both cut alike and keep each string whose value
// the setting changes, in order, byte for byte; a dollar-quoted body laid
// out anew is compared by the strings it holds.
TEST(ScanWritesAlikeWithEscapes, KeepsEachStringTheSettingChanges) {
    const std::vector<AlikeCase> cases = {
        {"select '^\\d+$' as x", "select\t\t\t'^\\d+$' \"x\"", false, true},
        {"select 'a\\\\b'", "select\t\t\t'a\\\\b'", false, true},
        // The end of a string moves: no layout reads alike.
        {"select 'p\\' as a --'\n, 1 as b", "select 'p\\' as a --'\n, 1 as b", false, false},
        {"select 'a\\b', 'c\\d'", "select 'c\\d', 'a\\b'", false, false},
        {"select 1", "select '\\x'", false, false},
        {"select E'a\\\\b'", "select\t\t\tE'a\\\\b'", false, true},
        {"select E'a\\\\b'", "select 'a\\b'", false, false},
        {"select U&'d\\0061t'", "select\t\t\tU&'d\\0061t'", false, true},
        {"select '\\x', $$\\y$$", "select '\\x',\n\t$$\\y$$", false, true},
        // A body quoted anew is read otherwise; one laid out anew is read by
        // the strings it holds, which must stand as written and cut alike.
        {"create function f() returns text language sql as 'select ''\\d'''",
         "create function f() returns text language sql as $function$select '\\d'$function$", true, false},
        {"do $$begin raise notice '%', 'a\\b'; end$$", "do $$\nbegin\n\traise notice '%',\n\t\t'a\\b';\nend\n$$", true,
         true},
        {"do $$begin raise notice '%', 'a\\b'; end$$", "do $$\nbegin\n\traise notice '%', 'a\\\\b';\nend\n$$", true,
         false},
        {"do $$begin raise notice '%', E'a\\b'; end$$", "do $$\nbegin\n\traise notice '%', 'a\\b';\nend\n$$", true,
         false},
        {"do $$begin perform 'p\\' || '--'; end$$", "do $$\nbegin\n\tperform 'p\\' || '--';\nend\n$$", true, false},
        {"do $a$begin execute $b$select '\\d'$b$; end$a$", "do $a$\nbegin\n\texecute $b$ select '\\d' $b$;\nend\n$a$",
         true, true},
    };
    for (const AlikeCase& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " / " + std::string(c.formatted));
        EXPECT_EQ(writes_alike_with_escapes(c.written, c.formatted, c.every_string), c.alike);
    }
}

TEST(ScanRobustness, HostileInputsStayInBounds) {
    const std::vector<std::string> inputs = {
        "a\0b'\0'"s,
        "\xff\xfe\x80'\xc3",
        "E'\\",
        "$$",
        "$a$$a",
        "/*/*/*",
        "\"\"\"",
        "'''",
        std::string(5000, '(') + std::string(5000, ']'),
        std::string(3000, '\'') + "\n",
        "--",
        "e'",
    };
    for (const auto& text : inputs) {
        for (std::size_t pos = 0; pos <= text.size() + 1; ++pos) {
            if (const auto segment = scan_segment(text, pos)) {
                EXPECT_GT(segment->end, pos);
                EXPECT_LE(segment->end, text.size());
            }
        }
        for (const auto& piece : split_at_top_level(text, ',')) EXPECT_LE(piece.end, text.size());
        (void)find_top_level_keyword(text, "a");
        (void)find_top_level_phrase(text, "a b");
        (void)find_matching_bracket(text, 0);
        (void)delimiter_positions(text, "'");
        EXPECT_LE(collapse_whitespace(text).size(), text.size() + 1);
        (void)has_backslash_in_code(text);
    }
}

TEST(ScanRobustness, LongWordRunsStayLinear) {
    // Every "$" and every letter of these runs looks back over the run before
    // it; a walk that re-scanned the run each time would take minutes.
    std::string digits_and_dollars;
    for (int i = 0; i < 300000; ++i) digits_and_dollars += "1$";
    std::string after_digit = "1" + std::string(600000, 'a');
    std::string e_quotes;
    for (int i = 0; i < 100000; ++i) e_quotes += "1$e'x'";
    const auto started = std::chrono::steady_clock::now();
    for (const std::string* text : {&digits_and_dollars, &after_digit, &e_quotes}) {
        EXPECT_FALSE(find_top_level_keyword(*text, "select").has_value());
        EXPECT_FALSE(find_top_level_phrase(*text, "on conflict").has_value());
        EXPECT_EQ(split_at_top_level(*text, ',').size(), 1u);
        EXPECT_TRUE(delimiter_positions(*text, ";").empty());
        EXPECT_EQ(collapse_whitespace(*text), *text);
        EXPECT_FALSE(has_backslash_in_code(*text));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace braxwell
