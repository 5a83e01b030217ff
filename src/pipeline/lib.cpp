#include "pipeline/lib.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/written_text.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/driver.hpp"
#include "pipeline/validate.hpp"
#include "text/copy_data.hpp"
#include "text/list_runs.hpp"
#include "text/psql_cut.hpp"
#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "text/secrets.hpp"
#include "text/sql_statement.hpp"
#include "text/statement_head.hpp"

namespace braxwell {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

std::string format_statements(std::string_view text, const ScriptReading& reading, const FormatOptions& options,
                              const ValidatedBodies& validated);

}  // namespace

FormatResult format_sql(std::string_view text, const FormatOptions& options) {
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    const ScriptReading reading =
        options.no_validate ? read_script(text, {.copy_parses = copy_query_parses}) : read_script_for_validation(text);
    ValidatedBodies validated;
    // What psql sends of the script, when psql commands, COPY data or text
    // that psql does not send must be taken out: validated refers to it
    // while the statements are formatted.
    SentScript sent;
    if (!options.no_validate) {
        std::optional<ValidationError> error;
        if (const auto sql = unmasked_sql(text, reading)) {
            error = validate_statements(*sql, reading.statements, reading.strings, validated, &reading.escaped);
        } else {
            sent_script(text, reading, sent);
            error = validate_statements(sent.text, sent.statements, sent.readings, validated);
        }
        if (error) return std::move(*error);
    }
    auto [formatted, warnings] = collect_warnings([&] { return format_statements(text, reading, options, validated); });
    // A warning shows the statement it keeps; a password or connection
    // string in it stays in the output alone.
    for (Warning& warning : warnings) warning.message = mask_secrets(warning.message);
    return FormatOutput{std::move(formatted), std::move(warnings)};
}

namespace {

// The first up to three words of the piece's first line, for keeping runs
// of COMMENT ON statements together.
std::string piece_key(std::string_view piece) {
    std::string_view line = piece.substr(0, piece.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_sql_space_start(line);
    // Only the keys of COMMENT ON statements are compared, so any other
    // piece's key is left empty. No character but an ASCII letter folds to
    // a letter of "comment".
    if (line.size() < 7 || !ascii_iequals(line.substr(0, 7), "comment")) return {};
    const std::string lower = to_lower_unicode(line);
    std::string key;
    int taken = 0;
    for (const auto word : split_sql_words(lower)) {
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
// string or comment, or to its COPY data, and the text, kept as it stands,
// formats to itself.
std::string join_pieces(const std::vector<std::string>& pieces, bool open_end) {
    std::string out;
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size() + 2;
    out.reserve(size + 1);
    std::string previous_key;
    const std::string* previous = nullptr;
    for (const auto& piece : pieces) {
        if (is_sql_blank(piece)) continue;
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
    if (split_copy_data(statement)) return false;
    const std::size_t end = static_cast<std::size_t>(statement.data() - text.data()) + statement.size();
    const std::string_view after = text.substr(end);
    return leading_comments(after) < after.size();
}

// Whether the script ends in COPY data that nothing ends but the end of the
// text: psql sends its last byte as the last byte of the data, so no line
// feed may follow it that the text does not hold.
bool data_runs_to_end(std::string_view text, const ScriptReading& reading) {
    const std::vector<std::string_view>& statements = reading.statements;
    if (statements.empty()) return false;
    const std::string_view last = statements.back();
    if (last.data() + last.size() != text.data() + text.size()) return false;
    const bool noted = !reading.noted_data.empty() && reading.noted_data.back().first + 1 == statements.size();
    return noted || split_copy_data(last).has_value();
}

// Whether the text ends as a BEGIN ATOMIC body does, with an END of its own
// after a ";" (or after ATOMIC): psql ended it where the body ends, and it
// needs no parse to tell.
bool ends_with_own_end(std::string_view text) {
    std::string_view rest = statement_body(text);
    if (rest.size() < 3 || !ascii_iequals(rest.substr(rest.size() - 3), "end")) return false;
    rest = trim_sql_space_end(rest.substr(0, rest.size() - 3));
    if (rest.ends_with(';')) return true;
    return rest.size() >= 6 && ascii_iequals(rest.substr(rest.size() - 6), "atomic") &&
           (rest.size() == 6 || is_ascii_space(rest[rest.size() - 7]));
}

// Whether psql ends the routine definition statements[i] before the parser
// does: a word END in its BEGIN ATOMIC body (a column named end, the field
// of t.end) closes the block in psql's count, and psql sends the text up to
// the ";" after it, which does not parse, while with the statements psql
// sends after it (the body's own END) it does. Only such a definition that
// does not parse alone is read again.
bool psql_ends_before_parser(std::string_view text, const std::vector<std::string_view>& statements, std::size_t i,
                             bool escape_strings) {
    constexpr std::size_t FOLLOWERS = 4;
    const std::string_view statement = statements[i];
    // Most statements spell no ATOMIC, which is cheaper to tell than their
    // leading words.
    if (i + 1 == statements.size() || !ascii_icontains(statement, "atomic") || !is_routine_definition(statement) ||
        ends_with_own_end(statement) || has_backslash_in_code(statement) ||
        pg::parse(statement, {.escape_strings = escape_strings}).parses) {
        return false;
    }
    const auto start = static_cast<std::size_t>(statement.data() - text.data());
    for (std::size_t j = i + 1; j < statements.size() && j <= i + FOLLOWERS; ++j) {
        if (has_backslash_in_code(statements[j])) return false;
        const std::size_t end = static_cast<std::size_t>(statements[j].data() - text.data()) + statements[j].size();
        if (pg::parse(text.substr(start, end - start), {.escape_strings = escape_strings}).parses) return true;
    }
    return false;
}

// The line of a place in the text (from 1), counted on from the place asked
// for before: the places the string setting changed at come in the order
// of the text.
struct LineCounter {
    std::string_view text;
    std::size_t counted_to = 0;
    std::size_t line = 1;

    // 0 for no place (npos).
    std::size_t at(std::size_t offset) {
        if (offset > text.size()) return 0;
        if (offset < counted_to) {
            counted_to = 0;
            line = 1;
        }
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted_to),
                                                    text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        counted_to = offset;
        return line;
    }
};

// A statement as the driver is to take it (the arguments of add_statement).
struct Step {
    Kept kept = Kept::No;
    std::string_view s;
    std::string_view written;
    const pg::RoutineBodies* bodies = nullptr;
    std::optional<std::string> formatted{};
    // What validation parsed of the statement: its fingerprints, and the
    // text.
    const meaning::Fingerprints* fingerprints = nullptr;
    std::string_view tree_text{};
    // The rewrites that made s from written, when they changed it.
    WrittenLayer prepared{};
    // Whether a plain string may take escapes where the statement stands:
    // it is then formatted only into text that reads alike either way.
    EscapedStrings escaped{};
    // Kept::CopyData: where in s its data begins.
    std::size_t data_at = 0;
};

// The statements are planned, formatted and checked in windows of this
// many statements or bytes at most: the longer each run of formatting and
// of parsing, the less each pushes the other's data out of the caches, and
// the texts in flight stay a bounded part of a long script.
constexpr std::size_t WINDOW_STATEMENTS = 1024;
constexpr std::size_t WINDOW_BYTES = 1024 * 1024;

std::string format_statements(std::string_view text, const ScriptReading& reading, const FormatOptions& options,
                              const ValidatedBodies& validated) {
    const std::vector<std::string_view>& statements = reading.statements;
    const std::vector<StringReading>& readings = reading.strings;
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
    std::deque<CopiedRuns> runs;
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
            commands[k].written_fingerprints = step.fingerprints;
            commands[k].written_tree_text = step.tree_text;
            commands[k].prepared = step.prepared;
            driver.start_command(commands[k]);
        }
        for (PendingCommand& command : commands) driver.restore_pending(command);
        for (PendingCommand& command : commands) driver.check_command(command);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            Step& step = steps[k];
            PendingCommand* pending = formatted_here(step) ? &commands[k] : nullptr;
            driver.add_statement(index++, step.s, step.written, step.kept, step.bodies, std::move(step.formatted),
                                 pending, step.escaped, step.data_at);
        }
        steps.clear();
        texts.clear();
        runs.clear();
        commands.clear();
        window_bytes = 0;
    };
    // Whether plain strings may take escapes at the statement being planned.
    EscapedStrings escaped;
    LineCounter lines{text};
    const auto plan = [&](Step step) {
        step.escaped = escaped;
        window_bytes += step.s.size();
        steps.push_back(std::move(step));
        if (steps.size() >= WINDOW_STATEMENTS || window_bytes >= WINDOW_BYTES) run_window();
    };

    std::size_t next_noted = 0;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const std::string_view statement = statements[i];
        // Only the last statement can run open: what opens runs to the end.
        const bool last = i + 1 == statements.size();
        const StringReading strings = readings[i];
        escaped =
            EscapedStrings{strings, strings == StringReading::Standard ? 0 : lines.at(reading.escaped[i].changed_at),
                           reading.escaped[i].alike};
        const PsqlPlace place = reading.places[i];
        // A COPY that psql sends (or may) reads its data from the lines
        // after its own; what its line holds after it runs after the data.
        const bool copy_runs = !last && place != PsqlPlace::Unsent && is_copy_from_stdin(statement);
        if (copy_runs) {
            if (const auto line_rest = copy_line_left_open(statement)) {
                // psql reads the data, then the statement that the COPY's
                // line left open on from the line after it: the two are
                // kept together as written, byte for byte where that
                // statement runs open to the end of the text.
                const std::string_view next = statements[i + 1];
                const auto start = static_cast<std::size_t>(statement.data() - text.data());
                const std::size_t end = static_cast<std::size_t>(next.data() - text.data()) + next.size();
                const std::string_view both = text.substr(start, end - start);
                const bool open = i + 2 == statements.size() && end == text.size() &&
                                  ends_in_open_segment(std::string(*line_rest) + std::string(next));
                plan(Step{open ? Kept::Open : Kept::AsWritten, both, both});
                if (open) break;
                ++i;
                continue;
            }
        }
        if (copy_runs && runs_on_after_copy(text, statement)) {
            const std::string_view rest = text.substr(static_cast<std::size_t>(statement.data() - text.data()));
            const bool open = ends_in_open_segment(command_of(statements.back()));
            plan(Step{open ? Kept::Open : Kept::AsWritten, rest, rest});
            break;
        }
        if (next_noted < reading.noted_data.size() && reading.noted_data[next_noted].first == i) {
            // psql reads the lines after it as COPY data by an earlier
            // statement's first words: laid out, it could read them as SQL.
            Step step{Kept::CopyData, statement, statement};
            step.data_at = reading.noted_data[next_noted++].second;
            plan(std::move(step));
            continue;
        }
        if (place == PsqlPlace::NotFollowed || place == PsqlPlace::KeptSent) {
            // psql reads it otherwise than brax follows, or refuses a
            // command of it: kept as written, byte for byte where it runs to
            // the end of the text (it may be COPY data there).
            const bool open = last && statement.data() + statement.size() == text.data() + text.size() &&
                              place == PsqlPlace::NotFollowed;
            // Where the reading is unknown and the two cut it otherwise,
            // what is a psql command in it depends on the setting.
            const bool for_setting = strings == StringReading::Unknown && !escaped.written_alike &&
                                     !cuts_alike_either_way(command_of(statement));
            plan(Step{open ? Kept::Open : for_setting ? Kept::ForSetting : Kept::AsWritten, statement, statement});
            if (open) break;
            continue;
        }
        // A string of it that holds a backslash (or a U&'' one) reads
        // otherwise where plain strings take escapes.
        const bool escape_dependent = escaped.may_escape() && !escaped.written_alike;
        if (escape_dependent && !cuts_alike_either_way(command_of(statement))) {
            // A string of it ends elsewhere where plain strings take
            // escapes: the statement stays as written, byte for byte where
            // it runs open to the end of the text. Any other is formatted,
            // and taken where its strings stand as written (the driver).
            const std::string_view command = command_of(statement);
            const bool open = last && (ends_in_open_segment(command, true) ||
                                       (strings == StringReading::Unknown && ends_in_open_segment(command)));
            plan(Step{open ? Kept::Open : Kept::ForSetting, statement, statement});
            if (open) break;
            continue;
        }
        if (last && ends_in_open_segment(command_of(statement))) {
            plan(Step{Kept::Open, statement, statement});
            break;
        }
        if (place == PsqlPlace::Sent &&
            psql_ends_before_parser(text, statements, i, strings == StringReading::Escape)) {
            plan(Step{Kept::CutShort, statement, statement});
            continue;
        }
        // A statement formatted in runs may be turned down with a warning
        // there: the statements before it are taken first, so that the
        // warnings come in the order of the script.
        if (statement.size() > LARGE_STATEMENT_BYTES) run_window();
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
        // Validation may have parsed the statement as it stands. One whose
        // strings it read with escapes has other trees than the text that
        // brax formats as written: the driver reads them again (one read
        // either way was read as written).
        std::size_t validated_at = source == statement ? validated_index(statement) : UNKNOWN;
        if (escape_dependent && strings == StringReading::Escape) validated_at = UNKNOWN;
        const bool parsed = validated_at != UNKNOWN;
        // Names that validation could not read (a statement parsed in runs
        // of its list) are read by the keyword-name pass.
        const pg::TreeNames* names = parsed ? read_at(validated.with_names, validated_at, no_names) : nullptr;
        if (names != nullptr && !names->complete) names = nullptr;
        CopiedRuns& copied = runs.emplace_back();
        std::string prepared_text = prenormalize_statements(source, options, names, &copied);
        if (prepared_text == source && source == statement) {
            // A statement of the split, unchanged, splits into itself.
            plan(Step{Kept::No, statement, statement,
                      parsed ? read_at(validated.with_bodies, validated_at, no_bodies) : nullptr, std::nullopt,
                      parsed ? &validated.fingerprints[validated_at] : nullptr, statement});
            continue;
        }
        const std::string_view prepared = texts.emplace_back(std::move(prepared_text));
        // The statement's reading of strings is the script's, and its
        // prepared text cuts as it does.
        const std::vector<std::string_view> pieces = split_statements(prepared, nullptr, false);
        // psql sends what it reads as one statement together (a routine
        // named begin and the statements after it): rewrites that psql
        // would cut otherwise (that word quoted) leave it as written.
        if (pieces.size() != 1 && psql_cuts_apart(source, prepared)) {
            plan(Step{Kept::AsWritten, source, source});
            continue;
        }
        for (const auto piece : pieces) {
            const bool as_written = pieces.size() != 1 || prepared == source;
            Step step{Kept::No, piece, as_written ? piece : source};
            if (prepared != source) step.prepared = WrittenLayer{prepared, source, &copied};
            plan(std::move(step));
        }
    }
    run_window();
    return join_pieces(driver.pieces, driver.open_end || data_runs_to_end(text, reading));
}

}  // namespace

std::string format_script_checked(std::string_view text, const FormatOptions& options) {
    return format_statements(text, read_script(text, {.copy_parses = copy_query_parses}), options, ValidatedBodies{});
}

}  // namespace braxwell
