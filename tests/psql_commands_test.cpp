// psql's commands as psql 17 reads them off their line, and whether one
// fails, which makes psql throw the rest of its line away. Every row was
// run through psql 17.12: the command with "\\" and SQL that opens a
// quote after it, or with a command after it, in a branch that runs, in
// one that does not (\if false) and while \restrict holds; what psql read
// after it showed where it ended the command. For the outcomes, a line
// "COMMAND \\ select ...; \warn ..." showed whether psql read the rest.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/psql_commands.hpp"

namespace {

using braxwell::PsqlEffect;
using braxwell::Runs;

TEST(PsqlCommands, WhereACommandEnds) {
    struct Case {
        std::string_view line;
        // What psql reads after the command on its line: the rest of the line
        // after a "\\" it swallows (SQL), or a command's backslash.
        std::string_view rest;
        bool separator;
        // In a branch that runs, a variable or a shell command decides
        // whether psql reads the rest of the line as a pipe.
        bool unsure = false;
    };
    const std::vector<Case> cases = {
        // Up to a backslash outside quotes: then a "\\" is swallowed, or
        // another command begins.
        {"\\echo a \\\\ select '", " select '", true},
        {"\\echo a\\\\ select '", " select '", true},
        {"\\echo a \\copy t from stdin", "\\copy t from stdin", false},
        {"\\echo a\\\\", "", true},
        {"\\echo 'a \\\\ b' \\\\ c", " c", true},
        {"\\echo 'a\\' \\\\ b' x", "", false},
        {"\\echo 'a''b' \\\\ c", " c", true},
        {"\\echo \"a \\\\ b\" \\\\ c", " c", true},
        {"\\echo `echo \\\\` \\\\ c", " c", true},
        {"\\echo :'v' :\"w\" :{?v} :v \\\\ c", " c", true},
        {"\\echo\ta\\\\ c", " c", true},
        // Vertical tab is white space to psql 17.
        {"\\echo\va \\\\ c", " c", true},
        // A quote that the line does not close runs to its end; so does one
        // after a colon that begins no variable.
        {"\\echo 'a \\\\ c", "", false},
        {"\\echo \"a \\\\ c", "", false},
        {"\\echo `a \\\\ c", "", false},
        {"\\echo :'v \\\\ c", "", false},
        {"\\echo :\"v \\\\ c", "", false},
        {"\\echo :'' \\\\ c", " c", true},
        {"\\echo :{ x \\\\ c", " c", true},
        {"\\set a 'b c' \\\\ select '", " select '", true},
        {"\\restrict key \\\\ select '", " select '", true},
        {"\\restrict key \\unrestrict key", "\\unrestrict key", false},
        {"\\if true \\\\ select '", " select '", true},
        {"\\else a \\\\ select '", " select '", true},
        {"\\endif \\warn x", "\\warn x", false},
        {"\\q \\\\ select '", " select '", true},
        {"\\dt+ s.* \\\\ x", " x", true},
        {"\\lo_import f \\\\ x", " x", true},
        // Names psql knows only in a branch that runs read their arguments
        // so too.
        {"\\dz a \\\\ x", " x", true},
        {"\\lo_x a \\\\ x", " x", true},
        // A "|" is nothing special to these.
        {"\\s |cat \\\\ x", " x", true},
        {"\\i |cat \\\\ x", " x", true},
        {"\\echo |cat \\\\ x", " x", true},
        // The rest of the line.
        {"\\! echo \\endif", "", false},
        {"\\copy t from stdin \\\\ select 1", "", false},
        {"\\COPY t from stdin \\warn x", "", false},
        {"\\h select \\\\ x", "", false},
        {"\\help \\\\ x", "", false},
        {"\\sf f \\\\ select '", "", false},
        {"\\sv+ v \\\\ select '", "", false},
        {"\\ef f \\\\ select '", "", false},
        {"\\ev v \\warn x", "", false},
        {"\\unrestrict key \\\\ select '", "", false},
        {"\\unrestrict key \\warn x", "", false},
        // A file or a pipe: "|" first takes the rest of the line.
        {"\\o |cat \\\\ x", "", false},
        {"\\out | cat \\\\ x", "", false},
        {"\\w |cat \\warn x", "", false},
        {"\\write |cat \\\\ x", "", false},
        {"\\o a |cat \\\\ x", " x", true},
        {"\\o (x) |cat \\\\ x", " x", true},
        {"\\g | cat \\\\ x", "", false},
        {"\\g out.txt \\\\ select 1;", " select 1;", true},
        {"\\g a |cat \\\\ x", " x", true},
        // \g and \gx: the options in parentheses first, then the file or the
        // pipe.
        {"\\g (format=csv) |cat \\\\ select '", "", false},
        {"\\gx (format=csv) |cat \\warn x", "", false},
        {"\\g (a b) |cat \\\\ x", "", false},
        {"\\g () |cat \\\\ x", "", false},
        {"\\g '(format=csv)' |cat \\\\ x", "", false},
        {"\\g '(' ')' |cat \\\\ x", "", false},
        {"\\g (a ')' |cat \\\\ x", "", false},
        {"\\g (x)\t|cat \\\\ x", "", false},
        {"\\g (:v) |cat \\\\ x", "", false},
        {"\\g (format=csv)|cat \\\\ x", " x", true},
        {"\\g (x)y |cat \\\\ x", " x", true},
        {"\\g (format=csv |cat \\\\ x", " x", true},
        {"\\g ( |cat \\\\ x", " x", true},
        {"\\g (a\\\\ |cat \\\\ x", " |cat \\\\ x", true},
        {"\\g (format=csv) a |cat \\\\ x", " x", true},
        {"\\g (format=aligned) (format=csv) |cat \\\\ x", " x", true},
        {"\\g \"(x)\" |cat \\\\ x", " x", true},
        {"\\g :{?v} |cat \\\\ x", " x", true},
        // Where the options end depends on the variable's value or the shell
        // command's output: as written (in a branch that does not run) the
        // "|" is no pipe.
        {"\\g :v |cat \\\\ x", " x", true, true},
        {"\\g `echo '(x)'` |cat \\\\ x", " x", true, true},
        {"\\gx (format=:v |cat \\\\ x", " x", true, true},
        {"\\g :v a \\\\ x", " x", true},
        // Commands psql does not know take the rest of their line.
        {"\\foo bar \\\\ select 1;", "", false},
        {"\\startpipeline \\\\ x", "", false},
        {"\\\\ select 1;", "", false},
        {"\\. x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        const auto command = braxwell::read_psql_command(c.line, 0, c.line.size());
        EXPECT_EQ(c.line.substr(command.end), c.rest);
        EXPECT_EQ(command.swallowed_separator, c.separator);
        EXPECT_EQ(command.end_unsure, c.unsure);
        // While \restrict holds, psql refuses every command but \unrestrict,
        // and throws the rest of its line away.
        const auto refused = braxwell::read_psql_command(c.line, 0, c.line.size(), true);
        if (command.name == "unrestrict") {
            EXPECT_EQ(refused.end, command.end);
        } else {
            EXPECT_EQ(refused.kind, nullptr);
            EXPECT_EQ(refused.end, c.line.size());
        }
    }
    for (const std::string_view unknown : {"\\foo bar", "\\startpipeline", "\\\\ x", "\\. x"}) {
        EXPECT_EQ(braxwell::read_psql_command(unknown, 0, unknown.size()).kind, nullptr) << unknown;
    }
    // The command's name and its arguments as the reader takes them.
    const auto command = braxwell::read_psql_command("\\echo 'a \\ b' \\g", 0, 16);
    EXPECT_EQ(command.name, "echo");
    EXPECT_EQ(command.arguments, " 'a \\ b' ");
    EXPECT_EQ(braxwell::read_psql_command("\\dt+ s.* \\\\ x", 0, 13).name, "dt+");
    EXPECT_EQ(braxwell::read_psql_command("\\g |cat \\\\ x", 0, 12).arguments, " |cat \\\\ x");
    // Only the line is read.
    const std::string_view two = "\\echo 'a\n' \\\\ x";
    EXPECT_EQ(braxwell::read_psql_command(two, 0, two.find('\n')).end, two.find('\n'));
}

TEST(PsqlCommands, NamesPsqlKnows) {
    const std::vector<std::pair<std::string_view, std::string_view>> known = {
        {"bind", "bind"},
        {"COPY", "copy"},
        {"Copy", "copy"},
        {"dconfigX", "d"},
        {"dzz", "d"},
        {"drg", "d"},
        {"lo_list+", "lo_"},
        {"lo_xyz", "lo_"},
        {"l+", "l+"},
        {"list+", "list+"},
        {"zS", "zS"},
        {"sf+", "sf+"},
        {"sv+", "sv+"},
        {"gx", "gx"},
        {"password", "password"},
        {"restrict", "restrict"},
        {"unrestrict", "unrestrict"},
        {"include_relative", "include_relative"},
    };
    for (const auto& [name, kind] : known) {
        SCOPED_TRACE(std::string(name));
        const auto* found = braxwell::psql_command_kind(name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, kind);
    }
    // Every other name of the table is found as itself (its rows are looked
    // up by name in sorted order).
    for (const std::string_view name : {"!",          "?",
                                        "C",          "H",
                                        "T",          "a",
                                        "bind",       "c",
                                        "cd",         "connect",
                                        "conninfo",   "copy",
                                        "copyright",  "crosstabview",
                                        "e",          "echo",
                                        "edit",       "ef",
                                        "elif",       "else",
                                        "encoding",   "endif",
                                        "errverbose", "ev",
                                        "f",          "g",
                                        "gdesc",      "getenv",
                                        "gexec",      "gset",
                                        "gx",         "h",
                                        "help",       "html",
                                        "i",          "if",
                                        "include",    "include_relative",
                                        "ir",         "l",
                                        "l+",         "list",
                                        "list+",      "o",
                                        "out",        "p",
                                        "password",   "print",
                                        "prompt",     "pset",
                                        "q",          "qecho",
                                        "quit",       "r",
                                        "reset",      "restrict",
                                        "s",          "set",
                                        "setenv",     "sf",
                                        "sf+",        "sv",
                                        "sv+",        "t",
                                        "timing",     "unrestrict",
                                        "unset",      "w",
                                        "warn",       "watch",
                                        "write",      "x",
                                        "z",          "zS"}) {
        const auto* found = braxwell::psql_command_kind(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
    }
    for (const std::string_view unknown :
         {"",      ".",     "G",     "echo;",      "gexecx",       "Copyx",       "copyright+",    "g+",
          "gx+",   "z+",    "lS",    "l+S",        "sfS",          "password+",   "startpipeline", "bind_named",
          "close", "parse", "flush", "getresults", "sendpipeline", "syncpipeline"}) {
        EXPECT_EQ(braxwell::psql_command_kind(unknown), nullptr) << unknown;
    }
}

TEST(PsqlCommands, EffectsOfTheCommandsThatChangeTheReading) {
    const std::vector<std::pair<std::string_view, PsqlEffect>> cases = {
        {"g", PsqlEffect::Sends},
        {"gx", PsqlEffect::Sends},
        {"gset", PsqlEffect::Sends},
        {"crosstabview", PsqlEffect::Sends},
        {"watch", PsqlEffect::Sends},
        {"gdesc", PsqlEffect::Describes},
        {"gexec", PsqlEffect::SendsAndRunsResults},
        {"r", PsqlEffect::Clears},
        {"reset", PsqlEffect::Clears},
        {"if", PsqlEffect::If},
        {"elif", PsqlEffect::Elif},
        {"else", PsqlEffect::Else},
        {"endif", PsqlEffect::Endif},
        {"c", PsqlEffect::Connects},
        {"connect", PsqlEffect::Connects},
        {"i", PsqlEffect::Includes},
        {"ir", PsqlEffect::Includes},
        {"include_relative", PsqlEffect::Includes},
        {"set", PsqlEffect::SetsVariable},
        {"unset", PsqlEffect::UnsetsVariable},
        {"getenv", PsqlEffect::ReadsVariable},
        {"prompt", PsqlEffect::ReadsVariable},
        {"setenv", PsqlEffect::SetsEnvironment},
        {"copy", PsqlEffect::Copies},
        {"e", PsqlEffect::Edits},
        {"ef", PsqlEffect::Edits},
        {"q", PsqlEffect::Quits},
        {"restrict", PsqlEffect::Restricts},
        {"unrestrict", PsqlEffect::Unrestricts},
        {"echo", PsqlEffect::None},
        {"d", PsqlEffect::None},
        {"dx+", PsqlEffect::None},
        {"bind", PsqlEffect::None},
    };
    for (const auto& [name, effect] : cases) {
        SCOPED_TRACE(std::string(name));
        const auto* kind = braxwell::psql_command_kind(name);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->effect, effect);
    }
}

TEST(PsqlCommands, ArgumentsAsPsqlReadsThem) {
    struct Case {
        std::string_view arguments;
        std::vector<std::string_view> values;
    };
    const std::vector<Case> cases = {
        {" a  b\tc", {"a", "b", "c"}},
        {" 'a b' 'it''s'", {"a b", "it's"}},
        // psql's escapes in quotes: \n, \t, \b, \r, \f, octal, hexadecimal,
        // and any other byte as itself.
        {" 'a\\x41\\101\\n\\q'", {"aAA\nq"}},
        {" 'a'b\"c d\"", {"ab\"c d\""}},
        // A quote that the line does not close: psql takes no argument there.
        {" a 'b c", {"a"}},
        {" a \"b c", {"a"}},
        // Up to a backslash.
        {" a\\b", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arguments));
        std::vector<std::string_view> values;
        const std::vector<braxwell::PsqlArgument> arguments = braxwell::psql_arguments(c.arguments);
        for (const braxwell::PsqlArgument& argument : arguments) values.push_back(argument.value);
        EXPECT_EQ(values, c.values);
    }
    // Variables and shell commands, as written.
    const auto outside = braxwell::psql_arguments(" :v x:'w' `date`x 'y'");
    ASSERT_EQ(outside.size(), 4u);
    EXPECT_EQ(outside[0].value, ":v");
    EXPECT_TRUE(outside[0].from_outside && outside[0].begins_outside && outside[0].ends_outside);
    EXPECT_EQ(outside[1].value, "x:'w'");
    EXPECT_TRUE(outside[1].from_outside && !outside[1].begins_outside && outside[1].ends_outside);
    EXPECT_EQ(outside[2].value, "datex");
    EXPECT_TRUE(outside[2].begins_outside && !outside[2].ends_outside);
    EXPECT_FALSE(outside[3].from_outside);
    const auto test = braxwell::psql_arguments(" :{?v}");
    ASSERT_EQ(test.size(), 1u);
    EXPECT_EQ(test[0].value, "FALSE");
    EXPECT_TRUE(test[0].from_outside && !test[0].begins_outside && !test[0].quoted);
    // What quotes, and the bytes at the end that none held.
    const auto quoted = braxwell::psql_arguments(" -n '-n' a; 'a;'; :v;");
    ASSERT_EQ(quoted.size(), 5u);
    EXPECT_FALSE(quoted[0].quoted);
    EXPECT_TRUE(quoted[1].quoted);
    EXPECT_EQ(quoted[2].unquoted_tail, 2u);
    EXPECT_EQ(quoted[3].unquoted_tail, 1u);
    EXPECT_EQ(quoted[4].unquoted_tail, 1u);
    // psql reads no condition from a quote that runs to the end of the line:
    // the condition is false.
    EXPECT_EQ(braxwell::psql_condition(" 'true"), false);
    EXPECT_EQ(braxwell::psql_condition(" tr'ue'"), true);
    EXPECT_EQ(braxwell::psql_condition(" :v"), std::nullopt);
    // The values of the variables the script set, as psql puts them in
    // (psql 17.12's \echo showed each): as text, quoted as a literal (with
    // E and a space before it where a backslash stands in it) or as a name;
    // an unset one as written.
    const std::optional<std::string> set = std::string("a\\b'c\"d");
    const std::optional<std::string> unset;
    const braxwell::PsqlVariableValue values = [&](std::string_view name) -> const std::optional<std::string>* {
        if (name == "o") return &set;
        if (name == "u") return &unset;
        return nullptr;
    };
    const auto put = braxwell::psql_arguments(" [:o] [:'o'] [:\"o\"] [:'u'] [:w]", values);
    ASSERT_EQ(put.size(), 5u);
    EXPECT_EQ(put[0].value, "[a\\b'c\"d]");
    EXPECT_EQ(put[1].value, "[ E'a\\\\b''c\"d']");
    EXPECT_EQ(put[2].value, "[\"a\\b'c\"\"d\"]");
    EXPECT_EQ(put[3].value, "[:'u']");
    EXPECT_FALSE(put[2].from_outside || put[3].from_outside);
    EXPECT_TRUE(put[4].from_outside);
    // A \c argument: the double quotes taken out, a variable's too.
    const auto connect =
        braxwell::psql_arguments(" options=-c\"standard-conforming\"-strings=off :\"o\" \"\" - \"a\"\"b\";", values);
    EXPECT_EQ(braxwell::psql_connect_argument(connect, 0), "options=-cstandard-conforming-strings=off");
    EXPECT_EQ(braxwell::psql_connect_argument(connect, 1), "a\\b'c\"d");
    EXPECT_EQ(braxwell::psql_connect_argument(connect, 2), "");
    EXPECT_EQ(braxwell::psql_connect_argument(connect, 3), std::nullopt);
    EXPECT_EQ(braxwell::psql_connect_argument(connect, 4), "a\"b");
}

TEST(PsqlCommands, BooleansAsPsqlReadsThem) {
    const std::vector<std::pair<std::string_view, std::optional<bool>>> cases = {
        {"true", true}, {"t", true},   {"TRU", true},    {"yes", true},    {"y", true},   {"on", true},
        {"ON", true},   {"1", true},   {"false", false}, {"f", false},     {"no", false}, {"n", false},
        {"off", false}, {"of", false}, {"0", false},     {"o", {}},        {"", {}},      {"truex", {}},
        {"2", {}},      {"01", {}},    {"onn", {}},      {"\"true\"", {}},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(braxwell::psql_boolean(value), expected) << value;
}

constexpr Runs YES = Runs::Yes;
constexpr Runs NO = Runs::No;
constexpr Runs MAYBE = Runs::Maybe;

Runs succeeds(std::string_view line, bool refused = false) {
    return braxwell::psql_command_succeeds(braxwell::read_psql_command(line, 0, line.size(), refused));
}

TEST(PsqlCommands, WhetherACommandSucceeds) {
    const std::vector<std::pair<std::string_view, Runs>> cases = {
        // Nothing makes them fail: printing, the query buffer, settings of
        // psql's own output that take any value, a query to send.
        {"\\echo a", YES},
        {"\\echo `exit 1`", YES},
        {"\\echo :v", YES},
        {"\\echo 'unclosed", YES},
        {"\\qecho a", YES},
        {"\\warn a", YES},
        {"\\p", YES},
        {"\\print", YES},
        {"\\r", YES},
        {"\\reset", YES},
        {"\\a", YES},
        {"\\H", YES},
        {"\\html", YES},
        {"\\C title", YES},
        {"\\f ,", YES},
        {"\\T border=1", YES},
        {"\\conninfo", YES},
        {"\\copyright", YES},
        {"\\errverbose", YES},
        {"\\encoding nosuchencoding", YES},
        {"\\? variables", YES},
        {"\\h select", YES},
        {"\\help nosuchcommand;", YES},
        {"\\bind 1 2", YES},
        {"\\gdesc", YES},
        {"\\gexec", YES},
        {"\\gset p_", YES},
        {"\\crosstabview x y z w", YES},
        {"\\q", YES},
        {"\\quit", YES},
        {"\\echo\va", YES},
        // A query that \g sends may fail, or its output not reach its file:
        // psql reads the rest of the line all the same.
        {"\\g", YES},
        {"\\g /nonexistent/directory/file", YES},
        {"\\gx", YES},
        // \g's options, which \pset reads.
        {"\\g (format=csv)", YES},
        {"\\g (format=csv tuples_only)", YES},
        {"\\g ()", YES},
        {"\\gx (expanded=off)", YES},
        {"\\g (format=nosuch)", NO},
        {"\\g (format=csv", NO},
        {"\\g (nosuchoption)", NO},
        {"\\g (format=)", NO},
        {"\\gx (x=maybe)", NO},
        {"\\g (format=:f)", MAYBE},
        // The branch commands: a condition that is no boolean is false.
        {"\\if true", YES},
        {"\\if maybe", YES},
        {"\\elif true", YES},
        {"\\else", YES},
        {"\\endif", YES},
        // \set: a valid name, and a value the variables of psql's own take.
        {"\\set", YES},
        {"\\set a", YES},
        {"\\set a 'x y' b", YES},
        {"\\set a :v", YES},
        {"\\set a `echo 1`", YES},
        {"\\set a 'unclosed", YES},
        {"\\set 'a b' 1", NO},
        {"\\set '' 1", NO},
        {"\\set a-b", NO},
        {"\\set :v 1", MAYBE},
        {"\\set AUTOCOMMIT off", YES},
        {"\\set AUTOCOMMIT", YES},
        {"\\set SINGLELINE of", YES},
        {"\\set SHOW_ALL_RESULTS NO", YES},
        {"\\set AUTOCOMMIT maybe", NO},
        {"\\set QUIET o", NO},
        {"\\set AUTOCOMMIT :v", MAYBE},
        {"\\set ECHO_HIDDEN noexec", YES},
        {"\\set ECHO_HIDDEN", YES},
        {"\\set ECHO_HIDDEN x", NO},
        {"\\set ON_ERROR_ROLLBACK interactive", YES},
        {"\\set ON_ERROR_ROLLBACK x", NO},
        {"\\set FETCH_COUNT 10", YES},
        {"\\set FETCH_COUNT 0x10", YES},
        {"\\set FETCH_COUNT ' -5'", YES},
        {"\\set FETCH_COUNT 010", YES},
        {"\\set HISTSIZE -1", YES},
        {"\\set FETCH_COUNT", NO},
        {"\\set FETCH_COUNT x", NO},
        {"\\set FETCH_COUNT 99999999999", NO},
        {"\\set FETCH_COUNT '5 '", NO},
        {"\\set FETCH_COUNT 08", NO},
        {"\\set HISTSIZE 1.5", NO},
        {"\\set HISTSIZE", NO},
        {"\\set IGNOREEOF x", YES},
        {"\\set ECHO errors", YES},
        {"\\set ECHO", NO},
        {"\\set ECHO x", NO},
        {"\\set ECHO `echo all`", MAYBE},
        {"\\set VERBOSITY terse", YES},
        {"\\set VERBOSITY x", NO},
        {"\\set SHOW_CONTEXT NEVER", YES},
        {"\\set SHOW_CONTEXT x", NO},
        {"\\set COMP_KEYWORD_CASE preserve-lower", YES},
        {"\\set COMP_KEYWORD_CASE x", NO},
        {"\\set HISTCONTROL ignoreboth", YES},
        {"\\set HISTCONTROL x", NO},
        {"\\set PROMPT1 x", YES},
        {"\\set HISTFILE x", YES},
        {"\\set DBNAME x", YES},
        // \unset: any name, none missing.
        {"\\unset a", YES},
        {"\\unset ECHO", YES},
        {"\\unset 'bad name'", YES},
        {"\\unset :v", YES},
        {"\\unset", NO},
        {"\\unset 'unclosed", NO},
        // The environment's value goes into a variable.
        {"\\getenv a HOME", YES},
        {"\\getenv a", NO},
        {"\\getenv AUTOCOMMIT HOME", MAYBE},
        {"\\getenv 'bad name' HOME", MAYBE},
        {"\\setenv A b", YES},
        {"\\setenv A", YES},
        {"\\setenv '' x", YES},
        {"\\setenv", NO},
        {"\\setenv A=B x", NO},
        {"\\setenv :v x", MAYBE},
        // \x and \t take the semicolons off their value, \timing does not.
        {"\\x", YES},
        {"\\x AUTO", YES},
        {"\\x off;", YES},
        {"\\x ;", YES},
        {"\\x maybe", NO},
        {"\\x 'on;'", NO},
        {"\\x ''", NO},
        {"\\x :v", MAYBE},
        {"\\t", YES},
        {"\\t off;", YES},
        {"\\t x", NO},
        {"\\timing", YES},
        {"\\timing on", YES},
        {"\\timing on;", NO},
        {"\\timing x", NO},
        {"\\timing `echo on`", MAYBE},
        // \pset's options and their values.
        {"\\pset", YES},
        {"\\pset format", YES},
        {"\\pset format latex", YES},
        {"\\pset format latex-l", YES},
        {"\\pset format u", YES},
        {"\\pset format WRAP", YES},
        {"\\pset format csv :v", YES},
        {"\\pset format a", NO},
        {"\\pset format ''", NO},
        {"\\pset format csv;", NO},
        {"\\pset border x", YES},
        {"\\pset linestyle ''", YES},
        {"\\pset linestyle x", NO},
        {"\\pset unicode_border_linestyle d", YES},
        {"\\pset unicode_column_linestyle x", NO},
        {"\\pset vertical on", YES},
        {"\\pset x maybe", NO},
        {"\\pset csv_fieldsep ';'", YES},
        {"\\pset csv_fieldsep ab", NO},
        {"\\pset csv_fieldsep '\"'", NO},
        {"\\pset null '(null)'", YES},
        {"\\pset fieldsep_zero", YES},
        {"\\pset t", YES},
        {"\\pset t x", NO},
        {"\\pset tableattr", YES},
        {"\\pset pager always", YES},
        {"\\pset pager x", NO},
        {"\\pset footer x", NO},
        {"\\pset numericlocale x", NO},
        {"\\pset xheader_width column", YES},
        {"\\pset xheader_width 5x", YES},
        {"\\pset xheader_width -3", YES},
        {"\\pset xheader_width 0", NO},
        {"\\pset xheader_width x", NO},
        {"\\pset nosuchoption", NO},
        {"\\pset format :v", MAYBE},
        // pager_min_lines: an int as C's strtol reads it in any base, with
        // nothing after it.
        {"\\pset pager_min_lines", YES},
        {"\\pset pager_min_lines 5", YES},
        {"\\pset pager_min_lines ' +5'", YES},
        {"\\pset pager_min_lines '\\t-5'", YES},
        {"\\pset pager_min_lines 0x10", YES},
        {"\\pset pager_min_lines 010", YES},
        {"\\pset pager_min_lines 2147483647", YES},
        {"\\pset pager_min_lines -2147483648", YES},
        {"\\pset pager_min_lines x", NO},
        {"\\pset pager_min_lines ''", NO},
        {"\\pset pager_min_lines '5 '", NO},
        {"\\pset pager_min_lines 5;", NO},
        {"\\pset pager_min_lines 5x", NO},
        {"\\pset pager_min_lines 08", NO},
        {"\\pset pager_min_lines 0x", NO},
        {"\\pset pager_min_lines '\\v5'", NO},
        {"\\pset pager_min_lines \"5\"", NO},
        {"\\pset pager_min_lines 2147483648", NO},
        {"\\pset pager_min_lines -2147483649", NO},
        {"\\pset pager_min_lines 99999999999999999999999", NO},
        {"\\g (pager_min_lines=x)", NO},
        {"\\g (pager_min_lines=)", NO},
        {"\\g (pager_min_lines)", YES},
        // White space before a number is the locale's: a byte beyond ASCII
        // may be some.
        {"\\pset pager_min_lines '\\2405'", MAYBE},
        {"\\pset pager_min_lines '\\240x'", NO},
        {"\\pset xheader_width '\\2405'", MAYBE},
        {"\\pset xheader_width '\\2400'", NO},
        {"\\set FETCH_COUNT '\\240 5'", MAYBE},
        // The others, with each value rule's edges.
        {"\\pset border ''", YES},
        {"\\pset border 99999999999999999", YES},
        {"\\pset columns x", YES},
        {"\\pset null", YES},
        {"\\pset recordsep_zero x", YES},
        {"\\pset title x", YES},
        {"\\pset C", YES},
        {"\\pset T", YES},
        {"\\pset format l", YES},
        {"\\pset format latex-", YES},
        {"\\pset format latex-longtablex", NO},
        {"\\pset format \"csv\"", NO},
        {"\\pset linestyle o", YES},
        {"\\pset linestyle asciix", NO},
        {"\\pset unicode_border_linestyle ''", YES},
        {"\\pset unicode_header_linestyle S", YES},
        {"\\pset x AUTO", YES},
        {"\\pset x au", NO},
        {"\\pset x ''", NO},
        {"\\pset vertical of", YES},
        {"\\pset vertical o", NO},
        {"\\pset xheader_width FULL", YES},
        {"\\pset xheader_width ' 7'", YES},
        {"\\pset xheader_width 4294967297", MAYBE},
        {"\\pset xheader_width ful", NO},
        {"\\pset xheader_width ''", NO},
        {"\\pset xheader_width -0", NO},
        {"\\pset xheader_width 0x5", NO},
        {"\\pset csv_fieldsep", YES},
        {"\\pset csv_fieldsep '\\t'", YES},
        {"\\pset csv_fieldsep ''", NO},
        {"\\pset csv_fieldsep '\\n'", NO},
        {"\\pset csv_fieldsep '\\r'", NO},
        {"\\pset csv_fieldsep \xc3\xa9", NO},
        {"\\pset numericlocale", YES},
        {"\\pset numericlocale ''", NO},
        {"\\pset tuples_only ''", NO},
        {"\\pset footer OFF", YES},
        {"\\pset footer ''", NO},
        {"\\pset pager", YES},
        {"\\pset pager 0", YES},
        {"\\pset pager al", NO},
        {"\\pset pager ''", NO},
        {"\\pset ''", NO},
        {"\\pset FORMAT csv", NO},
        {"\\pset 'format' csv", YES},
        {"\\pset \"format\" csv", NO},
        {"\\pset format; csv", NO},
        // \x and \t take the semicolons off their value: one that leaves
        // nothing is none.
        {"\\x ;", YES},
        {"\\x auto;;", YES},
        {"\\x 'auto';", YES},
        {"\\x 'auto;'", NO},
        {"\\x ''", NO},
        {"\\t ;", YES},
        {"\\t on;", YES},
        {"\\t ''", NO},
        // \restrict needs a key; \unrestrict succeeds only while \restrict
        // holds, with its key.
        {"\\restrict key", YES},
        {"\\restrict", NO},
        {"\\restrict ''", NO},
        {"\\restrict ;", NO},
        {"\\restrict :k", MAYBE},
        {"\\unrestrict", NO},
        {"\\unrestrict key", MAYBE},
        // A file, a pipe, the terminal, the server, the shell, an editor.
        {"\\o", YES},
        {"\\out", YES},
        {"\\o file", MAYBE},
        {"\\o |cat", MAYBE},
        {"\\w", NO},
        {"\\write", NO},
        {"\\w ;", NO},
        {"\\w file", MAYBE},
        {"\\i", NO},
        {"\\include_relative", NO},
        {"\\i ;", NO},
        {"\\i file", MAYBE},
        {"\\prompt", NO},
        {"\\prompt x", MAYBE},
        {"\\sf", NO},
        {"\\sv+", NO},
        {"\\sf f", MAYBE},
        {"\\copy", NO},
        {"\\copy t from f", MAYBE},
        {"\\lo_export 1", NO},
        {"\\lo_export 1 f", MAYBE},
        {"\\lo_import", NO},
        {"\\lo_import ;", NO},
        {"\\lo_import f", MAYBE},
        {"\\lo_unlink", NO},
        {"\\lo_unlink 1", MAYBE},
        {"\\lo_list+", MAYBE},
        {"\\lo_x", NO},
        {"\\lo_list+x", NO},
        {"\\lo_", NO},
        // \watch's query may fail; arguments it refuses (psql_watch).
        {"\\watch", MAYBE},
        {"\\watch 1 c=2 m=3", MAYBE},
        {"\\watch interval=1 count=1", MAYBE},
        {"\\watch x=1", NO},
        {"\\watch abc", NO},
        {"\\watch 1 1", NO},
        {"\\watch c=x", NO},
        {"\\watch i=x", NO},
        {"\\watch c=", NO},
        {"\\watch min_rows=x", NO},
        {"\\watch -1", NO},
        {"\\watch c=1 c=1", NO},
        {"\\e", MAYBE},
        {"\\e 3", MAYBE},
        {"\\e +2", MAYBE},
        {"\\e f +2", MAYBE},
        {"\\e 0", NO},
        {"\\e 00", NO},
        {"\\e f 0", NO},
        {"\\e f x", NO},
        {"\\edit f -1", NO},
        {"\\ef", MAYBE},
        {"\\ev v", MAYBE},
        // psql reads each argument of \c with the semicolons off its end and
        // the double quotes taken out, -reuse-previous's too.
        {"\\c -reuse-previous=x", NO},
        {"\\c -reuse-previous=", NO},
        {"\\c \"-reuse-previous=x\" db", NO},
        {"\\c -\"reuse-previous=x\"", NO},
        {"\\c -reuse-previous=on", MAYBE},
        {"\\c \"-reuse-previous=on\" db", MAYBE},
        {"\\c -reuse-previous=on \"\" db", MAYBE},
        {"\\c -reuse-previous=on - u", MAYBE},
        // A connection string (a "=" anywhere, or a URI in lower case) with a
        // user, host or port is refused before psql connects. An argument
        // that is empty or "-" is none unless a quote, a backquote or a
        // variable stands in it, whatever it gives.
        {"\\c dbname=postgres postgres", NO},
        {"\\c \"dbname=postgres host=/tmp\" - - 5433", NO},
        {"\\c postgresql:///postgres u", NO},
        {"\\c postgres:///postgres u", NO},
        {"\\c dbname=db ''", NO},
        {"\\c dbname=db \"\"", NO},
        {"\\c dbname=db '-'", NO},
        {"\\c dbname=db -''", NO},
        {"\\c dbname=db ';'", NO},
        {"\\c dbname=db - '' -", NO},
        {"\\c dbname=db :user", NO},
        {"\\c dbname=db :{?user}", NO},
        {"\\c dbname=db `echo`", NO},
        {"\\c postgresql:///db ''", NO},
        {"\\c \"postgresql:///db\" ''", NO},
        {"\\c post\"gres\"ql:///db ''", NO},
        {"\\c '\"'postgresql:///db ''", NO},
        {"\\c 'a\"'\"b=c\" u", NO},
        {"\\c -reuse-previous=on dbname=db ''", NO},
        {"\\c -reuse-previous=off dbname=db ''", NO},
        {"\\c \"-reuse-previous\"=on dbname=db u", NO},
        {"\\c dbname=db -", MAYBE},
        {"\\c dbname=db - - -", MAYBE},
        {"\\c dbname=db ;", MAYBE},
        {"\\c dbname=db -;", MAYBE},
        {"\\c dbname=db - - - u", MAYBE},
        {"\\c -reuse-previous=on dbname=postgres - -", MAYBE},
        {"\\c POSTGRESQL:///db ''", MAYBE},
        {"\\c postgresql:/db ''", MAYBE},
        {"\\c db ''", MAYBE},
        {"\\c '' ''", MAYBE},
        {"\\c - ''", MAYBE},
        {"\\c :db ''", MAYBE},
        {"\\c postgres postgres", MAYBE},
        {"\\connect", MAYBE},
        {"\\cd /tmp", MAYBE},
        {"\\! true", MAYBE},
        {"\\password", MAYBE},
        // A session that reads a terminal keeps a history, which \s writes
        // (also from a script that \i reads there); a script run with -f
        // keeps none.
        {"\\s", MAYBE},
        // The catalog's descriptions ask the server; psql refuses a name it
        // does not know.
        {"\\d", MAYBE},
        {"\\dtxyz", MAYBE},
        {"\\dconfig", MAYBE},
        {"\\drg", MAYBE},
        {"\\drds", MAYBE},
        {"\\dP+", MAYBE},
        {"\\dRs", MAYBE},
        {"\\dfa", MAYBE},
        {"\\l", MAYBE},
        {"\\zS", MAYBE},
        {"\\dez", NO},
        {"\\dz", NO},
        {"\\drx", NO},
        {"\\dPS", NO},
        {"\\dR", NO},
        {"\\dAz", NO},
        {"\\dfz", NO},
        {"\\dFx", NO},
        {"\\d1", NO},
        // Commands psql does not know.
        {"\\foo", NO},
        {"\\startpipeline", NO},
        {"\\bind_named", NO},
        {"\\g+", NO},
        {"\\.", NO},
        {"\\z+", NO},
        {"\\lS", NO},
        {"\\sfS", NO},
    };
    for (const auto& [line, runs] : cases) EXPECT_EQ(succeeds(line), runs) << line;
    // While \restrict holds, every command but \unrestrict fails.
    EXPECT_EQ(succeeds("\\echo a", true), NO);
    EXPECT_EQ(succeeds("\\if true", true), NO);
    EXPECT_EQ(succeeds("\\unrestrict key", true), MAYBE);
}

// \watch's arguments, each run through psql 17.12 as "select 1 as x
// \watch ..." with a line after it: whether x was shown, and whether psql
// reported the arguments refused (in the C locale and in de_DE.UTF-8, whose
// decimal point is a comma). Maybe where the system tells: here psql
// refused 1e-310 and 1e-400 (C leaves it to the library whether a number
// below a double's normal range is out of range), its timer refused inf,
// nan and 1e308 and sent nothing (where a C long's milliseconds overflow,
// which a 32-bit long does beyond 2147483 seconds), and it took 0x1p3 and
// 10000000.
TEST(PsqlCommands, WhetherWatchSendsItsQuery) {
    const std::vector<std::pair<std::string_view, Runs>> cases = {
        {"", YES},
        {"0", YES},
        {"-0 c=1", YES},
        {"c=1", YES},
        {"interval=0 c=1", YES},
        {"c=1 m=1", YES},
        {"min_rows=1 count=1", YES},
        {"c=+1", YES},
        {"c=01", YES},
        {"c=2147483647", YES},
        {"' 1' c=1", YES},
        {"c=' 1'", YES},
        {"'' c=1", YES},
        {"i= c=1", YES},
        {"c=1;", YES},
        {"'c=1'", YES},
        {"0e999 c=1", YES},
        {"1e-307 c=1", YES},
        {"0x10 c=1", YES},
        // An argument nothing is left of (";") ends them.
        {"; c=x", YES},
        // Refused: a value below 0 or beyond an int, a count or a number of
        // rows below 1, one given twice, a label psql does not know (in its
        // case, or quoted), what strtod or strtol does not read whole.
        {"-1", NO},
        {"i=-1", NO},
        {"c=0", NO},
        {"c=-1", NO},
        {"m=-1", NO},
        {"c=1 m=0", NO},
        {"count=1.5", NO},
        {"c=2147483648", NO},
        {"c=0x1", NO},
        {"c=1a", NO},
        {"c=1;x", NO},
        {"c=", NO},
        {"c= 1", NO},
        {"c='1 '", NO},
        {"c=1 c=1", NO},
        {"c=1 count=1", NO},
        {"1 i=1", NO},
        {"1 1", NO},
        {"i=1 interval=1", NO},
        {"x=1", NO},
        {"=1 c=1", NO},
        {"I=1 c=1", NO},
        {"C=1", NO},
        {"\"c=1\"", NO},
        {"c", NO},
        {"\"\" c=1", NO},
        {"' ' c=1", NO},
        {"'1 ' c=1", NO},
        {"+ c=1", NO},
        {"1e c=1", NO},
        {"1e400 c=1", NO},
        {"1e309 c=1", NO},
        {"-1e-400 c=1", NO},
        {"-0,5 c=1", NO},
        {":v c=x", NO},
        // What the system, the locale or a variable tells.
        {"0.5 c=1", MAYBE},
        {"1.5e2 c=1", MAYBE},
        {"1,5 c=1", MAYBE},
        {"inf c=1", MAYBE},
        {"nan c=1", MAYBE},
        {"-nan c=1", MAYBE},
        {"1e308 c=1", MAYBE},
        {"1e-310 c=1", MAYBE},
        {"1e-400 c=1", MAYBE},
        {"0x1p3 c=1", MAYBE},
        {"10000000 c=1", MAYBE},
        {":v", MAYBE},
        {"c=:v", MAYBE},
    };
    for (const auto& [arguments, sends] : cases) {
        EXPECT_EQ(braxwell::psql_watch(arguments).sends, sends) << arguments;
        // The command psql refuses is the one that sends nothing.
        EXPECT_EQ(succeeds("\\watch " + std::string(arguments)), sends == NO ? NO : MAYBE) << arguments;
    }
}

// The commands that send queries of their own: each was run through psql
// 17.12 in a block that had failed, where the server refused what it sent
// ("current transaction is aborted"); the others sent nothing there.
TEST(PsqlCommands, CommandsThatQueryTheServer) {
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"\\dt", true},
        {"\\dconfig+", true},
        {"\\l", true},
        {"\\list+", true},
        {"\\sf f", true},
        {"\\sv+ v", true},
        {"\\z", true},
        {"\\zS", true},
        {"\\lo_list", true},
        {"\\lo_unlink 1", true},
        {"\\copy t from stdin", true},
        {"\\password", true},
        {"\\encoding bogus", true},
        {"\\encoding", false},
        {"\\conninfo", false},
        {"\\echo x", false},
        {"\\pset format aligned", false},
        {"\\set x 1", false},
        {"\\timing on", false},
        {"\\bind x", false},
        {"\\errverbose", false},
        {"\\s", false},
        {"\\setenv A b", false},
        {"\\w f", false},
        {"\\! true", false},
        {"\\if true", false},
    };
    for (const auto& [line, queries] : cases) {
        const braxwell::PsqlCommandRead command = braxwell::read_psql_command(line, 0, line.size());
        ASSERT_NE(command.kind, nullptr) << line;
        EXPECT_EQ(braxwell::psql_command_queries(*command.kind, command.arguments), queries) << line;
    }
}

// psql 17's descriptions: every name that begins with "d" and one or two of
// [A-Za-z0-9+!_] after it, and "dr" with two more, were run through psql
// 17.12; these are the second letters it takes any third after, and the
// ones whose third letter tells.
TEST(PsqlCommands, DescriptionsPsqlKnows) {
    const auto known = [](std::string name) { return succeeds("\\" + name) == MAYBE; };
    for (const char second : std::string_view("+SCDELOTXabcdgilmnopstuvxy")) {
        EXPECT_TRUE(known(std::string("d") + second)) << second;
        EXPECT_TRUE(known(std::string("d") + second + "q")) << second;
    }
    for (const char second : std::string_view("BGHIJKMNQUVWYZehjkqwz019!_")) {
        EXPECT_FALSE(known(std::string("d") + second)) << second;
    }
    const std::vector<std::pair<std::string_view, std::string_view>> by_third = {
        {"dA", "+cfop"}, {"de", "stuw"}, {"df", "+Sanptw"}, {"dF", "+dpt"}, {"dP", "+int"}, {"dR", "ps"}, {"dr", "g"},
    };
    for (const auto& [prefix, thirds] : by_third) {
        for (const char third : std::string_view("+SXabcdefgilmnopqrstuwxz")) {
            const bool expected = thirds.find(third) != std::string_view::npos;
            EXPECT_EQ(known(std::string(prefix) + third), expected) << prefix << third;
        }
    }
    EXPECT_TRUE(known("dA"));
    EXPECT_FALSE(known("de"));
    EXPECT_TRUE(known("dfS+"));
    EXPECT_TRUE(known("drds"));
    EXPECT_FALSE(known("drdx"));
    EXPECT_FALSE(known("dr"));
}

// How often \watch runs a COPY ... FROM STDIN, each run reading a block of
// data: every row was run through psql 17.12 with three blocks after it.
TEST(PsqlCommands, HowOftenWatchRunsAQueryWithoutRows) {
    constexpr std::optional<std::size_t> UNTIL_IT_FAILS;
    const std::vector<std::pair<std::string_view, std::optional<std::size_t>>> counts = {
        {"", UNTIL_IT_FAILS},
        {"i=0", UNTIL_IT_FAILS},
        {"c=2", 2},
        {"count=3", 3},
        {"c=02", 2},
        {"c=+2", 2},
        {"c=2;", 2},
        {"'c= 2'", 2},
        {"c=2147483647", 2147483647},
        // It asks for rows that a COPY does not return: the first run ends it.
        {"i=0 m=1", 1},
        {"c=3 m=1", 1},
    };
    for (const auto& [arguments, times] : counts) {
        const braxwell::PsqlWatch watch = braxwell::psql_watch(arguments);
        EXPECT_EQ(watch.sends, braxwell::Runs::Yes) << arguments;
        EXPECT_TRUE(watch.runs_known) << arguments;
        EXPECT_EQ(watch.times, times) << arguments;
    }
    // A variable or a shell command gives the count.
    for (const std::string_view arguments : {"c=:n", "c=`echo 2`", "m=:m"}) {
        EXPECT_FALSE(braxwell::psql_watch(arguments).runs_known) << arguments;
    }
    // psql refuses the count: it runs nothing.
    for (const std::string_view arguments : {"c=0", "c=2x", "c=0x2", "c=2147483648"}) {
        EXPECT_EQ(braxwell::psql_watch(arguments).sends, braxwell::Runs::No) << arguments;
    }
    // The script set the variable.
    const std::optional<std::string> two = "2";
    const auto values = [&](std::string_view name) { return name == "n" ? &two : nullptr; };
    EXPECT_EQ(braxwell::psql_watch("c=:n", values).times, 2u);
}

}  // namespace
