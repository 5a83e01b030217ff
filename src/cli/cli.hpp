// The pieces of the brax command shared by its modes: the message and file
// helpers, in-place rewriting and the directory mode.
#pragma once

#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace brax_cli {

// --- text and messages (io.cpp) ---

// The system's description of an errno value (thread-safe).
std::string error_text(int err);

bool is_valid_utf8(std::string_view text);

// The text with every invalid UTF-8 sequence shown as U+FFFD, for paths that
// the file system holds as raw bytes.
std::string lossy_utf8(std::string_view text);

// Writes all of data to fd, going on after interrupted and partial writes.
// Returns 0 or the errno of the failed write.
int write_all(int fd, std::string_view data);

// Writes one whole message with one call where the system allows it. A
// failure is remembered (see message_write_error) and returned.
int emit(int fd, std::string_view message);

// The first error met while writing messages to standard output or standard
// error, or 0.
int message_write_error(int fd);

// "error: {name}: {message}\n" on standard error.
void print_input_error(std::string_view name, std::string_view message);

// Reads a whole descriptor; returns 0 or the errno of the failed read.
int read_all(int fd, std::string& text);

// The message of a file or stream that is not UTF-8 text.
inline constexpr std::string_view NOT_UTF8 = "stream did not contain valid UTF-8";

// What format_input and read_and_format give: the formatted text, or the
// message of an error about the input.
struct Formatted {
    bool ok = false;
    std::string original;   // the input's text (read_and_format only)
    std::string text;       // the formatted text
    std::string error;      // the message when !ok
};

// Formats text; prints its warnings under name before returning.
Formatted format_input(std::string_view name, const std::string& text, const braxwell::FormatOptions& options);

// Reads the file at path whole and formats it; warnings and errors are under
// the path as displayed. With follow_link clear, a symbolic link in place of
// the file is not followed (the read fails).
Formatted read_and_format(const std::string& path, const braxwell::FormatOptions& options,
                          bool follow_link = true);

// --- in-place rewriting (in_place.cpp) ---

// Replaces the text of the existing file at path with text; original is the
// text the file held when it was read, put back when a direct overwrite fails
// half way. With follow_link clear, a symbolic link in place of the file's
// last path component is not followed. Returns 0 or the errno of the step
// that failed.
int write_in_place(const std::string& path, std::string_view text, std::string_view original,
                   bool follow_link = true);

// --- directory mode (dir_mode.cpp) ---

int run_directory_mode(const std::string& dir, bool check, const braxwell::FormatOptions& options);

}  // namespace brax_cli
