#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "definitions/privileges.hpp"
#include "tab_notation.hpp"

namespace {

using namespace braxwell::sql_ddl;
using braxwell::testing::shown;

TEST(Privileges, RoleSpecs) {
    const std::pair<const char*, const char*> cases[] = {
        {"alice", "\"alice\""},
        {"  Alice ", "\"alice\""},
        {"\"Alice\"", "\"Alice\""},
        {"GROUP staff", "\"staff\""},  // the legacy GROUP word is dropped
        {"group \"Staff\"", "\"Staff\""},
        {"groups", "\"groups\""},  // a name that only begins like it is kept
        {"PUBLIC", "public"},
        {"\"public\"", "public"},  // the server reads the quoted name as PUBLIC too
        {"\"Public\"", "\"Public\""},
        {"CURRENT_USER", "current_user"},
        {"Session_User", "session_user"},
        {"current_role", "current_role"},
        {"\"current_user\"", "\"current_user\""},  // quoted: a role of that name
        {"app.Owner", "\"app\".\"owner\""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(format_role_spec(text), expected) << text;
}

TEST(Privileges, PrivilegeItems) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT", "select"},
        {"ALL PRIVILEGES", "all"},
        {"All", "all"},
        {"\"Select\"", "\"Select\""},  // quoted: the server reads it as written
        {"UPDATE(a)", "update (\"a\")"},
        {"update (Price, \"Qty\")", "update (↵⇥⇥⇥⇥\"price\",↵⇥⇥⇥⇥\"Qty\"↵⇥⇥⇥)"},
        {"all privileges (a)", "all (\"a\")"},
        {"insert (\"a,b\")", "insert (\"a,b\")"},  // a quoted comma splits nothing
        {"\"Update\" (a)", "\"Update\" (\"a\")"},
        {"ALTER  SYSTEM", "alter system"},
        {"SELECT ()", "select ()"},
        {"(a)", "(a)"},  // no privilege word before the columns
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(format_privilege_item(text), shown(expected)) << text;
}

TEST(Privileges, ListsDropEmptyItems) {
    const std::vector<std::string> roles = {"a", " ", "public"};
    EXPECT_EQ(collect_role_specs(roles), (std::vector<std::string>{"\"a\"", "public"}));
    const std::vector<std::string> privileges = {"SELECT", "", "Insert"};
    EXPECT_EQ(collect_privilege_texts(privileges), (std::vector<std::string>{"select", "insert"}));
}

}  // namespace
