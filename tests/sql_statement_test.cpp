/*
 * Checks how a script is cut into statements the way psql reads it, and how single statements are
 * taken apart further. The split tests are mostly tables of a script and its expected pieces, run
 * through check_splits, which compares text; PiecesTileTheScript checks by address that the pieces
 * follow one another in the script. Other tables cover the helpers that recognise COPY commands
 * and routine heads and that part a command from its data. The last group cuts long lists of rows
 * or constants into runs and holds head, bodies and tail against the statement. One test also sets
 * a time limit on large inputs.
 */
#include "text/sql_statement.hpp"
#include "text/copy_data.hpp"
#include "text/list_runs.hpp"
#include "text/psql_commands.hpp"
#include "text/statement_head.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell {
namespace {

using namespace std::string_literals;

// The views point at string literals, which live as long as the program, so rows can be built in
// place and handed over by reference.
struct SplitCase {
    std::string_view name;
    std::string_view script;
    // In script order, each with the blanks that stood before it: "select 1; select 2;" gives
    // "select 1;" and " select 2;". An empty list means that the script holds no statement.
    std::vector<std::string_view> statements;
};

// Compares text only, so a piece that had the right content but came from the wrong place would
// pass here; PiecesTileTheScript covers positions.
void check_splits(const std::vector<SplitCase>& cases) {
    for (const auto& c : cases) {
        // The rows share one assertion line, so without the name a failure would not tell which
        // script it came from.
        SCOPED_TRACE(c.name);
        const auto statements = split_statements(c.script);
        // Copied into a vector of the type of the expected list, so that the two compare directly
        // and a failure prints both.
        EXPECT_EQ(std::vector<std::string_view>(statements.begin(), statements.end()), c.statements);
    }
}

// Blanks belong to the statement after them, and blanks with no statement after them are dropped.
// "select 1;  \n\t" is therefore one piece, while U+2003 at the end is a piece of its own, as it
// does not count as a blank. A quote or comment left open runs to the end of the script and hides
// the semicolons in it.
TEST(SplitStatements, CutsAtSemicolonsInPlainCodeOnly) {
    check_splits({
        {"two statements", "select 1; select 2;", {"select 1;", " select 2;"}},
        {"literals", "select ';'; select $$;$$;", {"select ';';", " select $$;$$;"}},
        {"names and comments",
         "select \"a;b\"; select 1 -- x;\n; /* ; */ select 2;",
         {"select \"a;b\";", " select 1 -- x;\n;", " /* ; */ select 2;"}},
        {"E string", "select E'\\';'; select 2;", {"select E'\\';';", " select 2;"}},
        {"no final semicolon", "select 1; select 2", {"select 1;", " select 2"}},
        {"trailing comment", "select 1; -- end", {"select 1;", " -- end"}},
        {"trailing blanks dropped", "select 1;  \n\t", {"select 1;"}},
        {"empty statements", ";;", {";", ";"}},
        {"unterminated quote", "select 'a; select 2;", {"select 'a; select 2;"}},
        {"unterminated comment", "select 1 /* ; select 2;", {"select 1 /* ; select 2;"}},
        {"empty", "", {}},
        {"blank", " \n\t\v\f\r ", {}},
        {"unicode blank between", "select 1;\u00a0\u3000\nselect 2;", {"select 1;", "\u00a0\u3000\nselect 2;"}},
        {"unicode space is no blank", "select 1;\u2003", {"select 1;", "\u2003"}},
    });
}

// Brackets hold a semicolon back only in a CREATE RULE, whose action list may contain several
// statements. "create table t (a int; b int);" is cut inside its brackets, but "do (a; b);" in a
// rule is not. Surplus closing brackets must not push the depth below zero, or the "(2)" after
// them would be counted wrongly.
TEST(SplitStatements, ParenthesesAndCreateRule) {
    check_splits({
        {"unclosed parenthesis still cuts", "select (1; select 2;", {"select (1;", " select 2;"}},
        {"depth never goes below zero", "select 1)); select (2);", {"select 1));", " select (2);"}},
        {"create rule",
         "create rule r as on insert to t do also (insert into a values (1); insert into b values (2)); select 3;",
         {"create rule r as on insert to t do also (insert into a values (1); insert into b values (2));",
          " select 3;"}},
        {"create or replace rule",
         "CREATE OR REPLACE RULE r AS ON UPDATE TO t DO INSTEAD (DELETE FROM a; DELETE FROM b; NOTIFY c); x;",
         {"CREATE OR REPLACE RULE r AS ON UPDATE TO t DO INSTEAD (DELETE FROM a; DELETE FROM b; NOTIFY c);", " x;"}},
        {"rule behind a comment",
         "/* r */ create rule r as on insert to t do (a; b);",
         {"/* r */ create rule r as on insert to t do (a; b);"}},
        {"not a rule", "create table t (a int; b int);", {"create table t (a int;", " b int);"}},
    });
}

// Traced for the nested case: BEGIN opens block 1, the two CASE words open 2 and 3, "End END" goes
// back to 1, so neither that semicolon nor the one after the insert cuts. The last END reaches 0
// and its semicolon ends the statement. The count belongs to CREATE FUNCTION and CREATE PROCEDURE:
// after ALTER the first semicolon cuts at once. Only whole words count, so "backend" and "end_x"
// close nothing.
TEST(SplitStatements, BeginAtomicBodies) {
    check_splits({
        {"function body",
         "create function f() returns int language sql begin atomic select 1; select case when true then 2 end; "
         "end; select 3;",
         {"create function f() returns int language sql begin atomic select 1; select case when true then 2 "
          "end; end;",
          " select 3;"}},
        {"nested case",
         "CREATE OR REPLACE PROCEDURE p() BEGIN\n\tATOMIC select case when a then case when b then 1 End END; "
         "insert into t values (1); END; select 3;",
         {"CREATE OR REPLACE PROCEDURE p() BEGIN\n\tATOMIC select case when a then case when b then 1 End END; "
          "insert into t values (1); END;",
          " select 3;"}},
        {"not a routine",
         "alter function f() begin atomic select 1; end;",
         {"alter function f() begin atomic select 1;", " end;"}},
        {"begin without atomic", "create function f() begin; select 1;", {"create function f() begin; select 1;"}},
        {"comments between begin and atomic",
         "create function f() begin /* c */ -- d\n atomic select 1; end; select 2;",
         {"create function f() begin /* c */ -- d\n atomic select 1; end;", " select 2;"}},
        {"begin without atomic still opens a block",
         "create function f() begin\fatomic select 1; end;",
         {"create function f() begin\fatomic select 1; end;"}},
        {"quoted words do not count",
         "create function f() begin atomic select 'end'; select \"end\"; end; select 2;",
         {"create function f() begin atomic select 'end'; select \"end\"; end;", " select 2;"}},
        {"endings inside names do not count",
         "create function f() begin atomic select backend; select t.end_x; end; select 2;",
         {"create function f() begin atomic select backend; select t.end_x; end;", " select 2;"}},
        {"second statement after a body",
         "create function f() begin atomic select 1; end; create function g() begin atomic select 2; end;",
         {"create function f() begin atomic select 1; end;", " create function g() begin atomic select 2; end;"}},
        {"unclosed body",
         "create function f() begin atomic select 1; select 2;",
         {"create function f() begin atomic select 1; select 2;"}},
    });
}

// Two traces. In "select (t).end; end;" the field name takes the count from 1 to 0, so the cut
// comes after it and the real END is left as a piece of its own. In "select 1 as end, 2 case;" the
// label closes the block, and the "case" after it opens none because no block is open any more. A
// name such as begin() works the other way: it opens a block that nothing closes, and the rest of
// the script joins the statement.
TEST(SplitStatements, BlocksCountAsPsqlCountsThem) {
    // psql's lexer knows no grammar: in CREATE [OR REPLACE] FUNCTION or
    // PROCEDURE, every word BEGIN at bracket depth 0 opens a block (a field
    // after a "." and a column label too), CASE opens one inside a block,
    // END closes one, and no ";" ends the statement while one is open. Each
    // split here is the one psql 15 makes.
    check_splits({
        {"case and begin after a dot",
         "create function f() begin atomic select t.case, t . begin; end; select 2;",
         {"create function f() begin atomic select t.case, t . begin; end; select 2;"}},
        {"end after a dot",
         "create function f() begin atomic select (t).end; end; select 2;",
         {"create function f() begin atomic select (t).end;", " end;", " select 2;"}},
        {"column labels",
         "create function f() begin atomic select 1 as end, 2 case; select 3 end; end; select 2;",
         {"create function f() begin atomic select 1 as end, 2 case;", " select 3 end;", " end;", " select 2;"}},
        {"comments before the end",
         "create function f() begin atomic select 1; /* x */ -- y\n END; select 2;",
         {"create function f() begin atomic select 1; /* x */ -- y\n END;", " select 2;"}},
        {"empty body",
         "create function f() begin atomic end; select 2;",
         {"create function f() begin atomic end;", " select 2;"}},
        {"semicolon in brackets",
         "create function f() begin atomic select (select 1; end); end; select 2;",
         {"create function f() begin atomic select (select 1; end); end;", " select 2;"}},
        {"begin as a field",
         "create function f() return (r).begin atomic; select 2;",
         {"create function f() return (r).begin atomic; select 2;"}},
        {"begin in brackets",
         "create function f() return (select begin atomic from t); select 2;",
         {"create function f() return (select begin atomic from t);", " select 2;"}},
        {"a function named begin",
         "create function begin() returns int language sql return 1;\nselect 1/0;",
         {"create function begin() returns int language sql return 1;\nselect 1/0;"}},
        {"a function named begin, quoted",
         "create function \"begin\"() returns int language sql return 1;\nselect 1/0;",
         {"create function \"begin\"() returns int language sql return 1;", "\nselect 1/0;"}},
        {"a parameter named begin",
         "create function f(begin int) returns int language sql return begin; select 2;",
         {"create function f(begin int) returns int language sql return begin; select 2;"}},
        {"a parameter named begin, read in brackets",
         "create function f(begin int) returns int language sql return (begin); select 2;",
         {"create function f(begin int) returns int language sql return (begin);", " select 2;"}},
        {"a column named begin in the body",
         "create function g() returns setof int language sql begin atomic select begin from tb; end; select 4;",
         {"create function g() returns setof int language sql begin atomic select begin from tb; end; select 4;"}},
        {"a case in the body",
         "create function h() returns int language sql begin atomic select case when true then 1 end; end; "
         "select 6;",
         {"create function h() returns int language sql begin atomic select case when true then 1 end; end;",
          " select 6;"}},
        {"or replace procedure",
         "create or replace procedure p() language sql begin atomic select 1; end; select 7;",
         {"create or replace procedure p() language sql begin atomic select 1; end;", " select 7;"}},
        {"not a routine: a table",
         "create table begin (a int); select 1;",
         {"create table begin (a int);", " select 1;"}},
        {"not a routine: or replace view",
         "create or replace view v as select 1 as begin; select 1;",
         {"create or replace view v as select 1 as begin;", " select 1;"}},
        {"a psql variable is no word",
         "create function k() returns int language sql return :begin; select 9;",
         {"create function k() returns int language sql return :begin;", " select 9;"}},
        {"a cast's type is a word",
         "create function k() returns int language sql return 1::begin; select 9;",
         {"create function k() returns int language sql return 1::begin; select 9;"}},
        {"a dollar-quoted body holds no word",
         "create function k3() returns int as $$ begin return 1; end $$ language plpgsql; select 11;",
         {"create function k3() returns int as $$ begin return 1; end $$ language plpgsql;", " select 11;"}},
    });
}

// The look for the words that count blocks goes eight bytes at a time:
// each word is found at every offset from a chunk's start, in any case, and
// texts that only come near them are told apart.
TEST(SplitStatements, MayCountPsqlBlockFindsTheWordsAnywhere) {
    // The spellings mix upper and lower case within a word, so a comparison that folds only the
    // first letter would fail here.
    for (const std::string_view word : {"begin", "BEGIN", "Case", "enD"}) {
        // Starts 0 to 17 put the word at each of the eight places in a chunk at least twice,
        // including those where it crosses into the next chunk.
        for (std::size_t before = 0; before < 18; ++before) {
            // With 0 the word ends the text, so it must be found in a last chunk that is not full;
            // 9 leaves more than a whole chunk after it.
            for (const std::size_t after : {0, 1, 5, 9}) {
                // The x and y touch the word, so in "xxbeginy" no whole word begin exists, yet the
                // answer must be true. The look may say yes too often, and only a no is final: the
                // word count that tells "backend" from "end" belongs to the split.
                const std::string text = std::string(before, 'x') + std::string(word) + std::string(after, 'y');
                EXPECT_TRUE(may_count_psql_block(text)) << text;
            }
        }
    }
    // Near misses: words with a letter missing or a blank inside, "nd" after a byte that is not
    // ASCII, and a run of E in which each letter could begin "end". The last text has "c as",
    // which is "case" but for the blank.
    for (const std::string_view text :
         {"", "e", "E", "en", "nd", "bgin", "beg in", "cas e", "ca se", "begi", "egin", "ase", "e n d", "\xc3\xa9nd",
          "EEEEEEEEEEEEEEEEEEEEEEEEE", "create function f() returns int language c as 'm', 'f';"}) {
        // Answering true here would be no wrong split, only a missed shortcut, so the split tables
        // would not notice it; this line does.
        EXPECT_FALSE(may_count_psql_block(text)) << text;
    }
}

// A command runs to the end of its line, so the semicolon in "\\echo a; b" does not cut. It
// belongs to the piece of the query begun before it: "select 1 \\gset" is one piece. Inside a
// literal or a comment the backslash is plain text.
TEST(SplitStatements, PsqlBackslashCommands) {
    check_splits({
        {"own line", "\\set x 1\nselect :x;", {"\\set x 1", "\nselect :x;"}},
        {"after sql", "select 1 \\gset\nselect 2;", {"select 1 \\gset", "\nselect 2;"}},
        {"ends the pending statement", "select 1\n\\g\n", {"select 1\n\\g"}},
        {"semicolon after it on the line", "\\echo a; b\nselect 1;", {"\\echo a; b", "\nselect 1;"}},
        {"at the end", "select 1; \\x", {"select 1;", " \\x"}},
        {"in a literal", "select '\\'; select 2;", {"select '\\';", " select 2;"}},
        {"in a comment", "select 1 -- \\x\n; select 2;", {"select 1 -- \\x\n;", " select 2;"}},
    });
}

// psql keeps the query it has begun across a command that neither sends
// nor clears it, and reads it on after the command's line, with the blocks
// of a routine definition it counted (past an \endif too); a psql variable
// where a routine's head may stand may make one. Each split here is the one
// psql 15 makes.
TEST(SplitStatements, PsqlCommandsInsideAStatement) {
    // What the command does to the pending query decides the cut: after \echo the query goes on
    // and the piece with it, while \r clears it and \watch sends it, so the piece ends there. With
    // only a comment before it no query is pending, and \echo ends the piece. For blocks it
    // matters where BEGIN stands: begun inside \if false it does not count, and "select 5;" after
    // \endif is cut; begun before the \if it is still open after \endif, and "select 6;" is not.
    check_splits({
        {"on a line of its own", "select 1\n\\echo x\n+ 2;\nselect 3;", {"select 1\n\\echo x\n+ 2;", "\nselect 3;"}},
        {"after code on its line", "select 1 \\echo x\n+ 2;", {"select 1 \\echo x\n+ 2;"}},
        {"only comments before it", "-- c\n\\echo x\nselect 1;", {"-- c\n\\echo x", "\nselect 1;"}},
        {"a copy's data after it",
         "copy t\n\\echo x\nfrom stdin;\nd\n\\.\nselect 1;",
         {"copy t\n\\echo x\nfrom stdin;\nd\n\\.", "\nselect 1;"}},
        {"the head of a routine before it",
         "create\n\\echo x\nfunction f() returns int begin atomic select 1; select t.end from t; end;\nselect 2;",
         {"create\n\\echo x\nfunction f() returns int begin atomic select 1; select t.end from t;", " end;",
          "\nselect 2;"}},
        {"a block begun in a branch that does not run",
         "\\if false\ncreate function f() returns int begin atomic\n\\endif\nselect 5;\n\\echo mid\nselect 6; "
         "end;\nselect 2;",
         {"\\if false", "\ncreate function f() returns int begin atomic\n\\endif", "\nselect 5;", "\n\\echo mid",
          "\nselect 6;", " end;", "\nselect 2;"}},
        {"a block carried past \\endif",
         "create function f() returns int begin atomic\n\\if false\nselect 5;\n\\endif\nselect 6; end;\nselect 2;",
         {"create function f() returns int begin atomic\n\\if false\nselect 5;\n\\endif\nselect 6; end;",
          "\nselect 2;"}},
        {"a copy's semicolon after it",
         "copy t from stdin \\echo x\n;\nd\n\\.\nselect 1;",
         {"copy t from stdin \\echo x\n;\nd\n\\.", "\nselect 1;"}},
        {"\\r clears the query", "select 1\n\\r\nselect 3;", {"select 1\n\\r", "\nselect 3;"}},
        {"\\watch sends it", "select 1\n\\watch 1\nselect 3;", {"select 1\n\\watch 1", "\nselect 3;"}},
        {"a variable for the head",
         "\\set c create\n:c function f() returns int begin atomic select 1; select 2; end;\nselect 3;",
         {"\\set c create", "\n:c function f() returns int begin atomic select 1; select 2; end;", "\nselect 3;"}},
        {"a variable after create",
         "create :f f() returns int begin atomic select 1; end; select 3;",
         {"create :f f() returns int begin atomic select 1; end;", " select 3;"}},
        {"a variable elsewhere makes no head", "select :x as begin; select 2;", {"select :x as begin;", " select 2;"}},
    });
}

TEST(SplitStatements, CopyFromStdinTakesItsData) {
    check_splits({
        {"basic", "COPY t FROM STDIN;\n1\t2\n\\.\nselect 1;", {"COPY t FROM STDIN;\n1\t2\n\\.", "\nselect 1;"}},
        {"data that looks like sql", "copy t from stdin;\na;'b\n/* c\n\\.\n", {"copy t from stdin;\na;'b\n/* c\n\\."}},
        {"crlf terminator",
         "copy t from stdin;\r\nx\r\n\\.\r\nselect 1;",
         {"copy t from stdin;\r\nx\r\n\\.\r", "\nselect 1;"}},
        // psql ends the data only at a line that is exactly "\.".
        {"terminator with trailing blanks is data",
         "copy t from stdin;\nx\n\\. \nselect 1;\n\\.\t\r\n\\.\r\r\n\\.\nselect 2;",
         {"copy t from stdin;\nx\n\\. \nselect 1;\n\\.\t\r\n\\.\r\r\n\\.", "\nselect 2;"}},
        {"indented terminator does not count",
         "copy t from stdin;\n \\.\nx\n\\.\nselect 1;",
         {"copy t from stdin;\n \\.\nx\n\\.", "\nselect 1;"}},
        {"the semicolon's line is not data",
         "copy t from stdin; \\.\nx\n\\.\nselect 1;",
         {"copy t from stdin; \\.\nx\n\\.", "\nselect 1;"}},
        {"no terminator", "copy t from stdin;\nx;\ny", {"copy t from stdin;\nx;\ny"}},
        {"with options",
         "COPY t (a, b) FROM STDIN WITH (FORMAT csv);\n1,2\n\\.",
         {"COPY t (a, b) FROM STDIN WITH (FORMAT csv);\n1,2\n\\."}},
        {"copy to stdout is plain", "copy t to stdout; select 1;", {"copy t to stdout;", " select 1;"}},
        {"second copy",
         "copy a from stdin;\n1\n\\.\ncopy b from stdin;\n2\n\\.\n",
         {"copy a from stdin;\n1\n\\.", "\ncopy b from stdin;\n2\n\\."}},
    });
}

// psql runs the queries on a line one after the other, and each COPY ...
// FROM STDIN among them reads its data from the lines after that line in
// turn: the line and all that data is one statement.
TEST(SplitStatements, EveryCopyOnALineTakesItsData) {
    // As many end markers are taken as the line has copies that are sent: three copies with a
    // query between them take three. A copy left in an open bracket is not sent, so only one
    // marker goes with the line. After \gexec the number of copies cannot be read from the script,
    // so both markers are taken in the case with two, and with no marker at all the piece ends at
    // the command.
    check_splits({
        {"two copies",
         "copy a from stdin; copy b from stdin;\n1\n\\.\n2\n\\.\nselect 1;",
         {"copy a from stdin; copy b from stdin;\n1\n\\.\n2\n\\.", "\nselect 1;"}},
        {"three copies and a query between",
         "copy a from stdin; select 1; copy b from stdin; copy c from stdin;\n1\n\\.\n2\n\\.\n3\n\\.\nselect 2;",
         {"copy a from stdin; select 1; copy b from stdin; copy c from stdin;\n1\n\\.\n2\n\\.\n3\n\\.", "\nselect 2;"}},
        {"a query before the copy is its own statement",
         "select 1; copy a from stdin;\n1\n\\.\nselect 2;",
         {"select 1;", " copy a from stdin;\n1\n\\.", "\nselect 2;"}},
        {"then psql's copy",
         "copy a from stdin; \\copy b from stdin\n1\n\\.\n2\n\\.\nselect 1;",
         {"copy a from stdin; \\copy b from stdin\n1\n\\.\n2\n\\.", "\nselect 1;"}},
        {"joined by \\;",
         "copy a from stdin\\; copy b from stdin;\n1\n\\.\n2\n\\.\nselect 1;",
         {"copy a from stdin\\; copy b from stdin;\n1\n\\.\n2\n\\.", "\nselect 1;"}},
        {"sent by \\g", "copy a from stdin \\g\n1\n\\.\nselect 1;", {"copy a from stdin \\g\n1\n\\.", "\nselect 1;"}},
        {"sent by \\gx after a joined copy",
         "copy a from stdin \\; copy b from stdin \\gx\n1\n\\.\n2\n\\.\n",
         {"copy a from stdin \\; copy b from stdin \\gx\n1\n\\.\n2\n\\."}},
        // psql reads on in the bracket after the data, across the "\\."
        // that it refuses as a command, to the end.
        {"a copy in brackets is not sent",
         "copy a from stdin; select (1;\n1\n\\.\n2\n\\.\n",
         {"copy a from stdin; select (1;\n1\n\\.", "\n2\n\\.\n"}},
        {"\\gdesc runs nothing", "copy a from stdin \\gdesc\nselect 1;", {"copy a from stdin \\gdesc", "\nselect 1;"}},
        {"the second data runs to the end",
         "copy a from stdin; copy b from stdin;\n1\n\\.\n2\n",
         {"copy a from stdin; copy b from stdin;\n1\n\\.\n2\n"}},
        {"the second data is one empty line",
         "copy a from stdin; copy b from stdin;\n1\n\\.\n\n",
         {"copy a from stdin; copy b from stdin;\n1\n\\.\n\n"}},
        {"no second data",
         "copy a from stdin; copy b from stdin;\n1\n\\.\n",
         {"copy a from stdin; copy b from stdin;\n1\n\\."}},
        // A \gexec whose query writes COPY commands: the data of each is
        // known by the "\." line that ends it.
        {"after \\gexec",
         "select 'copy a from stdin' \\gexec\n1;\n\\N\n\\.\nselect 1;",
         {"select 'copy a from stdin' \\gexec\n1;\n\\N\n\\.", "\nselect 1;"}},
        {"two after \\gexec",
         "select c \\gexec\n1\n\\.\n\n2\n\\.\nselect 1;",
         {"select c \\gexec\n1\n\\.\n\n2\n\\.", "\nselect 1;"}},
        {"a \\gexec line in the data",
         "select c \\gexec\n1\n\\gexec\n2\n\\.\nselect 1;",
         {"select c \\gexec\n1\n\\gexec\n2\n\\.", "\nselect 1;"}},
        {"\\gexec without data", "select c \\gexec\nselect 1;", {"select c \\gexec", "\nselect 1;"}},
        {"an end of data line with nothing before it", "\\.\nselect 1;", {"\\.", "\nselect 1;"}},
    });
}

// Every byte after the line feed of the command's line is data, up to a
// line "\." and its line feed: blank lines and a last line without a line
// feed included.
TEST(SplitStatements, CopyDataToTheEnd) {
    // The first line feed ends the command's line and is not data. "copy t from stdin;\n"
    // therefore has no data and the line feed is dropped like other trailing blanks, while "copy t
    // from stdin;\n\n" holds one empty row and keeps both. Dropping blanks at the end without
    // regard to this would lose rows.
    check_splits({
        {"blank lines", "copy t from stdin;\n\n \n\t\n\f\n\r\n", {"copy t from stdin;\n\n \n\t\n\f\n\r\n"}},
        {"one empty line", "copy t from stdin;\n\n", {"copy t from stdin;\n\n"}},
        {"after a comment on the line", "copy t from stdin; -- c\n\n", {"copy t from stdin; -- c\n\n"}},
        {"only the line feed", "copy t from stdin;\n", {"copy t from stdin;"}},
        {"no line feed", "copy t from stdin;", {"copy t from stdin;"}},
        {"a backslash at the end", "copy t from stdin;\nx\n\\", {"copy t from stdin;\nx\n\\"}},
        {"a marker without its line feed is data", "copy t from stdin;\nx\n\\.", {"copy t from stdin;\nx\n\\."}},
    });
}

// Here the end of the line, not a semicolon, ends the command, and the data starts on the next
// line. A query begun before \copy stays pending across the data: in "select 1 \\copy t from
// stdin" the text after the marker, "\nselect 2;", still belongs to the same piece. A quoted
// 'stdin' names a file, so no data follows.
TEST(SplitStatements, PsqlCopyFromStdinTakesItsData) {
    check_splits({
        {"basic", "\\copy t from stdin\n1\t2\n\\.\nselect 1;", {"\\copy t from stdin\n1\t2\n\\.", "\nselect 1;"}},
        {"data that looks like sql and psql commands",
         "\\COPY t FROM STDIN with csv\nselect 1;\n\\set x 1\n'a\n\\.\r\nselect 2;",
         {"\\COPY t FROM STDIN with csv\nselect 1;\n\\set x 1\n'a\n\\.\r", "\nselect 2;"}},
        {"terminator with a blank after it is data",
         "\\copy t from stdin\n\\. \nselect 1;\n\\.\nselect 2;",
         {"\\copy t from stdin\n\\. \nselect 1;\n\\.", "\nselect 2;"}},
        {"no terminator", "\\copy t from stdin\nx;\ny", {"\\copy t from stdin\nx;\ny"}},
        {"nothing after it", "\\copy t from stdin\n", {"\\copy t from stdin"}},
        {"a blank line after it is a row", "\\copy t from stdin\n\n", {"\\copy t from stdin\n\n"}},
        {"sql before it on its line goes on after the data",
         "select 1 \\copy t from stdin\nx\n\\.\nselect 2;",
         {"select 1 \\copy t from stdin\nx\n\\.\nselect 2;"}},
        {"to stdout reads no data", "\\copy t to stdout\nselect 1;", {"\\copy t to stdout", "\nselect 1;"}},
        {"a file reads no data", "\\copy t from 'stdin'\nselect 1;", {"\\copy t from 'stdin'", "\nselect 1;"}},
        {"after another psql command on its line",
         "\\echo a \\copy t from stdin\nselect 1;\n\\.\nselect 2;",
         {"\\echo a \\copy t from stdin\nselect 1;\n\\.", "\nselect 2;"}},
        {"copy data holding a \\copy line",
         "copy t from stdin;\n\\copy u from stdin\n\\.\nselect 1;",
         {"copy t from stdin;\n\\copy u from stdin\n\\.", "\nselect 1;"}},
    });
}

// psql reads the arguments of \copy by its own rules: names may be quoted
// or qualified, a column list or a parenthesised query may come first, and
// the source after FROM is one unquoted word.
TEST(SqlStatementCopy, IsPsqlCopyFromStdin) {
    // Declared inside the test, as in the tests below, because the columns differ from one table
    // to the next.
    struct Case {
        std::string_view command;
        bool expected;
    };
    // The arguments end with the line: "\\copy t from stdin\nx" is true and "\\copy t\nfrom stdin"
    // is false. The command's name ends at a blank, so "\\copyx" and "\\copy(select 1)" are other
    // commands. An open bracket or quote, or a dot with no name after it, leaves FROM unread and
    // gives false. FROM inside brackets or quotes does not count, which lets a table be called
    // \"from\".
    const std::vector<Case> cases = {
        {"\\copy t from stdin", true},
        {"\\COPY t FROM StdIn", true},
        {"\\copy t from stdin;", true},
        {"\\copy t from stdin\r", true},
        {"\\copy t from stdin with (format csv)", true},
        {"\\copy t from stdin with csv", true},
        {"\\copy\tpublic . \"T t\" (a, \"b )\") from stdin", true},
        {"\\copy t(a,b)from stdin", true},
        {"\\copy binary t from stdin", true},
        {"\\copy \"from\" from stdin", true},
        {"\\copy (select ')' from \"(\" where (a)) from stdin", true},
        {"\\copy (select e'\\') from' from t) from stdin", true},
        {"\\copy t from stdin\nx", true},
        {"\\copy t to stdout", false},
        {"\\copy t to stdin", false},
        {"\\copy t from pstdin", false},
        {"\\copy t from 'stdin'", false},
        {"\\copy t from \"stdin\"", false},
        {"\\copy t from '/tmp/t.csv' with csv", false},
        {"\\copy t from program 'cat t'", false},
        {"\\copy (select 1) to stdout", false},
        {"\\copy (select 1 from stdin", false},
        {"\\copy t (a from stdin", false},
        {"\\copy t . from stdin", false},
        {"\\copy \"t from stdin", false},
        {"\\copy t stdin", false},
        {"\\copy t from", false},
        {"\\copy", false},
        {"\\copyx t from stdin", false},
        {"\\copy(select 1) from stdin", false},
        {"\\set x from stdin", false},
        {"copy t from stdin", false},
        {"\\copy t\nfrom stdin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A wrong true would make the split swallow the SQL after the command as data, and a wrong
        // false would read rows as SQL.
        EXPECT_EQ(is_psql_copy_from_stdin(c.command), c.expected);
    }
}

// Whatever the input, the statements are consecutive slices of the script
// and only blank stretches are left out.
TEST(SplitStatements, PiecesTileTheScript) {
    // The first script needs the s suffix: it holds a zero byte, and a std::string made from a
    // plain literal would end there. The others mix unclosed blocks, brackets and quotes with lone
    // backslashes and near end markers, and have no expected split, only the rules checked below.
    const std::vector<std::string> scripts = {
        "select '\0;'; \xff\xfe; select \""s,
        "create rule r as on insert to t do (a; b; c",
        "create function f() begin atomic case case end; end end; ;; \n",
        "copy t from stdin;\r\n\\.\r\n\\\n\\",
        "\\copy t from stdin\r\n\\. \r\n\\\n\\copy\n\\copy t from stdin",
        "$$;$ $a$;$A$; e'\\';'; -- ;\n/* /* ; */ ; */ ;",
        "\\\n\\\n;\n",
        "begin atomic end; create function f() begin atomic",
        std::string(2000, '(') + ";" + std::string(2000, ')') + ";",
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script);
        // The pieces must point into this very buffer, since the checks below compare addresses
        // with it.
        const std::string_view whole = script;
        // Offset up to which the script is accounted for. For "select 1;  " it would go from 0 to
        // 9, and the last check would look at the two blanks left.
        std::size_t covered = 0;
        for (const std::string_view statement : split_statements(whole)) {
            // An assertion that stops the test: if a piece began before the one ahead of it ended,
            // the unsigned subtraction below could wrap round. It also rules out pieces that
            // overlap or come out of order.
            ASSERT_GE(statement.data(), whole.data() + covered);
            // A piece may end exactly at the end of the script but not beyond it.
            ASSERT_LE(statement.data() + statement.size(), whole.data() + whole.size());
            const std::size_t offset = static_cast<std::size_t>(statement.data() - whole.data());
            // The stretch between two pieces may hold only these four blanks; any other byte there
            // would be text lost from the script.
            EXPECT_TRUE(whole.substr(covered, offset - covered).find_first_not_of(" \t\r\n") == std::string_view::npos)
                << "non-blank text dropped before offset " << offset;
            // An empty piece would leave covered where it is and pass the other checks, so it is
            // ruled out separately.
            EXPECT_FALSE(statement.empty());
            covered = offset + statement.size();
        }
        // The same rule for what follows the last piece; with no pieces at all it covers the whole
        // script.
        EXPECT_TRUE(whole.substr(covered).find_first_not_of(" \t\r\n") == std::string_view::npos);
    }
}

// The expected counts are checked as well as the time, so a split that is fast because it gives up
// early fails too.
TEST(SplitStatements, PathologicalScriptsStayFast) {
    // Each of these would re-read the growing statement at every step if the
    // split were careless.
    std::string rule = "create rule r as on insert to t do also (";
    // The bracket of the rule is never closed, so none of the 200000 semicolons cuts. Reading the
    // statement again at each of them would take about 200000 * 200000 / 2, or 20 billion, steps.
    rule += std::string(200000, ';');
    std::string atomic = "select 1";
    // No CREATE FUNCTION stands before these words, so they open no block, and without a semicolon
    // the whole text is one statement. Looking back to the head at each BEGIN would be costly
    // here.
    for (int i = 0; i < 50000; ++i) atomic += " begin atomic";
    std::string runs;
    // Each "$" could open a dollar quote, but a tag cannot begin with a digit, so "$1$" is none. A
    // search for a closing tag from each of them would read the rest of the text again and again.
    for (int i = 0; i < 300000; ++i) runs += "1$";
    // psql's branches nested deep, and text that psql may read as COPY data
    // or as SQL again and again: each reading looks as far as the two
    // readings part.
    std::string branches;
    // Each \if line is a piece of its own, as no query is pending when it comes; none of the
    // branches is closed.
    for (int i = 0; i < 10000; ++i) branches += "\\if :v\n";
    // The one query after the 10000 \if lines, which makes the 10001 pieces expected below.
    branches += "select 1;\n";
    std::string maybe_data;
    // Whether ":c;" starts a copy depends on the variable's value, and \gexec may run copies too,
    // so the lines after either may be data or SQL.
    for (int i = 0; i < 2000; ++i) maybe_data += ":c;\nx;\n\\.\nselect 'copy' \\gexec\n";
    // Commands psql may refuse, whose readings part and meet at each line,
    // or part and never meet.
    std::string parting;
    // In psql a double backslash ends the command's arguments and SQL may follow on the line. The
    // query is complete within the line, so both readings agree again at its end and each line is
    // one piece.
    for (int i = 0; i < 20000; ++i) parting += "\\o /maybe\\\\ select 1;\n";
    std::string apart;
    // With a lone quote in place of a finished query, a reading that takes the quote and one that
    // does not disagree on whether the next line stands in a string, so no cut is certain and one
    // piece is left.
    for (int i = 0; i < 20000; ++i) apart += "\\o /maybe\\\\ select '\n";
    // Taken after the inputs are built, so only the splits are timed; a steady clock is not moved
    // by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(split_statements(rule).size(), 1u);
    EXPECT_EQ(split_statements(atomic).size(), 1u);
    EXPECT_EQ(split_statements(runs).size(), 1u);
    // The \if lines and the query after them, 10000 + 1.
    EXPECT_EQ(split_statements(branches).size(), 10001u);
    // From the first \gexec on, to the last end of data, one piece.
    EXPECT_EQ(split_statements(maybe_data).size(), 3u);
    // One piece for each line, so the readings must have met again 20000 times.
    EXPECT_EQ(split_statements(parting).size(), 20000u);
    EXPECT_EQ(split_statements(apart).size(), 1u);
    // The limit holds for all seven splits together. It is meant to catch work that grows with the
    // square of the input, not small changes in speed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// The data half begins with the line feed that ends the command's line, so the two halves joined
// give the statement back. The exception is a carriage return before that line feed, which neither
// half keeps: "copy t from stdin;\r\n1\r\n\\." gives "copy t from stdin;" and "\n1\r\n\\.".
TEST(SqlStatementCopy, SplitCopyData) {
    struct Case {
        std::string_view name;
        std::string_view statement;
        // The command first, then the data; empty when no data follows or the statement reads
        // none.
        std::optional<std::pair<std::string_view, std::string_view>> expected;
    };
    using Pair = std::pair<std::string_view, std::string_view>;
    // A line feed alone after the command is no data, but a line feed and a blank line are. A COPY
    // has to be sent, by a semicolon or by \g, before its data can begin, while \copy needs
    // neither; so the row without a semicolon gives nothing. The last row shows that the first
    // command to read data decides: \copy comes before the semicolon, and "1;" is already a row.
    const std::vector<Case> cases = {
        {"basic", "COPY t FROM STDIN;\n1\t2\n\\.", Pair{"COPY t FROM STDIN;", "\n1\t2\n\\."}},
        {"comment after the semicolon stays in the command", "COPY t FROM STDIN; -- rows\n1\n\\.",
         Pair{"COPY t FROM STDIN; -- rows", "\n1\n\\."}},
        {"carriage return dropped from the command", "copy t from stdin;\r\n1\r\n\\.",
         Pair{"copy t from stdin;", "\n1\r\n\\."}},
        {"semicolon in a literal is not the end", "copy t from stdin with (delimiter ';');\nx;y\n\\.",
         Pair{"copy t from stdin with (delimiter ';');", "\nx;y\n\\."}},
        {"no data", "copy t from stdin;", std::nullopt},
        {"blank data", "copy t from stdin;\n \t\n", Pair{"copy t from stdin;", "\n \t\n"}},
        {"only the command's line feed", "copy t from stdin;\n", std::nullopt},
        {"no semicolon", "copy t from stdin\n1\n\\.", std::nullopt},
        {"not from stdin", "copy t to stdout;\n1", std::nullopt},
        {"psql's copy", "\\copy t from stdin\r\n1\r\n\\.\r", Pair{"\\copy t from stdin", "\n1\r\n\\.\r"}},
        {"psql's copy after sql", "select 1 \\copy t from stdin\n1\n\\.",
         Pair{"select 1 \\copy t from stdin", "\n1\n\\."}},
        {"psql's copy without data", "\\copy t from stdin\n", std::nullopt},
        {"psql's copy with an empty line", "\\copy t from stdin\n\n", Pair{"\\copy t from stdin", "\n\n"}},
        {"copy sent by \\g", "copy t from stdin \\g\nx\n\\.", Pair{"copy t from stdin \\g", "\nx\n\\."}},
        {"copies joined by \\;", "copy t from stdin\\; copy t from stdin;\na\n\\.\nb\n\\.",
         Pair{"copy t from stdin\\; copy t from stdin;", "\na\n\\.\nb\n\\."}},
        {"data of a copy that \\gexec ran", "select 'copy t from stdin' \\gexec\na\n\\.",
         Pair{"select 'copy t from stdin' \\gexec", "\na\n\\."}},
        {"\\g sending no copy", "select 1 \\g\nx", std::nullopt},
        {"psql's copy to stdout", "\\copy t to stdout\n1", std::nullopt},
        {"copy data holding psql's copy", "copy t from stdin;\n\\copy u from stdin\n\\.",
         Pair{"copy t from stdin;", "\n\\copy u from stdin\n\\."}},
        {"psql's copy before the semicolon of a copy", "copy t from stdin \\copy u from stdin\n1;\n\\.",
         Pair{"copy t from stdin \\copy u from stdin", "\n1;\n\\."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_copy_data(c.statement), c.expected);
    }
}

// Reads a single statement's words and is not concerned with whether data follows; the cases for
// the data are in SplitCopyData.
TEST(SqlStatementCopy, IsCopyFromStdin) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    // The source must be the word right after a FROM outside brackets: "from x stdin" fails, and
    // so does a query in brackets that reads from a table called stdin. A string 'stdin' is no
    // word, while the quoted name \"STDIN\" matches once it is lower-cased.
    const std::vector<Case> cases = {
        {"COPY t (a, b) FROM STDIN WITH (FORMAT csv);", true},
        {"/* c */ copy t from -- x\n stdin;", true},
        {"copy s.t from \"STDIN\";", true},  // quoted words compare lower-cased too
        {"COPY (SELECT a FROM stdin_table) TO STDOUT;", false},
        {"COPY (SELECT a FROM stdin) TO STDOUT;", false},
        {"copy t from stdout;", true},  // the server reads FROM STDOUT as FROM STDIN
        {"copy t from 'stdin';", false},
        {"copy t from x stdin;", false},
        {"select a from stdin;", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_copy_from_stdin(c.text), c.expected);
    }
}

// Only the head is looked at, so the texts need no body. This is the test that lets BEGIN and END
// count as a block in the split.
TEST(SqlStatementHead, IsRoutineDefinition) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    // OR must be followed by REPLACE, so "create or function" is refused, and the kind must stand
    // right after the head: in "create table function" the word function is a table's name.
    // Comments before the head are skipped.
    const std::vector<Case> cases = {
        {"CREATE FUNCTION f() returns int", true},
        {"create procedure p()", true},
        {"Create Or Replace Function f()", true},
        {"-- note\ncreate or replace procedure p()", true},
        {"create or replace view v", false},
        {"create table function (a int)", false},
        {"create or function f", false},
        {"replace function f", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_routine_definition(c.text), c.expected);
    }
}

TEST(SqlStatementHead, LeadingWordsSkipWhitespaceAndComments) {
    // Five tokens apart from blanks and comments: CREATE, the quoted name, 1, the comma and y. The
    // checks below count on this order.
    const std::string_view text = "/* c */ CREATE -- x\n \"My Table\" 1, y";
    const auto words = leading_words(text, 4);
    // Must stop the test when it fails, as the lines below index four entries.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].word, "create");
    // The end is an offset from the start of the text, just past the word, so the prefix up to it
    // includes the comment that was skipped before the word.
    EXPECT_EQ(text.substr(0, words[0].end), "/* c */ CREATE");
    EXPECT_EQ(words[1].word, "my table");  // a quoted name counts with its content
    EXPECT_EQ(text.substr(0, words[1].end), "/* c */ CREATE -- x\n \"My Table\"");
    EXPECT_EQ(words[2].word, "");  // neither keyword nor identifier
    // The number still takes a place in the list with an empty word, and its end is where the
    // comma begins. Leaving it out would make the words around it look like neighbours.
    EXPECT_EQ(words[2].end, text.find(','));
    EXPECT_EQ(words[3].word, "");
    EXPECT_EQ(words[3].end, text.find(',') + 1);

    // The count is an upper limit: 2 gives two entries, 0 gives none, and 10 gives the five that
    // the text has.
    EXPECT_EQ(leading_words(text, 2).size(), 2u);
    EXPECT_TRUE(leading_words(text, 0).empty());
    EXPECT_EQ(leading_words(text, 10).size(), 5u);
    // A text of comments alone has no entries at all, unlike the number and the comma above, which
    // give entries with an empty word.
    EXPECT_TRUE(leading_words(" -- only\n", 3).empty());
}

}  // namespace
}  // namespace braxwell

namespace braxwell {
namespace {

// The rows of an INSERT are grouped into runs that do not share rows, unlike the runs of the two
// list tests below, which overlap by one element.
TEST(SplitValuesRows, CutsOnlyBetweenRowsOfAnInsert) {
    struct Case {
        std::string_view name;
        std::string_view statement;
        // Bytes a run must reach before it is closed; 0 closes it after each row.
        std::size_t run_bytes;
        // The runs without the separators between them. Empty when the statement is to be left
        // whole.
        std::optional<std::vector<std::string_view>> bodies;  // nothing: not split
        std::string_view tail;
    };
    // Traced with 30 bytes: the first row has 17, too few, and with ", " and the second row the
    // run has 36 and is closed. The row left over makes a last run of only 8 bytes. The head
    // \"insert into t values \" has 21 bytes, so a run size of 4 gives no split; a size of 0 does
    // not apply that limit. A comment between two rows keeps them in one run, since a cut there
    // would lose it.
    const std::vector<Case> cases = {
        {"every row", "insert into t (a) values (1), ( 2 ),(3);", 0, {{"(1)", "( 2 )", "(3)"}}, ";"},
        {"runs of rows",
         "INSERT INTO t VALUES (1, 'aaaaaaaaaa'), (2, 'bbbbbbbbbb'), (3, 'c')",
         30,
         {{"(1, 'aaaaaaaaaa'), (2, 'bbbbbbbbbb')", "(3, 'c')"}},
         ""},
        {"tail kept",
         "insert into t values (1), (2) on conflict (a) do nothing returning *;",
         0,
         {{"(1)", "(2)"}},
         " on conflict (a) do nothing returning *;"},
        {"brackets and literals inside rows",
         "insert into t values ((1), ')', \"(\"), (f(2), $$)$$)",
         0,
         {{"((1), ')', \"(\")", "(f(2), $$)$$)"}},
         ""},
        {"no cut where a comment stands between rows",
         "insert into t values (1) /* c */, (2), (3) -- d\n, (4)",
         0,
         {{"(1) /* c */, (2)", "(3) -- d\n, (4)"}},
         ""},
        {"head over a run", "insert into t values (1), (2)", 4, std::nullopt, ""},
        {"default values", "insert into t default values", 0, std::nullopt, ""},
        {"query", "insert into t select * from (values (1), (2)) v", 0, std::nullopt, ""},
        {"set operation", "insert into t select 1 union values (1), (2)", 0, std::nullopt, ""},
        {"not an insert", "values (1), (2)", 0, std::nullopt, ""},
        {"words in literals and comments",
         "insert into t /* values (1) */ values ('values (2)'), (3)",
         0,
         {{"('values (2)')", "(3)"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = split_values_rows(c.statement, c.run_bytes);
        // Stops the test on a mismatch, so that after the next line both optionals are known to
        // hold a value.
        ASSERT_EQ(rows.has_value(), c.bodies.has_value());
        if (!rows) continue;
        EXPECT_EQ(rows->bodies, *c.bodies);
        EXPECT_EQ(rows->tail, c.tail);
        // One count for each run, so the two vectors can be read by the same index.
        EXPECT_EQ(rows->counts.size(), rows->bodies.size());
        // Head and first run must lie side by side in the statement: the head ends, blank
        // included, exactly where the first row begins.
        EXPECT_EQ(std::string(rows->head) + std::string(rows->bodies.front()),
                  std::string(c.statement.substr(0, rows->head.size() + rows->bodies.front().size())));
    }
}

// A list qualifies only if each element is a single constant, with at most one sign before a
// number; one element of another kind rules out the whole list, not just itself.
TEST(SplitConstantList, TakesTheLongestListOfLoneConstants) {
    struct Case {
        std::string_view name;
        std::string_view statement;
        std::optional<std::vector<std::string_view>> elements;  // nothing: no list
    };
    // Where several lists qualify the longest wins: f(1, 2) has two elements, array[3, 4, 5] three
    // and (6, 7) two, so the array is taken. A list that holds a bracket is out, even with more
    // elements: h(1, 2, array[3]) loses to g(1, 2). E strings, casts, parameters and strings over
    // several lines do not count as constants, nor does a list with a comment in it.
    const std::vector<Case> cases = {
        {"every kind of constant",
         "select * from t where a in (1, -2,+ 3 ,'x''y', NULL, TRUE,false, .5, 1.5e3, 0x1F, 1_000)",
         {{"1", "-2", "+ 3", "'x''y'", "NULL", "TRUE", "false", ".5", "1.5e3", "0x1F", "1_000"}}},
        {"the list with the most elements", "select f(1, 2), array[3, 4, 5], g((6, 7))", {{"3", "4", "5"}}},
        {"one element is no list", "select f(1), (2)", std::nullopt},
        {"names, casts and operators are no constants",
         "select f(a, 1), g(1::int, 2), h(1 + 2, 3), k($1, 2), m(E'x', 'y'), n(1a, 2)", std::nullopt},
        {"two signs, a sign before a string", "select f(- -1, 2), g(-'1', 2), h(-/**/1, 2)", std::nullopt},
        {"a comment inside", "select f(1 /* c */, 2), g(3 -- d\n, 4)", std::nullopt},
        {"a string over lines", "select f('a\nb', 'c'), g('a'\n'b', 'c')", std::nullopt},
        {"a bracket inside", "select f((1), 2), g(1, 2), h(1, 2, array[3])", {{"1", "2"}}},
        {"a bracket left open", "select f(1, 2", std::nullopt},
        {"brackets that do not pair", "select f(1, 2]", std::nullopt},
        {"constants in literals and comments", "select '(1, 2)' /* (3, 4) */, f(5, 6)", {{"5", "6"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Size 0 puts each element in a run of its own; neither the minimum number of elements nor
        // the overlap applies then, so the bodies can be compared with the elements one by one.
        const auto runs = split_constant_list(c.statement, 0);
        ASSERT_EQ(runs.has_value(), c.elements.has_value());
        if (!runs) continue;
        EXPECT_EQ(runs->bodies, *c.elements);
        // One element in each run, and as many counts as there are elements.
        EXPECT_EQ(runs->counts, std::vector<std::size_t>(c.elements->size(), 1));
        // head, elements and tail cover the statement.
        EXPECT_TRUE(c.statement.starts_with(runs->head));
        EXPECT_TRUE(c.statement.ends_with(runs->tail));
        // Strictly less: head and tail must leave room for the list and may not overlap.
        EXPECT_EQ(runs->head.size() + runs->tail.size() < c.statement.size(), true);
    }
}

// The sizes are checked as lower bounds and by their sum, not as a fixed list of runs, so another
// way of choosing the cuts passes as long as these rules hold.
TEST(SplitConstantList, RunsOverlapByOneElementAndHoldEnough) {
    // 0 .. 99 in a list: runs of at least 50 bytes and 16 elements, each
    // after the first beginning with the element the one before ended with.
    std::string list;
    // Gives "0, 1, 2" and so on up to 99. Each separator is a comma and one blank, which the
    // search for the last element below relies on.
    for (int i = 0; i < 100; ++i) list += (i > 0 ? ", " : "") + std::to_string(i);
    // The head has 28 bytes and the tail 12, together 40, which is under the run size of 50 used
    // below. Making either longer may turn the split off.
    const std::string statement = "select * from t where a in (" + list + ") and b = 1;";
    // Both lower bounds are met at the same element at first: 0 to 14 take 48 bytes, and 0 to 15
    // are 16 elements in 52 bytes.
    const auto runs = split_constant_list(statement, 50);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->kind, ListKind::Constants);
    EXPECT_EQ(runs->head, "select * from t where a in (");
    EXPECT_EQ(runs->tail, ") and b = 1;");
    // Must hold before the loop, since with a single run the check of the overlap would never be
    // reached.
    ASSERT_GE(runs->bodies.size(), 2u);
    std::size_t elements = 0;
    for (std::size_t k = 0; k < runs->bodies.size(); ++k) {
        const auto body = runs->bodies[k];
        // Holds for the last run too, so what is left at the end may not become a short run of its
        // own.
        EXPECT_GE(runs->counts[k], MIN_RUN_CONSTANTS);
        // The elements hold no commas, so a run has one more element than it has commas. The cast
        // is needed because std::count gives a signed number.
        EXPECT_EQ(std::count(body.begin(), body.end(), ',') + 1, static_cast<std::ptrdiff_t>(runs->counts[k]));
        if (k > 0) {
            const auto before = runs->bodies[k - 1];
            // The first element of this run, up to its comma, against the last one of the run
            // before, after its last blank. If one run ends in 15, the next must begin with 15.
            EXPECT_EQ(body.substr(0, body.find(',')), before.substr(before.rfind(' ') + 1));
        }
        // Each run after the first repeats one element, which is taken off here so that the sum
        // counts each element once.
        elements += runs->counts[k] - (k > 0 ? 1 : 0);
    }
    // A smaller sum means elements lost between runs, a larger one means an overlap of more than
    // one.
    EXPECT_EQ(elements, 100u);
    EXPECT_TRUE(runs->bodies.front().starts_with("0, 1,"));
    EXPECT_TRUE(runs->bodies.back().ends_with("98, 99"));
    // Too short for two runs of 16, or head and tail longer than a run.
    EXPECT_FALSE(split_constant_list("select f(" + list.substr(0, list.find(", 20,")) + ")", 10));
    // The whole list has 10 + 180 digits and 99 separators of two bytes, 388 bytes in all, too few
    // for a run of 4096.
    EXPECT_FALSE(split_constant_list(statement, 4096));
    // The string literal makes the head 73 bytes long, more than a run of 50, so the split is
    // refused although the list itself is long enough. The statement is a temporary, and only
    // whether a result came back is read from it.
    EXPECT_FALSE(split_constant_list("select '" + std::string(60, 'x') + "', f(" + list + ")", 50));
}

// Looks for VALUES at any depth, unlike split_values_rows, which takes only the rows of an INSERT
// and refuses a VALUES in a subquery.
TEST(SplitValuesList, TakesTheLongestValuesListAnywhere) {
    struct Case {
        std::string_view name;
        std::string_view statement;
        std::optional<std::vector<std::string_view>> rows;  // nothing: no list
        std::string_view tail;
    };
    // A row may hold brackets, subqueries and literals here, where a list of constants may not. In
    // the case with a comment only two rows are taken: the three after the comment are more, but
    // they do not follow the word VALUES. A row left open makes the list unusable as a whole, so
    // \"values (1), (2\" gives nothing.
    const std::vector<Case> cases = {
        {"in a subquery",
         "select * from (values (1, 'a'), ((select 1), f(2, ')')),(3, null)) v(a, b);",
         {{"(1, 'a')", "((select 1), f(2, ')'))", "(3, null)"}},
         ") v(a, b);"},
        {"the longest of two",
         "with x as (values (1), (2)) select * from x, (VALUES (3),(4),(5)) y",
         {{"(3)", "(4)", "(5)"}},
         ") y"},
        {"a comment between rows ends the list",
         "values (1), (2) /* c */, (3), (4), (5)",
         {{"(1)", "(2)"}},
         " /* c */, (3), (4), (5)"},
        {"one row is no list", "select * from (values (1)) v", std::nullopt, ""},
        {"values in literals, comments and names", "select 'values (1), (2)' /* values (3), (4) */, \"values\" from t",
         std::nullopt, ""},
        {"a row left open", "values (1), (2", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Size 0 gives one run for each row, so the bodies are the rows themselves.
        const auto runs = split_values_list(c.statement, 0);
        ASSERT_EQ(runs.has_value(), c.rows.has_value());
        if (!runs) continue;
        EXPECT_EQ(runs->kind, ListKind::ValuesRows);
        EXPECT_EQ(runs->bodies, *c.rows);
        // The tail starts right behind the last row taken, with the bracket that closes the
        // subquery or with the comment that ended the list.
        EXPECT_EQ(runs->tail, c.tail);
        EXPECT_TRUE(c.statement.starts_with(runs->head));
    }
    // Runs of two rows or more, each after the first beginning with the
    // row the one before ended with.
    std::string rows;
    // Gives "(0), (1)" and so on up to "(49)". The rows hold no inner bracket, so the last "(" of
    // a run is where its last row begins; the checks below depend on that.
    for (int i = 0; i < 50; ++i) rows += (i > 0 ? ", (" : "(") + std::to_string(i) + ")";
    const std::string statement = "select * from (values " + rows + ") v";
    // Head and tail have 22 and 3 bytes, less than a run of 30. Six rows of one digit take 28
    // bytes and seven take 33, so a run needs seven of them to reach its size.
    const auto runs = split_values_list(statement, 30);
    ASSERT_TRUE(runs);
    ASSERT_GE(runs->bodies.size(), 2u);
    // The last row of the first run, cut out from its last "(", must be the beginning of the
    // second. Had the first run ended in "(6)", the second would have to start with "(6)".
    EXPECT_TRUE(runs->bodies[1].starts_with(runs->bodies[0].substr(runs->bodies[0].rfind('('))));
    // The last run must reach the final row, so nothing is dropped when the rows left over are too
    // few for a run.
    EXPECT_EQ(runs->bodies.back().substr(runs->bodies.back().rfind('(')), "(49)");
}

}  // namespace
}  // namespace braxwell
