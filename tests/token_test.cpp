#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/sql_space.hpp"
#include "ir/expr_layout.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/keyword_names.hpp"
#include "test_support.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include "vocab/cast_types.hpp"

namespace braxwell {
namespace {

// One token as a short string: a kind letter, ":", the payload. Parts are
// joined with "|".
std::string describe(const Token& t) {
    static constexpr const char* LETTERS = "KIQSDNOPWC";
    std::string out(1, LETTERS[static_cast<int>(t.kind)]);
    out += ':';
    if (t.kind == TokenKind::QualifiedName) {
        for (std::size_t i = 0; i < t.parts.size(); ++i) out += (i ? "|" : "") + t.parts[i];
    } else if (t.kind == TokenKind::DollarQuoted) {
        out += t.text + "|" + (t.parts.empty() ? std::string("<none>") : t.parts[0]);
    } else {
        out += t.text;
    }
    return out;
}

// The tokens that are not white space.
std::vector<std::string> code(std::string_view text) {
    std::vector<std::string> out;
    for (const Token& t : tokenize(text)) {
        if (t.kind != TokenKind::Whitespace) out.push_back(describe(t));
    }
    return out;
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Spans cover the text in order without gaps, and every token whose text is
// its source keeps it.
void expect_well_formed(std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    std::size_t pos = 0;
    for (const Token& t : tokens) {
        ASSERT_EQ(t.start, pos) << "in: " << text;
        ASSERT_LT(t.start, t.end) << "in: " << text;
        ASSERT_LE(t.end, text.size()) << "in: " << text;
        const std::string_view source = text.substr(t.start, t.end - t.start);
        switch (t.kind) {
            case TokenKind::StringLiteral:
                // A constant continued over lines is written in one spelling.
                if (source.find_first_of("\n\r") == std::string_view::npos) {
                    EXPECT_EQ(t.text, source) << "in: " << text;
                }
                break;
            case TokenKind::Number:
            case TokenKind::Punct:
            case TokenKind::Whitespace:
            case TokenKind::Comment:
                EXPECT_EQ(t.text, source) << "in: " << text;
                break;
            case TokenKind::Keyword:
                EXPECT_EQ(t.text, lower_ascii(source)) << "in: " << text;
                break;
            case TokenKind::QualifiedName:
                EXPECT_GE(t.parts.size(), 2u) << "in: " << text;
                break;
            case TokenKind::DollarQuoted:
                EXPECT_EQ(t.parts.size(), 1u) << "in: " << text;
                EXPECT_EQ(source.substr(0, t.text.size()), t.text) << "in: " << text;
                break;
            default:
                break;
        }
        pos = t.end;
    }
    EXPECT_EQ(pos, text.size()) << "in: " << text;
}

struct Case {
    std::string_view input;
    std::vector<std::string> expected;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(code(c.input), c.expected) << "input: " << c.input;
        expect_well_formed(c.input);
    }
}

TEST(Tokenize, EmptyAndWhitespace) {
    EXPECT_TRUE(tokenize("").empty());
    const std::vector<Token> ws = tokenize(" \t\r\n\v\f ");
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(describe(ws[0]), "W: \t\r\n\v\f ");
    // Only ASCII white space separates tokens: a non-breaking space is part
    // of the word.
    EXPECT_EQ(code("a\xC2\xA0"
                   "b"),
              (std::vector<std::string>{"I:a\xC2\xA0"
                                        "b"}));
}

TEST(Tokenize, WordsAndNames) {
    expect_cases({
        {"SELECT", {"K:select"}},
        {"\"Select\"", {"I:Select"}},
        {"\"a\"\"b\"", {"I:a\"b"}},
        {"\"abc", {"I:abc"}},
        {"\"\"", {"I:"}},
        {"MyTable", {"I:mytable"}},
        {"ÉTé_1$x", {"I:Été_1$x"}},
        {"public.Users", {"Q:public|users"}},
        {"t.*", {"Q:t|*"}},
        {"t.\"Col\"", {"Q:t|Col"}},
        {"\"S\".T.\"u\"\"v\"", {"Q:S|t|u\"v"}},
        {"select.from", {"Q:select|from"}},
        // PostgreSQL reads blanks around the dot as no blanks.
        {"t . x", {"Q:t|x"}},
        {"t\n\t.  \"X\" . *", {"Q:t|X|*"}},
        {"t . 1", {"I:t", "P:.", "N:1"}},
        {"t.1", {"I:t", "N:.1"}},
        {"t.", {"I:t", "P:."}},
        {"t.*.x", {"Q:t|*", "P:.", "I:x"}},
        {"t.(x)", {"I:t", "P:.", "P:(", "I:x", "P:)"}},
        {"t.U&\"x\"", {"I:t", "P:.", "S:U&\"x\""}},
        {"t.u&x", {"Q:t|u", "O:&", "I:x"}},
        {"t.\"unterminated", {"Q:t|unterminated"}},
    });
}

TEST(Tokenize, WordAfterAFieldDotIsAName) {
    // A field selection takes any word as the field's name, keyword or not;
    // the second dot of a range (1..n) selects nothing.
    expect_cases({
        {"(t).as", {"P:(", "I:t", "P:)", "P:.", "I:as"}},
        {"(T).FROM", {"P:(", "I:t", "P:)", "P:.", "I:from"}},
        {"a[1].where", {"I:a", "P:[", "N:1", "P:]", "P:.", "I:where"}},
        {"$1.select", {"N:$1", "P:.", "I:select"}},
        {"(t) . /* c */ limit", {"P:(", "I:t", "P:)", "P:.", "C:/* c */", "I:limit"}},
        {"(t).end.case", {"P:(", "I:t", "P:)", "P:.", "Q:end|case"}},
        {"(t).*", {"P:(", "I:t", "P:)", "P:.", "O:*"}},
        {"(t).\"As\"", {"P:(", "I:t", "P:)", "P:.", "I:As"}},
        {"1..coalesce", {"N:1", "P:.", "P:.", "K:coalesce"}},
        {"(t).as as x", {"P:(", "I:t", "P:)", "P:.", "I:as", "K:as", "I:x"}},
    });
    // A context word after the dot stays a name where the words after it
    // would make it a keyword.
    EXPECT_EQ(code("a like (t).escape escape '!'"),
              (std::vector<std::string>{"I:a", "K:like", "P:(", "I:t", "P:)", "P:.", "I:escape", "K:escape", "S:'!'"}));
}

TEST(Tokenize, StringConstants) {
    expect_cases({
        {"'it''s'", {"S:'it''s'"}},
        {"'abc", {"S:'abc"}},
        {"'", {"S:'"}},
        {"E'a\\'c'", {"S:E'a\\'c'"}},
        {"e'x'", {"S:e'x'"}},
        {"E'a\\'", {"S:E'a\\'"}},
        // Without the E the backslash is an ordinary character.
        {"'a\\' y'", {"S:'a\\'", "I:y", "S:'"}},
        {"x'1F' B'101' n'abc'", {"S:x'1F'", "S:B'101'", "S:n'abc'"}},
        // A prefix letter only counts directly before the quote, at a word start.
        {"ne'x'", {"I:ne", "S:'x'"}},
        {"e 'x'", {"I:e", "S:'x'"}},
        {"U&'d\\0061t'", {"S:U&'d\\0061t'"}},
        {"u&'it''s' x", {"S:u&'it''s'", "I:x"}},
        {"U&\"a\"\"b\"", {"S:U&\"a\"\"b\""}},
        {"U&\"open", {"S:U&\"open"}},
        {"U&x", {"I:u", "O:&", "I:x"}},
    });
}

TEST(Tokenize, EscapeModeCarriesOverLineBreaks) {
    expect_cases({
        // Continuation of an E constant: the backslash still escapes. The
        // constant is one token, its pieces one to a line.
        {"E'\\n'\n'a\\'c'", {"S:E'\\n'\n'a\\'c'"}},
        {"E'x'\r\n  'a\\'c'", {"S:E'x'\n'a\\'c'"}},
        // ...and the mode carries along a chain.
        {"E'x'\n'y'\n'a\\'c'", {"S:E'x'\n'y'\n'a\\'c'"}},
        // Not on the same line, not after a block comment, not after a plain
        // constant. Over a line comment the constant goes on: it is one
        // token, as written, comment and all.
        {"E'x' 'a\\'c'", {"S:E'x'", "S:'a\\'", "I:c", "S:'"}},
        {"E'x' /*c*/\n'a\\'c'", {"S:E'x'", "C:/*c*/", "S:'a\\'", "I:c", "S:'"}},
        {"E'x' --c\n'a\\'c'", {"S:E'x' --c\n'a\\'c'"}},
        {"E'x'\n'y' --c\n'a\\'c'", {"S:E'x'\n'y' --c\n'a\\'c'"}},
        {"U&'x' -- c\n'y' N'x'--\n'y' B'1' --\n'0'", {"S:U&'x' -- c\n'y'", "S:N'x' --\n'y'", "S:B'1' --\n'0'"}},
        {"'x'\n'a\\'c'", {"S:'x'\n'a\\'", "I:c", "S:'"}},
        // A U& constant does not take part.
        {"E'x'\nU&'y'\n'a\\'c'", {"S:E'x'", "S:U&'y'\n'a\\'", "I:c", "S:'"}},
        // Blanks and blank lines between pieces, and before a comment, go.
        {"'a'  \n\n\t  'b' \t-- c\n  -- d\n 'c'", {"S:'a'\n'b' -- c\n-- d\n'c'"}},
    });
}

TEST(Tokenize, DollarSigns) {
    expect_cases({
        {"$$ body $$", {"D:$$| body "}},
        {"$fn$ a $$ b $fn$ x", {"D:$fn$| a $$ b ", "I:x"}},
        {"$fn$ never closed", {"D:$fn$| never closed"}},
        {"$a$ x $A$", {"D:$a$| x $A$"}},
        {"$$", {"D:$$|"}},
        {"$1 + $23", {"N:$1", "O:+", "N:$23"}},
        {"$", {"O:$"}},
        {"$ x", {"O:$", "I:x"}},
        {"$a b$", {"O:$", "I:a", "I:b$"}},
        {"a$b$c", {"I:a$b$c"}},
        // A quote right after another opens: what ends the first is no name.
        {"$$a b$$$$c$$", {"D:$$|a b", "D:$$|c"}},
    });
}

TEST(Tokenize, Numbers) {
    expect_cases({
        {"1..10", {"N:1", "P:.", "P:.", "N:10"}},
        {"1_000", {"N:1_000"}},
        {"1_", {"N:1", "I:_"}},
        {"1__0", {"N:1", "I:__0"}},
        {"0x1F 0o17 0b1010 0X_FF_00", {"N:0x1F", "N:0o17", "N:0b1010", "N:0X_FF_00"}},
        {"0b102", {"N:0b10", "N:2"}},
        {"0xg", {"N:0", "I:xg"}},
        {"1e", {"N:1e"}},
        {"1.5e-3", {"N:1.5e-3"}},
        {"1E+x", {"N:1E+", "I:x"}},
        {"1e5.3", {"N:1e5", "N:.3"}},
        {".5", {"N:.5"}},
        {"1.", {"N:1."}},
        {"1.2.3", {"N:1.2", "N:.3"}},
        // psql reads :2 as a variable, which joins the 1 before it.
        {"a[1:2]", {"I:a", "P:[", "N:1:2", "P:]"}},
        {"a[1 : 2]", {"I:a", "P:[", "N:1", "O::", "N:2", "P:]"}},
    });
}

TEST(Tokenize, Operators) {
    expect_cases({
        {"a<>b", {"I:a", "O:<>", "I:b"}},
        {"a!=b", {"I:a", "O:<>", "I:b"}},
        {"a::int", {"I:a", "O:::", "K:int"}},
        {"x := 1", {"I:x", "O::=", "N:1"}},
        {":", {"O::"}},
        {"1+-2", {"N:1", "O:+", "O:-", "N:2"}},
        {"a=-1", {"I:a", "O:=", "O:-", "N:1"}},
        {"a*+-b", {"I:a", "O:*", "O:+", "O:-", "I:b"}},
        {"a@-b", {"I:a", "O:@-", "I:b"}},
        {"a|/-b", {"I:a", "O:|/-", "I:b"}},
        {"a!=-1", {"I:a", "O:!=-", "N:1"}},
        {"a+--c\nb", {"I:a", "O:+", "C:--c", "I:b"}},
        {"a*/*c*/b", {"I:a", "O:*", "C:/*c*/", "I:b"}},
        {"a->>'k'", {"I:a", "O:->>", "S:'k'"}},
        {"`x", {"O:`", "I:x"}},
        {"a\\b", {"I:a", "O:\\", "I:b"}},
        {std::string_view("a\0b\x7f", 4), {"I:a", std::string("O:\0", 3), "I:b", "O:\x7f"}},
        {"(a,b);[c]{d}", {"P:(", "I:a", "P:,", "I:b", "P:)", "P:;", "P:[", "I:c", "P:]", "P:{", "I:d", "P:}"}},
    });
}

TEST(Tokenize, PsqlVariables) {
    // psql replaces them before the server reads the text: each is one
    // token, exactly as written, that stands where an operand stands.
    expect_cases({
        {":v", {"N::v"}},
        {":'name' :\"Id\" :{?x}", {"N::'name'", "N::\"Id\"", "N::{?x}"}},
        {":V_1\xC3\xA9$", {"N::V_1\xC3\xA9", "O:$"}},
        {"a = :v::int", {"I:a", "O:=", "N::v", "O:::", "K:int"}},
        {"a:::v", {"I:a", "O:::", "N::v"}},
        {"f(x := :v)", {"I:f", "P:(", "I:x", "O::=", "N::v", "P:)"}},
        // Not a variable: psql reads these as a colon and what follows.
        {": v", {"O::", "I:v"}},
        {":'a b'", {"O::", "S:'a b'"}},
        {":'v", {"O::", "S:'v"}},
        {":{x}", {"O::", "P:{", "I:x", "P:}"}},
        // A name that runs into a dollar-quote delimiter is read as one
        // name, as the statement splitter reads it.
        {":n$$x", {"O::", "I:n$$x"}},
        {":n$t$x", {"O::", "I:n$t$x"}},
        {":n$1$", {"N::n", "N:$1", "O:$"}},
        // psql reads a variable in the brackets of a subscript as anywhere
        // else; a name, constant, parameter or variable that touches it
        // joins its value, and the two are one token, as written. A keyword
        // keeps its own token.
        {"a[1:n]", {"I:a", "P:[", "N:1:n", "P:]"}},
        {"a[:n]", {"I:a", "P:[", "N::n", "P:]"}},
        {"(x)[:n] t.a[1:n][m:]",
         {"P:(", "I:x", "P:)", "P:[", "N::n", "P:]", "Q:t|a", "P:[", "N:1:n", "P:]", "P:[", "I:m", "O::", "P:]"}},
        {"a[1 :n] a[1: n]", {"I:a", "P:[", "N:1", "N::n", "P:]", "I:a", "P:[", "N:1", "O::", "I:n", "P:]"}},
        {"a[:'n'::int] a[:\"n\"]", {"I:a", "P:[", "N::'n'", "O:::", "K:int", "P:]", "I:a", "P:[", "N::\"n\"", "P:]"}},
        {"c:v \"C\":v t.c:'v' 'a':'b' $1:v :a:b", {"N:c:v", "N:\"C\":v", "N:t.c:'v'", "N:'a':'b'", "N:$1:v", "N::a:b"}},
        {"end:v", {"K:end", "N::v"}},
        {"a[f(:v)]", {"I:a", "P:[", "I:f", "P:(", "N::v", "P:)", "P:]"}},
        {"array[:v, 1]", {"K:array", "P:[", "N::v", "P:,", "N:1", "P:]"}},
        {"array[[:v]]", {"K:array", "P:[", "P:[", "N::v", "P:]", "P:]"}},
        {"a[1] :v", {"I:a", "P:[", "N:1", "P:]", "N::v"}},
    });
}

TEST(Tokenize, Comments) {
    expect_cases({
        {"a -- note\r\nb", {"I:a", "C:-- note\r", "I:b"}},
        {"-- at end", {"C:-- at end"}},
        {"/* a /* b */ c */ x", {"C:/* a /* b */ c */", "I:x"}},
        {"/* a /* b */", {"C:/* a /* b */"}},
        {"'--' \"/*\"", {"S:'--'", "I:/*"}},
    });
}

// A comment nested 100,000 deep is one token, with blanks between its
// markers or without, in a statement or after an operator; one that is never
// closed runs to the end of the text.
TEST(Tokenize, DeepNestedComments) {
    constexpr std::size_t DEPTH = 100000;
    const auto repeat = brax_test::repeated;
    const std::string bare = repeat("/*", DEPTH) + repeat("*/", DEPTH);
    const std::string blanks = repeat("/* ", DEPTH) + repeat("*/ ", DEPTH - 1) + "*/";
    const std::string open = repeat("/*", DEPTH);
    struct Case {
        std::string before;
        std::string comment;
        std::string after;
        std::vector<std::string> code_before;
        std::vector<std::string> code_after;
    };
    const Case cases[] = {
        {"select 1 ", bare, " ;", {"K:select", "N:1"}, {"P:;"}},
        {"select 1 ", blanks, ";", {"K:select", "N:1"}, {"P:;"}},
        {"select 1 +", bare, "2", {"K:select", "N:1", "O:+"}, {"N:2"}},
        {"select 1 *", bare, "2", {"K:select", "N:1", "O:*"}, {"N:2"}},
        {"select 1 ", open, "", {"K:select", "N:1"}, {}},
        {"select 1 +", open + "*/ 2;", "", {"K:select", "N:1", "O:+"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "«" << c.before << c.comment.substr(0, 8) << "...»");
        const std::string text = c.before + c.comment + c.after;
        std::vector<std::string> expected = c.code_before;
        expected.push_back("C:" + c.comment);
        expected.insert(expected.end(), c.code_after.begin(), c.code_after.end());
        EXPECT_EQ(code(text), expected);
        std::size_t found = 0;
        for (const Token& t : tokenize_without_whitespace(text)) {
            if (t.kind != TokenKind::Comment) continue;
            ++found;
            EXPECT_EQ(t.start, c.before.size());
            EXPECT_EQ(t.end, c.before.size() + c.comment.size());
        }
        EXPECT_EQ(found, 1u);
    }
}

// A run of operator characters whose trailing signs come off (no character
// in it keeps them) gives one operator per sign taken off, however long it is;
// a run that keeps them is one operator.
TEST(Tokenize, LongSignRuns) {
    constexpr std::size_t LENGTH = 20000;
    const auto signs = [](std::string_view pattern) {
        std::string out;
        for (std::size_t i = 0; i < LENGTH; ++i) out += pattern[i % pattern.size()];
        return out;
    };
    const auto operators = [](std::string_view run) {
        std::vector<std::string> out;
        for (const char c : run) out.push_back(std::string("O:") + c);
        return out;
    };
    const auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string plus = signs("+");
    const std::string mixed = signs("+-");
    EXPECT_EQ(code("1 " + plus + " 2"), joined(joined({"N:1"}, operators(plus)), {"N:2"}));
    EXPECT_EQ(code("a*" + mixed + "b"), joined(joined({"I:a", "O:*"}, operators(mixed)), {"I:b"}));
    EXPECT_EQ(code("a<>" + mixed + "b"), joined(joined({"I:a", "O:<>"}, operators(mixed)), {"I:b"}));
    EXPECT_EQ(code("a " + plus + "/* c */b"), joined(joined({"I:a"}, operators(plus)), {"C:/* c */", "I:b"}));
    EXPECT_EQ(code("a " + plus + "-- c\nb"), joined(joined({"I:a"}, operators(plus)), {"C:-- c", "I:b"}));
    EXPECT_EQ(code("a ~" + mixed + " b"), (std::vector<std::string>{"I:a", "O:~" + mixed, "I:b"}));
    EXPECT_EQ(code("a " + mixed + "~ b"), (std::vector<std::string>{"I:a", "O:" + mixed + "~", "I:b"}));
    expect_well_formed("1 " + plus + " 2");
    // The first tokens alone read the same.
    const std::vector<Token> first = leading_tokens("1 " + plus + " 2", 3);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2].text, "+");
    EXPECT_EQ(first[3].start, 3u);
    EXPECT_EQ(first[3].end, 4u);
}

TEST(Tokenize, OperatorConstruct) {
    expect_cases({
        {"OPERATOR(pg_catalog.+)", {"O:operator(\"pg_catalog\".+)"}},
        {"a OPERATOR( PG_Catalog . + ) b", {"I:a", "O:operator(\"pg_catalog\".+)", "I:b"}},
        {"operator (\"My\"\"S\".===)", {"O:operator(\"My\"\"S\".===)"}},
        {"operator(+)", {"O:operator(+)"}},
        // A quoted name is read whole, a dot in it the name's own; each
        // name before the operator is written quoted.
        {"operator(\"a.b\".+)", {"O:operator(\"a.b\".+)"}},
        {"operator(\"x.y\" . \"a.b\".+)", {"O:operator(\"x.y\".\"a.b\".+)"}},
        {"operator(\"a.\"\"b\".+)", {"O:operator(\"a.\"\"b\".+)"}},
        {"operator(Db.S.+)", {"O:operator(\"db\".\"s\".+)"}},
        // A U&"..." name means what its escapes stand for: it is written as
        // it stands, its UESCAPE clause with single blanks.
        {"operator(U&\"ab\".+)", {"O:operator(U&\"ab\".+)"}},
        {"operator(u&\"a.\\0062\".+)", {"O:operator(u&\"a.\\0062\".+)"}},
        {"operator(U&\"a!0062\"  UESCAPE\n'!' . +)", {"O:operator(U&\"a!0062\" uescape '!'.+)"}},
        {"operator(U&\"a.b\" uescape '.'.+)", {"O:operator(U&\"a.b\" uescape '.'.+)"}},
        // Without a closed parenthesis the word is ordinary.
        {"operator", {"K:operator"}},
        {"operator x", {"K:operator", "I:x"}},
        {"operator(+", {"K:operator", "P:(", "O:+"}},
        {"operators(+)", {"I:operators", "P:(", "O:+", "P:)"}},
    });
}

// A comment inside is white space to the server and is skipped whole: the
// construct is read without it, and each comment follows it as a token of
// its own, in the construct's span. A comment that would split the
// operator leaves the construct unread.
TEST(Tokenize, OperatorConstructOverComments) {
    const struct {
        std::string_view input;
        std::vector<std::string> expected;
    } cases[] = {
        {"operator(/* ) */ +)", {"O:operator(+)", "C:/* ) */"}},
        {"operator(\n-- c\npg_catalog.+) 2", {"O:operator(\"pg_catalog\".+)", "C:-- c", "N:2"}},
        {"operator(s /* a. b */ . -- c\n + /* d */)", {"O:operator(\"s\".+)", "C:/* a. b */", "C:-- c", "C:/* d */"}},
        {"operator(s.+/* c */-)", {"K:operator", "P:(", "I:s", "P:.", "O:+", "C:/* c */", "O:-", "P:)"}},
        {"operator(U&\"a!0062\" /* c */ uescape -- d\n '!'.+)",
         {"O:operator(U&\"a!0062\" uescape '!'.+)", "C:/* c */", "C:-- d"}},
    };
    for (const auto& c : cases) EXPECT_EQ(code(c.input), c.expected) << "input: " << c.input;
}

TEST(Tokenize, ExtractWithoutFromIsAnOrdinaryWord) {
    expect_cases({
        {"extract(year)", {"K:extract", "P:(", "I:year", "P:)"}},
    });
}

// The kind of the n-th token (0-based) whose text is word.
TokenKind kind_of(std::string_view text, std::string_view word, int n = 0) {
    for (const Token& t : tokenize(text)) {
        if (t.text == word && n-- == 0) return t.kind;
    }
    ADD_FAILURE() << word << " not found in " << text;
    return TokenKind::Whitespace;
}

TEST(Tokenize, ContextKeywords) {
    struct ContextCase {
        std::string_view input;
        std::string_view word;
        int occurrence;
        bool keyword;
    };
    const std::vector<ContextCase> cases = {
        {"interval '1' day to second", "day", 0, true},
        {"interval '1' day to second", "second", 0, true},
        {"INTERVAL day", "day", 0, true},
        {"select day from t", "day", 0, false},
        {"interval '1' \"day\"", "day", 0, false},
        {"interval '1' /* c */ day", "day", 0, false},
        {"x day to hour", "hour", 0, true},
        {"x is not normalized", "normalized", 0, true},
        {"x is nfkc normalized", "nfkc", 0, true},
        {"x is nfkc normalized", "normalized", 0, true},
        {"x is not nfd normalized", "normalized", 0, true},
        {"normalized", "normalized", 0, false},
        {"normalize(s, nfkc)", "nfkc", 0, true},
        {"NORMALIZE(f(a, b), nfc)", "nfc", 0, true},
        {"normalize(s, (nfc))", "nfc", 0, false},
        {"f(s, nfc)", "nfc", 0, false},
        {", nfc", "nfc", 0, false},
        {"x is unknown", "unknown", 0, true},
        {"unknown", "unknown", 0, false},
        {"xmlserialize(document d as text)", "document", 0, true},
        {"xmlparse(content '<a/>')", "content", 0, true},
        {"x is not document", "document", 0, true},
        {"f(document)", "document", 0, false},
        {"xmlelement(name foo)", "name", 0, true},
        {"select name from t", "name", 0, false},
        {"xmlroot(x, version '1.0', standalone yes)", "version", 0, true},
        {"xmlroot(x, version '1.0', standalone yes)", "standalone", 0, true},
        {"xmlroot(x, version '1.0', standalone yes)", "yes", 0, true},
        {"xmlroot(x, version no value)", "version", 0, true},
        {"xmlexists('/a' passing by ref x)", "passing", 0, true},
        {"xmlexists('/a' passing by ref x)", "ref", 0, true},
        {"xmlserialize(content x as text indent)", "indent", 0, true},
        {"U&'x' uescape '!'", "uescape", 0, true},
        {"like 'a' escape '!'", "escape", 0, true},
        {"like 'a' escape null", "escape", 0, true},
        {"escape 1 '!'", "escape", 0, false},
        {"escape x '!'", "escape", 0, true},
        {"select escape from t", "escape", 0, false},
        // The ESCAPE of a LIKE before any operand; a label after a looser operator.
        {"a like b escape c", "escape", 0, true},
        {"a not ilike (b) escape f(c)", "escape", 0, true},
        {"a similar to b || c escape d", "escape", 0, true},
        {"a like escape escape c", "escape", 0, false},
        {"a like escape escape c", "escape", 1, true},
        {"a like b escape escape", "escape", 1, false},
        {"a like b and c escape from t", "escape", 0, false},
        {"a like b, c escape d", "escape", 0, false},
        {"f(a like b) escape (c)", "escape", 0, false},
        {"a like b escape", "escape", 0, false},
        // A NOT that starts the pattern, and the commas of an array or the
        // words of a CASE inside it, end nothing.
        {"a like not b escape c", "escape", 0, true},
        {"a like b || not c escape d", "escape", 0, true},
        {"a like array[b, c] escape d", "escape", 0, true},
        {"a like case when b then c else d end escape e", "escape", 0, true},
        {"case when a like b then c end escape d", "escape", 0, false},
        {"a like b and c[d, e] escape f", "escape", 0, false},
        {"initially deferred", "deferred", 0, true},
        {"initially immediate", "immediate", 0, true},
        {"exclude ties", "ties", 0, true},
        {"exclude no others", "others", 0, true},
        {"no others", "others", 0, false},
        {"text search parser", "search", 0, true},
        {"text search x", "search", 0, false},
    };
    for (const ContextCase& c : cases) {
        EXPECT_EQ(kind_of(c.input, c.word, c.occurrence), c.keyword ? TokenKind::Keyword : TokenKind::Identifier)
            << c.word << " in: " << c.input;
    }
}

TEST(Tokenize, ContextPassIsLinear) {
    // A long run of candidates outside any NORMALIZE call must not walk back
    // to the start for each of them.
    std::string text;
    for (int i = 0; i < 50000; ++i) text += ", nfc";
    const std::vector<Token> tokens = tokenize(text);
    EXPECT_EQ(tokens.back().kind, TokenKind::Identifier);
}

TEST(Tokenize, NeverFailsOnArbitraryBytes) {
    const std::vector<std::string> fixtures = {
        std::string("\xff\xfe'\0\"", 5),
        "\xC3",
        "E'\\",
        "$a$\xff",
        "U&",
        "u&'",
        "0x",
        "0x_",
        ".",
        "..",
        "operator(",
        "OPERATOR ( 'a' )",
        "/*",
        "/",
        "-",
        "--",
        "\"",
        "x.\"",
        "t.U&",
        "e",
        "1e-",
        std::string(10000, '('),
        std::string(10000, '\''),
    };
    for (const std::string& f : fixtures) expect_well_formed(f);

    // Random texts over the characters that drive the rules.
    const std::string alphabet = "aeEuUxXnbB0179_$'\"-/*+=!<>@.:,;()[] \n\t\\&\xC3\xA9\xFF" + std::string(1, '\0');
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        expect_well_formed(text);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(TokenHelpers, FoldIdentifier) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"\"Foo\"", "Foo"},     {"FOO", "foo"}, {"\"", "\""},   {"\"\"", ""},
        {"\"a\"\"b\"", "a\"b"}, {"ÀB", "Àb"},   {"\"x", "\"x"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fold_identifier(in), out) << in;
}

TEST(TokenHelpers, HasComment) {
    EXPECT_TRUE(has_comment("select 1 -- x"));
    EXPECT_TRUE(has_comment("select /* x */ 1"));
    EXPECT_FALSE(has_comment("select '--' , \"/*\""));
    EXPECT_FALSE(has_comment("select $$ -- $$"));
    EXPECT_FALSE(has_comment("select 1"));
}

TEST(TokenHelpers, InsideTreatOrXmlserialize) {
    const std::vector<Token> tokens = tokenize("f(TREAT (a AS t), xmlserialize(content (b) as text), c)");
    const auto index_of = [&](std::string_view text, int n = 0) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].text == text && n-- == 0) return i;
        }
        ADD_FAILURE() << text;
        return tokens.size();
    };
    EXPECT_TRUE(inside_treat_or_xmlserialize(tokens, index_of("a")));
    EXPECT_TRUE(inside_treat_or_xmlserialize(tokens, index_of("as", 1)));  // after the nested (b)
    EXPECT_FALSE(inside_treat_or_xmlserialize(tokens, index_of("b")));     // inside the plain (b)
    EXPECT_FALSE(inside_treat_or_xmlserialize(tokens, index_of("c")));
    EXPECT_FALSE(inside_treat_or_xmlserialize(tokens, 0));
    EXPECT_FALSE(inside_treat_or_xmlserialize(tokens, tokens.size() + 5));

    std::vector<Token> stripped = tokenize("treat(a as t)");
    strip_whitespace_tokens(stripped);
    EXPECT_TRUE(inside_treat_or_xmlserialize(stripped, 3));
    // A quoted name is no keyword.
    EXPECT_FALSE(inside_treat_or_xmlserialize(tokenize("\"treat\"(a)"), 2));
}

TEST(TokenHelpers, SplitAtCommas) {
    const auto pieces_of = [](std::string_view text) {
        const std::vector<Token> tokens = tokenize(text);
        std::vector<std::string> out;
        for (const auto& piece : split_tokens_at_commas(code_token_refs(tokens))) {
            std::string s;
            for (const Token* t : piece) s += (s.empty() ? "" : " ") + t->text;
            out.push_back(s);
        }
        return out;
    };
    EXPECT_EQ(pieces_of("a, f(b, c), d"), (std::vector<std::string>{"a", "f ( b , c )", "d"}));
    EXPECT_EQ(pieces_of(""), (std::vector<std::string>{""}));
    EXPECT_EQ(pieces_of("a,"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(pieces_of("x[1,2], y"), (std::vector<std::string>{"x [ 1 , 2 ]", "y"}));
    EXPECT_EQ(pieces_of(") , x"), (std::vector<std::string>{") , x"}));
    EXPECT_EQ(pieces_of("'a,b', c"), (std::vector<std::string>{"'a,b'", "c"}));
}

TEST(TokenHelpers, Filters) {
    const std::vector<Token> tokens = tokenize("a /* c */ b");
    EXPECT_EQ(code_token_refs(tokens).size(), 2u);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[1]->kind, TokenKind::Comment);
    EXPECT_EQ(refs[1], &tokens[2]);

    std::vector<Token> a = tokens;
    strip_whitespace_tokens(a);
    EXPECT_EQ(a.size(), 3u);
    std::vector<Token> b = tokens;
    strip_whitespace_and_comment_tokens(b);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].text, "b");
}

TEST(TokenHelpers, TokensWithoutWhitespaceAreTheTokensLessTheirWhitespace) {
    // Nothing in the scan reads white space tokens back: leaving them out
    // changes no other token, context words and constants continued over
    // lines included.
    for (const std::string_view text :
         {"select a , b from t where x = 1", "select 'a'\n  'b', e'x'\n'y' from t",
          "create table t (a int default 0 , name text) -- c\n", "select  key ,value from t order by value",
          "select x /* c */ , y::int[] , $1 , :v from t", "operator ( pg_catalog . + )", "  ", ""}) {
        std::vector<Token> expected = tokenize(text);
        strip_whitespace_tokens(expected);
        const std::vector<Token> got = tokenize_without_whitespace(text);
        ASSERT_EQ(got.size(), expected.size()) << text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << text << " token " << i;
            EXPECT_EQ(got[i].start, expected[i].start) << text << " token " << i;
            EXPECT_EQ(got[i].end, expected[i].end) << text << " token " << i;
            EXPECT_EQ(got[i].text, expected[i].text) << text << " token " << i;
            EXPECT_EQ(got[i].parts, expected[i].parts) << text << " token " << i;
        }
    }
}

TEST(Keywords, Membership) {
    for (const std::string_view w :
         {"SELECT", "Select", "select", "on", "analyse", "keys", "jsonb_array_elements", "int4", "count", "xid8",
          "EXTRACT", "current_timestamp", "jsonb_build_object", "regdictionary", "authorization"}) {
        EXPECT_TRUE(is_keyword(w)) << w;
    }
    for (const std::string_view w :
         {"name", "day", "escape", "", "selects", "selec", "select ", "jsonb_array_elementss", "ÉND", "nfc", "document",
          // Long words that differ only in the bytes between their
          // first and last eight.
          "jsonb_arrzy_elements", "current_ximestamp", "jsonb_buixd_object",
          // Keywords of every length with one byte changed.
          "aod", "cbse", "lixit", "selxct", "betxeen", "intxrval", "timxstamp", "refxrences"}) {
        EXPECT_FALSE(is_keyword(w)) << w;
    }
    EXPECT_TRUE(is_lower_keyword("select"));
    EXPECT_FALSE(is_lower_keyword("SELECT"));
}

TEST(Keywords, Category) {
    const std::vector<std::pair<std::string_view, KeywordCategory>> cases = {
        {"select", KeywordCategory::Reserved},
        {"SELECT", KeywordCategory::Reserved},
        {"Select", KeywordCategory::Reserved},
        {"value", KeywordCategory::Unreserved},
        {"int", KeywordCategory::ColName},
        {"left", KeywordCategory::TypeFuncName},
        {"count", KeywordCategory::NotKeyword},
        {"select from", KeywordCategory::NotKeyword},
        {"\"select\"", KeywordCategory::NotKeyword},
        {"", KeywordCategory::NotKeyword},
        {"'open", KeywordCategory::NotKeyword},
        {"42", KeywordCategory::NotKeyword},
        {std::string_view("select\0", 7), KeywordCategory::NotKeyword},
    };
    for (const auto& [word, category] : cases) EXPECT_EQ(keyword_category(word), category) << "'" << word << "'";
}

// The category read from the parser's keyword table is the one its scanner
// gives, for every word of real SQL in every letter case.
TEST(Keywords, CategoryIsTheScannersOwn) {
    const auto scanned = [](std::string_view word) {
        const auto tokens = pg::scan(word);
        if (!tokens || tokens->size() != 1) return KeywordCategory::NotKeyword;
        const std::int32_t kind = tokens->front().keyword_kind;
        return kind < 1 || kind > 4 ? KeywordCategory::NotKeyword : static_cast<KeywordCategory>(kind);
    };
    std::set<std::string> words = {"a$1", "_x", "x1", "1x", "$1", "select;", " select ", "\tfrom\n", "é", "selecté"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(BRAX_TEST_CORPUS_DIR)) {
        if (entry.path().extension() != ".sql") continue;
        for (const Token& t : tokenize(brax_test::read_file(entry.path()))) {
            if (t.kind != TokenKind::Keyword && t.kind != TokenKind::Identifier) continue;
            words.insert(t.text);
            std::string upper = t.text;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            words.insert(upper);
        }
    }
    ASSERT_GT(words.size(), 1000u);
    std::size_t keywords = 0;
    for (const std::string& word : words) {
        const KeywordCategory expected = scanned(word);
        if (expected != KeywordCategory::NotKeyword) ++keywords;
        EXPECT_EQ(keyword_category(word), expected) << "'" << word << "'";
    }
    EXPECT_GT(keywords, 200u);
}

}  // namespace
}  // namespace braxwell

namespace {

std::vector<std::pair<braxwell::TokenKind, std::string>> code_and_comments(std::string_view text) {
    std::vector<std::pair<braxwell::TokenKind, std::string>> out;
    for (const auto& t : braxwell::tokenize(text)) {
        if (t.kind != braxwell::TokenKind::Whitespace) out.emplace_back(t.kind, t.text);
    }
    return out;
}

// The source as the construct writes it: laid out by the expression
// engine, or with its white space collapsed when the engine declines.
std::string written_source(std::string_view source) {
    const std::string cast = braxwell::normalize_cast_types(source);
    if (auto formatted = braxwell::ir::format_expression_text(cast)) return *formatted;
    return braxwell::collapse_sql_space(cast);
}

TEST(ExtractConstruct, BecomesOneOperatorToken) {
    using braxwell::TokenKind;
    struct Case {
        const char* input;
        const char* field;   // nullptr: the construct does not apply
        const char* source;  // as it reaches the expression engine
    };
    const Case cases[] = {
        {"EXTRACT(YEAR FROM ts)", "year", "ts"},
        {"extract ( 'Day' from  x + 1 )", "day", "x + 1"},
        {"extract(day FROM (SELECT d FROM t))", "day", "(SELECT d FROM t)"},
        {"extract(epoch from cast(x as integer))", "epoch", "cast(x as integer)"},
        // A psql variable keeps its case, in the field as in the source.
        {"extract(:Unit from :TS)", ":Unit", ":TS"},
        {"extract(x)", nullptr, nullptr},
        {"extract( from x)", nullptr, nullptr},
        {"extract(day from )", nullptr, nullptr},
        {"extract(day from x", nullptr, nullptr},
        {"extracted(day from x)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto tokens = code_and_comments(c.input);
        ASSERT_FALSE(tokens.empty()) << c.input;
        if (c.field) {
            EXPECT_EQ(tokens[0].first, TokenKind::Operator) << c.input;
            EXPECT_EQ(tokens.size(), 1u) << c.input;
            // The scanner keeps the source as written; the expression
            // layout writes it.
            const braxwell::Token token = braxwell::tokenize_code(c.input).at(0);
            ASSERT_TRUE(braxwell::is_extract_construct(token)) << c.input;
            EXPECT_EQ(token.parts[0], c.field) << c.input;
            EXPECT_EQ(braxwell::ir::format_extract_construct(token),
                      "extract (" + std::string(c.field) + " from " + written_source(c.source) + ")")
                << c.input;
        } else {
            EXPECT_NE(tokens[0].first, TokenKind::Operator) << c.input;
        }
    }
    // The CAST inside the source is rewritten before layout.
    const braxwell::Token cast = braxwell::tokenize_code("extract(epoch from cast(x as integer))").at(0);
    EXPECT_NE(braxwell::ir::format_extract_construct(cast).find("::int4"), std::string::npos);
}

TEST(ExtractConstruct, CommentsInsideFollowAsTokens) {
    const std::string text = "extract(day /* which */ from ts -- the time\n)";
    const auto tokens = braxwell::tokenize(text);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].parts, (std::vector<std::string>{"day", "ts"}));
    EXPECT_EQ(braxwell::ir::format_extract_construct(tokens[0]), "extract (day from " + written_source("ts") + ")");
    EXPECT_EQ(tokens[0].end, text.size());
    EXPECT_EQ(tokens[1].kind, braxwell::TokenKind::Comment);
    EXPECT_EQ(tokens[1].text, "/* which */");
    EXPECT_EQ(tokens[2].text, "-- the time");
    EXPECT_TRUE(braxwell::has_comment(text));
}

TEST(ExtractConstruct, DeepNestingStaysBounded) {
    std::string text = "ts";
    for (int i = 0; i < 2000; ++i) text = "extract(day from " + text + ")";
    const auto tokens = braxwell::tokenize(text);
    ASSERT_FALSE(tokens.empty());
    // Laying it out goes only as deep as the nesting limit.
    ASSERT_TRUE(braxwell::is_extract_construct(tokens[0]));
    EXPECT_TRUE(braxwell::ir::format_extract_construct(tokens[0]).starts_with("extract (day from "));
}

// The runs between top-level commas keep their white space (so that they
// can be written back), and a stray closer hides the commas after it.
TEST(SplitTokenRunAtCommas, CutsOnlyAtTopLevel) {
    const struct {
        const char* text;
        std::vector<std::string> runs;
    } cases[] = {
        {"a, f(b, c), d[1, 2]", {"a", " f(b, c)", " d[1, 2]"}},
        {", a,", {"", " a", ""}},
        {"", {""}},
        {"a) , b", {"a) , b"}},
    };
    for (const auto& c : cases) {
        const std::vector<braxwell::Token> tokens = braxwell::tokenize(c.text);
        std::vector<std::string> runs;
        for (const auto run : braxwell::split_token_run_at_commas(tokens)) {
            const std::size_t start = run.empty() ? 0 : run.front().start;
            runs.emplace_back(run.empty() ? "" : std::string(c.text).substr(start, run.back().end - start));
        }
        EXPECT_EQ(runs, c.runs) << c.text;
    }
}

}  // namespace
