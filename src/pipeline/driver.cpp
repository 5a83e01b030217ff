#include "pipeline/driver.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/written_text.hpp"
#include "ir/expr_layout.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/dispatch.hpp"
#include "pipeline/keyword_names.hpp"
#include "pipeline/meaning.hpp"
#include "pipeline/validate.hpp"
#include "text/comments.hpp"
#include "text/copy_data.hpp"
#include "text/list_runs.hpp"
#include "text/psql_cut.hpp"
#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

// ---------------------------------------------------------------------------
// The script driver.

// A statement's leading comments and where its code begins. A comment that
// nothing closes is code: it runs to the end of the text, which is kept as
// it stands.
// code_newlines: the line feeds between the last comment and the code.
std::size_t leading_comments(std::string_view s, std::vector<LeadingComment>* comments, std::size_t* code_newlines) {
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
        if (comments != nullptr) comments->push_back({trim_sql_space_end(s.substr(pos, segment->end - pos)), newlines});
        pos = segment->end;
        newlines = 0;
    }
    if (code_newlines != nullptr) *code_newlines = newlines;
    return pos;
}

namespace {

// The shape shared by the comment-stripping and prenormalising passes: COPY
// data and psql commands are not touched. The data after psql's \copy
// stays with its command, as written. f(text, runs) gives the text
// rewritten and its runs; runs, when given, receives those of statement.
template <typename Transform>
std::string transform_statement(std::string_view statement, Transform&& f, CopiedRuns* runs = nullptr) {
    const auto parts = psql_copy_line_end(statement) ? std::nullopt : split_copy_data(statement);
    if (parts) {
        const std::size_t command_end =
            static_cast<std::size_t>(parts->first.data() - statement.data()) + parts->first.size();
        std::string out = f(trim_sql_space_end(statement.substr(0, command_end)), runs);
        const auto data = static_cast<std::size_t>(parts->second.data() - statement.data());
        copy_run(out, statement, data, data + parts->second.size(), runs);
        return out;
    }
    if (has_backslash_in_code(statement)) {
        const std::size_t p = leading_comments(statement);
        std::string out = f(statement.substr(0, p), runs);
        copy_run(out, statement, p, statement.size(), runs);
        return out;
    }
    return f(statement, runs);
}

}  // namespace

PieceEnd piece_end(std::string_view piece) {
    const std::string_view trimmed = trim_sql_space_end(piece);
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

namespace {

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
        piece.resize(trim_sql_space_end(piece).size());
        piece += ' ';
    }
    piece += comment;
}

}  // namespace

std::string keep_for_setting(std::string_view text, const EscapedStrings& escaped) {
    const WarningKind kind =
        escaped.reading == StringReading::Escape ? WarningKind::StringsEscaped : WarningKind::StringsMaybeEscaped;
    return std::string(trim_sql_space(keep_with_warning(kind, text, escaped.changed_at_line)));
}

bool formatted_reads_alike(std::string_view written, std::string_view formatted, bool written_alike) {
    // What reads alike as written reads alike where it is written so (a
    // line of psql commands, whose arguments psql reads alike either way).
    if (written_alike && (trim_sql_space(formatted) == trim_sql_space(written) || reads_alike_either_way(formatted))) {
        return true;
    }
    return writes_alike_with_escapes(written, formatted, runs_body_later(written));
}

std::string_view command_of(std::string_view code) {
    const auto parts = split_copy_data(code);
    return parts ? parts->first : code;
}

namespace {

// The formatters never see comments: a statement is formatted with its
// comments taken out (comments_out tells whether it may have had any), and
// put_comments_back places them next to the tokens they belonged to, read
// from the command's tokens, which tokens receives. What a formatter keeps
// is given back as written, its comments taken out as well.
std::string format_without_comments(std::string_view command, const FormatOptions& options, bool& comments_out,
                                    std::vector<Token>& tokens) {
    tokens.clear();
    comments_out = may_hold_comment(command);
    if (!comments_out) return dispatch_statement(command, options, true);
    tokens = tokenize_without_whitespace(command);
    CopiedRuns runs;
    const std::string stripped = strip_comments(command, tokens, &runs);
    const WrittenScope layer(WrittenLayer{stripped, command, &runs, true});
    return dispatch_statement(stripped, options, true);
}

// Whether text holds no code but semicolons: what may follow a statement's
// last code besides blanks and comments.
bool only_semicolons(std::string_view text) {
    return std::ranges::all_of(tokenize_code(text), [](const Token& token) { return token.is(TokenKind::Punct, ";"); });
}

// tokens: those of the command, as format_without_comments gave them.
std::string put_comments_back(std::string_view command, std::span<const Token> tokens, std::string_view formatted) {
    return restore_comments(command, tokens, formatted, is_copy_from_stdin(command), ir::format_extract_construct);
}

}  // namespace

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
                           PendingCommand* pending, const EscapedStrings& escaped, std::size_t data_at) {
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
            if (follower_newlines >= 2 || (reaches_last && is_sql_blank(code))) attached_end = run_end;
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
        // Open where it reads otherwise under the two readings of plain
        // strings (psql may read its lines under either): the setting's
        // doing.
        if (escaped.may_escape() && (!escaped.written_alike || !ends_in_open_segment(code))) {
            record_warning(escaped.reading == StringReading::Escape ? WarningKind::StringsEscaped
                                                                    : WarningKind::StringsMaybeEscaped,
                           code, escaped.changed_at_line);
        } else {
            record_warning(WarningKind::Statement, code);
        }
        statement_text = code;
        open_end = true;
    } else if (kept == Kept::CopyData) {
        // As written, its data byte for byte.
        const std::size_t data = std::clamp(data_at, pos, s.size()) - pos;
        statement_text = trim_sql_space(keep_with_warning(WarningKind::PsqlCopyData, code.substr(0, data)));
        statement_text.append(code.substr(data));
    } else if (kept == Kept::AsWritten || kept == Kept::CutShort || kept == Kept::ForSetting) {
        // Kept as written, trimmed, but for COPY data after it, which comes
        // out byte for byte: a blank line of it is a row.
        const CommandParts parts = command_parts(code, s, written);
        if (kept == Kept::AsWritten) {
            statement_text = keep_statement(parts.command);
        } else if (kept == Kept::CutShort) {
            statement_text = trim_sql_space(keep_with_warning(WarningKind::PsqlCut, parts.command));
        } else {
            statement_text = keep_for_setting(parts.command, escaped);
        }
        statement_text.append(parts.data);
    } else {
        // The command as written and as formatted, and its data.
        std::string_view command_written = code;
        std::string_view data;
        if (formatted) {
            statement_text = std::move(*formatted);
        } else if (pending != nullptr) {
            statement_text = finish_command(*pending);
            command_written = pending->written;
            data = pending->data;
        } else {
            const CommandParts parts = command_parts(code, s, written);
            statement_text = format_command(parts.command, parts.written_command, parts.data, written_bodies);
            command_written = parts.written_command;
            data = parts.data;
        }
        // A string the formatter wrote otherwise (a body quoted anew, a
        // regclass literal) that the server would read otherwise with
        // escapes: the statement stays as written.
        if (escaped.may_escape() && !formatted_reads_alike(command_written, statement_text, escaped.written_alike)) {
            statement_text = keep_for_setting(code, escaped);
        } else {
            statement_text.append(data);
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
    if (!is_sql_blank(statement_text)) {
        join_preceding();
        if (piece.empty()) {
            piece = std::move(statement_text);
        } else {
            piece += '\n';
            piece += statement_text;
        }
    } else {
        join_preceding();
        if (trim_sql_space(strip_comments(command_of(code))) == ";") {
            if (!piece.empty()) piece += '\n';
            piece += ';';
        }
        if (piece.empty()) return;
    }
    pieces.push_back(std::move(piece));
}

namespace {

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
            comments.push_back(trim_sql_space_end(text.substr(token.start, token.end - token.start)));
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

}  // namespace

bool Driver::formats_to_itself(std::string_view formatted) const {
    CopiedRuns runs;
    const std::string again = prenormalize_statements(formatted, options, nullptr, &runs);
    const WrittenScope layer(WrittenLayer{again, formatted, &runs});
    auto [second, ignored] = collect_warnings([&] { return format_statement(again, options); });
    return second == formatted;
}

std::string Driver::format_command(std::string_view command, std::string_view written, std::string_view data,
                                   const pg::RoutineBodies* written_bodies, const WrittenLayer& prepared) {
    PendingCommand p{command, written, data, written_bodies, prepared};
    start_command(p);
    return finish_command(p);
}

void Driver::format_pending(PendingCommand& p, bool defer_body_checks) const {
    p.deferred = 0;
    // format_statement in two steps: the comments go back in restore_pending,
    // which a window runs for all its statements one after the other.
    const WrittenScope layer(p.prepared);
    const WholeWatch whole(p.written);
    std::tie(p.formatted, p.warnings) = collect_warnings([&] {
        std::optional<DeferredBodyChecks> defer;
        if (defer_body_checks) defer.emplace();
        std::string text = format_without_comments(p.command, options, p.comments_out, p.command_tokens);
        if (defer) p.deferred = defer->skipped();
        if (formatted_statement_fault != nullptr) formatted_statement_fault(text);
        return text;
    });
    // A command kept whole comes out as the script wrote it, its comments
    // where they stood.
    const std::optional<std::string_view> rest = whole.rest_after_kept();
    p.kept_whole = rest && !p.warnings.empty() && only_semicolons(*rest);
    if (p.kept_whole) {
        p.formatted = trim_sql_space(p.written);
        p.comments_out = false;
        p.command_tokens.clear();
    }
}

void Driver::restore_pending(PendingCommand& p) const {
    if (!p.comments_out) return;
    p.formatted = put_comments_back(p.command, p.command_tokens, p.formatted);
    p.comments_out = false;
    p.command_tokens = {};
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
        p.parsed = meaning::parse_fingerprinted(p.written, false, nullptr, nullptr, p.parsed_fingerprints);
        p.written_parsed = true;
        p.written_fingerprints_read = true;
    }
    return p.parsed ? &*p.parsed : nullptr;
}

// The fingerprints of the command as written come from validation or from
// the parse that read its bodies. A statement that validation parsed in runs
// of its list and that is formatted whole (too small to be formatted in
// runs, or its runs did not come out alike) has none: it is parsed once more
// here for them. Runs formatted alone are compared run by run, each as a
// command of its own. Where the fingerprints cannot tell (a statement the
// walk could not hash, or rewritten on purpose), the trees of both texts
// are read once more and compared in full, the intended rewrites undone.
// Trees that cannot be compared (nested too deep, a node of a kind the walk
// does not know) leave the command unchecked.
Driver::Meaning Driver::keeps_meaning(PendingCommand& p, bool* by_trees) const {
    const meaning::Fingerprints* before = p.written_fingerprints;
    std::string_view before_text = p.written_tree_text;
    if (before == nullptr || (before->statements.empty() && !p.written_fingerprints_read)) {
        if (!p.written_fingerprints_read) {
            meaning::parse_fingerprinted(p.written, false, nullptr, nullptr, p.parsed_fingerprints);
            p.written_fingerprints_read = true;
        }
        before = &p.parsed_fingerprints;
        before_text = p.written;
    }
    const meaning::Fingerprints& after = p.formatted_fingerprints;
    const bool guarded = meaning_check_guard != nullptr;
    // The fingerprints' verdict on each statement, when they were read.
    std::vector<std::optional<bool>> fast;
    std::vector<std::size_t> undecided;
    if (before->complete && after.complete) {
        if (before->statements.size() != after.statements.size()) return Meaning::Different;
        for (std::size_t i = 0; i < before->statements.size(); ++i) {
            std::optional<bool> same;
            try {
                same = meaning::same_fingerprint(before->statements[i], before_text, after.statements[i], p.formatted,
                                                 after.plpgsql_prints ? &*after.plpgsql_prints : nullptr, i);
            } catch (const meaning::TooDeepToCompare&) {
                same = std::nullopt;
            }
            if (same && !*same && !guarded) return Meaning::Different;
            fast.push_back(same);
            if (!same || guarded) undecided.push_back(i);
        }
        if (undecided.empty()) return Meaning::Same;
    }
    if (by_trees != nullptr) *by_trees = true;
    pg::ParseTrees a;
    pg::ParseTrees b;
    pg::parse_bodies(before_text, {.trees = &a});
    pg::parse_bodies(p.formatted, {.trees = &b});
    if (!a.complete || !b.complete) return Meaning::Unchecked;
    if (a.statements.size() != b.statements.size()) return Meaning::Different;
    if (fast.empty()) {
        for (std::size_t i = 0; i < a.statements.size(); ++i) undecided.push_back(i);
    }
    Meaning verdict = Meaning::Same;
    for (const std::size_t i : undecided) {
        std::optional<bool> full;
        try {
            full = meaning::same_statement(a.statements[i], before_text, b.statements[i], p.formatted,
                                           options.strip_or_replace, guarded);
        } catch (const meaning::TooDeepToCompare&) {
            full = std::nullopt;
        }
        const std::optional<bool> fingerprints = i < fast.size() ? fast[i] : std::nullopt;
        if (guarded) meaning_check_guard(MeaningCheckCase{before_text, p.formatted, i, fingerprints, full});
        const std::optional<bool> decided = fingerprints ? fingerprints : full;
        if (decided && !*decided) {
            if (!guarded) return Meaning::Different;
            verdict = Meaning::Different;
        } else if (!decided && verdict == Meaning::Same) {
            verdict = Meaning::Unchecked;
        }
    }
    return verdict;
}

void Driver::check_command(PendingCommand& p) const {
    restore_pending(p);
    // Text that formatting left as written parses exactly as it did before,
    // so only changed text is checked; nor is text that finish_command
    // keeps as written whatever the parser says.
    if (!p.started || p.formatted == p.written || p.kept_whole) return;
    if (!p.data.empty() && !ends_on_first_semicolon_line(p.formatted)) return;
    if (written_bodies_of(p) != nullptr) p.check = parse_check(p.formatted, &p.formatted_fingerprints);
}

std::string Driver::finish_command(PendingCommand& p) const {
    if (!p.started) return dispatch_statement(p.command, options, true);
    // A template's placeholders never parse: only the tool that fills them
    // in knows what they stand for, and their delimiters may not even be
    // split by a blank. Nor does a parameter run into a name, which written
    // apart from it would run as an alias.
    if (options.no_validate && p.written.find_first_of("{}$") != std::string_view::npos &&
        (holds_template_text(tokenize_code(p.written)) || holds_parameter_junk(p.written))) {
        return keep_statement(p.written);
    }
    restore_pending(p);
    if (p.formatted == p.written || p.kept_whole) {
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
    // Data is read from the line after the command's first ";": a comment
    // put on a line of its own after it would become data.
    if (!p.data.empty() && !ends_on_first_semicolon_line(p.formatted)) return keep_statement(p.written);
    // psql cuts the script where its lexer ends a statement: a layout that
    // it would cut elsewhere (a word that opens a block of a routine
    // definition quoted, or one written bare) runs statements together or
    // apart. Only a routine definition opens such blocks.
    if (p.data.empty() && psql_cuts_apart(p.written, p.formatted)) {
        return keep_statement(p.written);
    }
    // The statement as written is what the parser judges: the rewrites that
    // prepared it need not parse on their own (a cast in FROM).
    // The bodies of the statement as written are judged only when the
    // formatted ones fail: the verdict on valid output does not need them.
    const pg::RoutineBodies* in = written_bodies_of(p);
    if (in == nullptr) {
        if (p.deferred > 0) {
            format_pending(p, false);
            restore_pending(p);
            if (p.kept_whole) {
                record_warnings(std::move(p.warnings));
                return std::move(p.formatted);
            }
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
    ParseCheck out = p.check ? *p.check : parse_check(p.formatted, &p.formatted_fingerprints);
    // Formats the statement again with every body checked on its own, which
    // keeps as written a body whose layout fails; true when that leaves the
    // statement as written or kept whole, which is then the output.
    const auto format_checking_bodies = [&] {
        format_pending(p, false);
        restore_pending(p);
        if (p.formatted == p.written || p.kept_whole) return true;
        out = parse_check(p.formatted, &p.formatted_fingerprints);
        return false;
    };
    // Only a body that fails is helped by formatting again with every body
    // checked: a body stands in dollar quotes that it does not hold, so the
    // statement around it parses or fails alike however it is written.
    if (p.deferred > 0 && out.parses && out.plpgsql_bodies != BodyCheck::Valid && format_checking_bodies()) {
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
    const auto keeps_validity = [&] {
        return out.parses &&
               (out.plpgsql_bodies == BodyCheck::Valid || plpgsql_check(p.written, *in) != BodyCheck::Valid) &&
               (out.sql_bodies == BodyCheck::Valid || sql_check(*in) != BodyCheck::Valid);
    };
    bool keep = keeps_validity();
    const std::string_view fallback = trim_sql_space(p.written);
    bool by_trees = false;
    Meaning meaning = keep ? keeps_meaning(p, &by_trees) : Meaning::Different;
    // A body the compile refuses as written may compile once laid out (a
    // word it reserves, quoted into a name), which then reads otherwise:
    // checked on its own, that body is kept as written, with the warning
    // that names it, and the rest of the statement is laid out. Only the
    // trees tell a statement with such a body apart.
    if (keep && meaning == Meaning::Different && by_trees && p.deferred > 0 && out.plpgsql_bodies == BodyCheck::Valid &&
        in->has_plpgsql && plpgsql_check(p.written, *in) != BodyCheck::Valid) {
        if (format_checking_bodies()) {
            record_warnings(std::move(p.warnings));
            return std::move(p.formatted);
        }
        keep = keeps_validity();
        if (keep) meaning = keeps_meaning(p);
    }
    if (keep) {
        // Output that parses is taken when it reads as the statement does.
        switch (meaning) {
            case Meaning::Same:
                // The parser reads the text before psql has put in its
                // variables (in a slice's bounds, say): only the variables'
                // neighbours tell whether psql reads the layout as it read
                // the statement.
                if (p.data.empty() && p.written.find(':') != std::string_view::npos &&
                    (may_hold_psql_variable(p.written) || may_hold_psql_variable(p.formatted)) &&
                    variable_neighbours(p.written) != variable_neighbours(p.formatted)) {
                    return keep_statement(p.written);
                }
                break;
            case Meaning::Different:
                record_warning(WarningKind::ChangedMeaning, fallback);
                return std::string(fallback);
            case Meaning::Unchecked:
                record_warning(WarningKind::UncheckedMeaning, fallback);
                return std::string(fallback);
        }
        record_warnings(std::move(p.warnings));
        return std::move(p.formatted);
    }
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
// another number of them. A run that the checks turn down (its layout does
// not parse, or reads otherwise, or cannot be compared) turns the statement
// down: the whole statement lays its items out the same way, and formatting
// it whole would only cost a second formatting and its checks to come to the
// same verdict. It is kept as written, with the run's warning.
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
        CopiedRuns copied;
        const std::string prepared = prenormalize_statements(run, options, nullptr, &copied);
        if (split_statements(prepared, nullptr, false).size() != 1) return std::nullopt;
        auto [formatted, warnings] = collect_warnings([&] {
            return format_command(prepared, run, {}, nullptr, WrittenLayer{prepared, run, &copied});
        });
        for (const Warning& warning : warnings) {
            if (warning.kind == WarningKind::InvalidOutput || warning.kind == WarningKind::ChangedMeaning ||
                warning.kind == WarningKind::UncheckedMeaning) {
                return keep_with_warning(warning.kind, trim_sql_space(code));
            }
        }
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

std::string strip_statement_comments(std::string_view statement) {
    return transform_statement(statement, [](std::string_view t, CopiedRuns* runs) { return strip_comments(t, runs); });
}

std::string prenormalize_statements(std::string_view statement, const FormatOptions& options,
                                    const pg::TreeNames* parsed, CopiedRuns* runs) {
    return transform_statement(
        statement,
        [&](std::string_view t, CopiedRuns* runs_of_t) {
            // The names were read from the whole statement.
            const bool whole = t.data() == statement.data() && t.size() == statement.size();
            return prenormalize_statement(t, options, whole ? parsed : nullptr, runs_of_t);
        },
        runs);
}

std::string format_statement(std::string_view command, const FormatOptions& options) {
    bool comments_out = false;
    std::vector<Token> tokens;
    std::string text = format_without_comments(command, options, comments_out, tokens);
    return comments_out ? put_comments_back(command, tokens, text) : text;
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

void (*formatted_statement_fault)(std::string& formatted) = nullptr;
void (*meaning_check_guard)(const MeaningCheckCase& checked) = nullptr;

ParseCheck parse_check(std::string_view text, meaning::Fingerprints* fingerprints) {
    // The PL/pgSQL bodies are compiled on the same parse; only a body that
    // fails there is read again, on a stack as large as the text needs,
    // whose verdict on failure is the one that counts.
    const auto bodies = fingerprints != nullptr
                            ? meaning::parse_fingerprinted(text, true, nullptr, nullptr, *fingerprints)
                            : pg::parse_bodies(text, {.compile_plpgsql = true});
    if (!bodies) return ParseCheck{false, BodyCheck::Absent, BodyCheck::Absent};
    const BodyCheck plpgsql = bodies->plpgsql_compiles ? BodyCheck::Valid : plpgsql_check(text, *bodies);
    return ParseCheck{true, plpgsql, sql_check(*bodies)};
}

}  // namespace braxwell
