// Messages, reading whole inputs, and the step shared by every mode: one
// input's text through format_sql with its warnings printed.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <variant>

#include "base/unicode.hpp"
#include "cli/cli.hpp"

namespace braxwell::cli {

namespace {

// First errno that emit met on each stream, 0 while none has failed. Once set, a value is not
// replaced by a later failure.
std::atomic<int> stdout_write_error{0};
std::atomic<int> stderr_write_error{0};

// strerror_r comes in two shapes; both are handled without knowing which
// one the C library declares.
[[maybe_unused]] const char* strerror_result(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
// This form may return a string of its own and leave the buffer untouched, so the returned pointer
// is what counts and the buffer is ignored.
[[maybe_unused]] const char* strerror_result(const char* result, const char*) { return result; }

// Waits until fd can take or give data again after EAGAIN on a descriptor
// that some other program left non-blocking.
void wait_ready(int fd, short events) {
    pollfd p{fd, events, 0};
    // There is no time limit. An error or hang-up on fd also ends the wait; revents is not looked
    // at because the caller repeats its read or write and gets the errno from that.
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::string error_text(int err) {
    char buffer[256] = {};
    const char* text = strerror_result(::strerror_r(err, buffer, sizeof buffer), buffer);
    // An empty or missing text falls back to the number, so 9999 could come out as "error 9999".
    if (text == nullptr || *text == '\0') return "error " + std::to_string(err);
    return text;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A length of 0 means no valid sequence starts at i, and bad then says how many bytes one
        // replacement character stands for. It must be at least 1 in that case, or the loop would
        // not advance.
        std::size_t bad = 0;
        const std::size_t n = braxwell::utf8_sequence_length(text, i, &bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// The result stays on one line and remains unambiguous: a line feed becomes \n, while a backslash
// followed by the letter n becomes \\n, because backslashes are doubled.
std::string display_path(std::string_view path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const std::string text = lossy_utf8(path);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the test for being
        // below 0x20, so the parts of multi-byte characters would be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\x";
                    // High digit first: 0x1B gives 1 and then B, written as \x1B.
                    out += HEX[byte >> 4];
                    out += HEX[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Returns 0 once everything is written, otherwise an errno value; bytes written before the failure
// stay written.
int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait_ready(fd, POLLOUT);
                continue;
            }
            return errno;
        }
        // No progress on non-empty data would repeat forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        // A write may take only part: after 4 of 10 bytes, the next turn offers the remaining 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int emit(int fd, std::string_view message) {
    const int err = write_all(fd, message);
    if (err != 0) {
        int none = 0;
        // The exchange succeeds only while the stored value is still 0, which keeps the first
        // error even when several threads fail together.
        if (fd == STDOUT_FILENO) stdout_write_error.compare_exchange_strong(none, err);
        if (fd == STDERR_FILENO) stderr_write_error.compare_exchange_strong(none, err);
    }
    return err;
}

// Knows only about failures that went through emit; a direct write_all reports its error to its
// caller alone.
int message_write_error(int fd) {
    if (fd == STDOUT_FILENO) return stdout_write_error.load();
    if (fd == STDERR_FILENO) return stderr_write_error.load();
    return 0;
}

// Only the name is escaped; the message goes out as given.
void print_input_error(std::string_view name, std::string_view message) {
    std::string line = "error: ";
    line += display_path(name);
    line += ": ";
    line += message;
    line += "\n";
    emit(STDERR_FILENO, line);
}

// Appends to text without clearing it, and returns 0 or an errno value. After an error, text still
// holds what was read before it.
int read_all(int fd, std::string& text, bool stop_at_nul) {
    struct stat st {};
    // The size is only a hint to save reallocations. The loop reads until end of input, so a file
    // that grows or reports size 0 is still read whole.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        text.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait_ready(fd, POLLIN);
                continue;
            }
            return errno;
        }
        if (n == 0) return 0;
        text.append(buffer, static_cast<std::size_t>(n));
        // The block holding the NUL has already been appended, so the caller's text contains it;
        // the rest of the input stays unread, and the result is 0 as at a normal end.
        if (stop_at_nul && std::memchr(buffer, '\0', static_cast<std::size_t>(n)) != nullptr) return 0;
    }
}

// Expects text already checked as UTF-8, which its callers do. Failures come back in error with ok
// left as it was initialised, and original is for the caller to fill in.
Formatted format_input(std::string_view name, const std::string& text, const braxwell::FormatOptions& options) {
    Formatted result;
    try {
        auto formatted = braxwell::format_sql(text, options);
        if (const auto* error = std::get_if<braxwell::ValidationError>(&formatted)) {
            result.error = "invalid SQL: " + braxwell::display_validation_error(*error);
            return result;
        }
        auto& output = std::get<braxwell::FormatOutput>(formatted);
        for (const auto& warning : output.warnings) {
            std::string line = "brax: warning: ";
            line += display_path(name);
            line += ": ";
            line += braxwell::display_warning(warning);
            line += "\n";
            emit(STDERR_FILENO, line);
        }
        result.text = std::move(output.text);
        result.ok = true;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one.
        result.error = OUT_OF_MEMORY;
    } catch (const std::exception& e) {
        result.error = std::string("cannot format: ") + e.what();
    }
    return result;
}

namespace {

// The read text checked and formatted; warnings under name.
Formatted format_read_text(std::string_view name, const std::string& text, const braxwell::FormatOptions& options) {
    if (!braxwell::is_valid_utf8(text)) {
        Formatted result;
        result.error = "cannot read: " + std::string(NOT_UTF8);
        return result;
    }
    return format_input(name, text, options);
}

Formatted read_and_format_file(const std::string& path, const braxwell::FormatOptions& options, bool follow_link) {
    Formatted result;
    // O_NONBLOCK keeps a FIFO that took the place of a collected file from
    // holding the open; it changes nothing for regular files.
    const int flags = O_RDONLY | O_CLOEXEC | (follow_link ? 0 : (O_NOFOLLOW | O_NONBLOCK));
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = "cannot read: " + error_text(errno);
        return result;
    }
    std::string text;
    // The error comes back as a value, so close cannot overwrite it before it is reported.
    const int err = read_all(fd, text, !options.no_validate);
    ::close(fd);
    if (err != 0) {
        result.error = "cannot read: " + error_text(err);
        return result;
    }
    result = format_read_text(path, text, options);
    // Must follow the assignment above, which replaces the whole result, and the formatting, which
    // still reads text. It is set even when formatting failed.
    result.original = std::move(text);
    return result;
}

Outcome rewrite_file_now(const std::string& path, const braxwell::FormatOptions& options, bool follow_link) {
    // The lock is held from the read to the write: another brax run on the
    // same file waits, and then reads what this one wrote.
    LockedFile file;
    if (const int err = open_locked(path, follow_link, !options.no_validate, file); err != 0) {
        // FILE_CHANGED is a code of its own, not an errno to pass to error_text, so it gets its
        // wording from write_error_message.
        print_input_error(path, err == FILE_CHANGED ? write_error_message(err) : "cannot read: " + error_text(err));
        return Outcome::Failed;
    }
    const Formatted r = format_read_text(path, file.text, options);
    if (!r.ok) {
        print_input_error(path, r.error);
        return Outcome::Failed;
    }
    // An already formatted file is left unwritten.
    if (r.text == file.text) return Outcome::Same;
    if (const int err = write_in_place(file, r.text); err != 0) {
        print_input_error(path, write_error_message(err));
        return Outcome::Failed;
    }
    return Outcome::Differs;
}

}  // namespace

// Covers memory running out while reading or checking; format_input handles the same failure
// during formatting itself.
Formatted read_and_format(const std::string& path, const braxwell::FormatOptions& options, bool follow_link) {
    try {
        return read_and_format_file(path, options, follow_link);
    } catch (const std::bad_alloc&) {
        Formatted result;
        result.error = OUT_OF_MEMORY;
        return result;
    }
}

// Failures are printed here, under the path, so the caller only has to turn the outcome into an
// exit status.
Outcome rewrite_file(const std::string& path, const braxwell::FormatOptions& options, bool follow_link) {
    try {
        return rewrite_file_now(path, options, follow_link);
    } catch (const std::bad_alloc&) {
        print_input_error(path, OUT_OF_MEMORY);
        return Outcome::Failed;
    }
}

}  // namespace braxwell::cli
