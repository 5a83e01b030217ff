// The brax command: formats an SQL script from standard input to standard
// output.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "unicode.hpp"

namespace {

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = braxwell::decode_utf8(text, pos);
        if (cp == 0xFFFD && pos - start == 1) return false;
    }
    return true;
}

void print_input_error(std::string_view name, std::string_view message) {
    const std::string line = "error: " + std::string(name) + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Deterministic formatter for PostgreSQL SQL", "brax"};
    braxwell::FormatOptions options;
    app.add_flag("--preserve-body", options.preserve_body, "Keep function and DO bodies as written");
    app.add_flag("--strip-or-replace", options.strip_or_replace, "Remove OR REPLACE from CREATE statements");
    app.add_flag("--strip-comments", options.strip_comments, "Remove comments from the output");
    app.add_flag("--no-validate", options.no_validate, "Skip the check against the PostgreSQL grammar");
    app.set_version_flag("--version,-V", "braxwell " + std::string(braxwell::VERSION));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end with status 0; every usage error with 2.
        const int status = app.exit(e);
        return e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success) ? status : 2;
    }

    if (isatty(STDIN_FILENO)) {
        std::cout << app.help();
        return 0;
    }
    std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (std::cin.bad() || !is_valid_utf8(text)) {
        print_input_error("<stdin>", "cannot read: stream did not contain valid UTF-8");
        return 1;
    }
    auto result = braxwell::format_sql(text, options);
    if (const auto* error = std::get_if<braxwell::ValidationError>(&result)) {
        print_input_error("<stdin>", "invalid SQL: " + braxwell::display_validation_error(*error));
        return 1;
    }
    const auto& output = std::get<braxwell::FormatOutput>(result);
    for (const auto& warning : output.warnings) {
        const std::string line = "brax: warning: <stdin>: " + braxwell::display_warning(warning) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    std::fwrite(output.text.data(), 1, output.text.size(), stdout);
    if (std::fflush(stdout) != 0) {
        print_input_error("<stdout>", "cannot write: broken output stream");
        return 1;
    }
    return 0;
}
