// The brax binary end to end: in-place rewriting of one file.
#include "cli_support.hpp"

namespace {

using namespace brax_cli_test;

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
// Runs brax under ptrace and records, at each write into a file of directory
// other than file (a temporary file, named or not), the permission bits that
// file had at that moment. Returns false when tracing is not possible here.
bool trace_temporary_writes(const std::vector<std::string>& args, const fs::path& directory, const fs::path& file,
                            std::vector<mode_t>& modes) {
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
                const std::string written = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "";
                if (written.rfind(directory.string() + "/", 0) == 0 && written != file.string() &&
                    ::stat(fd_link.c_str(), &st) == 0) {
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
    if (!trace_temporary_writes({"--in-place", file.string()}, dir.path, file, modes))
        GTEST_SKIP() << "cannot trace here";
    ASSERT_FALSE(modes.empty()) << "the text was not written through the temporary file";
    for (const mode_t mode : modes) EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(read_file(file), formatted(UNFORMATTED));
    EXPECT_EQ(stat_of(file).st_mode & 07777, 0600u);
#else
    GTEST_SKIP() << "the trace reads x86-64 registers";
#endif
}

}  // namespace
