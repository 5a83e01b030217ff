#include "text/psql_cut.hpp"

#include "base/ascii.hpp"
#include "text/copy_data.hpp"
#include "text/psql_blocks.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/statement_head.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace braxwell {

// Where the statement that a COPY's line leaves open ends: psql reads it
// (from line_rest to the line feed at line_feed), the line feed, and then
// the text after the data (from resume) as one text. That
// text is read in growing prefixes: a statement that ends before a prefix
// ends, ends there in the whole text too.
std::size_t continued_statement_end(std::string_view script, std::size_t line_rest, std::size_t line_feed,
                                    std::size_t resume) {
    const std::size_t boundary = line_feed + 1 - line_rest;
    std::string joined;
    for (std::size_t taken = 4096;; taken *= 2) {
        const std::string_view after = script.substr(resume, taken);
        joined.assign(script.substr(line_rest, boundary));
        joined.append(after);
        const bool whole = resume + after.size() == script.size();
        for (const std::string_view piece :
             read_script(joined, {.follow_setting = false, .one_reading = true}).statements) {
            const auto end = static_cast<std::size_t>(piece.data() - joined.data()) + piece.size();
            if (end <= boundary) continue;
            if (end < joined.size() || whole) return resume + (end - boundary);
            break;
        }
        if (whole) return script.size();
    }
}

// Where two readings of the script that part at the same place meet again:
// the first place at or after `from` where psql ends a statement in both (at
// bracket depth 0), reading on from first_a and first_b (places where each
// has just ended one). The
// text is read in growing windows; only the statements that end before a
// window's last one are taken as ends of the whole script's reading.
std::size_t readings_meet(std::string_view script, std::size_t from, std::size_t first_a, std::size_t first_b,
                          bool escape_strings) {
    const std::size_t n = script.size();
    const auto ends = [&](std::size_t start, std::size_t window, std::vector<std::size_t>& out) {
        out.assign(1, start);
        const std::string_view text = script.substr(start, window);
        const bool whole = start + text.size() == n;
        const ScriptReading reading =
            read_script(text, {.follow_setting = false, .escape_strings = escape_strings, .one_reading = true});
        const std::vector<std::string_view>& pieces = reading.statements;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i + 1 == pieces.size() && !whole) break;
            const auto end = static_cast<std::size_t>(pieces[i].data() - text.data()) + pieces[i].size();
            // psql reads on past a ";" inside brackets.
            if (std::binary_search(reading.open_ends.begin(), reading.open_ends.end(), end)) continue;
            out.push_back(start + end);
        }
        if (whole) out.push_back(n);
    };
    std::vector<std::size_t> a;
    std::vector<std::size_t> b;
    for (std::size_t window = 4096;; window *= 2) {
        ends(first_a, window, a);
        ends(first_b, window, b);
        for (const std::size_t end : a) {
            if (end >= from && std::binary_search(b.begin(), b.end(), end)) return end;
        }
        if (first_a + window >= n && first_b + window >= n) return n;
    }
}

std::optional<std::size_t> psql_open_statement(std::string_view text) {
    const ScriptReading reading = read_script(text, {.follow_setting = false, .one_reading = true});
    const std::vector<std::string_view>& pieces = reading.statements;
    const bool blocks_open = reading.ends_in_block;
    if (pieces.empty()) return std::nullopt;
    const std::string_view last = pieces.back();
    const auto start = static_cast<std::size_t>(last.data() - text.data());
    if (blocks_open || ends_in_open_segment(last)) return start;
    // A piece that a psql command ends is sent or read by the command.
    if (!last.ends_with(';') && first_code_position(last) < last.size() && !has_backslash_in_code(last)) return start;
    return std::nullopt;
}

std::optional<std::string_view> copy_line_left_open(std::string_view statement) {
    if (!is_copy_from_stdin(statement) || psql_copy_line_end(statement)) return std::nullopt;
    const auto semicolon_end = first_semicolon_end(statement);
    if (!semicolon_end) return std::nullopt;
    const std::size_t line_feed = statement.find('\n', *semicolon_end);
    if (line_feed == std::string_view::npos) return std::nullopt;
    const std::string_view rest = statement.substr(*semicolon_end, line_feed - *semicolon_end);
    const auto open = psql_open_statement(rest);
    if (!open) return std::nullopt;
    return rest.substr(*open);
}

namespace {

// Whether psql may note the statement's first words as a routine's head,
// CREATE [OR REPLACE] FUNCTION or PROCEDURE, told by a look at the words
// alone: true wherever the look cannot tell (a psql variable anywhere, a
// quoted name among them). Most CREATE statements are told apart by their
// second word.
bool may_have_routine_head(std::string_view text) {
    if (text.find(':') != std::string_view::npos) return true;
    std::size_t pos = 0;
    for (std::size_t count = 0; count < 4; ++count) {
        pos += first_code_position(text.substr(pos));
        // No word: the end of the text, where psql notes no more, or what
        // the look does not read.
        if (pos >= text.size() || !is_name_start_byte(text[pos])) return pos < text.size();
        const std::size_t start = pos;
        while (pos < text.size() && is_name_byte(text[pos])) ++pos;
        const std::string_view spelled = text.substr(start, pos - start);
        const bool routine = ascii_iequals(spelled, "function") || ascii_iequals(spelled, "procedure");
        switch (count) {
            case 0:
                if (!ascii_iequals(spelled, "create")) return true;
                break;
            case 1:
                if (routine) return true;
                if (!ascii_iequals(spelled, "or")) return false;
                break;
            case 2:
                if (!ascii_iequals(spelled, "replace")) return false;
                break;
            default:
                return routine;
        }
    }
    return true;
}

}  // namespace

bool psql_cuts_apart(std::string_view written, std::string_view formatted) {
    // Most statements are told apart by their first word (CREATE, or a
    // variable that may stand for it), most of the rest by the words after
    // it, and most of those by the words they spell, before any is cut.
    const std::size_t code = first_code_position(written);
    const bool may_open = may_begin_with_word(written, "create") || (code < written.size() && written[code] == ':');
    return may_open && may_have_routine_head(written) &&
           (may_count_psql_block(written) || may_count_psql_block(formatted)) && psql_may_count_blocks(written) &&
           psql_cut(written) != psql_cut(formatted);
}

PsqlCut psql_cut(std::string_view text) {
    PsqlCut cut;
    // Comments after a ";" are no statement of their own.
    const ScriptReading reading = read_script(text, {.follow_setting = false, .one_reading = true});
    cut.open = reading.ends_in_block;
    for (const std::string_view piece : reading.statements) {
        if (first_code_position(piece) < piece.size()) ++cut.statements;
    }
    return cut;
}

}  // namespace braxwell
