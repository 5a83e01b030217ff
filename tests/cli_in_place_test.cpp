// The brax binary end to end: in-place rewriting of one file.
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <optional>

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

// COPY data that runs to the end of the file is written back byte for
// byte: its blank lines are rows, and no line feed is added after its last.
TEST(CliInPlace, CopyDataToTheEndIsWrittenAsItStands) {
    TempDir dir;
    for (const std::string data : {"\n \n\t\n\f\n", "x\n\\", "x\n\\.", "\r\n"}) {
        SCOPED_TRACE(data);
        const fs::path file = dir / "a.sql";
        write_file(file, "COPY u FROM stdin;\n" + data);
        const Ran r = brax({"--in-place", file.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string written = read_file(file);
        EXPECT_TRUE(written.ends_with("stdin;\n" + data)) << written;
    }
}

TEST(CliInPlace, DirectWritesKeepTheFile) {
    // Hard-linked files, a leftover temporary name, and (when brax runs as
    // a user who may write but not own them) another owner's file or a
    // file whose group that user cannot give all force a direct overwrite:
    // same inode, owner, group and mode, new text under every name.
    TempDir dir;
    // A place where the writer could make a temporary file.
    ::chmod(dir.path.c_str(), 0777);
    write_file(dir / "linked.sql", UNFORMATTED);
    fs::create_hard_link(dir / "linked.sql", dir / "other-name.sql");
    // Longer originals check that the overwrite is cut to the new length.
    const std::string longer = UNFORMATTED + "\n\n\n\n\n\n\n\n";

    struct Case {
        fs::path file;
        std::string text;
        bool as_nobody = false;
        uid_t owner = 0;
        gid_t group = 0;
    };
    std::vector<Case> cases = {{dir / "linked.sql", UNFORMATTED}, {dir / "leftover.sql", longer}};
    if (::geteuid() == 0 && nobody_can_run_brax()) {
        cases.push_back({dir / "owned.sql", longer, true, 0, 0});
        cases.push_back({dir / "group.sql", longer, true, NOBODY, 0});
    }
    for (const Case& c : cases) {
        write_file(c.file, c.text);
        if (c.as_nobody) {
            ASSERT_EQ(::chown(c.file.c_str(), c.owner, c.group), 0);
            ::chmod(c.file.c_str(), 0666);
        }
        const struct stat before = stat_of(c.file);
        Spawn s;
        s.args = {"--in-place", c.file.string()};
        if (c.as_nobody) s.in_child = become_nobody;
        if (c.file.filename() == "leftover.sql") {
            // The child's pid is the pid brax runs with.
            s.in_child = [dir = dir.path] {
                const std::string name = (dir / (".leftover.sql.brax-" + std::to_string(::getpid()))).string();
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::write(fd, "old", 3) != 3) ::_exit(124);
                ::close(fd);
            };
        }
        const Ran r = run(s);
        EXPECT_EQ(r.status, 0) << c.file << r.err;
        EXPECT_EQ(read_file(c.file), formatted(UNFORMATTED)) << c.file;
        const struct stat after = stat_of(c.file);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.file;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.file;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.file;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.file;
    }
    EXPECT_EQ(read_file(dir / "other-name.sql"), formatted(UNFORMATTED));
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(".leftover.sql.brax-", 0) == 0) {
            ++leftovers;
            EXPECT_EQ(read_file(e.path()), "old");
        } else {
            EXPECT_EQ(name.find(".brax-"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(leftovers, 1);
}

TEST(CliInPlace, AnotherOwnersFileIsReplacedByRootKeepingItsIdentity) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    // Root gives the new file the owner and group before the mode, so the
    // set-user-ID and set-group-ID bits stay; a hard-linked file of another
    // owner is still overwritten in place.
    TempDir dir;
    write_file(dir / "a.sql", UNFORMATTED);
    ASSERT_EQ(::chown((dir / "a.sql").c_str(), 1000, NOBODY), 0);
    ASSERT_EQ(::chmod((dir / "a.sql").c_str(), 06754), 0);
    write_file(dir / "linked.sql", UNFORMATTED);
    ASSERT_EQ(::chown((dir / "linked.sql").c_str(), 1000, 1000), 0);
    fs::create_hard_link(dir / "linked.sql", dir / "b.sql");
    const struct stat before = stat_of(dir / "a.sql");
    const ino_t linked = stat_of(dir / "linked.sql").st_ino;

    for (const char* name : {"a.sql", "linked.sql"}) {
        const Ran r = brax({"--in-place", (dir / name).string()});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(read_file(dir / name), formatted(UNFORMATTED)) << name;
    }
    const struct stat after = stat_of(dir / "a.sql");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced through a temporary file";
    EXPECT_EQ(after.st_uid, 1000u);
    EXPECT_EQ(after.st_gid, NOBODY);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(stat_of(dir / "linked.sql").st_ino, linked);
    EXPECT_EQ(stat_of(dir / "linked.sql").st_uid, 1000u);
    EXPECT_EQ(read_file(dir / "b.sql"), formatted(UNFORMATTED));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3) << "no leftover";
}

TEST(CliInPlace, LongNamesAreReplacedThroughATemporaryFile) {
    // ".NAME.brax-PID" would pass the file system's 255-byte limit: the
    // temporary name is shortened, and names with a common beginning
    // (here 120 two-byte characters), formatted at once, still get
    // different ones.
    TempDir dir;
    std::string common;
    for (int i = 0; i < 120; ++i) common += "\xC3\xA9";  // é
    std::string long_name(240, 'x');                     // 244 bytes
    long_name += ".sql";
    std::string longest = common;  // 255 bytes
    longest += "-" + std::string(10, 'y') + ".sql";
    std::vector<fs::path> files = {dir / long_name, dir / longest};
    for (std::size_t i = 0; i < 6; ++i) files.push_back(dir / numbered((common + "-a").c_str(), 1000 + i, ".sql"));
    for (const auto& file : files) write_file(file, UNFORMATTED);
    std::vector<ino_t> inodes;
    for (const auto& file : files) inodes.push_back(stat_of(file).st_ino);

    for (std::size_t i = 0; i < 2; ++i) {
        const Ran r = brax({"--in-place", files[i].string()});
        EXPECT_EQ(r.status, 0) << files[i].filename().string().size() << r.err;
    }
    const Ran d = brax({"--dir", dir.path.string()});
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.out, "Formatted 8 SQL files\n");
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(read_file(files[i]), formatted(UNFORMATTED)) << i;
        EXPECT_NE(stat_of(files[i]).st_ino, inodes[i]) << i << ": written directly";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 8) << "no leftover";
}

// The inode flags (chattr) of the file or directory at path, or nothing
// where they cannot be read.
std::optional<unsigned> inode_flags(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    int flags = 0;
    const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return ok ? std::optional<unsigned>(static_cast<unsigned>(flags)) : std::nullopt;
}

// Sets or clears flags; false when the file system or the user cannot.
bool set_inode_flags(const fs::path& path, unsigned flags, bool on) {
    const std::optional<unsigned> now = inode_flags(path);
    if (!now) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int next = static_cast<int>(on ? (*now | flags) : (*now & ~flags));
    const bool ok = ::ioctl(fd, FS_IOC_SETFLAGS, &next) == 0;
    ::close(fd);
    return ok && inode_flags(path) == static_cast<unsigned>(next);
}

TEST(CliInPlace, InodeFlagsAreKept) {
    // a.sql has no access times and no dump (chattr +A +d); b.sql has
    // neither, in a directory whose new files get no access times: both
    // are replaced and keep exactly their own flags.
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "a.sql", UNFORMATTED);
    write_file(dir / "d" / "b.sql", UNFORMATTED);
    if (!set_inode_flags(dir / "d" / "a.sql", FS_NOATIME_FL | FS_NODUMP_FL, true)) {
        GTEST_SKIP() << "no inode flags here";
    }
    const bool inherits = set_inode_flags(dir / "d", FS_NOATIME_FL, true);
    const unsigned a_flags = *inode_flags(dir / "d" / "a.sql");
    const unsigned b_flags = *inode_flags(dir / "d" / "b.sql");
    const ino_t a_inode = stat_of(dir / "d" / "a.sql").st_ino;
    const ino_t b_inode = stat_of(dir / "d" / "b.sql").st_ino;

    for (const char* name : {"a.sql", "b.sql"}) {
        const Ran r = brax({"--in-place", (dir / "d" / name).string()});
        EXPECT_EQ(r.status, 0) << name << r.err;
        EXPECT_EQ(read_file(dir / "d" / name), formatted(UNFORMATTED)) << name;
    }
    EXPECT_NE(stat_of(dir / "d" / "a.sql").st_ino, a_inode) << "replaced through a temporary file";
    EXPECT_EQ(inode_flags(dir / "d" / "a.sql"), a_flags);
    EXPECT_NE(stat_of(dir / "d" / "b.sql").st_ino, b_inode) << "replaced through a temporary file";
    EXPECT_EQ(inode_flags(dir / "d" / "b.sql"), b_flags) << (inherits ? "took the directory's flag" : "");
}

TEST(CliInPlace, AppendOnlyDirectoryLeavesNoTemporaryFile) {
    // In an append-only directory (chattr +a, root only) a temporary name
    // could be made but neither renamed over the file nor removed: the file
    // is overwritten directly.
    TempDir dir;
    fs::create_directory(dir / "d");
    write_file(dir / "d" / "a.sql", UNFORMATTED);
    if (::geteuid() != 0 || !set_inode_flags(dir / "d", FS_APPEND_FL, true)) {
        GTEST_SKIP() << "cannot make an append-only directory here";
    }
    struct Unflag {
        fs::path path;
        ~Unflag() { set_inode_flags(path, FS_APPEND_FL, false); }
    } const unflag{dir / "d"};
    const ino_t inode = stat_of(dir / "d" / "a.sql").st_ino;
    const Ran r = brax({"--in-place", (dir / "d" / "a.sql").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "d" / "a.sql"), formatted(UNFORMATTED));
    EXPECT_EQ(stat_of(dir / "d" / "a.sql").st_ino, inode);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "d"), fs::directory_iterator()), 1) << "no leftover";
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
