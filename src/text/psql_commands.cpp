#include "text/psql_commands.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace braxwell {

// The name of the psql command whose backslash is at pos: up to white space
// or the next backslash.
std::string_view psql_command_name(std::string_view text, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < text.size() && !is_ascii_space(text[end]) && text[end] != '\\') ++end;
    return text.substr(pos + 1, end - pos - 1);
}

namespace {

// The arguments of psql's \copy, read one by one as psql reads them: white
// space (blank, TAB, line feed, carriage return) separates them, a
// delimiter byte is an argument of its own, a quoted argument runs to its
// closing quote (a doubled quote stands for one, and one that nothing
// closes runs to the end), and any other runs to white space, a delimiter
// or a quote.
struct PsqlCopyArgs {
    std::string_view text;
    std::size_t pos = 0;

    // e_strings: E'...' is a quoted argument too, in which a backslash
    // escapes the byte after it.
    std::optional<std::string_view> next(std::string_view delimiters, std::string_view quotes, bool e_strings = false) {
        constexpr std::string_view blanks = " \t\n\r";
        const auto in = [](std::string_view set, char c) { return set.find(c) != std::string_view::npos; };
        while (pos < text.size() && in(blanks, text[pos])) ++pos;
        if (pos == text.size()) return std::nullopt;
        const std::size_t start = pos;
        if (in(delimiters, text[pos])) return text.substr(start, ++pos - start);
        bool escapes = false;
        if (e_strings && ascii_lower(text[pos]) == 'e' && pos + 1 < text.size() && text[pos + 1] == '\'') {
            quotes = "'";
            escapes = true;
            ++pos;
        }
        if (in(quotes, text[pos])) {
            const char quote = text[pos++];
            while (pos < text.size()) {
                const char c = text[pos++];
                if ((escapes && c == '\\') || (c == quote && pos < text.size() && text[pos] == quote)) {
                    if (pos < text.size()) ++pos;
                } else if (c == quote) {
                    break;
                }
            }
            return text.substr(start, pos - start);
        }
        while (pos < text.size() && !in(blanks, text[pos]) && !in(delimiters, text[pos]) && !in(quotes, text[pos])) {
            ++pos;
        }
        return text.substr(start, pos - start);
    }
};

}  // namespace

bool is_psql_copy_from_stdin(std::string_view command) {
    command = command.substr(0, command.find('\n'));
    if (!command.starts_with('\\')) return false;
    // The command's name runs to white space or the next backslash; psql
    // takes "copy" in any letter case.
    std::size_t name_end = 1;
    while (name_end < command.size() && !is_ascii_space(command[name_end]) && command[name_end] != '\\') ++name_end;
    if (!ascii_iequals(command.substr(1, name_end - 1), "copy")) return false;
    // [binary] { table [ . table ] [ ( columns ) ] | ( query ) } { from | to } source
    PsqlCopyArgs args{command.substr(name_end)};
    constexpr std::string_view name_delimiters = ".,()";
    auto token = args.next(name_delimiters, "\"");
    if (token && ascii_iequals(*token, "binary")) token = args.next(name_delimiters, "\"");
    if (!token) return false;
    if (token->starts_with('(')) {
        for (int depth = 1; depth > 0;) {
            token = args.next("()", "\"'", true);
            if (!token) return false;
            if (token->starts_with('(')) {
                ++depth;
            } else if (token->starts_with(')')) {
                --depth;
            }
        }
    }
    token = args.next(name_delimiters, "\"");
    if (token && token->starts_with('.')) {
        // schema . table
        token = args.next(name_delimiters, "\"");
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (token && token->starts_with('(')) {
        do {
            token = args.next("()", "\"");
        } while (token && !token->starts_with(')'));
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (!token || !ascii_iequals(*token, "from")) return false;
    // The source: a file name (quoted or not), PROGRAM, STDIN or PSTDIN;
    // only STDIN reads the lines of the script that follow.
    token = args.next(";", "'");
    return token && ascii_iequals(*token, "stdin");
}

}  // namespace braxwell
