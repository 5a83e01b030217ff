// The library entry point and the script driver: validation, statement
// separation, comments between statements, psql lines and COPY data.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "base/limits.hpp"
#include "base/report.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/lib.hpp"
#include "pipeline/meaning.hpp"
#include "plpgsql/plpgsql.hpp"
#include "test_support.hpp"

// rapidjson's iterators compare ambiguously under C++20's reversed
// operators (its operator== takes the other iterator type); the comparison
// meant is the plain one.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif

using braxwell::FormatOptions;
using braxwell::ValidationError;
using braxwell::WarningKind;

namespace {

// The members brax writes of a compiled body beside those libpg_query's
// writer writes, by node: what that writer leaves out and the meaning
// check compares (pg_plpgsql_walk.c).
const std::pair<std::string_view, std::vector<std::string_view>> ADDED_MEMBERS[] = {
    {"PLpgSQL_function",
     {"found_varno", "out_param_varno", "resolve_option", "print_strict_params", "dump", "namespace"}},
    {"PLpgSQL_var", {"promise", "collation"}},
    {"PLpgSQL_rec", {"isconst", "notnull", "default_val", "datatype", "collation"}},
    {"PLpgSQL_row", {"isconst", "notnull"}},
    {"PLpgSQL_stmt_block", {"initvarnos"}},
    {"PLpgSQL_exception_block", {"sqlstate_varno", "sqlerrm_varno"}},
    {"PLpgSQL_condition", {"sqlerrstate"}},
    {"PLpgSQL_stmt_return", {"retvarno"}},
    {"PLpgSQL_stmt_return_next", {"retvarno"}},
    {"PLpgSQL_expr", {"ns"}},
};

// The tree less the added members of each node (node: the type of the
// node whose members value holds).
void drop_added_members(rapidjson::Value& value, std::string_view node = {}) {
    if (value.IsArray()) {
        for (auto& item : value.GetArray()) drop_added_members(item);
        return;
    }
    if (!value.IsObject()) return;
    for (const auto& [type, members] : ADDED_MEMBERS) {
        if (type != node) continue;
        for (const std::string_view name : members) {
            value.RemoveMember(rapidjson::Value(rapidjson::StringRef(name.data(), name.size())));
        }
    }
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const std::string_view key(it->name.GetString(), it->name.GetStringLength());
        drop_added_members(it->value, key.starts_with("PLpgSQL_") ? key : std::string_view());
    }
}

// Whether brax's trees of a text's bodies are libpg_query's with the added
// members beside them.
::testing::AssertionResult are_libpg_query_trees(const std::string& ours, const std::string& theirs) {
    rapidjson::Document x;
    rapidjson::Document y;
    x.Parse(ours.c_str());
    y.Parse(theirs.c_str());
    if (x.HasParseError() || y.HasParseError()) return ::testing::AssertionFailure() << "no JSON";
    drop_added_members(x);
    if (x == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "brax: " << ours << "\nlibpg_query: " << theirs;
}

std::optional<ValidationError> error_of(const std::string& text, FormatOptions options = {}) {
    auto result = braxwell::format_sql(text, options);
    if (auto* e = std::get_if<ValidationError>(&result)) return *e;
    return std::nullopt;
}

TEST(FormatSql, BlankInputGivesEmptyOutput) {
    for (const std::string input : {"", "  \n\t ", "\xEF\xBB\xBF", "\xEF\xBB\xBF  \n"}) {
        auto result = braxwell::format_sql(input, {});
        ASSERT_TRUE(std::holds_alternative<braxwell::FormatOutput>(result)) << input;
        EXPECT_EQ(std::get<braxwell::FormatOutput>(result).text, "");
        EXPECT_TRUE(std::get<braxwell::FormatOutput>(result).warnings.empty());
    }
}

TEST(FormatSql, ByteOrderMarkIsDroppedOnce) {
    EXPECT_EQ(brax_test::format_or_fail("\xEF\xBB\xBF;", {}), ";\n");
    // A second mark is part of the text, which the parser rejects.
    EXPECT_TRUE(error_of("\xEF\xBB\xBF\xEF\xBB\xBF;"));
}

TEST(FormatSql, ParserErrorsCarryTheGrammarSuffix) {
    const auto error = error_of("selec 1;");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->from_parser);
    EXPECT_EQ(braxwell::display_validation_error(*error),
              "Invalid statement: syntax error at or near \"selec\" (checked against the PostgreSQL 17 grammar)");
}

TEST(FormatSql, NulByteIsAValidationError) {
    const auto error = error_of(std::string("select 1;\0", 10));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Invalid statement format: nul byte found in provided data at position: 9");
    // Without validation a NUL byte is formatted like any other byte.
    FormatOptions no_validate;
    no_validate.no_validate = true;
    EXPECT_FALSE(error_of(std::string("select 1;\0", 10), no_validate));
}

TEST(FormatSql, LargeScriptsAreJudgedAsAWhole) {
    // Large scripts are parsed in runs of statements; the verdict and the
    // message must be those of the whole script.
    std::string valid;
    while (valid.size() < 300 * 1024) valid += "select 1, 'a;b' from t where x = $$;$$; -- c;\n";
    EXPECT_FALSE(error_of(valid));
    std::string invalid = valid;
    invalid.insert(invalid.find('\n', invalid.size() / 2) + 1, "selec 1;\n");
    const auto error = error_of(invalid);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Invalid statement: syntax error at or near \"selec\"");
    // A bracket left open, and a string that runs over statement ends: the
    // message is the one the whole script gets.
    for (const char* fault : {"select (1;\n", "select 'x;\n"}) {
        std::string broken = valid;
        broken.insert(broken.find('\n', broken.size() / 3) + 1, fault);
        const auto broken_error = error_of(broken);
        ASSERT_TRUE(broken_error) << fault;
        EXPECT_EQ(broken_error->message, braxwell::pg::parse(broken).error) << fault;
    }
}

// An INSERT of many rows: the head, `blocks` copies of the rows, the tail.
std::string insert_of(std::string_view rows, std::size_t blocks, std::string_view tail) {
    std::string text = "INSERT INTO t (id, value, name) VALUES\n";
    for (std::size_t i = 0; i < blocks; ++i) {
        if (i > 0) text += ",\n";
        text += rows;
    }
    text += tail;
    return text;
}

// Each fault, inserted at its offset into the valid text, gives the error
// that the parser gives the whole text.
void expect_faults_judged_as_whole(const std::string& valid,
                                   const std::vector<std::pair<std::size_t, std::string>>& faults) {
    for (const auto& [where, fault] : faults) {
        std::string broken = valid;
        broken.insert(where, fault);
        const auto error = error_of(broken);
        ASSERT_TRUE(error) << fault;
        EXPECT_EQ(error->message, braxwell::pg::parse(broken).error) << fault;
    }
}

TEST(FormatSql, LargeInsertIsJudgedAsAWhole) {
    // An INSERT larger than a parse run is parsed in runs of its rows; the
    // verdict and the message are those of the whole statement.
    const std::string rows = "(1, 'a;b', 2::int), ((select 1), $$)$$, -3) /* c */, (3, ')', value)";
    const std::string valid = insert_of(rows, 8000, "\nreturning id;\n");
    EXPECT_FALSE(error_of(valid));
    expect_faults_judged_as_whole(valid, {{valid.find('(', valid.size() / 2), "(1, 2 +), "},
                                          {valid.find('(', valid.size() / 3), "(1, 'x), "},
                                          {valid.rfind("returning"), "garbage "}});
}

TEST(FormatSql, LargeInsertIsLaidOutLikeASmallOne) {
    // A large INSERT is formatted in runs of its rows: the result is the
    // layout of the same statement written with fewer rows, its rows repeated.
    const std::string rows =
        "(1, 'x', upper('y')), (2 /* inside */, NULL, 'z'::varchar(3)) -- after\n, (3, value, (SELECT name FROM u))";
    for (const std::string_view tail : {";", "\nON CONFLICT (id) DO NOTHING RETURNING *;"}) {
        SCOPED_TRACE(tail);
        const std::string one = brax_test::format_or_fail(insert_of(rows, 1, tail), {});
        const std::string two = brax_test::format_or_fail(insert_of(rows, 2, tail), {});
        // two is one with ", rows" laid out inserted before the tail.
        const std::size_t conflict = one.find("\n\ton conflict");
        const std::size_t rows_end = conflict != std::string::npos ? conflict : one.size() - 2;
        const std::string laid_tail = one.substr(rows_end);
        const std::string more = two.substr(rows_end, two.size() - one.size());
        std::string expected = one.substr(0, rows_end);
        const std::size_t blocks = 3000;
        for (std::size_t i = 1; i < blocks; ++i) expected += more;
        expected += laid_tail;
        std::vector<braxwell::Warning> warnings;
        const std::string large = insert_of(rows, blocks, tail);
        ASSERT_GT(large.size(), 256U * 1024U);
        EXPECT_TRUE(brax_test::format_or_fail(large, {}, &warnings) == expected);
        EXPECT_TRUE(warnings.empty());
    }
}

// A statement whose list holds `blocks` copies of a run of constants.
std::string constant_list_of(std::string_view head, std::string_view block, std::size_t blocks, std::string_view tail) {
    std::string text(head);
    for (std::size_t i = 0; i < blocks; ++i) {
        if (i > 0) text += ",\n";
        text += block;
    }
    text += tail;
    return text;
}

TEST(FormatSql, LargeListIsLaidOutLikeASmallOne) {
    // A large statement is formatted in runs of its longest list of
    // constants, or else of VALUES rows: the result is the layout of the
    // same statement written with a shorter list, its items repeated. The
    // block's last item is one of a kind.
    std::string constants;
    for (int i = 0; i < 5; ++i) constants += "1, - 2, 'x''y', NULL, TRUE, .5, 0x1F, ";
    constants += "987654321";
    std::string rows;
    for (int i = 0; i < 5; ++i) rows += "(1, 'a', (SELECT max(x) FROM u)), (- 2, NULL /* c */, f(3)), ";
    rows += "(987654321, '', 0)";
    struct Shape {
        std::string_view head;
        const std::string& block;
        std::string_view tail;
    };
    const std::vector<Shape> shapes = {
        {"SELECT date, 'a' FROM t WHERE id IN (", constants, ") AND comment = 1 ORDER BY date;"},
        {"update t set a = array[", constants, "] where b not in (1, 2) returning date;"},
        {"insert into t (a, b, c) select * from (values ", rows, ") v (a, b, c) where value > 0;"},
        {"VALUES ", rows, " ORDER BY 1;"},
    };
    for (const auto& [head, block, tail] : shapes) {
        SCOPED_TRACE(head);
        const std::string one = brax_test::format_or_fail(constant_list_of(head, block, 1, tail), {});
        const std::string two = brax_test::format_or_fail(constant_list_of(head, block, 2, tail), {});
        // two is one with the laid-out block inserted after its last item.
        const std::size_t list_end = one.find(')', one.rfind("987654321")) + (block == rows ? 1 : 0);
        const std::size_t end = block == rows ? list_end : one.rfind("987654321") + 9;
        const std::string more = two.substr(end, two.size() - one.size());
        const std::size_t blocks = 1500;
        std::string expected = one.substr(0, end);
        for (std::size_t i = 1; i < blocks; ++i) expected += more;
        expected += one.substr(end);
        const std::string large = constant_list_of(head, block, blocks, tail);
        ASSERT_GT(large.size(), 256U * 1024U);
        for (const bool no_validate : {false, true}) {
            braxwell::FormatOptions options;
            options.no_validate = no_validate;
            std::vector<braxwell::Warning> warnings;
            EXPECT_TRUE(brax_test::format_or_fail(large, options, &warnings) == expected) << no_validate;
            EXPECT_TRUE(warnings.empty());
        }
    }
}

TEST(FormatSql, LargeListOfConstantsIsJudgedAsAWhole) {
    // A large statement is parsed in runs of its longest list of constants;
    // the verdict and the message are those of the whole statement, and a
    // statement that no run vouches for is parsed whole.
    const std::string block = "1, 'a;b', -2.5, null";
    const std::string valid = constant_list_of("select * from t where a in (", block, 20000, ") and b = ';';");
    EXPECT_FALSE(error_of(valid));
    expect_faults_judged_as_whole(valid, {{valid.find(',', valid.size() / 2), " 3"},
                                          {valid.find(',', valid.size() / 3), ", 'x"},
                                          {valid.rfind("and"), "garbage "}});
    // Runs of NULLIF's arguments do not parse, nor does the whole.
    const std::string nullif = constant_list_of("select nullif(", block, 20000, ");");
    const auto error = error_of(nullif);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, braxwell::pg::parse(nullif).error);
}

TEST(FormatSql, DuplicateRoutineBodyIsRejectedWithoutSuffix) {
    // Told from each statement's parse tree: two AS clauses, or one beside
    // a RETURN or BEGIN ATOMIC body, in any statement of the script; the
    // object file and symbol of a C function are one AS clause.
    for (const char* text : {
             "create function f() returns int language sql as 'select 1' return 1;",
             "create procedure p() language sql as 'select 1' begin atomic select 1; end;",
             "create function f() returns int language sql as 'select 1' as 'select 2';",
             "select 1;\ncreate function f() returns int language sql as 'select 1' return 1;",
         }) {
        const auto error = error_of(text);
        ASSERT_TRUE(error) << text;
        EXPECT_FALSE(error->from_parser);
        EXPECT_EQ(braxwell::display_validation_error(*error),
                  "duplicate function body specified: a routine carries both an AS body and a RETURN or BEGIN ATOMIC "
                  "body, which PostgreSQL rejects");
    }
    for (const char* text : {
             "create function f() returns int language c as 'library', 'symbol';",
             "create function f() returns int language sql begin atomic select 1; end;",
             "create function f() returns int language sql return 1;",
         }) {
        EXPECT_FALSE(error_of(text)) << text;
    }
}

TEST(FormatSql, NoValidateFormatsWhatTheParserRejects) {
    FormatOptions options;
    options.no_validate = true;
    EXPECT_FALSE(error_of("selec 1;", options));
    EXPECT_FALSE(error_of("create function f() returns int language sql as 'select 1' return 1;", options));
}

TEST(FormatSql, PlpgsqlRoutineWithoutBodyStringIsFormatted) {
    // The parser accepts a PL/pgSQL routine with a RETURN clause and no AS
    // string; its PL/pgSQL body check must not be attempted.
    std::vector<braxwell::Warning> warnings;
    const std::string out =
        brax_test::format_or_fail("CREATE FUNCTION f() RETURNS int LANGUAGE plpgsql RETURN 1;", {}, &warnings);
    EXPECT_FALSE(out.starts_with("<<")) << out;
    EXPECT_TRUE(out.ends_with(";\n"));
    for (const auto& w : warnings) EXPECT_NE(w.kind, WarningKind::InvalidOutput);
}

TEST(Validation, PreparedTextCutsCopyDataAndPsqlCommands) {
    EXPECT_EQ(braxwell::strip_copy_data("COPY t FROM STDIN;\n1\t2\n\\.\nselect 1;"), "COPY t FROM STDIN;\nselect 1;");
    EXPECT_EQ(braxwell::psql_sent_text("\\set x 1\nselect 1 \\gset\nselect '\\'; -- \\x\n"),
              "\nselect 1 ;\nselect '\\'; -- \\x\n");
    EXPECT_FALSE(error_of("select 1;\n\\set x 1\nselect 2;"));
    EXPECT_FALSE(error_of("COPY t FROM STDIN;\n1\t'a;b'\t\\N\n\\.\n"));
    // The data after psql's \copy ... from stdin is cut off like COPY's.
    EXPECT_EQ(braxwell::strip_copy_data("\\copy t from stdin\n1;\n\\.\nselect 1;"), "\\copy t from stdin\nselect 1;");
    EXPECT_FALSE(error_of("\\copy t from stdin with csv\n1,'a;b\n\\. \n\\.\nselect 1;"));
    EXPECT_TRUE(error_of("\\copy t from 'f.csv'\n1,'a;b\nselect 1;"));
}

struct ScriptCase {
    const char* name;
    const char* input;
    const char* expected;
};

class Script : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Script, Formats) {
    const ScriptCase& c = GetParam();
    FormatOptions options;
    options.no_validate = true;
    EXPECT_EQ(brax_test::format_or_fail(c.input, options), c.expected);
    EXPECT_EQ(brax_test::format_or_fail(c.expected, options), c.expected) << "formatting the output changed it";
}

INSTANTIATE_TEST_SUITE_P(
    Driver, Script,
    ::testing::Values(
        ScriptCase{"lone_semicolon", ";", ";\n"},
        ScriptCase{"semicolons_between", "select 1;;select 2;", "select\t\t\t1;\n\n;\n\nselect\t\t\t2;\n"},
        ScriptCase{"missing_semicolon_added", "drop table t", "drop table\t\t\"t\";\n"},
        ScriptCase{"blank_line_between_statements", "drop table a;drop table b;\n\n\n",
                   "drop table\t\t\"a\";\n\ndrop table\t\t\"b\";\n"},
        ScriptCase{"trailing_comment_same_line", "drop table a; -- one\ndrop table b;",
                   "drop table\t\t\"a\"; -- one\n\ndrop table\t\t\"b\";\n"},
        ScriptCase{"comment_attached_before_blank_line", "drop table a;\n-- about a\n\ndrop table b;",
                   "drop table\t\t\"a\";\n-- about a\n\ndrop table\t\t\"b\";\n"},
        ScriptCase{"comment_preceding_next_statement", "drop table a;\n-- about b\ndrop table b;",
                   "drop table\t\t\"a\";\n\n-- about b\ndrop table\t\t\"b\";\n"},
        ScriptCase{"blank_lines_between_preceding_comments_go", "-- one\n\n\n-- two\ndrop table a;",
                   "-- one\n-- two\ndrop table\t\t\"a\";\n"},
        ScriptCase{"only_comments", "-- one\n/* two */\n", "-- one\n/* two */\n"},
        ScriptCase{"second_trailing_comment_after_line_comment", "drop table a; -- one\n",
                   "drop table\t\t\"a\"; -- one\n"},
        ScriptCase{"psql_line_kept", "select 1;\n\\set x 1\nselect 2;",
                   "select\t\t\t1;\n\n\\set x 1\n\nselect\t\t\t2;\n"},
        ScriptCase{"copy_data_kept", "COPY t FROM STDIN;\n1\t'a;b'\t\\N\n\\.\nselect 1;",
                   "copy\t\t\t\"t\"\n\tfrom\t\tstdin;\n1\t'a;b'\t\\N\n\\.\n\nselect\t\t\t1;\n"},
        ScriptCase{"comment_on_runs_stay_together",
                   "comment on table a is 'x'; -- note\ncomment on table b is 'y';\ncomment on column a.c is 'z';",
                   "comment on table\t\"a\"\n\tis\t\t'x'; -- note\ncomment on table\t\"b\"\n\tis\t\t'y';\n\n"
                   "comment on column\t\"a\".\"c\"\n\tis\t\t'z';\n"},
        ScriptCase{"comment_on_after_comment_line_keeps_blank",
                   "comment on table a is 'x';\n-- note\n\ncomment on table b is 'y';",
                   "comment on table\t\"a\"\n\tis\t\t'x';\n-- note\n\ncomment on table\t\"b\"\n\tis\t\t'y';\n"},
        // What nothing closes runs to the end of the text: kept byte for
        // byte, and no line feed is added inside it.
        ScriptCase{"open_string", "select 'abc", "select 'abc"},
        ScriptCase{"open_escape_string", "select 1;\nselect E'a\\'\n", "select\t\t\t1;\n\nselect E'a\\'\n"},
        ScriptCase{"open_quoted_name", "select \"ab;\n\n", "select \"ab;\n\n"},
        ScriptCase{"open_dollar_quote", "-- lead\nselect $x$ body; $$", "-- lead\nselect $x$ body; $$"},
        ScriptCase{"open_comment_after_statement", "select 1; /* open\n", "select\t\t\t1;\n\n/* open\n"},
        ScriptCase{"open_nested_comment", "select 1 /* a /* b */ c", "select 1 /* a /* b */ c"},
        // COPY FROM STDIN reads its data from the lines after its own, so
        // what follows it on its line stays there.
        ScriptCase{"copy_without_data_then_statements", "copy t from stdin; select 1; -- c\n",
                   "copy t from stdin; select 1; -- c\n"},
        ScriptCase{"copy_without_data_then_open_string", "copy t from stdin; select 'a",
                   "copy t from stdin; select 'a"},
        // Its data begins on the line after its first ";": a comment that
        // formatting would put on a line of its own there keeps it as written.
        // The comments of the command stand before its last line, never on
        // a line of its own after it, where psql would read them as data.
        ScriptCase{"copy_comment_never_becomes_data", "copy t from stdin --a\n; /*b*/\n1\n\\.\n",
                   "copy\t\t\t\"t\"\n\t/*b*/\n\tfrom\t\tstdin; --a\n1\n\\.\n"},
        // psql takes an empty statement on the command's line for another
        // COPY, which reads a block of data more: the line stays.
        ScriptCase{"copy_empty_statements_before_comment", "COPY t FROM STDIN; ; -- c\n1\n\\.\n2\n\\.\n",
                   "COPY t FROM STDIN; ; -- c\n1\n\\.\n2\n\\.\n"},
        // A statement in brackets alone is that COPY too: the data that runs
        // to the end of the text after it ends where the text does.
        ScriptCase{"copy_data_by_note_to_the_end", "copy t from stdin;\na\n\\.\n(select 1);\nb  ",
                   "copy\t\t\t\"t\"\n\tfrom\t\tstdin;\na\n\\.\n\n(select 1);\nb  "},
        // A COPY line that holds more than its command is not modeled; the
        // empty statements at its end go at once, not one per run.
        ScriptCase{"copy_line_with_statement_and_empty_ones", "COPY t FROM STDIN;select 1 ; ; ;\n1\n\\.\n",
                   "COPY t FROM STDIN;select 1;\n1\n\\.\n"},
        // A comment after comment lines that follow a statement stands on a
        // line of its own, where the next run leaves it.
        ScriptCase{"comments_on_one_line_after_statement", "select 1 --x\n/*y*/\n; /*z*/\nselect 2;",
                   "select\t\t\t1; --x\n/*y*/\n/*z*/\n\nselect\t\t\t2;\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST(Driver, InvalidOutputFallsBackToTheCommand) {
    // A statement whose formatted text fails to parse comes back as written,
    // with exactly one InvalidOutput warning: checked by feeding parse_check
    // the two texts directly.
    const auto in = braxwell::parse_check("select 1");
    EXPECT_TRUE(in.parses);
    EXPECT_EQ(in.plpgsql_bodies, braxwell::BodyCheck::Absent);
    EXPECT_FALSE(braxwell::parse_check("select from where").parses);
}

TEST(Driver, StatementsComeOutAlikeWhateverValidationTakesOut) {
    // Validation parses the statements as they stand, or after taking psql
    // commands and COPY data out, and the re-parse check of a changed
    // statement reuses what it found there. Either way each statement comes
    // out the same, with the same warnings: a routine whose body does not
    // parse as written may stay so, one whose body parses must still parse.
    const std::string statements =
        "create function f() returns int language plpgsql as $$ begin retur 1; end $$;\n"
        "CREATE FUNCTION g() RETURNS int LANGUAGE sql AS 'select 1';\n"
        "do $$ begin null; end $$;\n"
        "select 1 from t where a=1;\n";
    const auto formatted = [](const std::string& text) {
        auto result = braxwell::format_sql(text, {});
        EXPECT_TRUE(std::holds_alternative<braxwell::FormatOutput>(result)) << text;
        auto* output = std::get_if<braxwell::FormatOutput>(&result);
        return output ? *output : braxwell::FormatOutput{};
    };
    const auto messages = [](const braxwell::FormatOutput& output) {
        std::vector<std::string> all;
        for (const auto& warning : output.warnings) all.push_back(warning.message);
        return all;
    };
    const auto alone = formatted(statements);
    EXPECT_NE(alone.text, statements);
    for (const std::string before : {"\\echo loading\n", "copy t from stdin;\n1\n\\.\n"}) {
        const auto after = formatted(before + statements);
        EXPECT_TRUE(after.text.ends_with(alone.text)) << after.text;
        EXPECT_EQ(messages(after), messages(alone)) << before;
    }
}

TEST(Driver, KeywordNamesAreQuotedWhicheverParseReadsThem) {
    // With validation on, the names spelled like keywords come from
    // validation's parse of each statement; without it, and for an INSERT
    // that validation parses in runs of its rows, the keyword-name pass
    // parses on its own. The output is the same either way.
    std::string rows;
    for (int i = 0; i < 8000; ++i) rows += (i > 0 ? ",\n(" : "(") + std::to_string(i) + ", 1)";
    const std::string script = "select date, value from t;\ninsert into t (id, x) values " + rows +
                               " returning date;\nupdate t set comment = 1;\n\\echo x\nselect date from t;\n";
    ASSERT_GT(rows.size(), std::size_t{64 * 1024});
    const auto count = [](const std::string& text, std::string_view word) {
        std::size_t n = 0;
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
        return n;
    };
    std::string validated;
    for (const bool no_validate : {false, true}) {
        braxwell::FormatOptions options;
        options.no_validate = no_validate;
        const auto result = braxwell::format_sql(script, options);
        const auto* output = std::get_if<braxwell::FormatOutput>(&result);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(count(output->text, "\"date\""), 3u) << no_validate;
        EXPECT_EQ(count(output->text, "\"value\""), 1u) << no_validate;
        EXPECT_EQ(count(output->text, "\"comment\""), 1u) << no_validate;
        if (no_validate) {
            EXPECT_EQ(output->text, validated);
        }
        validated = output->text;
    }
}

TEST(Driver, LongScriptsComeOutAsTheirStatementsDo) {
    // The driver formats a run of statements ahead and parses them one after
    // the other before it takes or keeps each: a script of many copies of
    // the same statements comes out as those copies, with their warnings in
    // the order of the script, however the runs fall.
    const std::string block =
        "-- leading\n"
        "create table t (id int primary key, note text); -- trailing\n"
        "create function f() returns int language plpgsql as $$ begin retur 1; end $$;\n"
        "do $$ begin perform 1; end $$;\n"
        "copy t from stdin;\n1\tx\n\\.\n"
        "\\echo between\n"
        "select a from t where a = 1 /* inside */;\n"
        "select '" +
        std::string(20 * 1024, 'x') + "' as long_text;\n\n";
    const auto run = [](const std::string& text, const FormatOptions& options) {
        auto result = braxwell::format_sql(text, options);
        EXPECT_TRUE(std::holds_alternative<braxwell::FormatOutput>(result));
        auto* output = std::get_if<braxwell::FormatOutput>(&result);
        return output != nullptr ? *output : braxwell::FormatOutput{};
    };
    const auto repeated = [](const std::string& text, std::size_t copies) {
        std::string out;
        for (std::size_t i = 0; i < copies; ++i) out += text;
        return out;
    };
    FormatOptions no_validate;
    no_validate.no_validate = true;
    FormatOptions strip;
    strip.strip_comments = true;
    for (const auto& [options, extra] :
         {std::pair{FormatOptions{}, std::string()}, std::pair{no_validate, std::string("selec 1 from;\n")},
          std::pair{strip, std::string()}}) {
        const std::string one_block = block + extra;
        const auto one = run(one_block, options);
        const auto two = run(one_block + one_block, options);
        ASSERT_FALSE(one.warnings.empty());
        ASSERT_TRUE(two.text.starts_with(one.text));
        const std::string next = two.text.substr(one.text.size());
        for (const std::size_t copies : {std::size_t{9}, std::size_t{150}}) {
            const auto many = run(repeated(one_block, copies), options);
            EXPECT_EQ(many.text, one.text + repeated(next, copies - 1)) << copies;
            ASSERT_EQ(many.warnings.size(), one.warnings.size() * copies) << copies;
            for (std::size_t i = 0; i < many.warnings.size(); ++i) {
                const auto& expected = one.warnings[i % one.warnings.size()];
                EXPECT_EQ(many.warnings[i].kind, expected.kind) << i;
                EXPECT_EQ(many.warnings[i].message, expected.message) << i;
            }
        }
    }
}

TEST(Driver, BodiesCheckedByTheWholeParseComeOutAsIfCheckedAlone) {
    // With validation on, a PL/pgSQL body skips its own check while the
    // driver formats the statement, and the statement is formatted again
    // with the check when the parse of the whole result does not vouch for
    // its bodies. Either way it comes out as the checked formatting gives it.
    const std::string routines[] = {
        // Parses in its routine.
        "create function f(n int) returns int language plpgsql as $$ begin n := n+1; return n; end $$;",
        // Parses as a trigger's body, not in its own routine.
        "create function f() returns int language plpgsql as $$ begin new.a := 1; return 1; end $$;",
        // Parses nowhere.
        "create function f() returns int language plpgsql as $$ begin retur 1; end $$;",
        "do $$ begin   return 1; end $$;",
        "do $$ begin if a then null; end if; end $$;",
    };
    std::vector<std::string> statements;
    for (const std::string& routine : routines) {
        statements.push_back(routine);
        // With comments, which go back in only after the statement is
        // formatted (again).
        std::string commented = routine;
        const std::size_t body = commented.find("$$");
        commented.insert(body, "/* before the body */ ");
        commented.insert(commented.find(' '), " -- after the first word\n");
        statements.push_back(commented);
    }
    for (const std::string& routine : statements) {
        auto [checked, checked_warnings] =
            braxwell::collect_warnings([&] { return braxwell::format_statement(routine, {}); });
        auto result = braxwell::format_sql(routine, {});
        ASSERT_TRUE(std::holds_alternative<braxwell::FormatOutput>(result)) << routine;
        const auto& output = std::get<braxwell::FormatOutput>(result);
        EXPECT_EQ(output.text, checked + "\n") << routine;
        EXPECT_EQ(output.warnings.size(), checked_warnings.size()) << routine;
    }
    // The check is skipped, and counted, only for the outermost body, and
    // only while the driver asks for it.
    const std::string body = "begin   null; end";
    {
        const braxwell::DeferredBodyChecks defer;
        EXPECT_NE(braxwell::plpgsql::format_plpgsql_body(body), body);
        EXPECT_EQ(defer.skipped(), 1U);
        {
            const braxwell::NestingGuard outer(braxwell::Nesting::Body);
            const braxwell::NestingGuard inner(braxwell::Nesting::Body);
            EXPECT_FALSE(braxwell::defer_body_check());
        }
        EXPECT_EQ(defer.skipped(), 1U);
    }
    EXPECT_FALSE(braxwell::defer_body_check());
}

TEST(ParseCheck, CompilesBodiesOnItsOwnParseAsLibpgQueryDoes) {
    // The re-parse check compiles PL/pgSQL bodies on the parse tree it
    // already has, as libpg_query's own PL/pgSQL parse reads a routine's
    // header in its particular way, and builds the same trees; only a
    // parameter declared refcursor, which libpg_query leaves untyped, is a
    // cursor, as in PostgreSQL.
    struct Case {
        const char* text;
        bool compiles;
        bool untyped_compiles;  // libpg_query's own verdict
    };
    const Case cases[] = {
        {"create function f(int) returns int language plpgsql as $$begin $1 := 1; return 1; end$$", true, true},
        {"create function f(int) returns int language plpgsql as $$begin $2 := 1; return 1; end$$", false, false},
        {"create function s.f(a int) returns int language plpgsql as $$begin s.a := 1; return 1; end$$", true, true},
        {"create function s.f(a int) returns int language plpgsql as $$begin f.a := 1; return 1; end$$", false, false},
        {"create function f() returns trigger language plpgsql as $$begin new.a := 1; return new; end$$", true, true},
        {"create function f() returns trigger language plpgsql as $$begin tg_op := 'x'; end$$", false, false},
        {"create function f() returns int language plpgsql as $$begin new.a := 1; end$$", false, false},
        {"create function f() returns setof int language plpgsql as $$begin return next 1; end$$", true, true},
        {"create function f() returns int language plpgsql as $$begin return next 1; end$$", false, false},
        {"create function f() returns setof int language plpgsql as $$begin return next; end$$", false, false},
        {"create function f(out a int) returns setof int language plpgsql as $$begin return next; end$$", true, true},
        {"create function f() returns table(a int) language plpgsql as $$begin return next 1; end$$", false, false},
        {"create function f() returns table(a int) language plpgsql as $$begin a := 1; return next; end$$", true, true},
        {"create function f() returns int language plpgsql as $$begin perform 1 +; end$$", false, false},
        {"create function f() returns int language sql language plpgsql as $$begin retur 1; end$$", false, false},
        {"create function f() returns int language 'PLPGSQL' as $$begin retur 1; end$$", true, true},
        {"create function f() returns int language plpgsql as 'begin retur 1; end', 'begin return 1; end'", true, true},
        {"do $$begin return 1; end$$", true, true},
        {"do $$begin exit; end$$", false, false},
        {"create function f(c refcursor) returns void language plpgsql as $$declare r record; begin fetch c into r; "
         "end$$",
         true, false},
        {"create function f(refcursor) returns void language plpgsql as $$declare c alias for $1; begin close c; "
         "end$$",
         true, false},
        {"create function f(inout c pg_catalog.refcursor) language plpgsql as $$begin open c for select 1; end$$", true,
         false},
        {"create function f(c \"refcursor\") language plpgsql as $$begin move next in c; end$$", true, false},
        {"create function f() returns table(c refcursor) language plpgsql as $$begin close c; end$$", true, false},
        {"create function f(c text) returns void language plpgsql as $$begin close c; end$$", false, false},
        {"create function f(c refcursor[]) returns void language plpgsql as $$begin close c; end$$", false, false},
        {"create function f(c s.refcursor) returns void language plpgsql as $$begin close c; end$$", false, false},
        {"create function f(c t.c%type) returns void language plpgsql as $$begin close c; end$$", false, false},
        {"do $$declare c refcursor; begin close c; end$$", true, true},
    };
    for (const auto& [text, compiles, untyped_compiles] : cases) {
        const auto bodies = braxwell::pg::parse_bodies(text, {.compile_plpgsql = true});
        ASSERT_TRUE(bodies) << text;
        EXPECT_EQ(bodies->has_plpgsql && bodies->plpgsql_compiles, compiles) << text;
        EXPECT_EQ(braxwell::pg::plpgsql_parses(text), compiles) << text;
        const auto trees = braxwell::pg::plpgsql_json(text);
        const auto untyped = braxwell::pg::libpg_query_plpgsql_json(text);
        EXPECT_EQ(trees.has_value(), compiles) << text;
        EXPECT_EQ(untyped.has_value(), untyped_compiles) << text;
        if (trees && untyped) {
            EXPECT_TRUE(are_libpg_query_trees(*trees, *untyped)) << text;
        }
    }
}

// Without a catalog, a variable or parameter of a type that may be
// composite is read as a record where a field of it is taken; one of a type
// that never is has no fields, and one no field is taken of stays a scalar.
TEST(ParseCheck, TakesFieldsOfVariablesOfTypesItCannotKnow) {
    const struct {
        const char* body;
        bool compiles;
    } cases[] = {
        {"declare r accounts%rowtype; begin r.balance := r.balance + 1; end", true},
        {"declare r s.accounts % ROWTYPE; begin r.id := 1; end", true},
        {"declare r geo_point; begin r.x := 1; end", true},
        {"declare r \"Geo\"; begin r.x := 1; end", true},
        {"declare r pg_catalog.pg_class; begin r.relname := 'x'; end", true},
        {"declare r t.c%type; begin r.x := 1; end", true},
        {"declare r geo; s r%type; begin s.x := 1; end", true},
        {"declare r geo; a alias for r; begin a.x := 1; r.y := 2; end", true},
        {"<<b>> declare r geo; begin b.r.x := 1; r.x.y := 2; end", true},
        {"declare r geo; begin for i in 1..2 loop select 1 into r.x; end loop; end", true},
        {"declare r geo; n int; begin select 1, 2 into r, n; end", true},
        {"declare r geo; n int; begin r.x := 1; select 1, 2 into r, n; end", false},
        {"declare r constant geo := null; begin r.x := 1; end", false},
        {"declare n int; begin n.f := 1; end", false},
        {"declare n \"int4\"; begin n.f := 1; end", false},
        {"declare n pg_catalog.int4; begin n.f := 1; end", false},
        {"declare n text; begin n.f := 1; end", false},
        {"declare n double precision; begin n.f := 1; end", false},
        {"declare n numeric(10, 2); begin n.f := 1; end", false},
        {"declare n geo[]; begin n.f := 1; end", false},
        {"declare n int; m n%type; begin m.f := 1; end", false},
        {"declare c cursor for select 1; begin c.f := 1; end", false},
    };
    for (const auto& c : cases) {
        const std::string text = "do $$" + std::string(c.body) + "$$";
        EXPECT_EQ(braxwell::pg::plpgsql_parses(text), c.compiles) << text;
        const auto bodies = braxwell::pg::parse_bodies(text, {.compile_plpgsql = true});
        ASSERT_TRUE(bodies) << text;
        EXPECT_EQ(bodies->plpgsql_compiles, c.compiles) << text;
    }
    const struct {
        const char* header;
        bool compiles;
    } parameters[] = {
        {"(p geo_point, out res geo_point)", true},    {"(p record, out res geo_point)", true},
        {"(p anyelement, out res geo_point)", true},   {"(p int, out res geo_point)", false},
        {"(p geo_point[], out res geo_point)", false}, {"(p varchar(3), out res geo_point)", false},
        {"(p geo_point, out res int)", false},
    };
    for (const auto& c : parameters) {
        const std::string text =
            "create function f" + std::string(c.header) + " language plpgsql as $$begin p.x := 1; res.x := 2; end$$";
        EXPECT_EQ(braxwell::pg::plpgsql_parses(text), c.compiles) << text;
    }
    // The record keeps its type name: bodies of two row types read apart.
    const auto prints = [](const char* type) {
        const auto made =
            braxwell::pg::plpgsql_prints("do $$declare r " + std::string(type) + "; begin r.x := 1; end$$");
        std::vector<braxwell::pg::PlpgsqlPrint> all;
        if (!made) return all;
        all = made->bodies;
        for (const auto& text : made->texts) all.push_back(text.tokens);
        return all;
    };
    ASSERT_FALSE(prints("a%rowtype").empty());
    EXPECT_EQ(prints("a%rowtype"), prints("a %ROWTYPE"));
    EXPECT_NE(prints("a%rowtype"), prints("b%rowtype"));
}

TEST(ParseCheck, ReadsTheTreesOfEveryRoutineAndDoAsLibpgQueryDoes) {
    // One tree per routine or DO statement, an empty one for a body of
    // another language, none for any other statement.
    const char* const texts[] = {
        "select 1",
        "create function f(a int, out b int) returns setof int language plpgsql as $$ <<l>> declare x int; begin "
        "return next; exception when others then null; end $$; do $$begin end$$; do language plpython $$x$$; "
        "create function g() returns int language sql as $$select 1$$; create table t (a int)",
        "create function f() returns trigger language plpgsql as $$begin new.a := 1; return new; end$$",
    };
    for (const char* text : texts) {
        const auto trees = braxwell::pg::plpgsql_json(text);
        const auto untyped = braxwell::pg::libpg_query_plpgsql_json(text);
        ASSERT_TRUE(trees && untyped) << text;
        EXPECT_TRUE(are_libpg_query_trees(*trees, *untyped)) << text;
    }
    EXPECT_EQ(braxwell::pg::plpgsql_json("select 1"), "[]");
    EXPECT_EQ(braxwell::pg::plpgsql_json("create function f() language plpgsql as $$begin retur 1; end$$"),
              std::nullopt);
    EXPECT_EQ(braxwell::pg::plpgsql_json("select from"), std::nullopt);
}

// What libpg_query's writer leaves out of a compiled body is written beside
// it, as the compile has it: the options the body writes (an option not
// written apart from one written with its default), a record's type,
// flags and default, a variable's COLLATE as PL/pgSQL reads the name, the
// variables each block sets up, the record RETURN NEXT returns, a
// condition's SQLSTATE, and the namespace each expression is read in, an
// alias by the datum it names.
TEST(ParseCheck, WritesWhatLibpgQueryLeavesOutOfABody) {
    const auto trees = braxwell::pg::plpgsql_json(
        "create function f(a int) returns setof record language plpgsql as $$\n"
        "#variable_conflict use_column\n"
        "declare r constant s.t not null := row(1); q text collate pg_catalog.\"POSIX\"; x alias for a;\n"
        "begin declare w int; begin perform r.f, x, w; end; return next r;\n"
        "exception when sqlstate '22012' then null; end $$");
    ASSERT_TRUE(trees);
    rapidjson::Document tree;
    tree.Parse(trees->c_str());
    ASSERT_FALSE(tree.HasParseError());
    const auto at = [&tree](const std::string& path) {
        const rapidjson::Value* value = rapidjson::Pointer(("/0/PLpgSQL_function" + path).c_str()).Get(tree);
        if (value == nullptr) return std::string("(absent)");
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value->Accept(writer);
        return std::string(buffer.GetString());
    };
    EXPECT_EQ(at("/resolve_option"), "2");
    EXPECT_EQ(at("/print_strict_params"), "2");
    EXPECT_EQ(at("/found_varno"), "1");
    EXPECT_EQ(at("/datums/2/PLpgSQL_rec/datatype"), R"({"PLpgSQL_type":{"typname":"s.t "}})");
    EXPECT_EQ(at("/datums/2/PLpgSQL_rec/isconst"), "true");
    EXPECT_EQ(at("/datums/2/PLpgSQL_rec/notnull"), "true");
    EXPECT_EQ(at("/datums/2/PLpgSQL_rec/default_val/PLpgSQL_expr/query"), "\"row(1)\"");
    EXPECT_EQ(at("/datums/3/PLpgSQL_var/collation"), R"(["pg_catalog","POSIX"])");
    const std::string outer = "/action/PLpgSQL_stmt_block/body/0/PLpgSQL_stmt_block";
    EXPECT_EQ(at(outer + "/initvarnos"), "[2,3]");
    EXPECT_EQ(at(outer + "/body/0/PLpgSQL_stmt_block/initvarnos"), "[4]");
    EXPECT_EQ(at(outer + "/body/1/PLpgSQL_stmt_return_next/retvarno"), "2");
    EXPECT_EQ(at(outer + "/exceptions/PLpgSQL_exception_block/exc_list/0/PLpgSQL_exception/conditions/0/"
                         "PLpgSQL_condition/sqlerrstate"),
              "33816706");
    // The namespace: the perform sees w, then the block's label, the alias
    // x of a (datum 0, which is not written), q, r, ...
    EXPECT_EQ(at(outer + "/body/0/PLpgSQL_stmt_block/body/0/PLpgSQL_stmt_perform/expr/PLpgSQL_expr/ns"), "10");
    EXPECT_EQ(at("/namespace/9"), R"({"PLpgSQL_nsitem":{"name":"w","itemtype":1,"varno":4,"prev":9}})");
    EXPECT_EQ(at("/namespace/8"), R"({"PLpgSQL_nsitem":{"name":"","prev":8}})");
    EXPECT_EQ(at("/namespace/7"), R"({"PLpgSQL_nsitem":{"name":"x","itemtype":1,"prev":7}})");
}

TEST(ParseCheck, ReadsRoutineBodies) {
    using braxwell::BodyCheck;
    const auto plpgsql =
        braxwell::parse_check("create function f() returns int language plpgsql as $$ begin return 1; end $$;");
    EXPECT_EQ(plpgsql.plpgsql_bodies, BodyCheck::Valid);
    const auto bad_plpgsql =
        braxwell::parse_check("create function f() returns int language plpgsql as $$ begin retur 1; end $$;");
    EXPECT_TRUE(bad_plpgsql.parses);
    EXPECT_EQ(bad_plpgsql.plpgsql_bodies, BodyCheck::Invalid);
    const auto sql = braxwell::parse_check("create function f() returns int language sql as 'select 1';");
    EXPECT_EQ(sql.sql_bodies, BodyCheck::Valid);
    const auto bad_sql = braxwell::parse_check("create function f() returns int language SQL as 'selec 1';");
    EXPECT_EQ(bad_sql.sql_bodies, BodyCheck::Invalid);
    EXPECT_EQ(braxwell::parse_check("do $$ begin null; end $$").plpgsql_bodies, BodyCheck::Valid);
    EXPECT_EQ(braxwell::parse_check("do language plperl $$ 1 $$").plpgsql_bodies, BodyCheck::Absent);
    EXPECT_EQ(braxwell::parse_check("create function f() returns int language plpgsql return 1").plpgsql_bodies,
              BodyCheck::Absent);
}

TEST(Warnings, ScopesNestAndDropWhenNoneIsOpen) {
    braxwell::record_warning(WarningKind::Statement, "lost");
    auto [outer_value, outer] = braxwell::collect_warnings([] {
        braxwell::record_warning(WarningKind::Statement, "outer");
        auto [inner_value, inner] = braxwell::collect_warnings([] {
            braxwell::record_warning(WarningKind::Condition, "inner");
            return 1;
        });
        EXPECT_EQ(inner.size(), 1u);
        return inner_value;
    });
    EXPECT_EQ(outer_value, 1);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].message, "outer");
}

TEST(Warnings, ScopeClosesWhenTheStepThrows) {
    EXPECT_THROW(braxwell::collect_warnings([]() -> int { throw 1; }), int);
    auto [value, warnings] = braxwell::collect_warnings([] {
        braxwell::record_warning(WarningKind::Statement, "x");
        return 0;
    });
    EXPECT_EQ(value, 0);
    EXPECT_EQ(warnings.size(), 1u);
    // Nothing is left open: a record outside any scope is dropped.
    braxwell::record_warning(WarningKind::Statement, "dropped");
    EXPECT_TRUE(braxwell::take_scope_warnings().empty());
}

TEST(Warnings, EachThreadSeesOnlyItsOwn) {
    std::vector<std::size_t> counts(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < counts.size(); ++t) {
        threads.emplace_back([t, &counts] {
            auto [v, w] = braxwell::collect_warnings([t] {
                for (std::size_t i = 0; i <= t * 10; ++i) braxwell::record_warning(WarningKind::Statement, "w");
                return 0;
            });
            (void)v;
            counts[t] = w.size();
        });
    }
    for (auto& th : threads) th.join();
    for (std::size_t t = 0; t < counts.size(); ++t) EXPECT_EQ(counts[t], t * 10 + 1);
}

TEST(Warnings, Display) {
    EXPECT_EQ(braxwell::display_warning({"select\n\t1   from  t", WarningKind::Statement}),
              "statement not modeled by the engine, passed through unchanged: select 1 from t");
    EXPECT_EQ(braxwell::display_warning({" x ", WarningKind::InvalidOutput}),
              "formatting this statement produced invalid SQL (a brax defect), passed through unchanged: x");
    EXPECT_EQ(braxwell::display_warning({"t", WarningKind::TableConstraint}),
              "table constraint not modeled by the engine, passed through unchanged: t");
    // Every line break a terminal honours, as a warning shows a statement.
    EXPECT_EQ(braxwell::display_warning({"a\r\nb\vc\fd\xC2\x85"
                                         "e\xE2\x80\xA8"
                                         "f\xE2\x80\xA9g",
                                         WarningKind::Statement}),
              "statement not modeled by the engine, passed through unchanged: a b c d e f g");
}

// A statement after which psql reads COPY data by the first words of the
// COPY before it says so, and shows the statement without its data.
TEST(Warnings, StatementThatPsqlTakesForACopySaysSo) {
    const auto result = braxwell::format_sql("copy t from stdin;\na\n\\.\n(select 1);\nb\n\\.\n", FormatOptions{});
    const auto* output = std::get_if<braxwell::FormatOutput>(&result);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->warnings.size(), 1U);
    EXPECT_EQ(output->warnings[0].kind, WarningKind::PsqlCopyData);
    EXPECT_EQ(braxwell::display_warning(output->warnings[0]),
              "psql reads the lines after this statement as COPY data: it counts a statement without a word outside "
              "brackets, or an empty one, as the last statement that had one, here a COPY ... FROM STDIN; passed "
              "through unchanged: (select 1);");
}

// A statement kept because of standard_conforming_strings says so, and
// where the script changed it: a line of its own, or the statement that
// made the reading unknown.
TEST(Warnings, StatementKeptForTheStringSettingNamesItAndItsLine) {
    struct Case {
        std::string_view script;
        WarningKind kind;
        std::size_t line;
        std::string_view shown;
    };
    const std::vector<Case> cases = {
        {"-- an old dump\nSET standard_conforming_strings = off;\nselect 1;\nselect 'it\\'s';\n",
         WarningKind::StringsEscaped, 2,
         "standard_conforming_strings is off here (set at line 2), where this statement reads otherwise than with it "
         "on; passed through unchanged: select 'it\\'s';"},
        {"select 1;\n\ndo $$begin perform set_config('standard_conforming_strings', 'off', false); end$$;\n"
         "select 'p\\' as a --'\n, 1 as b;\n",
         WarningKind::StringsMaybeEscaped, 3,
         "standard_conforming_strings may be off here (it may have changed at line 3), where this statement reads "
         "otherwise than with it on; passed through unchanged: select 'p\\' as a --' , 1 as b;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        const auto result = braxwell::format_sql(c.script, FormatOptions{});
        const auto* output = std::get_if<braxwell::FormatOutput>(&result);
        ASSERT_NE(output, nullptr);
        ASSERT_EQ(output->warnings.size(), 1U);
        EXPECT_EQ(output->warnings[0].kind, c.kind);
        EXPECT_EQ(output->warnings[0].line, c.line);
        EXPECT_EQ(braxwell::display_warning(output->warnings[0]), c.shown);
    }
    // Where the script does not tell the line, none is named.
    EXPECT_EQ(braxwell::display_warning({"select 'a\\'", WarningKind::StringsMaybeEscaped}),
              "standard_conforming_strings may be off here, where this statement reads otherwise than with it on; "
              "passed through unchanged: select 'a\\'");
}

// A warning shows at most 200 characters of its construct (counted after
// the white space is collapsed), then "..." and the construct's size.
TEST(Warnings, DisplayCutsLongConstructs) {
    const std::string prefix = "statement not modeled by the engine, passed through unchanged: ";
    const auto shown = [](const std::string& text) {
        return braxwell::display_warning({text, WarningKind::Statement});
    };
    const std::string e_acute = "\xC3\xA9";
    std::string e200;
    for (int i = 0; i < 200; ++i) e200 += e_acute;
    // 200 characters, however many bytes and blanks they take, show whole.
    EXPECT_EQ(shown(std::string(200, 'x')), prefix + std::string(200, 'x'));
    EXPECT_EQ(shown(e200), prefix + e200);
    std::string spread;
    std::string collapsed;
    for (int i = 0; i < 100; ++i) {
        spread += "a \n\t  ";
        collapsed += i == 0 ? "a" : " a";
    }
    ASSERT_EQ(collapsed.size(), 199U);
    EXPECT_EQ(shown(spread), prefix + collapsed);
    // One more is cut, by characters, never inside one.
    EXPECT_EQ(shown(std::string(201, 'x')), prefix + std::string(200, 'x') + "... (201 bytes)");
    EXPECT_EQ(shown(e200 + e_acute), prefix + e200 + "... (402 bytes)");
    EXPECT_EQ(shown(spread + "bc"), prefix + collapsed + " ... (" + std::to_string(spread.size() + 2) + " bytes)");
    EXPECT_EQ(braxwell::display_warning({" " + std::string(300, 'y'), WarningKind::InvalidOutput}),
              "formatting this statement produced invalid SQL (a brax defect), passed through unchanged: " +
                  std::string(200, 'y') + "... (301 bytes)");
    // A statement of megabytes gives a short line.
    std::string big = "select ";
    while (big.size() < (10U << 20) - 7) big += "x, ";
    big.resize((10U << 20) - 7);
    big += " from t";
    const std::string line = shown(big);
    EXPECT_EQ(line, prefix + big.substr(0, 200) + "... (10485760 bytes)");
}

TEST(ValidationErrors, AreShownOnOneLine) {
    const auto shown = [](const std::string& message, bool from_parser) {
        return braxwell::display_validation_error(ValidationError{message, from_parser});
    };
    // A message without a line break is shown as it is, backslashes and all.
    EXPECT_EQ(shown("at or near \"\\\"", false), "at or near \"\\\"");
    // One with a break is written with C escapes, so "\n" always means one.
    EXPECT_EQ(shown("near \"'a\\n\r\n\v\f\xC2\x85\xE2\x80\xA8\xE2\x80\xA9"
                    "b\"",
                    true),
              "near \"'a\\\\n\\r\\n\\v\\f\\u0085\\u2028\\u2029b\" (checked against the PostgreSQL 17 grammar)");
    const auto error = error_of("select 'abc\n def;");
    ASSERT_TRUE(error);
    EXPECT_EQ(braxwell::display_validation_error(*error),
              "Invalid statement: unterminated quoted string at or near \"'abc\\n def;\" (checked against the "
              "PostgreSQL 17 grammar)");
}

// Validation reads SQL; psql puts the values of its variables in first. An
// error at a variable names it and --no-validate; an error elsewhere, or at a
// ":" that begins no variable (a variable in a string or comment is none),
// is the parser's alone.
TEST(ValidationErrors, AtAPsqlVariableSayWhatToDo) {
    const auto note = [](const char* variable) {
        return std::string(" (") + variable +
               " is a psql variable: validation reads SQL without psql's variables; use --no-validate)";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"\\set x 1\nselect :x;", "syntax error at or near \":\"" + note(":x")},
        {"select 1;\nselect a, :'name' from t;", "syntax error at or near \":\"" + note(":'name'")},
        {"select * from :\"table\";", "syntax error at or near \":\"" + note(":\"table\"")},
        {"select 'é', b::int = :limit_1;", "syntax error at or near \":\"" + note(":limit_1")},
        {"select ':x', a from t where b = :\"x\" -- :y\n;", "syntax error at or near \":\"" + note(":\"x\"")},
        {"select a : b;", "syntax error at or near \":\""},
        {"select ':x' -- :y\n from t wher a;", "syntax error at or near \"a\""},
        {"select :'a b';", "syntax error at or near \":\""},
    };
    for (const auto& [text, message] : cases) {
        const auto error = error_of(text);
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(braxwell::display_validation_error(*error),
                  "Invalid statement: " + message + " (checked against the PostgreSQL 17 grammar)")
            << text;
    }
    // Without validation the variable is kept as written.
    FormatOptions no_validate;
    no_validate.no_validate = true;
    EXPECT_EQ(brax_test::format_or_fail("select :x;", no_validate), "select\t\t\t:x;\n");
}

TEST(Driver, OpenStatementIsKeptWithAWarningWhateverTheOptions) {
    FormatOptions options;
    options.no_validate = true;
    options.strip_comments = true;
    std::vector<braxwell::Warning> warnings;
    // The comment before it goes, as every comment does; its own text stays.
    EXPECT_EQ(brax_test::format_or_fail("select 1; -- one\n-- two\nselect 'a -- b\n", options, &warnings),
              "select\t\t\t1;\n\nselect 'a -- b\n");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, WarningKind::Statement);
    EXPECT_EQ(warnings[0].message, "select 'a -- b\n");
}

TEST(Driver, StatementOpenAfterANumberAndANameGainsNoLineFeed) {
    // 8n$$ is a number and a name: the "$$" after the comma opens a quote
    // that runs to the end, and a line feed added there would be inside it.
    FormatOptions options;
    options.no_validate = true;
    for (const std::string input : {"select 8n$$)x,$$", "select 8n$$)x,$$ ;\nselect 1;"}) {
        const std::string output = brax_test::format_or_fail(input, options);
        EXPECT_EQ(output, input) << input;
        EXPECT_FALSE(brax_test::lost_unparsable_statement(input, output)) << input;
    }
}

TEST(Driver, UserPrefixOperatorBeforeACallFormatsToItself) {
    // A call after a user-defined prefix operator is its operand whether
    // its name is a word of the keyword set (now) or comes out quoted.
    const std::pair<const char*, const char*> cases[] = {
        {"select `now();", "select\t\t\t`\"now\" ();\n"},
        {"create domain d as int default coalesce(null, `now());",
         "create domain\t\t\"d\"\n\tas\t\tint4\n\tdefault\t\tcoalesce (\n\t\t\t\tnull,\n\t\t\t\t`\"now\" "
         "()\n\t\t\t);\n"},
        {"select ` not true;", "select\t\t\t`not true;\n"},
    };
    for (const auto& [input, expected] : cases) {
        const std::string output = brax_test::format_or_fail(input, FormatOptions{});
        EXPECT_EQ(output, expected) << input;
        EXPECT_EQ(brax_test::format_or_fail(output, FormatOptions{}), output) << input;
        EXPECT_EQ(braxwell::meaning::meaning_difference(input, output, false), "") << input;
    }
}

TEST(Driver, CommentBetweenTwoStringConstantsNeverJoinsThem) {
    // DO takes a list of string constants; a comment between two keeps them
    // apart, where a line break alone would make them one.
    for (const char* input : {"DO 'BEGIN' -- c\n' NULL; END';\n", "do 'begin' /* c */\n' null; end';\n",
                              "do 'begin'\n-- c\n' null; end';\n"}) {
        const std::string output = brax_test::format_or_fail(input, FormatOptions{});
        EXPECT_EQ(braxwell::meaning::meaning_difference(input, output, false), "") << input << output;
        EXPECT_EQ(brax_test::format_or_fail(output, FormatOptions{}), output) << input;
    }
}

TEST(Driver, UnparsableStatementKeepsEveryToken) {
    // Without validation a statement the parser rejects is formatted only
    // when the formatted text holds its tokens and formats to itself;
    // otherwise it is kept as written, with a warning.
    struct Case {
        const char* input;
        const char* expected;
        bool warned;
    };
    const Case cases[] = {
        // Formatted: only case, quotes, white space, cast type names and the
        // final ";" change.
        {"select :v::integer, :'x' from t", "select\t\t\t:v::int4,\n\t\t\t:'x'\n\tfrom\t\t\"t\";\n", false},
        {"select x::double precision[] from :t;", "select\t\t\t\"x\"::float8[]\n\tfrom\t\t:t;\n", false},
        // Kept: the formatter would drop a bracket, invent one, or write
        // the cast in another form.
        {"select (1;", "select (1;\n", true},
        {"select 1 +;", "select 1 +;\n", true},
        {"select a from, a::int;", "select a from, a::int;\n", true},
        {"select cast(a as integer) from;", "select cast(a as integer) from;\n", true},
        // Kept: a comment over several lines has nowhere to go in the layout.
        // A comment over several lines is kept at the end of the statement.
        {"select :v /* a\nb */ + 1;", "select\t\t\t:v + 1; /* a\nb */\n", false},
        {"select :v /* a b */ + 1;", "select\t\t\t:v + 1; /* a b */\n", false},
    };
    FormatOptions options;
    options.no_validate = true;
    for (const Case& c : cases) {
        std::vector<braxwell::Warning> warnings;
        EXPECT_EQ(brax_test::format_or_fail(c.input, options, &warnings), c.expected) << c.input;
        EXPECT_EQ(!warnings.empty(), c.warned) << c.input;
    }
}

TEST(Robustness, DeepNestingIsKeptNotCrashed) {
    const std::string deep = "select " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";";
    // The parser rejects it (its stack is bounded) ...
    EXPECT_TRUE(error_of(deep));
    // ... and without validation it is formatted statement by statement:
    // the formatter would drop the brackets, which no parser vouches for, so
    // the statement is kept as written.
    FormatOptions options;
    options.no_validate = true;
    const std::string out = brax_test::format_or_fail(deep, options);
    EXPECT_EQ(out, deep + "\n");
    const std::string deep_ddl =
        "create table t (a int default " + std::string(100000, '(') + "1" + std::string(100000, ')') + ");";
    EXPECT_FALSE(brax_test::format_or_fail(deep_ddl, options).empty());
}

TEST(Robustness, InvalidUtf8AndControlBytesDoNotFail) {
    FormatOptions options;
    options.no_validate = true;
    const std::string input = "select '\xff\xfe', \x01 \xc3 from \"\xe2\x82\" -- \xf0\x9f\n;";
    EXPECT_FALSE(brax_test::format_or_fail(input, options).empty());
}

}  // namespace
