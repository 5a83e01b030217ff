// Running the brax binary as a subprocess against temporary files and
// directories, for the end-to-end tests of the command line.
#pragma once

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
#include <memory>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace brax_cli_test {

namespace fs = std::filesystem;
using brax_test::read_file;
using brax_test::write_file;

inline constexpr uid_t NOBODY = 65534;

using brax_test::BULK_DIVISOR;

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
    std::string input;               // standard input, through a file
    int stdin_fd = -1;               // or this descriptor instead
    int stdout_fd = -1;              // replaces the captured standard output
    int stderr_fd = -1;              // replaces the captured standard error
    bool merge_stderr = false;       // standard error into the standard output's file
    std::string cwd;                 // working directory
    std::function<void()> in_child;  // runs in the child just before exec
};

// A brax process started and not yet waited for.
struct Started {
    pid_t pid = -1;
    std::unique_ptr<TempDir> io;  // its captured standard streams
};

inline Started start(const Spawn& s) {
    Started p;
    p.io = std::make_unique<TempDir>();
    const std::string in = (*p.io / "in").string();
    const std::string out = (*p.io / "out").string();
    const std::string err = (*p.io / "err").string();
    write_file(in, s.input);
    std::vector<std::string> args{BRAX_BINARY};
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    p.pid = ::fork();
    if (p.pid == 0) {
        const int in_fd = s.stdin_fd >= 0 ? s.stdin_fd : ::open(in.c_str(), O_RDONLY);
        const int out_fd = s.stdout_fd >= 0 ? s.stdout_fd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = s.merge_stderr     ? out_fd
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
    return p;
}

inline Ran finish(Started& p) {
    int status = 0;
    ::waitpid(p.pid, &status, 0);
    Ran r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = read_file(*p.io / "out");
    r.err = read_file(*p.io / "err");
    return r;
}

inline Ran run(const Spawn& s) {
    Started p = start(s);
    return finish(p);
}

inline Ran brax(std::vector<std::string> args, const std::string& input = "") {
    Spawn s;
    s.args = std::move(args);
    s.input = input;
    return run(s);
}

inline std::string formatted(const std::string& text) { return brax_test::format_or_fail(text, {}); }

// The warning lines brax prints for text under name.
inline std::string warning_lines(const std::string& name, const std::string& text) {
    std::vector<braxwell::Warning> warnings;
    brax_test::format_or_fail(text, {}, &warnings);
    std::string lines;
    for (const auto& w : warnings) lines += "brax: warning: " + name + ": " + braxwell::display_warning(w) + "\n";
    return lines;
}

// The lines of a text in byte order: lines from different workers of the
// directory mode come in no fixed order.
inline std::vector<std::string> sorted_lines(const std::string& text) {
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
inline std::string numbered(const char* prefix, std::size_t n, const char* suffix = "") {
    std::string name = prefix;
    name += std::to_string(n);
    name += suffix;
    return name;
}

inline struct stat stat_of(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Puts a file's modification time far in the past, so that any write shows.
inline void age(const fs::path& path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Runs brax as the unprivileged user "nobody" when the tests run as root; a
// test that needs it is skipped when the binary is out of that user's reach.
inline void become_nobody() {
    if (::geteuid() != 0) return;
    ::setgroups(0, nullptr);
    if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(125);
}

inline bool nobody_can_run_brax() {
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
inline const std::string UNFORMATTED = "drop   table t;";
// A statement kept as written with a warning (it holds a psql command).
inline const std::string WARNS = "select 1 \\gset\n";

}  // namespace brax_cli_test
