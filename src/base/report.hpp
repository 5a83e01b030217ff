// Warnings are collected, not logged: code records a warning into the
// innermost open scope of its own thread, and whoever opened the scope
// decides what to do with it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "braxwell/braxwell.hpp"

namespace braxwell {

void push_warning_scope();
void pop_warning_scope();
// Takes the warnings out of the innermost scope (empty when none is open).
std::vector<Warning> take_scope_warnings();

void record_warning(WarningKind kind, std::string_view text, std::size_t line = 0);
// record_warning, then the text itself: how a formatter keeps a statement
// or a piece of one as written. The text is the one the script wrote, not
// the rewrites the formatter read (written_text, base/written_text.hpp).
std::string keep_with_warning(WarningKind kind, std::string_view text, std::size_t line = 0);
// What a formatter gives for a statement its route gave it that it cannot
// write, and that nothing after the route would write well: the statement,
// trimmed, with a Statement warning. A statement of a form that a later
// route or the generic formatter writes is declined by returning nothing.
std::string keep_statement(std::string_view text);
void record_warnings(std::vector<Warning> warnings);
// True when one of the warnings is of the kind.
bool has_warning_of_kind(std::span<const Warning> warnings, WarningKind kind);

// Runs step inside a new scope; returns its value and what it recorded.
template <typename Step>
auto collect_warnings(Step&& step) {
    struct ScopeGuard {
        ScopeGuard() { push_warning_scope(); }
        ~ScopeGuard() { pop_warning_scope(); }
        ScopeGuard(const ScopeGuard&) = delete;
        ScopeGuard& operator=(const ScopeGuard&) = delete;
    } guard;
    auto value = std::forward<Step>(step)();
    std::vector<Warning> warnings = take_scope_warnings();
    return std::pair{std::move(value), std::move(warnings)};
}

}  // namespace braxwell
