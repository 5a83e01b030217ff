// The statement driver: each statement of a script formatted with its
// comments taken out and put back, checked (its tokens and comments kept,
// formatted to itself, parsed whenever it was), or kept as written; and
// the pieces of output the script is joined from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "base/written_text.hpp"
#include "braxwell/braxwell.hpp"
#include "pg/pg_parser.hpp"
#include "pipeline/fingerprint.hpp"
#include "pipeline/lib.hpp"
#include "text/token.hpp"

namespace braxwell {

// A comment before a statement's code, and the line feeds before it.
struct LeadingComment {
    std::string_view text;  // trimmed at its end
    std::size_t newlines_before = 0;
};

// Where the code of s begins after its leading comments (listed in
// comments, with the line feeds after the last in code_newlines).
std::size_t leading_comments(std::string_view s, std::vector<LeadingComment>* comments = nullptr,
                             std::size_t* code_newlines = nullptr);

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

// How piece ends, read over the whole piece.
PieceEnd piece_end(std::string_view piece);

// The command of a statement's code: the code without its COPY data.
std::string_view command_of(std::string_view code);

// How a statement reaches the output: formatted, or kept as written
// (trimmed), or kept byte for byte as the open end of the text. CutShort:
// kept as written, a routine definition that psql ends before the parser
// does (WarningKind::PsqlCut). ForSetting: kept as written, a string of it
// ending elsewhere where plain strings take escapes (WarningKind::
// StringsEscaped and StringsMaybeEscaped). CopyData: kept as written, a
// statement after which psql reads COPY data by the first words of one
// before it (WarningKind::PsqlCopyData).
enum class Kept { No, AsWritten, Open, CutShort, ForSetting, CopyData };

// Where plain strings may take escapes (standard_conforming_strings off),
// as far as the script tells: not, surely, or maybe; and the line where
// the setting last changed (0 where the script does not tell).
struct EscapedStrings {
    StringReading reading = StringReading::Standard;
    std::size_t changed_at_line = 0;
    // The statement as written reads alike either way.
    bool written_alike = true;

    bool may_escape() const { return reading != StringReading::Standard; }
};

// The statement, or a formatted text of it, as kept for the setting: with
// the warning that says so.
std::string keep_for_setting(std::string_view text, const EscapedStrings& escaped);

// Whether the server reads the formatted text as the text written (which
// mean the same with plain strings as written) where plain strings take
// escapes too: see writes_alike_with_escapes; a routine's or DO block's
// body is read again when it runs.
bool formatted_reads_alike(std::string_view written, std::string_view formatted, bool written_alike);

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
    // The rewrites that made the text command stands in from the text
    // written stands in, when they changed it: what formatting keeps of the
    // command is given back as written.
    WrittenLayer prepared{};
    // The fingerprints of the text validation parsed for written (with its
    // leading comments), when it did.
    const meaning::Fingerprints* written_fingerprints = nullptr;
    std::string_view written_tree_text{};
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
    // The fingerprints of written when they were not given, read on the
    // parse that gives parsed (or on one of their own), and of formatted.
    bool written_fingerprints_read = false;
    meaning::Fingerprints parsed_fingerprints{};
    meaning::Fingerprints formatted_fingerprints{};
    // The verdict on formatted, when made ahead.
    std::optional<ParseCheck> check{};
    // formatted is still without the command's comments (restore_pending),
    // and the tokens of the command they were read from, which put them
    // back.
    bool comments_out = false;
    std::vector<Token> command_tokens{};
    // The formatter kept the whole command: formatted is the command as
    // written, byte for byte, and nothing is to be checked.
    bool kept_whole = false;
};

// The script driver: the pieces of output so far, each statement's
// comments, formatting and checks.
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
    // escaped: whether a plain string may take escapes where the statement
    // stands; the formatted statement is then taken only where it reads as
    // the one written either way (formatted_reads_alike).
    // data_at: where in s the data of a statement kept as CopyData begins.
    void add_statement(std::size_t index, std::string_view s, std::string_view written, Kept kept,
                       const pg::RoutineBodies* written_bodies = nullptr,
                       std::optional<std::string> formatted = std::nullopt, PendingCommand* pending = nullptr,
                       const EscapedStrings& escaped = {}, std::size_t data_at = 0);
    // data: the COPY data that follows the command, if any; prepared: the
    // rewrites that made command from written.
    std::string format_command(std::string_view command, std::string_view written, std::string_view data,
                               const pg::RoutineBodies* written_bodies, const WrittenLayer& prepared = {});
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
    // Whether the formatted command means what the command as written does.
    // by_trees, when given, tells whether the full comparison of the trees
    // gave the verdict, where the fingerprints could not: among others, for
    // a PL/pgSQL body that does not compile as written.
    enum class Meaning : std::uint8_t { Same, Different, Unchecked };
    Meaning keeps_meaning(PendingCommand& p, bool* by_trees = nullptr) const;
    // The statement formatted in runs of its longest list, or kept as
    // written when the checks turn a run down; nothing when it is to be
    // formatted whole.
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

// The parts of a statement whose code begins at code; written is the
// statement as the script holds it.
CommandParts command_parts(std::string_view code, std::string_view s, std::string_view written);

}  // namespace braxwell
