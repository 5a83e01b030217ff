// A comment is white space to PostgreSQL's scanner, wherever it stands:
// between two words the parser reads as one (NOT IN, NULLS FIRST, WITH TIME
// ZONE, WITH ORDINALITY, a U& string and its UESCAPE, ...) and, a "--"
// comment, in the white space that continues a string constant on a later
// line. libpg_query's scanner returns comments as tokens; read as the server
// reads them, valid SQL formats and the SQL the server refuses is refused.
// (Each case's verdict is the server's.)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg/pg_parser.hpp"
#include "pipeline/meaning.hpp"
#include "test_support.hpp"
#include "text/scan.hpp"

namespace {

std::string with(std::string_view shape, std::string_view gap) {
    std::string out(shape);
    out.replace(out.find("{}"), 2, gap);
    return out;
}

// The comments of a gap, each as written.
std::vector<std::string> comments_of(std::string_view gap) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < gap.size(); ++at) {
        if (gap.substr(at, 2) == "--") {
            const std::size_t end = gap.find_first_of("\r\n", at);
            out.emplace_back(gap.substr(at, end - at));
            at = end;
        } else if (gap.substr(at, 2) == "/*") {
            const std::size_t end = gap.find("*/", at) + 2;
            out.emplace_back(gap.substr(at, end - at));
            at = end;
        }
    }
    return out;
}

// The input formats, with and without validation, into output that parses,
// means what the input means, holds each comment of the gap as written and
// formats to itself; with validation no statement is kept as written.
void expect_formats(const std::string& input, std::string_view gap) {
    ASSERT_TRUE(braxwell::pg::parse(input).parses) << braxwell::pg::parse(input).error << "\n" << input;
    for (const bool validate : {true, false}) {
        braxwell::FormatOptions options;
        options.no_validate = !validate;
        std::vector<braxwell::Warning> warnings;
        const std::string output = brax_test::format_or_fail(input, options, &warnings);
        SCOPED_TRACE(::testing::Message() << (validate ? "" : "--no-validate ") << "input:\n"
                                          << input << "\noutput:\n"
                                          << output);
        EXPECT_TRUE(brax_test::parses(output));
        EXPECT_EQ(braxwell::meaning::meaning_difference(input, output), "");
        for (const std::string& comment : comments_of(gap)) EXPECT_NE(output.find(comment), std::string::npos);
        EXPECT_EQ(brax_test::comment_texts(output), brax_test::comment_texts(input));
        EXPECT_EQ(brax_test::format_or_fail(output, options), output);
        if (validate) {
            for (const braxwell::Warning& warning : warnings) ADD_FAILURE() << braxwell::display_warning(warning);
        }
    }
}

// Validation refuses the input with the parser's message (the server's);
// without validation it is kept or laid out into text the parser refuses
// as well, with all its tokens and comments.
void expect_refused(const std::string& input, std::string_view gap, std::string_view message) {
    SCOPED_TRACE(input);
    EXPECT_EQ(braxwell::pg::parse(input).error, "Invalid statement: " + std::string(message));
    braxwell::FormatOptions options;
    EXPECT_EQ(brax_test::format_or_fail(input, options),
              "<<validation error: Invalid statement: " + std::string(message) +
                  " (checked against the PostgreSQL 17 grammar)>>");
    options.no_validate = true;
    const std::string output = brax_test::format_or_fail(input, options);
    EXPECT_FALSE(braxwell::pg::parse(output).parses) << output;
    EXPECT_FALSE(brax_test::lost_unparsable_statement(input, output)) << output;
    for (const std::string& comment : comments_of(gap)) EXPECT_NE(output.find(comment), std::string::npos) << output;
}

// Between the words: a block comment, a line comment and its line break,
// several comments, comments among line breaks.
const char* const GAPS[] = {
    " /* c */ ",       " -- c\n",       " /* a */ /* b */ ", " -- a\n-- b\n",
    " /* a */ -- b\n", "\n/* c */\n\n", " -- c\r\n",         "--c\n",
};

TEST(CommentsAsWhiteSpace, BetweenWordsThatReadAsOne) {
    const char* const shapes[] = {
        "select 1 not{}in (2);",
        "select 'a' not{}like 'b';",
        "select 'a' not{}ilike 'b';",
        "select 1 not{}between 0 and 2;",
        "select 'a' not{}similar to 'b';",
        "select x from t order by x nulls{}first;",
        "select x from t order by x desc nulls{}last, y;",
        "select '2020-01-01'::timestamp with{}time zone;",
        "select '10:00'::time without{}time zone;",
        "create table t (a timestamp with{}time zone, b int);",
        "select * from generate_series(1, 2) with{}ordinality as g (a, n);",
        "select json_object('a': 1 returning text format{}json);",
        "select U&'d!0061t'{}uescape '!';",
        "select U&'d!0061t' uescape{}'!';",
        "select 1 as U&\"d!0061t\"{}uescape '!';",
    };
    for (const char* shape : shapes) {
        for (const char* gap : GAPS) expect_formats(with(shape, gap), gap);
    }
}

// A column named nulls or format cannot take an alias named first, last or
// json: the server reads the two words as one there, comment or not.
TEST(CommentsAsWhiteSpace, WordsThatReadAsOneAreNoNameAndAlias) {
    for (const char* gap : GAPS) {
        expect_refused(with("select nulls{}first from t;", gap), gap, "syntax error at or near \"nulls\"");
        expect_refused(with("select x, nulls{}last from t;", gap), gap, "syntax error at or near \"nulls\"");
        expect_refused(with("select format{}json from t;", gap), gap, "syntax error at or near \"format\"");
    }
}

// A string constant goes on over white space with a line break in it, and
// "--" comments there are white space too; a block comment ends it.
const char* const LINE_GAPS[] = {" -- c\n", " -- a\n-- b\n", "\n-- c\n\n", " -- c\r\n", "--c\n", " \t-- c\r"};

TEST(CommentsAsWhiteSpace, AStringConstantGoesOnOverLineComments) {
    const char* const shapes[] = {
        "select 'a'{}'b';",
        "select E'a\\n'{}'\\x41\\'';",
        "select E'a'{}'b\\'; select 1';",
        "select U&'d!0061t'{}'!0062' uescape '!';",
        "select B'01'{}'10', X'0F'{}'F0';",
        "select N'a'{}'b' as n;",
        "select length('a'{}'b') from t where c = 'x'{}'y';",
        "select 'a'\n'b'{}'c';",
        "select int4 '1'{}'2';",
    };
    for (const char* shape : shapes) {
        for (const char* gap : LINE_GAPS) {
            std::string input = shape;
            while (input.find("{}") != std::string::npos) input = with(input, gap);
            expect_formats(input, gap);
        }
    }
    const char* const block_gaps[] = {" /* c */\n", "\n/* c */\n", " /* a */ -- b\n", " -- a\n/* b */ "};
    for (const char* gap : block_gaps) {
        expect_refused(with("select 'a'{}'b';", gap), gap, "syntax error at or near \"'b'\"");
    }
}

// The parser reads each as the server does: the same tree as the text
// written without its comments.
TEST(CommentsAsWhiteSpace, TheParserReadsWhatTheServerReads) {
    struct Same {
        const char* written;
        const char* read;
    };
    const Same cases[] = {
        {"select 1 not /* c */ in (2);", "select 1 not in (2);"},
        {"select x from t order by x nulls -- c\nfirst;", "select x from t order by x nulls first;"},
        {"select '1'::timestamp with /* c */ time zone;", "select '1'::timestamptz;"},
        {"select * from f() with -- c\nordinality;", "select * from f() with ordinality;"},
        {"select U&'d!0061t' /* c */ uescape /* d */ '!';", "select 'dat';"},
        {"select 'a' -- c\n'b';", "select 'ab';"},
        {"select 'a' -- c\n-- d\n'b'\n'c' --\n'd';", "select 'abcd';"},
        {"select E'a\\n' -- c\n'\\x41\\'';", "select E'a\\nA\\'';"},
        {"select E'a' -- c\n'b\\'; select 1';", "select 'ab''; select 1';"},
        {"select U&'d!0061t' -- c\n'!0062' uescape '!';", "select 'datb';"},
        {"select B'01' -- c\n'10', X'0F' -- c\n'F0';", "select B'0110', X'0FF0';"},
        {"do $$ begin raise notice 'a' -- c\n'b'; end $$;", "do $$ begin raise notice 'ab'; end $$;"},
        {"do $$ begin if 1 not /* c */ in (2) then null; end if; end $$;",
         "do $$ begin if 1 not in (2) then null; end if; end $$;"},
    };
    for (const Same& c : cases) {
        EXPECT_TRUE(braxwell::pg::parse(c.written).parses) << c.written;
        EXPECT_EQ(braxwell::meaning::meaning_difference(c.written, c.read), "") << c.written;
    }
    // A comment elsewhere is still a token of the scan.
    const auto tokens = braxwell::pg::scan("select 'a' -- c\n'b' -- d\n");
    ASSERT_TRUE(tokens.has_value());
    ASSERT_EQ(tokens->size(), 3U);
    EXPECT_EQ((*tokens)[1].start, 7);
    EXPECT_EQ((*tokens)[1].end, 19);
    EXPECT_EQ((*tokens)[2].start, 20);
}

// Where a string constant goes on is read twice: by the scanner that the
// parser reads (C, pg_scanner_wrap.c) and by the tokenizer that the
// formatter reads (C++, string_continuation). Were the two to part, the
// formatter would lay out as two constants what the parser reads as one, or
// the reverse: each shape of constant, before each gap and a quote, is
// asked of both, and so is where the whole constant ends.
TEST(CommentsAsWhiteSpace, TheParsersScannerAndTheTokenizerContinueAStringAlike) {
    const char* const constants[] = {"'a'",   "E'a\\''", "'it''s'", "U&'d!0061t'", "B'01'",
                                     "X'0F'", "N'a'",    "e'\\\\'", "''"};
    const char* const gaps[] = {"\n",
                                " -- c\n",
                                "--c\r\n",
                                "\n-- a\n--b\r",
                                " \t\f\v\n \t",
                                "\r",
                                " -- c",
                                "--\n",
                                " /* c */\n",
                                "\n/* c */ ",
                                " ",
                                "\v\f",
                                "-- a\n/* b */\n",
                                "\n\n-- c\n\n",
                                "-\n",
                                " --c\n--d",
                                "\n-- c\n-",
                                "\n--'\n",
                                "\n-- c\r\n\t"};
    for (const char* constant : constants) {
        for (const char* gap : gaps) {
            const std::string text = std::string("select ") + constant + gap + "'b' as x";
            const std::size_t end = 7 + std::string_view(constant).size();
            SCOPED_TRACE(text);
            const auto tokenizer = braxwell::string_continuation(text, end);
            const auto parser = braxwell::pg::scanner_string_continuation(text, end);
            ASSERT_EQ(tokenizer.has_value(), parser.has_value());
            if (tokenizer) {
                EXPECT_EQ(tokenizer->quote, parser->quote);
                EXPECT_EQ(tokenizer->comments, parser->comments);
            }
            // The whole constant: the scan's token that holds the opening
            // quote, and the tokenizer's reading of the body on over its
            // pieces.
            const std::size_t quote = text.find('\'');
            const auto scanned = braxwell::pg::scan(text);
            ASSERT_TRUE(scanned.has_value());
            std::size_t scanned_end = 0;
            for (const braxwell::pg::ScanToken& token : *scanned) {
                if (static_cast<std::size_t>(token.start) <= quote && quote < static_cast<std::size_t>(token.end))
                    scanned_end = static_cast<std::size_t>(token.end);
            }
            const bool escapes = constant[0] == 'E' || constant[0] == 'e';
            const auto [whole, closed] = braxwell::scan_continued_string(text, quote + 1, escapes);
            EXPECT_TRUE(closed);
            EXPECT_EQ(scanned_end, whole);
        }
    }
}

}  // namespace
