#include "base/report.hpp"

#include <algorithm>

#include <string>

#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/written_text.hpp"

namespace braxwell {

namespace {

// The library's state on a thread, besides the nesting guard's
// (limits.hpp): the warning scopes open on it, innermost last, and the
// registry through which what a formatter keeps is given back as written
// (written_text.cpp), whose keeping records the warning. A formatting runs
// on one thread, so each thread's formatting sees only its own.
struct ThreadReport {
    std::vector<std::vector<Warning>> warning_scopes;
    WrittenRegistry written;
};

thread_local ThreadReport THREAD_REPORT;

}  // namespace

WrittenRegistry& written_registry() { return THREAD_REPORT.written; }

void push_warning_scope() { THREAD_REPORT.warning_scopes.emplace_back(); }

void pop_warning_scope() {
    auto& scopes = THREAD_REPORT.warning_scopes;
    if (!scopes.empty()) scopes.pop_back();
}

std::vector<Warning> take_scope_warnings() {
    auto& scopes = THREAD_REPORT.warning_scopes;
    if (scopes.empty()) return {};
    return std::exchange(scopes.back(), {});
}

void record_warning(WarningKind kind, std::string_view text, std::size_t line) {
    auto& scopes = THREAD_REPORT.warning_scopes;
    if (scopes.empty()) return;
    scopes.back().push_back(Warning{std::string(text), kind, line});
}

std::string keep_with_warning(WarningKind kind, std::string_view text, std::size_t line) {
    std::string written = written_text(text);
    record_warning(kind, written, line);
    return written;
}

std::string keep_statement(std::string_view text) {
    const std::string written = keep_with_warning(WarningKind::Statement, text);
    return std::string(trim_sql_space(written));
}

void record_warnings(std::vector<Warning> warnings) {
    auto& scopes = THREAD_REPORT.warning_scopes;
    if (scopes.empty()) return;
    auto& scope = scopes.back();
    for (auto& w : warnings) scope.push_back(std::move(w));
}

namespace {

// A warning shows at most this many characters of its construct, so that a
// statement of megabytes does not give a line of megabytes.
constexpr std::size_t SHOWN_CHARACTERS = 200;

// The construct on one line (white space collapsed); one longer than
// SHOWN_CHARACTERS characters is cut there and followed by "..." and its
// own size.
std::string shown_construct(std::string_view text) {
    std::string shown = collapse_unicode_whitespace(text);
    std::size_t end = 0;
    for (std::size_t characters = 0; characters < SHOWN_CHARACTERS && end < shown.size(); ++characters) {
        decode_utf8(shown, end);
    }
    if (end == shown.size()) return shown;
    shown.resize(end);
    shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

}  // namespace

std::string display_warning(const Warning& warning) {
    const std::string message = shown_construct(warning.message);
    const char* word = nullptr;
    switch (warning.kind) {
        case WarningKind::Statement:
            word = "statement";
            break;
        case WarningKind::RoutineBody:
            word = "routine body";
            break;
        case WarningKind::Condition:
            word = "condition";
            break;
        case WarningKind::TableConstraint:
            word = "table constraint";
            break;
        case WarningKind::InvalidOutput:
            return "formatting this statement produced invalid SQL (a brax defect), passed through unchanged: " +
                   message;
        case WarningKind::ChangedMeaning:
            return "formatting this statement would change its meaning (a brax defect); kept as written: " + message;
        case WarningKind::UncheckedMeaning:
            return "formatting this statement could not be checked to keep its meaning (a brax limit); kept as "
                   "written: " +
                   message;
        case WarningKind::StringsEscaped:
        case WarningKind::StringsMaybeEscaped: {
            const bool sure = warning.kind == WarningKind::StringsEscaped;
            std::string said =
                sure ? "standard_conforming_strings is off here" : "standard_conforming_strings may be off here";
            if (warning.line > 0) {
                said += sure ? " (set at line " : " (it may have changed at line ";
                said += std::to_string(warning.line) + ")";
            }
            return said +
                   ", where this statement reads otherwise than with it on; passed through unchanged: " + message;
        }
        case WarningKind::PsqlCopyData:
            return "psql reads the lines after this statement as COPY data: it counts a statement without a word "
                   "outside brackets, or an empty one, as the last statement that had one, here a COPY ... FROM "
                   "STDIN; passed through unchanged: " +
                   message;
        case WarningKind::PsqlCut:
            return "psql ends this statement at its last \";\" (a word END in the body closes the BEGIN block before "
                   "the body's own END), so the server refuses what psql sends; passed through unchanged: " +
                   message;
    }
    return std::string(word) + " not modeled by the engine, passed through unchanged: " + message;
}

bool has_warning_of_kind(std::span<const Warning> warnings, WarningKind kind) {
    return std::ranges::any_of(warnings, [kind](const Warning& w) { return w.kind == kind; });
}

}  // namespace braxwell
