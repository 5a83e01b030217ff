// The brax binary end to end: the directory mode.
#include "cli_support.hpp"

namespace {

using namespace brax_cli_test;

// ---------------------------------------------------------------------------
// Directory mode.

TEST(CliDir, EmptyAndMissingDirectories) {
    TempDir dir;
    // An empty tree is a success in both modes. The write summary goes to stdout.
    const Ran f = brax({"--dir", dir.path.string()});
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out, "Formatted 0 SQL files\n");
    EXPECT_EQ(f.err, "");
    // In check mode stdout carries nothing but the names of files that need formatting, so the
    // count moves to stderr and stdout stays empty here.
    const Ran c = brax({"--dir", dir.path.string(), "--check"});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "all 0 SQL files formatted\n");

    // A DIR that does not exist (a link that leads nowhere among them) stops
    // the run before any file: one error line, no summary, status 2.
    fs::create_symlink("missing", dir / "dangling");
    // A plain file used as a parent directory makes the lookup fail with "Not a directory" instead
    // of "No such file or directory", so the system's own reason has to reach the message.
    write_file(dir / "notes.txt", "x");
    for (const auto& [name, message] :
         std::vector<std::pair<std::string, std::string>>{{"missing", "No such file or directory"},
                                                          {"dangling", "No such file or directory"},
                                                          {"notes.txt/d", "Not a directory"}}) {
        Spawn s;
        // Running inside the temporary directory lets the test pass relative names, and the
        // messages must repeat them exactly as given.
        s.cwd = dir.path.string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--dir", name}, {"--check", "--dir", name}}) {
            s.args = args;
            const Ran m = run(s);
            EXPECT_EQ(m.status, 2) << name;
            EXPECT_EQ(m.out, "") << name;
            EXPECT_EQ(m.err, "error: " + name + ": cannot read: " + message + "\n");
        }
    }
}

// DIR names something that is not a directory: a usage error, before any
// file is read, whatever the mode.
TEST(CliDir, DirThatIsNotADirectory) {
    TempDir dir;
    for (const char* name : {"notes.txt", "a.sqlx", ".sql"}) write_file(dir / name, UNFORMATTED);
    // The pipe has a matching extension, so the name alone must not decide. Nothing ever writes to
    // it: a plain blocking open for reading would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.sql").c_str(), 0644), 0);
    fs::create_symlink("notes.txt", dir / "to-notes");
    for (const std::string name : {"/dev/null", "notes.txt", "a.sqlx", ".sql", "pipe.sql", "to-notes"}) {
        Spawn s;
        s.cwd = dir.path.string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--dir", name}, {"--check", "--dir", name}, {"--dir", name, "--in-place"}}) {
            s.args = args;
            const Ran r = run(s);
            EXPECT_EQ(r.status, 2) << name;
            EXPECT_EQ(r.out, "") << name;
            EXPECT_EQ(r.err, "error: " + name + ": not a directory\n");
        }
    }
    // The three runs per name included two that may write, so unchanged contents show that the
    // error came before any rewrite.
    for (const char* name : {"notes.txt", "a.sqlx", ".sql"}) EXPECT_EQ(read_file(dir / name), UNFORMATTED) << name;

    // One SQL file, in any case, is the one file of the run.
    write_file(dir / "B.SQL", UNFORMATTED);
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "B.SQL"};
    // The check has to come before the writing run: once B.SQL is rewritten it no longer differs,
    // and status 1 with its name on stdout could not be seen.
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "B.SQL\n");
    s.args = {"--dir", "B.SQL"};
    const Ran f = run(s);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out, "Formatted 1 SQL files\n");
    EXPECT_EQ(read_file(dir / "B.SQL"), formatted(UNFORMATTED));
}

TEST(CliDir, CollectsOnlySqlFiles) {
    TempDir dir;
    fs::create_directories(dir / "d" / "deep" / "er");
    // A directory with the extension .sql is walked like any other and never counted as a file. It
    // is empty, so it adds nothing to the 4 files expected below.
    fs::create_directories(dir / "d" / "dir.sql");
    fs::create_directories(dir / "outside");
    const std::string clean = formatted(UNFORMATTED);
    for (const char* name : {"d/a.SQL", "d/deep/er/b.Sql", "d/deep/c.sql"}) write_file(dir / name, UNFORMATTED);
    write_file(dir / "d/formatted.sql", clean);
    // The old modification time, compared with 1000000000 below, tells a skipped write from a
    // rewrite with the same bytes, which the contents alone could not show.
    age(dir / "d/formatted.sql");
    // Neither collected nor counted.
    for (const char* name : {"d/.sql", "d/a.sqlx", "d/a.sql.bak", "d/sql", "d/a.sq", "outside/t.sql"}) {
        write_file(dir / name, UNFORMATTED);
    }
    // Link targets are resolved from the directory holding the link, so both links lead out of d
    // to outside/t.sql. Following either one would raise the count above 4 or change that file.
    fs::create_symlink("../outside/t.sql", dir / "d" / "l.sql");
    fs::create_directory_symlink("../outside", dir / "d" / "linked-dir");

    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--dir", "d", "--check"};
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "d/a.SQL\nd/deep/c.sql\nd/deep/er/b.Sql\n");
    // Takes the last line of stderr: the search starts before the final newline and stops at the
    // one ending the line before. For "a\nb\n" (size 4) it starts at 2, finds 1 and yields "b\n"
    // from 2. With a single line rfind gives npos, and npos + 1 wraps to 0, the whole text.
    EXPECT_EQ(c.err.substr(c.err.rfind('\n', c.err.size() - 2) + 1), "3 of 4 SQL files need formatting\n");

    s.args = {"--dir", "d"};
    const Ran f = run(s);
    EXPECT_EQ(f.status, 0);
    // The count covers each file handled without an error, so formatted.sql is in it although
    // nothing is written there.
    EXPECT_EQ(f.out, "Formatted 4 SQL files\n");
    std::string expected_warnings;
    for (const char* name : {"d/a.SQL", "d/deep/er/b.Sql", "d/deep/c.sql"}) {
        EXPECT_EQ(read_file(dir / name), clean) << name;
        expected_warnings += warning_lines(name, UNFORMATTED);
    }
    // Lines are compared sorted because the order of warnings between files is not part of what
    // this test fixes. A file that needs no rewrite still reports the warnings of its text.
    EXPECT_EQ(sorted_lines(f.err), sorted_lines(expected_warnings + warning_lines("d/formatted.sql", clean)));
    EXPECT_EQ(stat_of(dir / "d/formatted.sql").st_mtim.tv_sec, 1000000000) << "a formatted file is not written";
    for (const char* name : {"d/.sql", "d/a.sqlx", "d/a.sql.bak", "d/sql", "d/a.sq", "outside/t.sql"}) {
        EXPECT_EQ(read_file(dir / name), UNFORMATTED) << name;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "d" / "l.sql"));

    s.args = {"--dir", "d", "--check"};
    const Ran again = run(s);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err.substr(again.err.rfind("all ")), "all 4 SQL files formatted\n");
}

TEST(CliDir, DirItselfMayBeAFileOrALink) {
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real" / "a.sql", UNFORMATTED);
    // A link named as DIR itself is followed, unlike the links met during the walk in
    // CollectsOnlySqlFiles. The output keeps the spelling passed, tree/a.sql and not real/a.sql.
    fs::create_directory_symlink("real", dir / "tree");
    fs::create_symlink("real/a.sql", dir / "one.sql");
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "tree"};
    EXPECT_EQ(run(s).out, "tree/a.sql\n");
    s.args = {"--check", "--dir", "one.sql"};
    EXPECT_EQ(run(s).out, "one.sql\n");
    s.args = {"--dir", "one.sql"};
    const Ran r = run(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Formatted 1 SQL files\n");
    // The new text must go through the link to its target. Renaming a fresh file over one.sql
    // would replace the link and leave real/a.sql as it was.
    EXPECT_TRUE(fs::is_symlink(dir / "one.sql"));
    EXPECT_EQ(read_file(dir / "real" / "a.sql"), formatted(UNFORMATTED));
}

TEST(CliDir, FailuresAreCountedAndReported) {
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "bad1.sql", "selec 1;");
    write_file(dir / "d" / "bad2.sql", "selec 2;");
    write_file(dir / "d" / "good.sql", UNFORMATTED);
    // In UTF-8 the byte E9 opens a three-byte sequence, and the quote after it cannot continue
    // one, so this file fails on reading, before its SQL is looked at.
    write_file(dir / "d" / "latin1.sql", "select 'caf\xe9';\n");
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--dir", "d"};
    const Ran r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Formatted 1 SQL files\n");
    for (const std::string line :
         {"error: d/bad1.sql: invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked against "
          "the PostgreSQL 17 grammar)\n",
          "error: d/bad2.sql: invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked against "
          "the PostgreSQL 17 grammar)\n",
          "error: d/latin1.sql: cannot read: stream did not contain valid UTF-8\n"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
    }
    // The last "error: " in the text has to begin the summary, so the total of failed paths
    // follows the errors of the single files.
    EXPECT_EQ(r.err.substr(r.err.rfind("error: ")), "error: 3 paths under d could not be formatted\n");
    EXPECT_NE(r.err.find(warning_lines("d/good.sql", UNFORMATTED)), std::string::npos);
    EXPECT_EQ(read_file(dir / "d" / "good.sql"), formatted(UNFORMATTED));

    // Check mode: the failures are left out of the count of files checked.
    write_file(dir / "d" / "b.sql", UNFORMATTED);
    write_file(dir / "d" / "a.sql", UNFORMATTED);
    // A directory a beside a.sql tells the two sort orders apart. As plain strings d/a.sql comes
    // first, since "." (2E) is below "/" (2F); by components "a" is a prefix of "a.sql" and comes
    // first.
    fs::create_directory(dir / "d" / "a");
    write_file(dir / "d" / "a" / "z.sql", UNFORMATTED);
    s.args = {"--check", "--dir", "d"};
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    // Sorted by path components: the directory d/a before the file d/a.sql.
    EXPECT_EQ(c.out, "d/a/z.sql\nd/a.sql\nd/b.sql\n");
    // The 4 are good.sql, b.sql, a.sql and a/z.sql. The run above already formatted good.sql,
    // which leaves 3 that differ. The other 3 paths are the two invalid files and the Latin-1 one.
    const std::string tail = "3 of 4 SQL files need formatting\nerror: 3 paths under d could not be checked\n";
    ASSERT_GE(c.err.size(), tail.size());
    EXPECT_EQ(c.err.substr(c.err.size() - tail.size()), tail) << c.err;

    // Failures alone, nothing differing: only the failure line.
    for (const char* name : {"b.sql", "a.sql", "a/z.sql", "bad2.sql", "latin1.sql"}) fs::remove(dir / "d" / name);
    // Only bad1.sql and the formatted good.sql remain. With a failure in the run, the line saying
    // that all files are formatted must not appear, and a single failure reads "1 path".
    const Ran only = run(s);
    EXPECT_EQ(only.status, 1);
    EXPECT_EQ(only.out, "");
    EXPECT_EQ(only.err.substr(only.err.rfind("error: ")), "error: 1 path under d could not be checked\n");
    EXPECT_EQ(only.err.find("SQL files formatted"), std::string::npos);
}

TEST(CliDir, UnreadableDirectoryIsAWalkError) {
    // Permission bits do not hold back root, so the runs below are made as an ordinary user;
    // without that, a test started by root would read the closed directory.
    if (!nobody_can_run_brax()) GTEST_SKIP() << "the binary is out of reach of the user nobody";
    TempDir dir;
    fs::create_directories(dir / "d" / "closed");
    write_file(dir / "d" / "closed" / "x.sql", UNFORMATTED);
    write_file(dir / "d" / "ok.sql", formatted(UNFORMATTED));
    ::chmod((dir / "d" / "closed").c_str(), 0);
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "d"};
    s.in_child = become_nobody;
    const Ran r = run(s);
    ::chmod((dir / "d" / "closed").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("error: d/closed: cannot read: Permission denied\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.rfind("error: ")), "error: 1 path under d could not be checked\n");

    // DIR itself unreadable: the walk error and the summary. A DIR behind it
    // cannot even be looked at, and stops the run before any file.
    ::chmod((dir / "d" / "closed").c_str(), 0);
    // Looking up d/closed needs rights on its parent only, so the run starts and fails in the
    // walk: status 1 with a summary. Looking up d/closed/sub needs search permission on closed
    // itself, so DIR cannot be examined: status 2 and no summary.
    s.args = {"--dir", "d/closed"};
    const Ran root = run(s);
    s.args = {"--dir", "d/closed/sub"};
    const Ran behind = run(s);
    ::chmod((dir / "d" / "closed").c_str(), 0755);
    EXPECT_EQ(root.status, 1);
    EXPECT_EQ(root.out, "Formatted 0 SQL files\n");
    EXPECT_EQ(root.err,
              "error: d/closed: cannot read: Permission denied\nerror: 1 path under d/closed could not be formatted\n");
    EXPECT_EQ(behind.status, 2);
    EXPECT_EQ(behind.out, "");
    EXPECT_EQ(behind.err, "error: d/closed/sub: cannot read: Permission denied\n");
    EXPECT_EQ(read_file(dir / "d" / "closed" / "x.sql"), UNFORMATTED);
}

TEST(CliDir, NamesThatAreNotUtf8) {
    // Shown with replacement characters, opened by their real bytes.
    TempDir dir;
    fs::create_directory(dir / "d");
    // The byte FF never occurs in UTF-8. The messages show EF BF BD in its place, the encoding of
    // the replacement character U+FFFD.
    write_file(dir / "d" / "b\xff.sql", UNFORMATTED);
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "d"};
    const Ran c = run(s);
    EXPECT_EQ(c.out, "d/b\xEF\xBF\xBD.sql\n");
    EXPECT_EQ(c.err, warning_lines("d/b\xEF\xBF\xBD.sql", UNFORMATTED) + "1 of 1 SQL files need formatting\n");
    s.args = {"--dir", "d"};
    EXPECT_EQ(run(s).status, 0);
    // Had the displayed name been used to open the file, this one would have been missed and left
    // unformatted.
    EXPECT_EQ(read_file(dir / "d" / "b\xff.sql"), formatted(UNFORMATTED));
}

TEST(CliDir, PathsAreShownOnOneLine) {
    // Sorted by their bytes, shown with control bytes and backslashes
    // escaped in every message.
    TempDir dir;
    const std::string d = "d\ne";
    fs::create_directory(dir / d);
    write_file(dir / d / "t\tx.sql", UNFORMATTED);
    write_file(dir / d / "a\nb.sql", WARNS + UNFORMATTED);
    write_file(dir / d / "c\\d.sql", "selec 1;");
    const std::string warnings =
        warning_lines("d\\ne/a\\nb.sql", WARNS + UNFORMATTED) + warning_lines("d\\ne/t\\tx.sql", UNFORMATTED);
    // The name on disk holds one backslash, shown doubled. Otherwise a backslash followed by n in
    // a name would look the same as an escaped line break.
    const std::string invalid =
        "error: d\\ne/c\\\\d.sql: invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked "
        "against the PostgreSQL 17 grammar)\n";
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", d};
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "d\\ne/a\\nb.sql\nd\\ne/t\\tx.sql\n");
    const std::string tail = "2 of 2 SQL files need formatting\nerror: 1 path under d\\ne could not be checked\n";
    // The sorted comparison fixes the full set of lines without fixing the order between files;
    // the check after it fixes that the two summary lines end the output.
    EXPECT_EQ(sorted_lines(c.err), sorted_lines(warnings + invalid + tail));
    ASSERT_GE(c.err.size(), tail.size());
    EXPECT_EQ(c.err.substr(c.err.size() - tail.size()), tail);

    s.args = {"--dir", d};
    const Ran f = run(s);
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.out, "Formatted 2 SQL files\n");
    EXPECT_EQ(sorted_lines(f.err),
              sorted_lines(warnings + invalid + "error: 1 path under d\\ne could not be formatted\n"));
    EXPECT_EQ(read_file(dir / d / "a\nb.sql"), formatted(WARNS + UNFORMATTED));
}

TEST(CliDir, HardLinkedFileIsFormattedOnce) {
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "a.sql", UNFORMATTED);
    // Both names lead to one inode. It is reported once, under a.sql, which sorts first, and
    // counts as one file.
    fs::create_hard_link(dir / "d" / "a.sql", dir / "d" / "b.sql");
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "d"};
    const Ran c = run(s);
    EXPECT_EQ(c.out, "d/a.sql\n");
    EXPECT_EQ(c.err, warning_lines("d/a.sql", UNFORMATTED) + "1 of 1 SQL files need formatting\n");
    s.args = {"--dir", "d"};
    const Ran f = run(s);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out, "Formatted 1 SQL files\n");
    EXPECT_EQ(read_file(dir / "d" / "b.sql"), formatted(UNFORMATTED));
    // Equal inode numbers show that the file was written in place. Putting a new file under a.sql
    // would break the pair and leave b.sql with the old text.
    EXPECT_EQ(stat_of(dir / "d" / "a.sql").st_ino, stat_of(dir / "d" / "b.sql").st_ino);
}

TEST(CliDir, SameFilesAsFormattingEachAlone) {
    const std::vector<std::string> texts = {
        UNFORMATTED,
        WARNS,
        ";",
        "\n\n;\n",
        "selec 1;",
        "select 1;select 2;",
        "-- note\ncreate table t (a int);",
        "insert into t values (1);\n\n\n",
        "\xEF\xBB\xBF;",
        "update t set a = 2 where a = 1",
        "comment on table t is 'x';comment on column t.a is 'y';",
        "select 'caf\xe9';",
    };
    TempDir dir;
    std::map<fs::path, std::string> originals;
    for (std::size_t i = 0; i < 120; ++i) {
        // The index in the file name keeps names unique, while the remainders spread the 120 files
        // over 21 directories and use each of the 12 texts ten times. File 25 lands in directory
        // 4, subdirectory 1, with text 1.
        const fs::path file = dir / numbered("d", i % 7) / numbered("s", i % 3) / numbered("f", i, ".sql");
        fs::create_directories(file.parent_path());
        const std::string& text = texts[i % texts.size()];
        write_file(file, text);
        originals[file] = text;
    }
    const Ran r = brax({"--dir", dir.path.string()});
    EXPECT_EQ(r.status, 1);  // the invalid ones
    for (const auto& [file, text] : originals) {
        // Unchanged where brax reports an error: invalid SQL, text not UTF-8.
        auto result = braxwell::format_sql(text, {});
        const auto* out = std::get_if<braxwell::FormatOutput>(&result);
        // The library call gets the raw bytes, but the binary refuses text that is not UTF-8 when
        // it reads the file, so such a text must stay as it was whatever format_sql returns.
        // Looking for E9 is enough for the literals above; the byte order mark is valid UTF-8.
        const bool utf8 = text.find('\xe9') == std::string::npos;
        EXPECT_EQ(read_file(file), out != nullptr && utf8 ? out->text : text) << file;
    }
}

TEST(CliDir, MessageWriteFailuresAreReportedNotFatal) {
    TempDir dir;
    for (std::size_t i = 0; i < 20; ++i) write_file(dir / numbered("f", i, ".sql"), WARNS + UNFORMATTED);
    int fds[2];
    // With the read end closed before the process starts, a write to its stderr fails with EPIPE
    // and raises SIGPIPE, which by default would kill it halfway through the files.
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    Spawn s;
    s.args = {"--dir", dir.path.string()};
    s.stderr_fd = fds[1];
    const Ran r = run(s);
    ::close(fds[1]);
    EXPECT_EQ(r.signal, 0) << "a closed pipe must not stop the rewrite";
    // All 20 files are rewritten, yet the status is 1, because messages that could not be
    // delivered count as a failure.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Formatted 20 SQL files\n");
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(read_file(dir / numbered("f", i, ".sql")), formatted(WARNS + UNFORMATTED));
    }

    // Every write to /dev/full fails with "No space left on device". Where the device does not
    // exist this part is left out.
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) return;
    Spawn f;
    // The first run already formatted these files, so the lost summary line on stdout is what
    // turns the status to 1.
    f.args = {"--dir", dir.path.string()};
    f.stdout_fd = full;
    const Ran summary = run(f);
    ::close(full);
    EXPECT_EQ(summary.status, 1);
    EXPECT_EQ(summary.err.substr(summary.err.rfind("error: ")),
              "error: <stdout>: cannot write: No space left on device\n");
}

}  // namespace
