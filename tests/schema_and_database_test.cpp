// CREATE SCHEMA, CREATE DATABASE and ALTER DATABASE beyond the golden
// cases: shapes PostgreSQL rejects, which the formatters keep as written
// with their warning (or, for ALTER DATABASE, leave to the later routes).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formatter_cases.hpp"
#include "sql_ddl/create_schema.hpp"
#include "sql_ddl/database.hpp"

namespace {

using namespace braxwell;
using braxwell::testing::check_formatter_case;
using Case = braxwell::testing::FormatterCase;

std::string create_schema(std::string_view text) { return *sql_ddl::format_create_schema(text, {}); }
std::string create_database(std::string_view text) { return *sql_ddl::format_create_database(text, {}); }

// A statement the formatter keeps: itself, with one Statement warning.
Case kept(const char* text) { return {text, text, {{WarningKind::Statement, text}}}; }

TEST(CreateSchema, StatementsKeptAsWritten) {
    const Case cases[] = {
        kept("CREATE SCHEMA"),
        kept("CREATE SCHEMA IF NOT EXISTS"),
        kept("CREATE SCHEMA a.b"),
        kept("CREATE SCHEMA AUTHORIZATION"),
        kept("CREATE SCHEMA s AUTHORIZATION"),
        kept("CREATE SCHEMA s AUTHORIZATION a.b"),
        kept("CREATE SCHEMA 's'"),
        // What follows the header must begin with CREATE or GRANT.
        kept("CREATE SCHEMA s COMMENT 'x'"),
        kept("CREATE SCHEMA s \"create\" TABLE t (a int)"),
        kept("CREATE SCHEMA s (CREATE TABLE t (a int))"),
    };
    for (const Case& c : cases) check_formatter_case(c, create_schema);
}

// A CREATE or GRANT word that cannot begin an element stays in its element:
// cut there, both halves would be kept with warnings.
TEST(CreateSchema, ElementsAreCutOnlyWhereOneCanBegin) {
    const Case cases[] = {
        {"CREATE SCHEMA s GRANT SELECT ON t TO u WITH GRANT OPTION",
         "create schema⇥⇥\"s\"↵⇥⇥⇥grant⇥⇥⇥select↵⇥⇥⇥⇥on table⇥\"t\"↵⇥⇥⇥⇥to⇥⇥\"u\"↵⇥⇥⇥⇥with⇥⇥grant option;",
         {}},
        {"CREATE SCHEMA s CREATE INDEX i ON t ((a + \"create\")) GRANT ALL ON t TO \"grant\"",
         "create schema⇥⇥\"s\"↵⇥⇥⇥create index⇥⇥\"i\"↵⇥⇥⇥⇥on⇥⇥\"t\" (↵⇥⇥⇥⇥⇥⇥⇥(\"a\" + \"create\")↵⇥⇥⇥⇥⇥⇥)↵"
         "⇥⇥⇥grant⇥⇥⇥all↵⇥⇥⇥⇥on table⇥\"t\"↵⇥⇥⇥⇥to⇥⇥\"grant\";",
         {}},
    };
    for (const Case& c : cases) check_formatter_case(c, create_schema);
}

TEST(CreateSchema, EveryTrailingSemicolonGoes) {
    const Case cases[] = {
        {"create schema s;;", "create schema⇥⇥\"s\";", {}},
        {"create schema s ; ;\n", "create schema⇥⇥\"s\";", {}},
    };
    for (const Case& c : cases) check_formatter_case(c, create_schema);
}

TEST(CreateDatabase, StatementsKeptAsWritten) {
    const Case cases[] = {
        kept("CREATE DATABASE"),
        kept("CREATE DATABASE a.b"),
        kept("CREATE DATABASE 'd'"),
        kept("CREATE DATABASE d OWNER"),
        kept("CREATE DATABASE d OWNER ="),
        kept("CREATE DATABASE d CONNECTION LIMIT -1"),
        kept("CREATE DATABASE d TEMPLATE = a.b"),
        kept("CREATE DATABASE d WITH (OWNER = x)"),
        kept("CREATE DATABASE d 'x' = 1"),
    };
    for (const Case& c : cases) check_formatter_case(c, create_database);
}

TEST(AlterDatabase, OtherFormsAreLeftToTheLaterRoutes) {
    for (const char* text : {
             "ALTER DATABASE d RENAME TO e",
             "ALTER DATABASE d OWNER TO r",
             "ALTER DATABASE d SET TABLESPACE t",
             "ALTER DATABASE d RESET ALL",
             "ALTER DATABASE d",
             "ALTER DATABASE a.b WITH IS_TEMPLATE true",
             "ALTER DATABASE d CONNECTION LIMIT -1",
             // A quoted word is a name, not the option form's keyword.
             "ALTER DATABASE d \"with\" IS_TEMPLATE true",
         }) {
        auto [out, warnings] = collect_warnings([&] { return sql_ddl::format_alter_database(text, {}); });
        EXPECT_EQ(out, std::nullopt) << text;
        EXPECT_TRUE(warnings.empty()) << text;
    }
}

}  // namespace
