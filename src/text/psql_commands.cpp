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
                // no further.
                argument.quoted = true;
                argument.unquoted_tail = 0;
                const std::string_view written = text.substr(pos, variable);
                const std::optional<std::string>* value =
                    values && text[pos + 1] != '\'' && text[pos + 1] != '"' ? values(written.substr(1)) : nullptr;
                if (value != nullptr) {
                    argument.value.append(value->has_value() ? std::string_view(**value) : written);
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

namespace {

bool one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// Whether psql knows the catalog's description of that name (one that
// begins with "d"): the letters after the "d" tell which it is, and psql
// looks at no more of them than it needs to.
bool known_description(std::string_view name) {
    const char second = name.size() > 1 ? name[1] : '\0';
    const char third = name.size() > 2 ? name[2] : '\0';
    switch (second) {
        case '\0':
        case '+':
        case 'S':
            return true;
        case 'A':
            return third == '\0' || one_of(third, "+cfop");
        case 'e':
            return one_of(third, "stuw");
        case 'f':
            return third == '\0' || one_of(third, "+Sanptw");
        case 'F':
            return third == '\0' || one_of(third, "+dpt");
        case 'P':
            return third == '\0' || one_of(third, "+int");
        case 'r':
            return third == 'g' || name.substr(2, 2) == "ds";
        case 'R':
            return one_of(third, "ps");
        default:
            return one_of(second, "CDELOTXabcdgilmnopstuvxy");
    }
}

// An argument as a command that takes the semicolons off its end reads it:
// nothing where no quote held it and nothing is left.
std::optional<std::string> without_semicolons(const PsqlArgument& argument) {
    std::string value = argument.value;
    for (std::size_t n = argument.unquoted_tail; n > 0 && value.ends_with(';'); --n) value.pop_back();
    if (value.empty() && !argument.quoted) return std::nullopt;
    return value;
}

// The argument at index as a command that takes semicolons off reads it
// (nothing where there is none).
std::optional<std::string> stripped(const std::vector<PsqlArgument>& arguments, std::size_t index) {
    return index < arguments.size() ? without_semicolons(arguments[index]) : std::nullopt;
}

bool valid_variable_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               (c >= '0' && c <= '9') || c == '_';
    });
}

bool any_word(std::string_view value, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return ascii_iequals(value, word); });
}

bool any_name(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether value begins word, in any letter case.
bool prefix_of(std::string_view value, std::string_view word) {
    return value.size() <= word.size() && ascii_iequals(word.substr(0, value.size()), value);
}

Runs runs_if(bool succeeds) { return succeeds ? Runs::Yes : Runs::No; }

// The white space C's number readers (strtol, atoi) skip before a number:
// where it ends, and whether a byte beyond ASCII stands in it, which some
// systems' locales take for white space (the no-break space of Latin-1)
// and others do not.
struct LeadingSpace {
    std::size_t end = 0;
    bool locale = false;
};

LeadingSpace leading_space(std::string_view value) {
    LeadingSpace space;
    while (space.end < value.size() &&
           (is_ascii_space(value[space.end]) || static_cast<unsigned char>(value[space.end]) >= 0x80)) {
        space.locale = space.locale || !is_ascii_space(value[space.end]);
        ++space.end;
    }
    return space;
}

// An int as C's strtol reads it in any base (white space, a sign, 0x for
// hexadecimal, 0 for octal), with nothing after it: Maybe where the locale
// tells whether white space comes before it.
Runs psql_integer(std::string_view value) {
    const LeadingSpace space = leading_space(value);
    std::size_t i = space.end;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    int base = 10;
    if ((value.substr(i, 2) == "0x" || value.substr(i, 2) == "0X") && i + 2 < value.size() &&
        ascii_hex_value(value[i + 2]) >= 0) {
        base = 16;
        i += 2;
    } else if (value.substr(i, 1) == "0") {
        base = 8;
    }
    const std::size_t digits = i;
    constexpr long long LIMIT = 1LL << 32;
    long long number = 0;
    for (; i < value.size(); ++i) {
        const int digit = ascii_hex_value(value[i]);
        if (digit < 0 || digit >= base) break;
        number = std::min(number * base + digit, LIMIT);
    }
    if (i == digits || i != value.size() || number > (negative ? LIMIT / 2 : LIMIT / 2 - 1)) return Runs::No;
    return space.locale ? Runs::Maybe : Runs::Yes;
}

// Whether psql takes that value (what \set gives: "" where the arguments
// hold none) for one of its own variables, or nothing for a variable of the
// script's own, which takes any.
std::optional<Runs> accepts_variable(std::string_view name, std::string_view value) {
    const auto boolean = [&](std::initializer_list<std::string_view> words) {
        return runs_if(value.empty() || psql_boolean(value).has_value() || any_word(value, words));
    };
    if (any_name(name, {"AUTOCOMMIT", "ON_ERROR_STOP", "QUIET", "SINGLELINE", "SINGLESTEP", "SHOW_ALL_RESULTS",
                        "HIDE_TOAST_COMPRESSION", "HIDE_TABLEAM"})) {
        return boolean({});
    }
    if (name == "ECHO_HIDDEN") return boolean({"noexec"});
    if (name == "ON_ERROR_ROLLBACK") return boolean({"interactive"});
    if (name == "FETCH_COUNT" || name == "HISTSIZE") return psql_integer(value);
    if (name == "ECHO") return runs_if(any_word(value, {"none", "errors", "queries", "all"}));
    if (name == "COMP_KEYWORD_CASE") {
        return runs_if(any_word(value, {"lower", "upper", "preserve-lower", "preserve-upper"}));
    }
    if (name == "HISTCONTROL") return runs_if(any_word(value, {"none", "ignorespace", "ignoredups", "ignoreboth"}));
    if (name == "VERBOSITY") return runs_if(any_word(value, {"default", "verbose", "terse", "sqlstate"}));
    if (name == "SHOW_CONTEXT") return runs_if(any_word(value, {"never", "errors", "always"}));
    return std::nullopt;
}

// Whether psql takes that option of its output (\pset NAME VALUE; nothing
// where no value is given).
Runs pset_succeeds(std::string_view name, const std::optional<std::string>& value) {
    // Any value: a number as C's atoi reads it, which never fails, a text,
    // or none.
    if (any_name(name, {"border", "columns", "null", "fieldsep", "fieldsep_zero", "recordsep", "recordsep_zero", "C",
                        "title", "T", "tableattr"})) {
        return Runs::Yes;
    }
    const bool known =
        any_name(name, {"format", "linestyle", "unicode_border_linestyle", "unicode_column_linestyle",
                        "unicode_header_linestyle", "x", "expanded", "vertical", "csv_fieldsep", "numericlocale", "t",
                        "tuples_only", "footer", "pager", "pager_min_lines", "xheader_width"});
    if (!known || !value) return runs_if(known);
    const std::string_view v = *value;
    if (name == "format") {
        constexpr std::array<std::string_view, 8> FORMATS = {"aligned", "asciidoc", "csv",       "html",
                                                             "latex",   "troff-ms", "unaligned", "wrapped"};
        const auto matches = std::count_if(FORMATS.begin(), FORMATS.end(), [&](auto f) { return prefix_of(v, f); });
        return runs_if(matches == 1 || (matches == 0 && prefix_of(v, "latex-longtable")));
    }
    if (name == "linestyle")
        return runs_if(prefix_of(v, "ascii") || prefix_of(v, "old-ascii") || prefix_of(v, "unicode"));
    if (name.starts_with("unicode_")) return runs_if(prefix_of(v, "single") || prefix_of(v, "double"));
    if (any_name(name, {"x", "expanded", "vertical"})) return runs_if(ascii_iequals(v, "auto") || psql_boolean(v));
    if (name == "csv_fieldsep") return runs_if(v.size() == 1 && v != "\"" && v != "\n" && v != "\r");
    if (name == "pager") return runs_if(ascii_iequals(v, "always") || psql_boolean(v));
    if (name == "xheader_width") {
        if (any_word(v, {"full", "column", "page"})) return Runs::Yes;
        // Otherwise a number that is not 0, as C's atoi reads it.
        const LeadingSpace space = leading_space(v);
        std::size_t i = space.end;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        const std::size_t digits = i;
        bool zero = true;
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) zero = zero && v[i] == '0';
        if (i - digits > 9) return Runs::Maybe;
        if (zero) return Runs::No;
        return space.locale ? Runs::Maybe : Runs::Yes;
    }
    if (name == "pager_min_lines") return psql_integer(v);
    // numericlocale, tuples_only, footer
    return runs_if(psql_boolean(v).has_value());
}

// \g's options in parentheses: each NAME or NAME=VALUE, as \pset takes
// them.
Runs send_options_succeed(const std::vector<PsqlArgument>& arguments) {
    if (arguments.empty() || arguments[0].begins_outside) return arguments.empty() ? Runs::Yes : Runs::Maybe;
    if (!arguments[0].value.starts_with('(')) return Runs::Yes;
    Runs runs = Runs::Yes;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].from_outside) return Runs::Maybe;
        std::string_view option = arguments[i].value;
        if (i == 0) option.remove_prefix(1);
        const bool last = option.ends_with(')');
        if (last) option.remove_suffix(1);
        if (!option.empty()) {
            const std::size_t equals = option.find('=');
            std::optional<std::string> value;
            if (equals != std::string_view::npos) value = std::string(option.substr(equals + 1));
            if (pset_succeeds(option.substr(0, equals), value) == Runs::No) runs = Runs::No;
        }
        if (last) return runs;
    }
    // No right parenthesis.
    return Runs::No;
}

// \watch [[i=]SECONDS] [c=TIMES] [m=ROWS]: psql refuses an argument that is
// none of them, and one given twice; otherwise the query may fail, or run
// on for ever.
Runs watch_succeeds(const std::vector<PsqlArgument>& arguments) {
    const bool outside = std::any_of(arguments.begin(), arguments.end(), [](const auto& a) { return a.from_outside; });
    std::string given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::optional<std::string> argument = stripped(arguments, i);
        if (!argument) break;
        if (arguments[i].from_outside) continue;
        const std::size_t equals = argument->find('=');
        const std::string_view label =
            equals == std::string::npos ? "i" : std::string_view(*argument).substr(0, equals);
        const std::string_view value = std::string_view(*argument).substr(equals == std::string::npos ? 0 : equals + 1);
        const char which = label == "i" || label == "interval"   ? 'i'
                           : label == "c" || label == "count"    ? 'c'
                           : label == "m" || label == "min_rows" ? 'm'
                                                                 : '\0';
        if (which == '\0') return Runs::No;
        if (!outside && given.find(which) != std::string::npos) return Runs::No;
        given += which;
        // A number: after white space, a digit, a point or a sign (or, for
        // seconds, the first letter of "inf" or "nan").
        std::size_t at = 0;
        while (at < value.size() && is_ascii_space(value[at])) ++at;
        if (at == value.size() ? which != 'i'
                               : !one_of(value[at], which == 'i' ? "0123456789.+-iInN" : "0123456789+-")) {
            return Runs::No;
        }
    }
    return Runs::Maybe;
}

// \e [FILE] [LINE] (a lone argument of digits is the line): psql refuses a
// line below 1, as C's atoi reads it, before it starts the editor.
Runs edit_succeeds(const std::vector<PsqlArgument>& arguments) {
    if (std::any_of(arguments.begin(), arguments.end(), [](const auto& a) { return a.from_outside; })) {
        return Runs::Maybe;
    }
    const std::optional<std::string> file = stripped(arguments, 0);
    std::optional<std::string> line = file ? stripped(arguments, 1) : std::nullopt;
    if (file && !line && !file->empty() && file->find_first_not_of("0123456789") == std::string::npos) line = file;
    if (!line) return Runs::Maybe;
    std::string_view number = *line;
    while (!number.empty() && is_ascii_space(number.front())) number.remove_prefix(1);
    const bool negative = number.starts_with('-');
    if (negative || number.starts_with('+')) number.remove_prefix(1);
    number = number.substr(0, std::min(number.find_first_not_of("0123456789"), number.size()));
    if (number.size() > 9) return Runs::Maybe;
    const bool positive = !negative && number.find_first_not_of('0') != std::string_view::npos;
    return positive ? Runs::Maybe : Runs::No;
}

// A \c argument as psql reads it: the semicolons off its end, then the
// double quotes taken out as from a name (a doubled one inside them stands
// for one); nothing where it is empty or "-" and no quote, backquote or
// variable stands in it, whatever the value they give.
std::optional<std::string> connect_argument(const std::vector<PsqlArgument>& arguments, std::size_t index) {
    const std::optional<std::string> written = stripped(arguments, index);
    if (!written) return std::nullopt;
    std::string value;
    bool in_quotes = false;
    for (std::size_t i = 0; i < written->size(); ++i) {
        if ((*written)[i] != '"') {
            value += (*written)[i];
        } else if (in_quotes && i + 1 < written->size() && (*written)[i + 1] == '"') {
            value += '"';
            ++i;
        } else {
            in_quotes = !in_quotes;
        }
    }
    if (!arguments[index].quoted && (value.empty() || value == "-")) return std::nullopt;
    return value;
}

// \c [-reuse-previous=BOOLEAN] [DBNAME [USER [HOST [PORT]]]]: psql refuses,
// before it connects, a value of -reuse-previous that is no boolean, and a
// connection string (DBNAME holding "=", or a URI) given with a user, host
// or port. Any connection may fail.
Runs connect_succeeds(const std::vector<PsqlArgument>& arguments) {
    if (!arguments.empty() && arguments[0].from_outside) return Runs::Maybe;
    std::size_t first = 0;
    constexpr std::string_view REUSE = "-reuse-previous=";
    if (const std::optional<std::string> reuse = connect_argument(arguments, 0); reuse && reuse->starts_with(REUSE)) {
        if (!psql_boolean(std::string_view(*reuse).substr(REUSE.size()))) return Runs::No;
        first = 1;
    }
    if (first < arguments.size() && arguments[first].from_outside) return Runs::Maybe;
    const std::optional<std::string> database = connect_argument(arguments, first);
    const bool connection_string =
        database && (database->find('=') != std::string::npos || database->starts_with("postgresql://") ||
                     database->starts_with("postgres://"));
    bool more = false;
    for (std::size_t k = first + 1; k < first + 4; ++k) more = more || connect_argument(arguments, k).has_value();
    return connection_string && more ? Runs::No : Runs::Maybe;
}

}  // namespace

Runs psql_command_succeeds(const PsqlCommandRead& command) {
    if (command.kind == nullptr) return Runs::No;
    const std::string_view name = command.name;
    const std::string_view kind = command.kind->name;
    const std::vector<PsqlArgument> arguments =
        scan_arguments(command.arguments, 0, command.arguments.size(), command.kind->arguments).list;
    const std::optional<std::string> first = stripped(arguments, 0);
    // Commands that nothing the script holds or not makes fail.
    if (any_name(kind,
                 {"?",     "H",        "a",     "bind",       "conninfo", "copyright", "crosstabview", "echo", "else",
                  "elif",  "encoding", "endif", "errverbose", "f",        "gdesc",     "gexec",        "gset", "h",
                  "help",  "html",     "if",    "p",          "print",    "q",         "qecho",        "quit", "r",
                  "reset", "warn",     "C",     "T"})) {
        return Runs::Yes;
    }
    // Commands that need an argument, and then touch a file, the server, the
    // terminal, the shell or a variable's value (\unrestrict: whether
    // \restrict holds, with that key).
    if (any_name(kind, {"prompt", "sf", "sf+", "sv", "sv+", "copy", "unrestrict"})) {
        return arguments.empty() ? Runs::No : Runs::Maybe;
    }
    if (any_name(kind, {"i", "include", "include_relative", "ir", "w", "write"})) return first ? Runs::Maybe : Runs::No;
    if (any_name(kind, {"o", "out"})) return first ? Runs::Maybe : Runs::Yes;
    if (kind == "d") return known_description(name) ? Runs::Maybe : Runs::No;
    if (kind == "lo_") {
        if (name == "lo_list" || name == "lo_list+") return Runs::Maybe;
        if (name == "lo_export") return stripped(arguments, 1) ? Runs::Maybe : Runs::No;
        if (name == "lo_import" || name == "lo_unlink") return first ? Runs::Maybe : Runs::No;
        return Runs::No;
    }
    if (kind == "g" || kind == "gx") return send_options_succeed(arguments);
    if (kind == "watch") return watch_succeeds(arguments);
    if (kind == "e" || kind == "edit") return edit_succeeds(arguments);
    if (kind == "x" || kind == "t" || kind == "timing") {
        // \x and \t take semicolons off; \timing reads its value as written.
        const std::optional<std::string> value =
            kind == "timing" ? (arguments.empty() ? std::nullopt : std::optional(arguments[0].value)) : first;
        if (!arguments.empty() && arguments[0].from_outside) return Runs::Maybe;
        if (kind == "timing") return runs_if(!value || psql_boolean(*value));
        return pset_succeeds(kind == "x" ? "expanded" : "tuples_only", value);
    }
    if (kind == "pset") {
        if (arguments.empty()) return Runs::Yes;
        if (arguments[0].from_outside || (arguments.size() > 1 && arguments[1].from_outside)) return Runs::Maybe;
        return pset_succeeds(arguments[0].value,
                             arguments.size() > 1 ? std::optional(arguments[1].value) : std::nullopt);
    }
    if (kind == "set" || kind == "getenv") {
        if (arguments.empty()) return runs_if(kind == "set");
        if (kind == "getenv" && arguments.size() < 2) return Runs::No;
        if (arguments[0].from_outside) return Runs::Maybe;
        if (!valid_variable_name(arguments[0].value)) return kind == "set" ? Runs::No : Runs::Maybe;
        std::string value;
        bool value_outside = kind == "getenv";
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            value += arguments[i].value;
            value_outside = value_outside || arguments[i].from_outside;
        }
        const std::optional<Runs> accepts = accepts_variable(arguments[0].value, value);
        if (!accepts) return Runs::Yes;
        return value_outside ? Runs::Maybe : *accepts;
    }
    if (kind == "unset") return arguments.empty() ? Runs::No : Runs::Yes;
    if (kind == "setenv") {
        if (arguments.empty()) return Runs::No;
        if (arguments[0].from_outside) return Runs::Maybe;
        return runs_if(arguments[0].value.find('=') == std::string::npos);
    }
    if (kind == "restrict") {
        if (!first || first->empty()) return Runs::No;
        return arguments[0].from_outside ? Runs::Maybe : Runs::Yes;
    }
    if (kind == "c" || kind == "connect") return connect_succeeds(arguments);
    // \!, \cd, \ef, \ev, \l, \password, \s, \z: a shell, a directory, an
    // editor, the server, the terminal, or the history of a session that
    // reads a terminal.
    return Runs::Maybe;
}

namespace {

// A count of \watch (c=TIMES, m=ROWS) as psql reads it: C's strtol in base
// 10, with nothing after it, from 1 to the largest int; nothing where psql
// refuses it, or where the locale tells whether white space comes before.
std::optional<std::size_t> watch_count(std::string_view value) {
    const LeadingSpace space = leading_space(value);
    if (space.locale) return std::nullopt;
    std::size_t i = space.end;
    if (i < value.size() && value[i] == '+') ++i;
    if (i == value.size() || value.find_first_not_of("0123456789", i) != std::string_view::npos) return std::nullopt;
    constexpr std::size_t LARGEST = 2147483647;
    std::size_t count = 0;
    for (; i < value.size(); ++i) {
        count = count * 10 + static_cast<std::size_t>(value[i] - '0');
        if (count > LARGEST) return std::nullopt;
    }
    if (count == 0) return std::nullopt;
    return count;
}

}  // namespace

PsqlWatchRuns psql_watch_runs(std::string_view arguments, const PsqlVariableValue& values) {
    const std::vector<PsqlArgument> read = psql_arguments(arguments, values);
    PsqlWatchRuns runs;
    bool least_rows = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].from_outside) return PsqlWatchRuns{.known = false, .times = std::nullopt};
        const std::optional<std::string> argument = stripped(read, i);
        if (!argument) break;
        const std::size_t equals = argument->find('=');
        if (equals == std::string::npos) continue;
        const std::string_view label = std::string_view(*argument).substr(0, equals);
        const bool times = label == "c" || label == "count";
        if (!times && label != "m" && label != "min_rows") continue;
        const std::optional<std::size_t> count = watch_count(std::string_view(*argument).substr(equals + 1));
        if (!count) return PsqlWatchRuns{.known = false, .times = std::nullopt};
        if (times) runs.times = *count;
        least_rows = least_rows || !times;
    }
    // A query that returns fewer rows than the least asked for ends the
    // runs after the first.
    if (least_rows) runs.times = 1;
    return runs;
}

}  // namespace braxwell
