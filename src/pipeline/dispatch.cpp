#include "pipeline/dispatch.hpp"

#include <initializer_list>

#include "base/limits.hpp"
#include "pipeline/format_passes.hpp"
#include "base/report.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "base/unicode.hpp"

namespace braxwell {

namespace {

// The first of the words that the head begins with in keyword form.
std::optional<std::string_view> leading_keyword(std::string_view head, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (!head.starts_with(word)) continue;
        if (head.size() == word.size()) return word;
        const char c = head[word.size()];
        if (c == ' ' || c == '\t' || c == '\n' || c == ';') return word;
    }
    return std::nullopt;
}

}  // namespace

std::string normalized_head(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos)) {
            raw += " _ ";
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if ((byte & 0xC0) != 0x80) {
            // Copy the whole character that starts here; its continuation
            // bytes are passed over one by one below.
            std::size_t next = pos;
            decode_utf8(text, next);
            raw.append(text.substr(pos, next - pos));
        }
        ++pos;
    }
    return collapse_unicode_whitespace(to_lower_unicode(raw));
}

std::optional<std::string_view> statement_keyword(std::string_view head) {
    return leading_keyword(head, {"show", "set", "reset", "savepoint", "release", "rollback"});
}

std::optional<std::string_view> maintenance_keyword(std::string_view head) {
    const auto word = leading_keyword(head, {"vacuum", "analyze", "analyse", "cluster", "reindex", "lock"});
    if (word == "analyse") return std::string_view("analyze");
    return word;
}

std::optional<std::string_view> listen_keyword(std::string_view head) {
    return leading_keyword(head, {"listen", "unlisten", "notify"});
}

std::optional<std::string_view> cursor_keyword(std::string_view head) {
    return leading_keyword(head, {"declare", "fetch", "move", "close"});
}

bool is_view_head(std::string_view head) {
    if (head.starts_with("create materialized view")) return true;
    if (!head.starts_with("create ")) return false;
    std::string_view rest = head.substr(7);
    auto take = [&rest](std::string_view word) {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    take("or replace ");
    if (!take("temp ")) take("temporary ");
    take("recursive ");
    return rest == "view" || rest.starts_with("view ");
}

std::size_t route_index(const RouteHead& head, std::size_t first) {
    for (std::size_t i = first; i + 1 < ROUTES.size(); ++i) {
        if (ROUTES[i].match(head)) return i;
    }
    return ROUTES.size() - 1;
}

std::string finish_statement(std::string_view formatted, bool top_level) {
    std::string passed = run_format_passes(formatted);
    if (!top_level) return passed;
    const std::string_view trimmed = trim_unicode_end(passed);
    if (trimmed.empty() || trimmed.back() == ';') return passed;
    std::string out(trimmed);
    out += ';';
    return out;
}

namespace {

// Everything the dispatcher does to a statement without COPY inline data.
std::string dispatch_command(std::string_view text, const FormatOptions& options, bool top_level) {
    // A psql meta-command is left exactly as written.
    if (trim_unicode_start(text).starts_with('\\')) return std::string(text);
    // So is a statement that holds one after SQL, which no formatter models.
    if (has_backslash_in_code(text)) {
        record_warning(WarningKind::Statement, text);
        return std::string(text);
    }

    const std::string head = normalized_head(text);
    const RouteHead route_head{head, text, top_level};
    std::size_t route = route_index(route_head, 0);
    std::string formatted;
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
    return finish_statement(formatted, top_level);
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
