// Helpers shared by the end-to-end tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "braxwell/braxwell.hpp"
#include "base/unicode.hpp"
#include "pipeline/lib.hpp"
#include "text/token.hpp"

namespace brax_test {

// The code tokens of a text, one text each (a dotted name's parts joined
// by "."): the layout may change white space, case and quoting, never which
// tokens stand in which order.
inline std::vector<std::string> code_token_texts(std::string_view text) {
    std::vector<std::string> out;
    for (const braxwell::Token& token : braxwell::tokenize(text)) {
        if (!token.is_code()) continue;
        if (token.kind != braxwell::TokenKind::QualifiedName) {
            out.push_back(token.text);
            continue;
        }
        std::string joined;
        for (const std::string& part : token.parts) {
            if (!joined.empty()) joined += '.';
            joined += part;
        }
        out.push_back(joined);
    }
    return out;
}

// The comments of a script, each as written but trimmed at its end, sorted
// (formatting may reorder them); those inside dollar-quoted routine and DO
// bodies count too. COPY data holds no comments.
inline std::vector<std::string> comment_texts(std::string_view text) {
    std::vector<std::string> out;
    std::vector<std::string> pending{braxwell::strip_copy_data(text)};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        for (const braxwell::Token& token : braxwell::tokenize(current)) {
            const std::string_view source = std::string_view(current).substr(token.start, token.end - token.start);
            if (token.kind == braxwell::TokenKind::Comment) {
                out.emplace_back(braxwell::trim_unicode_end(source));
            } else if (token.kind == braxwell::TokenKind::DollarQuoted && !token.parts.empty()) {
                pending.push_back(token.parts.front());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs a shell command with the given standard input; returns its exit
// status and fills out and err.
inline int run_command(const std::string& command, const std::string& input, std::string& out, std::string& err) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("brax-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    write_file(dir / "in", input);
    const std::string line = command + " < '" + (dir / "in").string() + "' > '" + (dir / "out").string() +
                             "' 2> '" + (dir / "err").string() + "'";
    const int status = std::system(line.c_str());
    out = read_file(dir / "out");
    err = read_file(dir / "err");
    std::filesystem::remove_all(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The formatted text, or a failure naming the validation error.
inline std::string format_or_fail(const std::string& text, const braxwell::FormatOptions& options,
                                  std::vector<braxwell::Warning>* warnings = nullptr) {
    auto result = braxwell::format_sql(text, options);
    if (auto* error = std::get_if<braxwell::ValidationError>(&result)) {
        return "<<validation error: " + braxwell::display_validation_error(*error) + ">>";
    }
    auto& output = std::get<braxwell::FormatOutput>(result);
    if (warnings) *warnings = output.warnings;
    return output.text;
}

// True when the PostgreSQL parser accepts the script as the validation of
// format_sql sees it.
inline bool parses(const std::string& text) {
    return !braxwell::validate_sql(braxwell::mask_psql_meta_commands(braxwell::strip_copy_data(text)));
}

}  // namespace brax_test
