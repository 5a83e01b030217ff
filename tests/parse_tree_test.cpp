#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pg/pg_parser.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

namespace {

using braxwell::pg::ParseTrees;
using braxwell::pg::TreeKind;
namespace fs = std::filesystem;

// libpg_query's JSON writes every location in the text; the tree leaves
// them out (but not CREATE TABLESPACE's location, a path), the location of
// a JSON_TABLE path's name too.
void drop_locations(rapidjson::Value& value) {
    if (value.IsObject()) {
        for (const char* member : {"location", "name_location"}) {
            if (value.HasMember(member) && value[member].IsNumber()) value.RemoveMember(member);
        }
        for (auto& m : value.GetObject()) drop_locations(m.value);
    } else if (value.IsArray()) {
        for (auto& item : value.GetArray()) drop_locations(item);
    }
}

ParseTrees trees_of(const std::string& text) {
    ParseTrees trees;
    braxwell::pg::parse_bodies(text, {.trees = &trees});
    return trees;
}

// Each statement's tree, written as JSON, is libpg_query's own JSON of the
// statement (member order aside), locations left out; and the statements
// have the locations and lengths that libpg_query gives them.
void expect_trees_match(const std::string& text, const std::string& where) {
    const ParseTrees trees = trees_of(text);
    const auto json = braxwell::pg::parse_json(text);
    if (!json) {
        EXPECT_TRUE(trees.statements.empty()) << where;
        return;
    }
    ASSERT_TRUE(trees.complete) << where;
    rapidjson::Document expected;
    expected.Parse(json->c_str());
    ASSERT_FALSE(expected.HasParseError()) << where;
    auto& stmts = expected["stmts"];
    ASSERT_EQ(stmts.Size(), trees.statements.size()) << where;
    for (rapidjson::SizeType i = 0; i < stmts.Size(); ++i) {
        auto& stmt = stmts[i];
        const auto& tree = trees.statements[i];
        const int location = stmt.HasMember("stmt_location") ? stmt["stmt_location"].GetInt() : 0;
        const int length = stmt.HasMember("stmt_len") ? stmt["stmt_len"].GetInt() : 0;
        EXPECT_EQ(tree.location, location) << where << " statement " << i;
        EXPECT_EQ(tree.length, length) << where << " statement " << i;
        drop_locations(stmt["stmt"]);
        const std::string written = braxwell::pg::tree_json(tree);
        rapidjson::Document actual;
        actual.Parse(written.c_str());
        ASSERT_FALSE(actual.HasParseError()) << where << " statement " << i << ": " << written;
        EXPECT_TRUE(actual == stmt["stmt"]) << where << " statement " << i << "\n tree: " << written;
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ParseTree, EveryGoldenInputAndCorpusFileIsLibpgQuerysTree) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(BRAX_TEST_CASES_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 7 && name.ends_with(".in.sql")) files.push_back(entry.path());
    }
    for (const char* dir : {BRAX_TEST_CORPUS_DIR, BRAX_TEST_SHARED_CORPUS_DIR, BRAX_TEST_REAL_SQL_DIR}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".sql") files.push_back(entry.path());
        }
    }
    ASSERT_GT(files.size(), 50u);
    for (const auto& file : files) expect_trees_match(read_file(file), file.string());
}

// The conventions of libpg_query's JSON that the tree keeps, in its exact
// text: a member of a declared node type without its type (typeName), a
// List where a node may be as {"List":{"items":...}}, a null list element
// as {}, the kinds of A_Const and an Integer 0 without members, a char
// member as a string of one, an enum always there, a false bool left out,
// < and > escaped, a Boolean node's false written where it has its type;
// and a node type extended by another (CreateForeignTableStmt's base).
TEST(ParseTree, WritesLibpgQuerysConventions) {
    const struct {
        const char* sql;
        const char* json;
    } cases[] = {
        {"select distinct 0, 'a<b>', 1.5, true, b'1', null",
         R"({"SelectStmt":{"distinctClause":[{}],"targetList":[)"
         R"({"ResTarget":{"val":{"A_Const":{"ival":{}}}}},)"
         R"({"ResTarget":{"val":{"A_Const":{"sval":{"sval":"a\u003cb\u003e"}}}}},)"
         R"({"ResTarget":{"val":{"A_Const":{"fval":{"fval":"1.5"}}}}},)"
         R"({"ResTarget":{"val":{"A_Const":{"boolval":{"boolval":true}}}}},)"
         R"({"ResTarget":{"val":{"A_Const":{"bsval":{"bsval":"b1"}}}}},)"
         R"({"ResTarget":{"val":{"A_Const":{"isnull":true}}}}],)"
         R"("limitOption":"LIMIT_OPTION_DEFAULT","op":"SETOP_NONE"}})"},
        {"select a::int from t where a in (1, 2)",
         R"({"SelectStmt":{"targetList":[{"ResTarget":{"val":{"TypeCast":{)"
         R"("arg":{"ColumnRef":{"fields":[{"String":{"sval":"a"}}]}},)"
         R"("typeName":{"names":[{"String":{"sval":"pg_catalog"}},{"String":{"sval":"int4"}}],"typemod":-1}}}}}],)"
         R"("fromClause":[{"RangeVar":{"relname":"t","inh":true,"relpersistence":"p"}}],)"
         R"("whereClause":{"A_Expr":{"kind":"AEXPR_IN","name":[{"String":{"sval":"="}}],)"
         R"("lexpr":{"ColumnRef":{"fields":[{"String":{"sval":"a"}}]}},)"
         R"("rexpr":{"List":{"items":[{"A_Const":{"ival":{"ival":1}}},{"A_Const":{"ival":{"ival":2}}}]}}}},)"
         R"("limitOption":"LIMIT_OPTION_DEFAULT","op":"SETOP_NONE"}})"},
        {"alter function f() security invoker",
         R"({"AlterFunctionStmt":{"objtype":"OBJECT_FUNCTION","func":{"objname":[{"String":{"sval":"f"}}]},)"
         R"("actions":[{"DefElem":{"defname":"security","arg":{"Boolean":{"boolval":false}},)"
         R"("defaction":"DEFELEM_UNSPEC"}}]}})"},
        {"create foreign table f () server s",
         R"({"CreateForeignTableStmt":{"base":{"relation":{"relname":"f","inh":true,"relpersistence":"p"},)"
         R"("oncommit":"ONCOMMIT_NOOP"},"servername":"s"}})"},
    };
    for (const auto& c : cases) {
        const ParseTrees trees = trees_of(c.sql);
        ASSERT_EQ(trees.statements.size(), 1u) << c.sql;
        EXPECT_EQ(braxwell::pg::tree_json(trees.statements[0]), c.json) << c.sql;
        expect_trees_match(c.sql, c.sql);
    }
}

TEST(ParseTree, NothingForTextThatDoesNotParse) {
    for (const std::string_view sql : {std::string_view("select from where"), std::string_view("select 1\0", 9)}) {
        ParseTrees trees;
        trees.statements.emplace_back();
        EXPECT_FALSE(braxwell::pg::parse_bodies(sql, {.trees = &trees})) << sql;
        EXPECT_TRUE(trees.statements.empty()) << sql;
    }
}

// A chain of operators nests one level per operator; the walk and the
// writer keep their own stacks.
TEST(ParseTree, DeepChainsNeedNoStack) {
    std::string sql = "select 1";
    for (int i = 0; i < 50000; ++i) sql += "+1";
    const ParseTrees trees = trees_of(sql);
    ASSERT_EQ(trees.statements.size(), 1u);
    ASSERT_TRUE(trees.complete);
    const auto& values = trees.statements[0].values;
    EXPECT_EQ(values[0].size, values.size());
    std::size_t operators = 0;
    for (const auto& value : values)
        operators += value.kind == TreeKind::Node && std::string_view(value.name) == "A_Expr";
    EXPECT_EQ(operators, 50000u);
    const std::string json = braxwell::pg::tree_json(trees.statements[0]);
    EXPECT_TRUE(json.starts_with(R"({"SelectStmt":{"targetList":[{"ResTarget":{"val":{"A_Expr":{)"))
        << json.substr(0, 80);
    EXPECT_TRUE(json.ends_with(R"("op":"SETOP_NONE"}})")) << json.substr(json.size() - 80);
}

}  // namespace
