// The brax binary end to end: its command definition and the single-input
// modes, with their messages and exit statuses.
#include "cli_support.hpp"

namespace {

using namespace brax_cli_test;

// ---------------------------------------------------------------------------
// Command definition: help, version, usage errors, manual page.

TEST(CliCommand, HelpAndVersion) {
    // Each run starts a fresh process with one argument, so the short and the long spelling are
    // held to the same text. The usage line is matched exactly, while the option texts after it
    // are searched one by one, which leaves their order and layout free.
    for (const std::string flag : {"--help", "-h"}) {
        const Ran r = brax({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Deterministic, idempotent PostgreSQL SQL formatter"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Usage: brax [OPTIONS] [FILE]"), std::string::npos) << r.out;
        for (const char* text : {"--preserve-body", "--strip-or-replace", "Strip \"OR REPLACE\" from CREATE statements",
                                 "--strip-comments", "--in-place", "--dir DIR", "--check", "--no-validate",
                                 "--man-page", "Input file (reads from stdin if not provided)",
                                 "Print the manual page as roff on stdout "
                                 "(`brax --man-page | man -l -`)"}) {
            EXPECT_NE(r.out.find(text), std::string::npos) << text;
        }
    }
    // One sentence an option; the rest is the manual page's.
    const Ran help = brax({"--help"});
    const Ran page = brax({"--man-page"});
    // Each row ties one option's two texts together. The first is the sentence the help must show,
    // and the second is the start of the further explanation, which must be in the manual page and
    // must not be in the help.
    const struct {
        const char* first;
        const char* rest;
    } texts[] = {
        {"Preserve function/procedure body content (only format headers)", "The text of a body written as a string"},
        {"Drop the input's SQL comments instead of preserving them", "Comments are content"},
        {"Edit file in place (requires FILE argument)", "A file already formatted is not written"},
        {"Process all .sql files in directory recursively (implies --in-place)", "Symbolic links inside it"},
        {"Check whether inputs are already formatted instead of writing", "Never modifies files"},
        {"Skip PostgreSQL syntax validation", "By default, input that"},
        {"Input file (reads from stdin if not provided)", "Without FILE, when standard input is a terminal"},
    };
    for (const auto& t : texts) {
        // The added line feed makes the sentence the last thing on its line in the help, so a
        // second sentence put behind it fails here even when it is not the one listed in the row.
        EXPECT_NE(help.out.find(std::string(t.first) + "\n"), std::string::npos) << t.first;
        EXPECT_EQ(help.out.find(t.rest), std::string::npos) << t.rest;
        EXPECT_NE(page.out.find(t.rest), std::string::npos) << t.rest;
    }
    const Ran v = brax({"--version"});
    EXPECT_EQ(v.status, 0);
    // Compared in full, so a version change must be made here and in the version text that the
    // manual page test looks for.
    EXPECT_EQ(v.out, "braxwell 0.55.0\n");
    EXPECT_EQ(v.err, "");
}

// A usage error is one "error: " line with the parser's message.
TEST(CliCommand, UsageErrorsExitTwo) {
    // None of these files or directories is created. Status 2 therefore also shows that the
    // arguments are refused before anything is opened, since a missing input file gives status 1.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"-x"},
        {"a.sql", "b.sql"},  // one FILE at most
        {"--dir"},           // DIR missing
        {"--dir", "a", "--dir", "b"},
        {"--check=false"},          // flags take no value
        {"\xff.sql"},               // FILE not UTF-8
        {"--dir", "d\xfe"},         // DIR not UTF-8
        {"--man-page", "--bogus"},  // parsing comes before the manual page
    };
    for (const auto& args : cases) {
        const Ran r = brax(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        // A search backwards from position 0 can match only at the start, so this asks that the
        // text begins with the prefix.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0U) << r.err;
        // The first line feed must be the last byte, which means exactly one line. On an empty
        // text both sides would be the same huge number and compare equal, so it is the prefix
        // check above that rules out silence.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // Messages compared byte for byte. In the last row the line feed becomes a backslash and n,
    // the single backslash is doubled, and the byte with value 1 becomes \x01, so the argument
    // cannot break the message over two lines.
    const std::vector<std::pair<std::vector<std::string>, std::string>> exact = {
        {{"--bogus"}, "error: The following argument was not expected: --bogus\n"},
        {{"--dir", "d\xfe"}, "error: --dir: value is not valid UTF-8\n"},
        // An argument quoted in the message is shown as paths are.
        {{"a.sql", "b\nc\\d\x01.sql"}, "error: The following argument was not expected: b\\nc\\\\d\\x01.sql\n"},
    };
    for (const auto& [args, err] : exact) {
        const Ran r = brax(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, err);
    }
}

// The page printed by the option alone is the reference, and the runs with further options must
// print the same bytes.
TEST(CliCommand, ManualPageIgnoresEveryOtherOption) {
    const Ran page = brax({"--man-page"});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_EQ(page.out.rfind(".TH brax 1 ", 0), 0u) << page.out.substr(0, 80);
    // These are roff source, not rendered text: a backslash before a hyphen gives a literal minus,
    // and \fB, \fI and \fR switch to bold, italic and roman. Each backslash is doubled once more
    // for the C++ literal.
    for (const char* text : {"brax \\- Deterministic, idempotent PostgreSQL SQL formatter",
                             "\\fB\\-\\-dir\\fR \\fIDIR\\fR", "\\fB\\-\\-strip\\-or\\-replace\\fR", "[\\fIFILE\\fR]",
                             "0.55.0", "Input file (reads from stdin if not provided)"}) {
        EXPECT_NE(page.out.find(text), std::string::npos) << text;
    }
    TempDir dir;
    write_file(dir / "a.sql", UNFORMATTED);
    // The option is placed first as well as second, and beside modes that would otherwise check or
    // rewrite the file. The file must still hold its unformatted text after all three runs.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--man-page", "--check", (dir / "a.sql").string()},
                                               {"--in-place", "--man-page", (dir / "a.sql").string()},
                                               {"--man-page", "--dir", dir.path.string()}}) {
        const Ran r = brax(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, page.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(read_file(dir / "a.sql"), UNFORMATTED);
}

// The manual says what --preserve-body does, and brax does it: a quoted
// body keeps the white space at its two ends and its final ";".
TEST(CliCommand, ManualPageSaysWhatPreserveBodyDoes) {
    const Ran page = brax({"--man-page"});
    // In roff \(aq stands for an apostrophe, so this long sentence is matched as it stands in the
    // source of the page, without rendering.
    EXPECT_NE(page.out.find("The text of a body written as a string (a function\\(aqs, a procedure\\(aqs or a DO "
                            "block\\(aqs) comes out byte for byte, white space and a final ; included; a BEGIN ATOMIC "
                            "body is indented under its header, line by line\n"),
              std::string::npos)
        << page.out;
    EXPECT_EQ(page.out.find("trimmed"), std::string::npos);
    // The body column is the part of the output that must match byte for byte, and the header
    // around it is left open. The second input quotes its body with apostrophes, yet the expected
    // text ends in a dollar sign: brax must write it dollar-quoted, with the tab before the
    // closing quote kept. Stopping at that first dollar sign leaves the tag free.
    const struct {
        const char* input;
        const char* body;
    } cases[] = {
        {"create function f() returns int language sql as $b$ \n\tselect 1;  \n $b$;\n", "$b$ \n\tselect 1;  \n $b$"},
        {"create procedure p() language plpgsql as '\n  begin null; end;\t';\n", "\n  begin null; end;\t$"},
        {"do $$  begin\nnull;  end  $$;\n", "$$  begin\nnull;  end  $$"},
    };
    for (const auto& c : cases) {
        const Ran r = brax({"--preserve-body"}, c.input);
        EXPECT_EQ(r.status, 0) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_NE(r.out.find(c.body), std::string::npos) << r.out;
    }
}

TEST(CliCommand, ManualPageRendersWithMan) {
    if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is not installed";
    TempDir dir;
    write_file(dir / "brax.1", brax({"--man-page"}).out);
    std::string out;
    std::string err;
    // The fixed width keeps the line breaks independent of the terminal, and cat as the pager
    // passes the text straight through. With --warnings, complaints about the roff source go to
    // standard error, which is why that must be empty below.
    const int status = brax_test::run_command(
        "MANWIDTH=80 MANPAGER=cat man --warnings -l '" + (dir / "brax.1").string() + "'", "", out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    // man justifies each line by widening some of its blanks, which ones
    // depending on the lines before: words are looked for one blank apart.
    std::string words;
    // A blank is dropped when the last character kept is also a blank, so "a   b" becomes "a b".
    // The test for an empty string comes first because back() may not be called on one. Line feeds
    // are kept, so a phrase searched for below must fit on one rendered line.
    for (const char c : out) {
        if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    }
    out = words;
    EXPECT_NE(out.find("brax - Deterministic, idempotent PostgreSQL SQL formatter"), std::string::npos) << out;
    EXPECT_NE(out.find("--dir DIR"), std::string::npos) << out;
    EXPECT_NE(out.find("Print the manual page as roff on stdout"), std::string::npos) << out;
}

TEST(CliCommand, UnwritableStandardOutputIsAnError) {
    // Opening this device for writing succeeds, but each write to it fails as on a full disk. That
    // reaches brax's handling of failed output without filling a real file system.
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    Spawn page;
    page.args = {"--man-page"};
    page.stdout_fd = full;
    Spawn text;
    text.input = UNFORMATTED;
    text.stdout_fd = full;
    for (const Spawn& s : {page, text}) {
        const Ran r = run(s);
        EXPECT_EQ(r.status, 1);
        // The comparison starts at the error so that warnings printed before it do not matter. If
        // there is no error line, the position is past the end and substr throws, which also fails
        // the test.
        EXPECT_EQ(r.err.substr(r.err.find("error: ")), "error: <stdout>: cannot write: No space left on device\n");
    }
    ::close(full);
}

// ---------------------------------------------------------------------------
// Single-input modes.

TEST(CliStdin, EmptyAndBlankInputGiveEmptyOutput) {
    // The last input is a UTF-8 byte-order mark and nothing else, and it counts as blank. For all
    // three inputs the output has no bytes at all, not even a line feed.
    for (const std::string input : {"", "\n\n  \t", "\xEF\xBB\xBF"}) {
        const Ran r = brax({}, input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliStdin, FormatsToStandardOutput) {
    const Ran r = brax({}, UNFORMATTED);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, formatted(UNFORMATTED));
    EXPECT_EQ(r.err, warning_lines("<stdin>", UNFORMATTED));
    // A lone semicolon is not blank input: it is written back with a line feed. The psql command
    // that follows comes through unchanged.
    EXPECT_EQ(brax({}, ";").out, ";\n");
    EXPECT_EQ(brax({}, "\\set x 1\n").out, "\\set x 1\n");
}

TEST(CliStdin, TerminalPrintsTheHelp) {
    int master = -1;
    int slave = -1;
    // The slave end behaves as a real terminal, which the file that normally feeds standard input
    // cannot do. The master end must stay open until the last run is over, because closing it
    // hangs up the terminal.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Spawn s;
    s.stdin_fd = slave;
    const Ran r = run(s);
    EXPECT_EQ(r.status, 0);
    // The help shown for a terminal is the text of -h followed by one more line feed.
    EXPECT_EQ(r.out, brax({"-h"}).out + "\n");
    EXPECT_EQ(r.err, "");

    const int full = ::open("/dev/full", O_WRONLY);
    if (full >= 0) {
        // The same terminal input is used again with only the output replaced, so the failure can
        // come only from writing the help.
        s.stdout_fd = full;
        const Ran f = run(s);
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.err, "error: <stdout>: cannot write: No space left on device\n");
        ::close(full);
    }
    ::close(slave);
    ::close(master);
}

TEST(CliStdin, UnreadableInputs) {
    // The byte 0xFF occurs nowhere in valid UTF-8, so the whole input is refused and no part of it
    // is written.
    const Ran bad_utf8 = brax({}, "select '\xff';");
    EXPECT_EQ(bad_utf8.status, 1);
    EXPECT_EQ(bad_utf8.err, "error: <stdin>: cannot read: stream did not contain valid UTF-8\n");
    EXPECT_EQ(bad_utf8.out, "");

    Spawn s;
    // A directory can be opened for reading, and it is the read itself that fails. The error
    // therefore arises inside brax and not while the test prepares the descriptor.
    s.stdin_fd = ::open("/", O_RDONLY | O_DIRECTORY);
    const Ran dir = run(s);
    ::close(s.stdin_fd);
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.err, "error: <stdin>: cannot read: Is a directory\n");
}

TEST(CliStdin, InvalidSql) {
    // A parameter run into a name, which libpg_query alone would read as an
    // alias, is refused as the server refuses it.
    const std::pair<const char*, const char*> parser_errors[] = {
        {"selec 1;", "syntax error at or near \"selec\""},
        {"PREPARE p1 AS SELECT $1a;", "trailing junk after parameter at or near \"$1a\""},
    };
    for (const auto& [input, message] : parser_errors) {
        const Ran r = brax({}, input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // Only the middle part changes from case to case, and the text before and after it is
        // fixed for errors that come from the parser.
        EXPECT_EQ(r.err, std::string("error: <stdin>: invalid SQL: Invalid statement: ") + message +
                             " (checked against the PostgreSQL 17 grammar)\n");
    }
    // The message expected here has neither the "Invalid statement" lead nor the note about the
    // grammar that the parser's errors carry.
    const Ran body = brax({}, "create function f() returns int language sql as 'select 1' return 1;");
    EXPECT_EQ(body.status, 1);
    EXPECT_EQ(body.err,
              "error: <stdin>: invalid SQL: duplicate function body specified: a routine carries both an AS body "
              "and a RETURN or BEGIN ATOMIC body, which PostgreSQL rejects\n");
    // Kept as written: not even a ";" is added.
    for (const char* input : {"selec 1", "PREPARE p1 AS SELECT $1a;"}) {
        // The same kind of input as above passes once validation is off: status 0, and the text
        // comes back with only a line feed added.
        const Ran skipped = brax({"--no-validate"}, input);
        EXPECT_EQ(skipped.status, 0);
        EXPECT_EQ(skipped.out, std::string(input) + "\n");
    }
}

TEST(CliStdin, AnErrorAtAPsqlVariableNamesNoValidate) {
    const char* input = "\\set n 3\nselect * from t limit :n;\n";
    const Ran r = brax({}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "error: <stdin>: invalid SQL: Invalid statement: syntax error at or near \":\" (:n is a psql variable: "
              "validation reads SQL without psql's variables; use --no-validate) (checked against the PostgreSQL 17 "
              "grammar)\n");
    const Ran skipped = brax({"--no-validate"}, input);
    EXPECT_EQ(skipped.status, 0);
    // Only the variable with its semicolon is looked for, since the layout of the rest of the
    // statement is not what this test is about.
    EXPECT_NE(skipped.out.find(":n;"), std::string::npos) << skipped.out;
}

TEST(CliStdin, WarningsComeBeforeTheOutput) {
    Spawn s;
    s.input = WARNS;
    // With this set, start gives the child one descriptor for both streams. They share a file
    // position, so the captured file keeps the order in which brax wrote.
    s.merge_stderr = true;
    const Ran r = run(s);
    const std::string warnings = warning_lines("<stdin>", WARNS);
    // Without a warning the comparison below would hold whatever the order, so the test stops here
    // if the input ever loses it.
    ASSERT_NE(warnings, "") << "the input no longer gives a warning";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, warnings + formatted(WARNS));
}

// A statement kept as written is named in its warning; a password in it
// reaches standard output alone.
TEST(CliStdin, WarningsHidePasswords) {
    Spawn s;
    s.input = "CREATE ROLE r WITH \"login\" PASSWORD 'hunter2';\n";
    const Ran r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, s.input);
    // A warning has to be there, or the search for the password below would succeed on an empty
    // text and prove nothing.
    EXPECT_NE(r.err, "");
    EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
}

// Where psql ends a routine definition before the parser does, the warning
// says so, on one line, naming the text psql sends.
TEST(CliStdin, WarningSaysWherePsqlEndsTheStatement) {
    Spawn s;
    // The word after "t." is a column name to the parser, but psql counts it as the END of the
    // block. For psql the statement then stops at the semicolon after "from t", and the text
    // quoted in the warning stops there too, without the final "end;". The second statement adds
    // no warning of its own.
    s.input = "create function f() returns int language sql begin atomic select t.end from t; end;\nselect 2;\n";
    const Ran r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "brax: warning: <stdin>: psql ends this statement at its last \";\" (a word END in the body closes the "
              "BEGIN block before the body's own END), so the server refuses what psql sends; passed through "
              "unchanged: create function f() returns int language sql begin atomic select t.end from t;\n");
}

TEST(CliStdin, ClosedPipeEndsTheProcessQuietly) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    Spawn s;
    s.input = UNFORMATTED;
    s.stdout_fd = fds[1];
    // Even when started with SIGPIPE ignored, brax restores its default action.
    s.in_child = [] { ::signal(SIGPIPE, SIG_IGN); };
    // An ignored signal stays ignored across exec, so without a reset in brax the write would fail
    // with an error code instead of ending the process. The read end is closed before the start,
    // so the child does not inherit a reader and the first write already meets a broken pipe.
    const Ran r = run(s);
    ::close(fds[1]);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, warning_lines("<stdin>", UNFORMATTED));
}

TEST(CliFile, FormatsAFileToStandardOutput) {
    TempDir dir;
    write_file(dir / "a.sql", WARNS);
    const std::string name = (dir / "a.sql").string();
    const Ran r = brax({name});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, formatted(WARNS));
    EXPECT_EQ(r.err, warning_lines(name, WARNS));

    // The name in messages is the argument as written.
    Spawn rel;
    rel.args = {"./a.sql"};
    // The child changes to this directory before exec, so the relative name resolves there. The
    // path of the binary itself must therefore not depend on the directory the tests run in.
    rel.cwd = dir.path.string();
    EXPECT_EQ(run(rel).err, warning_lines("./a.sql", WARNS));
}

TEST(CliFile, UnreadableAndInvalidFiles) {
    TempDir dir;
    // The byte 0xE9 opens a three-byte sequence in UTF-8, and the quote after it cannot continue
    // one, so the file is not valid UTF-8.
    write_file(dir / "latin1.sql", "select 'caf\xe9';\n");
    write_file(dir / "bad.sql", "selec 1;");
    fs::create_directory(dir / "sub.sql");
    const std::map<std::string, std::string> cases = {
        {"missing.sql", "cannot read: No such file or directory"},
        {"sub.sql", "cannot read: Is a directory"},
        {"latin1.sql", "cannot read: stream did not contain valid UTF-8"},
        {"bad.sql",
         "invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked against the PostgreSQL 17 "
         "grammar)"},
    };
    for (const auto& [file, message] : cases) {
        // An empty list is the plain mode that prints the result. A file that cannot be read or
        // parsed must give the same single error line and status in all three modes.
        for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--check"}, {"--in-place"}}) {
            auto args = mode;
            args.push_back((dir / file).string());
            const Ran r = brax(args);
            EXPECT_EQ(r.status, 1) << file;
            EXPECT_EQ(r.out, "") << file;
            EXPECT_EQ(r.err, "error: " + (dir / file).string() + ": " + message + "\n");
        }
    }
    // By now this file has also been through a failed --in-place run, which must have left its
    // text alone.
    EXPECT_EQ(read_file(dir / "bad.sql"), "selec 1;");
    const Ran skipped = brax({"--no-validate", (dir / "bad.sql").string()});
    EXPECT_EQ(skipped.status, 0);
    EXPECT_EQ(skipped.out, "selec 1;\n");
}

TEST(CliCheck, ReportsOnlyWhatDiffers) {
    TempDir dir;
    const std::string clean = formatted(UNFORMATTED);
    // The whole test rests on this text being different from its formatted form.
    ASSERT_NE(clean, UNFORMATTED);
    write_file(dir / "clean.sql", clean);
    write_file(dir / "dirty.sql", UNFORMATTED);
    // The library drops a byte-order mark, so such a file is never formatted.
    write_file(dir / "bom.sql", "\xEF\xBB\xBF" + clean);
    // With the modification times set far back, even a rewrite with identical bytes can be noticed
    // below.
    for (const char* name : {"clean.sql", "dirty.sql", "bom.sql"}) age(dir / name);

    const Ran ok = brax({"--check", (dir / "clean.sql").string()});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, warning_lines((dir / "clean.sql").string(), clean));

    for (const char* name : {"dirty.sql", "bom.sql"}) {
        const std::string path = (dir / name).string();
        const std::string before = read_file(path);
        // The second list asks for both modes at once, and --check must win: the file is reported
        // and not rewritten.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--check", path}, {"--in-place", "--check", path}}) {
            const Ran r = brax(args);
            EXPECT_EQ(r.status, 1) << name;
            // Standard output carries only the path, so the list can be passed on to another
            // program, while warnings and the readable message go to standard error.
            EXPECT_EQ(r.out, path + "\n");
            EXPECT_EQ(r.err, warning_lines(path, before) + path + " needs formatting\n");
        }
        EXPECT_EQ(read_file(path), before);
        // Equal content alone would not show a write of the same bytes, but a moved modification
        // time does.
        EXPECT_EQ(stat_of(path).st_mtim.tv_sec, 1000000000) << name;
    }

    // Input without a file is reported under the name <stdin> in both streams.
    const Ran in = brax({"--check"}, UNFORMATTED);
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.out, "<stdin>\n");
    EXPECT_EQ(in.err, warning_lines("<stdin>", UNFORMATTED) + "<stdin> needs formatting\n");
    EXPECT_EQ(brax({"--check"}, clean).status, 0);
}

}  // namespace

// A path is shown with its control bytes and backslashes escaped, in the
// listing, the needs-formatting line, warnings and error lines, so that each
// is one line.
TEST(CliCheck, PathsAreShownOnOneLine) {
    // This test stands outside the unnamed namespace, but the helper names still resolve, because
    // the using directive inside that namespace also applies to the scope around it.
    TempDir dir;
    const std::string name = "a\nb\\c\r\t\x1b\x7f.sql";
    // Line feed, carriage return and tab get their letter escapes, and the other control bytes
    // become two upper-case hex digits. The backslash is doubled, so a real one cannot be mistaken
    // for the start of an escape.
    const std::string shown = "a\\nb\\\\c\\r\\t\\x1B\\x7F.sql";
    // The first statement brings the warning and the second makes the file differ from its
    // formatted text, so one run shows the path in each kind of line.
    write_file(dir / name, WARNS + UNFORMATTED);
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", name};
    const Ran r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, shown + "\n");
    EXPECT_EQ(r.err, warning_lines(shown, WARNS + UNFORMATTED) + shown + " needs formatting\n");

    // No file of this name exists in the directory, which takes the escaped name through the error
    // line as well.
    s.args = {"--in-place", "missing\n.sql"};
    const Ran missing = run(s);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "error: missing\\n.sql: cannot read: No such file or directory\n");
}
