// psql's commands as psql 17 reads them off their line. Every row was
// run through psql 17.12: the command with "\\" and SQL that opens a
// quote after it, or with a command after it, in a branch that runs, in
// one that does not (\if false) and while \restrict holds; what psql read
// after it showed where it ended the command.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/psql_commands.hpp"

namespace {

using braxwell::PsqlEffect;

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

}  // namespace
