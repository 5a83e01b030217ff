// Rewriting an existing file with its formatted text, without ever damaging
// it. The file is held under an exclusive advisory lock (flock) from the read
// to the write, so two brax runs over one file take turns; just before the
// write, the file must still be the one that was read, byte for byte, or
// nothing is written. Where the file allows it, the text goes to a temporary
// file beside it that takes the file's owner, group, permission bits,
// extended attributes, ACLs and inode flags, is flushed and renamed over it,
// so the file holds its old or its new text at every moment. A file that
// cannot be replaced that way (other names, an owner or a flag that cannot
// be given, an append-only directory) keeps its identity: it is overwritten
// in place with the cleanup signals held off, and its old text is put back
// when that write fails.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/unicode.hpp"
#include "cli/cli.hpp"

namespace braxwell::cli {

namespace {

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openat_retrying(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::openat(dir, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// O_NONBLOCK only keeps a FIFO from holding an open; it is cleared at once.
void clear_nonblock(int fd) {
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writes data at offset 0 onwards; 0 or errno.
int pwrite_all(int fd, std::string_view data) {
    off_t offset = 0;
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

int truncate_to(int fd, std::size_t length) {
    while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Whether the open file holds exactly text, read again from its start.
int holds_exactly(int fd, std::string_view text, bool& same) {
    same = false;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        const auto got = static_cast<std::size_t>(n);
        const auto at = static_cast<std::size_t>(offset);
        if (at + got > text.size() || std::memcmp(buffer, text.data() + at, got) != 0) return 0;
        offset += n;
    }
    same = static_cast<std::size_t>(offset) == text.size();
    return 0;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The file's canonical path. Without following, only the directory part is
// resolved, so that a link standing in the file's place is opened (and
// refused by O_NOFOLLOW) rather than followed.
int resolve(const std::string& path, bool follow_link, std::string& resolved) {
    std::string target = path;
    std::string leaf;
    if (!follow_link) {
        const std::size_t slash = path.find_last_of('/');
        leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        if (leaf.empty() || leaf == "." || leaf == "..") {
            leaf.clear();
        } else {
            target = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        }
    }
    char* real = ::realpath(target.c_str(), nullptr);
    if (real == nullptr) return errno;
    resolved = real;
    std::free(real);
    if (!leaf.empty()) {
        if (resolved != "/") resolved += '/';
        resolved += leaf;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Temporary files in flight and direct writes under way, for the signal
// handler: a fixed table of slots and a counter that it reads without locks
// or allocation.

// A slot is BUSY while its thread makes or removes the name (linkat, open,
// rename, unlink); the handler waits for that to finish, so a name never
// appears after the handler has looked. The thread blocks the signals
// meanwhile, so the handler never runs on a thread that holds a BUSY slot.
enum SlotState : int { SLOT_FREE = 0, SLOT_CLAIMED = 1, SLOT_ACTIVE = 2, SLOT_BUSY = 3 };

// The longest temporary name made, whatever the file system allows: it fits
// a slot.
constexpr std::size_t NAME_LIMIT = 255;

// A temporary name in its directory, open while the name stands.
struct TemporarySlot {
    std::atomic<int> state{SLOT_FREE};
    int directory = -1;
    char name[NAME_LIMIT + 1] = {};
};

std::array<TemporarySlot, MAX_WORKERS> temporary_slots;
// Set by the handler before it looks at the slots and the direct writes: a
// thread that marks its slot BUSY, or counts a direct write, and then finds
// it set makes no name, writes nothing and waits for the end.
std::atomic<int> stopping{0};
// The direct writes under way. A file overwritten in place must not be left
// half written, so the handler waits for them to finish; the writing thread
// blocks the signals meanwhile, so the handler never runs on it.
std::atomic<int> direct_writes{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots without locks");

extern "C" void remove_temporaries_and_reraise(int sig) {
    const int saved = errno;
    stopping.store(1);
    for (auto& slot : temporary_slots) {
        int state = slot.state.load();
        while (state == SLOT_BUSY) {
            ::sched_yield();
            state = slot.state.load();
        }
        if (state == SLOT_ACTIVE) ::unlinkat(slot.directory, slot.name, 0);
    }
    while (direct_writes.load() != 0) ::sched_yield();
    errno = saved;
    // The handler was installed with SA_RESETHAND: the signal now takes its
    // default action, as soon as this handler returns.
    ::raise(sig);
}

constexpr std::array<int, 3> CLEANUP_SIGNALS = {SIGINT, SIGTERM, SIGHUP};

// The cleanup signals blocked in this thread for a scope: a temporary name
// and its slot appear and disappear together, and a direct write ends with a
// whole text.
struct SignalsBlocked {
    sigset_t old{};
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : CLEANUP_SIGNALS) sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &old);
    }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;
};

// The run is ending on a signal that another thread handles: this thread
// touches no name any more and waits to be ended with the process.
[[noreturn]] void wait_for_the_end(int slot) {
    if (slot >= 0) temporary_slots[static_cast<std::size_t>(slot)].state.store(SLOT_FREE);
    for (;;) ::pause();
}

// Claims a slot for the name in the directory, BUSY, before the name is
// made (signals blocked by the caller); -1 when none is free (the name is
// then not removed on a signal) or the name does not fit. Does not return
// when the run is ending.
int register_temporary(int directory, const std::string& name) {
    if (name.size() >= sizeof temporary_slots[0].name) return -1;
    for (std::size_t i = 0; i < temporary_slots.size(); ++i) {
        int expected = SLOT_FREE;
        if (temporary_slots[i].state.compare_exchange_strong(expected, SLOT_CLAIMED)) {
            temporary_slots[i].directory = directory;
            std::memcpy(temporary_slots[i].name, name.c_str(), name.size() + 1);
            temporary_slots[i].state.store(SLOT_BUSY);
            if (stopping.load() != 0) wait_for_the_end(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The name of the slot now stands (or, after a failure, does not): the
// handler may remove it from here on.
void name_made(int slot, bool exists) {
    if (slot >= 0) temporary_slots[static_cast<std::size_t>(slot)].state.store(exists ? SLOT_ACTIVE : SLOT_FREE);
}

// Marks the slot BUSY before its name is renamed or removed (signals
// blocked by the caller). Does not return when the run is ending: the
// handler then removes the name.
void begin_name_change(int slot) {
    if (slot < 0) return;
    temporary_slots[static_cast<std::size_t>(slot)].state.store(SLOT_BUSY);
    if (stopping.load() != 0) {
        temporary_slots[static_cast<std::size_t>(slot)].state.store(SLOT_ACTIVE);
        for (;;) ::pause();
    }
}

void unregister_temporary(int slot) {
    if (slot >= 0) temporary_slots[static_cast<std::size_t>(slot)].state.store(SLOT_FREE);
}

// A direct write in flight, from its first byte to its cut (or the put-back
// of the old text): the cleanup signals wait in this thread, and a handler
// running on another thread waits for the write before it ends the process.
// Does not return when the run is ending: nothing is written then.
struct DirectWrite {
    SignalsBlocked blocked;
    DirectWrite() {
        direct_writes.fetch_add(1);
        if (stopping.load() != 0) {
            direct_writes.fetch_sub(1);
            wait_for_the_end(-1);
        }
    }
    ~DirectWrite() { direct_writes.fetch_sub(1); }
    DirectWrite(const DirectWrite&) = delete;
    DirectWrite& operator=(const DirectWrite&) = delete;
};

// ---------------------------------------------------------------------------
// Writing.

// Gives the temporary file the original's extended attributes, ACLs among
// them (system.posix_acl_access). Fails when one cannot be given; a value
// the new file already has is left alone.
int copy_attributes(int from, int to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::flistxattr(from, nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? 0 : errno;
        if (size == 0) return 0;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(from, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return errno;
    }
    std::vector<char> value;
    std::vector<char> present;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return errno;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0) return errno;
        value.resize(static_cast<std::size_t>(got));
        present.resize(value.size() + 1);
        const ssize_t has = ::fgetxattr(to, name, present.data(), present.size());
        if (has >= 0 && static_cast<std::size_t>(has) == value.size() &&
            std::memcmp(present.data(), value.data(), value.size()) == 0) {
            continue;
        }
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
}

// The inode flags (chattr) that a file's owner may set and that belong to
// the file rather than to where it lies: secure deletion, undelete,
// compression and its opposite, synchronous writes, no dump, no access
// times, data journalling, no tail merging, no copy on write, direct access.
// Immutable and append-only files are never opened for writing, and the
// rest are kept by the file system itself.
constexpr unsigned COPIED_FLAGS = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                                  FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL;

// The flags of an open file (the kernel reads and writes an int).
int get_flags(int fd, unsigned& flags) {
    int value = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) return errno;
    flags = static_cast<unsigned>(value);
    return 0;
}

// Gives the temporary file the original's copied flags, and clears those it
// took from its directory that the original does not have. Some flags (no
// copy on write) take effect only while the file is empty, so this comes
// before the text. Fails when a flag cannot be given or does not hold.
int copy_inode_flags(int from, int to) {
    unsigned original = 0;
    if (const int err = get_flags(from, original); err != 0) {
        // A file system without inode flags has none to copy.
        if (err != ENOTTY && err != EOPNOTSUPP) return err;
    }
    const unsigned wanted = original & COPIED_FLAGS;
    unsigned now = 0;
    if (const int err = get_flags(to, now); err != 0) return wanted == 0 ? 0 : err;
    const unsigned next = (now & ~COPIED_FLAGS) | wanted;
    if (next == now) return 0;
    const int value = static_cast<int>(next);
    if (::ioctl(to, FS_IOC_SETFLAGS, &value) != 0) return errno;
    // A file system may take a flag it does not keep.
    if (const int err = get_flags(to, now); err != 0) return err;
    return (now & COPIED_FLAGS) == wanted ? 0 : EOPNOTSUPP;
}

// Gives the empty temporary file at to the original's owner, group,
// permission bits, extended attributes (ACLs among them) and inode flags,
// before any text is written, so that a private file's text is never
// readable by others, not even for a moment. False when one of them cannot
// be given.
bool give_identity(int from, const struct stat& st, int to) {
    struct stat now {};
    if (::fstat(to, &now) != 0) return false;
    // The owner before the permission bits: a change of owner clears the
    // set-user-ID and set-group-ID bits.
    if (now.st_uid != st.st_uid || now.st_gid != st.st_gid) {
        const uid_t uid = now.st_uid != st.st_uid ? st.st_uid : static_cast<uid_t>(-1);
        const gid_t gid = now.st_gid != st.st_gid ? st.st_gid : static_cast<gid_t>(-1);
        if (::fchown(to, uid, gid) != 0) return false;
    }
    return ::fchmod(to, st.st_mode & 07777) == 0 && copy_attributes(from, to) == 0 && copy_inode_flags(from, to) == 0;
}

// Overwrites the open file from its start and cuts it to the new length.
// When that fails, the original text is put back, so that the file is not
// left cut short or half written. A text that the file size limit would cut
// is refused before anything is written. SIGINT, SIGTERM and SIGHUP wait
// until the file holds one whole text.
int write_directly(int fd, std::string_view text, std::string_view original) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && text.size() > limit.rlim_cur) {
        return EFBIG;
    }
    const DirectWrite in_flight;
    int err = pwrite_all(fd, text);
    if (err == 0) err = truncate_to(fd, text.size());
    if (err != 0) {
        pwrite_all(fd, original);
        truncate_to(fd, original.size());
    }
    return err;
}

// Whether this process's open files can be reached through /proc, which
// names a nameless temporary file and reopens a file for writing.
bool has_proc_fds() {
    static const bool present = ::access("/proc/self/fd", F_OK) == 0;
    return present;
}

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The directory of the file being rewritten, open, and the file's name in
// it. The temporary file is made, renamed and removed relative to the open
// directory, so that a directory swapped for a symbolic link meanwhile
// cannot send any of that elsewhere.
struct Place {
    int dir = -1;
    std::string leaf;

    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() { close_fd(dir); }
};

int open_place(const std::string& resolved, Place& place) {
    const std::size_t slash = resolved.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : resolved.substr(0, slash));
    place.leaf = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    place.dir = open_retrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that may be searched and written but not listed is still
    // a place for the temporary file.
    if (place.dir < 0 && errno == EACCES) {
        place.dir = open_retrying(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return place.dir < 0 ? errno : 0;
}

// In an append-only directory a name can be made but neither renamed over
// another nor removed: a temporary file would stay behind.
bool is_append_only(int dir) {
    unsigned flags = 0;
    if (get_flags(dir, flags) == 0) return (flags & FS_APPEND_FL) != 0;
    // A directory opened as a path only takes no ioctl.
    struct statx sx {};
    return ::statx(dir, "", AT_EMPTY_PATH, 0, &sx) == 0 && (sx.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// "." + leaf + ".brax-PID", or, when that is longer than the directory
// allows, the leaf cut at a character boundary and followed by "~" and a hash
// of the whole leaf, so that long names with a common beginning get
// different temporary names. Empty when not even that fits.
std::string temporary_name(const Place& place) {
    const long most = ::fpathconf(place.dir, _PC_NAME_MAX);
    const std::size_t limit = most > 0 ? std::min(static_cast<std::size_t>(most), NAME_LIMIT) : NAME_LIMIT;
    const std::string suffix = ".brax-" + std::to_string(::getpid());
    const std::string& leaf = place.leaf;
    if (1 + leaf.size() + suffix.size() <= limit) return "." + leaf + suffix;

    constexpr std::size_t HASH_DIGITS = 16;
    const std::size_t fixed = 1 + 1 + HASH_DIGITS + suffix.size();
    if (fixed >= limit) return {};
    // Whole UTF-8 sequences (an invalid byte counts as one) up to the room
    // left.
    std::size_t kept = 0;
    while (kept < leaf.size()) {
        std::size_t bad = 0;
        const std::size_t length = braxwell::utf8_sequence_length(leaf, kept, &bad);
        const std::size_t step = length != 0 ? length : bad;
        if (kept + step > limit - fixed) break;
        kept += step;
    }
    // FNV-1a.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : leaf) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    std::string digits(HASH_DIGITS, '0');
    for (std::size_t i = HASH_DIGITS; i-- > 0; hash >>= 4) digits[i] = "0123456789abcdef"[hash & 0xF];
    return "." + leaf.substr(0, kept) + "~" + digits + suffix;
}

struct Temporary {
    int fd = -1;
    bool anonymous = false;  // made with O_TMPFILE: it has no name until linked
    int slot = -1;           // its name's slot, once it has one
};

// Closes a temporary file that is not used and removes its name if it has
// one.
void discard(Temporary& t, const Place& place, const std::string& name) {
    close_fd(t.fd);
    if (!t.anonymous || t.slot >= 0) {
        SignalsBlocked blocked;
        begin_name_change(t.slot);
        ::unlinkat(place.dir, name.c_str(), 0);
        unregister_temporary(t.slot);
        t.slot = -1;
    }
}

// A new private file in the directory: nameless where the file system
// allows it (a run killed at any moment then leaves nothing behind),
// otherwise under name, created exclusively. Fails when neither can be made.
bool create_temporary(const Place& place, const std::string& name, Temporary& t) {
    // A nameless file gets its name through /proc (linkat with AT_EMPTY_PATH
    // would need a privilege).
    if (has_proc_fds()) {
        t.fd = openat_retrying(place.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (t.fd >= 0) {
            t.anonymous = true;
            return true;
        }
    }
    SignalsBlocked blocked;
    t.slot = register_temporary(place.dir, name);
    t.fd = openat_retrying(place.dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    name_made(t.slot, t.fd >= 0);
    if (t.fd < 0) {
        t.slot = -1;
        return false;
    }
    t.anonymous = false;
    return true;
}

// Gives a nameless temporary file its name. EEXIST when the name is taken.
int link_temporary(Temporary& t, const Place& place, const std::string& name) {
    const std::string self = proc_fd_path(t.fd);
    t.slot = register_temporary(place.dir, name);
    if (::linkat(AT_FDCWD, self.c_str(), place.dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_made(t.slot, true);
        return 0;
    }
    const int err = errno;
    name_made(t.slot, false);
    t.slot = -1;
    return err;
}

// The file as read must still stand at its name in its directory,
// unchanged: same device and inode, size, times and bytes.
int check_unchanged(const LockedFile& file, const Place& place) {
    struct stat now {};
    if (::fstatat(place.dir, place.leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? FILE_CHANGED : errno;
    }
    if (now.st_dev != file.st.st_dev || now.st_ino != file.st.st_ino) return FILE_CHANGED;
    if (::fstat(file.fd, &now) != 0) return errno;
    if (now.st_size != file.st.st_size || !same_time(now.st_mtim, file.st.st_mtim) ||
        !same_time(now.st_ctim, file.st.st_ctim)) {
        return FILE_CHANGED;
    }
    bool same = false;
    if (const int err = holds_exactly(file.fd, file.text, same); err != 0) return err;
    return same ? 0 : FILE_CHANGED;
}

// Whether the file may be replaced by a new one at all: it has no other
// names, its owner can be given to a new file (brax runs as root or owns
// it), and a temporary file can be renamed away in its directory.
bool may_replace(const struct stat& st, const Place& place) {
    const uid_t me = ::geteuid();
    return st.st_nlink == 1 && (me == 0 || st.st_uid == me) && !is_append_only(place.dir);
}

enum class Via : unsigned char { Temporary, Direct };

// Replaces the file through a temporary file. Sets via to Direct, without an
// error, when the temporary file could not be made or given the file's
// identity, or its name is taken: the caller then writes directly.
int replace_through_temporary(const LockedFile& file, const Place& place, const struct stat& st, std::string_view text,
                              Via& via) {
    via = Via::Direct;
    const std::string name = temporary_name(place);
    if (name.empty()) return 0;
    Temporary t;
    if (!create_temporary(place, name, t)) return 0;
    if (!give_identity(file.fd, st, t.fd)) {
        discard(t, place, name);
        return 0;
    }
    via = Via::Temporary;
    int err = write_all(t.fd, text);
    if (err == 0 && ::fsync(t.fd) != 0) err = errno;
    if (err != 0) {
        discard(t, place, name);
        return err;
    }
    err = check_unchanged(file, place);
    if (err != 0) {
        discard(t, place, name);
        return err;
    }
    // A nameless file is named only now, right before the rename: a run
    // killed outright (SIGKILL) leaves a temporary file only if it dies
    // between these two calls.
    SignalsBlocked blocked;
    if (t.anonymous) {
        err = link_temporary(t, place, name);
        if (err == EEXIST) {
            // A leftover holds the name: it stays, and the file is written
            // directly.
            close_fd(t.fd);
            via = Via::Direct;
            return 0;
        }
        if (err != 0) {
            close_fd(t.fd);
            return err;
        }
    }
    begin_name_change(t.slot);
    if (::renameat(place.dir, name.c_str(), place.dir, place.leaf.c_str()) != 0) {
        err = errno;
        ::unlinkat(place.dir, name.c_str(), 0);
    }
    unregister_temporary(t.slot);
    // The text is on disk already (fsync): closing cannot lose it.
    close_fd(t.fd);
    return err;
}

}  // namespace

LockedFile::~LockedFile() { close_fd(fd); }

int open_locked(const std::string& path, bool follow_link, bool stop_at_nul, LockedFile& file) {
    if (const int err = resolve(path, follow_link, file.resolved); err != 0) return err;
    // A run that waited for the lock while another run replaced the file
    // opens the new file once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        close_fd(file.fd);
        file.fd = open_retrying(file.resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (file.fd < 0) return errno;
        clear_nonblock(file.fd);
        while (::flock(file.fd, LOCK_EX) != 0) {
            // A file system without locks (some network ones) still gets the
            // check before the write.
            if (errno != EINTR) break;
        }
        struct stat at_path {};
        if (::fstat(file.fd, &file.st) != 0) return errno;
        if (::lstat(file.resolved.c_str(), &at_path) != 0) {
            if (errno != ENOENT) return errno;
            continue;
        }
        if (at_path.st_dev != file.st.st_dev || at_path.st_ino != file.st.st_ino) continue;
        file.text.clear();
        return read_all(file.fd, file.text, stop_at_nul);
    }
    return FILE_CHANGED;
}

int write_in_place(const LockedFile& file, std::string_view text) {
    Place place;
    if (const int err = open_place(file.resolved, place); err != 0) return err;
    // Opened for writing without creating or truncating, which also tells
    // whether the file may be written at all. The locked file itself is
    // reopened where /proc allows it, so that whatever took its name
    // meanwhile (a device, another file) is never opened.
    int fd = has_proc_fds()
                 ? open_retrying(proc_fd_path(file.fd).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)
                 : openat_retrying(place.dir, place.leaf.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno;
    clear_nonblock(fd);
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && (st.st_dev != file.st.st_dev || st.st_ino != file.st.st_ino)) err = FILE_CHANGED;
    if (err == 0 && may_replace(st, place)) {
        Via via = Via::Direct;
        err = replace_through_temporary(file, place, st, text, via);
        if (via == Via::Temporary || err != 0) {
            close_fd(fd);
            return err;
        }
    }
    if (err == 0) err = check_unchanged(file, place);
    if (err == 0) err = write_directly(fd, text, file.text);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

void remove_temporaries_on_signals() {
    for (const int sig : CLEANUP_SIGNALS) {
        struct sigaction current {};
        // A signal that the caller ignores (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_reraise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &action, nullptr);
    }
}

std::string write_error_message(int err) {
    if (err == FILE_CHANGED) return "changed while formatting; not written";
    return "cannot write: " + error_text(err);
}

}  // namespace braxwell::cli
