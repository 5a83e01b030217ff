// The brax binary end to end, run as a subprocess against temporary files
// and directories: its command definition, the single-input modes, in-place
// rewriting and the directory mode, with their messages and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using brax_test::read_file;
using brax_test::write_file;

constexpr uid_t NOBODY = 65534;

// A private directory, removed with everything in it at the end of the test.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "brax-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        // Open to everyone, so that a brax running as another user can reach it.
        ::chmod(path.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

struct Ran {
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

struct Spawn {
    std::vector<std::string> args;
    std::string input;              // standard input, through a file
    int stdin_fd = -1;              // or this descriptor instead
    int stdout_fd = -1;             // replaces the captured standard output
    int stderr_fd = -1;             // replaces the captured standard error
    bool merge_stderr = false;      // standard error into the standard output's file
    std::string cwd;                // working directory
    std::function<void()> in_child; // runs in the child just before exec
};

Ran run(const Spawn& s) {
    TempDir io;
    const std::string in = (io / "in").string();
    const std::string out = (io / "out").string();
    const std::string err = (io / "err").string();
    write_file(in, s.input);
    std::vector<std::string> args{BRAX_BINARY};
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in_fd = s.stdin_fd >= 0 ? s.stdin_fd : ::open(in.c_str(), O_RDONLY);
        const int out_fd = s.stdout_fd >= 0 ? s.stdout_fd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = s.merge_stderr ? out_fd
                           : s.stderr_fd >= 0 ? s.stderr_fd
                                              : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        if (!s.cwd.empty() && ::chdir(s.cwd.c_str()) != 0) ::_exit(126);
        if (s.in_child) s.in_child();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Ran r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

Ran brax(std::vector<std::string> args, const std::string& input = "") {
    Spawn s;
    s.args = std::move(args);
    s.input = input;
    return run(s);
}

std::string formatted(const std::string& text) { return brax_test::format_or_fail(text, {}); }

// The warning lines brax prints for text under name.
std::string warning_lines(const std::string& name, const std::string& text) {
    std::vector<braxwell::Warning> warnings;
    brax_test::format_or_fail(text, {}, &warnings);
    std::string lines;
    for (const auto& w : warnings) lines += "brax: warning: " + name + ": " + braxwell::display_warning(w) + "\n";
    return lines;
}

// The lines of a text in byte order: lines from different workers of the
// directory mode come in no fixed order.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// prefix, number, suffix (built step by step: GCC 12 gives a false -Wrestrict
// warning for the chained +).
std::string numbered(const char* prefix, std::size_t n, const char* suffix = "") {
    std::string name = prefix;
    name += std::to_string(n);
    name += suffix;
    return name;
}

struct stat stat_of(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Puts a file's modification time far in the past, so that any write shows.
void age(const fs::path& path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Runs brax as the unprivileged user "nobody" when the tests run as root; a
// test that needs it is skipped when the binary is out of that user's reach.
void become_nobody() {
    if (::geteuid() != 0) return;
    ::setgroups(0, nullptr);
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(125);
}

bool nobody_can_run_brax() {
    if (::geteuid() != 0) return true;
    const pid_t pid = ::fork();
    if (pid == 0) {
        become_nobody();
        ::_exit(::access(BRAX_BINARY, X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Input that brax changes: extra blanks and no final line feed.
const std::string UNFORMATTED = "drop   table t;";
// A statement kept as written with a warning (it holds a psql command).
const std::string WARNS = "select 1 \\gset\n";

// ---------------------------------------------------------------------------
// Command definition: help, version, usage errors, manual page.

TEST(CliCommand, HelpAndVersion) {
    for (const std::string flag : {"--help", "-h"}) {
        const Ran r = brax({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Deterministic, idempotent PostgreSQL SQL formatter"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Usage: braxwell [OPTIONS] [FILE]"), std::string::npos) << r.out;
        for (const char* text :
             {"--preserve-body", "--strip-or-replace", "Strip \"OR REPLACE\" from CREATE statements", "--strip-comments",
              "--in-place", "--dir DIR", "--check", "--no-validate", "--man-page",
              "Input file (reads from stdin if not provided)", "Print the manual page as roff on stdout "
              "(`brax --man-page | man -l -`)"}) {
            EXPECT_NE(r.out.find(text), std::string::npos) << text;
        }
    }
    const Ran v = brax({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "braxwell 0.55.0\n");
    EXPECT_EQ(v.err, "");
}

TEST(CliCommand, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"-x"},
        {"a.sql", "b.sql"},         // one FILE at most
        {"--dir"},                  // DIR missing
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
        EXPECT_NE(r.err, "") << args[0];
    }
}

TEST(CliCommand, ManualPageIgnoresEveryOtherOption) {
    const Ran page = brax({"--man-page"});
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_EQ(page.out.rfind(".TH brax 1 ", 0), 0u) << page.out.substr(0, 80);
    for (const char* text : {"brax \\- Deterministic, idempotent PostgreSQL SQL formatter", "\\fB\\-\\-dir\\fR \\fIDIR\\fR",
                             "\\fB\\-\\-strip\\-or\\-replace\\fR", "[\\fIFILE\\fR]", "0.55.0",
                             "Input file (reads from stdin if not provided)"}) {
        EXPECT_NE(page.out.find(text), std::string::npos) << text;
    }
    TempDir dir;
    write_file(dir / "a.sql", UNFORMATTED);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--man-page", "--check", (dir / "a.sql").string()},
             {"--in-place", "--man-page", (dir / "a.sql").string()},
             {"--man-page", "--dir", dir.path.string()}}) {
        const Ran r = brax(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, page.out);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(read_file(dir / "a.sql"), UNFORMATTED);
}

TEST(CliCommand, ManualPageRendersWithMan) {
    if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is not installed";
    TempDir dir;
    write_file(dir / "brax.1", brax({"--man-page"}).out);
    std::string out;
    std::string err;
    const int status = brax_test::run_command(
        "MANWIDTH=80 MANPAGER=cat man --warnings -l '" + (dir / "brax.1").string() + "'", "", out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("brax - Deterministic, idempotent PostgreSQL SQL formatter"), std::string::npos) << out;
    EXPECT_NE(out.find("--dir DIR"), std::string::npos) << out;
    EXPECT_NE(out.find("Print the manual page as roff on stdout"), std::string::npos) << out;
}

TEST(CliCommand, UnwritableStandardOutputIsAnError) {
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
        EXPECT_EQ(r.err.substr(r.err.find("error: ")), "error: <stdout>: cannot write: No space left on device\n");
    }
    ::close(full);
}

// ---------------------------------------------------------------------------
// Single-input modes.

TEST(CliStdin, EmptyAndBlankInputGiveEmptyOutput) {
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
    EXPECT_EQ(brax({}, ";").out, ";\n");
    EXPECT_EQ(brax({}, "\\set x 1\n").out, "\\set x 1\n");
}

TEST(CliStdin, TerminalPrintsTheHelp) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Spawn s;
    s.stdin_fd = slave;
    const Ran r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, brax({"-h"}).out + "\n");
    EXPECT_EQ(r.err, "");

    const int full = ::open("/dev/full", O_WRONLY);
    if (full >= 0) {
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
    const Ran bad_utf8 = brax({}, "select '\xff';");
    EXPECT_EQ(bad_utf8.status, 1);
    EXPECT_EQ(bad_utf8.err, "error: <stdin>: cannot read: stream did not contain valid UTF-8\n");
    EXPECT_EQ(bad_utf8.out, "");

    Spawn s;
    s.stdin_fd = ::open("/", O_RDONLY | O_DIRECTORY);
    const Ran dir = run(s);
    ::close(s.stdin_fd);
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.err, "error: <stdin>: cannot read: Is a directory\n");
}

TEST(CliStdin, InvalidSql) {
    const Ran r = brax({}, "selec 1;");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "error: <stdin>: invalid SQL: Invalid statement: syntax error at or near \"selec\" (checked against "
              "the PostgreSQL 17 grammar)\n");
    const Ran body = brax({}, "create function f() returns int language sql as 'select 1' return 1;");
    EXPECT_EQ(body.status, 1);
    EXPECT_EQ(body.err,
              "error: <stdin>: invalid SQL: duplicate function body specified: a routine carries both an AS body "
              "and a RETURN or BEGIN ATOMIC body, which PostgreSQL rejects\n");
    const Ran skipped = brax({"--no-validate"}, "selec 1");
    EXPECT_EQ(skipped.status, 0);
    EXPECT_EQ(skipped.out, "selec 1;\n");
}

TEST(CliStdin, WarningsComeBeforeTheOutput) {
    Spawn s;
    s.input = WARNS;
    s.merge_stderr = true;
    const Ran r = run(s);
    const std::string warnings = warning_lines("<stdin>", WARNS);
    ASSERT_NE(warnings, "") << "the input no longer gives a warning";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, warnings + formatted(WARNS));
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
    rel.cwd = dir.path.string();
    EXPECT_EQ(run(rel).err, warning_lines("./a.sql", WARNS));
}

TEST(CliFile, UnreadableAndInvalidFiles) {
    TempDir dir;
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
        for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--check"}, {"--in-place"}}) {
            auto args = mode;
            args.push_back((dir / file).string());
            const Ran r = brax(args);
            EXPECT_EQ(r.status, 1) << file;
            EXPECT_EQ(r.out, "") << file;
            EXPECT_EQ(r.err, "error: " + (dir / file).string() + ": " + message + "\n");
        }
    }
    EXPECT_EQ(read_file(dir / "bad.sql"), "selec 1;");
    const Ran skipped = brax({"--no-validate", (dir / "bad.sql").string()});
    EXPECT_EQ(skipped.status, 0);
    EXPECT_EQ(skipped.out, "selec 1;\n");
}

TEST(CliCheck, ReportsOnlyWhatDiffers) {
    TempDir dir;
    const std::string clean = formatted(UNFORMATTED);
    ASSERT_NE(clean, UNFORMATTED);
    write_file(dir / "clean.sql", clean);
    write_file(dir / "dirty.sql", UNFORMATTED);
    // The library drops a byte-order mark, so such a file is never formatted.
    write_file(dir / "bom.sql", "\xEF\xBB\xBF" + clean);
    for (const char* name : {"clean.sql", "dirty.sql", "bom.sql"}) age(dir / name);

    const Ran ok = brax({"--check", (dir / "clean.sql").string()});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, warning_lines((dir / "clean.sql").string(), clean));

    for (const char* name : {"dirty.sql", "bom.sql"}) {
        const std::string path = (dir / name).string();
        const std::string before = read_file(path);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--check", path}, {"--in-place", "--check", path}}) {
            const Ran r = brax(args);
            EXPECT_EQ(r.status, 1) << name;
            EXPECT_EQ(r.out, path + "\n");
            EXPECT_EQ(r.err, warning_lines(path, before) + path + " needs formatting\n");
        }
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(stat_of(path).st_mtim.tv_sec, 1000000000) << name;
    }

    const Ran in = brax({"--check"}, UNFORMATTED);
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.out, "<stdin>\n");
    EXPECT_EQ(in.err, warning_lines("<stdin>", UNFORMATTED) + "<stdin> needs formatting\n");
    EXPECT_EQ(brax({"--check"}, clean).status, 0);
}

// ---------------------------------------------------------------------------
// In-place rewriting.

TEST(CliInPlace, RequiresAFile) {
    const Ran r = brax({"--in-place"}, UNFORMATTED);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: --in-place requires a FILE argument\n");

    // With --dir the directory mode runs instead.
    TempDir dir;
    const Ran d = brax({"--in-place", "--dir", dir.path.string()});
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out, "Formatted 0 SQL files\n");
}

TEST(CliInPlace, FormattedFileIsNotWritten) {
    TempDir dir;
    const fs::path file = dir / "a.sql";
    write_file(file, formatted(UNFORMATTED));
    age(file);
    const ino_t inode = stat_of(file).st_ino;
    const Ran r = brax({"--in-place", file.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(stat_of(file).st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(stat_of(file).st_ino, inode);
}

TEST(CliInPlace, ReplacesThroughATemporaryFileKeepingModeAndGroup) {
    TempDir dir;
    const fs::path file = dir / "a.sql";
    write_file(file, UNFORMATTED);
    ::chmod(file.c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 0, NOBODY), 0);
    }
    const ino_t inode = stat_of(file).st_ino;

    const Ran r = brax({"--in-place", file.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, warning_lines(file.string(), UNFORMATTED));
    EXPECT_EQ(read_file(file), formatted(UNFORMATTED));
    const struct stat st = stat_of(file);
    EXPECT_NE(st.st_ino, inode) << "a file with one name and our owner is replaced";
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_gid, NOBODY);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "no leftover";
}

TEST(CliInPlace, SymbolicLinkRewritesItsTarget) {
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real" / "a.sql", UNFORMATTED);
    fs::create_symlink("real/a.sql", dir / "link.sql");
    const Ran r = brax({"--in-place", (dir / "link.sql").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.sql"));
    EXPECT_EQ(fs::read_symlink(dir / "link.sql"), "real/a.sql");
    EXPECT_EQ(read_file(dir / "real" / "a.sql"), formatted(UNFORMATTED));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1) << "no leftover";
}

TEST(CliInPlace, DirectWritesKeepTheFile) {
    // Hard-linked files, another owner's files and a leftover temporary name
    // all force a direct overwrite: same inode, new text under every name.
    TempDir dir;
    write_file(dir / "linked.sql", UNFORMATTED);
    fs::create_hard_link(dir / "linked.sql", dir / "other-name.sql");
    write_file(dir / "leftover.sql", UNFORMATTED);
    // Longer originals check that the overwrite is cut to the new length.
    const std::string longer = UNFORMATTED + "\n\n\n\n\n\n\n\n";

    std::vector<std::pair<fs::path, std::string>> files = {{dir / "linked.sql", UNFORMATTED},
                                                           {dir / "leftover.sql", longer}};
    if (::geteuid() == 0) {
        write_file(dir / "owned.sql", longer);
        ASSERT_EQ(::chown((dir / "owned.sql").c_str(), NOBODY, NOBODY), 0);
        ::chmod((dir / "owned.sql").c_str(), 0666);
        files.push_back({dir / "owned.sql", longer});
    }
    for (const auto& [file, text] : files) {
        write_file(file, text);
        const struct stat before = stat_of(file);
        Spawn s;
        s.args = {"--in-place", file.string()};
        if (file.filename() == "leftover.sql") {
            // The child's pid is the pid brax runs with.
            s.in_child = [dir = dir.path] {
                const std::string name = (dir / (".leftover.sql.brax-" + std::to_string(::getpid()))).string();
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::write(fd, "old", 3) != 3) ::_exit(124);
                ::close(fd);
            };
        }
        const Ran r = run(s);
        EXPECT_EQ(r.status, 0) << file << r.err;
        EXPECT_EQ(read_file(file), formatted(UNFORMATTED)) << file;
        const struct stat after = stat_of(file);
        EXPECT_EQ(after.st_ino, before.st_ino) << file;
        EXPECT_EQ(after.st_uid, before.st_uid) << file;
        EXPECT_EQ(after.st_mode, before.st_mode) << file;
    }
    EXPECT_EQ(read_file(dir / "other-name.sql"), formatted(UNFORMATTED));
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        if (e.path().filename().string().rfind(".leftover.sql.brax-", 0) == 0) {
            ++leftovers;
            EXPECT_EQ(read_file(e.path()), "old");
        }
    }
    EXPECT_EQ(leftovers, 1);
}

TEST(CliInPlace, FailedDirectWriteLeavesTheOriginal) {
    // The file size limit lets the original text fit but not the longer
    // formatted text; the overwrite fails half way and is undone.
    TempDir dir;
    const std::string original = "drop table t";
    const std::string longer = formatted(original);
    ASSERT_GT(longer.size(), original.size());
    write_file(dir / "a.sql", original);
    fs::create_hard_link(dir / "a.sql", dir / "b.sql");
    // Standard error goes through a pipe, out of reach of the limit.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Spawn s;
    s.args = {"--in-place", (dir / "a.sql").string()};
    s.stderr_fd = fds[1];
    s.in_child = [limit = original.size() + 1] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
    };
    const Ran r = run(s);
    ::close(fds[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(err, warning_lines((dir / "a.sql").string(), original) + "error: " + (dir / "a.sql").string() +
                         ": cannot write: File too large\n");
    EXPECT_EQ(read_file(dir / "a.sql"), original);
}

TEST(CliInPlace, UnwritableFileOrDirectory) {
    if (!nobody_can_run_brax()) GTEST_SKIP() << "the binary is out of reach of the user nobody";
    const bool root = ::geteuid() == 0;
    TempDir dir;
    // A read-only file fails with the system's error and is not changed.
    write_file(dir / "ro.sql", UNFORMATTED);
    ::chmod((dir / "ro.sql").c_str(), 0444);
    Spawn s;
    s.args = {"--in-place", (dir / "ro.sql").string()};
    s.in_child = become_nobody;
    const Ran r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(r.err.find("error: ")),
              "error: " + (dir / "ro.sql").string() + ": cannot write: Permission denied\n");
    EXPECT_EQ(read_file(dir / "ro.sql"), UNFORMATTED);

    // A file that may be written in a directory where nothing can be created
    // is overwritten directly.
    TempDir locked;
    write_file(locked / "a.sql", UNFORMATTED);
    if (root) {
        ASSERT_EQ(::chown((locked / "a.sql").c_str(), NOBODY, NOBODY), 0);
    } else {
        ::chmod(locked.path.c_str(), 0555);
    }
    const ino_t inode = stat_of(locked / "a.sql").st_ino;
    s.args = {"--in-place", (locked / "a.sql").string()};
    const Ran w = run(s);
    ::chmod(locked.path.c_str(), 0755);
    EXPECT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(read_file(locked / "a.sql"), formatted(UNFORMATTED));
    EXPECT_EQ(stat_of(locked / "a.sql").st_ino, inode);
}

#if defined(__x86_64__)
// Runs brax under ptrace and records, at each write into a file whose name
// holds ".brax-", the permission bits that file had at that moment. Returns
// false when tracing is not possible here.
bool trace_temporary_writes(const std::vector<std::string>& args, std::vector<mode_t>& modes) {
    std::vector<std::string> all{BRAX_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // With no umask, a temporary file created open to all would show it.
        ::umask(0);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return false;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool entering = true;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        deliver = 0;
        if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        if (entering) {
            user_regs_struct regs{};
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            const auto call = static_cast<long>(regs.orig_rax);
            if (call == SYS_write || call == SYS_pwrite64 || call == SYS_writev || call == SYS_pwritev) {
                const std::string fd_link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(regs.rdi);
                char target[PATH_MAX] = {};
                const ssize_t n = ::readlink(fd_link.c_str(), target, sizeof target - 1);
                struct stat st {};
                if (n > 0 && std::strstr(target, ".brax-") != nullptr && ::stat(fd_link.c_str(), &st) == 0) {
                    modes.push_back(st.st_mode & 07777);
                }
            }
        }
        entering = !entering;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) != 99;
}
#endif

TEST(CliInPlace, PrivateFileTextNeverReadableByOthers) {
#if defined(__x86_64__)
    TempDir dir;
    const fs::path file = dir / "secret.sql";
    write_file(file, UNFORMATTED);
    ::chmod(file.c_str(), 0600);
    std::vector<mode_t> modes;
    if (!trace_temporary_writes({"--in-place", file.string()}, modes)) GTEST_SKIP() << "cannot trace here";
    ASSERT_FALSE(modes.empty()) << "the text was not written through the temporary file";
    for (const mode_t mode : modes) EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(read_file(file), formatted(UNFORMATTED));
    EXPECT_EQ(stat_of(file).st_mode & 07777, 0600u);
#else
    GTEST_SKIP() << "the trace reads x86-64 registers";
#endif
}

// ---------------------------------------------------------------------------
// Directory mode.

TEST(CliDir, EmptyAndMissingDirectories) {
    TempDir dir;
    const Ran f = brax({"--dir", dir.path.string()});
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out, "Formatted 0 SQL files\n");
    EXPECT_EQ(f.err, "");
    const Ran c = brax({"--dir", dir.path.string(), "--check"});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "all 0 SQL files formatted\n");

    // A link that leads nowhere is a DIR that does not exist.
    fs::create_symlink("missing", dir / "dangling");
    for (const std::string name : {"missing", "dangling"}) {
        Spawn s;
        s.cwd = dir.path.string();
        s.args = {"--dir", name};
        const Ran m = run(s);
        EXPECT_EQ(m.status, 1);
        EXPECT_EQ(m.out, "Formatted 0 SQL files\n");
        EXPECT_EQ(m.err, "error: " + name + ": cannot read: No such file or directory\nerror: 1 path under " + name +
                             " could not be formatted\n");
        s.args = {"--check", "--dir", name};
        const Ran mc = run(s);
        EXPECT_EQ(mc.status, 1);
        EXPECT_EQ(mc.out, "");
        EXPECT_EQ(mc.err, "error: " + name + ": cannot read: No such file or directory\nerror: 1 path under " + name +
                              " could not be checked\n");
    }
}

TEST(CliDir, CollectsOnlySqlFiles) {
    TempDir dir;
    fs::create_directories(dir / "d" / "deep" / "er");
    fs::create_directories(dir / "d" / "dir.sql");
    fs::create_directories(dir / "outside");
    const std::string clean = formatted(UNFORMATTED);
    for (const char* name : {"d/a.SQL", "d/deep/er/b.Sql", "d/deep/c.sql"}) write_file(dir / name, UNFORMATTED);
    write_file(dir / "d/formatted.sql", clean);
    age(dir / "d/formatted.sql");
    // Neither collected nor counted.
    for (const char* name : {"d/.sql", "d/a.sqlx", "d/a.sql.bak", "d/sql", "d/a.sq", "outside/t.sql"}) {
        write_file(dir / name, UNFORMATTED);
    }
    fs::create_symlink("../outside/t.sql", dir / "d" / "l.sql");
    fs::create_directory_symlink("../outside", dir / "d" / "linked-dir");

    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--dir", "d", "--check"};
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "d/a.SQL\nd/deep/c.sql\nd/deep/er/b.Sql\n");
    EXPECT_EQ(c.err.substr(c.err.rfind('\n', c.err.size() - 2) + 1), "3 of 4 SQL files need formatting\n");

    s.args = {"--dir", "d"};
    const Ran f = run(s);
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out, "Formatted 4 SQL files\n");
    std::string expected_warnings;
    for (const char* name : {"d/a.SQL", "d/deep/er/b.Sql", "d/deep/c.sql"}) {
        EXPECT_EQ(read_file(dir / name), clean) << name;
        expected_warnings += warning_lines(name, UNFORMATTED);
    }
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
    EXPECT_TRUE(fs::is_symlink(dir / "one.sql"));
    EXPECT_EQ(read_file(dir / "real" / "a.sql"), formatted(UNFORMATTED));
}

TEST(CliDir, FailuresAreCountedAndReported) {
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "bad1.sql", "selec 1;");
    write_file(dir / "d" / "bad2.sql", "selec 2;");
    write_file(dir / "d" / "good.sql", UNFORMATTED);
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
    EXPECT_EQ(r.err.substr(r.err.rfind("error: ")), "error: 3 paths under d could not be formatted\n");
    EXPECT_NE(r.err.find(warning_lines("d/good.sql", UNFORMATTED)), std::string::npos);
    EXPECT_EQ(read_file(dir / "d" / "good.sql"), formatted(UNFORMATTED));

    // Check mode: the failures are left out of the count of files checked.
    write_file(dir / "d" / "b.sql", UNFORMATTED);
    write_file(dir / "d" / "a.sql", UNFORMATTED);
    fs::create_directory(dir / "d" / "a");
    write_file(dir / "d" / "a" / "z.sql", UNFORMATTED);
    s.args = {"--check", "--dir", "d"};
    const Ran c = run(s);
    EXPECT_EQ(c.status, 1);
    // Sorted by path components: the directory d/a before the file d/a.sql.
    EXPECT_EQ(c.out, "d/a/z.sql\nd/a.sql\nd/b.sql\n");
    const std::string tail = "3 of 4 SQL files need formatting\nerror: 3 paths under d could not be checked\n";
    ASSERT_GE(c.err.size(), tail.size());
    EXPECT_EQ(c.err.substr(c.err.size() - tail.size()), tail) << c.err;

    // Failures alone, nothing differing: only the failure line.
    for (const char* name : {"b.sql", "a.sql", "a/z.sql", "bad2.sql", "latin1.sql"}) fs::remove(dir / "d" / name);
    const Ran only = run(s);
    EXPECT_EQ(only.status, 1);
    EXPECT_EQ(only.out, "");
    EXPECT_EQ(only.err.substr(only.err.rfind("error: ")), "error: 1 path under d could not be checked\n");
    EXPECT_EQ(only.err.find("SQL files formatted"), std::string::npos);
}

TEST(CliDir, UnreadableDirectoryIsAWalkError) {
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
}

TEST(CliDir, NamesThatAreNotUtf8) {
    // Shown with replacement characters, opened by their real bytes.
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "b\xff.sql", UNFORMATTED);
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--check", "--dir", "d"};
    const Ran c = run(s);
    EXPECT_EQ(c.out, "d/b\xEF\xBF\xBD.sql\n");
    EXPECT_EQ(c.err, warning_lines("d/b\xEF\xBF\xBD.sql", UNFORMATTED) + "1 of 1 SQL files need formatting\n");
    s.args = {"--dir", "d"};
    EXPECT_EQ(run(s).status, 0);
    EXPECT_EQ(read_file(dir / "d" / "b\xff.sql"), formatted(UNFORMATTED));
}

TEST(CliDir, HardLinkedFileIsFormattedOnce) {
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "a.sql", UNFORMATTED);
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
    EXPECT_EQ(stat_of(dir / "d" / "a.sql").st_ino, stat_of(dir / "d" / "b.sql").st_ino);
}

TEST(CliDir, SameFilesAsFormattingEachAlone) {
    const std::vector<std::string> texts = {
        UNFORMATTED, WARNS, ";", "\n\n;\n", "selec 1;", "select 1;select 2;", "-- note\ncreate table t (a int);",
        "insert into t values (1);\n\n\n", "\xEF\xBB\xBF;", "update t set a = 2 where a = 1",
        "comment on table t is 'x';comment on column t.a is 'y';", "select 'caf\xe9';",
    };
    TempDir dir;
    std::map<fs::path, std::string> originals;
    for (std::size_t i = 0; i < 120; ++i) {
        const fs::path file = dir / numbered("d", i % 7) / numbered("s", i % 3) /
                              numbered("f", i, ".sql");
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
        const bool utf8 = text.find('\xe9') == std::string::npos;
        EXPECT_EQ(read_file(file), out != nullptr && utf8 ? out->text : text) << file;
    }
}

TEST(CliDir, MessageWriteFailuresAreReportedNotFatal) {
    TempDir dir;
    for (std::size_t i = 0; i < 20; ++i) write_file(dir / numbered("f", i, ".sql"), WARNS + UNFORMATTED);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    Spawn s;
    s.args = {"--dir", dir.path.string()};
    s.stderr_fd = fds[1];
    const Ran r = run(s);
    ::close(fds[1]);
    EXPECT_EQ(r.signal, 0) << "a closed pipe must not stop the rewrite";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Formatted 20 SQL files\n");
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(read_file(dir / numbered("f", i, ".sql")), formatted(WARNS + UNFORMATTED));
    }

    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) return;
    Spawn f;
    f.args = {"--dir", dir.path.string()};
    f.stdout_fd = full;
    const Ran summary = run(f);
    ::close(full);
    EXPECT_EQ(summary.status, 1);
    EXPECT_EQ(summary.err.substr(summary.err.rfind("error: ")),
              "error: <stdout>: cannot write: No space left on device\n");
}

}  // namespace
