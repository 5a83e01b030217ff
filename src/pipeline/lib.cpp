#include "pipeline/lib.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/report.hpp"
#include "base/unicode.hpp"
#include "ir/expr_layout.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/dispatch.hpp"
#include "pipeline/keyword_names.hpp"
#include "text/comments.hpp"
#include "text/list_runs.hpp"
#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "text/secrets.hpp"
#include "text/sql_statement.hpp"
#include "vocab/type_names.hpp"

namespace braxwell {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

std::string_view trim_ascii_end(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

namespace {

// What validation learned when every statement of the text it judged
// parsed on its own: those statements, and the routine and DO bodies of the
// ones that have any, by index. The re-parse check of a statement that
// formatting changed needs them for the statement as written, which then is
// not parsed a second time when validation parsed the same text.
struct ValidatedBodies {
    bool known = false;
    const std::vector<std::string_view>* statements = nullptr;
    std::vector<std::pair<std::size_t, pg::RoutineBodies>> with_bodies;
    // The names the keyword-name pass looks at, read on the same parse: only
    // for statements that have some, or whose names are not known.
    std::vector<std::pair<std::size_t, pg::TreeNames>> with_names;
    // A routine definition among the statements has two bodies.
    bool duplicate_body = false;
};

std::optional<ValidationError> validate_statements(std::string_view text,
                                                   const std::vector<std::string_view>& statements,
                                                   ValidatedBodies& validated);
std::string format_statements(std::string_view text, const std::vector<std::string_view>& statements,
                              const FormatOptions& options, const ValidatedBodies& validated);
// The text without COPY data, from its statements.
std::string strip_copy_data(std::string_view text, const std::vector<std::string_view>& statements);

// The text the parser judges when nothing in it is COPY data or a psql
// command: the statements as they stand, which run on from the start of the
// text to the end of the last one (white space after it is no statement).
// Nothing when something must be taken out first. A backslash in a string
// constant, quoted name or comment is no psql command: masking would leave
// such text as it stands.
std::optional<std::string_view> unmasked_sql(std::string_view text, const std::vector<std::string_view>& statements) {
    std::size_t end = 0;
    for (const auto statement : statements) {
        if (statement.data() != text.data() + end || split_copy_data(statement) || has_backslash_in_code(statement)) {
            return std::nullopt;
        }
        end += statement.size();
    }
    if (text.find('\\', end) != std::string_view::npos) return std::nullopt;
    return text.substr(0, end);
}

}  // namespace

FormatResult format_sql(std::string_view text, const FormatOptions& options) {
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    const std::vector<std::string_view> statements = split_statements(text);
    ValidatedBodies validated;
    // The text the parser judges when COPY data or psql commands were taken
    // out: validated refers to it while the statements are formatted.
    std::string masked;
    std::vector<std::string_view> masked_statements;
    if (!options.no_validate) {
        // COPY data and psql commands are not SQL: the parser only sees the
        // rest. Without them the statements already split serve as they are.
        std::optional<ValidationError> error;
        if (const auto sql = unmasked_sql(text, statements)) {
            error = validate_statements(*sql, statements, validated);
        } else {
            masked = mask_psql_meta_commands(strip_copy_data(text, statements));
            masked_statements = split_statements(masked);
            error = validate_statements(masked, masked_statements, validated);
        }
        if (error) return std::move(*error);
    }
    auto [formatted, warnings] =
        collect_warnings([&] { return format_statements(text, statements, options, validated); });
    // A warning shows the statement it keeps; a password or connection
    // string in it stays in the output alone.
    for (Warning& warning : warnings) warning.message = mask_secrets(warning.message);
    return FormatOutput{std::move(formatted), std::move(warnings)};
}

namespace {

// The escape that shows a line break (or any other vertical break a
// terminal honours) at the start of text, or nothing.
std::optional<std::pair<std::string_view, std::size_t>> line_break_escape(std::string_view text) {
    switch (text.front()) {
        case '\n':
            return std::pair{std::string_view("\\n"), std::size_t{1}};
        case '\r':
            return std::pair{std::string_view("\\r"), std::size_t{1}};
        case '\v':
            return std::pair{std::string_view("\\v"), std::size_t{1}};
        case '\f':
            return std::pair{std::string_view("\\f"), std::size_t{1}};
        default:
            break;
    }
    if (text.starts_with("\xC2\x85")) return std::pair{std::string_view("\\u0085"), std::size_t{2}};
    if (text.starts_with("\xE2\x80\xA8")) return std::pair{std::string_view("\\u2028"), std::size_t{3}};
    if (text.starts_with("\xE2\x80\xA9")) return std::pair{std::string_view("\\u2029"), std::size_t{3}};
    return std::nullopt;
}

// A message on one line: the parser quotes the text near a fault, which may
// span lines. Such a message is written with C escapes (a backslash
// doubled, so that every "\n" in it stands for a line break); any other is
// left as it is.
std::string one_line(std::string_view message) {
    bool breaks = false;
    for (std::size_t i = 0; i < message.size() && !breaks; ++i)
        breaks = line_break_escape(message.substr(i)).has_value();
    if (!breaks) return std::string(message);
    std::string out;
    out.reserve(message.size() + 8);
    std::size_t i = 0;
    while (i < message.size()) {
        if (const auto escape = line_break_escape(message.substr(i))) {
            out += escape->first;
            i += escape->second;
        } else {
            if (message[i] == '\\') out += '\\';
            out += message[i++];
        }
    }
    return out;
}

}  // namespace

std::string display_validation_error(const ValidationError& error) {
    std::string message = one_line(error.message);
    if (!error.from_parser) return message;
    return message + " (checked against the PostgreSQL " + std::string(GRAMMAR_MAJOR_VERSION) + " grammar)";
}

namespace {

// The size of the runs a large statement is parsed and formatted in.
constexpr std::size_t ROW_RUN_BYTES = 64 * 1024;
// A statement at least this large is formatted in runs of its list, and
// parsed in runs of any list (one smaller than this only in runs of the
// rows of an INSERT).
constexpr std::size_t LARGE_STATEMENT_BYTES = 4 * ROW_RUN_BYTES;

// The statement with only the items of one body.
std::string list_run(const ListRuns& runs, std::size_t k) {
    const bool tail = runs.kind != ListKind::InsertRows || k + 1 == runs.bodies.size();
    std::string run;
    run.reserve(runs.head.size() + runs.bodies[k].size() + (tail ? runs.tail.size() : 0));
    run.append(runs.head);
    run.append(runs.bodies[k]);
    if (tail) run.append(runs.tail);
    return run;
}

// The items of a list are read one after another by the same rule (VALUES
// row {"," row}, or expression {"," expression}), and each is a bracketed
// row or a constant that the lexer enters and leaves at the top level: the
// statement parses when it parses with the items of each run alone. A run
// of constants holds too many of them for the rules that take a fixed
// number. The first run is parsed with its routine bodies: they stand in
// the head and tail, and every run holds the same.
std::optional<pg::RoutineBodies> list_runs_parse(const ListRuns& runs) {
    auto bodies = pg::parse_bodies(list_run(runs, 0));
    if (!bodies) return std::nullopt;
    for (std::size_t k = 1; k < runs.bodies.size(); ++k) {
        if (!pg::parse(list_run(runs, k)).parses) return std::nullopt;
    }
    return bodies;
}

// Parses each statement on its own and keeps what validated needs; false
// when one does not parse. A large script parsed in one piece makes the
// parser build one huge tree, while statements keep the working set in
// cache. Each ends with a ";" where the parser's lexer is back at the top
// level (otherwise it fails to parse and the whole text is parsed after
// all), and valid statement lists joined at ";" form a valid list, so
// statements that all parse mean the text parses. An INSERT larger than a
// run is parsed in runs of its VALUES rows the same way, and a large
// statement in runs of its longest list of constants, or else of VALUES
// rows (list_runs_parse).
bool parses_one_by_one(const std::vector<std::string_view>& statements, ValidatedBodies& validated) {
    validated.statements = &statements;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (statements[i].size() > ROW_RUN_BYTES) {
            if (const auto rows = split_values_rows(statements[i], ROW_RUN_BYTES)) {
                if (list_runs_parse(*rows)) {
                    validated.with_names.emplace_back(i, pg::TreeNames{true, false, {}});
                    continue;
                }
                validated = ValidatedBodies{};
                return false;
            }
        }
        if (statements[i].size() > LARGE_STATEMENT_BYTES) {
            // Runs that do not all parse leave the verdict to the whole
            // statement.
            auto runs = split_constant_list(statements[i], ROW_RUN_BYTES);
            if (!runs) runs = split_values_list(statements[i], ROW_RUN_BYTES);
            if (auto bodies = runs ? list_runs_parse(*runs) : std::nullopt) {
                validated.duplicate_body = validated.duplicate_body || bodies->duplicate_body;
                if (bodies->has_plpgsql || !bodies->sql_bodies.empty())
                    validated.with_bodies.emplace_back(i, std::move(*bodies));
                validated.with_names.emplace_back(i, pg::TreeNames{true, false, {}});
                continue;
            }
        }
        pg::TreeNames names;
        auto bodies = pg::parse_bodies(statements[i], false, &names, is_quotable_keyword);
        if (!bodies) {
            validated = ValidatedBodies{};
            return false;
        }
        validated.duplicate_body = validated.duplicate_body || bodies->duplicate_body;
        if (bodies->has_plpgsql || !bodies->sql_bodies.empty())
            validated.with_bodies.emplace_back(i, std::move(*bodies));
        if (!names.complete || !names.names.empty()) validated.with_names.emplace_back(i, std::move(names));
    }
    validated.known = true;
    return true;
}

std::optional<ValidationError> validate_statements(std::string_view text,
                                                   const std::vector<std::string_view>& statements,
                                                   ValidatedBodies& validated) {
    if (is_unicode_blank(text)) return std::nullopt;
    const bool one_by_one = parses_one_by_one(statements, validated);
    if (!one_by_one) {
        // The whole text gives the parser's own message.
        auto outcome = pg::parse(text);
        if (!outcome.parses) return ValidationError{std::move(outcome.error), true};
    }
    // Statements parsed one by one tell from their trees.
    const bool duplicate_body = one_by_one
                                    ? validated.duplicate_body
                                    : std::any_of(statements.begin(), statements.end(), [](std::string_view statement) {
                                          return has_duplicate_body(trim_unicode(statement));
                                      });
    if (duplicate_body) {
        return ValidationError{
            "duplicate function body specified: a routine carries both an AS body and a RETURN or BEGIN ATOMIC "
            "body, which PostgreSQL rejects",
            false};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ValidationError> validate_sql(std::string_view text) {
    ValidatedBodies ignored;
    return validate_statements(text, split_statements(text), ignored);
}

namespace {

std::string strip_copy_data(std::string_view text, const std::vector<std::string_view>& statements) {
    std::string out;
    out.reserve(text.size());
    for (const auto statement : statements) {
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

}  // namespace

std::string strip_copy_data(std::string_view text) { return strip_copy_data(text, split_statements(text)); }

std::string mask_psql_meta_commands(std::string_view text) {
    // A psql command begins with a backslash: without one nothing changes.
    if (text.find('\\') == std::string_view::npos) return std::string(text);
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
            // Plain code up to the next byte that may begin something else
            // is copied in one piece.
            std::size_t end = pos + 1;
            while (end < text.size() && text[end] != '\\' && !may_begin_segment(text[end])) ++end;
            out.append(text.substr(pos, end - pos));
            pos = end;
        }
    }
    return out;
}

std::optional<std::size_t> match_written_tokens(std::string_view written, const std::vector<KeyedToken>& w,
                                                std::string_view formatted, const std::vector<KeyedToken>& f,
                                                std::size_t from) {
    // The longest type spelling: timestamp ( 3 ) without time zone.
    constexpr std::size_t MAX_TYPE_TOKENS = 8;
    std::size_t j = from;
    std::size_t i = 0;
    while (i < w.size()) {
        if (j < f.size() && same_keyed_token(w[i], f[j])) {
            ++i;
            ++j;
            continue;
        }
        const bool after_cast = i > 0 && w[i - 1].key == "::" && j > from && f[j - 1].key == "::";
        if (!after_cast || j >= f.size()) return std::nullopt;
        // The fewest written tokens whose type name formatted begins with,
        // ending where a formatted token ends.
        bool matched = false;
        for (std::size_t a = 1; a <= MAX_TYPE_TOKENS && i + a <= w.size() && !matched; ++a) {
            const std::string canonical = format_type_name(written.substr(w[i].start, w[i + a - 1].end - w[i].start));
            const std::size_t start = f[j].start;
            const std::size_t end = start + canonical.size();
            if (formatted.substr(start, canonical.size()) != canonical) continue;
            std::size_t b = j;
            while (b < f.size() && f[b].end < end) ++b;
            if (b == f.size() || f[b].end != end) continue;
            i += a;
            j = b + 1;
            matched = true;
        }
        if (!matched) return std::nullopt;
    }
    return j;
}

// ---------------------------------------------------------------------------
// The script driver.

namespace {

struct LeadingComment {
    std::string_view text;  // trimmed at its end
    std::size_t newlines_before = 0;
};

// A statement's leading comments and where its code begins. A comment that
// nothing closes is code: it runs to the end of the text, which is kept as
// it stands.
// code_newlines: the line feeds between the last comment and the code.
std::size_t leading_comments(std::string_view s, std::vector<LeadingComment>* comments = nullptr,
                             std::size_t* code_newlines = nullptr) {
    std::size_t pos = 0;
    std::size_t newlines = 0;
    while (true) {
        while (pos < s.size() && is_ascii_space(s[pos])) {
            if (s[pos] == '\n') ++newlines;
            ++pos;
        }
        const auto segment = scan_segment(s, pos);
        if (!segment || !segment->terminated ||
            (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment))
            break;
        if (comments != nullptr) comments->push_back({trim_unicode_end(s.substr(pos, segment->end - pos)), newlines});
        pos = segment->end;
        newlines = 0;
    }
    if (code_newlines != nullptr) *code_newlines = newlines;
    return pos;
}

// The shape shared by the comment-stripping and prenormalising passes: COPY
// data and psql commands are not touched. The data after psql's \copy
// stays with its command, as written.
template <typename Transform>
std::string transform_statement(std::string_view statement, Transform&& f) {
    const auto parts = psql_copy_line_end(statement) ? std::nullopt : split_copy_data(statement);
    if (parts) {
        const std::size_t command_end =
            static_cast<std::size_t>(parts->first.data() - statement.data()) + parts->first.size();
        std::string out = f(trim_ascii_end(statement.substr(0, command_end)));
        out.append(parts->second);
        return out;
    }
    if (has_backslash_in_code(statement)) {
        const std::size_t p = leading_comments(statement);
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

// The command of a statement's code: the code without its COPY data.
std::string_view command_of(std::string_view code) {
    const auto parts = split_copy_data(code);
    return parts ? parts->first : code;
}

// How a statement reaches the output: formatted, or kept as written
// (trimmed), or kept byte for byte as the open end of the text.
enum class Kept { No, AsWritten, Open };

// The formatters never see comments: a statement is formatted with its
// comments taken out (comments_out tells whether it may have had any), and
// put_comments_back places them next to the tokens they belonged to.
std::string format_without_comments(std::string_view command, const FormatOptions& options, bool& comments_out) {
    comments_out = may_hold_comment(command);
    if (!comments_out) return dispatch_statement(command, options, true);
    return dispatch_statement(strip_comments(command), options, true);
}

std::string put_comments_back(std::string_view command, std::string_view formatted) {
    return restore_comments(command, formatted, is_copy_from_stdin(command), ir::format_extract_construct);
}

// A command on its way through format_command: formatted ahead, so that
// the parses that judge a run of commands are made one after the other
// (the parser's tables stay in the processor's cache between them, where
// formatting between two parses pushes them out), then taken or kept as
// written in the order of the script.
struct PendingCommand {
    std::string_view command;
    std::string_view written;
    // The COPY data that follows the command, if any.
    std::string_view data;
    const pg::RoutineBodies* written_bodies = nullptr;
    // Formatted ahead; a command with a backslash in its code is formatted
    // when it is finished.
    bool started = false;
    std::string formatted{};
    std::vector<Warning> warnings{};
    // The PL/pgSQL bodies whose own check was left to the parse of the
    // whole formatted statement.
    std::uint32_t deferred = 0;
    // What the parser read of written when validation did not give it.
    bool written_parsed = false;
    std::optional<pg::RoutineBodies> parsed{};
    // The verdict on formatted, when made ahead.
    std::optional<ParseCheck> check{};
    // formatted is still without the command's comments (restore_pending).
    bool comments_out = false;
};

struct Driver {
    const FormatOptions& options;
    std::vector<std::string> pieces;
    // The last statement ran to the end of the text inside a literal or
    // comment that nothing closes.
    bool open_end = false;

    // written: the statement as the script holds it, before the rewrites
    // that prepared s (the same view when they changed nothing).
    // written_bodies: what the parser found in the statement as written,
    // when validation already parsed it.
    // formatted: the statement's code already formatted (format_in_runs).
    // pending: its command and data, the command formatted ahead
    // (start_command).
    void add_statement(std::size_t index, std::string_view s, std::string_view written, Kept kept,
                       const pg::RoutineBodies* written_bodies = nullptr,
                       std::optional<std::string> formatted = std::nullopt, PendingCommand* pending = nullptr);
    // data: the COPY data that follows the command, if any.
    std::string format_command(std::string_view command, std::string_view written, std::string_view data,
                               const pg::RoutineBodies* written_bodies);
    // format_command in three steps: format, parse, decide. Only the last
    // records warnings, so that they come in the order of the script
    // whatever ran ahead.
    void start_command(PendingCommand& p) const;
    void check_command(PendingCommand& p) const;
    std::string finish_command(PendingCommand& p) const;
    void format_pending(PendingCommand& p, bool defer_body_checks) const;
    void restore_pending(PendingCommand& p) const;
    // What the parser read of the command as written.
    const pg::RoutineBodies* written_bodies_of(PendingCommand& p) const;
    std::optional<std::string> format_in_runs(std::string_view code);
    bool formats_to_itself(std::string_view formatted) const;
};

// The command of a statement (its code after the leading comments, without
// COPY data), its data, and the command as written.
struct CommandParts {
    std::string_view command;
    std::string_view data;
    std::string_view written_command;
};

CommandParts command_parts(std::string_view code, std::string_view s, std::string_view written) {
    CommandParts parts{code, {}, code};
    if (const auto copy = split_copy_data(code)) {
        parts.command = copy->first;
        parts.data = copy->second;
    }
    parts.written_command = parts.command;
    if (written.data() != s.data()) parts.written_command = command_of(written.substr(leading_comments(written)));
    return parts;
}

void Driver::add_statement(std::size_t index, std::string_view s, std::string_view written, Kept kept,
                           const pg::RoutineBodies* written_bodies, std::optional<std::string> formatted,
                           PendingCommand* pending) {
    // 1. Leading comments.
    std::vector<LeadingComment> comments;
    std::size_t code_newlines = 0;
    const std::size_t pos = leading_comments(s, &comments, &code_newlines);
    const std::string_view code = s.substr(pos);
    // The comments of the other statements were stripped before they came.
    if (kept != Kept::No && options.strip_comments) comments.clear();

    // 2. Which comments belong to the previous statement.
    std::size_t trailing = 0;
    std::size_t attached_end = 0;
    if (index > 0) {
        while (trailing < comments.size() && comments[trailing].newlines_before == 0) ++trailing;
        attached_end = trailing;
        if (trailing < comments.size() && comments[trailing].newlines_before == 1) {
            // A comment after another on the same line is on the same line.
            std::size_t run_end = trailing + 1;
            while (run_end < comments.size() && comments[run_end].newlines_before <= 1) ++run_end;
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
            last += comments[i].newlines_before == 0 ? ' ' : '\n';
            last += comments[i].text;
        }
    }
    for (std::size_t i = attached_end; i < comments.size(); ++i) preceding.push_back(comments[i].text);

    // 4.-5. The command and its inline data.
    std::string statement_text;
    if (kept == Kept::Open) {
        // A string, quoted name, dollar quote or comment that nothing closes
        // runs to the end of the text: the statement cannot be read, so it
        // is kept byte for byte, and nothing follows it (see join_pieces).
        record_warning(WarningKind::Statement, code);
        statement_text = code;
        open_end = true;
    } else if (kept == Kept::AsWritten) {
        statement_text = keep_statement(code);
    } else if (formatted) {
        statement_text = std::move(*formatted);
    } else {
        if (pending != nullptr) {
            statement_text = finish_command(*pending);
            statement_text.append(pending->data);
        } else {
            const CommandParts parts = command_parts(code, s, written);
            statement_text = format_command(parts.command, parts.written_command, parts.data, written_bodies);
            statement_text.append(parts.data);
        }
    }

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
        if (piece.empty()) {
            piece = std::move(statement_text);
        } else {
            piece += '\n';
            piece += statement_text;
        }
    } else {
        join_preceding();
        if (trim_unicode(strip_comments(command_of(code))) == ";") {
            if (!piece.empty()) piece += '\n';
            piece += ';';
        }
        if (piece.empty()) return;
    }
    pieces.push_back(std::move(piece));
}

// Whether formatted holds the code tokens of written, in order, and nothing
// else but the ";" that ends every statement. The match forgives what
// formatting does on purpose to any statement: letter case, quotes, white
// space, the canonical names of cast types.
bool keeps_every_token(std::string_view written, std::string_view formatted) {
    const std::vector<KeyedToken> before = keyed_code_tokens(written, 0, ir::format_extract_construct);
    const std::vector<KeyedToken> after = keyed_code_tokens(formatted, 0, ir::format_extract_construct);
    const auto end = match_written_tokens(written, before, formatted, after, 0);
    if (!end) return false;
    const bool ends_open = before.empty() || before.back().key != ";";
    return *end == after.size() || (*end + 1 == after.size() && after.back().key == ";" && ends_open);
}

// The comments of a text, trimmed at their end, in order of their text.
std::vector<std::string_view> sorted_comments(std::string_view text) {
    std::vector<std::string_view> comments;
    for (const Token& token : tokenize_without_whitespace(text)) {
        if (token.kind == TokenKind::Comment) {
            comments.push_back(trim_unicode_end(text.substr(token.start, token.end - token.start)));
        }
    }
    std::sort(comments.begin(), comments.end());
    return comments;
}

// Whether formatted holds every comment of written, each as written (up to
// blanks at its end): a layout that lost or changed one is not taken.
bool keeps_every_comment(std::string_view written, std::string_view formatted) {
    if (!has_comment(written)) return true;
    return sorted_comments(written) == sorted_comments(formatted);
}

bool Driver::formats_to_itself(std::string_view formatted) const {
    const std::string again = prenormalize_statements(formatted, options);
    auto [second, ignored] = collect_warnings([&] { return format_statement(again, options); });
    return second == formatted;
}

std::string Driver::format_command(std::string_view command, std::string_view written, std::string_view data,
                                   const pg::RoutineBodies* written_bodies) {
    PendingCommand p{command, written, data, written_bodies};
    start_command(p);
    return finish_command(p);
}

void Driver::format_pending(PendingCommand& p, bool defer_body_checks) const {
    p.deferred = 0;
    // format_statement in two steps: the comments go back in restore_pending,
    // which a window runs for all its statements one after the other.
    std::tie(p.formatted, p.warnings) = collect_warnings([&] {
        std::optional<DeferredBodyChecks> defer;
        if (defer_body_checks) defer.emplace();
        std::string text = format_without_comments(p.command, options, p.comments_out);
        if (defer) p.deferred = defer->skipped();
        return text;
    });
}

void Driver::restore_pending(PendingCommand& p) const {
    if (!p.comments_out) return;
    p.formatted = put_comments_back(p.command, p.formatted);
    p.comments_out = false;
}

void Driver::start_command(PendingCommand& p) const {
    if (has_backslash_in_code(p.command)) return;
    // With validation on, a PL/pgSQL body is first formatted without its own
    // check: the check below parses the whole formatted statement, bodies
    // included, in their own routine. Only when that parse does not vouch
    // for them is the statement formatted again with every check made, so
    // that a body whose formatting fails is kept as written on its own.
    format_pending(p, !options.no_validate);
    p.started = true;
}

const pg::RoutineBodies* Driver::written_bodies_of(PendingCommand& p) const {
    if (p.written_bodies != nullptr) return p.written_bodies;
    if (!p.written_parsed) {
        p.parsed = pg::parse_bodies(p.written);
        p.written_parsed = true;
    }
    return p.parsed ? &*p.parsed : nullptr;
}

void Driver::check_command(PendingCommand& p) const {
    restore_pending(p);
    // Text that formatting left as written parses exactly as it did before,
    // so only changed text is checked; nor is text that finish_command
    // keeps as written whatever the parser says.
    if (!p.started || p.formatted == p.written) return;
    if (!p.data.empty() && !ends_on_first_semicolon_line(p.formatted)) return;
    if (written_bodies_of(p) != nullptr) p.check = parse_check(p.formatted);
}

std::string Driver::finish_command(PendingCommand& p) const {
    if (!p.started) return dispatch_statement(p.command, options, true);
    restore_pending(p);
    if (p.formatted == p.written) {
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
    // Data is read from the line after the command's first ";": a comment
    // put on a line of its own after it would become data.
    if (!p.data.empty() && !ends_on_first_semicolon_line(p.formatted)) return keep_statement(p.written);
    // The statement as written is what the parser judges: the rewrites that
    // prepared it need not parse on their own (a cast in FROM).
    // The bodies of the statement as written are judged only when the
    // formatted ones fail: the verdict on valid output does not need them.
    const pg::RoutineBodies* in = written_bodies_of(p);
    if (in == nullptr) {
        if (p.deferred > 0) {
            format_pending(p, false);
            restore_pending(p);
        }
        // Without validation the parser cannot vouch for how the formatters
        // read the statement: their text is taken only when it holds every
        // token and comment of the statement, formats to itself, and is
        // refused by the parser as the statement is (text that parses has
        // been given a meaning that the statement did not have).
        if (p.formatted != p.written &&
            !(keeps_every_token(p.written, p.formatted) && keeps_every_comment(p.written, p.formatted) &&
              formats_to_itself(p.formatted) && !pg::parse(p.formatted).parses)) {
            return keep_statement(p.written);
        }
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
    ParseCheck out = p.check ? *p.check : parse_check(p.formatted);
    if (p.deferred > 0 && !(out.parses && out.plpgsql_bodies == BodyCheck::Valid)) {
        format_pending(p, false);
        restore_pending(p);
        if (p.formatted == p.written) {
            record_warnings(std::move(p.warnings));
            return std::move(p.formatted);
        }
        out = parse_check(p.formatted);
    }
    const bool keep = out.parses &&
                      (out.plpgsql_bodies == BodyCheck::Valid || plpgsql_check(p.written, *in) != BodyCheck::Valid) &&
                      (out.sql_bodies == BodyCheck::Valid || sql_check(*in) != BodyCheck::Valid);
    if (keep) {
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
    const std::string_view fallback = trim_unicode(p.written);
    record_warning(WarningKind::InvalidOutput, fallback);
    return std::string(fallback);
}

// A statement too large to format whole at a bounded cost, formatted in
// runs of its longest list (the VALUES rows of an INSERT, else a list of
// constants, else the rows of a VALUES list elsewhere): each run is
// formatted as the statement holding only those items, through the same
// rewrites and checks as any statement, and the laid-out items of all runs
// are joined again. An item is laid out on its
// own, so the runs give what the whole statement gives; nothing is returned
// (and the statement is formatted whole) when a run comes out in any other
// shape or with a warning: its head or tail laid out otherwise than in the
// others, its items joined in more than one way, or (overlapping runs)
// another number of them.
std::optional<std::string> Driver::format_in_runs(std::string_view code) {
    auto runs = split_values_rows(code, ROW_RUN_BYTES);
    if (!runs || runs->bodies.size() < 2) runs = split_constant_list(code, ROW_RUN_BYTES);
    if (!runs) runs = split_values_list(code, ROW_RUN_BYTES);
    if (!runs || runs->bodies.size() < 2) return std::nullopt;
    // The lists other than an INSERT's rows: the tail stands in every run,
    // and each run begins with the item the one before ended with.
    const bool overlapping = runs->kind != ListKind::InsertRows;
    std::string out;
    std::string head;       // the laid-out head, the same in every run
    std::string tail;       // the laid-out tail of every overlapping run
    std::string separator;  // what joins two laid-out items
    std::string last_item;  // the last item laid out, which the next overlapping run repeats
    for (std::size_t k = 0; k < runs->bodies.size(); ++k) {
        const bool last = k + 1 == runs->bodies.size();
        const std::string run = list_run(*runs, k);
        // Validation vouched for the whole statement, and with it for each
        // run; without it a run that does not parse is not formatted alone.
        if (options.no_validate && !pg::parse(run).parses) return std::nullopt;
        const std::string prepared = prenormalize_statements(run, options);
        if (split_statements(prepared).size() != 1) return std::nullopt;
        auto [formatted, warnings] = collect_warnings([&] { return format_command(prepared, run, {}, nullptr); });
        if (!warnings.empty()) return std::nullopt;
        const auto laid = runs->kind == ListKind::Constants    ? split_constant_list(formatted, 0)
                          : runs->kind == ListKind::ValuesRows ? split_values_list(formatted, 0)
                                                               : split_values_rows(formatted, 0);
        if (!laid) return std::nullopt;
        if (overlapping) {
            if (laid->bodies.size() != runs->counts[k] || (k > 0 && laid->bodies.front() != last_item)) {
                return std::nullopt;
            }
            if (k == 0) tail = laid->tail;
            if (laid->tail != tail) return std::nullopt;
        } else if (!last && !laid->tail.empty() && laid->tail != ";") {
            // A run of rows before the last ends where its rows end (the
            // ";" that formatting gives every statement aside).
            return std::nullopt;
        }
        for (std::size_t i = 1; i < laid->bodies.size(); ++i) {
            const char* end = laid->bodies[i - 1].data() + laid->bodies[i - 1].size();
            const std::string_view between(end, static_cast<std::size_t>(laid->bodies[i].data() - end));
            if (separator.empty()) separator = between;
            if (between != separator) return std::nullopt;
        }
        // The items this run adds: an overlapping run after the first
        // begins with the item the run before ended with.
        const char* first = overlapping && k > 0 ? laid->bodies.front().data() + laid->bodies.front().size()
                                                 : laid->bodies.front().data();
        const std::string_view laid_items(
            first, static_cast<std::size_t>(laid->bodies.back().data() + laid->bodies.back().size() - first));
        if (k == 0) {
            head = laid->head;
            out.reserve(code.size() * 2);
            out += head;
        } else {
            // The separator is learnt from a run of two items or more.
            if (laid->head != head || separator.empty()) return std::nullopt;
            if (!overlapping) out += separator;
        }
        out += laid_items;
        if (overlapping) last_item = laid->bodies.back();
        if (last) out += overlapping ? tail : laid->tail;
    }
    return out;
}

// The first up to three words of the piece's first line, for keeping runs
// of COMMENT ON statements together.
std::string piece_key(std::string_view piece) {
    std::string_view line = piece.substr(0, piece.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_unicode_start(line);
    // Only the keys of COMMENT ON statements are compared, so any other
    // piece's key is left empty. No character but an ASCII letter folds to
    // a letter of "comment".
    if (line.size() < 7 || !ascii_iequals(line.substr(0, 7), "comment")) return {};
    const std::string lower = to_lower_unicode(line);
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

// The output ends with a line feed unless the last statement runs open to
// the end of the text: a line feed there would be added to its unclosed
// string or comment, and the text, kept as it stands, formats to itself.
std::string join_pieces(const std::vector<std::string>& pieces, bool open_end) {
    std::string out;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size() + 2;
    out.reserve(size + 1);
    std::string previous_key;
    const std::string* previous = nullptr;
    for (const auto& piece : pieces) {
        if (is_unicode_blank(piece)) continue;
        std::string key = piece_key(piece);
        if (previous != nullptr) {
            out += '\n';
            // How the previous piece ends is read only for a run of COMMENT
            // ON statements: it takes a walk over the whole piece.
            const bool together =
                key == previous_key && key.starts_with("comment on") && !piece_end(*previous).comment_lines;
            if (!together) out += '\n';
        }
        out += piece;
        previous = &piece;
        previous_key = std::move(key);
    }
    if (!out.empty() && out.back() != '\n' && !open_end) out += '\n';
    return out;
}

// A COPY FROM STDIN with no data, followed by statements: psql reads its
// data from the lines after its own, which hold nothing, and then runs what
// follows on its line. Laid out on lines of their own, those statements
// would become its data, so the rest of the text stays as written.
bool runs_on_after_copy(std::string_view text, std::string_view statement) {
    if (!is_copy_from_stdin(statement) || split_copy_data(statement)) return false;
    const std::size_t end = static_cast<std::size_t>(statement.data() - text.data()) + statement.size();
    const std::string_view after = text.substr(end);
    return leading_comments(after) < after.size();
}

}  // namespace

std::string strip_statement_comments(std::string_view statement) {
    return transform_statement(statement, [](std::string_view t) { return strip_comments(t); });
}

std::string prenormalize_statements(std::string_view statement, const FormatOptions& options,
                                    const pg::TreeNames* parsed) {
    return transform_statement(statement, [&](std::string_view t) {
        // The names were read from the whole statement.
        const bool whole = t.data() == statement.data() && t.size() == statement.size();
        return prenormalize_statement(t, options, whole ? parsed : nullptr);
    });
}

std::string format_statement(std::string_view command, const FormatOptions& options) {
    bool comments_out = false;
    std::string text = format_without_comments(command, options, comments_out);
    return comments_out ? put_comments_back(command, text) : text;
}

namespace {

// A statement as the driver is to take it (the arguments of add_statement).
struct Step {
    Kept kept = Kept::No;
    std::string_view s;
    std::string_view written;
    const pg::RoutineBodies* bodies = nullptr;
    std::optional<std::string> formatted{};
};

// The statements are planned, formatted and checked in windows of this
// many statements or bytes at most: the longer each run of formatting and
// of parsing, the less each pushes the other's data out of the caches, and
// the texts in flight stay a bounded part of a long script.
constexpr std::size_t WINDOW_STATEMENTS = 1024;
constexpr std::size_t WINDOW_BYTES = 1024 * 1024;

std::string format_statements(std::string_view text, const std::vector<std::string_view>& statements,
                              const FormatOptions& options, const ValidatedBodies& validated) {
    Driver driver{options, {}};
    std::size_t index = 0;
    // Both lists follow the text: the statement validation parsed with the
    // same text as this one, if any, stands a few places ahead at most
    // (psql commands and COPY data split or join statements there).
    std::size_t next_validated = 0;
    constexpr std::size_t UNKNOWN = std::string_view::npos;
    const auto validated_index = [&](std::string_view statement) -> std::size_t {
        constexpr std::size_t LOOKAHEAD = 4;
        if (!validated.known) return UNKNOWN;
        const std::vector<std::string_view>& parsed = *validated.statements;
        const std::size_t last = std::min(parsed.size(), next_validated + LOOKAHEAD);
        for (std::size_t j = next_validated; j < last; ++j) {
            if (parsed[j] != statement) continue;
            next_validated = j + 1;
            return j;
        }
        return UNKNOWN;
    };
    // What validation read of statement j; the fallback for a statement
    // that is not listed.
    const auto read_at = [](const auto& list, std::size_t j, const auto& fallback) {
        const auto found = std::lower_bound(list.begin(), list.end(), j,
                                            [](const auto& entry, std::size_t k) { return entry.first < k; });
        return found != list.end() && found->first == j ? &found->second : &fallback;
    };
    const pg::RoutineBodies no_bodies;
    const pg::TreeNames no_names{true, true, {}};

    // The window: its steps, the texts they point into, and their commands.
    std::vector<Step> steps;
    std::deque<std::string> texts;
    std::vector<PendingCommand> commands;
    std::size_t window_bytes = 0;
    // A step whose command the window formats (the others come kept, or
    // formatted in runs of their list).
    const auto formatted_here = [](const Step& step) { return step.kept == Kept::No && !step.formatted; };
    const auto run_window = [&] {
        commands.assign(steps.size(), PendingCommand{});
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step& step = steps[k];
            if (!formatted_here(step)) continue;
            const std::string_view code = step.s.substr(leading_comments(step.s));
            const CommandParts parts = command_parts(code, step.s, step.written);
            commands[k] = PendingCommand{parts.command, parts.written_command, parts.data, step.bodies};
            driver.start_command(commands[k]);
        }
        for (PendingCommand& command : commands) driver.restore_pending(command);
        for (PendingCommand& command : commands) driver.check_command(command);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            Step& step = steps[k];
            PendingCommand* pending = formatted_here(step) ? &commands[k] : nullptr;
            driver.add_statement(index++, step.s, step.written, step.kept, step.bodies, std::move(step.formatted),
                                 pending);
        }
        steps.clear();
        texts.clear();
        commands.clear();
        window_bytes = 0;
    };
    const auto plan = [&](Step step) {
        window_bytes += step.s.size();
        steps.push_back(std::move(step));
        if (steps.size() >= WINDOW_STATEMENTS || window_bytes >= WINDOW_BYTES) run_window();
    };

    for (std::size_t i = 0; i < statements.size(); ++i) {
        const std::string_view statement = statements[i];
        // Only the last statement can run open: what opens runs to the end.
        const bool last = i + 1 == statements.size();
        if (last && ends_in_open_segment(command_of(statement))) {
            plan(Step{Kept::Open, statement, statement});
            break;
        }
        if (!last && runs_on_after_copy(text, statement)) {
            const std::string_view rest = text.substr(static_cast<std::size_t>(statement.data() - text.data()));
            const bool open = ends_in_open_segment(command_of(statements.back()));
            plan(Step{open ? Kept::Open : Kept::AsWritten, rest, rest});
            break;
        }
        std::string_view source = statement;
        if (options.strip_comments) source = texts.emplace_back(strip_statement_comments(statement));
        if (source.size() > LARGE_STATEMENT_BYTES) {
            const std::string_view code = source.substr(leading_comments(source));
            if (!has_backslash_in_code(code) && !split_copy_data(code)) {
                if (auto formatted = driver.format_in_runs(code)) {
                    plan(Step{Kept::No, source, source, nullptr, std::move(formatted)});
                    continue;
                }
            }
        }
        // Validation may have parsed the statement as it stands.
        const std::size_t validated_at = source == statement ? validated_index(statement) : UNKNOWN;
        const bool parsed = validated_at != UNKNOWN;
        // Names that validation could not read (a statement parsed in runs
        // of its list) are read by the keyword-name pass.
        const pg::TreeNames* names = parsed ? read_at(validated.with_names, validated_at, no_names) : nullptr;
        if (names != nullptr && !names->complete) names = nullptr;
        std::string prepared_text = prenormalize_statements(source, options, names);
        if (prepared_text == source && source == statement) {
            // A statement of the split, unchanged, splits into itself.
            plan(Step{Kept::No, statement, statement,
                      parsed ? read_at(validated.with_bodies, validated_at, no_bodies) : nullptr});
            continue;
        }
        const std::string_view prepared = texts.emplace_back(std::move(prepared_text));
        const std::vector<std::string_view> pieces = split_statements(prepared);
        for (const auto piece : pieces) {
            const bool as_written = pieces.size() != 1 || prepared == source;
            plan(Step{Kept::No, piece, as_written ? piece : source});
        }
    }
    run_window();
    return join_pieces(driver.pieces, driver.open_end);
}

}  // namespace

std::string format_script_checked(std::string_view text, const FormatOptions& options) {
    return format_statements(text, split_statements(text), options, ValidatedBodies{});
}

BodyCheck plpgsql_check(std::string_view text, const pg::RoutineBodies& bodies) {
    if (!bodies.has_plpgsql) return BodyCheck::Absent;
    return pg::plpgsql_parses(text) ? BodyCheck::Valid : BodyCheck::Invalid;
}

BodyCheck sql_check(const pg::RoutineBodies& bodies) {
    if (bodies.sql_bodies.empty()) return BodyCheck::Absent;
    for (const auto& body : bodies.sql_bodies) {
        if (!pg::parse(body).parses) return BodyCheck::Invalid;
    }
    return BodyCheck::Valid;
}

ParseCheck parse_check(std::string_view text) {
    // The PL/pgSQL bodies are compiled on the same parse; only a body that
    // fails there is read again, on a stack as large as the text needs,
    // whose verdict on failure is the one that counts.
    const auto bodies = pg::parse_bodies(text, true);
    if (!bodies) return ParseCheck{false, BodyCheck::Absent, BodyCheck::Absent};
    const BodyCheck plpgsql = bodies->plpgsql_compiles ? BodyCheck::Valid : plpgsql_check(text, *bodies);
    return ParseCheck{true, plpgsql, sql_check(*bodies)};
}

}  // namespace braxwell
