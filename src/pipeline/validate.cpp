#include "pipeline/validate.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/sql_space.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/keyword_names.hpp"
#include "text/copy_data.hpp"
#include "text/routine_text.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace braxwell {

// The text the parser judges when nothing in it is COPY data or a psql
// command: the statements as they stand, which run on from the start of the
// text to the end of the last one (white space after it is no statement).
// Nothing when something must be taken out first. A backslash in a string
// constant, quoted name or comment is no psql command: masking would leave
// such text as it stands.
std::optional<std::string_view> unmasked_sql(std::string_view text, const ScriptReading& reading) {
    if (!reading.edits.empty()) return std::nullopt;
    std::size_t end = 0;
    for (std::size_t i = 0; i < reading.statements.size(); ++i) {
        const std::string_view statement = reading.statements[i];
        // Where strings may take escapes, what is code and what a string is
        // read statement by statement, unless they end at the same place
        // either way.
        const bool read_alike = reading.strings[i] == StringReading::Standard || reading.escaped[i].alike ||
                                cuts_alike_either_way(statement);
        if (statement.data() != text.data() + end || reading.places[i] != PsqlPlace::Sent || !read_alike ||
            has_backslash_in_code(statement)) {
            return std::nullopt;
        }
        end += statement.size();
    }
    if (text.find('\\', end) != std::string_view::npos) return std::nullopt;
    return text.substr(0, end);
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

namespace {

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

// The parser's verdict on a text read under the reading given; where the
// reading is unknown, it parses when it parses either way round.
pg::ParseOutcome parses_as_read(std::string_view text, StringReading reading) {
    if (reading == StringReading::Standard) return pg::parse(text);
    pg::ParseOutcome escaped = pg::parse(text, {.escape_strings = true});
    if (reading == StringReading::Escape || escaped.parses) return escaped;
    pg::ParseOutcome standard = pg::parse(text);
    return standard.parses ? standard : escaped;
}

// The psql variable (:name, :'name', :"name") at which the parser's error
// stands in the text it parsed, as written; nothing for an error that
// stands elsewhere. The tokenizer reads a variable at a ":" as psql does.
std::optional<std::string_view> psql_variable_at(std::string_view text, std::optional<std::size_t> at) {
    if (!at || *at >= text.size() || text[*at] != ':') return std::nullopt;
    const std::string_view rest = text.substr(*at);
    for (const Token& token : leading_tokens(rest, 1)) {
        if (!token.is_code()) continue;
        if (token.start != 0 || !holds_psql_variable(token.kind, token.text)) return std::nullopt;
        return rest.substr(0, token.end);
    }
    return std::nullopt;
}

// The parser's error about the text it parsed. Validation reads SQL, while
// psql puts the values of its variables in first: an error at one says so,
// and how to format such a script.
ValidationError parser_error(pg::ParseOutcome&& outcome, std::string_view parsed) {
    if (const auto variable = psql_variable_at(parsed, outcome.error_at)) {
        outcome.error += " (" + std::string(*variable) +
                         " is a psql variable: validation reads SQL without psql's variables; use --no-validate)";
    }
    return ValidationError{std::move(outcome.error), true};
}

// The raw parser judges a parameter where the server's grammar takes none
// (SET work_mem = $1) on the tree it gave, which a text that fails later
// does not give: the error of the whole text may stand after such a
// parameter, which the server, given the statements one by one, refuses
// first. Its error, from the first statement that fails alone where the
// whole text's parse went on past a parameter; nothing otherwise.
std::optional<pg::ParseOutcome> earlier_parameter_error(std::string_view text,
                                                        const std::vector<std::string_view>& statements,
                                                        const pg::ParseOutcome& whole) {
    if (!whole.error_at) return std::nullopt;
    const std::size_t end = *whole.error_at;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    bool parameter = false;
    for (std::size_t at = text.find('$'); at < end && !parameter; at = text.find('$', at + 1)) {
        parameter = at + 1 < text.size() && is_digit(text[at + 1]);
    }
    if (!parameter) return std::nullopt;
    for (const std::string_view statement : statements) {
        const auto start = static_cast<std::size_t>(statement.data() - text.data());
        if (start >= end) break;
        pg::ParseOutcome alone = pg::parse(statement);
        if (alone.parses) continue;
        const std::optional<std::size_t> at = alone.error_at;
        if (!at || start + *at >= end || *at + 1 >= statement.size() || statement[*at] != '$' ||
            !is_digit(statement[*at + 1])) {
            return std::nullopt;
        }
        alone.error_at = start + *at;
        return alone;
    }
    return std::nullopt;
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
bool parses_one_by_one(const std::vector<std::string_view>& statements, const std::vector<StringReading>& readings,
                       ValidatedBodies& validated, const std::vector<EscapedReading>* escaped) {
    validated.statements = &statements;
    validated.fingerprints.resize(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // Where the reading is unknown, a statement whose strings end at the
        // same place either way gives the parser the same tokens either
        // way: it is judged, and its trees read, as written.
        const bool alike = i >= readings.size() || readings[i] == StringReading::Standard ||
                           (escaped != nullptr ? (*escaped)[i].alike : reads_alike_either_way(statements[i]));
        if (!alike && !(readings[i] == StringReading::Unknown && cuts_alike_either_way(statements[i]))) {
            if (parses_as_read(statements[i], readings[i]).parses) continue;
            validated = ValidatedBodies{};
            return false;
        }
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
        auto bodies =
            meaning::parse_fingerprinted(statements[i], false, &names, is_quotable_keyword, validated.fingerprints[i]);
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

}  // namespace

std::optional<ValidationError> validate_statements(std::string_view text,
                                                   const std::vector<std::string_view>& statements,
                                                   const std::vector<StringReading>& readings,
                                                   ValidatedBodies& validated,
                                                   const std::vector<EscapedReading>* escaped) {
    if (is_sql_blank(text)) return std::nullopt;
    const bool one_by_one = parses_one_by_one(statements, readings, validated, escaped);
    if (!one_by_one) {
        // The whole text gives the parser's own message; each run of
        // statements under one reading of strings, where the reading
        // changes.
        const bool mixed = std::any_of(readings.begin(), readings.end(),
                                       [](StringReading reading) { return reading != StringReading::Standard; });
        if (!mixed) {
            auto outcome = pg::parse(text);
            if (!outcome.parses) {
                if (auto earlier = earlier_parameter_error(text, statements, outcome)) outcome = std::move(*earlier);
                return parser_error(std::move(outcome), text);
            }
        }
        for (std::size_t first = 0; mixed && first < statements.size();) {
            std::size_t last = first;
            while (last + 1 < statements.size() && readings[last + 1] == readings[first]) ++last;
            const auto start = static_cast<std::size_t>(statements[first].data() - text.data());
            const auto end = static_cast<std::size_t>(statements[last].data() - text.data()) + statements[last].size();
            const std::string_view run = text.substr(start, end - start);
            auto outcome = parses_as_read(run, readings[first]);
            if (!outcome.parses) return parser_error(std::move(outcome), run);
            first = last + 1;
        }
    }
    // Statements parsed one by one tell from their trees.
    const bool duplicate_body = one_by_one
                                    ? validated.duplicate_body
                                    : std::any_of(statements.begin(), statements.end(), [](std::string_view statement) {
                                          return has_duplicate_body(trim_sql_space(statement));
                                      });
    if (duplicate_body) {
        return ValidationError{
            "duplicate function body specified: a routine carries both an AS body and a RETURN or BEGIN ATOMIC "
            "body, which PostgreSQL rejects",
            false};
    }
    return std::nullopt;
}

bool copy_query_parses(std::string_view query, bool escape_strings) {
    return pg::parse(query, {.escape_strings = escape_strings}).parses;
}

ScriptReading read_script_for_validation(std::string_view text) {
    return read_script(text, {.copy_parses = copy_query_parses, .sent_text = true});
}

namespace {

// Whether the text psql may send parses under the reading given, or under
// either where the reading is unknown.
bool parses_either_way(std::string_view text, StringReading reading) { return parses_as_read(text, reading).parses; }

void sent_script_read(std::string_view text, const ScriptReading& reading, SentScript& out, bool each_way);

// What psql sends of a statement that the two readings cut otherwise, read
// under the one reading under which it parses, if either.
std::optional<std::string> sent_under_one_reading(std::string_view statement) {
    for (const bool escape_strings : {true, false}) {
        const ScriptReading one =
            read_script(statement, {.follow_setting = false, .escape_strings = escape_strings, .sent_text = true});
        SentScript one_script;
        sent_script(statement, one, one_script);
        if (pg::parse(one_script.text, {.escape_strings = escape_strings}).parses) return std::move(one_script.text);
    }
    return std::nullopt;
}

// A SET in the statement may change the reading within it: read from its
// start under either reading, following the setting through it (once: what
// it leaves unknown in it is not read again), whether each of its
// statements parses under the reading it has there.
bool parses_following_the_setting(std::string_view statement) {
    for (const bool escape_strings : {true, false}) {
        const ScriptReading one = read_script(statement, {.escape_strings = escape_strings, .sent_text = true});
        SentScript one_script;
        sent_script_read(statement, one, one_script, false);
        bool parses = true;
        for (std::size_t k = 0; parses && k < one_script.statements.size(); ++k) {
            parses = parses_either_way(one_script.statements[k], one_script.readings[k]);
        }
        if (parses) return true;
    }
    return false;
}

// sent_script, where each_way tells whether a statement kept where the two
// readings cut it otherwise may be read again following the setting
// through it (not within such a reading).
void sent_script_read(std::string_view text, const ScriptReading& reading, SentScript& out, bool each_way) {
    out.text.clear();
    out.statements.clear();
    out.readings.clear();
    out.text.reserve(text.size());
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t next_edit = 0;
    const std::vector<SentEdit>& edits = reading.edits;
    for (std::size_t i = 0; i < reading.statements.size(); ++i) {
        const std::string_view statement = reading.statements[i];
        const auto start = static_cast<std::size_t>(statement.data() - text.data());
        const std::size_t end = start + statement.size();
        const PsqlPlace place = reading.places[i];
        while (next_edit < edits.size() && edits[next_edit].start < start) ++next_edit;
        const bool sent = place == PsqlPlace::Sent || place == PsqlPlace::KeptSent || place == PsqlPlace::MaybeSent;
        if (!sent) continue;
        // The statement with its edits made; an edit that covers others (a
        // branch of \if given back) comes first and takes their place.
        std::string piece;
        std::size_t at = start;
        for (std::size_t k = next_edit; k < edits.size() && edits[k].start < end; ++k) {
            const SentEdit& e = edits[k];
            if (e.start < at) continue;
            piece.append(text.substr(at, e.start - at));
            piece.append(e.replacement);
            at = std::min(e.end, end);
        }
        if (at < end) piece.append(text.substr(at, end - at));
        if (reading.strings[i] == StringReading::Unknown && !reads_alike_either_way(statement) &&
            !cuts_alike_either_way(statement) && !parses_either_way(piece, StringReading::Unknown)) {
            // What is code, and so a psql command, depends on the reading
            // (a statement kept to the end of the script, where the two cut
            // it otherwise, holds the commands of both): the one under which
            // the statement parses, if either.
            if (std::optional<std::string> one = sent_under_one_reading(statement)) {
                piece = std::move(*one);
            } else if (each_way && parses_following_the_setting(statement)) {
                // It is kept as written, so it is judged here alone.
                piece.clear();
            }
        }
        if (is_sql_blank(piece)) continue;
        // A statement in a branch of \if that may not run is refused only
        // where it runs for sure.
        if (place == PsqlPlace::MaybeSent && !parses_either_way(piece, reading.strings[i])) continue;
        const std::size_t from = out.text.size();
        out.text.append(piece);
        spans.emplace_back(from, out.text.size());
        out.readings.push_back(reading.strings[i]);
    }
    for (const auto& [from, to] : spans)
        out.statements.emplace_back(std::string_view(out.text).substr(from, to - from));
}

}  // namespace

void sent_script(std::string_view text, const ScriptReading& reading, SentScript& out) {
    sent_script_read(text, reading, out, true);
}

std::optional<ValidationError> validate_sql(std::string_view text) {
    ValidatedBodies ignored;
    const ScriptReading reading = read_script_for_validation(text);
    if (const auto sql = unmasked_sql(text, reading)) {
        return validate_statements(*sql, reading.statements, reading.strings, ignored, &reading.escaped);
    }
    SentScript sent;
    sent_script(text, reading, sent);
    return validate_statements(sent.text, sent.statements, sent.readings, ignored);
}

std::string psql_sent_text(std::string_view text) {
    SentScript sent;
    sent_script(text, read_script_for_validation(text), sent);
    return std::move(sent.text);
}

std::string strip_copy_data(std::string_view text) {
    const ScriptReading reading = read_script(text, {.sent_text = true});
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const SentEdit& e : reading.edits) {
        if (!e.data || e.start < at) continue;
        out.append(text.substr(at, e.start - at));
        at = e.end;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace braxwell
