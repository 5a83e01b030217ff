#include "pipeline/dispatch.hpp"

#include <initializer_list>

#include "base/limits.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/written_text.hpp"
#include "pipeline/generic.hpp"
#include "text/copy_data.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "vocab/regclass_literals.hpp"

namespace braxwell {

// The routes look for phrases of up to about 40 bytes at the start of the
// head, and the byte after them; the head is read that far at least, not
// through the whole statement.
constexpr std::size_t ROUTE_HEAD_BYTES = 64;

std::size_t route_index(const RouteHead& head, std::size_t first) {
    for (std::size_t i = first; i + 1 < ROUTES.size(); ++i) {
        if (ROUTES[i].match(head)) return i;
    }
    return ROUTES.size() - 1;
}

std::string_view whole_head(const RouteHead& head) {
    if (head.complete) return head.head;
    if (!head.whole) head.whole = normalized_head(head.text);
    return *head.whole;
}

std::string finish_statement(std::string_view formatted, bool top_level, bool kept) {
    std::string passed = kept ? std::string(formatted) : canonicalize_regclass_literals(formatted);
    if (!top_level) return passed;
    const std::string_view trimmed = trim_sql_space_end(passed);
    if (trimmed.empty() || trimmed.back() == ';') return passed;
    std::string out(trimmed);
    out += ';';
    return out;
}

namespace {

// Everything the dispatcher does to a statement without COPY inline data.
std::string dispatch_command(std::string_view text, const FormatOptions& options, bool top_level) {
    // A psql meta-command is left exactly as written.
    if (trim_sql_space_start(text).starts_with('\\')) return std::string(text);
    // So is a statement that holds one after SQL, which no formatter models.
    if (has_backslash_in_code(text)) return keep_with_warning(WarningKind::Statement, text);

    const HeadPrefix head = normalized_head_prefix(text, ROUTE_HEAD_BYTES);
    const RouteHead route_head{head.head, text, top_level, head.complete};
    std::size_t route = route_index(route_head, 0);
    std::string formatted;
    const std::size_t kept_before = kept_count();
    // Each pass moves to a later route, and the last route always gives a
    // text.
    while (true) {
        if (auto result = ROUTES[route].format(text, options)) {
            formatted = std::move(*result);
            break;
        }
        if (ROUTES[route].on_decline == OnDecline::NextRoute) {
            route = route_index(route_head, route + 1);
            continue;
        }
        formatted = *format_generic_statement(text, options);
        break;
    }
    return finish_statement(formatted, top_level, kept_count() != kept_before);
}

}  // namespace

std::string dispatch_statement(std::string_view text, const FormatOptions& options, bool top_level) {
    // Statements that hold statements re-enter the dispatcher, as deep as
    // the input nests them.
    const NestingGuard depth(Nesting::Dispatch);
    if (depth.too_deep()) return keep_statement(text);
    if (const auto copy = split_copy_data(text)) {
        std::string out = dispatch_command(copy->first, options, top_level);
        out.append(copy->second);
        return out;
    }
    return dispatch_command(text, options, top_level);
}

}  // namespace braxwell
