#include "text/copy_data.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/psql_commands.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <cstdint>

namespace braxwell {

namespace {

// The arguments of psql's \copy, read one by one as psql reads them: white
// space (blank, TAB, line feed, carriage return) separates them, a
// delimiter byte is an argument of its own, a quoted argument runs to its
// closing quote (a doubled quote stands for one, and one that nothing
// closes runs to the end), and any other runs to white space, a delimiter
// or a quote.
struct PsqlCopyArgs {
    std::string_view text;
    std::size_t pos = 0;

    // e_strings: E'...' is a quoted argument too, in which a backslash
    // escapes the byte after it.
    std::optional<std::string_view> next(std::string_view delimiters, std::string_view quotes, bool e_strings = false) {
        constexpr std::string_view blanks = " \t\n\r";
        const auto in = [](std::string_view set, char c) { return set.find(c) != std::string_view::npos; };
        while (pos < text.size() && in(blanks, text[pos])) ++pos;
        if (pos == text.size()) return std::nullopt;
        const std::size_t start = pos;
        if (in(delimiters, text[pos])) return text.substr(start, ++pos - start);
        bool escapes = false;
        if (e_strings && ascii_lower(text[pos]) == 'e' && pos + 1 < text.size() && text[pos + 1] == '\'') {
            quotes = "'";
            escapes = true;
            ++pos;
        }
        if (in(quotes, text[pos])) {
            const char quote = text[pos++];
            while (pos < text.size()) {
                const char c = text[pos++];
                if ((escapes && c == '\\') || (c == quote && pos < text.size() && text[pos] == quote)) {
                    if (pos < text.size()) ++pos;
                } else if (c == quote) {
                    break;
                }
            }
            return text.substr(start, pos - start);
        }
        while (pos < text.size() && !in(blanks, text[pos]) && !in(delimiters, text[pos]) && !in(quotes, text[pos])) {
            ++pos;
        }
        return text.substr(start, pos - start);
    }
};

}  // namespace

PsqlCopySource psql_copy_source(std::string_view command) {
    constexpr PsqlCopySource NONE = PsqlCopySource::Elsewhere;
    command = command.substr(0, command.find('\n'));
    if (!command.starts_with('\\')) return NONE;
    // The command's name runs to white space or the next backslash; psql
    // takes "copy" in any letter case.
    std::size_t name_end = 1;
    while (name_end < command.size() && !is_ascii_space(command[name_end]) && command[name_end] != '\\') ++name_end;
    if (!ascii_iequals(command.substr(1, name_end - 1), "copy")) return NONE;
    // [binary] { table [ . table ] [ ( columns ) ] | ( query ) } { from | to } source
    PsqlCopyArgs args{command.substr(name_end)};
    constexpr std::string_view name_delimiters = ".,()";
    auto token = args.next(name_delimiters, "\"");
    if (token && ascii_iequals(*token, "binary")) token = args.next(name_delimiters, "\"");
    if (!token) return NONE;
    if (token->starts_with('(')) {
        for (int depth = 1; depth > 0;) {
            token = args.next("()", "\"'", true);
            if (!token) return NONE;
            if (token->starts_with('(')) {
                ++depth;
            } else if (token->starts_with(')')) {
                --depth;
            }
        }
    }
    token = args.next(name_delimiters, "\"");
    if (token && token->starts_with('.')) {
        // schema . table
        token = args.next(name_delimiters, "\"");
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (token && token->starts_with('(')) {
        do {
            token = args.next("()", "\"");
        } while (token && !token->starts_with(')'));
        if (token) token = args.next(name_delimiters, "\"");
    }
    if (!token || !ascii_iequals(*token, "from")) return NONE;
    // The source: a file name (quoted or not), PROGRAM, STDIN or STDOUT
    // (the lines of the script that follow), PSTDIN or PSTDOUT (psql's own
    // standard input).
    token = args.next(";", "'");
    if (!token) return NONE;
    if (ascii_iequals(*token, "stdin") || ascii_iequals(*token, "stdout")) return PsqlCopySource::Script;
    if (ascii_iequals(*token, "pstdin") || ascii_iequals(*token, "pstdout")) return PsqlCopySource::PsqlStdin;
    return NONE;
}

bool is_psql_copy_from_stdin(std::string_view command) { return psql_copy_source(command) == PsqlCopySource::Script; }

std::size_t copy_data_end(std::string_view script, std::size_t command_end, std::size_t blocks) {
    std::size_t line_feed = script.find('\n', command_end);
    std::size_t end = command_end;
    // Only the line feed of the command's line, or of the last block's end
    // marker, before the end of the text: no more data.
    for (; blocks > 0 && line_feed != std::string_view::npos && line_feed + 1 < script.size(); --blocks) {
        while (true) {
            const std::size_t line_start = line_feed + 1;
            line_feed = script.find('\n', line_start);
            if (line_feed == std::string_view::npos) return script.size();
            const std::string_view line = script.substr(line_start, line_feed - line_start);
            if (line == "\\." || line == "\\.\r") break;
        }
        end = line_feed;
    }
    return end;
}

bool is_end_of_data_line(std::string_view script, std::size_t pos) {
    if (pos > 0 && script[pos - 1] != '\n') return false;
    const std::string_view line = script.substr(pos, script.find('\n', pos) - pos);
    return line == "\\." || line == "\\.\r";
}

std::optional<std::size_t> blocks_read(const PsqlCommandRead& command, std::size_t copies, std::size_t all,
                                       const PsqlVariableValue& values) {
    if (copies == 0 || !psql_watches(command)) return copies;
    const PsqlWatch watch = psql_watch(command.arguments, values);
    if (watch.sends == Runs::No) return 0;
    if (!watch.runs_known) return std::nullopt;
    if (!watch.times) return all;
    return copies > all / *watch.times ? all : std::min(copies * *watch.times, all);
}

namespace {

// Whether psql counts a statement so noted as a COPY that reads data (or
// one that may).
std::size_t one_if(PsqlCopyNote counted) { return counted.copy || counted.maybe ? 1 : 0; }

// The query psql reads on a line, as far as its count of COPY commands
// goes: where it begins, the COPY commands joined into it by \;, as \g
// counts them (by the notes of the query's own statements, the last in
// query_note) and as a ";" does (by psql's note from before the query too),
// and the first words psql notes of the statement being read.
struct LineQuery {
    std::size_t start = 0;
    std::size_t joined = 0;
    std::size_t joined_at_semicolon = 0;
    bool any_joined = false;
    PsqlCopyNote query_note;
    PsqlBlocks blocks;
    std::size_t parens = 0;

    // A ";" or "\;" ends the statement: psql counts it, and keeps its note
    // (in note). by_note, where given, is set where the note from before
    // counts it and its own words do not.
    void end_statement(PsqlCopyNote& note, bool* by_note) {
        const PsqlCopyNote own = blocks.note_after(query_note);
        const PsqlCopyNote noted = blocks.note_after(note);
        if (by_note != nullptr && one_if(noted) > one_if(own)) *by_note = true;
        joined += one_if(own);
        joined_at_semicolon += one_if(noted);
        query_note = own;
        note = noted;
        blocks = PsqlBlocks{};
    }
};

// A query that begins at start, with nothing counted.
LineQuery query_at(std::size_t start) {
    LineQuery query;
    query.start = start;
    return query;
}

}  // namespace

std::size_t copy_readers_on_line(std::string_view script, std::size_t from, std::size_t line_end, std::size_t previous,
                                 PsqlCopyNote note, bool* by_note) {
    std::size_t readers = 0;
    LineQuery query = query_at(from);
    RunCache runs;
    std::size_t pos = from;
    while (pos < line_end) {
        if (const auto segment = scan_segment(script, pos, runs)) {
            if (segment->end > line_end) break;
            pos = segment->end;
            continue;
        }
        if (const auto word = word_at(script, pos, runs)) {
            if (after_variable_colon(script, word->start)) {
                query.blocks.variable(query.parens);
            } else {
                query.blocks.word(script.substr(word->start, word->end - word->start), query.parens);
            }
            pos = word->end;
            continue;
        }
        const char c = script[pos];
        if (c == '(') {
            ++query.parens;
        } else if (c == ')') {
            if (query.parens > 0) --query.parens;
        } else if (c == ';' && query.parens == 0) {
            query.end_statement(note, by_note);
            readers += query.joined_at_semicolon;
            previous = query.joined;
            query = query_at(pos + 1);
        } else if (c == '\\') {
            if (pos + 1 < line_end && (script[pos + 1] == ';' || script[pos + 1] == ':')) {
                if (script[pos + 1] == ';' && query.parens == 0) {
                    query.end_statement(note, by_note);
                    query.any_joined = true;
                }
                pos += 2;
                continue;
            }
            // Each command on the line, as psql reads it; one that sends the
            // query sends the last one once more when the buffer is empty.
            const PsqlCommandRead command = read_psql_command(script, pos, line_end);
            const PsqlEffect effect = command.kind != nullptr ? command.kind->effect : PsqlEffect::None;
            const bool empty = !query.any_joined && is_sql_blank(script.substr(query.start, pos - query.start));
            if (effect == PsqlEffect::Sends || effect == PsqlEffect::SendsAndRunsResults ||
                effect == PsqlEffect::Describes || effect == PsqlEffect::Clears) {
                // \g counts the last statement by its own words alone.
                const std::size_t sent =
                    empty ? previous : query.joined + one_if(query.blocks.note_after(PsqlCopyNote{}));
                note = query.blocks.note_after(note);
                // \watch runs its query without making it the last one.
                if (effect != PsqlEffect::Clears && !psql_watches(command)) previous = sent;
                if (effect == PsqlEffect::Sends || effect == PsqlEffect::SendsAndRunsResults) {
                    // A count the line does not tell: the data may run to the end.
                    readers += blocks_read(command, sent, script.size() + 1).value_or(script.size() + 1);
                }
                query = query_at(command.end);
            } else if (effect == PsqlEffect::Copies && is_psql_copy_from_stdin(script.substr(pos, line_end - pos))) {
                ++readers;
            } else if (empty) {
                // SQL after it on the line ("\\") begins the query.
                query.start = command.end;
            }
            pos = command.end;
            continue;
        }
        ++pos;
    }
    return readers;
}

namespace {

// The tokens of text up to and including its first ";" (all of them when
// there is none), read without tokenizing what follows it: the data after a
// COPY command can be megabytes long. No token reaches across a ";", so
// these are the first tokens of the whole text.
std::vector<Token> tokens_to_first_semicolon(std::string_view text) {
    for (std::size_t code = 64;; code *= 2) {
        std::vector<Token> tokens = leading_tokens(text, code);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].is(TokenKind::Punct, ";")) {
                tokens.resize(i + 1);
                return tokens;
            }
        }
        if (tokens.empty() || tokens.back().end >= text.size()) return tokens;
    }
}

bool reads_from_stdin(std::vector<Token> tokens) {
    strip_whitespace_and_comment_tokens(tokens);
    if (tokens.empty() || !token_spells(tokens[0], "copy")) return false;
    std::int64_t depth = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.is(TokenKind::Punct, "(")) {
            ++depth;
        } else if (token.is(TokenKind::Punct, ")")) {
            --depth;
        } else if (depth == 0 && token_spells(token, "from") && i + 1 < tokens.size() &&
                   (token_spells(tokens[i + 1], "stdin") || token_spells(tokens[i + 1], "stdout"))) {
            // The server reads FROM STDOUT as FROM STDIN: the data comes
            // from the client.
            return true;
        }
    }
    return false;
}

// Whether the text from the line feed that ends a command's line holds
// data: any byte after that line feed is (a blank line is a row).
bool holds_data(std::string_view data) { return data.size() > 1; }

bool is_copy_statement(std::string_view text) {
    const auto first = leading_words(text, 1);
    return !first.empty() && first[0].word == "copy";
}

}  // namespace

std::optional<std::size_t> first_semicolon_end(std::string_view text) {
    const std::vector<Token> tokens = tokens_to_first_semicolon(text);
    if (tokens.empty() || !tokens.back().is(TokenKind::Punct, ";")) return std::nullopt;
    return tokens.back().end;
}

bool is_copy_from_stdin(std::string_view text) {
    if (!may_begin_with_word(text, "copy") || !is_copy_statement(text)) return false;
    // The command up to its ";" decides; only text that goes on after that
    // without being COPY data is read whole.
    std::vector<Token> command = tokens_to_first_semicolon(text);
    const bool whole = command.empty() || command.back().end >= text.size();
    if (reads_from_stdin(std::move(command))) return true;
    return !whole && reads_from_stdin(tokenize(text));
}

bool ends_on_first_semicolon_line(std::string_view command) {
    const auto semicolon_end = first_semicolon_end(command);
    return semicolon_end && command.find('\n', *semicolon_end) == std::string_view::npos;
}

std::optional<std::size_t> psql_copy_line_end(std::string_view statement) {
    // The common statement holds no psql command, and needs no walk to know.
    if (statement.find('\\') == std::string_view::npos) return std::nullopt;
    // A COPY command ends at its first ";", and a psql command after that
    // stands in its data; before it, the psql command ends the statement.
    const bool copy = may_begin_with_word(statement, "copy") && is_copy_statement(statement);
    RunCache runs;
    std::size_t pos = 0;
    while (pos < statement.size()) {
        if (const auto segment = scan_segment(statement, pos, runs)) {
            pos = segment->end;
            continue;
        }
        const char c = statement[pos];
        if (c == ';' && copy) return std::nullopt;
        if (c == '\\') {
            // The first psql command ends the statement's command at the end
            // of its line, and data begins there when a command on that line
            // reads some, or when a \gexec is followed by the data of a COPY
            // that its query wrote (see split_statements).
            const std::size_t line_feed = statement.find('\n', pos);
            const std::size_t line_end = line_feed == std::string_view::npos ? statement.size() : line_feed;
            const PsqlCommandKind* kind = psql_command_kind(psql_command_name(statement, pos));
            const bool gexec_data =
                line_end < statement.size() && kind != nullptr && kind->effect == PsqlEffect::SendsAndRunsResults;
            if (!gexec_data && copy_readers_on_line(statement, 0, line_end) == 0) return std::nullopt;
            return line_end;
        }
        ++pos;
    }
    return std::nullopt;
}

std::optional<std::pair<std::string_view, std::string_view>> split_copy_data(std::string_view statement) {
    if (const auto line_end = psql_copy_line_end(statement)) {
        std::size_t command_end = *line_end;
        if (command_end > 0 && statement[command_end - 1] == '\r') --command_end;
        const std::string_view data = statement.substr(*line_end);
        if (!holds_data(data)) return std::nullopt;
        return std::pair{statement.substr(0, command_end), data};
    }
    if (!is_copy_from_stdin(statement)) return std::nullopt;
    const std::optional<std::size_t> semicolon_end = first_semicolon_end(statement);
    if (!semicolon_end) return std::nullopt;
    std::size_t split = statement.find('\n', *semicolon_end);
    if (split == std::string_view::npos) split = statement.size();
    std::size_t command_end = split;
    if (command_end > 0 && statement[command_end - 1] == '\r') --command_end;
    // The command ends at its ";" where only white space follows it on its
    // line. An empty statement there is one psql takes for a COPY too.
    const std::string_view rest = statement.substr(*semicolon_end, command_end - *semicolon_end);
    if (rest.find_first_not_of(" \t\f\v\r") == std::string_view::npos) command_end = *semicolon_end;
    const std::string_view command = statement.substr(0, command_end);
    const std::string_view data = statement.substr(split);
    if (!holds_data(data)) return std::nullopt;
    return std::pair{command, data};
}

}  // namespace braxwell
