#include "text/sql_statement.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/copy_data.hpp"
#include "text/psql_commands.hpp"
#include "text/psql_cut.hpp"
#include "text/psql_script.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace braxwell {

namespace psql_script {

namespace {

bool rule_head(const std::vector<LeadingWord>& words) {
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    if (word(0) != "create") return false;
    return word(1) == "rule" || (word(1) == "or" && word(2) == "replace" && word(3) == "rule");
}

// Whether a psql variable's value, as the script set it, holds words and
// blanks only, which psql reads as words of the statement.
bool words_only(const std::optional<std::string>& value) {
    return !value || std::all_of(value->begin(), value->end(), [](char v) {
        return is_ascii_space(v) || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') ||
               v == '_' || v == '.';
    });
}

// What psql's lexer makes of a variable's value, which it reads as text
// of the statement from where the variable stands, in the state it is in
// there: text is what it reads (with the values of the variables the value
// holds put in, as psql puts them in), open where in it a string constant,
// quoted name, dollar quote or comment begins that it leaves open (which
// goes on in the script after the variable), parens psql's bracket depth
// after it. any: psql may read any text there (a variable in it whose value
// the script does not hold, or more nesting than is followed here).
// words are the words after the last ";" that ends a query in it, each
// with the depth psql reads it at.
struct LexedValue {
    std::string text;
    std::optional<std::size_t> open;
    std::size_t parens = 0;
    bool ends_query = false;
    bool any = false;
    std::vector<std::pair<Range, std::size_t>> words;

    // Whether psql reads on from it alike.
    bool reads_on_as(const LexedValue& other) const {
        return !any && !other.any && open.has_value() == other.open.has_value() && parens == other.parens &&
               ends_query == other.ends_query;
    }
};

LexedValue lex_value(std::string_view value, const Variables& variables, bool escapes, std::size_t parens) {
    // Each variable put in makes psql read its value from there on; psql
    // leaves one that its own value holds as written, which here is a
    // value too deep to follow.
    constexpr std::size_t most_values = 64;
    constexpr std::size_t longest = std::size_t{1} << 16;
    LexedValue out;
    out.text = value;
    out.parens = parens;
    std::size_t values_put_in = 0;
    RunCache runs;
    runs.escape_strings = escapes;
    std::size_t pos = 0;
    while (pos < out.text.size()) {
        const std::string_view text = out.text;
        if (const auto segment = scan_segment(text, pos, runs)) {
            // A line comment goes on to the end of its line, in the script.
            if (segment->end >= text.size() && (!segment->terminated || segment->kind == SegmentKind::LineComment)) {
                out.open = pos;
                return out;
            }
            pos = segment->end;
            continue;
        }
        if (text[pos] == ':' && after_variable_colon(text, pos + 1)) {
            if (const auto word = word_at(text, pos + 1, runs); word && word->start == pos + 1) {
                const std::string_view name = text.substr(word->start, word->end - word->start);
                if (variables.holds_any_text(name)) {
                    out.any = true;
                    return out;
                }
                const auto* found = variables.value(name);
                if (found != nullptr && found->has_value()) {
                    if (++values_put_in > most_values || text.size() + (*found)->size() > longest) {
                        out.any = true;
                        return out;
                    }
                    out.text.replace(pos, word->end - pos, **found);
                    // The text before it reads as it did.
                    runs = RunCache{};
                    runs.escape_strings = escapes;
                    runs.floor = pos;
                    continue;
                }
                pos = word->end;
                continue;
            }
        }
        if (const auto word = word_at(text, pos, runs)) {
            out.words.emplace_back(*word, out.parens);
            pos = word->end;
            continue;
        }
        if (text[pos] == '(') {
            ++out.parens;
        } else if (text[pos] == ')') {
            if (out.parens > 0) --out.parens;
        } else if (text[pos] == ';' && out.parens == 0) {
            out.ends_query = true;
            out.words.clear();
        }
        ++pos;
    }
    return out;
}

// Where the literal, quoted name, dollar quote or comment that a value
// leaves open ends in the script, which psql reads on from after the
// variable: the script is read in growing pieces, as far as it takes.
std::size_t open_value_end(const LexedValue& lexed, std::string_view script, std::size_t after, bool escapes) {
    const std::size_t n = script.size();
    for (std::size_t piece = 256;; piece *= 2) {
        const std::size_t taken = std::min(piece, n - after);
        const std::string text = lexed.text + std::string(script.substr(after, taken));
        RunCache runs;
        runs.escape_strings = escapes;
        const auto segment = scan_segment(text, *lexed.open, runs);
        const std::size_t end = segment ? std::max(segment->end, lexed.text.size()) : lexed.text.size();
        if (end < text.size() || after + taken >= n) return after + (end - lexed.text.size());
    }
}

}  // namespace

std::string Variables::with_values(std::string_view text, bool escape_strings) const {
    std::string out;
    if (known.empty() || text.find(':') == std::string_view::npos) return std::string(text);
    RunCache text_runs;
    text_runs.escape_strings = escape_strings;
    std::size_t done = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const auto segment = scan_segment(text, at, text_runs)) {
            at = segment->end;
            continue;
        }
        if (text[at] == ':' && after_variable_colon(text, at + 1)) {
            if (const auto word = word_at(text, at + 1, text_runs); word && word->start == at + 1) {
                const auto* found = value(text.substr(word->start, word->end - word->start));
                if (found != nullptr && found->has_value()) {
                    out.append(text.substr(done, at - done));
                    out.append(**found);
                    done = word->end;
                }
                at = word->end;
                continue;
            }
        }
        ++at;
    }
    out.append(text.substr(done));
    return out;
}

Reader::Reader(std::string_view script_, const ReadOptions& options_)
    : script(script_),
      options(options_),
      n(script_.size()),
      // Only a script that holds a backslash or a U&'' string reads
      // otherwise under the two settings, and only one with a route to the
      // setting can change it: any other reads alike throughout, in what
      // it writes (a variable that psql sets from what the server wrote
      // may hold any text, under either setting).
      follows_setting(options_.follow_setting &&
                      (script_.find('\\') != std::string_view::npos || script_.find("&'") != std::string_view::npos) &&
                      may_change_string_setting(script_)) {
    runs.escape_strings = options.escape_strings;
    if (options.escape_strings) setting.reading = StringReading::Escape;
    lexed = setting.reading;
    lexed_at_start = lexed;
}

ScriptReading Reader::read() {
    while (pos < n) step();
    finish(n);
    // In the order of the script, an edit that covers others before them.
    std::stable_sort(reading.edits.begin(), reading.edits.end(), [](const SentEdit& a, const SentEdit& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    if (follows_setting) read_routine_bodies_as_run(reading.statements, reading.strings, setting);
    return std::move(reading);
}

namespace {

bool same_held(const Held& a, const Held& b) {
    return a.start == b.start && a.code_begun == b.code_begun && a.parens == b.parens &&
           a.blocks.head == b.blocks.head && a.blocks.words == b.blocks.words && a.blocks.depth == b.blocks.depth &&
           a.blocks.maybe_routine == b.blocks.maybe_routine && a.blocks.maybe_copy == b.blocks.maybe_copy &&
           a.joined == b.joined && a.joined_at_semicolon == b.joined_at_semicolon && a.query_note == b.query_note &&
           a.query == b.query;
}

bool same_branch(const Branch& a, const Branch& b) {
    return a.outer == b.outer && a.own == b.own && a.runs == b.runs && a.ran == b.ran && same_held(a.saved, b.saved) &&
           a.text_start == b.text_start && a.after_else == b.after_else;
}

}  // namespace

namespace {

// Whether the text from start to end, past the comments before it, is lines
// of psql commands: each line begins with a backslash (past white space),
// and no SQL stands in it (text of a branch of \if that did not run
// neither).
bool only_command_lines(std::string_view script, std::size_t start, std::size_t end) {
    std::size_t line = start + first_code_position(script.substr(start, end - start));
    if (line >= end) return false;
    while (line < end) {
        while (line < end && is_ascii_space(script[line]) && script[line] != '\n') ++line;
        if (line < end && script[line] != '\n' && script[line] != '\\') return false;
        line = std::min(script.find('\n', line), end);
        if (line < end) ++line;
    }
    return true;
}

}  // namespace

bool Reader::between_statements() const {
    return held.start == pos && !held.code_begun && held.parens == 0 && held.blocks.words == 0 &&
           held.blocks.depth == 0 && held.joined == Copies{} && held.joined_at_semicolon == Copies{} && !command_line &&
           !not_followed && !kept_sent && !kept_refused && line_copies.count == 0 && !line_copies.maybe;
}

bool Reader::reads_on_alike(const Reader& other, bool readings_differ) const {
    return quit == other.quit && singleline == other.singleline && restricted == other.restricted &&
           restrict_key == other.restrict_key &&
           (readings_differ || (lexed == other.lexed && runs.escape_strings == other.runs.escape_strings)) &&
           std::equal(branches.begin(), branches.end(), other.branches.begin(), other.branches.end(), same_branch);
}

void Reader::go_on_as(const Reader& a, const Reader& b) {
    branches = a.branches;
    quit = a.quit;
    singleline = a.singleline;
    restricted = a.restricted;
    restrict_key = a.restrict_key;
    runs = a.runs;
    lexed = a.lexed;
    variables.known.clear();
    for (const auto& [name, value] : a.variables.known) {
        const auto* other = b.variables.value(name);
        if (other != nullptr && *other == value) variables.known.emplace_back(name, value);
    }
    // A variable that may hold any text in either may in both.
    variables.unread = a.variables.unread;
    variables.unread_prefixes = a.variables.unread_prefixes;
    for (const std::string& name : b.variables.unread) {
        if (!a.variables.holds_any_text(name)) variables.unread.push_back(name);
    }
    variables.unread_prefixes.insert(variables.unread_prefixes.end(), b.variables.unread_prefixes.begin(),
                                     b.variables.unread_prefixes.end());
    note = a.note == b.note ? a.note : PsqlCopyNote{false, true};
    previous = a.previous;
    if (a.previous.text != b.previous.text || a.previous.copies.count != b.previous.copies.count ||
        a.previous.copies.maybe != b.previous.copies.maybe) {
        previous.copies = Copies{std::max(a.previous.copies.count, b.previous.copies.count), true};
    }
}

std::optional<std::size_t> meeting(Reader& a, Reader& b, bool readings_differ) {
    while (!a.stopped && !b.stopped) {
        const bool a_between = a.between_statements();
        if (a.pos == b.pos && a_between && b.between_statements() && a.reads_on_alike(b, readings_differ)) {
            return a.pos;
        }
        Reader& behind = a.pos < b.pos || (a.pos == b.pos && !a_between) ? a : b;
        if (behind.pos >= behind.n) return std::nullopt;
        behind.step();
    }
    return std::nullopt;
}

[[gnu::always_inline]] inline void Reader::step() {
    if (const auto segment = scan_segment(script, pos, runs)) {
        read_segment(*segment);
        return;
    }
    const char c = script[pos];
    // White space begins nothing here.
    if (is_ascii_space(c)) {
        read_white_space(c);
        return;
    }
    if (c == '\\' && pos + 1 < n && (script[pos + 1] == ';' || script[pos + 1] == ':')) {
        read_joiner();
        return;
    }
    if (c == '\\') {
        read_command();
        return;
    }
    if (c == ':' && !held.code_begun && read_blank_variable()) return;
    begin_code();
    if (const auto word = word_at(script, pos, runs)) {
        read_word(*word);
        return;
    }
    read_punctuation(c);
}

bool Reader::ends_data_line(std::size_t end) const {
    if (end == 0) return false;
    const std::size_t line_feed = script.rfind('\n', end - 1);
    const std::size_t line_start = line_feed == std::string_view::npos ? 0 : line_feed + 1;
    return is_end_of_data_line(script, line_start) && std::min(script.find('\n', line_start), n) == end;
}

std::size_t Reader::line_feed_after(std::size_t from) {
    if (next_line_feed < from) next_line_feed = std::min(script.find('\n', from), n);
    return next_line_feed;
}

std::size_t Reader::find_last_end_of_data() {
    if (!last_end_of_data) {
        last_end_of_data = 0;
        for (std::size_t at = script.rfind("\n\\."); at != std::string_view::npos;
             at = at == 0 ? std::string_view::npos : script.rfind("\n\\.", at - 1)) {
            if (is_end_of_data_line(script, at + 1)) {
                last_end_of_data = at;
                break;
            }
        }
    }
    return *last_end_of_data;
}

void Reader::edit(std::size_t from, std::size_t to, std::string_view replacement, bool data) {
    if (options.sent_text) reading.edits.push_back(SentEdit{from, to, replacement, data});
}

void Reader::note_copy_words() {
    const PsqlCopyNote after = held.blocks.note_after(note);
    if (after == note) return;
    // psql reads no statement in a branch that does not run.
    const Runs here = running();
    if (here == Runs::Yes) note = after;
    if (here == Runs::Maybe) note = PsqlCopyNote{false, true};
}

[[gnu::always_inline]] inline void Reader::begin_code() {
    if (held.code_begun) return;
    code_runs = running();
    held.code_begun = true;
    command_line = false;
}

[[gnu::always_inline]] inline void Reader::line_begins() {
    lexed = setting.reading;
    runs.escape_strings = lexed == StringReading::Escape;
}

[[gnu::always_inline]] inline void Reader::read_segment(const Segment& segment) {
    if (follows_setting) {
        if (lexed != setting.reading) lexed_otherwise_end = segment.end;
        lexed_unknown = lexed_unknown || lexed == StringReading::Unknown;
        // A line began inside it.
        if (script.substr(pos, segment.end - pos).find('\n') != std::string_view::npos) line_begins();
    }
    if (segment.kind != SegmentKind::LineComment && segment.kind != SegmentKind::BlockComment) begin_code();
    pos = segment.end;
}

[[gnu::always_inline]] inline void Reader::read_white_space(char c) {
    if (c == '\n') {
        if (follows_setting) line_begins();
        if (line_copies.count > 0 || line_copies.maybe) {
            read_line_data();
            return;
        }
        if (command_line && !held.code_begun) {
            pos = finish(pos);
            return;
        }
        // In single-line mode psql sends what it holds at the end of each
        // line: the statement stays as written there.
        if (singleline == Runs::Yes && held.code_begun && held.parens == 0 && held.blocks.depth == 0) {
            pos = finish(pos);
            return;
        }
    }
    ++pos;
}

void Reader::read_line_data() {
    // What the commands on the line sent reads its data from the next line
    // on; then psql reads on the statement that SQL after a command ("\\")
    // left open. That statement stays as written, as its line does.
    const std::size_t line_feed = pos;
    const std::size_t end = copy_data_end(script, line_feed, std::max<std::size_t>(line_copies.count, 1));
    if (line_copies.maybe || running() == Runs::Maybe) {
        pos = maybe_data(end, std::min(line_feed + 1, n));
        return;
    }
    edit(line_feed, end, "", true);
    data_from = std::min(data_from, line_feed);
    if (!held.code_begun || end + 1 >= n) {
        pos = finish(end);
        return;
    }
    const std::size_t open_from = query_start();
    // A piece that runs on past the data (to where two readings meet) takes
    // the open statement with it.
    if (const std::size_t ended = finish(end); ended > end) {
        pos = ended;
        return;
    }
    not_followed = true;
    pos = finish(continued_statement_end(script, open_from, line_feed, end + 1));
}

void Reader::read_joiner() {
    // psql puts a ";" or ":" into its buffer and reads on: \; joins queries
    // into one that psql sends whole.
    begin_code();
    edit(pos, pos + 2, script[pos + 1] == ';' ? ";" : ":");
    if (script[pos + 1] == ';' && held.parens == 0 && held.blocks.depth == 0) {
        // psql counts the statement it ends as \g counts it (by the notes
        // of the query's own statements) and as a ";" does.
        const PsqlCopyNote own = held.blocks.note_after(held.query_note);
        const PsqlCopyNote noted = held.blocks.note_after(note);
        held.joined = Copies{held.joined.count + (own.copy ? 1 : 0), held.joined.maybe || own.maybe};
        held.joined_at_semicolon = Copies{held.joined_at_semicolon.count + (noted.copy ? 1 : 0),
                                          held.joined_at_semicolon.maybe || noted.maybe};
        held.query_note = own;
        note_words();
        held.blocks = PsqlBlocks{};
    }
    pos += 2;
}

bool Reader::read_blank_variable() {
    // psql puts nothing into an empty buffer for white space: a variable the
    // script set to none but white space begins no query (\g after it sends
    // the last one once more).
    if (running() != Runs::Yes || !after_variable_colon(script, pos + 1)) return false;
    const auto word = word_at(script, pos + 1, runs);
    if (!word || word->start != pos + 1) return false;
    const std::string_view name = script.substr(word->start, word->end - word->start);
    if (variables.holds_any_text(name)) return false;
    const std::optional<std::string>* value = variables.value(name);
    if (value == nullptr || !value->has_value() || !std::all_of((*value)->begin(), (*value)->end(), is_ascii_space)) {
        return false;
    }
    pos = word->end;
    return true;
}

// Kept out of the word's step, which runs for every word: few are psql
// variables.
[[gnu::noinline]] void Reader::read_variable(const Range& word) {
    PsqlBlocks& blocks = held.blocks;
    // psql reads the value as text of the statement: one that the
    // script set, and that holds words and blanks only, is read as
    // those words; any other may be anything.
    const std::string_view name = script.substr(word.start, word.end - word.start);
    const bool any_text = variables.holds_any_text(name);
    const auto* value = any_text ? nullptr : variables.value(name);
    if (value == nullptr || !words_only(*value)) {
        if ((any_text || value != nullptr) && running() != Runs::No && !read_variable_value(any_text, value)) return;
        held.blocks.variable(held.parens);
    } else if (value->has_value()) {
        for (const std::string_view part : split_sql_words(**value)) {
            for (std::size_t dot = 0; dot <= part.size();) {
                const std::size_t next = std::min(part.find('.', dot), part.size());
                if (next > dot) blocks.word(part.substr(dot, next - dot), held.parens);
                dot = next + 1;
            }
        }
    }
}

[[gnu::always_inline]] inline void Reader::read_word(const Range& word) {
    pos = word.end;
    // Past its first words, a statement that is no routine definition
    // counts no block: its words need no look.
    PsqlBlocks& blocks = held.blocks;
    // A statement counts blocks or reads COPY data only where its first
    // word (or a variable's value) is CREATE or COPY.
    const bool noted = blocks.head[0] == 'c' || blocks.head[0] == 'C';
    const bool counts = blocks.words == 0 || blocks.maybe_routine || blocks.maybe_copy ||
                        (noted && (blocks.words < blocks.head.size() || psql_routine_head(blocks.head)));
    if (after_variable_colon(script, word.start)) {
        read_variable(word);
    } else if (counts) {
        // The word lies within the script: no bounds to check.
        blocks.word(std::string_view(script.data() + word.start, word.end - word.start), held.parens);
    }
}

bool Reader::read_variable_value(bool any_text, const std::optional<std::string>* value) {
    // A value that psql reads otherwise than its bytes stand in the script:
    // where it may hold any text, or its reading is not known here, psql's
    // cut is unknown to the end of the script.
    const auto unknown_from_here = [&] {
        not_followed = true;
        pos = finish(n);
        return false;
    };
    if (any_text) return unknown_from_here();
    if (!value->has_value()) return true;
    const bool either = follows_setting && lexed == StringReading::Unknown;
    const LexedValue read = lex_value(**value, variables, runs.escape_strings, held.parens);
    if (read.any) return unknown_from_here();
    const bool follows = read.open || read.parens != held.parens || read.ends_query;
    if (!follows && !either) return true;
    if (either && !read.reads_on_as(lex_value(**value, variables, true, held.parens))) return unknown_from_here();
    if (!follows) return true;
    // psql may not read the variable (a branch it may not run), or may read
    // a COPY's data after a query the value ends.
    if (running() == Runs::Maybe || (read.ends_query && ascii_icontains(read.text, "copy"))) {
        return unknown_from_here();
    }
    // psql reads on as the value leaves it: the statement is kept as written.
    // After a query that the value ends, its words begin the next one.
    not_followed = true;
    if (read.ends_query) {
        note_words();
        held.blocks = PsqlBlocks{};
        for (const auto& [word, parens] : read.words) {
            held.blocks.word(std::string_view(read.text).substr(word.start, word.end - word.start), parens);
        }
    } else {
        held.blocks.variable(held.parens);
    }
    held.parens = read.parens;
    if (!read.open) return false;
    const std::size_t end = open_value_end(read, script, pos, runs.escape_strings);
    if (either && end != open_value_end(read, script, pos, true)) return unknown_from_here();
    RunCache value_runs;
    const auto kind = scan_segment(read.text, *read.open, value_runs);
    read_segment(Segment{end, kind ? kind->kind : SegmentKind::StringLiteral, true});
    runs.floor = end;
    return false;
}

[[gnu::always_inline]] inline void Reader::read_punctuation(char c) {
    if (c == '(') {
        ++held.parens;
    } else if (c == ')') {
        if (held.parens > 0) --held.parens;
    } else if (c == ';' && held.blocks.depth == 0) {
        // The actions of CREATE RULE stand in parentheses, separated by
        // ";". In a branch that does not run, psql sends nothing, and a
        // statement begun before the branch goes on.
        const std::size_t start = query_start();
        const bool ends = (held.parens == 0 || !rule_head(head.get(script.substr(start, pos + 1 - start)))) &&
                          !(running() == Runs::No && !branches.empty() && branches.back().saved.code_begun);
        if (ends) {
            const std::size_t parens = held.parens;
            read_semicolon();
            if (parens > 0) read_on_in_brackets(parens);
            return;
        }
    }
    ++pos;
}

void Reader::read_semicolon() {
    const std::size_t start = query_start();
    std::size_t end = pos + 1;
    // psql counts the COPY commands it sends at a ";" by the note from
    // before the query too; \g sends the query once more as the words of its
    // own statements count them.
    const Copies counted = counted_copies(true);
    const Copies own_count = counted_copies(false);
    const Copies own = query_copies(start, end, counted);
    sent(own_count == counted ? own : query_copies(start, end, own_count), script.substr(start, end - start));
    // The data of what the commands before it on the line sent comes first.
    const Copies copies{own.count + line_copies.count, own.maybe || line_copies.maybe};
    const Runs runs_here = running();
    if ((copies.count > 0 || copies.maybe) && runs_here != Runs::No) {
        // Commands after it on its line may read data too, when there is
        // any.
        const std::size_t line_feed = line_feed_after(end);
        if (line_feed + 1 < n) {
            const std::size_t semicolon_end = end;
            // psql counts a statement without a word outside brackets by the
            // note from before it, and reads on the line with the note after.
            bool by_note = counted.count > own_count.count;
            const std::size_t more =
                copy_readers_on_line(script, end, line_feed, own_count.count, held.blocks.note_after(note), &by_note);
            edit_commands(end, line_feed);
            end = copy_data_end(script, end, std::max<std::size_t>(copies.count + more, 1));
            edit(line_feed, end, "", true);
            data_from = std::min(data_from, line_feed);
            if (copies.maybe || runs_here == Runs::Maybe) {
                pos = maybe_data(end, semicolon_end);
                return;
            }
            data_by_note = by_note;
            // A statement that the line begins and leaves open goes on after
            // the data: the next statement, up to where psql ends it.
            const auto left_open = end + 1 < n
                                       ? psql_open_statement(script.substr(semicolon_end, line_feed - semicolon_end))
                                       : std::nullopt;
            if (left_open) {
                // psql sends it with what follows the data: it is no part of
                // what this piece sends.
                edit(semicolon_end + *left_open, line_feed, "");
                if (const std::size_t ended = finish(end); ended > end) {
                    pos = ended;
                    return;
                }
                not_followed = true;
                pos = finish(continued_statement_end(script, semicolon_end + *left_open, line_feed, end + 1));
                return;
            }
        }
    }
    pos = finish(end);
}

void Reader::read_on_in_brackets(std::size_t parens) {
    // brax ends the statement at a ";" inside brackets, which no statement
    // but a rule's holds where it parses; psql reads on, its brackets still
    // open, and ends no statement before they close.
    if (held.start != pos || held.code_begun) return;
    held.parens = parens;
    reading.open_ends.push_back(pos);
}

std::size_t Reader::finish(std::size_t end) {
    // COPY data that ends at an end-of-data line after a \gexec: a COPY the
    // \gexec ran may have read from the line after it up to that line.
    if (data_from != std::string_view::npos && data_from < end && ends_data_line(end) && take_gexec_data(end)) {
        return pos;
    }
    const std::size_t start = held.start;
    // Text that psql cut under one reading and the server reads under the
    // other, where the two cut the statement otherwise.
    const bool read_otherwise =
        lexed_otherwise_end > start &&
        !reads_alike_either_way(script.substr(start, std::min(lexed_otherwise_end, end) - start)) &&
        !cuts_alike_either_way(script.substr(start, end - start));
    if (lexed_unknown && !reads_alike_either_way(script.substr(start, end - start)) &&
        !cuts_alike_either_way(script.substr(start, end - start))) {
        // Where the two readings of its strings meet again, the statement
        // and what follows it up to there is one piece; else the rest of the
        // script is.
        if (const auto met = read_both_ways(start, read_otherwise)) return *met;
        end = n;
    }
    if (!is_sql_blank(script.substr(start, end - start))) record_piece(start, end, read_otherwise);
    note_words();
    reset_piece(end);
    return end;
}

std::optional<std::size_t> Reader::read_both_ways(std::size_t start, bool read_otherwise) {
    // The reader stands as it stood where the statement began only where
    // nothing of it was psql's own: no command, no COPY data, no line sent
    // as it ends. A reading that parts again is not followed.
    if (forked || !piece_commands.empty() || not_followed || kept_sent || kept_refused || command_line ||
        data_from != std::string_view::npos || line_copies.count > 0 || line_copies.maybe || singleline != Runs::No) {
        return std::nullopt;
    }
    // psql lexes a line with the reading it has where the line begins:
    // where the statement's code begins on a line of its own, that is the
    // session's reading, which is one or the other in both. Else the rest
    // of the line is lexed with the reading at its start, whatever the
    // session's is.
    const std::size_t code = start + first_code_position(script.substr(start));
    const bool own_line = script.substr(start, code - start).find('\n') != std::string_view::npos;
    Reader standard = fork();
    Reader escape = fork();
    for (Reader* reader : {&standard, &escape}) {
        const StringReading value = reader == &standard ? StringReading::Standard : StringReading::Escape;
        reader->pos = start;
        reader->reset_piece(start);
        reader->lexed = own_line || lexed_at_start == StringReading::Unknown ? value : lexed_at_start;
        reader->runs = RunCache{};
        reader->runs.escape_strings = reader->lexed == StringReading::Escape;
        if (own_line) reader->setting.reading = value;
        reader->step();
    }
    const std::optional<std::size_t> meet = meeting(standard, escape, true);
    if (!meet) return std::nullopt;
    // The session after is either one's; psql lexes the rest of the line
    // with either reading.
    StringSetting after = standard.setting;
    after.merge(escape.setting);
    record_piece(start, *meet, read_otherwise, &after);
    const bool gexec =
        std::find(standard.gexec_sent.begin(), standard.gexec_sent.end(), true) != standard.gexec_sent.end() ||
        std::find(escape.gexec_sent.begin(), escape.gexec_sent.end(), true) != escape.gexec_sent.end();
    if (gexec) gexec_sent.back() = true;
    reset_piece(*meet);
    go_on_as(standard, escape);
    lexed = either_reading(standard.lexed, escape.lexed);
    runs.escape_strings = lexed == StringReading::Escape;
    lexed_at_start = lexed;
    return *meet;
}

[[gnu::always_inline]] inline void Reader::record_piece(std::size_t start, std::size_t end, bool read_otherwise,
                                                        const StringSetting* after) {
    StringReading strings = setting.reading;
    const std::size_t strings_changed_at = setting_changed_at;
    if (follows_setting && after != nullptr) {
        const StringReading before = setting.reading;
        setting = *after;
        if (setting.reading != before) setting_changed_at = changed_at(script.substr(start, end - start));
    } else if (follows_setting) {
        // COPY data is no SQL.
        const std::string_view piece = script.substr(start, std::min(end, std::max(start, data_from)) - start);
        const StringReading before = setting.reading;
        setting.after(piece, code_runs, piece_commands);
        // What psql runs of text brax does not follow may change the
        // setting.
        if (not_followed) setting.not_followed(piece);
        if (kept_sent && setting.reading != StringReading::Unknown) {
            setting.reading = StringReading::Unknown;
            setting.changed_by = piece;
        }
        if (setting.reading != before) setting_changed_at = changed_at(piece);
    }
    bool gexec = false;
    // In single-line mode psql sends what it holds at each line's end: a
    // statement's layout over other lines would cut it.
    bool kept = not_followed || (singleline == Runs::Maybe && held.code_begun);
    const bool one_line_sent = singleline == Runs::Yes && held.code_begun;
    if (read_otherwise) {
        // psql cut it under one reading, the server reads it under the
        // other: it is kept as written, where it stands on its line, with
        // the statements before it on that line, whose line start tells
        // psql how to read it.
        strings = StringReading::Unknown;
        start = take_back_line(start, gexec, kept);
    }
    reading.statements.push_back(script.substr(start, end - start));
    gexec_sent.push_back(gexec);
    reading.strings.push_back(strings);
    // A line of psql commands holds no SQL: psql reads a command's
    // arguments alike whatever the setting.
    reading.escaped.push_back(
        strings == StringReading::Standard
            ? EscapedReading{}
            : EscapedReading{strings_changed_at,
                             (!held.code_begun && !read_otherwise && only_command_lines(script, start, end)) ||
                                 reads_alike_either_way(script.substr(start, end - start))});
    PsqlPlace place = PsqlPlace::Sent;
    if (kept) {
        place = PsqlPlace::NotFollowed;
    } else if (data_by_note && data_from >= start && data_from < end) {
        place = PsqlPlace::KeptSent;
        reading.noted_data.emplace_back(reading.statements.size() - 1, data_from - start);
    } else if (kept_sent || kept_refused || one_line_sent) {
        place = PsqlPlace::KeptSent;
    } else if (code_runs == Runs::No) {
        place = PsqlPlace::Unsent;
    } else if (code_runs == Runs::Maybe) {
        place = PsqlPlace::MaybeSent;
    }
    reading.places.push_back(place);
}

std::size_t Reader::take_back_line(std::size_t start, bool& gexec, bool& kept) {
    std::vector<std::string_view>& statements = reading.statements;
    const std::size_t line_start = start == 0 ? 0 : script.rfind('\n', start - 1) + 1;
    while (!statements.empty() && statements.back().data() + statements.back().size() > script.data() + line_start) {
        start = static_cast<std::size_t>(statements.back().data() - script.data());
        statements.pop_back();
        gexec = gexec || gexec_sent.back();
        gexec_sent.pop_back();
        reading.strings.pop_back();
        reading.escaped.pop_back();
        kept = kept || reading.places.back() == PsqlPlace::NotFollowed;
        reading.places.pop_back();
        if (!reading.noted_data.empty() && reading.noted_data.back().first == statements.size()) {
            reading.noted_data.pop_back();
        }
    }
    return start;
}

std::size_t Reader::changed_at(std::string_view piece) const {
    // The statement or command the setting names, where it stands in the
    // script; else the piece's code.
    const std::string_view by = setting.changed_by;
    const auto inside = [&](std::string_view text) {
        return !text.empty() && std::less_equal<>()(script.data(), text.data()) &&
               std::less_equal<>()(text.data() + text.size(), script.data() + n);
    };
    const std::string_view at = inside(by) ? by : piece;
    return static_cast<std::size_t>(at.data() - script.data()) + first_code_position(at);
}

[[gnu::always_inline]] inline void Reader::reset_piece(std::size_t end) {
    lexed_otherwise_end = 0;
    lexed_unknown = false;
    lexed_at_start = lexed;
    piece_commands.clear();
    reading.ends_in_block = held.blocks.depth > 0;
    held = Held{};
    held.start = end;
    head = HeadCache{};
    not_followed = false;
    kept_sent = false;
    kept_refused = false;
    data_from = std::string_view::npos;
    data_by_note = false;
    command_line = false;
    line_copies = Copies{};
    code_runs = running();
}

void Reader::new_query(std::size_t from) {
    note_words();
    held.code_begun = false;
    held.blocks = PsqlBlocks{};
    held.parens = 0;
    held.joined = Copies{};
    held.joined_at_semicolon = Copies{};
    held.query_note = PsqlCopyNote{};
    held.query = from;
    head = HeadCache{};
}

void Reader::sent(Copies copies, std::string_view query) {
    // Only where the branches around it run.
    if (running() == Runs::No) return;
    previous.copies = Copies{copies.count, copies.maybe || running() == Runs::Maybe};
    previous.text = query;
}

Copies Reader::refused_copies(std::size_t query_start, std::size_t end, Copies copies) {
    // A COPY the server refuses reads no data to psql before 17.11. The
    // values of the variables the script set are the server's text.
    const std::string query = variables.with_values(script.substr(query_start, end - query_start), runs.escape_strings);
    if (query.find('\\') == std::string::npos && !options.copy_parses(query, runs.escape_strings)) copies.maybe = true;
    return copies;
}

std::size_t Reader::maybe_data(std::size_t data_end, std::size_t sql_from) {
    // Text that is COPY data to one reading and SQL to another (a COPY that
    // the server refuses, which psql 17.11 and later skip the data of and
    // earlier versions do not; a COPY whose source or whole text a psql
    // variable gives; ...): the statement, with what follows up to where
    // both readings end a statement at the same place, is kept as written.
    // data_end is where the data ends to the reading that reads some;
    // sql_from is where the reading as SQL goes on: the statement up to
    // there is sent either way, and it stays one piece with the text after
    // it (a line break put between them would be a line of the data). A
    // nested reading (a second reading of a part of the script) reads such
    // text one way only, as data.
    if (options.one_reading) {
        not_followed = true;
        return finish(data_end);
    }
    const std::size_t meet =
        data_end >= n ? n : readings_meet(script, data_end, data_end, sql_from, runs.escape_strings);
    if (not_followed) return finish(meet);
    kept_sent = true;
    edit(sql_from, meet, "");
    // The piece may end where the data of one reading does.
    return finish(meet);
}

void Reader::edit_commands(std::size_t from, std::size_t to) {
    // The rest of a line that psql read before the data of a COPY on it,
    // which the reading passes over with the data.
    if (!options.sent_text || script.substr(from, to - from).find('\\') == std::string_view::npos) return;
    RunCache line_runs;
    line_runs.escape_strings = runs.escape_strings;
    std::size_t at = from;
    while (at < to) {
        if (const auto segment = scan_segment(script, at, line_runs)) {
            at = segment->end;
            continue;
        }
        if (script[at] != '\\') {
            ++at;
            continue;
        }
        if (at + 1 < to && (script[at + 1] == ';' || script[at + 1] == ':')) {
            edit(at, at + 2, script[at + 1] == ';' ? ";" : ":");
            at += 2;
            continue;
        }
        const PsqlCommandRead command = read_psql_command(script, at, to, restricted);
        const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
        edit(command.start, command.end, sends_query(effect) ? ";" : "");
        at = command.end;
    }
}

}  // namespace psql_script

ScriptReading read_script(std::string_view script, const ReadOptions& options) {
    return psql_script::Reader(script, options).read();
}

std::vector<std::string_view> split_statements(std::string_view script, std::vector<StringReading>* readings,
                                               bool follow_setting) {
    ScriptReading reading = read_script(script, {.follow_setting = follow_setting});
    if (readings != nullptr) *readings = std::move(reading.strings);
    return std::move(reading.statements);
}

}  // namespace braxwell
