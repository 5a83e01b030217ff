// braxwell: a deterministic, idempotent formatter for PostgreSQL 17 SQL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace braxwell {

inline constexpr std::string_view VERSION = "0.55.0";
inline constexpr std::string_view GRAMMAR_MAJOR_VERSION = "17";

// The four formatting switches.
struct FormatOptions {
    bool preserve_body = false;     // keep routine and DO bodies as written
    bool strip_or_replace = false;  // drop OR REPLACE from CREATE statements
    bool strip_comments = false;    // drop the input's comments
    bool no_validate = false;       // skip the check against the PostgreSQL grammar (see format_sql)
};

enum class WarningKind : std::uint8_t {
    Statement = 0,
    RoutineBody = 1,
    Condition = 2,
    TableConstraint = 3,
    InvalidOutput = 4,
    ChangedMeaning = 5,
    // The formatted statement could not be compared with the statement as
    // written (its trees nested too deep for the comparison).
    UncheckedMeaning = 6,
    // A routine definition that psql ends before its body's END (a word END
    // in the body, such as the field of t.end, closes its BEGIN block): psql
    // sends the text up to that ";", which the server refuses.
    PsqlCut = 7,
    // A statement that reads otherwise where standard_conforming_strings is
    // off (a string of it ends elsewhere, or brax would write one of its
    // string constants otherwise), as it is where the statement stands
    // (StringsEscaped) or may be (StringsMaybeEscaped): the warning's line
    // tells where the setting last changed.
    StringsEscaped = 8,
    StringsMaybeEscaped = 9,
    // A statement after which psql reads the lines as COPY data: psql takes
    // it for a COPY ... FROM STDIN by the first words of an earlier
    // statement (it has no word outside brackets, or it is empty, after a
    // COPY ... FROM STDIN), which a layout of it could change.
    PsqlCopyData = 10,
};

// A construct that was passed through unchanged, and why.
struct Warning {
    // The text of the construct concerned, each password, connection string
    // and OPTIONS value named password in it shown as '***'.
    std::string message;
    WarningKind kind;
    // The line of the script (from 1) that the warning points to, where it
    // points to one: for StringsEscaped and StringsMaybeEscaped, where
    // standard_conforming_strings last changed; 0 otherwise.
    std::size_t line = 0;
};

struct FormatOutput {
    // Empty when the script held no statement; else ends with a line feed,
    // unless the script ends inside a string, quoted name, dollar quote or
    // comment that nothing closes (possible only without validation): that
    // last statement is kept byte for byte and the text ends where it ends.
    std::string text;
    std::vector<Warning> warnings;
};

struct ValidationError {
    std::string message;
    bool from_parser = false;  // the message comes from the PostgreSQL parser
};

using FormatResult = std::variant<FormatOutput, ValidationError>;

// Formats a whole script. Thread-safe: may run on several threads at once.
// Without validation nothing is dropped or invented: a statement the parser
// rejects is formatted only when the result holds all its tokens (each of
// its own kind), formats to itself and is rejected by the parser too, and
// is kept as written (with a Statement warning) otherwise; psql variables
// (:name, :'name', :"name") are kept as written.
// Memory that runs out, in the PostgreSQL parser too, throws std::bad_alloc:
// it never makes the input invalid nor a statement kept as written.
FormatResult format_sql(std::string_view text, const FormatOptions& options);

// The texts shown to users.
std::string display_validation_error(const ValidationError& error);
// A warning on one line, showing at most the first 200 characters of its
// construct.
std::string display_warning(const Warning& warning);

}  // namespace braxwell
