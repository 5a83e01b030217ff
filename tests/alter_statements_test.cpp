// ALTER statements taken apart by their own entries: OWNER TO, ALTER TYPE
// and the generic ALTER of the utility statements, where the routes of the
// dispatcher do not reach them (their own formatters decline or come first)
// and where they decline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sql_ddl/alter.hpp"
#include "sql_ddl/general.hpp"
#include "sql_ddl/operators.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {
namespace {

using braxwell::testing::shown;

TEST(AlterStatements, GenericAlterOfKindsWithTheirOwnRoutes) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        // SET or WITH joins the phrase after it; alone at the end it stands alone.
        {"ALTER DATABASE d WITH CONNECTION LIMIT 5", "alter database⇥⇥\"d\"↵⇥with connection limit↵⇥⇥⇥5"},
        {"ALTER DATABASE d WITH ALLOW_CONNECTIONS false", "alter database⇥⇥\"d\"↵⇥with allow_connections↵⇥⇥⇥false"},
        {"ALTER PUBLICATION p SET", "alter publication⇥\"p\"↵⇥set"},
        {"ALTER SEQUENCE s INCREMENT BY 2 NO CYCLE OWNED BY t.id",
         "alter sequence⇥⇥\"s\"↵⇥increment by⇥2↵⇥no cycle↵⇥owned by⇥\"t\".\"id\""},
        {"ALTER INDEX i SET (fillfactor = 70)", "alter index⇥⇥\"i\"↵⇥set⇥⇥(\"fillfactor\" = 70)"},
        {"ALTER MATERIALIZED VIEW IF EXISTS mv RENAME COLUMN a TO b",
         "alter materialized view if exists↵⇥⇥⇥\"mv\"↵⇥rename column⇥\"a\" to \"b\""},
        // A phrase inside brackets starts no action.
        {"ALTER FOREIGN TABLE f OPTIONS (SET schema_name 'x')",
         "alter foreign table⇥\"f\"↵⇥options⇥⇥(set schema_name 'x')"},
        // The head alone, and the statement's own ";".
        {"ALTER TABLE", "alter table;"},
        {"ALTER SCHEMA s RENAME TO t;", "alter schema⇥⇥\"s\"↵⇥rename to⇥\"t\";"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_utility_statement(c.input), std::optional<std::string>(shown(c.expected))) << c.input;
    }
}

TEST(AlterStatements, AlterSystemDeclinesAnActionItCannotWrite) {
    EXPECT_EQ(format_utility_statement("ALTER SYSTEM SET work_mem = '1MB'"),
              std::optional<std::string>(shown("alter system↵⇥set⇥⇥\"work_mem\"↵⇥⇥to⇥'1MB'")));
    EXPECT_EQ(format_utility_statement("ALTER SYSTEM SET TIME ZONE 'UTC'"), std::nullopt);
    EXPECT_EQ(format_utility_statement("ALTER SYSTEM"), std::nullopt);
    EXPECT_EQ(format_utility_statement("ALTER"), std::nullopt);
}

TEST(AlterStatements, AlterTypeKeepsTheStatementsSemicolonAndDeclines) {
    const std::vector<std::string_view> no_words;
    EXPECT_EQ(format_alter_object_statement("ALTER TYPE t RENAME TO u", "type", no_words),
              std::optional<std::string>(shown("alter type⇥⇥\"t\"↵⇥rename to⇥\"u\"")));
    EXPECT_EQ(format_alter_object_statement("ALTER TYPE t RENAME TO u ; ", "type", no_words),
              std::optional<std::string>(shown("alter type⇥⇥\"t\"↵⇥rename to⇥\"u\";")));
    EXPECT_EQ(format_alter_object_statement("ALTER SEQUENCE IF EXISTS s RESTART", "sequence", no_words),
              std::optional<std::string>(shown("alter sequence if exists↵⇥⇥⇥\"s\"↵⇥restart")));
    for (const char* declined : {"ALTER TYPE cube RENAME TO u", "ALTER TYPE IF", "ALTER TYPE",
                                 "ALTER DOMAIN d DROP DEFAULT", "ALTER TYPE 'x' RENAME TO u"}) {
        EXPECT_EQ(format_alter_object_statement(declined, "type", no_words), std::nullopt) << declined;
    }
}

TEST(AlterStatements, OwnerToDeclinesWhatItCannotName) {
    const FormatOptions options;
    for (const char* declined : {
             "ALTER TABLE t OWNER TO a b",           // a token after the role
             "ALTER TABLE t OWNER TO",               // no role
             "ALTER TABLE t OWNER r",                // no TO
             "ALTER TABLE OWNER TO r",               // no object
             "ALTER TABLE t OWNER TO a.b",           // a qualified role
             "ALTER TABLE ONLY t OWNER TO r",        // two object tokens, no designator
             "ALTER CAST (int AS text) OWNER TO r",  // a kind that takes no OWNER TO
             "ALTER t OWNER TO r",
         }) {
        EXPECT_EQ(format_alter_owner_rename(declined, options), std::nullopt) << declined;
    }
    EXPECT_EQ(format_alter_owner_rename("alter  table\nt  owner to r;;", options),
              std::optional<std::string>(shown("alter table⇥⇥\"t\"↵⇥owner to⇥\"r\";")));
}

TEST(AlterStatements, OperatorClassItems) {
    const struct {
        const char* item;
        std::optional<std::string> expected;
    } cases[] = {
        {"STORAGE box", "storage box"},
        {"STORAGE double precision", std::nullopt},
        {"OPERATOR 1 <", "operator 1 <"},
        {"OPERATOR 1 (int4, int4)", "operator 1 (int4, int4)"},
        // The symbol with its schema, as every designator of an operator
        // writes it: spelled alike, blanks around the dot or not.
        {"OPERATOR 3 pg_catalog.= (int4, int4)", "operator 3 \"pg_catalog\".= (int4, int4)"},
        {"OPERATOR 3 PG_CATALOG . = (int4, int4)", "operator 3 \"pg_catalog\".= (int4, int4)"},
        {"OPERATOR 1 \"My\".<^", "operator 1 \"My\".<^"},
        {"OPERATOR 15 <-> (point, point) FOR ORDER BY float_ops",
         "operator 15 <-> (point, point) for order by \"float_ops\""},
        {"OPERATOR 2 @@ FOR SEARCH", "operator 2 @@ for search"},
        {"OPERATOR 2 @@ FOR SEARCH x", std::nullopt},
        {"OPERATOR x <", std::nullopt},
        {"FUNCTION 1 f", "function 1 \"f\""},
        {"FUNCTION 2 (int4, int4) app.f(internal)", "function 2 (int4, int4) \"app\".\"f\" (internal)"},
        {"FUNCTION 1 (int4, int4)", std::nullopt},
        {"FUNCTION 1 f(int4) x", std::nullopt},
        {"TYPE int4", std::nullopt},
        // An item word in quotes is a name, not the word.
        {"\"storage\" box", std::nullopt},
        {"\"OPERATOR\" 1 <", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<Token> tokens = tokenize(c.item);
        const std::vector<const Token*> refs = code_token_refs(tokens);
        EXPECT_EQ(format_operator_class_item(refs, c.item), c.expected) << c.item;
    }
}

}  // namespace
}  // namespace braxwell::sql_ddl
