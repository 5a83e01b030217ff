// The utility statements that the generic formatter tries first: the
// transaction modes, the statement's own ";", and the shapes that are
// declined and so kept as written by the caller.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sql_ddl/general.hpp"
#include "sql_ddl/transaction_modes.hpp"

namespace braxwell::sql_ddl {
namespace {

struct Case {
    const char* in;
    std::optional<std::string> out;
};

TEST(TransactionModes, OneModePerLineIsolationFirstLiteralsWhole) {
    const Case cases[] = {
        // Literals are never cut, whatever blank, TAB or line feed they hold.
        {"set transaction\t\tsnapshot 'a not b'", "set transaction\t\tsnapshot 'a not b'"},
        {"set transaction\t\tsnapshot 'a\tread\nonly'", "set transaction\t\tsnapshot 'a\tread\nonly'"},
        {"set transaction\t\tsnapshot E'x\\' read only'", "set transaction\t\tsnapshot E'x\\' read only'"},
        // READ after LEVEL or REPEATABLE belongs to the isolation level.
        {"begin\t\t\tread only isolation level repeatable read",
         "begin\t\t\tisolation level repeatable read\n\t\t\tread only"},
        {"begin\t\t\tread write, isolation level read uncommitted;",
         "begin\t\t\tisolation level read uncommitted,\n\t\t\tread write;"},
        // NOT DEFERRABLE is one mode; the modes of one rank keep their order.
        {"begin\t\t\tdeferrable, not deferrable, read only",
         "begin\t\t\tread only,\n\t\t\tdeferrable,\n\t\t\tnot deferrable"},
        // A phrase on a line of its own keeps its line.
        {"set session characteristics as transaction\n\t\t\tread only, isolation level serializable",
         "set session characteristics as transaction\n\t\t\tisolation level serializable,\n\t\t\tread only"},
        {"begin", "begin"},
        {"begin work;", "begin work;"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_transaction_modes(c.in), c.out) << c.in;
}

TEST(UtilityStatement, EndsWithExactlyTheSemicolonsItWasGiven) {
    const Case cases[] = {
        {"SET CONSTRAINTS ALL DEFERRED;", "set constraints\t\tall\n\tdeferred;"},
        {"SET CONSTRAINTS ALL DEFERRED", "set constraints\t\tall\n\tdeferred"},
        {"DROP TRANSFORM FOR int LANGUAGE sql CASCADE;", "drop transform for\tint4\n\tlanguage\tsql\n\tcascade;"},
        {"DROP OPERATOR + (int, int);", "drop operator\t\t+ (int4, int4);"},
        {"BEGIN READ ONLY ;", "begin\t\t\tread only;"},
        {"COMMIT", "commit"},
        // An option word that is the only name, or follows a comma, is a name.
        {"DROP TABLE cascade;", "drop table\t\tcascade;"},
        {"DROP VIEW cascade, restrict", "drop view\t\tcascade,\n\t\t\trestrict"},
        {"DROP VIEW a, restrict restrict", "drop view\t\t\"a\",\n\t\t\trestrict\n\trestrict"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_utility_statement(c.in), c.out) << c.in;
}

TEST(UtilityStatement, DeclinesShapesItCannotWriteSoundly) {
    const Case cases[] = {
        // A type of two words, and a quoted language whose case would be
        // lost, are kept as written.
        {"DROP TRANSFORM FOR double precision LANGUAGE sql", std::nullopt},
        {"DROP TRANSFORM FOR int LANGUAGE \"Sql\"", std::nullopt},
        {"DROP TRANSFORM FOR int LANGUAGE sql x", std::nullopt},
        {"DROP \"table\" t", std::nullopt},
        {"ALTER SYSTEM SET", std::nullopt},
        {"VACUUM t", std::nullopt},
        {"'commit'", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_utility_statement(c.in), c.out) << c.in;
}

TEST(UtilityStatement, OperatorsWithoutReadableTypesFallBackToTheObjectList) {
    const Case cases[] = {
        // OPERATOR CLASS and FAMILY are kinds of their own.
        {"DROP OPERATOR CLASS c USING btree", "drop operator class\t\"c\" using \"btree\""},
        {"DROP OPERATOR FAMILY f USING hash", "drop operator family\t\"f\" using \"hash\""},
        // No argument list: written as it stands, in one piece.
        {"DROP OPERATOR ^", "drop operator\t\t^"},
        // A trailing word that is not CASCADE or RESTRICT stays on the name.
        {"DROP OPERATOR ^ (int, int) x", "drop operator\t\t^ (int, int) \"x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_utility_statement(c.in), c.out) << c.in;
}

TEST(ListenNotify, TheCommandTakesAKeywordCell) {
    const FormatOptions options;
    const Case cases[] = {
        {"LISTEN chan;", "listen\t\t\t\"chan\";"},
        {"NOTIFY chan, 'a;b'", "notify\t\t\t\"chan\", 'a;b'"},
        {"UNLISTEN *", "unlisten\t\t*"},
        {"COMMIT", std::nullopt},
        {"VACUUM", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_listen_notify(c.in, options), c.out) << c.in;
}

}  // namespace
}  // namespace braxwell::sql_ddl
