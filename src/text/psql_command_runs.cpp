// Whether psql runs a command it read, judged by the command alone: the
// values each command takes, as psql 17 reads them (psql_commands.hpp).
#include "base/ascii.hpp"
#include "text/psql_commands.hpp"
#include "text/scan.hpp"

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

// Either of two answers: the one, where both are the same.
Runs either_runs(Runs a, Runs b) { return a == b ? a : Runs::Maybe; }

bool is_digit(char c) { return has_byte_class(c, BYTE_DIGIT); }

// Where a run of digits (hexadecimal ones where hex) from pos ends.
std::size_t digits_end(std::string_view text, std::size_t pos, bool hex = false) {
    while (pos < text.size() && (hex ? ascii_hex_value(text[pos]) >= 0 : is_digit(text[pos]))) ++pos;
    return pos;
}

// Whether the text is C's "nan" or "nan(...)" (letters, digits and "_" in
// the brackets), in any case.
bool is_nan_text(std::string_view text) {
    if (text.size() < 3 || !ascii_iequals(text.substr(0, 3), "nan")) return false;
    if (text.size() == 3) return true;
    if (text[3] != '(' || text.back() != ')') return false;
    return std::all_of(text.begin() + 4, text.end() - 1, [](char c) {
        return c == '_' || is_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
    });
}

// \watch's interval as C's strtod reads it where the locale's decimal point
// is the byte given: No where psql refuses it (not all of it a number, a
// number below 0, one beyond a double's range), Yes where psql takes it and
// its timer takes the seconds, Maybe where the system tells: a byte beyond
// ASCII in the white space before it, infinity or not a number, a number so
// large that psql's count of milliseconds (a C long) may overflow, which its
// timer then refuses and the query is not sent, one below a double's normal
// range (whether strtod then reports it out of range is the C library's).
Runs interval_read_with(std::string_view value, char point) {
    const LeadingSpace space = leading_space(value);
    std::size_t i = space.end;
    const bool negative = i < value.size() && value[i] == '-';
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    const std::string_view rest = value.substr(i);
    const bool nan = is_nan_text(rest);
    if (nan || ascii_iequals(rest, "inf") || ascii_iequals(rest, "infinity"))
        return negative && !nan ? Runs::No : Runs::Maybe;
    const bool hex =
        (rest.starts_with("0x") || rest.starts_with("0X")) && rest.size() > 2 &&
        (ascii_hex_value(rest[2]) >= 0 || (rest[2] == point && rest.size() > 3 && ascii_hex_value(rest[3]) >= 0));
    if (hex) i += 2;
    // The mantissa's digits, before and after the point, and where its first
    // digit that is not 0 stands among them.
    const std::size_t whole = i;
    i = digits_end(value, i, hex);
    const std::size_t whole_end = i;
    std::size_t fraction = i;
    if (i < value.size() && value[i] == point && (i > whole || digits_end(value, i + 1, hex) > i + 1)) {
        fraction = i + 1;
        i = digits_end(value, fraction, hex);
    }
    // strtod reads no number: it takes the text only where there is none.
    if (i == whole && fraction == whole) return value.empty() ? Runs::Yes : Runs::No;
    const std::size_t mantissa_end = i;
    long long exponent = 0;
    const char mark = hex ? 'p' : 'e';
    if (i < value.size() && ascii_lower(value[i]) == mark) {
        std::size_t e = i + 1;
        const bool below = e < value.size() && value[e] == '-';
        if (e < value.size() && (value[e] == '+' || value[e] == '-')) ++e;
        if (digits_end(value, e) > e) {
            for (i = e; i < value.size() && is_digit(value[i]); ++i)
                exponent = std::min(exponent * 10 + (value[i] - '0'), 100000LL);
            if (below) exponent = -exponent;
        }
    }
    if (i != value.size()) return Runs::No;
    // The place of the first digit that is not 0, as a power of ten (of
    // sixteen in hexadecimal) past the point.
    std::optional<long long> first;
    for (std::size_t k = whole; k < mantissa_end && !first; ++k) {
        if (k == whole_end) k = fraction;
        if (k < mantissa_end && (hex ? ascii_hex_value(value[k]) > 0 : value[k] > '0' && is_digit(value[k]))) {
            first = k < whole_end ? static_cast<long long>(whole_end - k) : -static_cast<long long>(k - fraction);
        }
    }
    if (!first) return space.locale ? Runs::Maybe : Runs::Yes;
    if (negative) return Runs::No;
    // The value is below the power of ten (or sixteen) given.
    const long long power = *first + (hex ? 0 : exponent);
    Runs runs = Runs::Maybe;
    if (hex) {
        // Four digits are below 65536 seconds; the exponent, in powers of two, is not weighed.
        if (fraction == whole_end && exponent == 0 && power <= 4) runs = Runs::Yes;
    } else if (power - 1 >= 309) {
        runs = Runs::No;
    } else if (power <= 6 && power - 1 >= -307) {
        runs = Runs::Yes;
    }
    return runs == Runs::Yes && space.locale ? Runs::Maybe : runs;
}
Runs watch_interval(std::string_view value) {
    // psql reads it in the locale it runs in: a decimal point or a comma.
    return either_runs(interval_read_with(value, '.'), interval_read_with(value, ','));
}

// \watch's count or least number of rows as C's strtol reads it in base 10,
// within an int: Yes where it is 1 or more, Maybe where the locale tells
// whether white space comes before it; with the number read.
struct WatchCount {
    Runs taken = Runs::No;
    std::size_t number = 0;
};
WatchCount watch_count(std::string_view value) {
    const LeadingSpace space = leading_space(value);
    std::size_t i = space.end;
    const bool negative = i < value.size() && value[i] == '-';
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    const std::size_t end = digits_end(value, i);
    constexpr long long INT_LIMIT = (1LL << 31) - 1;
    long long number = 0;
    for (std::size_t k = i; k < end; ++k) number = std::min(number * 10 + (value[k] - '0'), INT_LIMIT + 1);
    if (end == i || end != value.size() || negative || number == 0 || number > INT_LIMIT) return {};
    return WatchCount{space.locale ? Runs::Maybe : Runs::Yes, static_cast<std::size_t>(number)};
}

}  // namespace

PsqlWatch psql_watch(std::string_view arguments, const PsqlVariableValue& values) {
    const std::vector<PsqlArgument> read = psql_arguments(arguments, values);
    PsqlWatch watch;
    // psql refuses them: it sends nothing.
    const PsqlWatch refused{.sends = Runs::No, .runs_known = true, .times = std::nullopt};
    std::string given;
    bool least_rows = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::optional<std::string> argument = stripped(read, i);
        if (!argument) break;
        if (read[i].from_outside) {
            watch.sends = Runs::Maybe;
            watch.runs_known = false;
            continue;
        }
        const std::size_t equals = argument->find('=');
        const std::string_view label =
            equals == std::string::npos ? "i" : std::string_view(*argument).substr(0, equals);
        const std::string_view value = std::string_view(*argument).substr(equals == std::string::npos ? 0 : equals + 1);
        const char which = label == "i" || label == "interval"   ? 'i'
                           : label == "c" || label == "count"    ? 'c'
                           : label == "m" || label == "min_rows" ? 'm'
                                                                 : '\0';
        if (which == '\0' || given.find(which) != std::string::npos) return refused;
        given += which;
        Runs taken = Runs::Yes;
        if (which == 'i') {
            taken = watch_interval(value);
        } else {
            const WatchCount count = watch_count(value);
            taken = count.taken;
            if (which == 'c') watch.times = count.number;
            least_rows = least_rows || which == 'm';
            if (taken == Runs::Maybe) watch.runs_known = false;
        }
        if (taken == Runs::No) return refused;
        if (taken == Runs::Maybe) watch.sends = Runs::Maybe;
    }
    // A query that returns fewer rows than the least asked for ends the
    // runs after the first.
    if (least_rows) watch.times = 1;
    return watch;
}

namespace {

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

}  // namespace

std::optional<std::string> psql_connect_argument(const std::vector<PsqlArgument>& arguments, std::size_t index) {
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

namespace {

// \c [-reuse-previous=BOOLEAN] [DBNAME [USER [HOST [PORT]]]]: psql refuses,
// before it connects, a value of -reuse-previous that is no boolean, and a
// connection string (DBNAME holding "=", or a URI) given with a user, host
// or port. Any connection may fail.
Runs connect_succeeds(const std::vector<PsqlArgument>& arguments) {
    if (!arguments.empty() && arguments[0].from_outside) return Runs::Maybe;
    std::size_t first = 0;
    constexpr std::string_view REUSE = "-reuse-previous=";
    if (const std::optional<std::string> reuse = psql_connect_argument(arguments, 0);
        reuse && reuse->starts_with(REUSE)) {
        if (!psql_boolean(std::string_view(*reuse).substr(REUSE.size()))) return Runs::No;
        first = 1;
    }
    if (first < arguments.size() && arguments[first].from_outside) return Runs::Maybe;
    const std::optional<std::string> database = psql_connect_argument(arguments, first);
    const bool connection_string =
        database && (database->find('=') != std::string::npos || database->starts_with("postgresql://") ||
                     database->starts_with("postgres://"));
    bool more = false;
    for (std::size_t k = first + 1; k < first + 4; ++k) more = more || psql_connect_argument(arguments, k).has_value();
    return connection_string && more ? Runs::No : Runs::Maybe;
}

}  // namespace

std::optional<std::string> psql_restrict_key(std::string_view arguments, const PsqlVariableValue& values) {
    const std::vector<PsqlArgument> read = psql_arguments(arguments, values);
    if (read.empty() || read[0].from_outside) return std::nullopt;
    return without_semicolons(read[0]);
}

bool psql_unrestrict_matches(std::string_view arguments, std::string_view key) {
    std::size_t from = 0;
    std::size_t to = arguments.size();
    while (from < to && is_ascii_space(arguments[from])) ++from;
    while (to > from && (is_ascii_space(arguments[to - 1]) || arguments[to - 1] == ';')) --to;
    return arguments.substr(from, to - from) == key;
}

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
    // \watch: the query it sends may fail.
    if (kind == "watch") return psql_watch(command.arguments).sends == Runs::No ? Runs::No : Runs::Maybe;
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

bool psql_command_queries(const PsqlCommandKind& kind, std::string_view arguments) {
    // \encoding with no name shows the encoding psql has.
    if (kind.name == "encoding") return !psql_arguments(arguments).empty();
    return any_name(kind.name,
                    {"d", "l", "l+", "list", "list+", "lo_", "sf", "sf+", "sv", "sv+", "z", "zS", "copy", "password"});
}

}  // namespace braxwell
