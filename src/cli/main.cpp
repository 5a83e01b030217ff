// The brax command: formats SQL from standard input or a file to standard
// output, checks whether inputs are formatted, rewrites files in place, or
// works through a directory tree; it also writes its own manual page.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/unicode.hpp"
#include "braxwell/braxwell.hpp"
#include "cli/cli.hpp"

namespace {

using braxwell::cli::emit;
using braxwell::cli::error_text;
using braxwell::cli::print_input_error;

// The parsed command line, one field per argument.
struct Cli {
    bool preserve_body = false;
    bool strip_or_replace = false;
    bool strip_comments = false;
    bool in_place = false;
    bool has_dir = false;
    std::string dir;
    bool check = false;
    bool no_validate = false;
    bool man_page = false;
    bool has_input = false;
    std::string input;
};

constexpr std::string_view ABOUT = "Deterministic, idempotent PostgreSQL SQL formatter";

// What each argument does, in full: the manual page shows all of it, the
// help only its first sentence.
struct ArgumentText {
    std::string_view name;  // as written on the command line; FILE for the input
    std::string_view text;
};
constexpr ArgumentText ARGUMENT_TEXTS[] = {
    {"--preserve-body",
     "Preserve function/procedure body content (only format headers). The text of a body written as a string (a "
     "function's, a procedure's or a DO block's) comes out byte for byte, white space and a final ; included; a "
     "BEGIN ATOMIC body is indented under its header, line by line"},
    {"--strip-or-replace", "Strip \"OR REPLACE\" from CREATE statements"},
    {"--strip-comments",
     "Drop the input's SQL comments instead of preserving them. Comments are content, so they are kept by "
     "default; schema export is the context that wants them gone, where object documentation lives in COMMENT "
     "ON statements and the generated DDL carries no comments worth keeping. A comment inside a body written "
     "as a string (a function's, a procedure's or a DO block's) or inside a BEGIN ATOMIC body is part of that body "
     "and is preserved either way. By default, a comment inside a "
     "statement rides the end of the line holding the token it followed, or keeps a line of its own before "
     "the line of the token after it; none is dropped: one that cannot stand next to its token goes to the "
     "end of the nearest line that can take it, or before the statement"},
    {"--in-place", "Edit file in place (requires FILE argument). A file already formatted is not written"},
    {"--dir",
     "Process all .sql files in directory recursively (implies --in-place). Symbolic links inside it are not "
     "followed. Every file or directory that cannot be read, formatted, or written is reported, and makes the "
     "run exit 1"},
    {"--check",
     "Check whether inputs are already formatted instead of writing. Never modifies files; lists each input "
     "that differs from its formatted form on stdout and exits 1 if any do (0 if all are formatted). It is the "
     "counterpart of the check mode of other source formatters, made to gate changes in continuous "
     "integration"},
    {"--no-validate",
     "Skip PostgreSQL syntax validation. By default, input that isn't valid (or isn't Postgres-compatible) SQL "
     "is rejected with an error instead of being formatted. With this option, a statement that the parser "
     "rejects is formatted only when its tokens keep their order and kind, and its comments and psql variables "
     "their text; otherwise, or when it holds template text such as {{ }}, ${ } or #{ }, it is kept as "
     "written, with a warning"},
    {"--man-page", "Print the manual page as roff on stdout (`brax --man-page | man -l -`)"},
    {"FILE",
     "Input file (reads from stdin if not provided). Without FILE, when standard input is a terminal, the help is "
     "printed instead"},
};

// The full text of the argument of that name; every argument has one.
std::string_view full_text(std::string_view name) {
    for (const ArgumentText& a : ARGUMENT_TEXTS) {
        if (a.name == name) return a.text;
    }
    return {};
}

// The first sentence of an argument's text: the text up to the first full
// stop that ends a sentence (one followed by a blank).
std::string first_sentence(std::string_view name) {
    const std::string_view text = full_text(name);
    return std::string(text.substr(0, text.find(". ")));
}

// The command definition, built afresh for parsing, for the help shown when
// standard input is a terminal, and for the manual page. The command is
// brax; its version line names the library. The help shows one sentence an
// argument; the manual page shows their full texts.
std::unique_ptr<CLI::App> make_command(Cli& cli) {
    auto app = std::make_unique<CLI::App>(std::string(ABOUT), "brax");
    app->set_version_flag("-V,--version", "braxwell " + std::string(braxwell::VERSION));

    // Paths are shown in messages as they were given, so they must be text.
    const CLI::Validator utf8(
        [](std::string& value) {
            return braxwell::is_valid_utf8(value) ? std::string() : std::string("value is not valid UTF-8");
        },
        "", "UTF-8");

    auto flag = [&](const char* name_text, bool& target) {
        app->add_flag(name_text, target, first_sentence(name_text))->disable_flag_override();
    };
    flag("--preserve-body", cli.preserve_body);
    flag("--strip-or-replace", cli.strip_or_replace);
    flag("--strip-comments", cli.strip_comments);
    flag("--in-place", cli.in_place);
    app->add_option_function<std::string>(
           "--dir",
           [&cli](const std::string& value) {
               cli.has_dir = true;
               cli.dir = value;
           },
           first_sentence("--dir"))
        ->type_name("DIR")
        ->check(utf8);
    flag("--check", cli.check);
    flag("--no-validate", cli.no_validate);
    flag("--man-page", cli.man_page);
    app->add_option_function<std::string>(
           "FILE",
           [&cli](const std::string& value) {
               cli.has_input = true;
               cli.input = value;
           },
           first_sentence("FILE"))
        ->type_name("")
        ->check(utf8);
    return app;
}

// roff text with the characters that roff would read as markup escaped.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\e";
                break;
            case '-':
                out += "\\-";
                break;
            case '\'':
                out += "\\(aq";
                break;
            case '`':
                out += "\\(ga";
                break;
            case '.':
                if (out.empty() || out.back() == '\n') out += "\\&";
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The option as it is written: "\fB\-\-dir\fR \fIDIR\fR", "[\fIFILE\fR]".
std::string roff_usage(const CLI::Option& option) {
    if (option.get_positional()) return "[\\fI" + roff(option.get_name(true)) + "\\fR]";
    std::string names;
    for (const auto& s : option.get_snames()) {
        if (!names.empty()) names += ", ";
        names += "\\fB\\-" + roff(s) + "\\fR";
    }
    for (const auto& l : option.get_lnames()) {
        if (!names.empty()) names += ", ";
        names += "\\fB\\-\\-" + roff(l) + "\\fR";
    }
    if (option.get_expected_max() > 0) names += " \\fI" + roff(option.get_type_name()) + "\\fR";
    return names;
}

std::string manual_page() {
    Cli unused;
    const auto app = make_command(unused);
    const std::string name = roff(app->get_name());
    const std::string version = std::string(braxwell::VERSION);
    std::string page;
    page += ".TH " + name + " 1 \"\" \"" + name + " " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + name + " \\- " + roff(app->get_description()) + "\n";
    page += ".SH SYNOPSIS\n.B " + name + "\n";
    for (const CLI::Option* option : app->get_options()) {
        std::string usage = roff_usage(*option);
        if (!option->get_positional()) {
            // "[\fB\-h\fR|\fB\-\-help\fR]": alternatives joined by "|".
            std::string joined;
            for (std::size_t i = 0; i < usage.size(); ++i) {
                if (usage.compare(i, 2, ", ") == 0) {
                    joined += '|';
                    ++i;
                } else {
                    joined += usage[i];
                }
            }
            usage = "[" + joined + "]";
        }
        page += usage + "\n";
    }
    page += ".SH DESCRIPTION\n" + roff(app->get_description()) + "\n";
    page += ".SH OPTIONS\n";
    for (const CLI::Option* option : app->get_options()) {
        // The help and version options have no text of their own here.
        std::string_view text = full_text(option->get_positional() ? option->get_name(true) : option->get_name());
        const std::string description = option->get_description();
        if (text.empty()) text = description;
        page += ".TP\n" + roff_usage(*option) + "\n" + roff(text) + "\n";
    }
    page += ".SH VERSION\n" + roff(version) + "\n";
    return page;
}

int write_stdout(std::string_view text) {
    if (const int err = braxwell::cli::write_all(STDOUT_FILENO, text); err != 0) {
        print_input_error("<stdout>", "cannot write: " + error_text(err));
        return 1;
    }
    return 0;
}

int run(int argc, char** argv) {
    Cli cli;
    auto app = make_command(cli);
    try {
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help and version are written like any output, so that a failed
        // write is reported and ends with status 1.
        return write_stdout(app->help());
    } catch (const CLI::CallForAllHelp&) {
        return write_stdout(app->help("", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion& e) {
        return write_stdout(std::string(e.what()) + "\n");
    } catch (const CLI::ParseError& e) {
        // One line, like every other error; an argument quoted in the
        // message is shown as a path is.
        emit(STDERR_FILENO, "error: " + braxwell::cli::display_path(e.what()) + "\n");
        return 2;
    }

    if (cli.man_page) return write_stdout(manual_page());

    braxwell::FormatOptions options;
    options.preserve_body = cli.preserve_body;
    options.strip_or_replace = cli.strip_or_replace;
    options.strip_comments = cli.strip_comments;
    options.no_validate = cli.no_validate;

    if (cli.has_dir) {
        // A FILE beside --dir would silently go unformatted (or unchecked).
        if (cli.has_input) {
            emit(STDERR_FILENO, "error: FILE cannot be given together with --dir\n");
            return 2;
        }
        return braxwell::cli::run_directory_mode(cli.dir, cli.check, options);
    }

    if (cli.in_place && !cli.has_input) {
        emit(STDERR_FILENO, "error: --in-place requires a FILE argument\n");
        return 1;
    }

    std::string name;
    braxwell::cli::Formatted formatted;
    if (!cli.has_input) {
        if (::isatty(STDIN_FILENO)) {
            Cli unused;
            return write_stdout(make_command(unused)->help() + "\n");
        }
        name = "<stdin>";
        std::string text;
        int err = 0;
        try {
            err = braxwell::cli::read_all(STDIN_FILENO, text, !options.no_validate);
        } catch (const std::bad_alloc&) {
            print_input_error(name, braxwell::cli::OUT_OF_MEMORY);
            return 1;
        }
        if (err != 0) {
            print_input_error(name, "cannot read: " + error_text(err));
            return 1;
        }
        if (!braxwell::is_valid_utf8(text)) {
            print_input_error(name, "cannot read: " + std::string(braxwell::cli::NOT_UTF8));
            return 1;
        }
        formatted = braxwell::cli::format_input(name, text, options);
        formatted.original = std::move(text);
    } else if (cli.in_place && !cli.check) {
        braxwell::cli::remove_temporaries_on_signals();
        const auto outcome = braxwell::cli::rewrite_file(cli.input, options, true);
        return outcome == braxwell::cli::Outcome::Failed ? 1 : 0;
    } else {
        name = cli.input;
        formatted = braxwell::cli::read_and_format(cli.input, options);
    }
    if (!formatted.ok) {
        print_input_error(name, formatted.error);
        return 1;
    }

    if (cli.check) {
        if (formatted.text == formatted.original) return 0;
        const std::string shown = braxwell::cli::display_path(name);
        emit(STDOUT_FILENO, shown + "\n");
        emit(STDERR_FILENO, shown + " needs formatting\n");
        return 1;
    }
    return write_stdout(formatted.text);
}
}  // namespace

int main(int argc, char** argv) {
    // Writing into a closed pipe ends the process at once, without a message.
    ::signal(SIGPIPE, SIG_DFL);
    // A file size limit makes an oversized write fail with an error (and the
    // old text is put back) instead of killing the process half way.
    ::signal(SIGXFSZ, SIG_IGN);
    // Every statement's texts and parse trees, and the parser's own memory
    // for each check, are allocated and freed again. Left to its defaults,
    // the allocator hands that memory back to the system each time (brk,
    // madvise, munmap): a system call and a TLB flush per parse, which in
    // directory mode also stops all the other cores. Keeping it in the
    // process costs no peak memory, since it was in use just before.
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The output is written to the descriptor with write(2), never through
    // stdio. The parser's library prints through stdio's stdout when it gives
    // up on the process (which the library's error handlers around every
    // call into it prevent): whatever it may print there goes to standard
    // error, never into the formatted output.
    stdout = stderr;
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        emit(STDERR_FILENO, "error: " + std::string(braxwell::cli::OUT_OF_MEMORY) + "\n");
    } catch (const std::exception& e) {
        emit(STDERR_FILENO, std::string("error: ") + e.what() + "\n");
    }
    return 1;
}
