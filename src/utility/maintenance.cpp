/*
 * Lays out one maintenance statement by walking its tokens once and appending to a single string.
 * The first word picks a MaintenanceCommand, whose tables then steer the walk: which identifiers
 * are plain words, how bracketed options are sorted, and which phrases open a new line. Everything
 * before the first object name becomes the keyword cell, and the list that starts with that name
 * is wrapped after the walk. A token with no place in the layout makes the whole result nothing,
 * so a partly built string is never returned.
 */
#include "utility/maintenance.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "utility/options.hpp"
#include "vocab/names.hpp"

namespace braxwell::utility {

namespace {

// The position in an option table is the output order, so moving an entry changes the result:
// VACUUM (ANALYZE, FULL) is written with "full, analyze".
constexpr std::array<std::string_view, 14> VACUUM_OPTIONS = {
    "full",
    "freeze",
    "verbose",
    "analyze",
    "disable_page_skipping",
    "skip_locked",
    "index_cleanup",
    "process_main",
    "process_toast",
    "truncate",
    "parallel",
    "skip_database_stats",
    "only_database_stats",
    "buffer_usage_limit",
};
constexpr std::array<std::string_view, 3> ANALYZE_OPTIONS = {"verbose", "skip_locked", "buffer_usage_limit"};
constexpr std::array<std::string_view, 3> REINDEX_OPTIONS = {"concurrently", "tablespace", "verbose"};
constexpr std::array<std::string_view, 1> CLUSTER_OPTIONS = {"verbose"};

// The words of each command's own syntax. The keywords among them are
// written as words anyway; an unquoted identifier among them (VACUUM, LOCK
// MODE, ACCESS EXCLUSIVE) is written as a word too, never as a name.
constexpr std::array<std::string_view, 6> VACUUM_WORDS = {"vacuum", "full", "freeze", "verbose", "analyze", "analyse"};
// Both spellings are listed because a token is compared as it was written; normalize_option_name
// turns "analyse" into "analyze" only when the word is output.
constexpr std::array<std::string_view, 3> ANALYZE_WORDS = {"analyze", "analyse", "verbose"};
constexpr std::array<std::string_view, 2> CLUSTER_WORDS = {"cluster", "verbose"};
constexpr std::array<std::string_view, 3> REINDEX_WORDS = {"reindex", "verbose", "system"};
constexpr std::array<std::string_view, 4> LOCK_WORDS = {"lock", "exclusive", "access", "mode"};

// Phrases that start a line of their own once an object has been named.
constexpr std::array<std::string_view, 1> CLUSTER_BREAK_PHRASES = {"using"};
constexpr std::array<std::string_view, 2> LOCK_BREAK_PHRASES = {"in", "nowait"};

// What sets one command apart from the others during the walk. The spans own nothing; they view
// the constant tables above, which live as long as the program.
struct MaintenanceCommand {
    std::span<const std::string_view> words;
    // Empty for LOCK, which has no sort order of its own.
    std::span<const std::string_view> options;
    std::span<const std::string_view> break_phrases;
};

// Expects the canonical lower-case word: "analyse" has no entry here, so maintenance_keyword has
// to settle the spelling first.
std::optional<MaintenanceCommand> maintenance_command(std::string_view word) {
    if (word == "vacuum") return MaintenanceCommand{VACUUM_WORDS, VACUUM_OPTIONS, {}};
    if (word == "analyze") return MaintenanceCommand{ANALYZE_WORDS, ANALYZE_OPTIONS, {}};
    if (word == "cluster") return MaintenanceCommand{CLUSTER_WORDS, CLUSTER_OPTIONS, CLUSTER_BREAK_PHRASES};
    if (word == "reindex") return MaintenanceCommand{REINDEX_WORDS, REINDEX_OPTIONS, {}};
    if (word == "lock") return MaintenanceCommand{LOCK_WORDS, {}, LOCK_BREAK_PHRASES};
    return std::nullopt;
}

// Turns the output into a keyword cell followed by the first object name
// (the name alone when nothing precedes it) and gives where the name starts.
std::size_t start_object_list(std::string& out, std::string_view name) {
    if (!out.empty()) out = keyword_cell(out);
    // Taken after the cell is built, since building it changes the length of out.
    const std::size_t offset = out.size();
    out += name;
    return offset;
}

// The number of tokens from i on that spell the phrase's words.
std::optional<std::size_t> phrase_at(std::span<const Token* const> tokens, std::size_t i, std::string_view phrase) {
    std::size_t count = 0;
    for (const std::string_view word : split_sql_words(phrase)) {
        if (!is_word_at(tokens, i + count, word)) return std::nullopt;
        ++count;
    }
    return count;
}

}  // namespace

// ---- Maintenance statements ----

std::optional<std::string> format_maintenance(std::string_view text, const FormatOptions& /*options*/) {
    if (ends_in_open_segment(text)) return std::nullopt;
    const std::vector<Token> all = tokenize_without_whitespace(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !is_word_token(*tokens[0]) || written_quoted(*tokens[0])) return std::nullopt;
    const auto word = maintenance_keyword(to_lower_unicode(tokens[0]->text));
    if (!word) return std::nullopt;
    const auto command = maintenance_command(*word);
    if (!command) return std::nullopt;

    std::string out;
    bool object_seen = false;
    // An offset rather than a view, because out keeps growing and may move. The walk only appends
    // after it is set, so it stays right. It stays empty when no object is named, as in a bare
    // VACUUM.
    std::optional<std::size_t> list_start;
    bool after_string = false;
    const auto separate = [&out] {
        if (!out.empty() && out.back() != '\t' && out.back() != '\n') out += ' ';
    };
    const auto place_name = [&](std::string_view name) {
        if (!object_seen && !list_start) {
            list_start = start_object_list(out, name);
        } else {
            separate();
            out += name;
        }
        object_seen = true;
    };
    const auto is_command_word = [&command](const Token& token) {
        for (const std::string_view w : command->words) {
            if (token_is_word(token, w)) return true;
        }
        return false;
    };

    std::size_t i = 0;
    while (i < tokens.size()) {
        // Break phrases count only after an object name. LOCK t IN ACCESS EXCLUSIVE MODE NOWAIT
        // therefore gets new lines at IN and at NOWAIT, while the lock mode stays on the line of
        // IN.
        if (object_seen && !command->break_phrases.empty()) {
            bool broke = false;
            for (const std::string_view phrase : command->break_phrases) {
                if (const auto count = phrase_at(tokens, i, phrase)) {
                    out += "\n" + keyword_line(phrase, 1);
                    // A phrase must hold at least one word: a count of zero would leave i in place
                    // and the loop would never end.
                    i += *count;
                    broke = true;
                    break;
                }
            }
            if (broke) continue;
        }
        const Token& token = *tokens[i];
        const bool string = token.kind == TokenKind::StringLiteral;
        // A literal continued over a line break would not parse on one line.
        if (string && after_string) return std::nullopt;
        // A comma between two literals clears the flag, so literals in a list are accepted.
        after_string = string;
        switch (token.kind) {
            // A keyword never starts the object list; it joins the words already in out.
            case TokenKind::Keyword:
                separate();
                out += normalize_option_name(token.text);
                break;
            case TokenKind::Identifier:
                // Must be tested before the token is taken as a name, or VACUUM itself could end
                // up quoted as the first object.
                if (is_command_word(token)) {
                    separate();
                    out += normalize_option_name(token.text);
                } else {
                    place_name(sql_ddl::quote_identifier(token.text));
                }
                break;
            case TokenKind::QualifiedName:
                place_name(sql_ddl::join_quoted_name_parts(token.parts));
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
                separate();
                out += sql_ddl::token_text(token);
                break;
            case TokenKind::Number:
                separate();
                out += token.text;
                break;
            case TokenKind::Operator:
                // The star may follow a table name in LOCK; other operators have no place in these
                // statements.
                if (token.text != "*") return std::nullopt;
                out += " *";
                break;
            case TokenKind::Punct:
                // The same bracket means two things: before the first object it opens the options,
                // after it a column list.
                if (token.text == "(") {
                    if (!object_seen) {
                        const auto close = find_closing_paren(tokens, i);
                        if (!close) return std::nullopt;
                        // The span leaves out both brackets: with "(" at 1 and ")" at 5 it starts
                        // at 2 and holds 3 tokens.
                        const auto list =
                            format_option_list(std::span(tokens).subspan(i + 1, *close - i - 1), command->options);
                        if (!list) return std::nullopt;
                        separate();
                        out += "(" + *list + ")";
                        object_seen = false;
                        i = *close + 1;
                    } else {
                        const auto columns = parse_name_list(tokens, i);
                        if (!columns) return std::nullopt;
                        separate();
                        out += break_parenthesized_list("(" + join_texts(columns->names, ", ") + ")", 3);
                        i = columns->next;
                    }
                    // Both branches have already moved i past the ")", so the increment at the end
                    // of the loop must be skipped.
                    continue;
                }
                // The comma sticks to the text before it, and the next name adds the blank. A
                // semicolon is dropped, because the return adds one.
                if (token.text == ",") {
                    out += ',';
                } else if (token.text != ";") {
                    return std::nullopt;
                }
                break;
            case TokenKind::Whitespace:
                break;
            // Declined as a whole, rather than written without its comment.
            case TokenKind::Comment:
                return std::nullopt;
        }
        ++i;
    }

    if (list_start) {
        const std::string_view rest = std::string_view(out).substr(*list_start);
        const std::vector<std::size_t> breaks = delimiter_positions(rest, "\n");
        const std::size_t end = breaks.empty() ? rest.size() : breaks.front();
        // Only the first line of the list is wrapped, so lines opened by USING or IN stay as they
        // are. The wrapped copy must be complete before the replace, which changes the string that
        // rest views.
        const std::string wrapped = wrap_list_at_value_column(rest.substr(0, end));
        out.replace(*list_start, end, wrapped);
    }
    while (!out.empty() && out.back() == '\t') out.pop_back();
    return out + ";";
}

}  // namespace braxwell::utility
