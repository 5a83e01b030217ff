// ALTER EXTENSION, ALTER ... ALL IN TABLESPACE and CREATE STATISTICS on the
// shapes that the golden cases cannot hold because the parser rejects them:
// the first two decline (the dispatcher's later routes take the statement),
// CREATE STATISTICS keeps the statement with a warning.
#include <gtest/gtest.h>

#include <string>

#include "formatter_cases.hpp"
#include "sql_ddl/alter_all_in_tablespace.hpp"
#include "sql_ddl/alter_extension.hpp"
#include "sql_ddl/create_statistics.hpp"

namespace braxwell::sql_ddl {
namespace {

using braxwell::testing::check_formatter_case;
using braxwell::testing::FormatterCase;

// The texts go wrong at different points: the action is missing or cut short, a name is qualified
// or given as a string, the kind is not accepted, or words are left over. A keyword in double
// quotes is an identifier, so "update" and "table" must not pass for the bare words.
TEST(AlterExtension, DeclinesEveryOtherShape) {
    // UPDATE '2.0' declines because a version needs TO before it. UPDATE TO '2.0' now has a
    // complete command in front, so the formatter has to check that the text ends there; otherwise
    // it would drop the last word from the output.
    const char* const declined[] = {
        "ALTER EXTENSION",
        "ALTER EXTENSION hstore",
        "ALTER EXTENSION s.hstore UPDATE",
        "ALTER EXTENSION 'hstore' UPDATE",
        "ALTER EXTENSION hstore 'update'",
        "ALTER EXTENSION hstore \"update\"",
        "ALTER EXTENSION hstore RENAME TO h",
        "ALTER EXTENSION hstore UPDATE '2.0'",
        "ALTER EXTENSION hstore UPDATE TO",
        "ALTER EXTENSION hstore UPDATE TO '2.0' now",
        "ALTER EXTENSION hstore UPDATE TO a.b",
        "ALTER EXTENSION hstore UPDATE TO (",
        "ALTER EXTENSION hstore SET SCHEMA",
        "ALTER EXTENSION hstore SET SCHEMA a.b",
        "ALTER EXTENSION hstore SET SCHEMA 'utils'",
        "ALTER EXTENSION hstore SET SCHEMA utils extra",
        "ALTER EXTENSION hstore SET utils",
        "ALTER EXTENSION hstore ADD TABLE",
        "ALTER EXTENSION hstore ADD banana t",
        // Kinds that exist but are no member kinds, and a quoted kind word.
        "ALTER EXTENSION hstore ADD INDEX i",
        "ALTER EXTENSION hstore ADD TRIGGER t ON x",
        "ALTER EXTENSION hstore ADD \"table\" t",
        "ALTER EXTENSION hstore ADD TEXT SEARCH t",
    };
    // The comparison with std::nullopt also fails for an empty string, so a formatter that returns
    // no text does not count as one that declined.
    for (const char* text : declined) EXPECT_EQ(format_alter_extension(text, {}), std::nullopt) << text;
}

// The command word must be one that takes ALL IN TABLESPACE (VIEW is not), both tablespaces must
// be plain names, and nothing but a single NOWAIT may be left at the end. A plain ALTER TABLE t
// SET TABLESPACE b has to decline too, since it moves one table and not all of them.
TEST(AlterAllInTablespace, DeclinesEveryOtherShape) {
    // The OWNED BY texts cover the role list: BY missing, no role, a comma with no role after it,
    // a qualified role, and two roles without a comma.
    const char* const declined[] = {
        "ALTER TABLE t SET TABLESPACE b",
        "ALTER VIEW ALL IN TABLESPACE a SET TABLESPACE b",
        "ALTER MATERIALIZED ALL IN TABLESPACE a SET TABLESPACE b",
        "ALTER TABLE ALL IN a SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE",
        "ALTER TABLE ALL IN TABLESPACE a.b SET TABLESPACE c",
        "ALTER TABLE ALL IN TABLESPACE a SET TABLESPACE c.d",
        "ALTER TABLE ALL IN TABLESPACE a SET TABLESPACE 'c'",
        "ALTER TABLE ALL IN TABLESPACE a SET TABLESPACE",
        "ALTER TABLE ALL IN TABLESPACE a SET b",
        "ALTER TABLE ALL IN TABLESPACE a",
        "ALTER TABLE ALL IN TABLESPACE a OWNED alice SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE a OWNED BY SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE a OWNED BY alice, SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE a OWNED BY alice,",
        "ALTER TABLE ALL IN TABLESPACE a OWNED BY s.alice SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE a OWNED BY alice bob SET TABLESPACE b",
        "ALTER TABLE ALL IN TABLESPACE a SET TABLESPACE b NOWAIT NOWAIT",
        "ALTER TABLE ALL IN TABLESPACE a SET TABLESPACE b CASCADE",
    };
    for (const char* text : declined) EXPECT_EQ(format_alter_all_in_tablespace(text, {}), std::nullopt) << text;
}

// A broken list, an unclosed bracket or a missing name makes the formatter give back the whole
// statement, not a half-formatted one. A missing ON or FROM alone does not, as the last three
// cases show.
TEST(CreateStatistics, KeepsWhatItCannotReadAndWritesTheLinesItHas) {
    // The same text serves as input, expected output and message of the one expected warning. A
    // kept statement therefore gains no semicolon, and one that it already has stays in the
    // warning as well.
    const auto kept = [](std::string text) { return FormatterCase{text, text, {{WarningKind::Statement, text}}}; };
    // The formatted cases end in exactly one semicolon: it is added after "on a, b" and two are
    // reduced to one after "from t;;". In their expected text ⇥ stands for a tab and ↵ for a line
    // break.
    const FormatterCase cases[] = {
        kept("CREATE STATISTICS"),
        kept("CREATE STATISTICS IF NOT EXISTS"),
        kept("CREATE STATISTICS IF NOT EXISTS;"),
        kept("CREATE STATISTICS 's' ON a, b FROM t"),
        kept("CREATE STATISTICS s (ndistinct mcv) ON a, b FROM t"),
        kept("CREATE STATISTICS s (ndistinct,, mcv) ON a, b FROM t"),
        kept("CREATE STATISTICS s (ndistinct,) ON a, b FROM t"),
        kept("CREATE STATISTICS s () ON a, b FROM t"),
        kept("CREATE STATISTICS s ('mcv') ON a, b FROM t"),
        kept("CREATE STATISTICS s (mcv ON a, b FROM t"),
        kept("CREATE STATISTICS s ON FROM t"),
        kept("CREATE STATISTICS s ON a, FROM t"),
        kept("CREATE STATISTICS s ON a b FROM t"),
        kept("CREATE STATISTICS s ON (a, b FROM t"),
        kept("CREATE STATISTICS s ON a, b FROM"),
        kept("CREATE STATISTICS s ON a, b FROM DEFAULT VALUES"),
        kept("CREATE STATISTICS s ON a, b WHERE a > 1"),
        // Without ON or FROM the statement has the lines it has.
        {"create statistics s on a, b", "create statistics⇥\"s\"↵⇥on⇥⇥\"a\",↵⇥⇥⇥\"b\";", {}},
        {"create statistics s from t;;", "create statistics⇥\"s\"↵⇥from⇥⇥\"t\";", {}},
        {"create statistics (mcv)", "create statistics⇥(mcv);", {}},
    };
    for (const FormatterCase& c : cases) {
        // The lambda supplies the empty second argument, so the checker can call the formatter
        // with the text alone.
        check_formatter_case(c, [](std::string_view text) { return format_create_statistics(text, {}); });
    }
}

}  // namespace
}  // namespace braxwell::sql_ddl
