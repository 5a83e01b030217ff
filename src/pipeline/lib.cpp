#include "pipeline/lib.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/comments.hpp"
#include "pipeline/dispatch.hpp"
#include "text/routine_text.hpp"
#include "pipeline/keyword_names.hpp"
#include "pg/pg_parser.hpp"
#include "base/report.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "base/unicode.hpp"

namespace braxwell {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim_ascii_end(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

FormatResult format_sql(std::string_view text, const FormatOptions& options) {
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    if (!options.no_validate) {
        // COPY data and psql commands are not SQL: the parser only sees the rest.
        if (auto error = validate_sql(mask_psql_meta_commands(strip_copy_data(text)))) return std::move(*error);
    }
    auto [formatted, warnings] = collect_warnings([&] { return format_script_checked(text, options); });
    return FormatOutput{std::move(formatted), std::move(warnings)};
}

std::string display_validation_error(const ValidationError& error) {
    if (!error.from_parser) return error.message;
    return error.message + " (checked against the PostgreSQL " + std::string(GRAMMAR_MAJOR_VERSION) + " grammar)";
}

namespace {

// Parsing a large script in one piece makes the parser build one huge tree;
// parsing it in runs of whole statements gives the same verdict with a
// working set that stays in cache. Each run ends with a ";" where the
// parser's lexer is back at the top level (otherwise that run fails to parse
// and the whole text is parsed after all), and valid statement lists joined
// at ";" form a valid list, so runs that all parse mean the text parses.
bool parses_in_chunks(std::string_view text, const std::vector<std::string_view>& statements) {
    constexpr std::size_t CHUNK_BYTES = 64 * 1024;
    if (text.size() <= CHUNK_BYTES) return pg::parse(text).parses;
    std::size_t start = 0;
    std::size_t next = 0;
    while (start < text.size()) {
        std::size_t end = text.size();
        for (; next < statements.size(); ++next) {
            const auto statement_end =
                static_cast<std::size_t>(statements[next].data() - text.data()) + statements[next].size();
            if (statement_end - start >= CHUNK_BYTES) {
                end = statement_end;
                ++next;
                break;
            }
        }
        if (!pg::parse(text.substr(start, end - start)).parses) return false;
        start = end;
    }
    return true;
}

}  // namespace

std::optional<ValidationError> validate_sql(std::string_view text) {
    if (is_unicode_blank(text)) return std::nullopt;
    const std::vector<std::string_view> statements = split_statements(text);
    if (!parses_in_chunks(text, statements)) {
        // The whole text gives the parser's own message.
        auto outcome = pg::parse(text);
        if (!outcome.parses) return ValidationError{std::move(outcome.error), true};
    }
    for (const auto statement : statements) {
        if (has_duplicate_body(trim_unicode(statement))) {
            return ValidationError{
                "duplicate function body specified: a routine carries both an AS body and a RETURN or BEGIN ATOMIC "
                "body, which PostgreSQL rejects",
                false};
        }
    }
    return std::nullopt;
}

std::string strip_copy_data(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const auto statement : split_statements(text)) {
        if (const auto parts = split_copy_data(statement)) {
            // The statement's leading white space and comments stay with it.
            const std::size_t command_start = static_cast<std::size_t>(parts->first.data() - statement.data());
            out.append(statement.substr(0, command_start));
            out.append(parts->first);
        } else {
            out.append(statement);
        }
    }
    return out;
}

std::string mask_psql_meta_commands(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos)) {
            out.append(text.substr(pos, segment->end - pos));
            pos = segment->end;
        } else if (text[pos] == '\\') {
            out += ';';
            const auto line_end = text.find('\n', pos);
            pos = line_end == std::string_view::npos ? text.size() : line_end;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// The script driver.

namespace {

struct LeadingComment {
    std::string_view text;  // trimmed at its end
    std::size_t newlines_before = 0;
};

bool is_skip_space(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Position of a statement's first element that is neither white space nor a
// comment (literals count as elements).
std::size_t first_element(std::string_view statement) {
    std::size_t pos = 0;
    while (pos < statement.size()) {
        const char c = statement[pos];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            ++pos;
            continue;
        }
        const auto segment = scan_segment(statement, pos);
        if (segment && (segment->kind == SegmentKind::LineComment || segment->kind == SegmentKind::BlockComment)) {
            pos = segment->end;
            continue;
        }
        break;
    }
    return pos;
}

// The shape shared by the comment-stripping and prenormalising passes: COPY
// data and psql commands are not touched.
template <typename Transform>
std::string transform_statement(std::string_view statement, Transform&& f) {
    if (const auto parts = split_copy_data(statement)) {
        const std::size_t command_end =
            static_cast<std::size_t>(parts->first.data() - statement.data()) + parts->first.size();
        std::string out = f(trim_ascii_end(statement.substr(0, command_end)));
        out.append(parts->second);
        return out;
    }
    if (has_backslash_in_code(statement)) {
        const std::size_t p = first_element(statement);
        std::string out = f(statement.substr(0, p));
        out.append(statement.substr(p));
        return out;
    }
    return f(statement);
}

// How a piece ends, as the next run's driver reads what follows it.
struct PieceEnd {
    // The last thing is a line comment: text appended to its line would be
    // part of it.
    bool line_comment = false;
    // After the last code stands a comment on a line of its own (possibly
    // after others), or the piece holds no code: it ends in comment lines,
    // not in a statement.
    bool comment_lines = true;
};

PieceEnd piece_end(std::string_view piece) {
    const std::string_view trimmed = trim_unicode_end(piece);
    PieceEnd end;
    RunCache runs;
    std::size_t pos = 0;
    while (pos < trimmed.size()) {
        if (const auto segment = scan_segment(trimmed, pos, runs)) {
            const bool comment =
                segment->kind == SegmentKind::LineComment || segment->kind == SegmentKind::BlockComment;
            if (!comment) end.comment_lines = false;
            end.line_comment = segment->kind == SegmentKind::LineComment && segment->end >= trimmed.size();
            pos = std::max(segment->end, pos + 1);
            continue;
        }
        if (trimmed[pos] == '\n') {
            end.comment_lines = true;
        } else if (!is_ascii_space(trimmed[pos])) {
            end.comment_lines = false;
        }
        end.line_comment = false;
        ++pos;
    }
    return end;
}

// A comment that stood on the line where the previous statement ended. It
// goes on a line of its own when that statement's piece ends in a line
// comment, or in comments on lines of their own: appended to one of those,
// it would be read back as part of the comments after the statement rather
// than as trailing it, and moved on the next run.
void append_trailing_comment(std::string& piece, std::string_view comment) {
    const PieceEnd end = piece_end(piece);
    if (end.line_comment || end.comment_lines) {
        piece += '\n';
    } else {
        piece.resize(trim_unicode_end(piece).size());
        piece += ' ';
    }
    piece += comment;
}

struct Driver {
    const FormatOptions& options;
    std::vector<std::string> pieces;

    void add_statement(std::size_t index, std::string_view s);
    std::string format_command(std::string_view command);
};

void Driver::add_statement(std::size_t index, std::string_view s) {
    // 1. Leading comments.
    std::vector<LeadingComment> comments;
    std::size_t pos = 0;
    std::size_t newlines = 0;
    while (true) {
        while (pos < s.size() && is_skip_space(s[pos])) {
            if (s[pos] == '\n') ++newlines;
            ++pos;
        }
        const auto segment = scan_segment(s, pos);
        if (!segment || (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment))
            break;
        comments.push_back({trim_unicode_end(s.substr(pos, segment->end - pos)), newlines});
        pos = segment->end;
        newlines = 0;
    }
    const std::size_t code_newlines = newlines;
    const std::string_view code = s.substr(pos);

    // 2. Which comments belong to the previous statement.
    std::size_t trailing = 0;
    std::size_t attached_end = 0;
    if (index > 0) {
        while (trailing < comments.size() && comments[trailing].newlines_before == 0) ++trailing;
        attached_end = trailing;
        if (trailing < comments.size() && comments[trailing].newlines_before == 1) {
            std::size_t run_end = trailing + 1;
            while (run_end < comments.size() && comments[run_end].newlines_before == 1) ++run_end;
            const bool reaches_last = run_end == comments.size();
            const std::size_t follower_newlines = reaches_last ? code_newlines : comments[run_end].newlines_before;
            if (follower_newlines >= 2 || (reaches_last && is_unicode_blank(code))) attached_end = run_end;
        }
    }

    // 3. Trailing and attached comments join the last piece.
    std::vector<std::string_view> preceding;
    if (pieces.empty()) {
        // Nothing to attach them to: they stand before this statement.
        for (std::size_t i = 0; i < attached_end; ++i) preceding.push_back(comments[i].text);
    } else {
        std::string& last = pieces.back();
        for (std::size_t i = 0; i < trailing; ++i) append_trailing_comment(last, comments[i].text);
        for (std::size_t i = trailing; i < attached_end; ++i) {
            last += '\n';
            last += comments[i].text;
        }
    }
    for (std::size_t i = attached_end; i < comments.size(); ++i) preceding.push_back(comments[i].text);

    // 4.-5. The command and its inline data.
    std::string_view command = code;
    std::string_view data;
    if (const auto parts = split_copy_data(code)) {
        command = parts->first;
        data = parts->second;
    }
    std::string statement_text = format_command(command);
    statement_text.append(data);

    // 6. The piece.
    std::string piece;
    const auto join_preceding = [&] {
        for (std::size_t i = 0; i < preceding.size(); ++i) {
            if (i > 0) piece += '\n';
            piece += preceding[i];
        }
    };
    if (!is_unicode_blank(statement_text)) {
        join_preceding();
        if (!preceding.empty()) piece += '\n';
        piece += statement_text;
    } else {
        join_preceding();
        if (trim_unicode(strip_comments(command)) == ";") {
            if (!piece.empty()) piece += '\n';
            piece += ';';
        }
        if (piece.empty()) return;
    }
    pieces.push_back(std::move(piece));
}

std::string Driver::format_command(std::string_view command) {
    if (has_backslash_in_code(command)) return dispatch_statement(command, options, true);
    auto [formatted, warnings] = collect_warnings([&] { return format_statement(command, options); });
    // Text that formatting left unchanged parses exactly as it did before,
    // so only changed text is checked.
    const ParseCheck in = formatted == command ? ParseCheck{} : parse_check(command);
    if (!in.parses) {
        record_warnings(std::move(warnings));
        return std::move(formatted);
    }
    const ParseCheck out = parse_check(formatted);
    const bool keep = out.parses &&
                      (out.plpgsql_bodies == BodyCheck::Valid || in.plpgsql_bodies != BodyCheck::Valid) &&
                      (out.sql_bodies == BodyCheck::Valid || in.sql_bodies != BodyCheck::Valid);
    if (keep) {
        record_warnings(std::move(warnings));
        return std::move(formatted);
    }
    const std::string_view fallback = trim_unicode(command);
    record_warning(WarningKind::InvalidOutput, fallback);
    return std::string(fallback);
}

// The first up to three words of the piece's first line, for keeping runs
// of COMMENT ON statements together.
std::string piece_key(std::string_view piece) {
    std::string_view line = piece.substr(0, piece.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string lower = to_lower_unicode(trim_unicode_start(line));
    std::string key;
    int taken = 0;
    for (const auto word : split_unicode_whitespace(lower)) {
        if (taken == 3) break;
        bool plain = true;
        for (const char c : word) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) plain = false;
        }
        if (!plain) break;
        if (taken > 0) key += ' ';
        key += word;
        ++taken;
    }
    return key;
}

std::string join_pieces(const std::vector<std::string>& pieces) {
    std::string out;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size() + 2;
    out.reserve(size + 1);
    std::string previous_key;
    bool previous_comment_end = false;
    bool first = true;
    for (const auto& piece : pieces) {
        if (is_unicode_blank(piece)) continue;
        std::string key = piece_key(piece);
        const bool comment_end = piece_end(piece).comment_lines;
        if (!first) {
            out += '\n';
            const bool together = key == previous_key && key.starts_with("comment on") && !previous_comment_end;
            if (!together) out += '\n';
        }
        out += piece;
        first = false;
        previous_key = std::move(key);
        previous_comment_end = comment_end;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace

std::string strip_statement_comments(std::string_view statement) {
    return transform_statement(statement, [](std::string_view t) { return strip_comments(t); });
}

std::string prenormalize_statements(std::string_view statement, const FormatOptions& options) {
    return transform_statement(statement, [&](std::string_view t) { return prenormalize_statement(t, options); });
}

std::string format_statement(std::string_view command, const FormatOptions& options) {
    // The formatters never see comments: they are taken out here and put
    // back next to the tokens they belonged to.
    return restore_comments(command, dispatch_statement(strip_comments(command), options, true),
                            is_copy_from_stdin(command));
}

std::string format_script_checked(std::string_view text, const FormatOptions& options) {
    std::string stripped;
    if (options.strip_comments) {
        for (const auto statement : split_statements(text)) stripped += strip_statement_comments(statement);
        text = stripped;
    }
    std::string prepared;
    prepared.reserve(text.size() + text.size() / 8);
    for (const auto statement : split_statements(text)) prepared += prenormalize_statements(statement, options);
    Driver driver{options, {}};
    std::size_t index = 0;
    for (const auto statement : split_statements(prepared)) driver.add_statement(index++, statement);
    return join_pieces(driver.pieces);
}

ParseCheck parse_check(std::string_view text) {
    const auto bodies = pg::parse_bodies(text);
    if (!bodies) return ParseCheck{false, BodyCheck::Absent, BodyCheck::Absent};
    ParseCheck check{true, BodyCheck::Absent, BodyCheck::Absent};
    if (bodies->has_plpgsql) check.plpgsql_bodies = pg::plpgsql_parses(text) ? BodyCheck::Valid : BodyCheck::Invalid;
    if (!bodies->sql_bodies.empty()) {
        check.sql_bodies = BodyCheck::Valid;
        for (const auto& body : bodies->sql_bodies) {
            if (!pg::parse(body).parses) {
                check.sql_bodies = BodyCheck::Invalid;
                break;
            }
        }
    }
    return check;
}

}  // namespace braxwell
