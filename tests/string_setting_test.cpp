// standard_conforming_strings followed through a script: which statements
// change how the server reads a plain string, how the script splits after
// them, and what formatting makes of each kind of string in each place a
// string stands while the setting is off.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/meaning.hpp"
#include "text/sql_statement.hpp"

namespace braxwell {
namespace {

using R = StringReading;

struct SettingCase {
    std::string_view statement;
    R before;
    R after;
};

// The values and spellings checked against a PostgreSQL server: it takes a
// boolean's prefixes (of, n, f, tr, y), 0 and 1, a quoted name and a plain
// string, in any case, and refuses a value with blanks around it or 0.0.
TEST(StringSetting, StatementsThatSetItAndThoseThatLeaveItUnknown) {
    const std::vector<SettingCase> cases = {
        {"SET standard_conforming_strings = off;", R::Standard, R::Escape},
        {"set session standard_conforming_strings to false", R::Standard, R::Escape},
        {"set standard_conforming_strings = 0;", R::Standard, R::Escape},
        {"set standard_conforming_strings = 'OFF';", R::Standard, R::Escape},
        {"set standard_conforming_strings = \"off\";", R::Standard, R::Escape},
        {"set \"Standard_Conforming_Strings\" = of;", R::Standard, R::Escape},
        {"set standard_conforming_strings = n;", R::Standard, R::Escape},
        {"/* c */ SET standard_conforming_strings /* c */ TO No ;", R::Standard, R::Escape},
        {"set standard_conforming_strings = on;", R::Escape, R::Standard},
        {"set standard_conforming_strings to true;", R::Escape, R::Standard},
        {"set standard_conforming_strings = 1;", R::Escape, R::Standard},
        {"set standard_conforming_strings = 'yes';", R::Escape, R::Standard},
        {"set standard_conforming_strings = tr;", R::Escape, R::Standard},
        {"set standard_conforming_strings to default;", R::Escape, R::Standard},
        {"reset standard_conforming_strings;", R::Escape, R::Standard},
        {"RESET ALL;", R::Escape, R::Standard},
        {"discard all;", R::Unknown, R::Standard},
        {"show standard_conforming_strings;", R::Escape, R::Escape},
        {"select 1;", R::Escape, R::Escape},
        {"-- standard_conforming_strings\nselect 1;", R::Escape, R::Escape},
        // What the script does not tell.
        {"set standard_conforming_strings = o;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = ' off';", R::Standard, R::Unknown},
        {"set standard_conforming_strings = 0.0;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = E'off';", R::Standard, R::Unknown},
        {"set standard_conforming_strings = :v;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = off, on;", R::Standard, R::Unknown},
        {"set \"default\".standard_conforming_strings = off;", R::Standard, R::Unknown},
        {"set standard_conforming_strings = \"default\";", R::Escape, R::Unknown},
        {"set local standard_conforming_strings = off;", R::Standard, R::Unknown},
        {"set local standard_conforming_strings = on;", R::Standard, R::Standard},
        {"select set_config('standard_conforming_strings', 'off', false);", R::Standard, R::Unknown},
        {"do $$ begin set standard_conforming_strings = off; end $$;", R::Standard, R::Unknown},
        {"create function f() returns int language sql set standard_conforming_strings = off return 1;", R::Escape,
         R::Unknown},
        {"alter database d set standard_conforming_strings = off;", R::Standard, R::Unknown},
    };
    for (const SettingCase& c : cases) {
        StringSetting setting;
        setting.reading = c.before;
        setting.after(c.statement);
        EXPECT_EQ(setting.reading, c.after) << c.statement;
    }
}

// A ROLLBACK undoes a SET of its transaction (as the server was seen to do);
// a savepoint's cannot be followed.
TEST(StringSetting, TransactionsThatRollASetBack) {
    const auto reading_after = [](std::vector<std::string_view> statements) {
        StringSetting setting;
        for (const std::string_view statement : statements) setting.after(statement);
        return setting.reading;
    };
    const std::string_view off = "set standard_conforming_strings = off;";
    EXPECT_EQ(reading_after({"begin;", off, "rollback;"}), R::Standard);
    EXPECT_EQ(reading_after({"start transaction;", off, "abort;"}), R::Standard);
    EXPECT_EQ(reading_after({"begin;", off, "commit;"}), R::Escape);
    EXPECT_EQ(reading_after({"begin;", off, "end;"}), R::Escape);
    EXPECT_EQ(reading_after({off, "begin;", "select 1;", "rollback;"}), R::Escape);
    EXPECT_EQ(reading_after({"begin;", off, "rollback to savepoint s;"}), R::Unknown);
    EXPECT_EQ(reading_after({"begin;", off, "prepare transaction 'x';"}), R::Unknown);
}

TEST(StringSetting, ScriptSplitsAsPsqlReadsItUnderTheSetting) {
    const std::string script =
        "select 'a\\'; select 1;\n"
        "set standard_conforming_strings = off;\n"
        "select 'a\\'; select 1 as b --';\n"
        "select 'a\\', 1 -- '\n;\n"
        "set standard_conforming_strings = on;\n"
        "select 'a\\'; select 2;\n";
    std::vector<StringReading> readings;
    const auto statements = split_statements(script, &readings);
    ASSERT_EQ(statements.size(), 8u);
    EXPECT_EQ(statements[3], "\nselect 'a\\'; select 1 as b --';");
    EXPECT_EQ(statements[4], "\nselect 'a\\', 1 -- '\n;");
    EXPECT_EQ(readings, (std::vector<StringReading>{R::Standard, R::Standard, R::Standard, R::Escape, R::Escape,
                                                    R::Escape, R::Standard, R::Standard}));
    // A routine's body is parsed whole before any statement of it runs.
    EXPECT_EQ(split_statements("set standard_conforming_strings = off; select 'a\\'; select 1;", nullptr, false).size(),
              3u);
    // Where the script does not tell, a statement that splits otherwise
    // under the two readings takes the rest of the text with it.
    const auto unknown = split_statements(
        "select set_config('standard_conforming_strings', 'off', false);\nselect 1;\nselect 'a\\'; select 2;");
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_EQ(unknown[2], "\nselect 'a\\'; select 2;");
}

TEST(StringSetting, LibraryParserTakesTheSettingForOneParse) {
    EXPECT_FALSE(pg::parse("select 'it\\'s';").parses);
    EXPECT_TRUE(pg::parse("select 'it\\'s';", {.escape_strings = true}).parses);
    // The setting is the parse's own: the next parse reads as written.
    EXPECT_FALSE(pg::parse("select 'it\\'s';").parses);
    EXPECT_FALSE(pg::parse("select U&'d\\0061t';", {.escape_strings = true}).parses);
    EXPECT_TRUE(pg::parse("select U&'d\\0061t';").parses);
}

struct Place {
    std::string_view name;
    // The statement with S for the string, written as a string constant
    // stands there (doubled quotes inside a quoted body).
    std::string_view shape;
    bool quoted_body;
};

std::string placed(const Place& place, std::string_view string) {
    std::string text;
    std::string inner(string);
    if (place.quoted_body) {
        inner.clear();
        for (const char c : string) {
            inner += c;
            if (c == '\'') inner += '\'';
        }
    }
    for (const char c : place.shape) {
        if (c == 'S') {
            text += inner;
        } else {
            text += c;
        }
    }
    return text;
}

// Every kind of string in every place one stands, after the setting turned
// off, formatted with and without validation and with --preserve-body:
// the output parses as the server reads it whenever the input did, a
// statement that reads otherwise under the two settings is kept byte for
// byte, and one formatted reads alike and means what the input meant.
TEST(StringSetting, EachStringInEachPlaceReadsAsTheServerReadsIt) {
    const std::vector<std::string_view> strings = {
        "'plain'",   "'a\\b'",  "'it\\'s'", "'a\\\\b'",    "'end\\\\'",    "E'a\\\\b'",
        "E'it\\'s'", "'it''s'", "$$d\\$$",  "$q$x\\'y$q$", "U&'d\\0061t'", "N'n\\'",
    };
    const std::vector<Place> places = {
        {"query", "select S as v;", false},
        {"cast", "select S::text;", false},
        {"sql body", "create function f() returns text language sql as 'select S::text';", true},
        {"sql body in dollars", "create function f() returns text language sql as $b$select S::text$b$;", false},
        {"plpgsql body", "create function f() returns text language plpgsql as 'begin return S; end';", true},
        {"do body", "do 'begin raise notice ''%'', S; end';", true},
        {"do body in dollars", "do $b$begin raise notice '%', S; end$b$;", false},
        {"comment", "comment on table t is S;", false},
    };
    const std::string off = "set standard_conforming_strings = off;\n";
    for (const Place& place : places) {
        for (const std::string_view string : strings) {
            const std::string statement = placed(place, string);
            // The quote inside a quoted body is no place for a dollar quote.
            if (place.quoted_body && string.starts_with("$")) continue;
            const bool valid = pg::parse(statement, {.escape_strings = true}).parses;
            for (int mode = 0; mode < 3; ++mode) {
                FormatOptions options;
                options.no_validate = mode == 1;
                options.preserve_body = mode == 2;
                SCOPED_TRACE(std::string(place.name) + " " + std::string(string) + " mode " + std::to_string(mode));
                const auto result = format_sql(off + statement + "\n", options);
                const auto* output = std::get_if<FormatOutput>(&result);
                if (!options.no_validate) {
                    EXPECT_EQ(output != nullptr, valid) << statement;
                }
                if (output == nullptr) continue;
                // The statements as the server reads them, one for one.
                const std::string input = off + statement + "\n";
                const auto in_statements = split_statements(input);
                const auto out_statements = split_statements(output->text);
                ASSERT_EQ(out_statements.size(), in_statements.size()) << output->text;
                for (std::size_t i = 1; i < in_statements.size(); ++i) {
                    const std::string_view written = trim_sql_space(in_statements[i]);
                    const std::string_view formatted = trim_sql_space(out_statements[i]);
                    if (!reads_alike_either_way(written)) {
                        EXPECT_EQ(formatted, written) << "kept byte for byte";
                        EXPECT_FALSE(output->warnings.empty());
                        continue;
                    }
                    EXPECT_TRUE(reads_alike_either_way(formatted)) << formatted;
                    if (!valid) continue;
                    EXPECT_TRUE(pg::parse(formatted, {.escape_strings = true}).parses) << formatted;
                    EXPECT_EQ(meaning::meaning_difference(written, formatted), "") << formatted;
                }
            }
        }
    }
}

}  // namespace
}  // namespace braxwell
