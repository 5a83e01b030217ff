// Helpers shared by the end-to-end tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/expr_layout.hpp"
#include "pipeline/lib.hpp"
#include "pipeline/validate.hpp"
#include "text/comments.hpp"
#include "text/copy_data.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace brax_test {

// The piece written the given number of times in a row.
inline std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The text with every mark in it replaced by the word.
inline std::string replaced(std::string_view text, std::string_view mark, std::string_view word) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, from)) {
        out.append(text.substr(from, at - from));
        out.append(word);
        from = at + mark.size();
    }
    out.append(text.substr(from));
    return out;
}

// How many times the piece stands in the text, overlaps counted.
inline std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Under the sanitizers everything runs about ten times slower: the tests
// that need bulk use less of it there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t BULK_DIVISOR = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr std::size_t BULK_DIVISOR = 10;
#else
inline constexpr std::size_t BULK_DIVISOR = 1;
#endif
#else
inline constexpr std::size_t BULK_DIVISOR = 1;
#endif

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
// bodies count too, and those between the pieces of a string constant
// continued over them. COPY data holds no comments.
inline std::vector<std::string> comment_texts(std::string_view text) {
    std::vector<std::string> out;
    std::vector<std::string> pending{braxwell::strip_copy_data(text)};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        for (const braxwell::Token& token : braxwell::tokenize(current)) {
            const std::string_view source = std::string_view(current).substr(token.start, token.end - token.start);
            if (token.kind == braxwell::TokenKind::Comment) {
                out.emplace_back(braxwell::trim_sql_space_end(source));
            } else if (token.kind == braxwell::TokenKind::DollarQuoted && !token.parts.empty()) {
                pending.push_back(token.parts.front());
            } else if (token.kind == braxwell::TokenKind::StringLiteral) {
                for (const braxwell::Range& comment : braxwell::comments_between_pieces(source)) {
                    out.emplace_back(
                        braxwell::trim_sql_space_end(source.substr(comment.start, comment.end - comment.start)));
                }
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
    const std::string line = command + " < '" + (dir / "in").string() + "' > '" + (dir / "out").string() + "' 2> '" +
                             (dir / "err").string() + "'";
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
inline bool parses(const std::string& text) { return !braxwell::validate_sql(text); }

// The first piece of the script as psql's reading cuts it that begins
// before the piece ahead of it ends (a piece read twice, which the output
// would hold twice), or nothing: the pieces stand in the order of the
// script, each after the one before.
inline std::optional<std::string> piece_read_twice(std::string_view script) {
    const braxwell::ScriptReading reading = braxwell::read_script_for_validation(script);
    const char* end = script.data();
    for (const std::string_view piece : reading.statements) {
        if (piece.data() < end) return std::string(piece);
        end = piece.data() + piece.size();
    }
    return std::nullopt;
}

// What formatting without validation must keep: every statement of the input
// that the parser rejects comes out with exactly its code tokens, in order
// (matched as the driver matches them), and at most a ";" added at its end.
// Gives the first statement not found in the output, or nothing.
inline std::optional<std::string> lost_unparsable_statement(std::string_view input, std::string_view output) {
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    const auto command_of = [](std::string_view statement) {
        const auto parts = braxwell::split_copy_data(statement);
        return parts ? parts->first : statement;
    };
    std::vector<braxwell::KeyedToken> out_tokens;
    for (const std::string_view statement : braxwell::split_statements(output)) {
        const auto offset = static_cast<std::size_t>(statement.data() - output.data());
        for (auto& token :
             braxwell::keyed_code_tokens(command_of(statement), offset, braxwell::ir::format_extract_construct)) {
            out_tokens.push_back(std::move(token));
        }
    }
    std::size_t from = 0;
    for (const std::string_view statement : braxwell::split_statements(input)) {
        const std::string_view command = command_of(statement);
        std::vector<braxwell::KeyedToken> tokens =
            braxwell::keyed_code_tokens(command, 0, braxwell::ir::format_extract_construct);
        if (!tokens.empty() && tokens.back().key == ";") tokens.pop_back();
        if (tokens.empty()) continue;
        // psql commands are kept as written by rule, and what parses is the
        // parser's to vouch for. The parser judges the command from its
        // first token on, as the formatter does: the comments before it are
        // no part of it (a NUL byte in one would make the whole text fail).
        const std::string_view code = command.substr(tokens.front().start);
        if (braxwell::has_backslash_in_code(command) || braxwell::parse_check(code).parses) continue;
        std::optional<std::size_t> end;
        for (std::size_t start = from; start < out_tokens.size() && !end; ++start) {
            end = braxwell::match_written_tokens(command, tokens, output, out_tokens, start);
        }
        if (!end) return std::string(statement);
        from = *end;
    }
    return std::nullopt;
}

// The replacement a test makes in every formatted statement
// (braxwell::formatted_statement_fault), to show how the checks catch a
// formatter's fault: the first from replaced by to.
inline std::pair<std::string, std::string>& injected_fault() {
    static std::pair<std::string, std::string> fault;
    return fault;
}
inline void replace_injected_fault(std::string& formatted) {
    const auto& [from, to] = injected_fault();
    if (const auto at = formatted.find(from); at != std::string::npos) formatted.replace(at, from.size(), to);
}
// Every formatted statement from now on takes the fault.
inline void inject_fault(std::string from, std::string to) {
    injected_fault() = {std::move(from), std::move(to)};
    braxwell::formatted_statement_fault = replace_injected_fault;
}

}  // namespace brax_test
