// braxwell: a deterministic, idempotent formatter for PostgreSQL 17 SQL.
#pragma once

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
    bool no_validate = false;       // skip the check against the PostgreSQL grammar
};

enum class WarningKind : std::uint8_t {
    Statement = 0,
    RoutineBody = 1,
    Condition = 2,
    TableConstraint = 3,
    InvalidOutput = 4,
};

// A construct that was passed through unchanged, and why.
struct Warning {
    std::string message;  // the text of the construct concerned
    WarningKind kind;
};

struct FormatOutput {
    std::string text;  // empty when the script held no statement; else ends with a line feed
    std::vector<Warning> warnings;
};

struct ValidationError {
    std::string message;
    bool from_parser = false;  // the message comes from the PostgreSQL parser
};

using FormatResult = std::variant<FormatOutput, ValidationError>;

// Formats a whole script. Thread-safe: may run on several threads at once.
FormatResult format_sql(std::string_view text, const FormatOptions& options);

// The texts shown to users.
std::string display_validation_error(const ValidationError& error);
std::string display_warning(const Warning& warning);

}  // namespace braxwell
