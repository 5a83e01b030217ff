#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ir/expr.hpp"
#include "ir/items.hpp"
#include "ir/special_call.hpp"
#include "ir/token_tree.hpp"
#include "tab_notation.hpp"
#include "test_support.hpp"

namespace braxwell::ir {
namespace {

// A special call read from SQL text and normalised: the name, then each
// part written on one line (names quoted, keywords bare), parts separated
// by " | ".
std::string normalized(std::string_view text) {
    const std::vector<TreeItem> items = parse_tree(text);
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    if (!exprs || exprs->size() != 1) return "<not one expression>";
    const SpecialCallExpr* call = exprs->front().as<SpecialCallExpr>();
    if (call == nullptr) return "<not a special call>";
    const NormalizedSpecialCall n = normalize_special_call(*call->name, call->items);
    std::string out = n.name + ":";
    for (std::size_t i = 0; i < n.parts.size(); ++i) {
        out += i == 0 ? " " : " | ";
        out += render_plain_items(lower_to_items(n.parts[i]));
    }
    return out;
}

struct Case {
    std::string_view text;
    std::string_view expected;
};

TEST(NormalizeSpecialCall, TypesAndClauseWords) {
    const Case cases[] = {
        {"json_object('a' VALUE 1 RETURNING jsonb)", "json_object: 'a' value 1 returning jsonb"},
        {"JSON_OBJECT('a' value 1 returning character varying(10))", "json_object: 'a' value 1 returning varchar(10)"},
        {"json_object('a' VALUE 1, 'b' VALUE 2)", "json_object: 'a' value 1 | 'b' value 2"},
        {"json_array(1, 2 absent on null)", "json_array: 1 | 2 absent on null"},
        {"json_arrayagg(x order by y returning jsonb)", "json_arrayagg: \"x\" order by \"y\" returning jsonb"},
        // The path stays as written; the context item and the clauses after
        // the path are marked.
        {"json_value(doc, '$.a' RETURNING integer DEFAULT 0 ON ERROR)",
         "json_value: \"doc\" | '$.a' returning int4 default 0 on error"},
        {"json_query(js, '$' RETURNING text WITH WRAPPER)", "json_query: \"js\" | '$' returning text with wrapper"},
        {"json_exists(js, '$.a' PASSING 1 AS value ERROR ON ERROR)",
         "json_exists: \"js\" | '$.a' passing 1 as value error on error"},
        {"xmltable('/r' PASSING x COLUMNS id integer PATH 'id', ord FOR "
         "ORDINALITY)",
         "xmltable: '/r' passing \"x\" columns \"id\" int4 path 'id' | \"ord\" "
         "for ordinality"},
        {"json_table(js, '$' COLUMNS (a integer PATH '$.a', NESTED PATH '$.b' "
         "COLUMNS (c character varying(3))))",
         "json_table: \"js\" | '$' columns (\"a\" int4 path '$.a', nested path "
         "'$.b' columns (\"c\" varchar(3)))"},
        {"treat(x AS integer)", "treat: \"x\" as int4"},
        {"treat(f(x AS integer) AS integer)", "treat: \"f\" (\"x\" as \"integer\") as int4"},
        {"xmlserialize(CONTENT x AS character varying(5))", "xmlserialize: content \"x\" as varchar(5)"},
        {"xmlelement(NAME \"Foo\", xmlattributes(a AS b))",
         "xmlelement: name \"Foo\" | xmlattributes (\"a\" as \"b\")"},
        {"xmlroot(x, version '1.0', standalone yes)", "xmlroot: \"x\" | version '1.0' | standalone yes"},
        {"xmlparse(document '<a/>' preserve whitespace)", "xmlparse: document '<a/>' preserve whitespace"},
        {"json_array(select x from t)", "json_array: (select \"x\" from \"t\")"},
        {"json_object()", "json_object:"},
        {"xmlforest()", "xmlforest:"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalized(c.text), c.expected) << c.text;
}

TEST(NormalizeSpecialCall, NestedSpecialCallIsReadAgain) {
    const std::vector<TreeItem> items = parse_tree("xmlelement(name x, xmlattributes(a as b))");
    const std::optional<std::vector<Expr>> exprs = parse_expressions(items);
    ASSERT_TRUE(exprs && exprs->size() == 1);
    const SpecialCallExpr* call = exprs->front().as<SpecialCallExpr>();
    ASSERT_NE(call, nullptr);
    const NormalizedSpecialCall n = normalize_special_call(*call->name, call->items);
    ASSERT_EQ(n.parts.size(), 2U);
    EXPECT_EQ(n.parts[1].kind(), ExprKind::SpecialCall);
    // A quoted "xmlattributes" is a function of that name, not the special
    // form (the word is a ColName keyword): it keeps its quotes.
    const std::vector<TreeItem> quoted = {make_name("xmlattributes"), make_group('(', {make_name("a")})};
    EXPECT_EQ(render_plain_items(mark_nested_special_call_names(quoted)), "\"xmlattributes\" (\"a\")");
}

// Which names become keywords: names that must keep their quotes (upper
// case, reserved words) and names before a bracket stay.
TEST(ClauseWords, OnlyNamesThatMayStandBare) {
    const std::vector<TreeItem> items = {
        make_name("value"), make_name("Value"),
        make_name("null"),  make_name("returning"),
        make_name("other"), make_group('(', {make_name("format"), make_group('[', {make_name("path")})}),
    };
    EXPECT_EQ(render_plain_items(mark_json_clause_words(items)),
              "value \"Value\" \"null\" \"returning\" \"other\" (format [path])");
    const std::vector<TreeItem> xml = {make_name("name"), make_name("Name"), make_name("path"), make_group('(', {}),
                                       make_group('(', {make_name("content")})};
    EXPECT_EQ(render_plain_items(mark_xml_clause_words(xml)), "name \"Name\" \"path\" () (content)");
}

TEST(ClauseWords, DeepGroupsDoNotExhaustTheStack) {
    TreeItem deep = make_name("value");
    for (int i = 0; i < 200000; ++i) {
        std::vector<TreeItem> children;
        children.push_back(std::move(deep));
        deep = make_group('(', std::move(children));
    }
    const std::vector<TreeItem> items = {deep};
    const std::vector<TreeItem> marked = mark_json_clause_words(items);
    const TreeItem* inner = &marked.front();
    while (inner->kind == ItemKind::Group) inner = &inner->children.front();
    EXPECT_EQ(*inner, make_word("value"));
    // Parts this deep are kept as their items.
    const std::vector<Expr> parts = parse_special_call_parts(items);
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_LE(parts.front().depth(), MAX_EXPRESSION_DEPTH);
}

TEST(SpecialCallParts, SubListsAfterClauseWords) {
    const std::vector<TreeItem> items = mark_json_clause_words(parse_tree("columns (a int4, b text) , , x"));
    const std::vector<Expr> parts = parse_special_call_parts(items);
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(expr_debug_string(parts[0]), "(seq COLUMNS (paren (seq a INT4) (seq b TEXT)))");
    EXPECT_EQ(expr_debug_string(parts[1]), "(seq)");
    EXPECT_EQ(expr_debug_string(parts[2]), "x");
    EXPECT_TRUE(parse_special_call_parts(parse_tree(",")).empty());
    EXPECT_EQ(
        expr_debug_string(parse_special_call_part(mark_json_clause_words(parse_tree("default (1 + 2) on error")))),
        "(seq DEFAULT (paren (+ 1 2)) ON ERROR)");
}

// Every place where an XML or SQL/JSON function takes an argument in a
// restricted form (a c_expr: XMLEXISTS's and XMLTABLE's first argument,
// after PASSING with or without BY REF or BY VALUE, JSON_OBJECT's and
// JSON_OBJECTAGG's key before VALUE; a b_expr: XMLTABLE's PATH and
// DEFAULT, XMLNAMESPACES), written with brackets as pg_dump writes it, and
// every clause word before a bracketed argument of any form (CONTENT,
// DOCUMENT, VERSION): the clause word comes out bare and the bracket stays
// where the grammar needs it. Then words before a bracket that call a
// function of that name, where the grammar takes no clause word. Each
// output parses, means what the input means (no warning) and was run
// through psql 17.
TEST(XmlArgumentPlaces, BracketsStayWhereTheGrammarTakesOnlyThem) {
    struct Row {
        std::string_view input;
        std::string_view expected;  // in the notation of shown()
    };
    const Row rows[] = {
        {"select xmlexists(('//a'::text) passing (x)) from docs",
         R"(select⇥⇥⇥xmlexists ((text '//a') passing ("x"))↵⇥from⇥⇥"docs";↵)"},
        {"select xmlexists('//a' passing by ref ('<a/>'::xml))",
         R"(select⇥⇥⇥xmlexists ('//a' passing by ref (xml '<a/>'));↵)"},
        {"select xmlexists('//a' passing ((x)) by value) from docs",
         R"(select⇥⇥⇥xmlexists ('//a' passing ("x") by value)↵⇥from⇥⇥"docs";↵)"},
        {"select * from docs, xmltable(('/r'::text) passing (x) columns a int path ('a'::text), b text default "
         "('z'::text) path ('b')) t",
         R"(select⇥⇥⇥*↵⇥from⇥⇥"docs",↵⇥⇥⇥xmltable ((text '/r') passing ("x") columns "a" int4 path (text 'a'), )"
         R"("b" text default (text 'z') path ('b')) "t";↵)"},
        {"select * from docs, xmltable('/r' passing x columns c text default (('q'::text || t)) path (('c'::text || "
         "''::text)), d text path ('a' collate \"C\"), e bool default (t is null) path ('e')) t",
         R"(select⇥⇥⇥*↵⇥from⇥⇥"docs",↵⇥⇥⇥xmltable ('/r' passing "x" columns "c" text default (text 'q' || "t") )"
         R"(path (text 'c' || text ''), "d" text path ('a' collate "C"), "e" bool default ("t" is null) path ('e')) )"
         R"("t";↵)"},
        {"select * from docs, xmltable(xmlnamespaces(('http://x' collate \"C\") as n, default ('http://y'::text)), "
         "'/r' passing x columns a int) t",
         R"(select⇥⇥⇥*↵⇥from⇥⇥"docs",↵⇥⇥⇥xmltable (xmlnamespaces (('http://x' collate "C") as "n", default )"
         R"((text 'http://y')), '/r' passing "x" columns "a" int4) "t";↵)"},
        // An operator after the bracket makes it redundant in a b_expr.
        {"select * from docs, xmltable('/r' passing (x) by value columns a text default ('a') || 'b' path ('c') || "
         "'d') t",
         R"(select⇥⇥⇥*↵⇥from⇥⇥"docs",↵⇥⇥⇥xmltable ('/r' passing ("x") by value columns "a" text default 'a' || 'b' )"
         R"(path 'c' || 'd') "t";↵)"},
        {"select json_objectagg(('k' || t) value id) from docs",
         R"(select⇥⇥⇥json_objectagg (('k' || "t") value "id")↵⇥from⇥⇥"docs";↵)"},
        {"select json_object(('a'::text) value 1)", R"(select⇥⇥⇥json_object (↵⇥⇥⇥⇥(text 'a') value 1↵⇥⇥⇥);↵)"},
        {"select xmlparse(content ('<a/>')), xmlparse(document ('<a' || '/>') preserve whitespace)",
         R"(select⇥⇥⇥xmlparse (content ('<a/>')),↵⇥⇥⇥xmlparse (document ('<a' || '/>') preserve whitespace);↵)"},
        {"select xmlserialize(content ('<a/>'::xml) as text)",
         R"(select⇥⇥⇥xmlserialize (content (xml '<a/>') as text);↵)"},
        {"select xmlroot(('<a/>'::xml), version ('1.' || '0'), standalone yes)",
         R"(select⇥⇥⇥xmlroot ((xml '<a/>'), version ('1.' || '0'), standalone yes);↵)"},
        // Function calls: the first argument, PASSING's argument, a CASE,
        // a column of type path, an option's value, CONTENT's and
        // VERSION's arguments. A quoted "path" before a bracket is XMLTABLE's
        // PATH option to the grammar, and is written as the keyword.
        {"select xmlexists(passing(1) passing (x)) from docs",
         R"(select⇥⇥⇥xmlexists ("passing" (1) passing ("x"))↵⇥from⇥⇥"docs";↵)"},
        {"select xmlexists('//a' passing passing(1))", R"(select⇥⇥⇥xmlexists ('//a' passing "passing" (1));↵)"},
        {"select xmlexists(case when passing(1) is null then '//a' end passing (x)) from docs",
         R"(select⇥⇥⇥xmlexists (case when "passing" (1) is null then '//a' end passing ("x"))↵⇥from⇥⇥"docs";↵)"},
        {"select * from docs, xmltable('/r' passing (x) columns a path path ('a'), b text default path(1) path ('b'), "
         "c text \"path\" ('c')) t",
         R"(select⇥⇥⇥*↵⇥from⇥⇥"docs",↵⇥⇥⇥xmltable ('/r' passing ("x") columns "a" path path ('a'), "b" text )"
         R"(default "path" (1) path ('b'), "c" text path ('c')) "t";↵)"},
        {"select xmlserialize(document content(x) as text), xmlroot(x, version version(2)) from docs",
         R"(select⇥⇥⇥xmlserialize (document "content" ("x") as text),↵⇥⇥⇥xmlroot ("x", version "version" (2))↵)"
         R"(⇥from⇥⇥"docs";↵)"},
    };
    for (const Row& row : rows) {
        std::vector<Warning> warnings;
        EXPECT_EQ(brax_test::format_or_fail(std::string(row.input) + ";", {}, &warnings),
                  braxwell::testing::shown(row.expected))
            << row.input;
        EXPECT_TRUE(warnings.empty()) << row.input;
    }
    // VALUE is a keyword of the tree before a bracket too: only after BY is
    // it PASSING's clause word, elsewhere it calls value().
    std::vector<Warning> warnings;
    brax_test::format_or_fail("select xmlpi(name x, value(1)::text), xmlforest(value(1) || 'a' as v);", {}, &warnings);
    EXPECT_TRUE(warnings.empty());
}

// The one-line writing of items that hold a call (a window's definition,
// an expression the parser declines) finds the clause words by the same
// places.
TEST(XmlArgumentPlaces, ItemsWrittenOnOneLine) {
    EXPECT_EQ(render_items(parse_tree("xmlexists(passing(1) passing (x)) > xmlexists('a' passing by value (y))")),
              R"(xmlexists ("passing" (1) passing ("x")) > xmlexists ('a' passing by value ("y")))");
    EXPECT_EQ(render_items(parse_tree("xmltable('/r' passing (x) columns a path path ('a'))")),
              R"(xmltable ('/r' passing ("x") columns "a" path path ('a')))");
    EXPECT_EQ(render_items(parse_tree("xmlroot(xmlparse(content (t)), version ('1.0'))")),
              R"(xmlroot (xmlparse (content ("t")), version ('1.0')))");
}

TEST(ColumnDefinitions, NestedHandlerAndUntypedColumns) {
    const std::vector<TreeItem> items = parse_tree("a integer, nested path 'x' columns (b int), c for ordinality, d");
    int nested_calls = 0;
    const std::vector<TreeItem> out =
        canonicalize_column_definitions(items, [&nested_calls](std::span<const TreeItem> definition) {
            ++nested_calls;
            return std::vector<TreeItem>{definition.begin(), definition.end()};
        });
    EXPECT_EQ(nested_calls, 1);
    // Clause words are not marked here: that is a step of its own.
    EXPECT_EQ(render_plain_items(out),
              "\"a\" int4, \"nested\" \"path\" 'x' \"columns\" (\"b\" int), "
              "\"c\" for ordinality, \"d\"");
}

}  // namespace
}  // namespace braxwell::ir
