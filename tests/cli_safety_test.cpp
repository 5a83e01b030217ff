// The brax binary end to end: files are never damaged, whatever runs beside
// it. Two runs over one tree, a file size limit, another program changing a
// file during a run, extended attributes and ACLs, and signals in the middle
// of a run.
#include <sys/file.h>
#include <sys/xattr.h>

#include <chrono>
#include <random>
#include <thread>

#include "cli_support.hpp"

namespace {

using namespace brax_cli_test;

// The text of many statements: "select 1;" and "insert into log values
// (N);" lines, which brax lays out over more bytes.
std::string statements(std::size_t count, std::size_t first = 0) {
    std::string text;
    for (std::size_t i = first; i < first + count; ++i) {
        text += "insert into log values (";
        text += std::to_string(i);
        text += ");\n";
    }
    return text;
}

// Whether the process has ended, without reaping it.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Waits until some process holds the lock on the file at path (brax takes it
// before it reads the file), pid has ended, or the time is up. True when the
// lock was seen.
bool wait_for_lock(const fs::path& path, pid_t pid, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!has_ended(pid) && std::chrono::steady_clock::now() < until) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            if (held) return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

std::vector<fs::path> temporary_files(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().filename().string().find(".brax-") != std::string::npos) found.push_back(e.path());
    }
    return found;
}

TEST(CliSafety, ConcurrentRunsFormatEachFileOnce) {
    // Two runs at once over one tree (format-on-save beside a commit hook),
    // once with files that are overwritten directly (a second hard link) and
    // once with files replaced through a temporary file: each file ends up
    // formatted exactly once, and neither run reports an error.
    for (const bool linked : {true, false}) {
        TempDir dir;
        fs::create_directories(dir / "tree");
        fs::create_directories(dir / "links");
        std::vector<std::string> originals;
        // Enough files that the two runs get out of step: the first few
        // hundred each run formats alone.
        const std::size_t count = (linked ? 3000 : 1000) / BULK_DIVISOR;
        for (std::size_t i = 0; i < count; ++i) {
            std::string text = "select 1;" + std::string(300, ' ') + "insert into log values (";
            text += std::to_string(i);
            text += ");";
            originals.push_back(text);
            const fs::path file = dir / "tree" / numbered("f", i, ".sql");
            write_file(file, text);
            if (linked) fs::create_hard_link(file, dir / "links" / numbered("f", i, ".sql"));
        }
        Spawn s;
        s.args = {"--dir", (dir / "tree").string()};
        Started a = start(s);
        Started b = start(s);
        const Ran ra = finish(a);
        const Ran rb = finish(b);
        EXPECT_EQ(ra.status, 0) << ra.err;
        EXPECT_EQ(rb.status, 0) << rb.err;
        EXPECT_EQ(ra.err.find("error"), std::string::npos) << ra.err;
        EXPECT_EQ(rb.err.find("error"), std::string::npos) << rb.err;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < originals.size(); ++i) {
            if (read_file(dir / "tree" / numbered("f", i, ".sql")) != formatted(originals[i])) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << (linked ? "hard-linked files" : "single files");
        EXPECT_TRUE(temporary_files(dir.path).empty());
    }
}

TEST(CliSafety, FileSizeLimitNeverCutsAFile) {
    // The formatted text is longer than the limit allows; the original fits.
    // brax must not die half way (SIGXFSZ): the write fails with an error,
    // the file keeps its text, and no temporary file is left.
    const std::string original = statements(6000 / BULK_DIVISOR);
    const std::string longer = formatted(original);
    ASSERT_GT(longer.size(), original.size() + 1024);
    for (const bool linked : {true, false}) {
        TempDir dir;
        const fs::path file = dir / "a.sql";
        write_file(file, original);
        if (linked) fs::create_hard_link(file, dir / "b.sql");
        Spawn s;
        s.args = {"--in-place", file.string()};
        s.in_child = [limit = original.size() + 512] {
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        };
        const Ran r = run(s);
        EXPECT_EQ(r.signal, 0) << (linked ? "hard-linked" : "single");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: " + file.string() + ": cannot write: File too large\n");
        EXPECT_EQ(read_file(file), original);
        EXPECT_TRUE(temporary_files(dir.path).empty());
    }
}

TEST(CliSafety, ChangesMadeDuringARunAreNeverOverwritten) {
    // Another program changes the file while brax formats it: an append, on
    // a file replaced through a temporary file and on a hard-linked one, and
    // an editor's save by rename. brax must not write over the change: either
    // it finished first (the change then stands on top of its output), or it
    // writes nothing and says so.
    const std::string original = statements(30000 / BULK_DIVISOR);
    const std::string formatted_original = formatted(original);
    const std::string appended = "select 'APPENDED';\n";
    const std::string saved = "select 'SAVED BY THE EDITOR';\n";
    enum class Change { Append, AppendLinked, SaveByRename, AppendInDirMode };
    for (const Change change : {Change::Append, Change::AppendLinked, Change::SaveByRename, Change::AppendInDirMode}) {
        TempDir dir;
        const fs::path file = dir / "a.sql";
        write_file(file, original);
        if (change == Change::AppendLinked) fs::create_hard_link(file, dir / "b.sql");
        Spawn s;
        s.args = change == Change::AppendInDirMode ? std::vector<std::string>{"--dir", dir.path.string()}
                                                   : std::vector<std::string>{"--in-place", file.string()};
        Started p = start(s);
        // Once brax has the file, it gets a moment to read it; then the file
        // changes while brax formats it (about a second's work).
        wait_for_lock(file, p.pid, std::chrono::milliseconds(150));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (change == Change::SaveByRename) {
            write_file(dir / "a.sql.new", saved);
            fs::rename(dir / "a.sql.new", file);
        } else {
            std::ofstream(file, std::ios::app | std::ios::binary) << appended;
        }
        const Ran r = finish(p);
        const std::string now = read_file(file);
        const int which = static_cast<int>(change);
        const std::string changed = change == Change::SaveByRename ? saved : original + appended;
        if (r.status == 1) {
            EXPECT_NE(r.err.find("error: " + file.string() + ": changed while formatting; not written\n"),
                      std::string::npos)
                << which << r.err;
            EXPECT_EQ(now, changed) << which;
        } else {
            // brax read the file after the change, or was done before it.
            EXPECT_EQ(r.status, 0) << which << r.err;
            const std::string after = change == Change::SaveByRename ? saved : formatted_original + appended;
            EXPECT_TRUE(now == after || now == formatted(changed)) << which;
        }
        EXPECT_TRUE(temporary_files(dir.path).empty()) << which;
    }
}

TEST(CliSafety, ExtendedAttributesAndAclsAreKept) {
    TempDir dir;
    const fs::path file = dir / "a.sql";
    write_file(file, UNFORMATTED);
    ::chmod(file.c_str(), 0640);
    const std::string value = "kept";
    if (::setxattr(file.c_str(), "user.brax-test", value.data(), value.size(), 0) != 0) {
        GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
    }
    // An access ACL (version 2): owner rw, the user nobody r, group r, mask
    // r, others none.
    struct AclEntry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const AclEntry entries[] = {
        {0x01, 6, 0xFFFFFFFF}, {0x02, 4, NOBODY}, {0x04, 4, 0xFFFFFFFF}, {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
    std::string acl(4, '\0');
    acl[0] = 2;
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    const bool has_acl = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const struct stat before = stat_of(file);

    const Ran r = brax({"--in-place", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(file), formatted(UNFORMATTED));
    const struct stat after = stat_of(file);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced through a temporary file";
    EXPECT_EQ(after.st_mode, before.st_mode);
    char buffer[256];
    const ssize_t n = ::getxattr(file.c_str(), "user.brax-test", buffer, sizeof buffer);
    ASSERT_GE(n, 0) << "the attribute is gone";
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), value);
    if (has_acl) {
        const ssize_t m = ::getxattr(file.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
        ASSERT_GE(m, 0) << "the ACL is gone";
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(m)), acl);
    }
}

TEST(CliSafety, SignalsInTheMiddleOfARunLeaveNoTemporaryFiles) {
    std::vector<std::string> texts;
    const std::size_t each = 1500 / BULK_DIVISOR;
    std::vector<std::string> outputs;
    for (std::size_t i = 0; i < 5; ++i) {
        texts.push_back(statements(each, i * each));
        outputs.push_back(formatted(texts.back()));
    }
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        TempDir dir;
        for (std::size_t i = 0; i < 200; ++i) write_file(dir / numbered("f", i, ".sql"), texts[i % texts.size()]);
        Spawn s;
        s.args = {"--dir", dir.path.string()};
        Started p = start(s);
        wait_for_lock(dir / "f0.sql", p.pid, std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(p.pid, sig);
        const Ran r = finish(p);
        EXPECT_TRUE(r.signal == sig || r.status == 0) << sig;
        // SIGKILL cannot be caught: it leaves a temporary file only when it
        // strikes between naming one and renaming it, a moment too short to
        // hit on purpose.
        if (sig != SIGKILL) {
            EXPECT_EQ(temporary_files(dir.path), std::vector<fs::path>{}) << sig;
        }
        // Every file holds its old text or its whole new one.
        for (std::size_t i = 0; i < 200; ++i) {
            const std::string now = read_file(dir / numbered("f", i, ".sql"));
            EXPECT_TRUE(now == texts[i % texts.size()] || now == outputs[i % texts.size()]) << sig << " f" << i;
        }
    }
}

// "select    aN    from    t ;" lines, which brax writes back shorter: a
// direct write cut off before the file is cut to its new length leaves the
// tail of the original behind the new text.
std::string spaced_selects(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "select    a";
        text += std::to_string(i);
        text += "    from    t ;\n";
    }
    return text;
}

// Waits until the modification time of one of the aged files at paths
// moves (brax has begun to write it, or has replaced it), pid has ended, or
// the time is up.
void wait_for_a_write(const std::vector<fs::path>& paths, pid_t pid, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!has_ended(pid) && std::chrono::steady_clock::now() < until) {
        for (const auto& path : paths) {
            if (stat_of(path).st_mtim.tv_sec != 1000000000) return;
        }
    }
}

TEST(CliSafety, SignalsNeverTearAFile) {
    // SIGINT or SIGTERM at the moment brax begins to write, or at a moment
    // spread over the run, on one file (--in-place) and on files written by
    // several threads at once (--dir): every file holds its old text or its
    // whole new one, and no temporary file is left. The files are
    // overwritten directly: hard-linked ones, and those of another owner
    // that a user who may write them (but not own them) formats. As root, a
    // file of another owner is replaced through a temporary file instead.
    const std::string original = spaced_selects(10000 / BULK_DIVISOR);
    const std::string clean = formatted(original);
    ASSERT_LT(clean.size(), original.size());
    enum class Kind { Linked, OtherOwnerAsRoot, OtherOwnerAsWriter };
    std::vector<Kind> kinds = {Kind::Linked};
    if (::geteuid() == 0) {
        kinds.push_back(Kind::OtherOwnerAsRoot);
        if (nobody_can_run_brax()) kinds.push_back(Kind::OtherOwnerAsWriter);
    }
    std::mt19937 random(20240601);
    for (const Kind kind : kinds) {
        for (const bool dir_mode : {false, true}) {
            // How long a run took to begin writing, for the later moments.
            auto to_write = std::chrono::microseconds(100000);
            for (int trial = 0; trial < 4; ++trial) {
                const int sig = trial % 2 == 0 ? SIGTERM : SIGINT;
                const bool at_write = trial < 2;
                TempDir dir;
                const fs::path tree = dir / "tree";
                fs::create_directory(tree);
                fs::create_directory(dir / "links");
                std::vector<fs::path> files;
                for (std::size_t i = 0; i < (dir_mode ? 4 : 1); ++i) {
                    const fs::path file = tree / numbered("f", i, ".sql");
                    write_file(file, original);
                    if (kind == Kind::Linked) fs::create_hard_link(file, dir / "links" / numbered("f", i, ".sql"));
                    if (kind == Kind::OtherOwnerAsRoot) {
                        ASSERT_EQ(::chown(file.c_str(), 1000, 1000), 0);
                    }
                    if (kind == Kind::OtherOwnerAsWriter) ::chmod(file.c_str(), 0666);
                    age(file);
                    files.push_back(file);
                }
                // The writer could make a temporary file here, but the file
                // is not its own.
                if (kind == Kind::OtherOwnerAsWriter) ::chmod(tree.c_str(), 0777);
                Spawn s;
                s.args = dir_mode ? std::vector<std::string>{"--dir", tree.string()}
                                  : std::vector<std::string>{"--in-place", files[0].string()};
                if (kind == Kind::OtherOwnerAsWriter) s.in_child = become_nobody;
                const auto started = std::chrono::steady_clock::now();
                Started p = start(s);
                if (at_write) {
                    wait_for_a_write(files, p.pid, std::chrono::milliseconds(10000));
                    to_write = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                     started);
                } else {
                    std::uniform_int_distribution<long> spread(to_write.count() / 2, to_write.count() * 5 / 4);
                    std::this_thread::sleep_for(std::chrono::microseconds(spread(random)));
                }
                ::kill(p.pid, sig);
                const Ran r = finish(p);
                const std::string what = std::to_string(static_cast<int>(kind)) +
                                         (dir_mode ? " --dir" : " --in-place") + " signal " + std::to_string(sig) +
                                         " trial " + std::to_string(trial);
                EXPECT_TRUE(r.signal == sig || r.status == 0) << what << r.err;
                for (const auto& file : files) {
                    const std::string now = read_file(file);
                    EXPECT_TRUE(now == original || now == clean)
                        << what << ": " << file << " torn, " << now.size() << " bytes";
                }
                EXPECT_EQ(temporary_files(dir.path), std::vector<fs::path>{}) << what;
            }
        }
    }
}

TEST(CliSafety, SmallFaults) {
    // Help and version that cannot be written are errors.
    const int full = ::open("/dev/full", O_WRONLY);
    if (full >= 0) {
        for (const std::string flag : {"--help", "--version"}) {
            Spawn s;
            s.args = {flag};
            s.stdout_fd = full;
            const Ran r = run(s);
            EXPECT_EQ(r.status, 1) << flag;
            EXPECT_EQ(r.err, "error: <stdout>: cannot write: No space left on device\n") << flag;
        }
        ::close(full);
    }

    // A FILE beside --dir would go unformatted: a usage error.
    TempDir dir;
    write_file(dir / "a.sql", UNFORMATTED);
    fs::create_directory(dir / "d");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--dir", (dir / "d").string(), (dir / "a.sql").string()},
          {"--check", "--dir", (dir / "d").string(), (dir / "a.sql").string()}}) {
        const Ran r = brax(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "error: FILE cannot be given together with --dir\n");
    }
    EXPECT_EQ(read_file(dir / "a.sql"), UNFORMATTED);

    // An endless stream of zeros: the first NUL byte ends the read.
    Spawn zeros;
    zeros.stdin_fd = ::open("/dev/zero", O_RDONLY);
    const Ran z = run(zeros);
    ::close(zeros.stdin_fd);
    EXPECT_EQ(z.status, 1);
    EXPECT_EQ(z.err,
              "error: <stdin>: invalid SQL: Invalid statement format: nul byte found in provided data at position: 0 "
              "(checked against the PostgreSQL 17 grammar)\n");
}

}  // namespace
