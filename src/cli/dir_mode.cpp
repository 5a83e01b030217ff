// Directory mode: every .sql file under a tree formatted in place, or checked,
// by a pool of threads that take the next file from a shared index.
#include <fts.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/cli.hpp"

namespace braxwell::cli {

namespace {

struct CollectedFile {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    std::uintmax_t size = 0;   // bytes when the walk saw it
    bool follow_link = false;  // DIR itself, followed when it is a link
};

struct Collection {
    std::vector<CollectedFile> files;
    std::size_t walk_errors = 0;
};

// The extension is the part after the last "."; a name whose only "." is
// its first character has none.
bool has_sql_extension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name) return false;
    const char* ext = dot + 1;
    if (std::strlen(ext) != 3) return false;
    const char* want = "sql";
    for (int i = 0; i < 3; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

// DIR is a directory (or a link to one), or names one SQL file, which is
// then the run's one file. Anything else (a path that does not exist, a
// device, a text file) is a mistake on the command line, reported before
// any file is looked at and without a summary: 0 when DIR can be walked,
// otherwise the exit status.
int dir_argument_status(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        const int err = errno;
        print_input_error(dir, "cannot read: " + error_text(err));
        return 2;
    }
    if (S_ISDIR(st.st_mode)) return 0;
    const std::size_t slash = dir.rfind('/');
    const std::string name = slash == std::string::npos ? dir : dir.substr(slash + 1);
    if (S_ISREG(st.st_mode) && has_sql_extension(name.c_str())) return 0;
    print_input_error(dir, "not a directory");
    return 2;
}

// Entries in name order, so the walk (and which name of a hard-linked file
// is kept) does not depend on the order the file system lists them in.
int by_name(const FTSENT** a, const FTSENT** b) { return std::strcmp((*a)->fts_name, (*b)->fts_name); }

void walk_error(Collection& c, std::string_view path, int err) {
    ++c.walk_errors;
    print_input_error(path, "cannot read: " + error_text(err));
}

Collection collect_sql_files(const std::string& dir) {
    Collection c;
    std::string root = dir;
    char* roots[] = {root.data(), nullptr};
    errno = 0;
    FTS* fts = ::fts_open(roots, FTS_PHYSICAL | FTS_COMFOLLOW | FTS_NOCHDIR, by_name);
    if (fts == nullptr) {
        walk_error(c, dir, errno != 0 ? errno : ENOENT);
        return c;
    }
    for (;;) {
        errno = 0;
        FTSENT* e = ::fts_read(fts);
        if (e == nullptr) {
            if (errno != 0) {
                ++c.walk_errors;
                emit(STDERR_FILENO, "error: " + error_text(errno) + "\n");
            }
            break;
        }
        switch (e->fts_info) {
            case FTS_F:
                if (has_sql_extension(e->fts_name) && e->fts_statp != nullptr) {
                    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(e->fts_statp->st_size, 0));
                    c.files.push_back(CollectedFile{std::string(e->fts_path, e->fts_pathlen), e->fts_statp->st_dev,
                                                    e->fts_statp->st_ino, size, e->fts_level == FTS_ROOTLEVEL});
                }
                break;
            case FTS_DNR:
            case FTS_ERR:
            case FTS_NS:
                // An entry that was listed but is gone by the time it is
                // looked at (another program's temporary file, renamed away)
                // is no file to format: the same as one removed before the
                // walk.
                if (e->fts_errno == ENOENT && e->fts_level > FTS_ROOTLEVEL) break;
                walk_error(c, std::string_view(e->fts_path, e->fts_pathlen), e->fts_errno != 0 ? e->fts_errno : EIO);
                break;
            case FTS_SLNONE:
                // DIR is followed when it is a link; one that leads nowhere
                // is a DIR that does not exist.
                if (e->fts_level == FTS_ROOTLEVEL) {
                    struct stat st {};
                    const int err = ::stat(e->fts_accpath, &st) != 0 ? errno : ENOENT;
                    walk_error(c, std::string_view(e->fts_path, e->fts_pathlen), err);
                }
                break;
            case FTS_DC:
                ++c.walk_errors;
                emit(STDERR_FILENO,
                     "error: directory cycle at " + display_path(std::string_view(e->fts_path, e->fts_pathlen)) + "\n");
                break;
            default:
                break;
        }
    }
    ::fts_close(fts);

    // Two names of one file are one file: formatting it once keeps two
    // workers from rewriting it at the same time.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::erase_if(c.files, [&](const CollectedFile& f) { return !seen.insert({f.device, f.inode}).second; });
    return c;
}

unsigned processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

// Format mode runs this many workers per processor. Each rewritten file
// waits for its flush to disk, a third of a worker's time on a common
// virtual disk, with its processor idle; a second worker per processor
// formats the next file meanwhile. Check mode only reads, and runs one per
// processor. The files in flight stay bounded by IN_FLIGHT_BYTES either way.
constexpr unsigned FORMAT_WORKERS_PER_PROCESSOR = 2;

// Runs task(i) for every i below count on workers_per_processor threads per
// processor, each thread taking the next index as it becomes free. The
// calling thread works too, so the run goes on even when no thread can be
// started.
template <typename Task>
void run_pool(std::size_t count, unsigned workers_per_processor, Task task) {
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            task(i);
        }
    };
    const std::size_t wanted =
        std::min<std::size_t>({std::size_t{processor_count()} * workers_per_processor, count, MAX_WORKERS});
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < wanted; ++k) {
        try {
            threads.emplace_back(worker);
        } catch (const std::exception&) {
            break;
        }
    }
    worker();
    for (auto& t : threads) t.join();
}

// A file's memory while it is formatted grows with its size. The workers
// together hold at most IN_FLIGHT_BYTES of input at once, so that a tree of
// large files takes the memory of a few of them, not of one per processor;
// a file is always let in when no other is in flight, however large it is.
constexpr std::uintmax_t IN_FLIGHT_BYTES = 32 << 20;

struct InFlight {
    std::mutex mutex;
    std::condition_variable freed;
    std::uintmax_t bytes = 0;
};

// Holds a file's share of the in-flight bytes for a scope.
struct InFlightShare {
    InFlight& in_flight;
    std::uintmax_t size;

    InFlightShare(InFlight& f, std::uintmax_t file_size) : in_flight(f), size(std::min(file_size, IN_FLIGHT_BYTES)) {
        std::unique_lock lock(in_flight.mutex);
        in_flight.freed.wait(lock, [&] { return in_flight.bytes == 0 || in_flight.bytes + size <= IN_FLIGHT_BYTES; });
        in_flight.bytes += size;
    }
    ~InFlightShare() {
        {
            const std::lock_guard lock(in_flight.mutex);
            in_flight.bytes -= size;
        }
        in_flight.freed.notify_all();
    }
    InFlightShare(const InFlightShare&) = delete;
    InFlightShare& operator=(const InFlightShare&) = delete;
};

// Format mode: success when the file is formatted or already was.
Outcome format_one_file(const CollectedFile& f, const braxwell::FormatOptions& options) {
    return rewrite_file(f.path, options, f.follow_link);
}

Outcome check_one_file(const CollectedFile& f, const braxwell::FormatOptions& options) {
    const Formatted r = read_and_format(f.path, options, f.follow_link);
    if (!r.ok) {
        print_input_error(f.path, r.error);
        return Outcome::Failed;
    }
    return r.text == r.original ? Outcome::Same : Outcome::Differs;
}

// The components of a path one by one: "/" first for an absolute path,
// then each name between slashes (empty ones left out).
struct PathComponents {
    std::string_view path;
    std::size_t i = 0;

    std::optional<std::string_view> next() {
        if (i == 0 && !path.empty() && path.front() == '/') {
            i = 1;
            return std::string_view("/");
        }
        while (i < path.size()) {
            const std::size_t slash = std::min(path.find('/', i), path.size());
            const std::size_t start = i;
            i = slash + 1;
            if (slash > start) return path.substr(start, slash - start);
        }
        return std::nullopt;
    }
};

// Paths in the order of their lists of components, compared in place: the
// sort of a long list of files compares each path many times.
bool path_less(const std::string& a, const std::string& b) {
    PathComponents pa{a};
    PathComponents pb{b};
    while (true) {
        const auto x = pa.next();
        const auto y = pb.next();
        if (!x) return y.has_value();
        if (!y) return false;
        if (*x != *y) return *x < *y;
    }
}

void print_failure_line(std::size_t failures, const std::string& dir, const char* verb) {
    emit(STDERR_FILENO, "error: " + std::to_string(failures) + (failures == 1 ? " path" : " paths") + " under " +
                            display_path(dir) + " could not be " + verb + "\n");
}

}  // namespace

int run_directory_mode(const std::string& dir, bool check, const braxwell::FormatOptions& options) {
    if (const int status = dir_argument_status(dir); status != 0) return status;
    // A closed pipe on an output stream must not stop the process in the
    // middle of a rewrite; failed writes of messages are reported instead.
    ::signal(SIGPIPE, SIG_IGN);
    if (!check) remove_temporaries_on_signals();

    const Collection c = collect_sql_files(dir);
    std::vector<Outcome> outcomes(c.files.size(), Outcome::Failed);
    InFlight in_flight;
    run_pool(c.files.size(), check ? 1 : FORMAT_WORKERS_PER_PROCESSOR, [&](std::size_t i) {
        try {
            const InFlightShare share(in_flight, c.files[i].size);
            outcomes[i] = check ? check_one_file(c.files[i], options) : format_one_file(c.files[i], options);
        } catch (const std::bad_alloc&) {
            print_input_error(lossy_utf8(c.files[i].path), OUT_OF_MEMORY);
        } catch (const std::exception& e) {
            print_input_error(lossy_utf8(c.files[i].path), std::string("cannot format: ") + e.what());
        }
    });

    std::size_t successes = 0;
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i] == Outcome::Failed) continue;
        ++successes;
        if (outcomes[i] == Outcome::Differs) differing.push_back(c.files[i].path);
    }
    const std::size_t failures = c.files.size() + c.walk_errors - successes;

    int status = failures > 0 ? 1 : 0;
    if (!check) {
        emit(STDOUT_FILENO, "Formatted " + std::to_string(successes) + " SQL files\n");
        if (failures > 0) print_failure_line(failures, dir, "formatted");
    } else if (differing.empty()) {
        if (failures == 0) {
            emit(STDERR_FILENO, "all " + std::to_string(successes) + " SQL files formatted\n");
        } else {
            print_failure_line(failures, dir, "checked");
        }
    } else {
        status = 1;
        std::sort(differing.begin(), differing.end(), path_less);
        for (const auto& path : differing) emit(STDOUT_FILENO, display_path(path) + "\n");
        emit(STDERR_FILENO,
             std::to_string(differing.size()) + " of " + std::to_string(successes) + " SQL files need formatting\n");
        if (failures > 0) print_failure_line(failures, dir, "checked");
    }

    if (const int err = message_write_error(STDOUT_FILENO); err != 0) {
        print_input_error("<stdout>", "cannot write: " + error_text(err));
        status = 1;
    }
    if (const int err = message_write_error(STDERR_FILENO); err != 0) {
        // Standard error itself failed: the status is the report that is
        // sure to arrive; the line is tried all the same.
        print_input_error("<stderr>", "cannot write: " + error_text(err));
        status = 1;
    }
    return status;
}

}  // namespace braxwell::cli
