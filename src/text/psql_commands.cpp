#include "text/psql_commands.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

namespace braxwell {

namespace {

// The commands of psql 17, each with how it reads its arguments and what it
// does to the reading of the script (psql's command.c). A name that begins
// with "d" describes the catalog, one that begins with "lo_" works on large
// objects; "copy" is read in any letter case.
// clang-format off
constexpr PsqlCommandKind COMMANDS[] = {
    {"!",                PsqlArguments::WholeLine,       PsqlEffect::None},
    {"?",                PsqlArguments::Normal,          PsqlEffect::None},
    {"C",                PsqlArguments::Normal,          PsqlEffect::None},
    {"H",                PsqlArguments::Normal,          PsqlEffect::None},
    {"T",                PsqlArguments::Normal,          PsqlEffect::None},
    {"a",                PsqlArguments::Normal,          PsqlEffect::None},
    {"bind",             PsqlArguments::Normal,          PsqlEffect::None},
    {"c",                PsqlArguments::Normal,          PsqlEffect::Connects},
    {"cd",               PsqlArguments::Normal,          PsqlEffect::None},
    {"connect",          PsqlArguments::Normal,          PsqlEffect::Connects},
    {"conninfo",         PsqlArguments::Normal,          PsqlEffect::None},
    {"copy",             PsqlArguments::WholeLine,       PsqlEffect::Copies},
    {"copyright",        PsqlArguments::Normal,          PsqlEffect::None},
    {"crosstabview",     PsqlArguments::Normal,          PsqlEffect::Sends},
    {"d",                PsqlArguments::Normal,          PsqlEffect::None},
    {"e",                PsqlArguments::Normal,          PsqlEffect::Edits},
    {"echo",             PsqlArguments::Normal,          PsqlEffect::None},
    {"edit",             PsqlArguments::Normal,          PsqlEffect::Edits},
    {"ef",               PsqlArguments::WholeLine,       PsqlEffect::Edits},
    {"elif",             PsqlArguments::Normal,          PsqlEffect::Elif},
    {"else",             PsqlArguments::Normal,          PsqlEffect::Else},
    {"encoding",         PsqlArguments::Normal,          PsqlEffect::None},
    {"endif",            PsqlArguments::Normal,          PsqlEffect::Endif},
    {"errverbose",       PsqlArguments::Normal,          PsqlEffect::None},
    {"ev",               PsqlArguments::WholeLine,       PsqlEffect::Edits},
    {"f",                PsqlArguments::Normal,          PsqlEffect::None},
    {"g",                PsqlArguments::OptionsFilePipe, PsqlEffect::Sends},
    {"gdesc",            PsqlArguments::Normal,          PsqlEffect::Describes},
    {"getenv",           PsqlArguments::Normal,          PsqlEffect::ReadsVariable},
    {"gexec",            PsqlArguments::Normal,          PsqlEffect::SendsAndRunsResults},
    {"gset",             PsqlArguments::Normal,          PsqlEffect::Sends},
    {"gx",               PsqlArguments::OptionsFilePipe, PsqlEffect::Sends},
    {"h",                PsqlArguments::WholeLine,       PsqlEffect::None},
    {"help",             PsqlArguments::WholeLine,       PsqlEffect::None},
    {"html",             PsqlArguments::Normal,          PsqlEffect::None},
    {"i",                PsqlArguments::Normal,          PsqlEffect::Includes},
    {"if",               PsqlArguments::Normal,          PsqlEffect::If},
    {"include",          PsqlArguments::Normal,          PsqlEffect::Includes},
    {"include_relative", PsqlArguments::Normal,          PsqlEffect::Includes},
    {"ir",               PsqlArguments::Normal,          PsqlEffect::Includes},
    {"l",                PsqlArguments::Normal,          PsqlEffect::None},
    {"l+",               PsqlArguments::Normal,          PsqlEffect::None},
    {"list",             PsqlArguments::Normal,          PsqlEffect::None},
    {"list+",            PsqlArguments::Normal,          PsqlEffect::None},
    {"lo_",              PsqlArguments::Normal,          PsqlEffect::None},
    {"o",                PsqlArguments::FilePipe,        PsqlEffect::None},
    {"out",              PsqlArguments::FilePipe,        PsqlEffect::None},
    {"p",                PsqlArguments::Normal,          PsqlEffect::None},
    {"password",         PsqlArguments::Normal,          PsqlEffect::None},
    {"print",            PsqlArguments::Normal,          PsqlEffect::None},
    {"prompt",           PsqlArguments::Normal,          PsqlEffect::ReadsVariable},
    {"pset",             PsqlArguments::Normal,          PsqlEffect::None},
    {"q",                PsqlArguments::Normal,          PsqlEffect::Quits},
    {"qecho",            PsqlArguments::Normal,          PsqlEffect::None},
    {"quit",             PsqlArguments::Normal,          PsqlEffect::Quits},
    {"r",                PsqlArguments::Normal,          PsqlEffect::Clears},
    {"reset",            PsqlArguments::Normal,          PsqlEffect::Clears},
    {"restrict",         PsqlArguments::Normal,          PsqlEffect::Restricts},
    {"s",                PsqlArguments::Normal,          PsqlEffect::None},
    {"set",              PsqlArguments::Normal,          PsqlEffect::SetsVariable},
    {"setenv",           PsqlArguments::Normal,          PsqlEffect::SetsEnvironment},
    {"sf",               PsqlArguments::WholeLine,       PsqlEffect::None},
    {"sf+",              PsqlArguments::WholeLine,       PsqlEffect::None},
    {"sv",               PsqlArguments::WholeLine,       PsqlEffect::None},
    {"sv+",              PsqlArguments::WholeLine,       PsqlEffect::None},
    {"t",                PsqlArguments::Normal,          PsqlEffect::None},
    {"timing",           PsqlArguments::Normal,          PsqlEffect::None},
    {"unrestrict",       PsqlArguments::WholeLine,       PsqlEffect::Unrestricts},
    {"unset",            PsqlArguments::Normal,          PsqlEffect::UnsetsVariable},
    {"w",                PsqlArguments::FilePipe,        PsqlEffect::None},
    {"warn",             PsqlArguments::Normal,          PsqlEffect::None},
    {"watch",            PsqlArguments::Normal,          PsqlEffect::Sends},
    {"write",            PsqlArguments::FilePipe,        PsqlEffect::None},
    {"x",                PsqlArguments::Normal,          PsqlEffect::None},
    {"z",                PsqlArguments::Normal,          PsqlEffect::None},
    {"zS",               PsqlArguments::Normal,          PsqlEffect::None},
};
// clang-format on

// The table is sorted by name: a row is looked up by halves.
const PsqlCommandKind* listed(std::string_view name) {
    const auto found = std::lower_bound(std::begin(COMMANDS), std::end(COMMANDS), name,
                                        [](const PsqlCommandKind& kind, std::string_view n) { return kind.name < n; });
    return found != std::end(COMMANDS) && found->name == name ? found : nullptr;
}

// A byte psql takes into a variable's name (:name).
bool variable_byte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// The length of the variable written at pos (":name", ":'name'", ":\"name\""
// or ":{?name}"), or 0 where no variable stands there (psql then takes the
// colon as it is, and reads on after it).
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

// A variable's value as psql puts it in for :'name' (a literal: quotes
// doubled, and where a backslash stands in it, " E'" and the backslashes
// doubled too, as libpq's PQescapeLiteral writes it) or :"name" (a quoted
// name, PQescapeIdentifier's); nothing where a byte beyond ASCII stands in
// it, which the client's encoding, not told here, must take.
std::optional<std::string> quoted_value(std::string_view value, char quote) {
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::nullopt;
    }
    const bool escapes = quote == '\'' && value.find('\\') != std::string_view::npos;
    std::string out = escapes ? " E" : "";
    out += quote;
    for (const char c : value) {
        if (c == quote || (escapes && c == '\\')) out += c;
        out += c;
    }
    out += quote;
    return out;
}

bool octal_digit(char c) { return c >= '0' && c <= '7'; }

// Reads the escape at pos (a backslash with a byte after it) in a quoted
// argument as psql does, appends its byte to out, and gives where it ends.
std::size_t read_escape(std::string_view text, std::size_t pos, std::size_t end, std::string& out) {
    const char e = text[pos + 1];
    std::size_t i = pos + 2;
    if (octal_digit(e)) {
        int value = e - '0';
        for (int k = 0; k < 2 && i < end && octal_digit(text[i]); ++k) value = value * 8 + (text[i++] - '0');
        out += static_cast<char>(value);
        return i;
    }
    if (e == 'x' && i < end && ascii_hex_value(text[i]) >= 0) {
        int value = ascii_hex_value(text[i++]);
        if (i < end && ascii_hex_value(text[i]) >= 0) value = value * 16 + ascii_hex_value(text[i++]);
        out += static_cast<char>(value);
        return i;
    }
    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'b' ? '\b' : e == 'r' ? '\r' : e == 'f' ? '\f' : e;
    return i;
}

// Where the quoted run that begins at pos (a double quote or a backquote)
// ends, past its closing quote, or nothing where the line does not close
// it.
std::optional<std::size_t> closing_quote(std::string_view text, std::size_t pos, std::size_t end) {
    const std::size_t close = text.substr(0, end).find(text[pos], pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return close + 1;
}

// One argument as psql's lexer reads it, from pos on.
struct ScannedArgument {
    // Nothing where psql gives no argument: at a backslash or the end of the
    // line, or where a quote runs to the end of the line.
    std::optional<PsqlArgument> argument;
    // Where it begins, and where psql's reading stands after it.
    std::size_t start = 0;
    std::size_t end = 0;
    // A file or pipe argument that begins with "|": the rest of the line.
    bool pipe = false;
};

ScannedArgument scan_argument(std::string_view text, std::size_t pos, std::size_t line_end, bool file_pipe,
                              const PsqlVariableValue& values) {
    while (pos < line_end && is_ascii_space(text[pos])) ++pos;
    const std::size_t start = pos;
    if (pos >= line_end || text[pos] == '\\') return {std::nullopt, start, pos};
    PsqlArgument argument;
    if (file_pipe && text[pos] == '|') {
        argument.value = text.substr(pos, line_end - pos);
        return {std::move(argument), start, line_end, true};
    }
    const auto outside = [&](std::string_view written) {
        if (argument.value.empty() && !argument.from_outside) argument.begins_outside = true;
        argument.from_outside = true;
        argument.ends_outside = true;
        argument.value.append(written);
    };
    while (pos < line_end && !is_ascii_space(text[pos]) && text[pos] != '\\') {
        const char c = text[pos];
        if (c == '\'') {
            argument.quoted = true;
            argument.unquoted_tail = 0;
            argument.ends_outside = false;
            ++pos;
            while (true) {
                if (pos >= line_end) return {std::nullopt, start, line_end};
                if (text[pos] == '\'') {
                    if (pos + 1 < line_end && text[pos + 1] == '\'') {
                        argument.value += '\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                if (text[pos] == '\\' && pos + 1 < line_end) {
                    pos = read_escape(text, pos, line_end, argument.value);
                } else {
                    argument.value += text[pos++];
                }
            }
        } else if (c == '`' || c == '"') {
            const auto close = closing_quote(text, pos, line_end);
            if (!close) return {std::nullopt, start, line_end};
            argument.quoted = true;
            argument.unquoted_tail = 0;
            if (c == '`') {
                // The shell command's output, which the script does not hold
                // (in a branch that does not run, the command as written).
                outside(text.substr(pos + 1, *close - pos - 2));
            } else {
                // Kept with its quotes.
                argument.value.append(text.substr(pos, *close - pos));
                argument.ends_outside = false;
            }
            pos = *close;
        } else if (const std::size_t variable = c == ':' ? variable_length(text.substr(0, line_end), pos) : 0) {
            if (text[pos + 1] == '{') {
                // :{?name}: TRUE or FALSE, whether the variable is set.
                argument.from_outside = true;
                argument.ends_outside = false;
                argument.value += "FALSE";
            } else {
                // Kept as written: the value it has where the script does not
                // set it. psql puts a plain variable's value in as text, read
                // no further, and :'name' or :"name" quoted.
                argument.quoted = true;
                argument.unquoted_tail = 0;
                const std::string_view written = text.substr(pos, variable);
                const char quote = text[pos + 1] == '\'' || text[pos + 1] == '"' ? text[pos + 1] : '\0';
                const std::optional<std::string>* value =
                    values ? values(quote != '\0' ? written.substr(2, written.size() - 3) : written.substr(1))
                           : nullptr;
                std::optional<std::string> put;
                if (value != nullptr && !value->has_value()) {
                    put = std::string(written);
                } else if (value != nullptr) {
                    put = quote != '\0' ? quoted_value(**value, quote) : **value;
                }
                if (put) {
                    argument.value.append(*put);
                    argument.ends_outside = false;
                } else {
                    outside(written);
                }
            }
            pos += variable;
        } else {
            argument.value += c;
            argument.ends_outside = false;
            ++argument.unquoted_tail;
            ++pos;
        }
    }
    return {std::move(argument), start, pos};
}

// The arguments of a command as psql reads them, and where they end.
struct ScannedArguments {
    std::vector<PsqlArgument> list;
    std::size_t end = 0;
    bool unsure = false;
};

ScannedArguments scan_arguments(std::string_view text, std::size_t pos, std::size_t line_end, PsqlArguments mode,
                                const PsqlVariableValue& values = {}) {
    ScannedArguments out;
    if (mode == PsqlArguments::WholeLine) {
        while (pos < line_end && is_ascii_space(text[pos])) ++pos;
        if (pos < line_end) out.list.push_back(PsqlArgument{.value = std::string(text.substr(pos, line_end - pos))});
        out.end = line_end;
        return out;
    }
    // The next argument is a file or a pipe.
    bool file_pipe = mode != PsqlArguments::Normal;
    // \g's options: a first argument that begins with "(", and the ones after
    // it up to one that ends with ")"; a file or a pipe follows them.
    bool first_option = mode == PsqlArguments::OptionsFilePipe;
    bool in_options = false;
    // Whether a value the script does not hold decides where the options
    // end, and so whether a later argument that begins with "|" is a pipe.
    bool pipe_unsure = false;
    while (true) {
        ScannedArgument scanned = scan_argument(text, pos, line_end, file_pipe, values);
        pos = scanned.end;
        if (!scanned.argument) break;
        PsqlArgument& argument = *scanned.argument;
        if (pipe_unsure && text[scanned.start] == '|') out.unsure = true;
        if (scanned.pipe) {
            out.list.push_back(std::move(argument));
            break;
        }
        file_pipe = false;
        // The values as psql reads them in a branch that does not run, where
        // variables and shell commands stand as written.
        if (first_option) {
            first_option = false;
            pipe_unsure = argument.begins_outside;
            in_options = argument.value.starts_with('(');
        }
        if (in_options) {
            pipe_unsure = pipe_unsure || argument.ends_outside;
            if (argument.value.ends_with(')')) {
                in_options = false;
                file_pipe = true;
            }
        }
        out.list.push_back(std::move(argument));
    }
    out.end = pos;
    return out;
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
    if (command.kind != nullptr) {
        const ScannedArguments scanned = scan_arguments(text, arguments, line_end, command.kind->arguments);
        end = scanned.end;
        command.end_unsure = scanned.unsure;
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

std::vector<PsqlArgument> psql_arguments(std::string_view text, const PsqlVariableValue& values) {
    return scan_arguments(text, 0, text.size(), PsqlArguments::Normal, values).list;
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

std::vector<PsqlArgument> psql_command_arguments(std::string_view arguments, PsqlArguments mode) {
    return scan_arguments(arguments, 0, arguments.size(), mode).list;
}

}  // namespace braxwell
