// psql's reading of a script, as a reader whose state is psql's own: the
// query buffer and the lexer's counts, the \if branches, the query sent
// last, the variables the script set, and the string setting. Its steps
// are the read of a line's text (sql_statement.cpp) and of a command with
// its effect (psql_script_commands.cpp). Only those two files include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/psql_blocks.hpp"
#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/statement_head.hpp"
#include "text/string_setting.hpp"

namespace braxwell::psql_script {

// The leading words of the statement being split, asked for at growing
// prefixes of it. Once a prefix holds a few tokens more than the four that
// are looked at, longer prefixes cannot change those four, so the answer is
// kept: re-tokenizing at every ";" of a long CREATE RULE would be quadratic.
struct HeadCache {
    std::vector<LeadingWord> words;
    bool settled = false;

    const std::vector<LeadingWord>& get(std::string_view prefix) {
        if (settled) return words;
        constexpr std::size_t enough = 6;
        words = leading_words(prefix, enough);
        settled = words.size() == enough;
        return words;
    }
};

// The COPY ... FROM STDIN commands a query runs, each reading its data
// from the lines after the one it is sent on, and whether it may run one
// that its text does not tell (maybe_copy).
struct Copies {
    std::size_t count = 0;
    bool maybe = false;
    bool operator==(const Copies&) const = default;
};

// What psql holds of the statement it is reading, which a branch of \if
// that does not run gives back as it found it when it ends: where the
// statement's piece begins, whether a query has begun, the lexer's count
// of brackets and blocks, and the COPY ... FROM STDIN commands joined into
// the query by \;: as psql counts them where \g and its kin send the query
// (by the notes of its own statements, the last of which is query_note),
// and where a ";" sends it (by the note its lexer kept from before the
// query too).
struct Held {
    std::size_t start = 0;
    bool code_begun = false;
    std::size_t parens = 0;
    PsqlBlocks blocks;
    Copies joined;
    Copies joined_at_semicolon;
    PsqlCopyNote query_note;
    // Where psql's query begins, past the start of the piece where a command
    // on the line sent or cleared the buffer and SQL follows it ("\\").
    std::size_t query = 0;
};

struct Branch {
    // Whether the text around the \if runs, whether the branch's own
    // condition holds, and so whether the branch runs.
    Runs outer = Runs::Yes;
    Runs own = Runs::Yes;
    Runs runs = Runs::Yes;
    // Whether a branch of the same \if before this one ran.
    Runs ran = Runs::No;
    // psql's state where the branch began (after its command's line).
    Held saved;
    std::size_t text_start = 0;
    // An \else of the same \if came before: psql refuses \elif and \else.
    bool after_else = false;
};

// The query psql sent last, which \g and its kin send once more when the
// buffer is empty.
struct LastQuery {
    Copies copies;
    std::string_view text;
};

// The psql variables the script set with \set to a value it holds (a
// variable it unset has none); any other may hold anything. Of those, the
// ones whose value psql took from what the script does not hold (a query's
// result, the input, the environment, a shell command, a file that \i runs)
// may hold any text: unread names them, and any whose name begins with one
// of unread_prefixes (a \gset's prefix, or all) is one. psql sets
// LAST_ERROR_MESSAGE to the text of each error the server gives.
struct Variables {
    std::vector<std::pair<std::string, std::optional<std::string>>> known;
    std::vector<std::string> unread;
    std::vector<std::string> unread_prefixes;

    const std::optional<std::string>* value(std::string_view name) const {
        for (const auto& [name_known, value] : known) {
            if (name_known == name) return &value;
        }
        return nullptr;
    }
    bool holds_any_text(std::string_view name) const {
        if (name == "LAST_ERROR_MESSAGE") return true;
        if (value(name) != nullptr) return false;
        return std::find(unread.begin(), unread.end(), name) != unread.end() ||
               std::any_of(unread_prefixes.begin(), unread_prefixes.end(),
                           [&](const std::string& prefix) { return name.starts_with(prefix); });
    }
    // The script no longer tells what the variable holds.
    void forget(std::string_view name) {
        std::erase_if(known, [&](const auto& entry) { return entry.first == name; });
    }
    // The variable now holds what the script does not hold.
    void set_unread(std::string_view name) {
        forget(name);
        if (std::find(unread.begin(), unread.end(), name) == unread.end()) unread.emplace_back(name);
    }
    // The variable now holds a value the script tells (or none).
    void set_known(std::string_view name, std::optional<std::string> value) {
        forget(name);
        std::erase(unread, name);
        known.emplace_back(name, std::move(value));
    }
    // The values the script set, as psql puts them into a command's
    // arguments.
    PsqlVariableValue values() const {
        return [this](std::string_view name) { return value(name); };
    }
    // The text with each plain variable (:name) the script set replaced by
    // its value, as psql sends it (plain strings read with escapes or not).
    std::string with_values(std::string_view text, bool escape_strings) const;
};

struct Reader {
    Reader(std::string_view script, const ReadOptions& options);

    ScriptReading read();

    const std::string_view script;
    const ReadOptions& options;
    const std::size_t n;
    ScriptReading reading;
    std::size_t pos = 0;

    // The statement being read.
    Held held;
    HeadCache head;
    RunCache runs;
    // Whether the branches around the statement's code ran when it began.
    Runs code_runs = Runs::Yes;
    // It holds text that psql reads otherwise than brax can follow, or a
    // command psql does not know: it is kept as written.
    bool not_followed = false;
    bool kept_sent = false;
    // It holds a command psql knows and surely refuses, with the rest of its
    // line: kept as written, and nothing of it runs.
    bool kept_refused = false;
    // A line of psql commands with nothing in psql's buffer: it is a piece
    // of its own, which ends with its line.
    bool command_line = false;
    // The COPY ... FROM STDIN commands that the commands before on the line
    // sent, which read their data after it; where the data of the statement
    // begins (npos where it has none).
    Copies line_copies;
    std::size_t data_from = std::string_view::npos;
    // psql's note of the first words of the last statement that had a word
    // outside brackets, in a branch that ran; and whether psql reads data
    // after the statement being read by a note from before it (a statement
    // without such a word, or an empty one after a COPY on its line), which
    // a layout of it could change.
    PsqlCopyNote note;
    bool data_by_note = false;

    // For each statement: whether it ends with psql's \gexec, whose query
    // may write a COPY ... FROM STDIN that reads the lines after it.
    std::vector<bool> gexec_sent;
    // Where the last line that ends COPY data stands (0 when none does),
    // found once, where a query that \gexec runs may write a COPY.
    std::optional<std::size_t> last_end_of_data;
    // The first line feed after a position (n when there is none), found
    // once for all the COPY commands on a long line.
    std::size_t next_line_feed = 0;

    // psql's \if branches around the text being read.
    std::vector<Branch> branches;
    // After \q psql reads nothing more.
    bool quit = false;
    LastQuery previous;
    // \set SINGLELINE on: psql sends a statement at the end of each line.
    Runs singleline = Runs::No;
    // \restrict: psql refuses every command but \unrestrict, which lifts
    // it with the key \restrict was given (nothing where the script does
    // not tell the key).
    bool restricted = false;
    std::optional<std::string> restrict_key;
    Variables variables;

    // The string setting, followed only through a script that names it.
    const bool follows_setting;
    StringSetting setting;
    // The psql commands read in the piece being read, with where psql runs
    // each and the text after it.
    std::vector<PieceCommand> piece_commands;
    // psql reads a line with the setting it had when the line began (lexed),
    // the server a statement with the setting after those before it. Of the
    // statement being read: where the last segment that psql read under
    // another reading than the server's ends (the text up to there is what
    // they may read otherwise), and whether psql read one under a reading
    // unknown.
    StringReading lexed = StringReading::Standard;
    // Where the reading of plain strings last changed (npos where the
    // script has not changed it).
    std::size_t setting_changed_at = std::string_view::npos;
    std::size_t lexed_otherwise_end = 0;
    bool lexed_unknown = false;
    // The reading psql lexed with where the statement being read began.
    StringReading lexed_at_start = StringReading::Standard;

    // Each branch holds what its \if's surroundings run: the innermost
    // tells.
    Runs running() const {
        if (quit) return Runs::No;
        return branches.empty() ? Runs::Yes : branches.back().runs;
    }
    std::size_t line_feed_after(std::size_t from);
    std::size_t find_last_end_of_data();
    void edit(std::size_t from, std::size_t to, std::string_view replacement, bool data = false);

    // The steps of the text of a line (sql_statement.cpp).
    void read_segment(const Segment& segment);
    void read_white_space(char c);
    void read_joiner();
    // At a line's end, the COPY data of what the commands on it sent.
    void read_line_data();
    void read_word(const Range& word);
    void read_variable(const Range& word);
    // A variable at pos, before any code of the statement, that psql reads
    // as nothing: read, and true.
    bool read_blank_variable();
    // A psql variable's value that psql reads as text of the statement (one
    // that may hold any text, or the value the script set): false where it
    // leaves psql elsewhere in the script than the variable's end.
    bool read_variable_value(bool any_text, const std::optional<std::string>* value);
    void read_punctuation(char c);
    void read_semicolon();
    // After a statement brax ended at a ";" inside brackets, where psql
    // reads on: the brackets psql holds open.
    void read_on_in_brackets(std::size_t parens);
    // psql's buffer holds code from here on.
    void begin_code();
    void line_begins();
    // Ends the statement at end (or, where the strings of one may read
    // either way, where the two readings meet again, else at the end of
    // the script), and gives where it ended.
    std::size_t finish(std::size_t end);
    // after, where given, is the session after the piece (else the piece is
    // followed here).
    void record_piece(std::size_t start, std::size_t end, bool read_otherwise, const StringSetting* after = nullptr);
    // A statement whose strings end elsewhere under the two readings, where
    // psql's reading is unknown: read again from its start under each, it
    // ends where both end a statement at the same place with psql in the
    // same state; nothing where they do not meet (or it cannot be read
    // again). Gives where it ended.
    std::optional<std::size_t> read_both_ways(std::size_t start, bool read_otherwise);
    // The statements before on the line of start that a statement read
    // otherwise joins; gives where the joined piece begins.
    std::size_t take_back_line(std::size_t start, bool& gexec, bool& kept);
    void reset_piece(std::size_t end);
    // Where the setting changed (setting_changed_at), after the piece.
    std::size_t changed_at(std::string_view piece) const;

    std::size_t query_start() const { return std::max(held.start, held.query); }
    // psql sent or cleared its buffer: the query it reads next begins at
    // from, with nothing counted.
    void new_query(std::size_t from);
    // The query psql sends at a ";" or a command: what \g sends once more.
    void sent(Copies copies, std::string_view query);
    // The COPY ... FROM STDIN commands psql counts in the query it holds,
    // where a ";" sends it (by the note it kept from before the query too),
    // or where \g and its kin send it (by the notes of its own statements).
    // Asked at every ";": kept inlined.
    [[gnu::always_inline]] Copies counted_copies(bool at_semicolon) const {
        const PsqlCopyNote own = held.blocks.note_after(at_semicolon ? note : PsqlCopyNote{});
        const Copies& joined = at_semicolon ? held.joined_at_semicolon : held.joined;
        return Copies{joined.count + (own.copy ? 1 : 0), joined.maybe || own.maybe};
    }
    // Those copies of the query held, from query_start to end, as the server
    // runs them: one it may refuse may read no data.
    // Asked wherever psql sends a query, and most read no data: kept inlined.
    [[gnu::always_inline]] Copies query_copies(std::size_t query_start, std::size_t end, Copies copies) {
        if (copies.count == 0 || options.copy_parses == nullptr || copies.maybe) return copies;
        return refused_copies(query_start, end, copies);
    }
    Copies refused_copies(std::size_t query_start, std::size_t end, Copies copies);
    // psql notes the first words of the statement read, where it has a word
    // outside brackets, in a branch that runs. Most statements have a word,
    // and no COPY noted before or in them: that is told inlined.
    [[gnu::always_inline]] void note_words() {
        if (held.blocks.words == 0 && !held.blocks.maybe_copy) return;
        if (note == PsqlCopyNote{} && held.blocks.head[0] != 'C' && !held.blocks.maybe_copy) return;
        note_copy_words();
    }
    void note_copy_words();
    // Text that is COPY data to one reading and SQL to another.
    std::size_t maybe_data(std::size_t data_end, std::size_t sql_from);
    // The edits of the psql commands between from and to.
    void edit_commands(std::size_t from, std::size_t to);

    // A reader that follows one of two readings to where they meet, and that
    // stops where the reading parts again.
    bool forked = false;
    bool stopped = false;
    // take_gexec_data ends the piece psql holds before it joins it.
    bool taking_gexec_data = false;
    // One step of the reading: a segment, a run of white space, a command,
    // a word or a byte.
    void step();
    // Whether no statement is begun at pos, just after one ended.
    bool between_statements() const;
    // Whether psql reads on alike from here in the two (but for the reading
    // of plain strings, where readings_differ).
    bool reads_on_alike(const Reader& other, bool readings_differ = false) const;
    // Goes on from where two readings met, in the state both are in (what
    // the two know alike of psql's variables and last query).
    void go_on_as(const Reader& a, const Reader& b);

    // The steps of a psql command (psql_script_commands.cpp).
    void read_command();
    // Whether psql runs the command it read, in the branch it stands in.
    Runs command_succeeds(const PsqlCommandRead& command) const;
    // psql refuses the command: it throws the rest of its line away.
    void refuse_command(const PsqlCommandRead& command, std::size_t line_end);
    // psql runs the command (surely, or maybe where nothing it does
    // depends on whether it succeeds).
    void run_command(const PsqlCommandRead& command, std::size_t line_end, Runs succeeds);
    // Whether psql reads on otherwise where the command fails than where it
    // runs.
    bool readings_part_at(const PsqlCommandRead& command, std::size_t line_end) const;
    void part_at_command(const PsqlCommandRead& command, std::size_t line_end);
    void part_at_unsure_end(const PsqlCommandRead& command, std::size_t line_end, Runs succeeds);
    // A copy of the reader that follows one reading, and what it does where
    // it would part again.
    Reader fork();
    void stop();
    // Reads on from where the two readings a and b (forks of this reader)
    // meet.
    void go_on_after(Reader& a, Reader& b);
    bool take_gexec_data(std::size_t line_end);
    // Whether end ends an end-of-data line ("\.").
    bool ends_data_line(std::size_t end) const;
    // Reads a branch command (\if, \elif, \else, \endif); false where the
    // rest of the script is one piece.
    bool read_branch_command(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here, std::size_t line_end);
    void open_branch(const PsqlCommandRead& command, Runs runs_here, std::size_t line_end);
    void apply_effect(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here);
    void apply_variable_command(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here);
    void command_before_line_end(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here);
    void command_ends_line(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here,
                           std::size_t line_end);
    Copies copies_at_line_end(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here,
                              std::size_t line_end);
    // The COPY ... FROM STDIN commands that a command which sends a query
    // with the copies given runs: \watch runs its query as often as it says.
    Copies runs_of(const PsqlCommandRead& command, Copies copies) const;
};

// The first place at or after both readers' places where psql ends a
// statement in both (at bracket depth 0, no block open) and reads on alike
// (but for the reading of plain strings, where readings_differ), reading
// each on from where it stands; nothing where they do not meet before the
// end of the text.
std::optional<std::size_t> meeting(Reader& a, Reader& b, bool readings_differ = false);

inline bool sends_query(PsqlEffect effect) {
    return effect == PsqlEffect::Sends || effect == PsqlEffect::Describes || effect == PsqlEffect::SendsAndRunsResults;
}

}  // namespace braxwell::psql_script
