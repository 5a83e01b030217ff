// ALTER TABLE where the golden cases cannot show it: the statements the
// formatter declines (the dispatcher then tries its later routes, so the
// final text is not this formatter's), a statement without ";", and the
// action renderer on its own, as ALTER DOMAIN calls it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sql_ddl/alter_table.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace {

using namespace braxwell;
using braxwell::testing::shown;

TEST(AlterTable, DeclinesWhatItDoesNotModel) {
    const char* declined[] = {
        "alter table t rename a to b;",                 // RENAME without COLUMN: no phrase of its own
        "alter foreign table ft options (add h 'x');",  // OPTIONS of a foreign table
        "alter table t drop column a,;",                // an empty action after the comma
        "alter table t, drop column a;",                // an empty action before it
        "alter table t foo;",
        "alter table t \"drop\" column a;",  // a phrase word in double quotes
        "alter table t add constraint c;",   // the name would be a column named constraint
        "alter table t alter column a.b set default 1;",
        "alter table t alter column 'a' set default 1;",
        "alter table t;",
        "alter table if;",
        "alter table;",
        "alter sequence s restart;",
        "alter tablespace ts rename to u;",
        "alter table 'name' set logged;",
        "alter table t add;",
        "alter table t add select int;",  // a reserved word cannot name the column
    };
    for (const char* text : declined) EXPECT_EQ(sql_ddl::format_alter_table(text, {}), std::nullopt) << text;
}

TEST(AlterTable, WritesTheClosingSemicolonOnlyWhenGiven) {
    EXPECT_EQ(sql_ddl::format_alter_table("ALTER TABLE t SET LOGGED", {}), shown("alter table⇥⇥\"t\"↵⇥set logged"));
    EXPECT_EQ(sql_ddl::format_alter_table("ALTER TABLE t SET LOGGED ;  \n", {}),
              shown("alter table⇥⇥\"t\"↵⇥set logged;"));
}

// The renderer takes the tokens of one action and the text they point into.
std::optional<std::string> action(std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return sql_ddl::format_alter_table_action(refs, text);
}

TEST(AlterTableAction, RendersOneActionAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"ADD CONSTRAINT positive CHECK (VALUE > 0);", "⇥add constraint⇥\"positive\"↵⇥⇥⇥⇥check (value > 0)"},
        {"add check (value <> '')", "⇥add⇥⇥check (value <> '')"},
        {"DROP CONSTRAINT IF EXISTS c CASCADE", "⇥drop constraint⇥if exists \"c\" cascade"},
        {"VALIDATE CONSTRAINT c", "⇥validate constraint↵⇥⇥⇥\"c\""},
        {"RENAME CONSTRAINT a TO b", "⇥rename constraint↵⇥⇥⇥\"a\" to \"b\""},
        {"SET SCHEMA s;", "⇥set schema⇥\"s\""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(action(input), shown(expected)) << input;
    EXPECT_EQ(action(""), std::nullopt);
    EXPECT_EQ(action(";"), std::nullopt);
    EXPECT_EQ(action("set"), shown("⇥set"));
    EXPECT_EQ(action("frobnicate c"), std::nullopt);
}

}  // namespace
