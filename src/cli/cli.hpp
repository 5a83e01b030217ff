// The pieces of the brax command shared by its modes: the message and file
// helpers, in-place rewriting and the directory mode.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::cli {

// --- text and messages (io.cpp) ---

// The system's description of an errno value (thread-safe).
std::string error_text(int err);

// The text with every invalid UTF-8 sequence shown as U+FFFD, for paths that
// the file system holds as raw bytes.
std::string lossy_utf8(std::string_view text);

// A path as every message shows it: lossy_utf8, with a backslash doubled and
// a line feed, carriage return and TAB written as \n, \r and \t, and any other
// control byte as \xHH. A path so shown is one line, and a listing of paths
// one to a line reads back unambiguously.
std::string display_path(std::string_view path);

// Writes all of data to fd, going on after interrupted and partial writes.
// Returns 0 or the errno of the failed write.
int write_all(int fd, std::string_view data);

// Writes one whole message with one call where the system allows it. A
// failure is remembered (see message_write_error) and returned.
int emit(int fd, std::string_view message);

// The first error met while writing messages to standard output or standard
// error, or 0.
int message_write_error(int fd);

// "error: {name}: {message}\n" on standard error, the name as display_path
// shows it.
void print_input_error(std::string_view name, std::string_view message);

// Reads a whole descriptor; returns 0 or the errno of the failed read. With
// stop_at_nul, reading ends after the block that holds the first NUL byte:
// such a text is refused by validation whatever follows, and an endless
// source of zeros is not read into memory.
int read_all(int fd, std::string& text, bool stop_at_nul);

// The message of a file or stream that is not UTF-8 text.
inline constexpr std::string_view NOT_UTF8 = "stream did not contain valid UTF-8";

// The message of an input that memory ran out for (std::bad_alloc), at any
// step from its read to its write.
inline constexpr std::string_view OUT_OF_MEMORY = "out of memory";

// What format_input and read_and_format give: the formatted text, or the
// message of an error about the input.
struct Formatted {
    bool ok = false;
    std::string original;  // the input's text (read_and_format only)
    std::string text;      // the formatted text
    std::string error;     // the message when !ok
};

// Formats text; prints its warnings under name (as display_path shows it)
// before returning.
Formatted format_input(std::string_view name, const std::string& text, const braxwell::FormatOptions& options);

// Reads the file at path whole and formats it; warnings are under the path.
// With follow_link clear, a symbolic link in place of the file is not
// followed (the read fails).
Formatted read_and_format(const std::string& path, const braxwell::FormatOptions& options, bool follow_link = true);

// --- in-place rewriting (in_place.cpp) ---

// The error of a rewrite when the file changed between its read and its
// write (an errno value is positive).
inline constexpr int FILE_CHANGED = -1;

// The most worker threads a run uses: each may have one temporary file in
// flight, which a signal handler must be able to find.
inline constexpr std::size_t MAX_WORKERS = 256;

// A file read for rewriting, held under an exclusive advisory lock (flock)
// until it is destroyed.
struct LockedFile {
    int fd = -1;
    std::string resolved;  // canonical path, symbolic links resolved
    struct stat st {};     // status when locked, before the read
    std::string text;      // what was read

    LockedFile() = default;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile();
};

// Opens the file at path, waits for its lock and reads it whole. With
// follow_link clear, a symbolic link in place of the file's last path
// component is not followed. Returns 0, an errno value, or FILE_CHANGED when
// the file was replaced twice while the run waited.
int open_locked(const std::string& path, bool follow_link, bool stop_at_nul, LockedFile& file);

// Replaces the locked file's text with text, unless the file changed since
// it was read (FILE_CHANGED; nothing is written). Returns 0 or the error of
// the step that failed.
int write_in_place(const LockedFile& file, std::string_view text);

// "cannot write: {}", or the message of a file that changed meanwhile.
std::string write_error_message(int err);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files in flight,
// and wait for the files being overwritten directly to hold their whole new
// text, before they end the process (signals the caller ignores stay
// ignored).
void remove_temporaries_on_signals();

// What became of one file in a writing or checking mode.
enum class Outcome : unsigned char { Failed, Same, Differs };

// Reads the file at path under its lock, formats it and writes it back when
// its text changes; errors and warnings are printed under the path.
Outcome rewrite_file(const std::string& path, const braxwell::FormatOptions& options, bool follow_link);

// --- directory mode (dir_mode.cpp) ---

// Formats (or checks) every SQL file under dir and prints the summary;
// returns the exit status. A dir that is neither a directory nor one SQL
// file is a usage error (status 2), reported before any file.
int run_directory_mode(const std::string& dir, bool check, const braxwell::FormatOptions& options);

}  // namespace braxwell::cli
