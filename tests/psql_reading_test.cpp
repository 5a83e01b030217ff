// A script as psql 17 reads it: what its psql commands do to the query
// buffer (how psql reads each off its line: psql_commands_test.cpp), the
// branches of \if, the queries \g sends once more, and COPY data that psql
// reads or not. Every
// script of these tables was run through psql 17.11 (and the server's log
// of the queries it received read) before its reading was written down, and
// its input and brax's output gave the same results and the same data.
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pipeline/lib.hpp"
#include "pipeline/validate.hpp"
#include "text/sql_statement.hpp"

namespace {

using braxwell::PsqlPlace;

struct Piece {
    std::string_view text;
    PsqlPlace place;
};

// Read as for validation, or with the options given.
void check_places(std::string_view script, const std::vector<Piece>& expected,
                  const braxwell::ReadOptions* options = nullptr) {
    SCOPED_TRACE(std::string(script));
    const braxwell::ScriptReading reading =
        options != nullptr ? braxwell::read_script(script, *options) : braxwell::read_script_for_validation(script);
    std::vector<Piece> got;
    for (std::size_t i = 0; i < reading.statements.size(); ++i) {
        got.push_back({braxwell::trim_sql_space(reading.statements[i]), reading.places[i]});
    }
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text) << i;
        EXPECT_EQ(got[i].place, expected[i].place) << i;
    }
}

constexpr PsqlPlace SENT = PsqlPlace::Sent;
constexpr PsqlPlace UNSENT = PsqlPlace::Unsent;
constexpr PsqlPlace MAYBE = PsqlPlace::MaybeSent;
constexpr PsqlPlace NOT_FOLLOWED = PsqlPlace::NotFollowed;
constexpr PsqlPlace KEPT_SENT = PsqlPlace::KeptSent;

TEST(PsqlReading, SqlAfterACommandOnItsLine) {
    // After "\\" psql reads the rest of the line into its query buffer: the
    // statement it begins runs on as psql reads it.
    check_places(
        "\\echo a \\\\ select 'a\nselect 1; select ' as c -- ' as d;\n;\nselect 2;",
        {{"\\echo a \\\\ select 'a\nselect 1; select ' as c -- ' as d;\n;", NOT_FOLLOWED}, {"select 2;", SENT}});
    check_places("\\set v 1 \\\\ copy t from stdin;\nselect 1;\n\\.\nselect 2;",
                 {{"\\set v 1 \\\\ copy t from stdin;\nselect 1;\n\\.", NOT_FOLLOWED}, {"select 2;", SENT}});
    check_places("\\echo a \\\\ -- a comment\nselect 1;", {{"\\echo a \\\\ -- a comment", SENT}, {"select 1;", SENT}});
    // A command psql does not know takes the rest of its line.
    check_places("\\foo \\\\ select 1;\nselect 2;", {{"\\foo \\\\ select 1;", KEPT_SENT}, {"select 2;", SENT}});
}

TEST(PsqlReading, CopyThatACommandOnItsLineIsFollowedBy) {
    // A query begun after a command that sent or cleared the buffer is a
    // query of its own: its COPY ... FROM STDIN reads the lines after the
    // line, after the data of what the command sent.
    check_places("select 1 \\g\\\\ copy t from stdin;\nselect   1;\n\\.\nselect 2;",
                 {{"select 1 \\g\\\\ copy t from stdin;\nselect   1;\n\\.", NOT_FOLLOWED}, {"select 2;", SENT}});
    check_places("select 1 \\r\\\\ copy t from stdin; copy u from stdin;\na\n\\.\nb\n\\.\nselect 2;",
                 {{"select 1 \\r\\\\ copy t from stdin; copy u from stdin;\na\n\\.\nb\n\\.", NOT_FOLLOWED},
                  {"select 2;", SENT}});
    // \r empties the buffer for the commands after it on its line too.
    check_places(
        "select 1 \\r \\echo y\\\\ copy t from stdin;\nselect   1;\n\\.\nselect 2;",
        {{"select 1 \\r \\echo y\\\\ copy t from stdin;\nselect   1;\n\\.", NOT_FOLLOWED}, {"select 2;", SENT}});
    check_places("select 1 \\r \\if true\\\\ copy t from stdin;\nselect   1;\n\\.\n\\endif\nselect 2;",
                 {{"select 1 \\r \\if true\\\\ copy t from stdin;\nselect   1;\n\\.", NOT_FOLLOWED},
                  {"\\endif", SENT},
                  {"select 2;", SENT}});
    check_places("copy t from stdin;\nx\n\\.\nselect 1 \\r \\g\ny\n\\.\nselect 2;",
                 {{"copy t from stdin;\nx\n\\.", SENT}, {"select 1 \\r \\g\ny\n\\.", SENT}, {"select 2;", SENT}});
    check_places("copy t from stdin \\g\\\\ select 1;\nselect   1;\n\\.\nselect 2;",
                 {{"copy t from stdin \\g\\\\ select 1;\nselect   1;\n\\.", NOT_FOLLOWED}, {"select 2;", SENT}});
    // What the command sent joined nothing into the query after it.
    check_places("copy t from stdin \\; select 1 \\g\\\\ select 2;\na\n\\.\nselect 3;",
                 {{"copy t from stdin \\; select 1 \\g\\\\ select 2;\na\n\\.", NOT_FOLLOWED}, {"select 3;", SENT}});
    // The statement the line leaves open goes on after the data, as written.
    check_places("copy t from stdin \\g\\\\ select 1 union\na;b\n\\.\nselect   2;\nselect 3;",
                 {{"copy t from stdin \\g\\\\ select 1 union\na;b\n\\.", NOT_FOLLOWED},
                  {"select   2;", NOT_FOLLOWED},
                  {"select 3;", SENT}});
    // The data follows where the rest of the line is only a comment.
    check_places("copy t from stdin \\g\\\\ /* c */\nselect   1;\n\\.\nselect 2;",
                 {{"copy t from stdin \\g\\\\ /* c */\nselect   1;\n\\.", NOT_FOLLOWED}, {"select 2;", SENT}});
}

TEST(PsqlReading, RestrictHoldsWithItsKey) {
    // \unrestrict lifts \restrict only with its key, which it reads from its
    // whole line (the white space around it and the semicolons after it
    // off); psql refuses it with another key, or where \restrict does not
    // hold, and refuses every other command while \restrict holds.
    check_places("\\restrict k1\nselect 1;\n\\unrestrict k1\n\\echo a\nselect 2;", {{"\\restrict k1", SENT},
                                                                                    {"select 1;", SENT},
                                                                                    {"\\unrestrict k1", SENT},
                                                                                    {"\\echo a", SENT},
                                                                                    {"select 2;", SENT}});
    check_places("\\restrict k1;\n\\unrestrict \tk1 ;; \nselect 2;",
                 {{"\\restrict k1;", SENT}, {"\\unrestrict \tk1 ;;", SENT}, {"select 2;", SENT}});
    check_places("\\restrict 'k 1'\n\\unrestrict k 1\nselect 2;",
                 {{"\\restrict 'k 1'", SENT}, {"\\unrestrict k 1", SENT}, {"select 2;", SENT}});
    check_places("\\set k abc\n\\restrict :k\n\\unrestrict abc\nselect 2;",
                 {{"\\set k abc", SENT}, {"\\restrict :k", SENT}, {"\\unrestrict abc", SENT}, {"select 2;", SENT}});
    check_places("\\restrict k1\n\\unrestrict 'k1'\n\\echo a \\\\ select 1;\nselect 2;",
                 {{"\\restrict k1", SENT},
                  {"\\unrestrict 'k1'", KEPT_SENT},
                  {"\\echo a \\\\ select 1;", KEPT_SENT},
                  {"select 2;", SENT}});
    check_places("\\restrict k1\n\\unrestrict k1 \\echo a\n\\unrestrict k1\nselect 2;",
                 {{"\\restrict k1", SENT},
                  {"\\unrestrict k1 \\echo a", KEPT_SENT},
                  {"\\unrestrict k1", SENT},
                  {"select 2;", SENT}});
    check_places("\\unrestrict k1\nselect 2;", {{"\\unrestrict k1", KEPT_SENT}, {"select 2;", SENT}});
    // A key the script does not tell: psql may hold \restrict or not, and
    // lift it or not, to the end of the script.
    check_places("\\restrict :k\n\\unrestrict abc\n\\echo a\nselect 2;",
                 {{"\\restrict :k\n\\unrestrict abc\n\\echo a\nselect 2;", NOT_FOLLOWED}});
}

TEST(PsqlReading, JoinedQueries) {
    check_places("select 1 \\; select 'a\nselect 1;';\nselect 2;",
                 {{"select 1 \\; select 'a\nselect 1;';", SENT}, {"select 2;", SENT}});
    // Inside a block of a routine's body psql neither ends the statement nor
    // forgets the routine's head at "\;".
    check_places(
        "create function f() returns int begin atomic select 1 \\; select 2; end;\nselect 3;",
        {{"create function f() returns int begin atomic select 1 \\; select 2; end;", SENT}, {"select 3;", SENT}});
    EXPECT_EQ(braxwell::psql_sent_text("select 1 \\; select\n2;"), "select 1 ; select\n2;");
}

TEST(PsqlReading, QueriesSentOnceMore) {
    // With nothing in its buffer, \g and its kin send the last query once
    // more: a COPY reads its data again.
    check_places("copy t from stdin;\nx\n\\.\n\\g\nselect 1;\n\\.\nselect 2;",
                 {{"copy t from stdin;\nx\n\\.", SENT}, {"\\g\nselect 1;\n\\.", SENT}, {"select 2;", SENT}});
    check_places("copy t from stdin; \\g\nx\n\\.\nselect 1;\n\\.\nselect 2;",
                 {{"copy t from stdin; \\g\nx\n\\.\nselect 1;\n\\.", SENT}, {"select 2;", SENT}});
    check_places(
        "copy t from stdin;\nx\n\\.\nselect 5\n\\r\n\\gx\ny\n\\.\nselect 2;",
        {{"copy t from stdin;\nx\n\\.", SENT}, {"select 5\n\\r", SENT}, {"\\gx\ny\n\\.", SENT}, {"select 2;", SENT}});
    // \watch empties the buffer, but the query it runs is not the last one.
    check_places("copy t from stdin;\nx\n\\.\nselect 1 \\watch c=1\n\\g\ny\n\\.\nselect 2;",
                 {{"copy t from stdin;\nx\n\\.", SENT},
                  {"select 1 \\watch c=1", SENT},
                  {"\\g\ny\n\\.", SENT},
                  {"select 2;", SENT}});
    // A variable the script set to none but white space puts nothing into
    // the buffer.
    check_places(
        "\\set e ''\ncopy t from stdin;\nx\n\\.\n:e \\g\ny\n\\.\nselect 2;",
        {{"\\set e ''", SENT}, {"copy t from stdin;\nx\n\\.", SENT}, {":e \\g\ny\n\\.", SENT}, {"select 2;", SENT}});
    check_places(
        "\\set e '  '\ncopy t from stdin;\nx\n\\.\n:e\n\\g\ny\n\\.\nselect 2;",
        {{"\\set e '  '", SENT}, {"copy t from stdin;\nx\n\\.", SENT}, {":e\n\\g\ny\n\\.", SENT}, {"select 2;", SENT}});
    // \gdesc runs nothing.
    check_places("copy t from stdin \\gdesc\nselect 1;", {{"copy t from stdin \\gdesc", SENT}, {"select 1;", SENT}});
}

// psql counts each statement it sends at a ";" whose first words, as its
// lexer noted them, make a COPY ... FROM STDIN, and reads a block of data
// for each, whether the server runs a COPY or not. A statement without a
// word outside brackets keeps the note of the last one that had one, read
// in a branch that ran: after a COPY, it reads data, and stays as written.
TEST(PsqlReading, CopiesCountedByTheLexersNote) {
    const std::string copy = "copy t from stdin;\na\n\\.";
    const Piece copied{copy, SENT};
    check_places(copy + "\n(select 1);\nb\n\\.\nselect 2;",
                 {copied, {"(select 1);\nb\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    check_places("copy t from stdin;;\na\n\\.\nb\n\\.\nselect 2;",
                 {{"copy t from stdin;;\na\n\\.\nb\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    check_places(copy + "\n(select 1) \\; (select 2);\nb\n\\.\nc\n\\.\nselect 3;",
                 {copied, {"(select 1) \\; (select 2);\nb\n\\.\nc\n\\.", KEPT_SENT}, {"select 3;", SENT}});
    check_places(copy + "\n\\if false\nselect 1;\n\\endif\n(select 2);\nb\n\\.\nselect 3;",
                 {copied,
                  {"\\if false", SENT},
                  {"select 1;", UNSENT},
                  {"\\endif", SENT},
                  {"(select 2);\nb\n\\.", KEPT_SENT},
                  {"select 3;", SENT}});
    check_places("\\set e ''\n" + copy + "\n:e;\nb\n\\.\nselect 2;",
                 {{"\\set e ''", SENT}, copied, {":e;\nb\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    // The statements of a file that \i runs are read by a lexer of their own.
    check_places(copy + "\n\\i /tmp/f.sql\n(select 1);\nb\n\\.\nselect 2;",
                 {copied, {"\\i /tmp/f.sql", SENT}, {"(select 1);\nb\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    // A variable the script does not set may hold words, or none.
    check_places(copy + "\n:v;\nb\n\\.\nselect 2;", {copied, {":v;\nb\n\\.\nselect 2;", KEPT_SENT}});
    // A statement read and thrown away with \r makes the note.
    check_places(copy + "\nselect 1 \\r\n(select 2);\nselect 3;",
                 {copied, {"select 1 \\r", SENT}, {"(select 2);", SENT}, {"select 3;", SENT}});
    // \g counts a query by the words of its own statements, and so when it
    // sends the last query once more.
    check_places(copy + "\n(select 1) \\; (select 2) \\g\nselect 3;",
                 {copied, {"(select 1) \\; (select 2) \\g", SENT}, {"select 3;", SENT}});
    check_places(copy + "\n(select 1);\nb\n\\.\n\\g\nselect 2;",
                 {copied, {"(select 1);\nb\n\\.", KEPT_SENT}, {"\\g", SENT}, {"select 2;", SENT}});
}

// \watch runs its query as often as its count says, and a COPY ... FROM
// STDIN reads a block of data each time.
TEST(PsqlReading, WatchRunsItsQueryAsOftenAsItsCountSays) {
    check_places("copy t from stdin \\watch i=0 c=2\na\n\\.\nb\n\\.\nselect 1;",
                 {{"copy t from stdin \\watch i=0 c=2\na\n\\.\nb\n\\.", SENT}, {"select 1;", SENT}});
    // With nothing in the buffer, the last query.
    check_places(
        "copy t from stdin;\na\n\\.\n\\watch i=0 c=2\nb\n\\.\nc\n\\.\nselect 1;",
        {{"copy t from stdin;\na\n\\.", SENT}, {"\\watch i=0 c=2\nb\n\\.\nc\n\\.", SENT}, {"select 1;", SENT}});
    // A COPY returns fewer rows than the least asked for: it runs once.
    check_places("copy t from stdin \\watch i=0 m=1\na\n\\.\nselect 1;",
                 {{"copy t from stdin \\watch i=0 m=1\na\n\\.", SENT}, {"select 1;", SENT}});
    // Without a count it runs on to the end of the script.
    check_places("copy t from stdin \\watch\na\n\\.\nselect 1;",
                 {{"copy t from stdin \\watch\na\n\\.\nselect 1;", SENT}});
    // A count the script does not tell: the rest of the script is data or SQL.
    check_places("copy t from stdin \\watch i=0 c=:n\na\n\\.\nselect 1;",
                 {{"copy t from stdin \\watch i=0 c=:n\na\n\\.\nselect 1;", KEPT_SENT}});
    check_places("select 1 \\watch i=0 c=2\nselect 2;", {{"select 1 \\watch i=0 c=2", SENT}, {"select 2;", SENT}});
    // Seconds with a decimal point: psql in a locale whose decimal point is a
    // comma refuses them, and sends nothing; the data is data or SQL.
    check_places("copy t from stdin \\watch i=0.5 c=2\na\n\\.\nb\n\\.\nselect 1;",
                 {{"copy t from stdin \\watch i=0.5 c=2\na\n\\.\nb\n\\.\nselect 1;", KEPT_SENT}});
}

TEST(PsqlReading, CopyDataThatPsqlMayReadOrNot) {
    // The variable's value is the script's own: a COPY.
    check_places("\\set c 'copy t from stdin'\n:c;\nx;\n\\.\nselect 2;",
                 {{"\\set c 'copy t from stdin'", SENT}, {":c;\nx;\n\\.", SENT}, {"select 2;", SENT}});
    // A variable the script does not set may hold one; so may a source. As
    // SQL, the data would be a statement that the end of data ends too.
    check_places(":c;\nx;\n\\.\nselect 2;", {{":c;\nx;\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    check_places("copy t from :s;\nx;\n\\.\nselect 2;", {{"copy t from :s;\nx;\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    // Read as SQL, "x" and the statement after the "\." are one: the two
    // readings meet only at the end.
    check_places(":c;\nx\n\\.\nselect 2;", {{":c;\nx\n\\.\nselect 2;", KEPT_SENT}});
    check_places("\\set c create\n:c table u (a int);\nselect 2;",
                 {{"\\set c create", SENT}, {":c table u (a int);", SENT}, {"select 2;", SENT}});
    // A query that \gexec runs may be a COPY reading the rest of the script.
    check_places("select 'copy t from stdin' \\gexec\nselect 1;",
                 {{"select 'copy t from stdin' \\gexec\nselect 1;", KEPT_SENT}});
    check_places("select 'drop table t' \\gexec\nselect 1;",
                 {{"select 'drop table t' \\gexec", SENT}, {"select 1;", SENT}});
    // Its data may run from the line after it up to the end of a COPY's data
    // that the script writes: the lines between are data or SQL.
    check_places(
        "select 'copy t from stdin' \\gexec\nselect   1;\ncopy t from stdin;\nx\n\\.\nselect 2;",
        {{"select 'copy t from stdin' \\gexec\nselect   1;\ncopy t from stdin;\nx\n\\.", SENT}, {"select 2;", SENT}});
    // psql reads its own standard input, which is the script where psql
    // reads it from there.
    check_places("\\copy t from pstdin\nselect 1;\n\\.\nselect 2;",
                 {{"\\copy t from pstdin\nselect 1;\n\\.", KEPT_SENT}, {"select 2;", SENT}});
    // COPY FROM STDOUT reads from the client as FROM STDIN does.
    check_places("copy t from stdout;\nx\n\\.\nselect 2;",
                 {{"copy t from stdout;\nx\n\\.", SENT}, {"select 2;", SENT}});
}

// psql 17.11 and later skip the data of a COPY ... FROM STDIN that the
// server refuses; earlier versions read the lines after it as SQL: what
// reads otherwise under the two is kept, up to where they meet again.
TEST(PsqlReading, CopyThatTheServerRefuses) {
    const std::string script =
        "copy (select * from t) from stdin;\nselect 1;\ninsert into t values (1);\n"
        "select 0\\; copy t from stdin\\; copy t from stdin\\; select 1;\n2\n\\.\n3\n\\.\nselect 4;";
    const braxwell::CopyParses refused = [](std::string_view query, bool) {
        return query.find("(select") == std::string_view::npos;
    };
    const braxwell::ScriptReading reading = braxwell::read_script(script, {.copy_parses = refused});
    // After the data of the first COPY that psql 17.11 skips, "3" and the
    // statement after the "\." are one: the readings meet at the end.
    ASSERT_EQ(reading.statements.size(), 1u);
    EXPECT_EQ(reading.places[0], KEPT_SENT);
    const std::string shorter = "copy (select * from t) from stdin;\nselect 1;\n\\.\nselect 4;";
    const braxwell::ScriptReading meets = braxwell::read_script(shorter, {.copy_parses = refused});
    ASSERT_EQ(meets.statements.size(), 2u);
    EXPECT_EQ(meets.places[0], KEPT_SENT);
    EXPECT_EQ(meets.statements[0], "copy (select * from t) from stdin;\nselect 1;\n\\.");
    EXPECT_EQ(braxwell::trim_sql_space(meets.statements[1]), "select 4;");
    // Both send the COPY, which the parser refuses.
    EXPECT_FALSE(brax_test::parses(script));
    EXPECT_EQ(brax_test::format_or_fail(shorter, {.no_validate = true}),
              shorter.substr(0, shorter.find("select 4;")) + "\nselect\t\t\t4;\n");
}

// Two readings meet only where psql ends a statement in both: not at a ";"
// inside brackets, where brax ends one and psql reads on.
TEST(PsqlReading, ReadingsMeetWherePsqlEndsAStatement) {
    // \cd may fail: psql then throws the SQL after "\\" away.
    check_places("\\cd /tmp \\\\ select (1;\nselect  2;\nselect 3);\nselect 4;",
                 {{"\\cd /tmp \\\\ select (1;\nselect  2;\nselect 3);", NOT_FOLLOWED}, {"select 4;", SENT}});
    // A COPY the parser refuses: its data, or SQL.
    const braxwell::CopyParses refused = [](std::string_view query, bool) {
        return query.find("(select") == std::string_view::npos;
    };
    const braxwell::ReadOptions options{.copy_parses = refused};
    check_places("copy (select 1) from stdin;\nx\n\\.\nselect (1;\nselect 2);\nselect 3;",
                 {{"copy (select 1) from stdin;\nx\n\\.\nselect (1;\nselect 2);", KEPT_SENT}, {"select 3;", SENT}},
                 &options);
    // Where the reading of plain strings is unknown, psql under off reads
    // "(" outside a string, and what follows inside its brackets.
    const std::string unknown = "do $$begin execute current_setting('x.y'); end$$;\n";
    const std::string script = unknown + "select '\\';\nselect '(';\n-- it's\nselect  1;\nselect  2;";
    const braxwell::ScriptReading reading = braxwell::read_script_for_validation(script);
    ASSERT_EQ(reading.statements.size(), 2u);
    EXPECT_EQ(reading.statements[1], "\nselect '\\';\nselect '(';\n-- it's\nselect  1;\nselect  2;");
}

// psql holds a statement it has begun across the COPY data that a command
// or a statement before it on its line reads, and reads it on after the
// data.
TEST(PsqlReading, StatementHeldAcrossCopyData) {
    // \copy neither sends nor clears the buffer; one whose table is missing
    // reads its data too.
    const std::string by_command = "copy t\n\\copy nosuch from stdin\nx\n\\.\nfrom stdin;\ny;\n\\.\nselect 2;";
    check_places(by_command,
                 {{"copy t\n\\copy nosuch from stdin\nx\n\\.\nfrom stdin;\ny;\n\\.", SENT}, {"select 2;", SENT}});
    EXPECT_EQ(braxwell::psql_sent_text(by_command), "copy t\n\nfrom stdin;\nselect 2;");
    // Begun after a COPY on its line: what it sends is not part of the
    // COPY's piece, and the text is valid as it stands.
    const std::string by_statement = "copy t from stdin; copy t\nx\n\\.\nfrom stdin;\ny;\n\\.\nselect  2;";
    check_places(
        by_statement,
        {{"copy t from stdin; copy t\nx\n\\.", SENT}, {"from stdin;\ny;\n\\.", NOT_FOLLOWED}, {"select  2;", SENT}});
    EXPECT_EQ(brax_test::format_or_fail(by_statement, {}),
              by_statement.substr(0, by_statement.find("select")) + "\nselect\t\t\t2;\n");
}

TEST(PsqlReading, BranchesOfIf) {
    // A branch that does not run: its statements are not sent, and what it
    // read psql gives back when it ends, the blocks it counted too.
    check_places("\\if false\ncreate function f() returns int begin atomic\n\\elif true\nselect 1;\n\\endif\nselect 2;",
                 {{"\\if false", SENT},
                  {"create function f() returns int begin atomic\n\\elif true", UNSENT},
                  {"select 1;", SENT},
                  {"\\endif", SENT},
                  {"select 2;", SENT}});
    // A block begun before the branch goes on past it.
    check_places("create function f() returns int begin atomic\n\\if false\nend;\n\\endif\nselect 2; end;\nselect 3;",
                 {{"create function f() returns int begin atomic\n\\if false\nend;\n\\endif\nselect 2; end;", SENT},
                  {"select 3;", SENT}});
    // A COPY in a branch that does not run reads no data.
    check_places(
        "\\if false\ncopy t from stdin;\n\\endif\nselect 'a\n\\.\n';",
        {{"\\if false", SENT}, {"copy t from stdin;", UNSENT}, {"\\endif", SENT}, {"select 'a\n\\.\n';", SENT}});
    // A condition that a variable gives may hold either way.
    check_places("\\if :x\nselect 1;\n\\else\nselect 2;\n\\endif",
                 {{"\\if :x", SENT}, {"select 1;", MAYBE}, {"\\else", SENT}, {"select 2;", MAYBE}, {"\\endif", SENT}});
    // The rest of a whole-line command is no command.
    check_places("\\if false\n\\! echo \\endif\nselect 1;\n\\endif\nselect 2;", {{"\\if false", SENT},
                                                                                 {"\\! echo \\endif", UNSENT},
                                                                                 {"select 1;", UNSENT},
                                                                                 {"\\endif", SENT},
                                                                                 {"select 2;", SENT}});
    // After \q psql reads nothing.
    check_places("select 1;\n\\q\nselect 2;", {{"select 1;", SENT}, {"\\q", SENT}, {"select 2;", UNSENT}});
}

// psql reads a plain variable's value (:name) as text of the statement
// where it stands, with the variables in it put in, in a branch that runs:
// one that leaves psql in a string, a quoted name, a dollar quote or a
// comment, or at another bracket depth, or that ends a query, makes psql
// read on otherwise than the script's bytes say. The statement psql reads
// is kept as written, up to where psql ends it; where the value may hold
// any text (a query's result, the input, the environment, a file \i runs,
// the server's last error), to the end of the script.
TEST(PsqlReading, VariableValuesThatPsqlReadsOn) {
    check_places("\\set v '''abc'\nselect :v as q;\nselect 1 as x';\nselect 2;",
                 {{"\\set v '''abc'", SENT}, {"select :v as q;\nselect 1 as x';", NOT_FOLLOWED}, {"select 2;", SENT}});
    check_places("\\set v '1 --'\nselect :v, 2 as c\n;\nselect 3;",
                 {{"\\set v '1 --'", SENT}, {"select :v, 2 as c\n;", NOT_FOLLOWED}, {"select 3;", SENT}});
    check_places("\\set v '1 /*'\nselect :v */ as c; select 3;",
                 {{"\\set v '1 /*'", SENT}, {"select :v */ as c;", NOT_FOLLOWED}, {"select 3;", SENT}});
    check_places("\\set d '$q$abc'\nselect :d; $q$ as c;\nselect 3;",
                 {{"\\set d '$q$abc'", SENT}, {"select :d; $q$ as c;", NOT_FOLLOWED}, {"select 3;", SENT}});
    // psql puts in the variables a value holds (a quoted argument of \set
    // takes none itself).
    check_places("\\set a '''x'\n\\set b '1, :a'\nselect :b as c;\nselect 2';\nselect 3;",
                 {{"\\set a '''x'", SENT},
                  {"\\set b '1, :a'", SENT},
                  {"select :b as c;\nselect 2';", NOT_FOLLOWED},
                  {"select 3;", SENT}});
    // A query the value ends may be a COPY whose data psql reads next.
    check_places("\\set s '1; copy t from stdin'\nselect :s;\nx\n\\.\nselect 2;",
                 {{"\\set s '1; copy t from stdin'", SENT}, {"select :s;\nx\n\\.\nselect 2;", NOT_FOLLOWED}});
    // Quoted, in a branch that does not run, or plain words, it is read as
    // written.
    check_places("\\set v '''abc'\nselect :'v' as q;\nselect 1;",
                 {{"\\set v '''abc'", SENT}, {"select :'v' as q;", SENT}, {"select 1;", SENT}});
    check_places("\\set v '''abc'\n\\if false\nselect :v as q;\n\\endif\nselect 1;", {{"\\set v '''abc'", SENT},
                                                                                      {"\\if false", SENT},
                                                                                      {"select :v as q;", UNSENT},
                                                                                      {"\\endif", SENT},
                                                                                      {"select 1;", SENT}});
    // Under the reading in force: with escapes the value 'a\' leaves psql
    // in the string. A \set of a value with a backslash makes the reading
    // unknown wherever the script goes on, and then the two readings of the
    // value part.
    const std::string escaped = "\\set v '''a\\\\'''\nselect :v as x;\nselect 2 as y; -- '\n;\nselect 3;";
    const braxwell::ReadOptions standard{.follow_setting = false};
    const braxwell::ReadOptions with_escapes{.follow_setting = false, .escape_strings = true};
    check_places(escaped,
                 {{"\\set v '''a\\\\'''", SENT},
                  {"select :v as x;", SENT},
                  {"select 2 as y;", SENT},
                  {"-- '\n;", SENT},
                  {"select 3;", SENT}},
                 &standard);
    check_places(
        escaped,
        {{"\\set v '''a\\\\'''", SENT}, {"select :v as x;\nselect 2 as y; -- '\n;", NOT_FOLLOWED}, {"select 3;", SENT}},
        &with_escapes);
    check_places("set standard_conforming_strings = off;\n" + escaped,
                 {{"set standard_conforming_strings = off;", SENT},
                  {"\\set v '''a\\\\'''", SENT},
                  {"select :v as x;\nselect 2 as y; -- '\n;\nselect 3;", NOT_FOLLOWED}});
    // Either, where the reading is unknown.
    check_places(
        "\\set ci options=-cstandard-conforming-strings=off\n\\c -reuse-previous=on :ci\n\\set v '''a\\\\'''\n"
        "select :v as x;\nselect 2;",
        {{"\\set ci options=-cstandard-conforming-strings=off", SENT},
         {"\\c -reuse-previous=on :ci", SENT},
         {"\\set v '''a\\\\'''", SENT},
         {"select :v as x;\nselect 2;", NOT_FOLLOWED}});
    // Values the script does not hold.
    for (const std::string_view given : {"select 1 as v \\gset", "\\getenv v HOME", "\\prompt 'v? ' v", "\\i f.sql",
                                         "\\getenv e HOME\n\\set v x:e", "\\set v `echo x`"}) {
        const std::string script = std::string(given) + "\nselect :v as q;\nselect 2;";
        const braxwell::ScriptReading reading = braxwell::read_script_for_validation(script);
        ASSERT_FALSE(reading.statements.empty());
        EXPECT_EQ(braxwell::trim_sql_space(reading.statements.back()), "select :v as q;\nselect 2;") << given;
        EXPECT_EQ(reading.places.back(), NOT_FOLLOWED) << given;
    }
    check_places("select :LAST_ERROR_MESSAGE;\nselect 2;", {{"select :LAST_ERROR_MESSAGE;\nselect 2;", NOT_FOLLOWED}});
    check_places("select 1 as v \\gset p_\nselect :v as q;\nselect 2;",
                 {{"select 1 as v \\gset p_", SENT}, {"select :v as q;", SENT}, {"select 2;", SENT}});
}

TEST(PsqlReading, SingleLineMode) {
    check_places("\\set SINGLELINE on\nselect 1 as a, 2 as b\n;\n\\set SINGLELINE off\nselect 3\n;",
                 {{"\\set SINGLELINE on", SENT},
                  {"select 1 as a, 2 as b", KEPT_SENT},
                  {";", KEPT_SENT},
                  {"\\set SINGLELINE off", SENT},
                  {"select 3\n;", SENT}});
    check_places("\\unset SINGLELINE\nselect 1\n;", {{"\\unset SINGLELINE", SENT}, {"select 1\n;", SENT}});
    check_places("\\set SINGLELINE\nselect 1\n;",
                 {{"\\set SINGLELINE", SENT}, {"select 1", KEPT_SENT}, {";", KEPT_SENT}});
    // psql does not tell what the environment holds.
    check_places("\\getenv SINGLELINE S\nselect 1\n;", {{"\\getenv SINGLELINE S\nselect 1\n;", NOT_FOLLOWED}});
}

// What brax writes of each script reads to psql as the script did: what
// psql reads otherwise than brax follows comes out byte for byte, and the
// output formats to itself; validation refuses only what psql sends and the
// server refuses.
TEST(PsqlReading, FormattedScriptsKeepWhatPsqlReads) {
    struct Case {
        std::string_view script;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"\\echo a \\\\ select 'a\nselect   1; select ' as c -- ' as d;\n;\n", true},
        {"create table t(b text);\n\\set v 1 \\\\ copy t from stdin;\nselect   1;\n\\.\nselect count(*) from t;\n",
         true},
        {"\\echo a \\\\ select 1\n+ 2;\n", true},
        {"select 1 \\; select 'a\nselect   1; select ' as c -- ' as d;\n;\n", true},
        {"select 1 \\; select\n2;\n", true},
        {"create function f() returns int begin atomic select 1 \\; select 2; end;\nselect f();\n", true},
        {"create table t(b text);\ncopy t from stdin;\nx\n\\.\n\\g\nselect   1;\n\\.\nselect count(*) from t;\n", true},
        {"create table t(b text);\ncopy t from stdin; \\g\nx\n\\.\nselect   1;\n\\.\nselect count(*) from t;\n", true},
        {"create table t(b text);\nselect 'copy t from stdin' \\gexec\nselect   1;\n", true},
        {"create table t(b text);\n\\if false\ncopy t from stdin;\n\\endif\nselect 'a\n\\.\nselect   1; select ' as c "
         "-- ' as d;\n;\n",
         true},
        {"create table t(b text);\ncopy t from stdout;\nx\ny\n\\.\nselect count(*) from t;\n", true},
        {"\\set SINGLELINE on\nselect 1 as a, 2 as b\n;\n", true},
        {"\\if false\ncreate function f() returns int begin atomic\n\\elif true\nselect 1;\n\\endif\nselect 2;\n",
         true},
        {"\\if false\ncreate function f() returns int begin atomic\n\\else\nselect 1;\n\\endif\nselect 2;\n", true},
        {"\\if false\nselect 'a'' from;\n\\endif\nselect 1;\n", true},
        {"\\if :x\nselect 'a'' from;\n\\endif\nselect 1;\n", true},
        {"\\if true\nselect 'a'' from;\n\\endif\nselect 1;\n", false},
        {"select 1;\n\\q\nthis is no sql\n", true},
        {"\\foo \\\\ select 1 from;\nselect 2;\n", true},
        {"create table test1(a int);\ncopy (select * from test1) from stdin;\nselect   1;\n\\.\n", false},
        {"create table t(a text);\n\\copy t from pstdin\nselect   1;\n\\.\nselect   count(*) from t;\n", true},
        // psql throws the query away at \r, and sends what a branch that does
        // not run held back of a statement begun before it.
        {"insert into t\n\\r\ninsert into t values ('z');\n", true},
        // A COPY kept for a command psql does not know reads its data from
        // the lines after its own, as any COPY does: what follows it on its
        // line stays there.
        {"copy t from stdin\n\\foo\n; select 1;", true},
        {"copy t from stdin\n\\foo\n; select 1;\nx\n\\.\nselect   2;\n", true},
        {"select 1\n\\if false\n+ 2 from;\n\\endif\n+ 3;\n", true},
        {"select 1\n\\if true\n+ 2 from;\n\\endif\n+ 3;\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script));
        EXPECT_EQ(brax_test::parses(std::string(c.script)), c.valid);
        for (const braxwell::FormatOptions options : {braxwell::FormatOptions{}, {.no_validate = true}}) {
            if (!options.no_validate && !c.valid) continue;
            const std::string out = brax_test::format_or_fail(std::string(c.script), options);
            EXPECT_EQ(brax_test::format_or_fail(out, options), out);
            const braxwell::ScriptReading in = braxwell::read_script(c.script);
            for (std::size_t i = 0; i < in.statements.size(); ++i) {
                if (in.places[i] != NOT_FOLLOWED && in.places[i] != KEPT_SENT) continue;
                EXPECT_NE(out.find(braxwell::trim_sql_space(in.statements[i])), std::string::npos)
                    << "kept as written: " << in.statements[i] << "\nout:\n"
                    << out;
            }
        }
    }
}

}  // namespace
