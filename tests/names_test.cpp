/*
 * Checks, through tables of inputs and expected results, how names, tokens, roles and option lists
 * become SQL text, how option strings are ordered, and how routine bodies are found. Token tests
 * either build tokens by hand or run the tokenizer and then drop the white space, so an index
 * there counts code tokens and not characters. Where a function can decline, the tables hold a
 * null pointer or an empty optional, which is kept apart from an empty string. Loops stream the
 * input into each failure message, so a failing row can be told from its neighbours.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "layout/layout.hpp"
#include "text/routine_text.hpp"
#include "text/token.hpp"
#include "vocab/names.hpp"

namespace {

using namespace braxwell::sql_ddl;
using braxwell::Token;
using braxwell::TokenKind;

// Quoting here is unconditional: each inner quote is doubled, then one pair goes around the whole.
// Nothing is trimmed or folded, and an empty name still gives a pair of quotes.
TEST(Names, QuoteIdentifierDoublesQuotesAndKeepsCase) {
    EXPECT_EQ(quote_identifier(""), "\"\"");
    EXPECT_EQ(quote_identifier("a\"b"), "\"a\"\"b\"");
    // Three quotes close the result: two are the doubled inner quote, the third ends the
    // identifier.
    EXPECT_EQ(quote_identifier("My \"x\""), "\"My \"\"x\"\"\"");
    EXPECT_EQ(quote_identifier(" sp "), "\" sp \"");
}

// A name stays bare only if reading it back unquoted gives the same name. Upper case would be
// folded, a leading digit or $ would not start a name, and some keyword classes cannot stand as a
// plain name. A non-ASCII letter is quoted as well.
TEST(Names, QuoteIdentifierIfNeeded) {
    const std::pair<const char*, const char*> cases[] = {
        {"data", "data"},  // an unreserved keyword may stand bare
        {"_x$1", "_x$1"},
        {"a$1", "a$1"},
        {"plain_name", "plain_name"},
        {"select", "\"select\""},    // reserved
        {"integer", "\"integer\""},  // column name keyword
        {"left", "\"left\""},        // type or function name keyword
        {"1x", "\"1x\""},
        {"$x", "\"$x\""},
        {"x-y", "\"x-y\""},
        {"Ab", "\"Ab\""},
        {"\xc3\xa9", "\"\xc3\xa9\""},
        {"", "\"\""},
        {"a b", "\"a b\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(quote_identifier_if_needed(text), expected) << text;
}

TEST(Names, QualifiedNameParts) {
    // Only a part that is exactly one star is the wildcard and stays bare; two stars are an
    // ordinary name and get quotes.
    EXPECT_EQ(quote_name_parts(std::string_view("*")), "*");
    EXPECT_EQ(quote_name_parts(std::string_view("**")), "\"**\"");
    // The list overload quotes part by part and keeps their number and order, so the star rule
    // holds in the middle of a list too.
    EXPECT_EQ(quote_name_parts(std::vector<std::string>{"s", "*", "T"}),
              (std::vector<std::string>{"\"s\"", "*", "\"T\""}));
    EXPECT_EQ(join_quoted_name_parts({"public", "T"}), "\"public\".\"T\"");
    EXPECT_EQ(join_quoted_name_parts({"t", "*"}), "\"t\".*");
    EXPECT_EQ(join_quoted_name_parts({"*"}), "*");
    // Dots are written between parts only, so an empty list joins to empty text and not to a lone
    // dot.
    EXPECT_EQ(join_quoted_name_parts({}), "");
}

// The text is read as a dotted name: unquoted parts fold to lower case, quoted parts keep theirs,
// and a dot inside quotes does not split. It is all or nothing: if one part is no name, the whole
// text comes back unquoted, with only the outer spaces removed.
TEST(Names, QuoteQualifiedNameText) {
    const std::pair<const char*, const char*> cases[] = {
        {" Sales.\"Big Order\" ", "\"sales\".\"Big Order\""},
        {"s.*", "\"s\".*"},
        {"\"A.B\".c", "\"A.B\".\"c\""},
        {"\"a\"\"b\"", "\"a\"\"b\""},
        {"Sch . Tab", "\"sch\".\"tab\""},
        {"_x$1.é", "\"_x$1\".\"é\""},
        // A part that is no name: the text as written, never a name made of
        // punctuation, a constant or an empty part.
        {" ) ", ")"},
        {"1", "1"},
        {"'x'", "'x'"},
        {"a..b", "a..b"},
        {"a.", "a."},
        {"a b.c", "a b.c"},
        {"f(a.b).c", "f(a.b).c"},
        {"U&\"x\"", "U&\"x\""},
        {"\"a\"b", "\"a\"b"},
        {"\"open", "\"open"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(quote_qualified_name_text(text), expected) << text;
}

// Builds a token without the tokenizer. The kind decides where the content goes: a qualified name
// has its pieces in parts and an empty text, while a dollar-quoted string has its delimiter in
// text and its body as the first part.
Token make(TokenKind kind, std::string text, std::vector<std::string> parts = {}) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.parts = std::move(parts);
    return t;
}

// The two functions differ on keywords: token_text keeps the spelling, so Table stays Table, while
// quote_name_token folds it to "table" in quotes. An identifier's text is held without its outer
// quotes, so both put them back; a literal's text already includes its quotes and is written
// unchanged.
TEST(Names, TokenTextAndQuotedNameToken) {
    struct Case {
        Token token;
        const char* text;
        const char* name;  // nullptr: no name
    };
    const Case cases[] = {
        {make(TokenKind::Keyword, "table"), "table", "\"table\""},
        {make(TokenKind::Keyword, "Table"), "Table", "\"table\""},
        {make(TokenKind::Identifier, "My\"T"), "\"My\"\"T\"", "\"My\"\"T\""},
        {make(TokenKind::QualifiedName, "", {"s", "T"}), "\"s\".\"T\"", "\"s\".\"T\""},
        {make(TokenKind::QualifiedName, "", {"t", "*"}), "\"t\".*", "\"t\".*"},
        {make(TokenKind::StringLiteral, "E'x\\'y'"), "E'x\\'y'", nullptr},
        {make(TokenKind::DollarQuoted, "$f$", {" body "}), "$f$ body $f$", nullptr},
        {make(TokenKind::Number, "1.5e3"), "1.5e3", nullptr},
        {make(TokenKind::Operator, "::"), "::", nullptr},
        {make(TokenKind::Punct, "("), "(", nullptr},
        {make(TokenKind::Comment, "-- c"), "-- c", nullptr},
        {make(TokenKind::Whitespace, " \n"), " \n", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(token_text(c.token), c.text) << c.text;
        const auto name = quote_name_token(c.token);
        // The null case needs its own branch, because comparing a std::string with a null
        // character pointer is undefined behaviour.
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.text;
        } else {
            EXPECT_FALSE(name.has_value()) << c.text;
        }
    }
}

TEST(Names, TokenTextsAndRoleNames) {
    const std::vector<Token> tokens = {make(TokenKind::Keyword, "select"), make(TokenKind::Identifier, "T"),
                                       make(TokenKind::Punct, ","), make(TokenKind::Number, "1")};
    // One text comes back for each token, in order and without joining, so the comma is an element
    // of its own.
    EXPECT_EQ(token_texts(tokens), (std::vector<std::string>{"select", "\"T\"", ",", "1"}));
    EXPECT_TRUE(token_texts({}).empty());

    struct Case {
        Token token;
        const char* role;  // nullptr: no role
    };
    // The token kind decides as much as the spelling: current_user as a keyword is the special
    // role and stays bare in lower case, but as an identifier it is quoted. The keyword user is
    // not among the special ones and becomes a quoted name. A dotted name is refused, since a role
    // belongs to no schema.
    const Case cases[] = {
        {make(TokenKind::Keyword, "current_user"), "current_user"},
        {make(TokenKind::Keyword, "CURRENT_ROLE"), "current_role"},
        {make(TokenKind::Keyword, "session_user"), "session_user"},
        {make(TokenKind::Keyword, "user"), "\"user\""},
        {make(TokenKind::Identifier, "public"), "public"},  // quoted or not: the PUBLIC pseudo-role
        {make(TokenKind::Identifier, "Public"), "\"Public\""},
        {make(TokenKind::Identifier, "current_user"), "\"current_user\""},  // quoted: a plain name
        {make(TokenKind::Identifier, "alice"), "\"alice\""},
        {make(TokenKind::QualifiedName, "", {"s", "r"}), nullptr},
        {make(TokenKind::StringLiteral, "'bob'"), nullptr},
        {make(TokenKind::Number, "1"), nullptr},
    };
    for (const auto& c : cases) {
        const auto role = format_role_name(c.token);
        if (c.role) {
            EXPECT_EQ(role, c.role) << c.token.text;
        } else {
            EXPECT_FALSE(role.has_value()) << c.token.text;
        }
    }
}

// Letter case is ignored on both sides, but the kind must be Keyword. The last two rows guard
// against a prefix comparison in either direction.
TEST(Names, TokenIsKeyword) {
    EXPECT_TRUE(token_is_keyword(make(TokenKind::Keyword, "none"), "NONE"));
    EXPECT_TRUE(token_is_keyword(make(TokenKind::Keyword, "None"), "none"));
    EXPECT_FALSE(token_is_keyword(make(TokenKind::Identifier, "none"), "none"));
    EXPECT_FALSE(token_is_keyword(make(TokenKind::Keyword, "nones"), "none"));
    EXPECT_FALSE(token_is_keyword(make(TokenKind::Keyword, "non"), "none"));
}

TEST(Names, FindClosingParen) {
    // The text is tokenized without white space so indexes count code tokens.
    auto tokens_of = [](std::string_view text) {
        std::vector<Token> tokens = braxwell::tokenize(text);
        braxwell::strip_whitespace_tokens(tokens);
        return tokens;
    };
    const struct {
        const char* text;
        std::size_t start;
        // Counting begins at start, which need not be a bracket: "(" adds one, ")" takes one away,
        // and the answer is the ")" that brings the count from 1 to 0. From index 1 of "( a ( b )
        // )" the count is 1 at index 2 and 0 at index 4.
        std::optional<std::size_t> close;
    } cases[] = {
        {"( a ( b ) )", 0, 5},
        {"( a ( b ) )", 2, 4},
        {"( a ( b ) )", 1, 4},
        {"( a ( b ) )", 3, std::nullopt},  // no "(" counted before the first ")": nothing answers
        {"f ( [ a ) ] )", 1, 4},           // square brackets do not count
        {"( ')' )", 0, 2},                 // a bracket inside a literal is no Punct
        {") ( x )", 0, std::nullopt},      // the counter goes below zero and never comes back from 1
        {") ( ( x ) )", 0, 4},             // back to 1 after the stray ")", so the inner pair answers
        {"( a", 0, std::nullopt},
        {"( a )", 9, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokens_of(c.text);
        EXPECT_EQ(find_closing_paren(tokens, c.start), c.close) << c.text << " from " << c.start;
        // The pointers refer to elements of tokens, so that vector must stay alive and unchanged
        // while refs is used. Both overloads must give the same answer.
        std::vector<const Token*> refs;
        for (const Token& token : tokens) refs.push_back(&token);
        EXPECT_EQ(find_closing_paren(refs, c.start), c.close) << c.text << " from " << c.start;
        const std::vector<Token> copies = copy_tokens(refs);
        // An assertion that stops the test, because the loop below indexes tokens by the size of
        // copies.
        ASSERT_EQ(copies.size(), tokens.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i].kind, tokens[i].kind);
            EXPECT_EQ(copies[i].text, tokens[i].text);
        }
    }
}

TEST(Names, LeadingWords) {
    // The word matches without regard to case, and a letter, digit or underscore after it spoils
    // the match. The bytes of a non-ASCII letter do not, as the last row shows.
    const std::tuple<const char*, const char*, bool> starts[] = {
        {"Primary key", "primary", true},  {"primary", "PRIMARY", true},      {"primary(a)", "primary", true},
        {"primary_key", "primary", false}, {"primary1", "primary", false},    {"primaryx", "primary", false},
        {"prim", "primary", false},        {"\"primary\"", "primary", false}, {"primary\xc3\xa9", "primary", true},
    };
    for (const auto& [text, word, expected] : starts) EXPECT_EQ(starts_with_word(text, word), expected) << text;

    // Stripping is stricter about what follows: white space, "(" or the end, so a comma refuses.
    // It also takes the word in double quotes. The rest keeps its leading white space, and an
    // empty rest means the word was the whole text, unlike nullopt.
    const std::tuple<const char*, const char*, std::optional<std::string_view>> strips[] = {
        {"CHECK (a > 0)", "check", " (a > 0)"},
        {"check(a)", "check", "(a)"},
        {"check", "check", ""},
        {"\"CHECK\"\t(a)", "check", "\t(a)"},
        {"\"check\"", "check", ""},
        {"check\n x", "check", "\n x"},
        {"checks (a)", "check", std::nullopt},
        {"check,a", "check", std::nullopt},
        {"\"check (a)", "check", std::nullopt},
        {"chec", "check", std::nullopt},
    };
    for (const auto& [text, word, expected] : strips) EXPECT_EQ(strip_leading_word(text, word), expected) << text;
}

TEST(Names, ParenthesizedItems) {
    // open is the index of the opening bracket among the code tokens; bare chooses whether names
    // that need no quotes are written without them.
    auto items_of = [](std::string_view text, std::size_t open, bool bare) {
        std::vector<Token> tokens = braxwell::tokenize(text);
        braxwell::strip_whitespace_tokens(tokens);
        return format_parenthesized_items(tokens, open, bare);
    };
    using Items = std::vector<std::string>;
    EXPECT_EQ(items_of("(fillfactor=70, autovacuum_enabled = FALSE)", 0, true),
              (Items{"fillfactor = 70", "autovacuum_enabled = false"}));
    EXPECT_EQ(items_of("(fillfactor=70, autovacuum_enabled = FALSE)", 0, false),
              (Items{"\"fillfactor\" = 70", "\"autovacuum_enabled\" = false"}));
    // After "=" a name is bare where it may be; a reserved word or upper case stays quoted.
    EXPECT_EQ(items_of("(a = \"select\", b = \"X\", c = y)", 0, false),
              (Items{"\"a\" = \"select\"", "\"b\" = \"X\"", "\"c\" = y"}));
    // The bracket is token 1 here, after with. A sign is joined to the number that follows it.
    EXPECT_EQ(items_of("with (a = -1, b = +2)", 1, true), (Items{"a = -1", "b = +2"}));
    // An empty item between two commas is kept as empty text, and tokens after the closing bracket
    // are ignored. A comma right before that bracket, as in the next check, adds no item.
    EXPECT_EQ(items_of("(a, , b) tail", 0, true), (Items{"a", "", "b"}));
    EXPECT_EQ(items_of("(a,)", 0, true), (Items{"a"}));
    EXPECT_EQ(items_of("(locale 'C', s.T)", 0, true), (Items{"locale 'C'", "s.t"}));
    EXPECT_EQ(items_of("(\"S\".t)", 0, false), (Items{"\"S\".\"t\""}));
    // One refused item refuses the whole list. Among the reasons are an empty list, nested
    // brackets, a sign without "=" before it or a number after it, a comment, and a missing
    // closing bracket.
    for (const char* refused : {"()", "(a = (1))", "(a = 1 * 2)", "(- 1)", "(a = - b)", "(a = -)", "(a := 1)", "(a; b)",
                                "(a -- c\n)", "(a"}) {
        EXPECT_FALSE(items_of(refused, 0, true).has_value()) << refused;
    }
    // open must point at a "(": index 1 is the name a, and index 7 lies past the end.
    EXPECT_FALSE(items_of("(a)", 1, true).has_value());
    EXPECT_FALSE(items_of("(a)", 7, true).has_value());
}

TEST(OptionOrder, IndexOfTheLongestMatchingName) {
    // format is listed twice on purpose, at 1 and 4, to show which of two equal names answers. The
    // list has five entries, so 5 is the index for an item that matches none.
    constexpr std::array<std::string_view, 5> order = {"input", "format", "force", "force_not_null", "format"};
    const std::pair<const char*, std::size_t> cases[] = {
        {"input = x", 0},  {"input=x", 0},    {"INPUT(1)", 0},
        {"input\tx", 0},   {"input", 0},      {"force_not_null (a)", 3},  // the longer name wins
        {"force x", 2},    {"format csv", 4},                             // of equal names the later one
        {"inputs = 1", 5}, {"input-x", 5},    {"\"Input\" = 1", 5},
        {"", 5},
    };
    for (const auto& [item, index] : cases) EXPECT_EQ(braxwell::option_order_index(order, item), index) << item;
    // With no names to match, the index for an unknown item is the list's size, here 0.
    EXPECT_EQ(braxwell::option_order_index({}, "input"), 0u);
}

TEST(OptionOrder, SortIsStableWithUnknownItemsLast) {
    constexpr std::array<std::string_view, 3> order = {"format", "delimiter", "header"};
    // The keys are header 2, zzz 3, format csv 0, yyy 3, delimiter 1 and FORMAT text 0. Equal keys
    // keep their input order, so zzz stays before yyy.
    const std::vector<std::string> sorted =
        braxwell::sort_strings_by({"header", "zzz", "format csv", "yyy", "delimiter ','", "FORMAT text"}, order);
    EXPECT_EQ(sorted, (std::vector<std::string>{"format csv", "FORMAT text", "delimiter ','", "header", "zzz", "yyy"}));

    // Long lists keep equal keys in input order too.
    std::vector<std::string> items;
    // Odd numbers get the known name header and even ones an unknown name, so 15 items share each
    // key. Thirty items matter because an unstable sort can leave a short list in order by chance.
    for (int i = 0; i < 30; ++i) items.push_back((i % 2 ? "header " : "other ") + std::to_string(i));
    const auto long_sorted = braxwell::sort_strings_by(items, order);
    ASSERT_EQ(long_sorted.size(), items.size());
    // The i-th header item carries the i-th odd number, 2i + 1, and the i-th unknown item the even
    // number 2i, starting at position 15.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(long_sorted[i], "header " + std::to_string(2 * i + 1));
        EXPECT_EQ(long_sorted[15 + i], "other " + std::to_string(2 * i));
    }
    EXPECT_TRUE(braxwell::sort_strings_by({}, order).empty());
}

// AS, RETURN and BEGIN ATOMIC each count as a body clause, and a second one in the same CREATE
// FUNCTION or PROCEDURE gives true. A semicolon inside BEGIN ATOMIC does not end the statement.
// Without its END the body runs on, so a RETURN in it is no second clause; two strings after one
// AS are a single clause too.
TEST(RoutineBodies, DuplicateBodyClauses) {
    const std::pair<const char*, bool> cases[] = {
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$ RETURN 1", true},
        {"create or replace function f() returns int as 'a' language sql as 'b'", true},
        {"CREATE PROCEDURE p() AS $$ $$ BEGIN ATOMIC END", true},
        {"CREATE FUNCTION f() RETURNS int RETURN (SELECT 1) AS $$x$$", true},
        // A CASE ... END inside BEGIN ATOMIC does not end the body.
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; SELECT CASE WHEN true THEN 2 END; END RETURN 3", true},
        {"CREATE FUNCTION f() RETURNS int LANGUAGE sql AS $$ select 1 $$", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1", false},
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; END", false},
        {"CREATE FUNCTION f() RETURNS int BEGIN ATOMIC SELECT 1; RETURN 2", false},
        {"CREATE FUNCTION f() RETURNS int AS 'obj', 'sym' LANGUAGE c", false},
        // Parentheses and what follows the first ";" do not count.
        {"CREATE FUNCTION f(a int DEFAULT (RETURN 1)) RETURNS TABLE (return int) RETURN 1", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1; RETURN 2", false},
        {"CREATE FUNCTION f() RETURNS int RETURN 1 + (SELECT 2 AS x)", false},
        // Not a routine.
        {"SELECT 1 AS 'a', 2 AS 'b'", false},
        {"\"create\" function f() as 'a' as 'b'", false},
        {"CREATE TRIGGER t RETURN 1 RETURN 2", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(braxwell::has_duplicate_body(text), expected) << text;
}

TEST(RoutineBodies, BeginAtomicSpans) {
    using braxwell::Range;
    const std::string text = "CREATE FUNCTION f() BEGIN ATOMIC SELECT CASE WHEN x THEN 1 END; END";
    // A span begins right after the six letters of ATOMIC and stops where the closing END begins,
    // so neither word is part of it. The search for END runs from the back to pass over the one
    // that closes CASE.
    const std::size_t start = text.find("ATOMIC") + 6;
    const std::size_t end = text.rfind("END");
    EXPECT_EQ(braxwell::begin_atomic_spans(text), (std::vector<Range>{{start, end}}));

    const std::string open = "CREATE FUNCTION f() begin  atomic select 1;";
    // With no END the span reaches the end of the text. The two spaces between begin and atomic do
    // not matter.
    EXPECT_EQ(braxwell::begin_atomic_spans(open), (std::vector<Range>{{open.find("atomic") + 6, open.size()}}));

    const std::string two = "begin atomic a; end; (begin atomic b; end) begin atomic c; end";
    const auto spans = braxwell::begin_atomic_spans(two);
    // The block in brackets is not reported, which leaves the first and the third. The size is
    // asserted before the spans are indexed.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(two.substr(spans[0].start, spans[0].end - spans[0].start), " a; ");
    EXPECT_EQ(two.substr(spans[1].start, spans[1].end - spans[1].start), " c; ");

    EXPECT_TRUE(braxwell::begin_atomic_spans("select 'begin atomic' end").empty());
}

}  // namespace
