// standard_conforming_strings through a script: how the server reads a
// plain string constant '...' where each statement runs, and how psql reads
// it where it cuts the script.
//
// The session model. brax assumes a reading only where it is sure:
// - At the start of a script, and of each session psql opens (\c or
//   \connect), the setting is on: the server's default, unless the script
//   changed a default (ALTER DATABASE, ROLE or SYSTEM ... SET or RESET of it,
//   or any statement that names the setting and is not followed here); from
//   then on a new session's reading is unknown.
// - A SET (SESSION) of the setting to a value read here (or TO DEFAULT,
//   RESET, RESET ALL, DISCARD ALL: the session's default, as above) sets the
//   reading only where it surely runs: outside psql's \if branches (which
//   branch runs the text does not tell), outside any transaction block
//   (where it fails with its transaction, and a ROLLBACK undoes it), while
//   psql's AUTOCOMMIT is on (off, psql opens transactions itself), and sent
//   alone (no psql command on its line). Anywhere else the reading after it
//   is either one: the same where both agree, else unknown, until a SET that
//   surely runs.
// - A full ROLLBACK of a block brax saw begin returns to the reading at its
//   BEGIN; SET LOCAL outside a block changes nothing.
// - Anything else that names the setting, and a set_config call whose first
//   argument is no string constant naming another setting, makes the
//   reading unknown.
// psql reads a whole input line with the setting it had when the line
// began: a SET changes how psql cuts the script from the next line on, how
// the server reads strings from the next statement on (sql_statement.cpp's
// split follows both).
#include "text/string_setting.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace braxwell {

namespace {

constexpr std::string_view STRING_SETTING = "standard_conforming_strings";
constexpr std::string_view SET_CONFIG = "set_config";

// A boolean setting's value as the server reads one: true, false, yes, no
// and any of their prefixes, on, off and "of", 1 and 0, in any case.
std::optional<bool> boolean_value(std::string_view value) {
    const std::string v = ascii_lowered(value);
    if (v.empty()) return std::nullopt;
    const auto prefix_of = [&](std::string_view word) { return word.starts_with(v); };
    if (v == "1") return true;
    if (v == "0") return false;
    if (v[0] == 't') return prefix_of("true") ? std::optional(true) : std::nullopt;
    if (v[0] == 'f') return prefix_of("false") ? std::optional(false) : std::nullopt;
    if (v[0] == 'y') return prefix_of("yes") ? std::optional(true) : std::nullopt;
    if (v[0] == 'n') return prefix_of("no") ? std::optional(false) : std::nullopt;
    if (v == "on") return true;
    if (v == "of" || v == "off") return false;
    return std::nullopt;
}

// The reading a SET of the setting gives, from its value token: a word, a
// quoted name, a string constant without escapes (plain, E'', U&'', or
// dollar quoted) or an unsigned integer that is a boolean, or DEFAULT (the
// session's default); nothing for any other value (a string with a
// backslash, a psql variable, ...), which the script does not tell.
std::optional<StringReading> set_value_reading(std::string_view statement, const Token& value,
                                               StringReading session_default) {
    std::string_view written = statement.substr(value.start, value.end - value.start);
    std::optional<bool> on;
    if (value.kind == TokenKind::Keyword && value.text == "default") return session_default;
    if (value.kind == TokenKind::Keyword || value.kind == TokenKind::Identifier) {
        on = boolean_value(value.text);
    } else if (value.kind == TokenKind::DollarQuoted && value.parts.size() == 1) {
        on = boolean_value(value.parts.front());
    } else if (value.kind == TokenKind::StringLiteral) {
        if (written.starts_with("E'") || written.starts_with("e'")) {
            written.remove_prefix(1);
        } else if (written.size() > 2 && ascii_iequals(written.substr(0, 3), "u&'")) {
            written.remove_prefix(2);
        }
        const bool plain = written.size() >= 2 && written.front() == '\'' && written.back() == '\'';
        const std::string_view body = plain ? written.substr(1, written.size() - 2) : std::string_view("'");
        if (body.find_first_of("'\\") == std::string_view::npos) on = boolean_value(body);
    } else if (value.kind == TokenKind::Number && !written.empty() &&
               std::all_of(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::size_t digit = written.find_first_not_of('0');
        if (digit == std::string_view::npos) on = false;
        if (digit != std::string_view::npos && written.substr(digit) == "1") on = true;
    }
    if (!on) return std::nullopt;
    return *on ? StringReading::Standard : StringReading::Escape;
}

bool word_is(const std::vector<Token>& tokens, std::size_t i, std::string_view word) {
    return i < tokens.size() && is_word_token(tokens[i]) && ascii_iequals(tokens[i].text, word);
}

}  // namespace

bool cuts_alike_either_way(std::string_view text) {
    RunCache standard;
    RunCache escaped;
    escaped.escape_strings = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos, standard);
        const auto other = scan_segment(text, pos, escaped);
        if (segment.has_value() != other.has_value()) return false;
        if (!segment) {
            ++pos;
            continue;
        }
        if (segment->end != other->end) return false;
        pos = segment->end;
    }
    return true;
}

StringReading either_reading(StringReading a, StringReading b) { return a == b ? a : StringReading::Unknown; }

bool mentions_string_setting(std::string_view script) {
    // Both names hold "_con" after their first word: one search for the
    // underscore, rarer than any letter, finds either.
    const auto names_at = [&](std::size_t underscore, std::string_view name) {
        const std::size_t at = name.find('_');
        return underscore >= at && script.size() - (underscore - at) >= name.size() &&
               ascii_iequals(script.substr(underscore - at, name.size()), name);
    };
    for (std::size_t i = script.find('_'); i != std::string_view::npos; i = script.find('_', i + 1)) {
        if (names_at(i, STRING_SETTING) || names_at(i, SET_CONFIG)) return true;
    }
    return false;
}

bool reads_alike_either_way(std::string_view statement) {
    if (statement.find('\\') == std::string_view::npos && statement.find('&') == std::string_view::npos) return true;
    const auto words = leading_words(statement, 1);
    const bool runs_body = is_routine_definition(statement) || (!words.empty() && words[0].word == "do");
    return reads_alike_with_escapes(statement, runs_body);
}

namespace {

// Whether the statement's tokens end in AND CHAIN (AND NO CHAIN ends none).
bool ends_in_chain(const std::vector<Token>& tokens) {
    const std::size_t n = tokens.size();
    return n >= 2 && word_is(tokens, n - 1, "chain") && word_is(tokens, n - 2, "and");
}

// Whether every set_config call of the statement names another setting
// with a plain string constant: none of them can change this one.
bool set_config_names_another(std::string_view statement, const std::vector<Token>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const std::string_view written = statement.substr(token.start, token.end - token.start);
        if (!ascii_icontains(written, SET_CONFIG)) continue;
        if (token.kind == TokenKind::StringLiteral || token.kind == TokenKind::DollarQuoted) continue;
        const bool call = word_is(tokens, i, SET_CONFIG) ||
                          (token.kind == TokenKind::QualifiedName && ascii_iequals(token.parts.back(), SET_CONFIG));
        if (!call) return false;
        if (i + 3 >= tokens.size() || !tokens[i + 1].is(TokenKind::Punct, "(") ||
            !tokens[i + 3].is(TokenKind::Punct, ",") || tokens[i + 2].kind != TokenKind::StringLiteral) {
            return false;
        }
        const std::string_view name = tokens[i + 2].text;
        if (name.size() < 2 || name.front() != '\'' || name.find('\\') != std::string_view::npos ||
            ascii_icontains(name, STRING_SETTING)) {
            return false;
        }
    }
    return true;
}

// The psql commands at the end of a piece, as psql reads them: each begins
// with a backslash outside the quotes of an argument.
template <typename Each>
void each_psql_command(std::string_view commands, Each each) {
    std::size_t pos = 0;
    while (pos < commands.size()) {
        const char c = commands[pos];
        if (c == '\'' || c == '"' || c == '`') {
            std::size_t end = pos + 1;
            while (end < commands.size() && commands[end] != c) end += (c == '\'' && commands[end] == '\\') ? 2 : 1;
            pos = end + 1;
            continue;
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < commands.size() && !is_ascii_space(commands[end]) && commands[end] != '\\') ++end;
        // Its arguments: up to the next command.
        std::size_t next = end;
        while (next < commands.size() && commands[next] != '\\' && commands[next] != '\'' && commands[next] != '"' &&
               commands[next] != '`') {
            ++next;
        }
        each(commands.substr(pos + 1, end - pos - 1), commands.substr(end, next - end));
        pos = end;
    }
}

// The first word of a psql command's arguments, and the rest.
std::pair<std::string_view, std::string_view> first_argument(std::string_view arguments) {
    std::size_t start = 0;
    while (start < arguments.size() && is_ascii_space(arguments[start])) ++start;
    std::size_t end = start;
    while (end < arguments.size() && !is_ascii_space(arguments[end])) ++end;
    return {arguments.substr(start, end - start), arguments.substr(end)};
}

}  // namespace

void StringSetting::after(std::string_view piece, Runs piece_runs) {
    // What psql does not run changes nothing; what it may run, maybe.
    if (piece_runs == Runs::No) return;
    if (piece_runs == Runs::Maybe) {
        StringSetting ran = *this;
        ran.after(piece);
        reading = either_reading(reading, ran.reading);
        if (block != ran.block) block = Block::Unknown;
        defaults_changed = defaults_changed || ran.defaults_changed;
        autocommit_may_be_off = autocommit_may_be_off || ran.autocommit_may_be_off;
        branches = ran.branches;
        return;
    }
    // The SQL, and the psql commands that end its line.
    RunCache runs;
    runs.escape_strings = reading == StringReading::Escape;
    // Without a backslash there is no psql command.
    std::size_t command = piece.find('\\') == std::string_view::npos ? piece.size() : 0;
    while (command < piece.size()) {
        if (const auto segment = scan_segment(piece, command, runs)) {
            command = segment->end;
        } else if (piece[command] == '\\') {
            break;
        } else {
            ++command;
        }
    }
    // SQL that a psql command on its line follows may be held back, sent
    // with other SQL (\;) or run otherwise: what it changes is not sure.
    statement(piece.substr(0, command), command == piece.size());
    if (command == piece.size()) return;
    const std::string_view commands = piece.substr(command);
    // A command may send SQL that changes the setting (\; or \gexec).
    if (mentions_string_setting(commands)) reading = StringReading::Unknown;
    each_psql_command(commands, [&](std::string_view name, std::string_view arguments) {
        if (name == "if") {
            ++branches;
        } else if (name == "endif") {
            if (branches > 0) --branches;
        } else if (name == "c" || name == "connect") {
            // A new session, with the default setting and no transaction.
            const StringReading fresh = defaults_changed ? StringReading::Unknown : StringReading::Standard;
            if (branches == 0) {
                reading = fresh;
                if (!autocommit_may_be_off) block = Block::None;
            } else {
                reading = either_reading(reading, fresh);
                if (block == Block::Open) block = Block::Unknown;
            }
        } else if (name == "set") {
            const auto [variable, rest] = first_argument(arguments);
            if (variable != "AUTOCOMMIT") return;
            const std::string value = ascii_lowered(first_argument(rest).first);
            if (value != "on" && value != "true" && value != "yes" && value != "1") {
                autocommit_may_be_off = true;
                block = Block::Unknown;
            }
        }
    });
}

void StringSetting::statement(std::string_view sql, bool alone) {
    if (is_sql_blank(sql)) return;
    // A change that surely runs, outside any transaction block, sets the
    // reading; any other may run or not, or be undone.
    const bool sure = alone && branches == 0 && block == Block::None;
    const StringReading fresh = defaults_changed ? StringReading::Unknown : StringReading::Standard;
    const auto change = [&](StringReading value) { reading = sure ? value : either_reading(reading, value); };
    // psql's transactions: branches == 0 and AUTOCOMMIT on tell where a
    // block begins and ends.
    const bool followed = branches == 0 && !autocommit_may_be_off;

    const auto words = leading_words(sql, 3);
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    const std::string_view first = word(0);
    if (first == "begin" || (first == "start" && word(1) == "transaction")) {
        if (block == Block::None) {
            block = followed ? Block::Open : Block::Unknown;
            at_block_start = reading;
        }
        return;
    }
    const bool ends_block = first == "commit" || first == "end" || first == "rollback" || first == "abort";
    if (ends_block) {
        if (word(1) == "prepared" || word(1) == "to" || word(2) == "to") return;
        // Every change made in the block was taken as unsure (it may fail
        // with its transaction), so what a ROLLBACK undoes is already
        // either reading, but for the one the block began with.
        const bool rollback = first == "rollback" || first == "abort";
        std::vector<Token> tokens = tokenize_code(sql);
        if (!tokens.empty() && tokens.back().is(TokenKind::Punct, ";")) tokens.pop_back();
        const bool chain = ends_in_chain(tokens);
        if (!followed) {
            if (rollback && block == Block::Open) reading = either_reading(reading, at_block_start);
            if (block == Block::Open) block = Block::Unknown;
            return;
        }
        if (rollback && block == Block::Open) reading = at_block_start;
        if (chain && block != Block::None) {
            at_block_start = reading;
        } else {
            block = Block::None;
        }
        return;
    }
    if (first == "prepare" && word(1) == "transaction") {
        if (block == Block::Open) reading = either_reading(reading, at_block_start);
        if (block != Block::None) block = followed ? Block::None : Block::Unknown;
        return;
    }
    if ((first == "reset" || first == "discard") && word(1) == "all") {
        change(fresh);
        return;
    }
    if (!mentions_string_setting(sql)) return;
    std::vector<Token> tokens = tokenize_code(sql);
    if (!tokens.empty() && tokens.back().kind == TokenKind::Punct && tokens.back().text == ";") tokens.pop_back();
    // Named in a comment only, it changes nothing.
    const auto names = [&](std::string_view name) {
        return std::any_of(tokens.begin(), tokens.end(), [&](const Token& token) {
            return ascii_icontains(sql.substr(token.start, token.end - token.start), name);
        });
    };
    const bool named = names(STRING_SETTING);
    const auto named_at = [&](std::size_t i) { return word_is(tokens, i, STRING_SETTING); };
    if (!named) {
        if (names(SET_CONFIG) && !set_config_names_another(sql, tokens)) reading = StringReading::Unknown;
        return;
    }
    if (word_is(tokens, 0, "show") && named_at(1) && tokens.size() == 2) return;
    if (word_is(tokens, 0, "reset") && named_at(1) && tokens.size() == 2) {
        change(fresh);
        return;
    }
    // Where strings read as written, a SET reads so too (a U&'' value).
    if (word_is(tokens, 0, "set") && (reading == StringReading::Standard || reads_alike_either_way(sql))) {
        std::size_t i = 1;
        const bool local = word_is(tokens, i, "local");
        if (local || word_is(tokens, i, "session")) ++i;
        const bool assigns =
            named_at(i) && i + 3 == tokens.size() &&
            (word_is(tokens, i + 1, "to") || (tokens[i + 1].kind == TokenKind::Operator && tokens[i + 1].text == "="));
        if (assigns) {
            const StringReading value = set_value_reading(sql, tokens[i + 2], fresh).value_or(StringReading::Unknown);
            // SET LOCAL lasts to the end of the transaction block; outside
            // one it changes nothing.
            if (local) {
                if (!sure) reading = either_reading(reading, value);
            } else {
                change(value);
            }
            return;
        }
    }
    // Any other statement that names the setting (a set_config call, an
    // ALTER DATABASE, ROLE or SYSTEM, a routine or DO body) may change it,
    // now or in the sessions after.
    reading = StringReading::Unknown;
    defaults_changed = true;
}

}  // namespace braxwell
