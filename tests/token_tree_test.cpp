#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ir/token_tree.hpp"
#include "text/token.hpp"

namespace braxwell::ir {
namespace {

// A tree as a short text: atoms as kind letter ":" text (W word, N name,
// Q qualified name with parts joined by "|", # number, O operator, P punct),
// texts as S/L/B ":" text, groups as their bracket, children and the
// matching closer. Deeper than the tests need is cut off.
std::string describe(const std::vector<TreeItem>& items, int depth = 0);

std::string describe(const TreeItem& item, int depth) {
    switch (item.kind) {
        case ItemKind::Atom: {
            static constexpr const char* LETTERS = "WNQ#OP";
            std::string out = std::string(1, LETTERS[static_cast<int>(item.atom.kind)]) + ":";
            if (item.atom.kind != AtomKind::QualifiedName) return out + item.atom.text;
            for (std::size_t i = 0; i < item.atom.parts.size(); ++i) {
                if (i > 0) out += '|';
                out += item.atom.parts[i];
            }
            return out;
        }
        case ItemKind::Text:
            return std::string(1, "SLB"[static_cast<int>(item.style)]) + ":" + item.text;
        case ItemKind::Group:
            if (depth > 20) return "...";
            return std::string(1, item.open) + describe(item.children, depth + 1) + (item.open == '[' ? "]" : ")");
    }
    return "?";
}

std::string describe(const std::vector<TreeItem>& items, int depth) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ' ';
        out += describe(items[i], depth);
    }
    return out;
}

std::string tree(std::string_view text) { return describe(parse_tree(text)); }

TEST(TokenTreeTest, ShapesOfTheTree) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {" \n\t ", ""},
        {"SELECT", "W:select"},
        {"f(a, b)", "N:f (N:a P:, N:b)"},
        {"x::int[]", "N:x O::: W:int []"},
        {"\"Foo\"\"x\" . s.* ; {a}", "Q:Foo\"x|s|* P:; P:{ N:a P:}"},
        {"(t) . s ; {a}", "(N:t) P:. N:s P:; P:{ N:a P:}"},
        {"$1 + 2.5e3", "#:$1 O:+ #:2.5e3"},
        // Unbalanced brackets: unclosed groups run to the end, stray closers stay.
        {"a)", "N:a P:)"},
        {"(a", "(N:a)"},
        {"[a)", "[N:a P:)]"},
        {"((a) b", "((N:a) N:b)"},
        {"(a]) ]", "(N:a P:]) P:]"},
        {"f(g[1], (2))", "N:f (N:g [#:1] P:, (#:2))"},
        // Adjacent literals join line by line; a dollar quote or comment
        // breaks the join, and so does a bracket. Two literals on one line
        // are two constants, never one.
        {"'a'\n'b'\n'c'", "S:'a'\n'b'\n'c'"},
        {"'a'  \r\n  'b' 'c'", "S:'a'\n'b' S:'c'"},
        {"'a' 'b'", "S:'a' S:'b'"},
        {"$$x$$ 'b'", "S:$$x$$ S:'b'"},
        {"'a' $t$x$t$", "S:'a' S:$t$x$t$"},
        {"'a' -- c\n'b'", "S:'a' -- c\n'b'"},
        {"'a' /* c */\n'b'", "S:'a' B:/* c */ S:'b'"},
        {"'a' ('b')", "S:'a' (S:'b')"},
        {"$f$unterminated", "S:$f$unterminated$f$"},
        // UESCAPE joins only a U& literal and a following literal.
        {"U&'d!0061t' UESCAPE '!'", "S:U&'d!0061t' uescape '!'"},
        {"u&'x' \"uescape\" '!' 'y'", "S:u&'x' uescape '!' S:'y'"},
        {"u&'x' uescape '!'\n'y'", "S:u&'x' uescape '!'\n'y'"},
        {"U&'x' uescape", "S:U&'x' N:uescape"},
        {"'x' uescape '!'", "S:'x' W:uescape S:'!'"},
        {"/* a -- b */ -- c", "B:/* a -- b */ L:-- c"},
    };
    for (const auto& c : cases) EXPECT_EQ(tree(c.text), c.expected) << c.text;
}

TEST(TokenTreeTest, BuildTreeStopsAtItsTerminator) {
    std::vector<Token> tokens = tokenize("a, (b)) c");
    strip_whitespace_tokens(tokens);
    std::size_t cursor = 0;
    EXPECT_EQ(describe(build_tree(tokens, cursor, ')')), "N:a P:, (N:b)");
    EXPECT_EQ(cursor, 6u);
    EXPECT_EQ(describe(build_tree(tokens, cursor)), "N:c");
    EXPECT_EQ(cursor, tokens.size());

    // A comment's style is read from its text, leading blanks skipped.
    const std::vector<Token> comments = {Token{TokenKind::Comment, 0, 0, "  -- x", {}},
                                         Token{TokenKind::Comment, 0, 0, "-", {}},
                                         Token{TokenKind::Comment, 0, 0, "/* -- */", {}}};
    cursor = 0;
    EXPECT_EQ(describe(build_tree(comments, cursor)), "L:  -- x B:- B:/* -- */");
}

TEST(TokenTreeDeathTest, WhitespaceReachingTheBuilderStops) {
    const std::vector<Token> tokens = tokenize("a b");
    std::size_t cursor = 0;
    EXPECT_DEATH(build_tree(tokens, cursor), "whitespace is filtered before parsing");
}

TEST(TokenTreeTest, RenderAtomAndPlainText) {
    EXPECT_EQ(render_atom(make_name("a\"b").atom), "\"a\"\"b\"");
    EXPECT_EQ(render_atom(make_name("select").atom), "\"select\"");
    EXPECT_EQ(render_atom(make_qualified_name({"s", "*"}).atom), "\"s\".*");
    EXPECT_EQ(render_atom(make_qualified_name({"S", "t\"x"}).atom), "\"S\".\"t\"\"x\"");
    EXPECT_EQ(render_atom(make_punct(';').atom), ";");
    EXPECT_EQ(render_atom(make_word("select").atom), "select");
    EXPECT_EQ(render_atom(make_operator("operator(pg_catalog.+)").atom), "operator(pg_catalog.+)");
    EXPECT_EQ(render_atom(make_number("1e5").atom), "1e5");

    EXPECT_EQ(plain_item_text(make_word("and")), "and");
    EXPECT_EQ(plain_item_text(make_operator("::")), "::");
    EXPECT_EQ(plain_item_text(make_punct('.')), ".");
    for (const TreeItem& item : {make_punct(','), make_name("a"), make_number("1"), make_qualified_name({"a", "b"}),
                                 make_text(TextStyle::StringLiteral, "'x'"), make_group('(', {make_word("and")})}) {
        EXPECT_EQ(plain_item_text(item), "") << describe(item, 0);
    }
}

TEST(TokenTreeTest, KeywordsStandingAsNames) {
    // Each case names the fragment and the tree it gives; N: marks a keyword
    // word read as a name, W: one that stays a keyword.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        // A list element that ends at ")", "," or a clause keyword.
        {"select a, value from t", "W:select N:a P:, N:value W:from N:t"},
        {"select value from t", "W:select W:value W:from N:t"},
        {"f(value)", "N:f (N:value)"},
        {"f(a, type) where", "N:f (N:a P:, N:type) W:where"},
        // After BY, unless a literal, subscript or multi-word type follows.
        {"order by date, type", "W:order W:by N:date P:, N:type"},
        {"group by type", "W:group W:by N:type"},
        {"order by double precision", "W:order W:by W:double W:precision"},
        {"order by date '2020-01-01'", "W:order W:by W:date S:'2020-01-01'"},
        {"order by timestamp with time zone", "W:order W:by W:timestamp W:with W:time W:zone"},
        {"order by value[1]", "W:order W:by W:value [#:1]"},
        {"order by value", "W:order W:by N:value"},
        {"partition by value", "W:partition W:by N:value"},
        {"search depth first by value set ordinal", "N:search N:depth W:first W:by N:value W:set N:ordinal"},
        // A BY that opens no such list puts no name after it: the alias or
        // type named by, BY VALUE, BY DEFAULT.
        {"update t by set x = 1", "W:update N:t W:by W:set N:x O:= #:1"},
        {"x::by from t", "N:x O::: W:by W:from N:t"},
        {"passing by value x", "W:passing W:by W:value N:x"},
        // A keyword standing as a name is a name to the rules after it.
        {"update t as by set x = 1", "W:update N:t W:as N:by W:set N:x O:= #:1"},
        {"select x as as from t", "W:select N:x W:as N:as W:from N:t"},
        {"select x as by, y as as", "W:select N:x W:as N:by P:, N:y W:as N:as"},
        // After AS, except for the type of XMLSERIALIZE and TREAT.
        {"select x as value", "W:select N:x W:as N:value"},
        {"xmlserialize(document x as text)", "W:xmlserialize (W:document N:x W:as W:text)"},
        {"xmlserialize(document (x) as text)", "W:xmlserialize (W:document (N:x) W:as W:text)"},
        {"treat(x as text)", "W:treat (N:x W:as W:text)"},
        {"treat(f(x as text))", "W:treat (N:f (N:x W:as N:text))"},
        // Field selection: any word after the dot names the field.
        {"(t).value", "(N:t) P:. N:value"},
        {"(t).select", "(N:t) P:. N:select"},
        {"(t).left", "(N:t) P:. N:left"},
        // Before "(" or "." a keyword is a function or qualifier.
        {"value(1)", "W:value (#:1)"},
        // first / last / inner decide on their own, even at the start.
        {"coalesce(a, first)", "W:coalesce (N:a P:, N:first)"},
        {"order by x nulls first", "W:order W:by N:x W:nulls W:first"},
        {"first", "N:first"},
        {"last + 1", "N:last O:+ #:1"},
        {"inner", "N:inner"},
        {"inner join", "W:inner W:join"},
        {"value", "W:value"},
        // Per-word exceptions.
        {"trim(both from x)", "W:trim (W:both W:from N:x)"},
        {"f(both)", "N:f (N:both)"},
        {"f(character varying)", "N:f (W:character W:varying)"},
        {"f(rows from)", "N:f (W:rows W:from)"},
        {"f(rows)", "N:f (N:rows)"},
        {"group by grouping sets", "W:group W:by W:grouping W:sets"},
        {"f(default, null, true)", "N:f (W:default P:, W:null P:, W:true)"},
        // The first word of a subquery or nested statement.
        {"(values (1))", "(W:values (#:1))"},
        {"x (values)", "N:x (N:values)"},
        {"x (a, values)", "N:x (N:a P:, N:values)"},
        {"(select 1)", "(W:select #:1)"},
        {"(with)", "(W:with)"},
        {"(date)", "(N:date)"},
    };
    for (const auto& c : cases) EXPECT_EQ(tree(c.text), c.expected) << c.text;
}

TEST(TokenTreeTest, NameDecisionIsTheSameOneByOneAndForTheFragment) {
    // collect_keyword_names pairs the brackets once for the whole fragment;
    // it must agree with asking each token on its own.
    for (const std::string text :
         {"xmlserialize(a as text) as text", ") ) treat ( ( x ) as text ) as value", "treat(( as text",
          "f(x as date), xmlserialize(content (select 1) as varchar), y as first", "as value"}) {
        std::vector<Token> tokens = tokenize(text);
        strip_whitespace_tokens(tokens);
        std::vector<std::size_t> one_by_one;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (is_keyword_as_name(tokens, i)) one_by_one.push_back(i);
        }
        EXPECT_EQ(collect_keyword_names(tokens), one_by_one) << text;
    }
    std::vector<Token> tokens = tokenize("x as value");
    strip_whitespace_tokens(tokens);
    EXPECT_FALSE(is_keyword_as_name(tokens, 0));  // an identifier
    EXPECT_TRUE(is_keyword_as_name(tokens, 2));
    EXPECT_FALSE(is_keyword_as_name(tokens, 99));  // no such token
}

TEST(TokenTreeTest, UnquotedName) {
    const struct {
        TreeItem item;
        std::optional<std::string> expected;
    } cases[] = {
        {make_name("user_id"), "user_id"},
        {make_name("value"), "value"},                // unreserved keyword
        {make_name("Foo"), std::nullopt},             // upper case needs quotes
        {make_name("\xc3\xa4rger"), "\xc3\xa4rger"},  // ärger
        {make_name("\xc3\x84rger"), std::nullopt},    // Ärger
        {make_name("\xe2\x84\x82"), std::nullopt},    // ℂ: upper case without a lower-case form
        {make_name("\xc7\x85"), "\xc7\x85"},          // ǅ: title case, not upper case
        {make_name("select"), std::nullopt},          // reserved
        {make_name("int"), std::nullopt},             // ColName
        {make_name("left"), std::nullopt},            // TypeFuncName
        {make_word("count"), "count"},
        {make_word("COUNT"), "count"},
        {make_qualified_name({"a", "b"}), std::nullopt},
        {make_number("1"), std::nullopt},
        {make_text(TextStyle::StringLiteral, "'a'"), std::nullopt},
        {make_group('(', {make_name("a")}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(unquoted_name(c.item), c.expected) << describe(c.item, 0);
}

TEST(TokenTreeTest, DeepNestingNeedsNoStack) {
    constexpr std::size_t DEPTH = 100000;
    const std::string balanced = std::string(DEPTH, '(') + "x" + std::string(DEPTH, ')');
    const std::string unclosed = std::string(DEPTH / 2, '[') + std::string(DEPTH / 2, '(') + "x";
    for (const std::string& text : {balanced, unclosed}) {
        std::vector<TreeItem> items = parse_tree(text);
        ASSERT_EQ(items.size(), 1u);
        std::size_t depth = 0;
        const TreeItem* item = &items[0];
        while (item->kind == ItemKind::Group && item->children.size() == 1) {
            item = &item->children[0];
            ++depth;
        }
        EXPECT_EQ(depth, DEPTH);
        EXPECT_EQ(describe(*item, 0), "N:x");

        // Copies are deep and independent; comparing and destroying them
        // walk the same depth.
        std::vector<TreeItem> copy = items;
        EXPECT_TRUE(copy == items);
        TreeItem* leaf = &copy[0];
        while (!leaf->children.empty()) leaf = &leaf->children[0];
        leaf->atom.text = "y";
        EXPECT_FALSE(copy == items);
        copy = items;
        EXPECT_TRUE(copy == items);
    }
}

TEST(TokenTreeTest, CopiesAndComparisonsOfSmallTrees) {
    std::vector<TreeItem> items = parse_tree("f(a, [b]) 'x'");
    TreeItem group = items[1];
    group = group.children[2];  // assigning from a part of itself
    EXPECT_EQ(describe(group, 0), "[N:b]");
    TreeItem same = group;
    EXPECT_TRUE(same == group);
    same.open = '(';
    EXPECT_FALSE(same == group);
    // Only the fields of the item's kind count.
    TreeItem word = make_word("a");
    TreeItem other = make_word("a");
    other.text = "unused";
    EXPECT_TRUE(word == other);
    EXPECT_FALSE(make_word("a") == make_name("a"));
    EXPECT_FALSE(make_text(TextStyle::LineComment, "--") == make_text(TextStyle::BlockComment, "--"));
}

}  // namespace
}  // namespace braxwell::ir
