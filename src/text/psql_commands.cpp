#include "text/psql_commands.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace braxwell {

namespace {

// The commands of psql 17, each with how it reads its arguments and what it
// does to the reading of the script (psql's command.c). A name that begins
// with "d" describes the catalog, one that begins with "lo_" works on large
// objects; "copy" is read in any letter case.
// clang-format off
constexpr PsqlCommandKind COMMANDS[] = {
    {"!",                PsqlArguments::WholeLine, PsqlEffect::None},
    {"?",                PsqlArguments::Normal,    PsqlEffect::None},
    {"C",                PsqlArguments::Normal,    PsqlEffect::None},
    {"H",                PsqlArguments::Normal,    PsqlEffect::None},
    {"T",                PsqlArguments::Normal,    PsqlEffect::None},
    {"a",                PsqlArguments::Normal,    PsqlEffect::None},
    {"bind",             PsqlArguments::Normal,    PsqlEffect::None},
    {"c",                PsqlArguments::Normal,    PsqlEffect::Connects},
    {"cd",               PsqlArguments::Normal,    PsqlEffect::None},
    {"connect",          PsqlArguments::Normal,    PsqlEffect::Connects},
    {"conninfo",         PsqlArguments::Normal,    PsqlEffect::None},
    {"copy",             PsqlArguments::WholeLine, PsqlEffect::Copies},
    {"copyright",        PsqlArguments::Normal,    PsqlEffect::None},
    {"crosstabview",     PsqlArguments::Normal,    PsqlEffect::Sends},
    {"d",                PsqlArguments::Normal,    PsqlEffect::None},
    {"e",                PsqlArguments::Normal,    PsqlEffect::Edits},
    {"echo",             PsqlArguments::Normal,    PsqlEffect::None},
    {"edit",             PsqlArguments::Normal,    PsqlEffect::Edits},
    {"ef",               PsqlArguments::WholeLine, PsqlEffect::Edits},
    {"elif",             PsqlArguments::Normal,    PsqlEffect::Elif},
    {"else",             PsqlArguments::Normal,    PsqlEffect::Else},
    {"encoding",         PsqlArguments::Normal,    PsqlEffect::None},
    {"endif",            PsqlArguments::Normal,    PsqlEffect::Endif},
    {"errverbose",       PsqlArguments::Normal,    PsqlEffect::None},
    {"ev",               PsqlArguments::WholeLine, PsqlEffect::Edits},
    {"f",                PsqlArguments::Normal,    PsqlEffect::None},
    {"g",                PsqlArguments::FilePipe,  PsqlEffect::Sends},
    {"gdesc",            PsqlArguments::Normal,    PsqlEffect::Describes},
    {"getenv",           PsqlArguments::Normal,    PsqlEffect::ReadsVariable},
    {"gexec",            PsqlArguments::Normal,    PsqlEffect::SendsAndRunsResults},
    {"gset",             PsqlArguments::Normal,    PsqlEffect::Sends},
    {"gx",               PsqlArguments::FilePipe,  PsqlEffect::Sends},
    {"h",                PsqlArguments::WholeLine, PsqlEffect::None},
    {"help",             PsqlArguments::WholeLine, PsqlEffect::None},
    {"html",             PsqlArguments::Normal,    PsqlEffect::None},
    {"i",                PsqlArguments::Normal,    PsqlEffect::Includes},
    {"if",               PsqlArguments::Normal,    PsqlEffect::If},
    {"include",          PsqlArguments::Normal,    PsqlEffect::Includes},
    {"include_relative", PsqlArguments::Normal,    PsqlEffect::Includes},
    {"ir",               PsqlArguments::Normal,    PsqlEffect::Includes},
    {"l",                PsqlArguments::Normal,    PsqlEffect::None},
    {"l+",               PsqlArguments::Normal,    PsqlEffect::None},
    {"list",             PsqlArguments::Normal,    PsqlEffect::None},
    {"list+",            PsqlArguments::Normal,    PsqlEffect::None},
    {"lo_",              PsqlArguments::Normal,    PsqlEffect::None},
    {"o",                PsqlArguments::FilePipe,  PsqlEffect::None},
    {"out",              PsqlArguments::FilePipe,  PsqlEffect::None},
    {"p",                PsqlArguments::Normal,    PsqlEffect::None},
    {"password",         PsqlArguments::Normal,    PsqlEffect::None},
    {"print",            PsqlArguments::Normal,    PsqlEffect::None},
    {"prompt",           PsqlArguments::Normal,    PsqlEffect::ReadsVariable},
    {"pset",             PsqlArguments::Normal,    PsqlEffect::None},
    {"q",                PsqlArguments::Normal,    PsqlEffect::Quits},
    {"qecho",            PsqlArguments::Normal,    PsqlEffect::None},
    {"quit",             PsqlArguments::Normal,    PsqlEffect::Quits},
    {"r",                PsqlArguments::Normal,    PsqlEffect::Clears},
    {"reset",            PsqlArguments::Normal,    PsqlEffect::Clears},
    {"restrict",         PsqlArguments::Normal,    PsqlEffect::Restricts},
    {"s",                PsqlArguments::Normal,    PsqlEffect::None},
    {"set",              PsqlArguments::Normal,    PsqlEffect::SetsVariable},
    {"setenv",           PsqlArguments::Normal,    PsqlEffect::SetsEnvironment},
    {"sf",               PsqlArguments::WholeLine, PsqlEffect::None},
    {"sf+",              PsqlArguments::WholeLine, PsqlEffect::None},
    {"sv",               PsqlArguments::WholeLine, PsqlEffect::None},
    {"sv+",              PsqlArguments::WholeLine, PsqlEffect::None},
    {"t",                PsqlArguments::Normal,    PsqlEffect::None},
    {"timing",           PsqlArguments::Normal,    PsqlEffect::None},
    {"unrestrict",       PsqlArguments::Normal,    PsqlEffect::Unrestricts},
    {"unset",            PsqlArguments::Normal,    PsqlEffect::UnsetsVariable},
    {"w",                PsqlArguments::FilePipe,  PsqlEffect::None},
    {"warn",             PsqlArguments::Normal,    PsqlEffect::None},
    {"watch",            PsqlArguments::Normal,    PsqlEffect::Sends},
    {"write",            PsqlArguments::FilePipe,  PsqlEffect::None},
    {"x",                PsqlArguments::Normal,    PsqlEffect::None},
    {"z",                PsqlArguments::Normal,    PsqlEffect::None},
    {"zS",               PsqlArguments::Normal,    PsqlEffect::None},
};
// clang-format on

const PsqlCommandKind* listed(std::string_view name) {
    for (const PsqlCommandKind& kind : COMMANDS) {
        if (kind.name == name) return &kind;
    }
    return nullptr;
}

// A byte psql takes into a variable's name (:name).
bool variable_byte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// The length of the variable written at pos (":name", ":'name'", ":\"name\""
// or ":{?name}"), or 0 where no variable stands there.
std::size_t variable_length(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != ':') return 0;
    std::size_t i = pos + 1;
    if (variable_byte(text[i])) {
        while (i < text.size() && variable_byte(text[i])) ++i;
        return i - pos;
    }
    const char open = text[i];
    const char close = open == '{' ? '}' : open;
    if (open != '\'' && open != '"' && open != '{') return 0;
    ++i;
    if (open == '{') {
        if (i >= text.size() || text[i] != '?') return 0;
        ++i;
    }
    const std::size_t name = i;
    while (i < text.size() && variable_byte(text[i])) ++i;
    if (i == name || i >= text.size() || text[i] != close) return 0;
    return i + 1 - pos;
}

// Where the quoted run of an argument that begins at pos (a quote or a
// backquote) ends: past its closing quote, or at the end of the line.
std::size_t quoted_end(std::string_view text, std::size_t pos, std::size_t line_end) {
    const char quote = text[pos++];
    while (pos < line_end) {
        const char c = text[pos++];
        if (quote == '\'' && c == '\\') {
            if (pos < line_end) ++pos;
        } else if (c == quote) {
            if (quote == '\'' && pos < line_end && text[pos] == '\'') {
                ++pos;
            } else {
                break;
            }
        }
    }
    return pos;
}

// Where arguments read in Normal mode end: at a backslash outside quotes,
// or at the end of the line.
std::size_t normal_arguments_end(std::string_view text, std::size_t pos, std::size_t line_end) {
    while (pos < line_end) {
        const char c = text[pos];
        if (c == '\\') break;
        if (c == ':') {
            const std::size_t variable = variable_length(text.substr(0, line_end), pos);
            pos += variable > 0 ? variable : 1;
        } else if (c == '\'' || c == '"' || c == '`') {
            pos = quoted_end(text, pos, line_end);
        } else {
            ++pos;
        }
    }
    return pos;
}

}  // namespace

const PsqlCommandKind* psql_command_kind(std::string_view name) {
    if (name.empty()) return nullptr;
    if (ascii_iequals(name, "copy")) return listed("copy");
    if (name.front() == 'd') return listed("d");
    if (name.starts_with("lo_")) return listed("lo_");
    return listed(name);
}

std::string_view psql_command_name(std::string_view text, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < text.size() && !is_ascii_space(text[end]) && text[end] != '\\') ++end;
    return text.substr(pos + 1, end - pos - 1);
}

PsqlCommandRead read_psql_command(std::string_view text, std::size_t start, std::size_t line_end, bool refused) {
    PsqlCommandRead command;
    command.start = start;
    command.name = psql_command_name(text.substr(0, line_end), start);
    if (!refused || command.name == "unrestrict") command.kind = psql_command_kind(command.name);
    const std::size_t arguments = start + 1 + command.name.size();
    std::size_t end = line_end;
    if (command.kind != nullptr && command.kind->arguments != PsqlArguments::WholeLine) {
        std::size_t first = arguments;
        while (first < line_end && is_ascii_space(text[first])) ++first;
        const bool pipe = command.kind->arguments == PsqlArguments::FilePipe && first < line_end && text[first] == '|';
        if (!pipe) end = normal_arguments_end(text, arguments, line_end);
    }
    command.arguments = text.substr(arguments, end - arguments);
    // psql swallows a "\\" after the arguments and reads on as SQL.
    if (end + 1 < line_end && text[end] == '\\' && text[end + 1] == '\\') {
        end += 2;
        command.swallowed_separator = true;
    }
    command.end = end;
    return command;
}

std::vector<PsqlArgument> psql_arguments(std::string_view text) {
    std::vector<PsqlArgument> out;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    while (true) {
        while (pos < end && is_ascii_space(text[pos])) ++pos;
        if (pos >= end || text[pos] == '\\') break;
        PsqlArgument argument;
        while (pos < end && !is_ascii_space(text[pos]) && text[pos] != '\\') {
            const char c = text[pos];
            if (const std::size_t variable = c == ':' ? variable_length(text, pos) : 0) {
                argument.from_outside = true;
                argument.value.append(text.substr(pos, variable));
                pos += variable;
            } else if (c == '`') {
                argument.from_outside = true;
                pos = quoted_end(text, pos, end);
            } else if (c == '"') {
                // Kept with its quotes.
                const std::size_t close = quoted_end(text, pos, end);
                argument.value.append(text.substr(pos, close - pos));
                pos = close;
            } else if (c == '\'') {
                ++pos;
                while (pos < end && text[pos] != '\'') {
                    if (text[pos] == '\\' && pos + 1 < end) {
                        const char e = text[pos + 1];
                        // An escape the script writes: psql reads \n, \t,
                        // octal and hexadecimal bytes, and any other byte
                        // as itself. A value that holds one is compared
                        // with no word here.
                        argument.value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                        pos += 2;
                        continue;
                    }
                    argument.value += text[pos++];
                    if (pos + 1 < end && text[pos] == '\'' && text[pos + 1] == '\'') {
                        argument.value += '\'';
                        pos += 2;
                    }
                }
                if (pos < end) ++pos;
            } else {
                argument.value += c;
                ++pos;
            }
        }
        out.push_back(std::move(argument));
    }
    return out;
}

std::optional<bool> psql_boolean(std::string_view value) {
    const auto prefix_of = [&](std::string_view word) {
        return !value.empty() && value.size() <= word.size() && ascii_iequals(word.substr(0, value.size()), value);
    };
    if (prefix_of("true") || prefix_of("yes")) return true;
    if (prefix_of("false") || prefix_of("no")) return false;
    // "o" alone is neither on nor off.
    if (value.size() >= 2 && prefix_of("on")) return true;
    if (value.size() >= 2 && prefix_of("off")) return false;
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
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

PsqlCopySource psql_copy_source(std::string_view command) {
    constexpr PsqlCopySource NONE = PsqlCopySource::Elsewhere;
    command = command.substr(0, command.find('\n'));
    if (!command.starts_with('\\')) return NONE;
    // The command's name runs to white space or the next backslash; psql
    // takes "copy" in any letter case.
    std::size_t name_end = 1;
    while (name_end < command.size() && !is_ascii_space(command[name_end]) && command[name_end] != '\\') ++name_end;
    if (!ascii_iequals(command.substr(1, name_end - 1), "copy")) return NONE;
    // [binary] { table [ . table ] [ ( columns ) ] | ( query ) } { from | to } source
    PsqlCopyArgs args{command.substr(name_end)};
    constexpr std::string_view name_delimiters = ".,()";
    auto token = args.next(name_delimiters, "\"");
    if (token && ascii_iequals(*token, "binary")) token = args.next(name_delimiters, "\"");
    if (!token) return NONE;
    if (token->starts_with('(')) {
        for (int depth = 1; depth > 0;) {
            token = args.next("()", "\"'", true);
            if (!token) return NONE;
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
    if (!token || !ascii_iequals(*token, "from")) return NONE;
    // The source: a file name (quoted or not), PROGRAM, STDIN or STDOUT
    // (the lines of the script that follow), PSTDIN or PSTDOUT (psql's own
    // standard input).
    token = args.next(";", "'");
    if (!token) return NONE;
    if (ascii_iequals(*token, "stdin") || ascii_iequals(*token, "stdout")) return PsqlCopySource::Script;
    if (ascii_iequals(*token, "pstdin") || ascii_iequals(*token, "pstdout")) return PsqlCopySource::PsqlStdin;
    return NONE;
}

bool is_psql_copy_from_stdin(std::string_view command) { return psql_copy_source(command) == PsqlCopySource::Script; }

std::optional<bool> psql_condition(std::string_view arguments) {
    std::string joined;
    for (const PsqlArgument& argument : psql_arguments(arguments)) {
        if (argument.from_outside) return std::nullopt;
        if (!joined.empty()) joined += ' ';
        joined += argument.value;
    }
    // A value psql cannot read as a boolean is false.
    return psql_boolean(joined).value_or(false);
}

std::optional<Runs> psql_boolean_variable(const std::vector<PsqlArgument>& arguments, Runs was) {
    std::string value;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].from_outside) return std::nullopt;
        value += arguments[i].value;
    }
    if (value.empty()) return Runs::Yes;
    const auto on = psql_boolean(value);
    if (!on) return was;
    return *on ? Runs::Yes : Runs::No;
}

}  // namespace braxwell
