// Whether psql runs a command it read, judged by the command alone: the
// values each command takes, as psql 17 reads them (psql_commands.hpp).
#include "base/ascii.hpp"
#include "text/psql_commands.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace braxwell {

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
    const std::vector<PsqlArgument> arguments = psql_command_arguments(command.arguments, command.kind->arguments);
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

}  // namespace braxwell
