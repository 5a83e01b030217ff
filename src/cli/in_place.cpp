// Rewriting an existing file with its formatted text. Where the file allows
// it, the text goes to a temporary file beside it that is flushed and renamed
// over it, so the file holds its old or its new text at every moment. A file
// with other names (hard links) or another owner keeps its identity: it is
// overwritten through the descriptor that was opened and checked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "cli/cli.hpp"

namespace brax_cli {

namespace {

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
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

// Overwrites the open file from its start and cuts it to the new length.
// When that fails, the original text is put back, so that the file is not
// left cut short or half written.
int write_directly(int fd, std::string_view text, std::string_view original) {
    int err = pwrite_all(fd, text);
    if (err == 0) err = truncate_to(fd, text.size());
    if (err != 0) {
        pwrite_all(fd, original);
        truncate_to(fd, original.size());
    }
    return err;
}

// Replaces the file through a temporary file. Sets used when the temporary
// file could be created; when it could not, the caller writes directly.
int replace_through_temporary(const std::string& resolved, const struct stat& st, std::string_view text,
                              bool& used) {
    const std::size_t slash = resolved.find_last_of('/');
    const std::string directory = resolved.substr(0, slash + 1);
    const std::string name = resolved.substr(slash + 1);
    const std::string temporary = directory + "." + name + ".brax-" + std::to_string(::getpid());

    // Created private; it takes the file's group and permission bits before
    // any text is written, so a private file's text is never readable by
    // others, not even for a moment.
    const int fd = open_retrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        used = false;
        return 0;
    }
    used = true;
    // The group is kept where the process may give it; the owner is the
    // process's own, as checked by the caller.
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    int err = 0;
    if (::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
    if (err == 0) err = write_all(fd, text);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0 && ::rename(temporary.c_str(), resolved.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(temporary.c_str());
    return err;
}

}  // namespace

int write_in_place(const std::string& path, std::string_view text, std::string_view original, bool follow_link) {
    std::string resolved;
    if (const int err = resolve(path, follow_link, resolved); err != 0) return err;

    // Opened without creating or truncating. O_NONBLOCK only keeps a FIFO
    // without a reader from holding the open; it is cleared at once.
    const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | (follow_link ? 0 : O_NOFOLLOW);
    const int fd = open_retrying(resolved.c_str(), flags);
    if (fd < 0) return errno;
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (st.st_nlink == 1 && st.st_uid == ::geteuid()) {
        bool used = false;
        const int err = replace_through_temporary(resolved, st, text, used);
        if (used) {
            ::close(fd);
            return err;
        }
    }
    int err = write_directly(fd, text, original);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

}  // namespace brax_cli
