// Directory mode on a generated tree of SQL files: wall time, processor time
// and how many cores were kept busy, against the same run held to one core.
// Run: build/bench/brax_dir_bench [files]   (default 1000)
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "generated_sql.hpp"
#include "one_core.hpp"

namespace {

namespace fs = std::filesystem;

// Joins texts (GCC 12 warns falsely about "literal" + std::string&&).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const auto part : parts) text += part;
    return text;
}

// One file's script: a few groups of common statements.
std::string script(std::size_t file) {
    std::string text;
    for (std::size_t g = 0; g < 6; ++g) {
        // The tag joins file and group number, so file 12 gets the tags 12_0 to 12_5 and tables
        // orders_12_0 to orders_12_5; no two files of a tree create the same table.
        text += brax_bench::statement_group(cat({std::to_string(file), "_", std::to_string(g)}));
    }
    return text;
}

// Writes the tree under root and returns the bytes of SQL written. The text and path of a file
// depend only on its index, so two calls with the same count give identical trees, which the
// comparison at the end of main relies on.
std::size_t make_tree(const fs::path& root, std::size_t files) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < files; ++i) {
        // The remainders by 10 and by 3 spread the files over up to 30 directories: file 47
        // becomes schema7/part2/f47.sql, and file 77 lands beside it.
        const fs::path dir = root / cat({"schema", std::to_string(i % 10)}) / cat({"part", std::to_string(i % 3)});
        fs::create_directories(dir);
        const std::string text = script(i);
        std::ofstream(dir / cat({"f", std::to_string(i), ".sql"}), std::ios::binary) << text;
        bytes += text.size();
    }
    return bytes;
}

// A file that cannot be opened reads as empty text, so a missing twin counts as a difference from
// any file with content.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Timing {
    // Stays -1 when the process did not exit by itself, for example when a signal ended it.
    int status = -1;
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds of the brax process
    int threads = 0;  // most threads seen in the process at once
};

// The "Threads:" line of a running process's status, or 0.
int thread_count(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the 8 characters of the label; atoi skips the blanks before it.
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    }
    return 0;
}

// Runs brax with its messages discarded; one_core holds it to one processor.
Timing run_brax(const std::vector<std::string>& args, bool one_core) {
    std::vector<std::string> all{BRAX_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or go away before the
    // exec.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Pinned in the child, after the fork: the mask survives the exec, while the parent and
        // its later runs keep all their processors.
        if (one_core) brax_bench::pin_to_one_core();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    Timing t;
    // Sampled every millisecond until the process ends.
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        // A peak shorter than the gap between two samples can be missed.
        t.threads = std::max(t.threads, thread_count(pid));
        ::usleep(1000);
    }
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds and microseconds are summed apart: 1.7 s user and 0.6 s system give 1 + 1300000 /
    // 1e6 = 2.3.
    t.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return t;
}

// Cores busy is processor time over wall time: 6 s of cpu in 1.5 s of wall shows as 4.00.
void report(const char* what, const Timing& t, std::size_t files) {
    std::printf("%-28s status %d  threads %2d  wall %7.3f s  cpu %7.3f s  cores busy %5.2f  %6.0f files/s\n", what,
                t.status, t.threads, t.wall, t.cpu, t.wall > 0 ? t.cpu / t.wall : 0.0,
                t.wall > 0 ? static_cast<double>(files) / t.wall : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    std::string pattern = (fs::temp_directory_path() / "brax-dir-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so root can only be taken from pattern
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    const std::size_t bytes = make_tree(root / "parallel", files);
    make_tree(root / "one-core", files);

    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may run on, which can be fewer than the machine has.
    const int processors = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    std::printf("%zu files, %.1f MB, %d processors\n", files, static_cast<double>(bytes) / 1e6, processors);

    const Timing parallel = run_brax({"--dir", (root / "parallel").string()}, false);
    report("format, all cores", parallel, files);
    const Timing single = run_brax({"--dir", (root / "one-core").string()}, true);
    report("format, one core", single, files);
    // Both check runs go over the tree that the first format run has already been through, so they
    // have the same input.
    const Timing check = run_brax({"--check", "--dir", (root / "parallel").string()}, false);
    report("check, all cores", check, files);
    const Timing check_single = run_brax({"--check", "--dir", (root / "parallel").string()}, true);
    report("check, one core", check_single, files);
    std::printf("speed-up over one core: format %.2fx, check %.2fx\n",
                parallel.wall > 0 ? single.wall / parallel.wall : 0.0,
                check.wall > 0 ? check_single.wall / check.wall : 0.0);

    // The parallel run must leave the same files as the one-core run.
    std::size_t different = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "parallel")) {
        if (!entry.is_regular_file()) continue;
        // The twin has the same path below the other tree: parallel/schema7/part2/f47.sql is
        // compared with one-core/schema7/part2/f47.sql.
        const fs::path twin = root / "one-core" / fs::relative(entry.path(), root / "parallel");
        if (read(entry.path()) != read(twin)) ++different;
    }
    std::printf("files that differ between the two runs: %zu\n", different);
    fs::remove_all(root);
    // Only the two format runs decide the exit code; the statuses of the check runs are just
    // printed.
    return different == 0 && parallel.status == single.status ? 0 : 1;
}
