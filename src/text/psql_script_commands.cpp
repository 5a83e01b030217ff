// The psql commands of a script as psql reads them: each command read off
// its line, its effect on psql's buffer, branches, variables and COPY data,
// and where psql goes on reading after it.
#include "base/ascii.hpp"

#include "text/copy_data.hpp"
#include "text/psql_commands.hpp"
#include "text/psql_script.hpp"
#include "text/setting_text.hpp"

#include <algorithm>

namespace braxwell::psql_script {

namespace {

Runs either_runs(Runs a, Runs b) { return a == b ? a : Runs::Maybe; }

// Whether text runs that runs where both a and b hold.
Runs both_run(Runs a, Runs b) {
    if (a == Runs::No || b == Runs::No) return Runs::No;
    return a == Runs::Maybe || b == Runs::Maybe ? Runs::Maybe : Runs::Yes;
}

Runs condition_runs(std::optional<bool> value) {
    if (!value) return Runs::Maybe;
    return *value ? Runs::Yes : Runs::No;
}

// The command with the rest of its line, as psql takes it where it throws
// that away or where it is a pipe's.
PsqlCommandRead with_whole_line(PsqlCommandRead command, std::size_t line_end) {
    command.end = line_end;
    command.swallowed_separator = false;
    return command;
}

bool is_branch_effect(PsqlEffect effect) {
    return effect == PsqlEffect::If || effect == PsqlEffect::Elif || effect == PsqlEffect::Else ||
           effect == PsqlEffect::Endif;
}

}  // namespace

void Reader::read_command() {
    const std::size_t line_feed = script.find('\n', pos);
    const std::size_t line_end = line_feed == std::string_view::npos ? n : line_feed;
    if (is_end_of_data_line(script, pos) && take_gexec_data(line_end)) return;
    const PsqlCommandRead command = read_psql_command(script, pos, line_end, restricted);
    if (psql_watches(command) && running() != Runs::No &&
        psql_watch(command.arguments, variables.values()).sends == Runs::No) {
        // psql refuses \watch's arguments: it empties the buffer as \r does,
        // unsent, and throws away the rest of the line.
        PsqlCommandRead reset = with_whole_line(command, line_end);
        reset.kind = psql_command_kind("r");
        kept_refused = true;
        run_command(reset, line_end, Runs::Yes);
        return;
    }
    // psql throws away the rest of the line after a command that fails.
    const Runs succeeds = command_succeeds(command);
    if (succeeds == Runs::No) {
        refuse_command(command, line_end);
    } else if (succeeds == Runs::Maybe && readings_part_at(command, line_end)) {
        part_at_command(command, line_end);
    } else if (command.end_unsure && running() != Runs::No) {
        part_at_unsure_end(command, line_end, succeeds);
    } else {
        run_command(command, line_end, succeeds);
    }
}

Runs Reader::command_succeeds(const PsqlCommandRead& command) const {
    // A command psql does not know, or refuses while \restrict holds, fails
    // in any branch; one it knows runs nothing in a branch that does not
    // run, and cannot fail there.
    if (command.kind == nullptr) return Runs::No;
    const PsqlEffect effect = command.kind->effect;
    if (effect == PsqlEffect::Elif || effect == PsqlEffect::Else || effect == PsqlEffect::Endif) {
        // psql refuses \elif, \else and \endif without an \if, and \elif or
        // \else after an \else, in any branch.
        if (branches.empty()) return Runs::No;
        if (effect != PsqlEffect::Endif && branches.back().after_else) return Runs::No;
        return Runs::Yes;
    }
    const Runs here = running();
    if (here == Runs::No || effect == PsqlEffect::If) return Runs::Yes;
    Runs active = psql_command_succeeds(command);
    if (effect == PsqlEffect::Restricts && active == Runs::Maybe) {
        // A key that a variable the script set gives.
        const std::optional<std::string> key = psql_restrict_key(command.arguments, variables.values());
        if (key && !key->empty()) active = Runs::Yes;
    }
    if (effect == PsqlEffect::Unrestricts && active == Runs::Maybe) {
        // psql refuses it where \restrict does not hold, or holds with
        // another key; the reader knows the key the script gave.
        if (!restricted) {
            active = Runs::No;
        } else if (restrict_key) {
            active = psql_unrestrict_matches(command.arguments, *restrict_key) ? Runs::Yes : Runs::No;
        }
    }
    if (effect == PsqlEffect::Connects && active == Runs::Maybe) {
        // A \c that fails to connect ends the script's run: psql, reading a
        // file, closes the session it had and reads no further. One whose
        // arguments a psql variable gives may be refused as written, and
        // psql goes on in the session it has.
        const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments);
        const bool given = std::any_of(arguments.begin(), arguments.end(),
                                       [](const PsqlArgument& argument) { return argument.from_outside; });
        if (!given) active = Runs::Yes;
    }
    return here == Runs::Yes || active == Runs::Yes ? active : Runs::Maybe;
}

void Reader::refuse_command(const PsqlCommandRead& command, std::size_t line_end) {
    // psql reads the command and the rest of its line, and does nothing: it
    // stays as written where it stands.
    edit(command.start, line_end, "");
    // A command psql does not know may be one a later psql runs.
    if (command.kind == nullptr) {
        kept_sent = true;
    } else {
        kept_refused = true;
    }
    if (follows_setting) {
        piece_commands.push_back(PieceCommand{script.substr(command.start, line_end - command.start), command.kind,
                                              command.arguments, Runs::No, running()});
    }
    pos = line_end;
    command_ends_line(command, PsqlEffect::None, false, Runs::No, line_end);
}

bool Reader::readings_part_at(const PsqlCommandRead& command, std::size_t line_end) const {
    // What follows the command on its line runs only where it succeeds.
    std::size_t after = command.end;
    if (command.swallowed_separator) {
        while (after < line_end && is_ascii_space(script[after])) ++after;
        if (script.substr(after, 2) == "--") after = line_end;
    }
    if (after < line_end) return true;
    // \watch sends the query whether it fails or not.
    if (psql_watches(command)) return false;
    // A query sent or kept, a command refused or not.
    switch (command.kind->effect) {
        case PsqlEffect::Sends:
        case PsqlEffect::Describes:
        case PsqlEffect::SendsAndRunsResults:
        case PsqlEffect::Clears:
        case PsqlEffect::Restricts:
        case PsqlEffect::Unrestricts:
            return true;
        default:
            return false;
    }
}

void Reader::part_at_command(const PsqlCommandRead& command, std::size_t line_end) {
    // In one reading the command runs and psql reads the rest of its line,
    // in the other psql throws that away and reads on at the next line.
    if (forked) return stop();
    Reader succeeded = fork();
    Reader refused = fork();
    succeeded.run_command(command, line_end, Runs::Yes);
    if (psql_watches(command)) {
        refused.run_command(with_whole_line(command, line_end), line_end, Runs::Yes);
    } else {
        refused.refuse_command(command, line_end);
    }
    go_on_after(succeeded, refused);
}

void Reader::part_at_unsure_end(const PsqlCommandRead& command, std::size_t line_end, Runs succeeds) {
    // A psql variable or a shell command decides whether a "|" after \g's
    // options is a pipe, which takes the rest of the line.
    if (forked) return stop();
    Reader piped = fork();
    Reader read_on = fork();
    piped.run_command(with_whole_line(command, line_end), line_end, succeeds);
    read_on.run_command(command, line_end, succeeds);
    go_on_after(piped, read_on);
}

Reader Reader::fork() {
    // Without what the reading has found so far, which the fork does not
    // add to.
    ScriptReading out = std::move(reading);
    std::vector<bool> gexec_out = std::move(gexec_sent);
    Reader copy(*this);
    reading = std::move(out);
    gexec_sent = std::move(gexec_out);
    copy.forked = true;
    return copy;
}

void Reader::stop() {
    // A reading that parts again is not followed.
    stopped = true;
    pos = n;
}

void Reader::go_on_after(Reader& a, Reader& b) {
    // The text from the statement the readings parted in to where both end a
    // statement at the same place, with psql in the same state, is one
    // piece, kept as written; where they do not meet, the rest of the
    // script is.
    const std::optional<std::size_t> meet = meeting(a, b);
    not_followed = true;
    pos = finish(meet.value_or(n));
    if (meet) go_on_as(a, b);
}

void Reader::run_command(const PsqlCommandRead& command, std::size_t line_end, Runs succeeds) {
    const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
    const bool sends = sends_query(effect);
    edit(command.start, command.end, sends ? ";" : "");
    // SQL after the command on its line ("\\"), a command psql does not
    // know, and one that leaves the query buffer to an editor are read
    // otherwise than brax follows.
    std::size_t sql_after = command.end;
    while (sql_after < line_end && is_ascii_space(script[sql_after])) ++sql_after;
    if (script.substr(sql_after, 2) == "--") sql_after = line_end;
    const bool sql_follows = command.swallowed_separator && sql_after < line_end;
    if (sql_follows) not_followed = true;

    // Where psql may refuse it, it runs maybe; psql reads the data of a
    // \copy from the script whether the server runs it or not, and \watch
    // sends its query where it takes its arguments, whether the query fails
    // or not.
    Runs runs_here = effect == PsqlEffect::Copies ? running() : both_run(running(), succeeds);
    if (psql_watches(command)) runs_here = both_run(running(), psql_watch(command.arguments, variables.values()).sends);
    pos = command.end;
    if (effect == PsqlEffect::Edits && runs_here != Runs::No) {
        not_followed = true;
        pos = finish(n);
        return;
    }
    if (is_branch_effect(effect)) {
        if (!read_branch_command(command, effect, runs_here, line_end)) return;
    } else if (runs_here != Runs::No) {
        apply_effect(command, effect, runs_here);
    }
    if (follows_setting) {
        piece_commands.push_back(PieceCommand{script.substr(command.start, command.end - command.start), command.kind,
                                              command.arguments, runs_here, running()});
        if (effect == PsqlEffect::Connects && command.arguments.find(':') != std::string_view::npos) {
            piece_commands.back().given = psql_arguments(command.arguments, variables.values());
        }
    }
    if (singleline == Runs::Maybe) {
        // psql may send each line as it ends, or not: brax cannot tell where
        // the statements after this end.
        not_followed = true;
        pos = finish(n);
        return;
    }
    if (sql_follows) {
        // psql reads the rest of the line as SQL, into the buffer: after a
        // command that sent or cleared it, a query of its own, which may be
        // a COPY ... FROM STDIN too.
        command_before_line_end(command, effect, sends, runs_here);
        if (effect == PsqlEffect::Clears || (sends && runs_here == Runs::No)) new_query(sql_after);
        pos = sql_after;
        return;
    }
    if (pos < line_end) {
        command_before_line_end(command, effect, sends, runs_here);
        return;
    }
    command_ends_line(command, effect, sends, runs_here, line_end);
}

bool Reader::take_gexec_data(std::size_t line_end) {
    // An end-of-data line, outside any data or ending the data of a COPY the
    // script wrote: it may end the data of a COPY that a query run by \gexec
    // wrote, which begins on the line after the \gexec. Which \gexec that
    // was, and so where the data begins, the text does not tell (data may
    // hold a line "\gexec" too): from the first \gexec on, the text is one
    // statement with data, kept as it stands.
    if (taking_gexec_data) return false;
    const auto sender = std::find(gexec_sent.begin(), gexec_sent.end(), true);
    if (sender == gexec_sent.end()) return false;
    const auto kept = static_cast<std::size_t>(sender - gexec_sent.begin());
    // The piece psql holds ends here as any other, and then joins the
    // statements from the \gexec on: each was read once, as it came, so
    // that a script of many blocks of data is read in one pass.
    taking_gexec_data = true;
    pos = finish(line_end);
    taking_gexec_data = false;
    std::vector<std::string_view>& statements = reading.statements;
    const auto from = static_cast<std::size_t>(statements[kept].data() - script.data());
    const std::size_t gexec_end = from + statements[kept].size();
    const std::size_t to =
        std::max(pos, static_cast<std::size_t>(statements.back().data() + statements.back().size() - script.data()));
    edit(gexec_end, to, "", true);
    statements.resize(kept + 1);
    statements[kept] = script.substr(from, to - from);
    std::erase_if(reading.noted_data, [&](const auto& noted) { return noted.first >= kept; });
    gexec_sent.resize(kept + 1);
    reading.strings.resize(kept + 1);
    reading.escaped.resize(kept + 1);
    reading.places.resize(kept + 1);
    return true;
}

bool Reader::read_branch_command(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here,
                                 std::size_t line_end) {
    // psql reads a line of branch commands in any branch.
    if (!held.code_begun) code_runs = Runs::Yes;
    if (effect == PsqlEffect::If) {
        open_branch(command, runs_here, line_end);
        return true;
    }
    if (branches.empty()) return true;
    Branch& branch = branches.back();
    // The branch that ends: what it read stays with psql where it ran, and
    // is given back where it did not.
    const bool same = held.code_begun == branch.saved.code_begun && held.parens == branch.saved.parens &&
                      held.blocks.depth == branch.saved.blocks.depth;
    if (branch.runs == Runs::Maybe && !same) {
        // The two readings go on from two states.
        not_followed = true;
        pos = finish(n);
        return false;
    }
    if (branch.runs == Runs::No) {
        if (branch.saved.code_begun) {
            edit(branch.text_start, line_end, "");
        } else if (held.code_begun) {
            // A statement begun in the branch: psql drops it. Where it reads
            // otherwise under the two readings of plain strings, the piece
            // runs on to where they meet (or to the end), read there.
            const std::size_t ended = finish(line_end);
            if (ended > line_end) {
                pos = ended;
                return false;
            }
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
        return true;
    }
    if (effect == PsqlEffect::Else) branch.after_else = true;
    Runs runs_next =
        condition_runs(effect == PsqlEffect::Else ? std::optional(true) : psql_condition(command.arguments));
    if (branch.ran == Runs::Yes) runs_next = Runs::No;
    if (branch.ran == Runs::Maybe && runs_next == Runs::Yes) runs_next = Runs::Maybe;
    branch.own = runs_next;
    branch.runs = both_run(branch.outer, branch.own);
    branch.ran = branch.ran == Runs::Yes || runs_next == Runs::Yes ? Runs::Yes
                 : branch.ran == Runs::No && runs_next == Runs::No ? Runs::No
                                                                   : Runs::Maybe;
    return true;
}

void Reader::open_branch(const PsqlCommandRead& command, Runs runs_here, std::size_t line_end) {
    Branch branch;
    branch.saved = held;
    branch.text_start = line_end;
    branch.outer = runs_here;
    if (runs_here == Runs::No) {
        // psql reads no condition there: the whole \if is passed over.
        branch.own = Runs::No;
        branch.ran = Runs::Yes;
    } else {
        branch.own = condition_runs(psql_condition(command.arguments));
        branch.ran = branch.own;
    }
    branch.runs = both_run(branch.outer, branch.own);
    branches.push_back(branch);
}

void Reader::apply_effect(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here) {
    if (effect == PsqlEffect::Restricts) {
        restricted = true;
        restrict_key = runs_here == Runs::Yes ? psql_restrict_key(command.arguments, variables.values()) : std::nullopt;
    } else if (effect == PsqlEffect::Unrestricts) {
        restricted = false;
        restrict_key.reset();
    } else if (effect == PsqlEffect::Includes) {
        // The file may set any variable to any text.
        variables.known.clear();
        variables.unread_prefixes.assign(1, "");
    } else if (effect == PsqlEffect::Sends && command.name == "gset") {
        // The query's result sets the variables its columns name, after the
        // prefix.
        const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments, variables.values());
        const std::string prefix = arguments.empty() || arguments[0].from_outside ? "" : arguments[0].value;
        std::erase_if(variables.known, [&](const auto& entry) { return entry.first.starts_with(prefix); });
        variables.unread_prefixes.push_back(prefix);
    } else if (effect == PsqlEffect::Quits && runs_here == Runs::Yes) {
        quit = true;
    } else if (effect == PsqlEffect::Clears) {
        edit(query_start(), command.start, "");
    } else if (effect == PsqlEffect::SetsVariable || effect == PsqlEffect::UnsetsVariable ||
               effect == PsqlEffect::ReadsVariable) {
        apply_variable_command(command, effect, runs_here);
    }
}

void Reader::apply_variable_command(const PsqlCommandRead& command, PsqlEffect effect, Runs runs_here) {
    const std::vector<PsqlArgument> arguments = psql_arguments(command.arguments, variables.values());
    const bool named = !arguments.empty() && !arguments[0].from_outside;
    const std::size_t name = effect == PsqlEffect::ReadsVariable && command.name == "prompt" && arguments.size() > 1
                                 ? arguments.size() - 1
                                 : 0;
    const bool singleline_named = named && arguments[name].value == "SINGLELINE";
    // What the script's variables hold: a value psql reads from the input or
    // the environment, or one that a shell command or a variable that holds
    // any text gives, may be any text; where a variable gives the name, any
    // variable may be the one set.
    if (!named) {
        variables.known.clear();
        if (effect != PsqlEffect::UnsetsVariable) variables.unread_prefixes.assign(1, "");
    } else {
        std::optional<std::string> value;
        bool known = effect == PsqlEffect::UnsetsVariable;
        bool unread = effect == PsqlEffect::ReadsVariable;
        if (effect == PsqlEffect::SetsVariable) {
            known = true;
            value.emplace();
            for (std::size_t k = 1; k < arguments.size(); ++k) {
                known = known && !arguments[k].from_outside;
                *value += arguments[k].value;
            }
            if (!known) {
                // A shell command's output, or a variable that holds any text.
                const std::vector<std::string_view> given = setting_text::interpolated_variables(command.arguments);
                unread = command.arguments.find('`') != std::string_view::npos ||
                         std::any_of(given.begin(), given.end(),
                                     [&](std::string_view variable) { return variables.holds_any_text(variable); });
            }
        }
        const std::string& set = arguments[name].value;
        if (unread && runs_here != Runs::No) {
            variables.set_unread(set);
        } else if (known && runs_here == Runs::Yes) {
            variables.set_known(set, std::move(value));
        } else {
            variables.forget(set);
        }
    }
    if (!named) {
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

void Reader::command_before_line_end(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here) {
    // Another command on the line.
    if (!held.code_begun && held.blocks.depth == 0) command_line = true;
    if (effect == PsqlEffect::Clears && runs_here != Runs::No) {
        // The commands after it on the line find the buffer empty, and SQL
        // after one of them ("\\") is a query of its own.
        new_query(command.end);
        command_line = true;
        return;
    }
    if (!sends || runs_here == Runs::No) return;
    // psql sent what it held; the commands after it stand in a line of
    // their own.
    const std::size_t query = query_start();
    const Copies copies = held.code_begun ? query_copies(query, command.start, counted_copies(false)) : previous.copies;
    if (held.code_begun && !psql_watches(command)) sent(copies, script.substr(query, command.start - query));
    if (effect != PsqlEffect::Describes) {
        const Copies runs = runs_of(command, copies);
        line_copies.count += runs.count;
        line_copies.maybe = line_copies.maybe || runs.maybe;
    }
    new_query(command.end);
    command_line = true;
}

Copies Reader::runs_of(const PsqlCommandRead& command, Copies copies) const {
    if (copies.count == 0 && !copies.maybe) return copies;
    // A query that may run a COPY reads a block each run where it does; n + 1
    // blocks are more than the script holds: its data runs to the end.
    const std::size_t each = std::max<std::size_t>(copies.count, 1);
    const std::optional<std::size_t> blocks = blocks_read(command, each, n + 1, variables.values());
    // Where the count is unknown, the rest of the script is data or SQL.
    if (!blocks) return Copies{n + 1, true};
    return *blocks == each ? copies : Copies{*blocks, copies.maybe};
}

Copies Reader::copies_at_line_end(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here,
                                  std::size_t line_end) {
    Copies copies;
    if (sends && runs_here != Runs::No) {
        const std::size_t query = query_start();
        if (held.code_begun) {
            copies = query_copies(query, command.start, counted_copies(false));
            if (!psql_watches(command)) sent(copies, script.substr(query, command.start - query));
        } else {
            copies = previous.copies;
        }
        copies = effect == PsqlEffect::Describes ? Copies{} : runs_of(command, copies);
        if (effect == PsqlEffect::SendsAndRunsResults) {
            // The queries its result holds may read data too; where its text
            // cannot write a COPY, none does.
            const std::string_view results_of =
                held.code_begun ? script.substr(query, command.start - query) : previous.text;
            const bool may_copy = ascii_icontains(results_of, "copy");
            if (may_copy && !copies.maybe && copies.count == 0 && find_last_end_of_data() < line_end) {
                // Data running to the end of the script, or SQL.
                copies.maybe = true;
            }
        }
    } else if (effect == PsqlEffect::Copies && runs_here != Runs::No) {
        const PsqlCopySource source = psql_copy_source(script.substr(command.start, line_end - command.start));
        if (source == PsqlCopySource::Script) copies.count = 1;
        // psql's standard input is the script only where psql reads the
        // script from it.
        if (source == PsqlCopySource::PsqlStdin) copies.maybe = true;
    }
    copies.count += line_copies.count;
    copies.maybe = copies.maybe || line_copies.maybe;
    if (runs_here == Runs::Maybe && (copies.count > 0 || copies.maybe)) copies.maybe = true;
    return copies;
}

void Reader::command_ends_line(const PsqlCommandRead& command, PsqlEffect effect, bool sends, Runs runs_here,
                               std::size_t line_end) {
    const bool buffer_open = held.code_begun || held.blocks.depth > 0;
    const Copies copies = copies_at_line_end(command, effect, sends, runs_here, line_end);
    if (!sends && effect != PsqlEffect::Clears && effect != PsqlEffect::Quits && copies.count == 0 && !copies.maybe &&
        buffer_open) {
        // psql keeps the statement it has begun across any other command,
        // and goes on reading it on the next line with the blocks it
        // counted: the command stands inside the statement.
        pos = line_end;
        return;
    }
    std::size_t end = line_end;
    if (copies.maybe) {
        const std::size_t data_end = copy_data_end(script, line_end, std::max<std::size_t>(copies.count, 1));
        pos = maybe_data(data_end, std::min(line_end + 1, n));
        return;
    }
    if (copies.count > 0) {
        end = copy_data_end(script, end, copies.count);
        edit(line_end, end, "", true);
        data_from = std::min(data_from, line_end);
        if (buffer_open && !sends && effect != PsqlEffect::Clears && effect != PsqlEffect::Quits) {
            // A command that neither sends nor clears the statement psql
            // holds (\copy) reads its data past it: psql reads on the
            // statement after the data, and so does the reader.
            line_copies = Copies{};
            pos = end;
            return;
        }
    }
    const bool gexec = effect == PsqlEffect::SendsAndRunsResults && runs_here != Runs::No;
    const std::size_t count = reading.statements.size();
    pos = finish(end);
    if (reading.statements.size() > count) gexec_sent.back() = gexec;
}

}  // namespace braxwell::psql_script
