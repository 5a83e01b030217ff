// The statement dispatcher: classifies one statement by its normalised head
// and hands it to the formatter of the first matching routing row.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/reentry.hpp"
#include "braxwell/braxwell.hpp"

namespace braxwell {

// dispatch_statement, the dispatcher's entry, is declared in base/reentry.hpp
// for the formatters that re-enter it.

// What the routes test: the start of the statement's normalised head, the
// statement itself (the CREATE TABLE route reads it), and whether it is a
// statement of the script itself. The head is whole when complete; else it
// is a prefix longer than any phrase a route looks for at its start, and a
// route that looks through the whole head asks whole_head.
struct RouteHead {
    std::string_view head;
    std::string_view text;
    bool top_level = true;
    bool complete = true;
    // whole_head's text, made on the first question.
    mutable std::optional<std::string> whole{};
};

// The whole normalised head of the statement.
std::string_view whole_head(const RouteHead& head);

// Every statement formatter: the formatted text, or nothing when it does
// not handle the statement.
using Formatter = std::optional<std::string> (*)(std::string_view text, const FormatOptions& options);

// Where a statement goes when its route's formatter declines it.
enum class OnDecline : unsigned char { Generic, NextRoute };

struct Route {
    std::string_view name;
    bool (*match)(const RouteHead& head);
    Formatter format;
    OnDecline on_decline;
};

// The routes in the order they are tried (routes.cpp); the last one takes
// every statement.
extern const std::array<Route, 51> ROUTES;

// The index of the first route at or after first whose test holds; the
// last route when none does.
std::size_t route_index(const RouteHead& head, std::size_t first);

// The final passes over a routed statement's text and, at top level, the
// ";" rule: a non-empty result that does not end in ";" (trailing white
// space aside) is trimmed at its end and gets one. A text that holds
// something kept as written (kept) is left as the formatter gave it: the
// passes cannot tell the kept text from the rest.
std::string finish_statement(std::string_view formatted, bool top_level, bool kept = false);

}  // namespace braxwell
