#include "text/sql_statement.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/copy_data.hpp"
#include "text/psql_commands.hpp"
#include "text/psql_cut.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace braxwell {

namespace {

bool rule_head(const std::vector<LeadingWord>& words) {
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    if (word(0) != "create") return false;
    return word(1) == "rule" || (word(1) == "or" && word(2) == "replace" && word(3) == "rule");
}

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

}  // namespace

namespace {

// Whether the word at pos follows the ":" that begins a psql variable
// (:name): psql reads the two as the variable, not as a word. A "::" before
// it is a cast, whose type is a word.
bool after_variable_colon(std::string_view text, std::size_t pos) {
    if (pos == 0 || text[pos - 1] != ':') return false;
    std::size_t colons = 0;
    while (colons < pos && text[pos - colons - 1] == ':') ++colons;
    return colons % 2 == 1;
}

Runs either_runs(Runs a, Runs b) { return a == b ? a : Runs::Maybe; }

// Whether text runs that runs where both a and b hold.
Runs both_run(Runs a, Runs b) {
    if (a == Runs::No || b == Runs::No) return Runs::No;
    return a == Runs::Maybe || b == Runs::Maybe ? Runs::Maybe : Runs::Yes;
}

// What psql holds of the statement it is reading, which a branch of \if
// that does not run gives back as it found it when it ends: where the
// statement's piece begins, whether a query has begun, the lexer's count
// of brackets and blocks, and the COPY ... FROM STDIN commands joined into
// the query by \;.
struct Held {
    std::size_t start = 0;
    bool code_begun = false;
    std::size_t parens = 0;
    PsqlBlocks blocks;
    std::size_t joined_copies = 0;
    bool joined_maybe_copy = false;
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
};

// The statements of a script as psql reads them; open, when given, is set
// to whether the last one ends inside a block of a routine definition. A
// nested reading (a second reading of a part of the script) reads text
// that may be COPY data one way only, as data.
ScriptReading read_psql_script(std::string_view script, const ReadOptions& options) {
    const bool nested = options.one_reading;
    ScriptReading reading;
    std::vector<std::string_view>& statements = reading.statements;
    const std::size_t n = script.size();
    std::size_t pos = 0;
    Held held;
    HeadCache head;
    RunCache runs;
    runs.escape_strings = options.escape_strings;

    // The first line feed after a position (n when there is none), found
    // once for all the COPY commands on a long line.
    std::size_t next_line_feed = 0;
    const auto line_feed_after = [&](std::size_t from) {
        if (next_line_feed < from) {
            next_line_feed = std::min(script.find('\n', from), n);
        }
        return next_line_feed;
    };
    // For each statement: whether it ends with psql's \gexec, whose query
    // may write a COPY ... FROM STDIN that reads the lines after it.
    std::vector<bool> gexec_sent;
    // Where the last line that ends COPY data stands (0 when none does),
    // found once, where a query that \gexec runs may write a COPY.
    std::optional<std::size_t> last_end_of_data;
    const auto find_last_end_of_data = [&] {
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
    };

    // psql's \if branches around the text being read.
    std::vector<Branch> branches;
    // After \q psql reads nothing more.
    bool quit = false;
    // Each branch holds what its \if's surroundings run: the innermost
    // tells.
    const auto running = [&] {
        if (quit) return Runs::No;
        return branches.empty() ? Runs::Yes : branches.back().runs;
    };
    // Whether the branches around the statement's code ran when it began.
    Runs code_runs = Runs::Yes;
    // The query psql sent last, which \g and its kin send once more when the
    // buffer is empty: how many COPY ... FROM STDIN it runs, whether it may
    // run one that its text does not tell, and its text.
    std::size_t previous_copies = 0;
    bool previous_maybe_copy = false;
    std::string_view previous_query;
    // \set SINGLELINE on: psql sends a statement at the end of each line.
    Runs singleline = Runs::No;
    // \restrict: psql refuses every command but \unrestrict.
    bool restricted = false;
    // The psql variables the script set with \set to a value it holds (a
    // variable it unset has none); any other may hold anything.
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
    const auto variable_value = [&](std::string_view name) -> const std::optional<std::string>* {
        for (const auto& [known, value] : variables) {
            if (known == name) return &value;
        }
        return nullptr;
    };
    // The statement being read holds text that psql reads otherwise than
    // brax can follow, or a command psql does not know: it is kept as
    // written.
    bool not_followed = false;
    bool kept_sent = false;
    // A line of psql commands with nothing in psql's buffer: it is a piece
    // of its own, which ends with its line.
    bool command_line = false;
    // psql's buffer holds code from here on.
    const auto begin_code = [&] {
        if (held.code_begun) return;
        code_runs = running();
        held.code_begun = true;
        command_line = false;
    };
    // The COPY ... FROM STDIN commands that the commands before on the line
    // sent, which read their data after it.
    std::size_t line_copies = 0;
    bool line_maybe_copy = false;

    // Only a script that names the setting can change how its strings read.
    const bool follows_setting = options.follow_setting && mentions_string_setting(script);
    StringSetting setting;
    if (options.escape_strings) setting.reading = StringReading::Escape;
    // The psql commands read in the piece being read, with where psql runs
    // each and the text after it.
    std::vector<PieceCommand> piece_commands;
    // psql reads a line with the setting it had when the line began (lexed),
    // the server a statement with the setting after those before it. Of the
    // statement being read: where the last segment that psql read under
    // another reading than the server's ends (the text up to there is what
    // they may read otherwise), and whether psql read one under a reading
    // unknown.
    StringReading lexed = setting.reading;
    std::size_t lexed_otherwise_end = 0;
    bool lexed_unknown = false;
    const auto line_begins = [&] {
        lexed = setting.reading;
        runs.escape_strings = lexed == StringReading::Escape;
    };

    const auto edit = [&](std::size_t from, std::size_t to, std::string_view replacement, bool data = false) {
        if (options.sent_text) reading.edits.push_back(SentEdit{from, to, replacement, data});
    };

    // The edits of the psql commands between from and to (the rest of a
    // line that psql read before the data of a COPY on it), which the
    // reading passes over with the data.
    const auto edit_commands = [&](std::size_t from, std::size_t to) {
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
            const bool sends = effect == PsqlEffect::Sends || effect == PsqlEffect::Describes ||
                               effect == PsqlEffect::SendsAndRunsResults;
            edit(command.start, command.end, sends ? ";" : "");
            at = command.end;
        }
    };

    // Ends the statement at end (or, where the strings of one may read
    // either way, at the end of the script), and gives where it ended.
    const auto finish = [&](std::size_t end) {
        std::size_t& start = held.start;
        std::string_view piece = script.substr(start, end - start);
        const bool read_otherwise =
            lexed_otherwise_end > start &&
            !reads_alike_either_way(script.substr(start, std::min(lexed_otherwise_end, end) - start));
        if (lexed_unknown && !reads_alike_either_way(piece) && !cuts_alike_either_way(piece)) {
            end = n;
            piece = script.substr(start);
        }
        if (!is_sql_blank(piece)) {
            StringReading strings = setting.reading;
            if (follows_setting) setting.after(piece, code_runs, piece_commands);
            // What psql runs of text brax does not follow may change the
            // setting.
            if (follows_setting && not_followed) setting.not_followed(piece);
            if (follows_setting && kept_sent) setting.reading = StringReading::Unknown;
            bool gexec = false;
            // In single-line mode psql sends what it holds at each line's
            // end: a statement's layout over other lines would cut it.
            bool kept = not_followed || (singleline == Runs::Maybe && held.code_begun);
            const bool one_line_sent = singleline == Runs::Yes && held.code_begun;
            if (read_otherwise) {
                // psql cut it under one reading, the server reads it under
                // the other: it is kept as written, where it stands on its
                // line, with the statements before it on that line, whose
                // line start tells psql how to read it.
                strings = StringReading::Unknown;
                const std::size_t line_start = start == 0 ? 0 : script.rfind('\n', start - 1) + 1;
                while (!statements.empty() &&
                       statements.back().data() + statements.back().size() > script.data() + line_start) {
                    start = static_cast<std::size_t>(statements.back().data() - script.data());
                    statements.pop_back();
                    gexec = gexec || gexec_sent.back();
                    gexec_sent.pop_back();
                    reading.strings.pop_back();
                    kept = kept || reading.places.back() == PsqlPlace::NotFollowed;
                    reading.places.pop_back();
                }
                piece = script.substr(start, end - start);
            }
            statements.push_back(piece);
            gexec_sent.push_back(gexec);
            reading.strings.push_back(strings);
            PsqlPlace place = PsqlPlace::Sent;
            if (kept) {
                place = PsqlPlace::NotFollowed;
            } else if (kept_sent || one_line_sent) {
                place = PsqlPlace::KeptSent;
            } else if (code_runs == Runs::No) {
                place = PsqlPlace::Unsent;
            } else if (code_runs == Runs::Maybe) {
                place = PsqlPlace::MaybeSent;
            }
            reading.places.push_back(place);
        }
        lexed_otherwise_end = 0;
        lexed_unknown = false;
        piece_commands.clear();
        reading.ends_in_block = held.blocks.depth > 0;
        held = Held{};
        held.start = end;
        head = HeadCache{};
        not_followed = false;
        kept_sent = false;
        command_line = false;
        line_copies = 0;
        line_maybe_copy = false;
        code_runs = running();
        return end;
    };

    // The query psql sends at a ";" or a command, when the branches around
    // it run: what \g sends once more.
    const auto sent = [&](std::size_t copies, bool maybe_copy, std::string_view query) {
        if (running() == Runs::No) return;
        previous_copies = copies;
        previous_maybe_copy = maybe_copy || running() == Runs::Maybe;
        previous_query = query;
    };

    // Text that is COPY data to one reading and SQL to another (a COPY that
    // the server refuses, which psql 17.11 and later skip the data of and
    // earlier versions do not; a COPY whose source or whole text a psql
    // variable gives; ...): the statement, with what follows up to where
    // both readings end a statement at the same place, is kept as written.
    // data_end is where the data ends to the reading that reads some, and
    // line_end the end of the line the COPY is sent on.
    // sql_from is where the reading as SQL goes on: the statement up to
    // there is sent either way, and it stays one piece with the text after
    // it (a line break put between them would be a line of the data).
    const auto maybe_data = [&](std::size_t data_end, std::size_t sql_from) {
        if (nested) {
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
    };

    // The text with each plain variable (:name) the script set replaced by
    // its value, as psql sends it.
    const auto with_values = [&](std::string_view text) {
        std::string out;
        if (variables.empty() || text.find(':') == std::string_view::npos) return std::string(text);
        RunCache text_runs;
        text_runs.escape_strings = runs.escape_strings;
        std::size_t done = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            if (const auto segment = scan_segment(text, at, text_runs)) {
                at = segment->end;
                continue;
            }
            if (text[at] == ':' && after_variable_colon(text, at + 1)) {
                if (const auto word = word_at(text, at + 1, text_runs); word && word->start == at + 1) {
                    const auto* value = variable_value(text.substr(word->start, word->end - word->start));
                    if (value != nullptr && value->has_value()) {
                        out.append(text.substr(done, at - done));
                        out.append(**value);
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
    };

    // The COPY ... FROM STDIN commands that the query held, ending at end,
    // sends: psql reads the data of each, one after the other, from the line
    // after line_end.
    const auto query_copies = [&](std::size_t query_start, std::size_t end) {
        std::size_t copies = held.joined_copies + (held.blocks.copies_from_stdin() ? 1 : 0);
        bool maybe = held.joined_maybe_copy || (held.blocks.maybe_copy && !held.blocks.copies_from_stdin());
        if (copies > 0 && options.copy_parses != nullptr && !maybe) {
            // A COPY the server refuses reads no data to psql before 17.11.
            // The values of the variables the script set are the server's
            // text.
            const std::string query = with_values(script.substr(query_start, end - query_start));
            if (query.find('\\') == std::string::npos && !options.copy_parses(query, runs.escape_strings)) {
                maybe = true;
            }
        }
        return std::pair{copies, maybe};
    };

    while (pos < n) {
        if (const auto segment = scan_segment(script, pos, runs)) {
            if (follows_setting) {
                if (lexed != setting.reading) lexed_otherwise_end = segment->end;
                lexed_unknown = lexed_unknown || lexed == StringReading::Unknown;
                // A line began inside it.
                if (script.substr(pos, segment->end - pos).find('\n') != std::string_view::npos) line_begins();
            }
            if (segment->kind != SegmentKind::LineComment && segment->kind != SegmentKind::BlockComment) {
                begin_code();
            }
            pos = segment->end;
            continue;
        }
        const char c = script[pos];
        // White space begins nothing here.
        if (is_ascii_space(c)) {
            if (c == '\n') {
                if (follows_setting) line_begins();
                if (command_line && !held.code_begun) {
                    pos = finish(pos);
                    continue;
                }
                // In single-line mode psql sends what it holds at the end of
                // each line: the statement stays as written there.
                if (singleline == Runs::Yes && held.code_begun && held.parens == 0 && held.blocks.depth == 0) {
                    pos = finish(pos);
                    continue;
                }
            }
            ++pos;
            continue;
        }
        if (c == '\\' && pos + 1 < n && (script[pos + 1] == ';' || script[pos + 1] == ':')) {
            // psql puts a ";" or ":" into its buffer and reads on: \; joins
            // queries into one that psql sends whole.
            begin_code();
            edit(pos, pos + 2, script[pos + 1] == ';' ? ";" : ":");
            if (script[pos + 1] == ';' && held.parens == 0 && held.blocks.depth == 0) {
                if (held.blocks.copies_from_stdin()) ++held.joined_copies;
                held.joined_maybe_copy = held.joined_maybe_copy || held.blocks.maybe_copy;
                held.blocks = PsqlBlocks{};
            }
            pos += 2;
            continue;
        }
        if (c == '\\') {
            const std::size_t line_feed = script.find('\n', pos);
            const std::size_t line_end = line_feed == std::string_view::npos ? n : line_feed;
            if (is_end_of_data_line(script, pos)) {
                // An end-of-data line outside any data: it ends the data of
                // a COPY that a query run by \gexec wrote, which begins on
                // the line after the \gexec. Which \gexec that was, and so
                // where the data begins, the text does not tell (data may
                // hold a line "\gexec" too): from the first \gexec on, the
                // text is one statement with data, kept as it stands.
                const auto sender = std::find(gexec_sent.begin(), gexec_sent.end(), true);
                if (sender != gexec_sent.end()) {
                    const auto kept = static_cast<std::size_t>(sender - gexec_sent.begin());
                    held.start = static_cast<std::size_t>(statements[kept].data() - script.data());
                    edit(held.start + statements[kept].size(), line_end, "", true);
                    const StringReading kept_reading = reading.strings[kept];
                    const PsqlPlace kept_place = reading.places[kept];
                    statements.resize(kept);
                    gexec_sent.resize(kept);
                    reading.strings.resize(kept);
                    reading.places.resize(kept);
                    pos = finish(line_end);
                    gexec_sent.back() = true;
                    reading.strings.back() = kept_reading;
                    reading.places.back() = kept_place;
                    continue;
                }
            }
            const PsqlCommandRead command = read_psql_command(script, pos, line_end, restricted);
            const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
            const bool sends = effect == PsqlEffect::Sends || effect == PsqlEffect::Describes ||
                               effect == PsqlEffect::SendsAndRunsResults;
            edit(command.start, command.end, sends ? ";" : "");
            // SQL after the command on its line ("\\"), a command psql does
            // not know, and one that leaves the query buffer to an editor
            // are read otherwise than brax follows.
            std::size_t sql_after = command.end;
            while (sql_after < line_end && is_ascii_space(script[sql_after])) ++sql_after;
            if (script.substr(sql_after, 2) == "--") sql_after = line_end;
            if (command.swallowed_separator && sql_after < line_end) not_followed = true;
            if (command.kind == nullptr) kept_sent = true;

            const Runs runs_here = running();
            pos = command.end;
            if (effect == PsqlEffect::Edits && runs_here != Runs::No) {
                not_followed = true;
                pos = finish(n);
                continue;
            }
            if (effect == PsqlEffect::If || effect == PsqlEffect::Elif || effect == PsqlEffect::Else ||
                effect == PsqlEffect::Endif) {
                // psql reads a line of branch commands in any branch.
                if (!held.code_begun) code_runs = Runs::Yes;
                if (effect == PsqlEffect::If) {
                    Branch branch;
                    branch.saved = held;
                    branch.text_start = line_end;
                    branch.outer = runs_here;
                    if (runs_here == Runs::No) {
                        // psql reads no condition there: the whole \if is
                        // passed over.
                        branch.own = Runs::No;
                        branch.ran = Runs::Yes;
                    } else {
                        const auto value = psql_condition(command.arguments);
                        branch.own = !value ? Runs::Maybe : *value ? Runs::Yes : Runs::No;
                        branch.ran = branch.own;
                    }
                    branch.runs = both_run(branch.outer, branch.own);
                    branches.push_back(branch);
                } else if (!branches.empty()) {
                    Branch& branch = branches.back();
                    // The branch that ends: what it read stays with psql
                    // where it ran, and is given back where it did not.
                    const bool same = held.code_begun == branch.saved.code_begun &&
                                      held.parens == branch.saved.parens &&
                                      held.blocks.depth == branch.saved.blocks.depth;
                    if (branch.runs == Runs::Maybe && !same) {
                        // The two readings go on from two states.
                        not_followed = true;
                        pos = finish(n);
                        continue;
                    }
                    if (branch.runs == Runs::No) {
                        if (branch.saved.code_begun) {
                            edit(branch.text_start, line_end, "");
                        } else if (held.code_begun) {
                            // A statement begun in the branch: psql drops it.
                            finish(line_end);
                        }
                        const std::size_t start = held.start;
                        held = branch.saved;
                        held.start = start;
                    } else {
                        branch.saved = held;
                    }
                    branch.text_start = line_end;
                    if (effect == PsqlEffect::Endif) {
                        branches.pop_back();
                    } else {
                        const auto value =
                            effect == PsqlEffect::Else ? std::optional(true) : psql_condition(command.arguments);
                        Runs runs_next = !value ? Runs::Maybe : *value ? Runs::Yes : Runs::No;
                        if (branch.ran == Runs::Yes) runs_next = Runs::No;
                        if (branch.ran == Runs::Maybe && runs_next == Runs::Yes) runs_next = Runs::Maybe;
                        branch.own = runs_next;
                        branch.runs = both_run(branch.outer, branch.own);
                        branch.ran = branch.ran == Runs::Yes || runs_next == Runs::Yes ? Runs::Yes
                                     : branch.ran == Runs::No && runs_next == Runs::No ? Runs::No
                                                                                       : Runs::Maybe;
                    }
                }
            } else if (runs_here != Runs::No) {
                if (effect == PsqlEffect::Restricts) {
                    restricted = true;
                } else if (effect == PsqlEffect::Unrestricts) {
                    restricted = false;
                } else if (effect == PsqlEffect::Includes || (effect == PsqlEffect::Sends && command.name == "gset")) {
                    // The file, or the query's result, may set any.
                    variables.clear();
                } else if (effect == PsqlEffect::Quits && runs_here == Runs::Yes) {
                    quit = true;
                } else if (effect == PsqlEffect::Clears) {
                    edit(held.start, command.start, "");
                } else if (effect == PsqlEffect::SetsVariable || effect == PsqlEffect::UnsetsVariable ||
                           effect == PsqlEffect::ReadsVariable) {
                    const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments);
                    const bool named = !arguments.empty() && !arguments[0].from_outside;
                    const std::size_t name =
                        effect == PsqlEffect::ReadsVariable && command.name == "prompt" && arguments.size() > 1
                            ? arguments.size() - 1
                            : 0;
                    const bool singleline_named = named && arguments[name].value == "SINGLELINE";
                    // What the script's variables hold.
                    if (!named) {
                        variables.clear();
                    } else {
                        std::optional<std::string> value;
                        bool known = effect == PsqlEffect::UnsetsVariable;
                        if (effect == PsqlEffect::SetsVariable) {
                            known = true;
                            value.emplace();
                            for (std::size_t k = 1; k < arguments.size(); ++k) {
                                known = known && !arguments[k].from_outside;
                                *value += arguments[k].value;
                            }
                        }
                        std::erase_if(variables,
                                      [&](const auto& entry) { return entry.first == arguments[name].value; });
                        if (known && runs_here == Runs::Yes) variables.emplace_back(arguments[name].value, value);
                    }
                    if (!named && effect != PsqlEffect::Includes) {
                        singleline = either_runs(singleline, Runs::Yes);
                    } else if (singleline_named) {
                        if (effect == PsqlEffect::UnsetsVariable) {
                            singleline = Runs::No;
                        } else if (effect == PsqlEffect::ReadsVariable) {
                            singleline = either_runs(singleline, Runs::Yes);
                        } else {
                            singleline = psql_boolean_variable(arguments, singleline).value_or(Runs::Maybe);
                        }
                    }
                    if (runs_here == Runs::Maybe && singleline_named) singleline = either_runs(singleline, Runs::No);
                }
            }
            if (follows_setting) {
                piece_commands.push_back(PieceCommand{script.substr(command.start, command.end - command.start),
                                                      command.kind, command.arguments, runs_here, running()});
            }
            if (singleline == Runs::Maybe) {
                // psql may send each line as it ends, or not: brax cannot
                // tell where the statements after this end.
                not_followed = true;
                pos = finish(n);
                continue;
            }

            if (command.swallowed_separator && sql_after < line_end) {
                // psql reads the rest of the line as SQL, into the buffer.
                pos = sql_after;
                if (sends || effect == PsqlEffect::Clears) held.code_begun = false;
                continue;
            }
            if (pos < line_end) {
                // Another command on the line.
                if (!held.code_begun && held.blocks.depth == 0) command_line = true;
                if (sends && runs_here != Runs::No) {
                    // psql sent what it held; the commands after it stand in
                    // a line of their own.
                    auto [copies, maybe_copy] = held.code_begun ? query_copies(held.start, command.start)
                                                                : std::pair{previous_copies, previous_maybe_copy};
                    if (held.code_begun)
                        sent(copies, maybe_copy, script.substr(held.start, command.start - held.start));
                    if (effect != PsqlEffect::Describes) {
                        line_copies += copies;
                        line_maybe_copy = line_maybe_copy || maybe_copy;
                    }
                    held.code_begun = false;
                    held.blocks = PsqlBlocks{};
                    held.parens = 0;
                    command_line = true;
                }
                continue;
            }

            // The command ends its line.
            const bool buffer_open = held.code_begun || held.blocks.depth > 0;
            std::size_t copies = 0;
            bool maybe_copy = false;
            if (sends && runs_here != Runs::No) {
                if (held.code_begun) {
                    std::tie(copies, maybe_copy) = query_copies(held.start, command.start);
                    sent(copies, maybe_copy, script.substr(held.start, command.start - held.start));
                } else {
                    copies = previous_copies;
                    maybe_copy = previous_maybe_copy;
                }
                if (effect == PsqlEffect::Describes) {
                    copies = 0;
                    maybe_copy = false;
                }
                if (effect == PsqlEffect::SendsAndRunsResults) {
                    // The queries its result holds may read data too; where
                    // its text cannot write a COPY, none does.
                    const std::string_view query =
                        held.code_begun ? script.substr(held.start, command.start - held.start) : previous_query;
                    const bool may_copy = ascii_icontains(query, "copy");
                    if (may_copy && !maybe_copy && copies == 0 && find_last_end_of_data() < line_end) {
                        // Data running to the end of the script, or SQL.
                        maybe_copy = true;
                    }
                }
            } else if (effect == PsqlEffect::Copies && runs_here != Runs::No) {
                const PsqlCopySource source = psql_copy_source(script.substr(command.start, line_end - command.start));
                if (source == PsqlCopySource::Script) copies = 1;
                // psql's standard input is the script only where psql reads
                // the script from it.
                if (source == PsqlCopySource::PsqlStdin) maybe_copy = true;
            }
            copies += line_copies;
            maybe_copy = maybe_copy || line_maybe_copy;
            if (runs_here == Runs::Maybe && (copies > 0 || maybe_copy)) maybe_copy = true;
            if (!sends && effect != PsqlEffect::Clears && effect != PsqlEffect::Quits && copies == 0 && !maybe_copy &&
                buffer_open) {
                // psql keeps the statement it has begun across any other
                // command, and goes on reading it on the next line with the
                // blocks it counted: the command stands inside the
                // statement.
                pos = line_end;
                continue;
            }
            std::size_t end = line_end;
            if (maybe_copy) {
                const std::size_t data_end = copy_data_end(script, line_end, std::max<std::size_t>(copies, 1));
                pos = maybe_data(data_end, std::min(line_end + 1, n));
                continue;
            }
            if (copies > 0) {
                end = copy_data_end(script, end, copies);
                edit(line_end, end, "", true);
            }
            const bool gexec = effect == PsqlEffect::SendsAndRunsResults && runs_here != Runs::No;
            const std::size_t count = statements.size();
            pos = finish(end);
            if (statements.size() > count) gexec_sent.back() = gexec;
            continue;
        }
        begin_code();
        if (const auto word = word_at(script, pos, runs)) {
            pos = word->end;
            // Past its first words, a statement that is no routine
            // definition counts no block: its words need no look.
            PsqlBlocks& blocks = held.blocks;
            // A statement counts blocks or reads COPY data only where its
            // first word (or a variable's value) is CREATE or COPY.
            const bool noted = blocks.head[0] == 'c' || blocks.head[0] == 'C';
            const bool counts = blocks.words == 0 || blocks.maybe_routine || blocks.maybe_copy ||
                                (noted && (blocks.words < blocks.head.size() || psql_routine_head(blocks.head)));
            if (after_variable_colon(script, word->start)) {
                // psql reads the value as text of the statement: one that
                // the script set, and that holds words and blanks only, is
                // read as those words; any other may be anything.
                const auto* value = variable_value(script.substr(word->start, word->end - word->start));
                const bool words_only =
                    value != nullptr &&
                    (!value->has_value() || std::all_of((*value)->begin(), (*value)->end(), [](char v) {
                        return is_ascii_space(v) || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') ||
                               (v >= '0' && v <= '9') || v == '_' || v == '.';
                    }));
                if (!words_only) {
                    blocks.variable(held.parens);
                } else if (value->has_value()) {
                    for (const std::string_view part : split_sql_words(**value)) {
                        for (std::size_t dot = 0; dot <= part.size();) {
                            const std::size_t next = std::min(part.find('.', dot), part.size());
                            if (next > dot) blocks.word(part.substr(dot, next - dot), held.parens);
                            dot = next + 1;
                        }
                    }
                }
            } else if (counts) {
                blocks.word(script.substr(word->start, word->end - word->start), held.parens);
            }
            continue;
        }
        if (c == '(') {
            ++held.parens;
        } else if (c == ')') {
            if (held.parens > 0) --held.parens;
        } else if (c == ';' && held.blocks.depth == 0) {
            // The actions of CREATE RULE stand in parentheses, separated by
            // ";". In a branch that does not run, psql sends nothing, and a
            // statement begun before the branch goes on.
            const std::size_t start = held.start;
            const bool ends = (held.parens == 0 || !rule_head(head.get(script.substr(start, pos + 1 - start)))) &&
                              !(running() == Runs::No && !branches.empty() && branches.back().saved.code_begun);
            if (ends) {
                std::size_t end = pos + 1;
                const auto [copies, maybe_copy] = query_copies(start, end);
                sent(copies, maybe_copy, script.substr(start, end - start));
                const Runs runs_here = running();
                if ((copies > 0 || maybe_copy) && runs_here != Runs::No) {
                    // Commands after it on its line may read data too, when
                    // there is any.
                    const std::size_t line_feed = line_feed_after(end);
                    if (line_feed + 1 < n) {
                        const std::size_t semicolon_end = end;
                        const std::size_t more = copy_readers_on_line(script, end, line_feed, copies);
                        edit_commands(end, line_feed);
                        end = copy_data_end(script, end, std::max<std::size_t>(copies + more, 1));
                        edit(line_feed, end, "", true);
                        if (maybe_copy || runs_here == Runs::Maybe) {
                            pos = maybe_data(end, semicolon_end);
                            continue;
                        }
                        // A statement that the line begins and leaves open
                        // goes on after the data: the next statement, up to
                        // where psql ends it.
                        const auto left_open =
                            end + 1 < n ? psql_open_statement(script.substr(semicolon_end, line_feed - semicolon_end))
                                        : std::nullopt;
                        if (left_open) {
                            finish(end);
                            pos =
                                finish(continued_statement_end(script, semicolon_end + *left_open, line_feed, end + 1));
                            continue;
                        }
                    }
                }
                pos = finish(end);
                continue;
            }
        }
        ++pos;
    }
    finish(n);
    // In the order of the script, an edit that covers others before them.
    std::stable_sort(reading.edits.begin(), reading.edits.end(), [](const SentEdit& a, const SentEdit& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    if (follows_setting) read_routine_bodies_as_run(reading.statements, reading.strings, setting);
    return reading;
}

}  // namespace

ScriptReading read_script(std::string_view script, const ReadOptions& options) {
    return read_psql_script(script, options);
}

std::vector<std::string_view> split_statements(std::string_view script, std::vector<StringReading>* readings,
                                               bool follow_setting) {
    ScriptReading reading = read_psql_script(script, {.follow_setting = follow_setting});
    if (readings != nullptr) *readings = std::move(reading.strings);
    return std::move(reading.statements);
}

}  // namespace braxwell
