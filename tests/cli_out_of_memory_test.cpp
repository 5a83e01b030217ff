// The brax binary end to end: an input that memory runs out for, under a
// limit on the process's address space.
#include "cli_support.hpp"

namespace {

using namespace brax_cli_test;

// The sanitizers reserve far more address space than any limit here.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// The address space brax gets: a few times what it takes to start and to
// format small files, a third of what the parser needs for LARGE.
constexpr rlim_t ADDRESS_SPACE = rlim_t{28} << 20;

// A statement of 800 kB that the parser builds some 60 MB of tree for.
std::string large_statement() {
    std::string text = "select a0";
    for (int i = 1; i < 100000; ++i) text += ", a" + std::to_string(i);
    return text + ";\n";
}

void limit_address_space() {
    const rlimit r{ADDRESS_SPACE, ADDRESS_SPACE};
    ::setrlimit(RLIMIT_AS, &r);
}

// The lines of standard error that are brax's own messages; the parser's
// library describes its memory on standard error when an allocation fails.
std::vector<std::string> error_lines(const std::string& err) {
    std::vector<std::string> lines;
    for (const auto& line : sorted_lines(err)) {
        if (line.starts_with("error: ")) lines.push_back(line);
    }
    return lines;
}

TEST(CliOutOfMemory, IsReportedForTheInputAndNeverWrittenToStandardOutput) {
    if (SANITIZED) GTEST_SKIP() << "a limit on the address space does not work under the sanitizers";
    TempDir dir;
    const std::string large = large_statement();
    write_file(dir / "large.sql", large);
    for (const bool from_stdin : {false, true}) {
        SCOPED_TRACE(from_stdin ? "standard input" : "file");
        Spawn s;
        s.cwd = dir.path.string();
        if (from_stdin) {
            s.input = large;
        } else {
            s.args = {"large.sql"};
        }
        s.in_child = limit_address_space;
        const Ran r = run(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::string name = from_stdin ? "<stdin>" : "large.sql";
        EXPECT_EQ(error_lines(r.err), std::vector<std::string>{"error: " + name + ": out of memory"}) << r.err;
        EXPECT_EQ(r.err.find("FATAL"), std::string::npos) << r.err;
    }
}

TEST(CliOutOfMemory, DirectoryModeGoesOnWithTheOtherFiles) {
    if (SANITIZED) GTEST_SKIP() << "a limit on the address space does not work under the sanitizers";
    TempDir dir;
    fs::create_directories(dir / "d");
    // The large file comes last: the small ones are done long before the
    // parser runs out on it.
    constexpr int SMALL = 6;
    for (int i = 0; i < SMALL; ++i) write_file(dir / numbered("d/small", i, ".sql"), UNFORMATTED);
    write_file(dir / "d/zz_large.sql", large_statement());
    Spawn s;
    s.cwd = dir.path.string();
    s.args = {"--dir", "d"};
    s.in_child = limit_address_space;
    const Ran r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Formatted " + std::to_string(SMALL) + " SQL files\n");
    EXPECT_EQ(error_lines(r.err), (std::vector<std::string>{"error: 1 path under d could not be formatted",
                                                            "error: d/zz_large.sql: out of memory"}))
        << r.err;
    for (int i = 0; i < SMALL; ++i) EXPECT_EQ(read_file(dir / numbered("d/small", i, ".sql")), formatted(UNFORMATTED));
    EXPECT_EQ(read_file(dir / "d/zz_large.sql"), large_statement());
}

}  // namespace
