/*
 * Appends what follows a table's element list to the statement built so far. append_table_tail
 * takes a leading PARTITION BY off the trimmed tail and formats its key, then passes the remainder
 * to format_tail_clause_lines. There the text is cut at its clause keywords, each cut is divided
 * into keyword and value, and the keyword decides how the value is written. The cuts are views
 * into the tail, which must outlive them.
 */
#include "sql_ddl/table_tail.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/create_index.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The clause keywords, in the order they are tried.
constexpr std::array<std::string_view, 9> TAIL_CLAUSE_WORDS = {
    "on commit", "inherits", "partition of", "tablespace", "using", "server", "options", "with", "without",
};

// The end of the words of phrase at pos (whole words, ASCII case ignored,
// any white space between them); nothing when they do not stand there.
std::optional<std::size_t> match_phrase_at(std::string_view text, std::size_t pos, std::string_view phrase,
                                           RunCache& runs) {
    // The phrase has one word or two: "using" has no blank, so its first match is the answer,
    // while "on commit" is cut at 2 into "on" and "commit".
    const std::size_t blank = phrase.find(' ');
    auto end = match_keyword_at(text, pos, phrase.substr(0, blank), runs);
    if (!end || blank == std::string_view::npos) return end;
    // The trimmed rest is a suffix of text, so the difference in size is the index of the second
    // word. If that equals *end, no white space separates the words and the phrase does not match.
    const std::size_t next = text.size() - trim_sql_space_start(text.substr(*end)).size();
    if (next == *end) return std::nullopt;
    // These positions lie ahead of the walk's own, so no shared cache.
    return match_keyword_at(text, next, phrase.substr(blank + 1));
}

struct TailKeyword {
    std::string_view keyword;
    std::size_t end = 0;
};

// The first clause keyword that stands at pos.
std::optional<TailKeyword> tail_keyword_at(std::string_view text, std::size_t pos, RunCache& runs) {
    // Words match whole, so "with" does not take the start of WITHOUT although it is tried first.
    for (const std::string_view row : TAIL_CLAUSE_WORDS) {
        if (const auto end = match_phrase_at(text, pos, row, runs)) return TailKeyword{row, *end};
    }
    return std::nullopt;
}

// Where the clause keywords stand at bracket depth 0, outside literals,
// quoted names and comments.
std::vector<std::size_t> tail_clause_positions(std::string_view text) {
    std::vector<std::size_t> positions;
    RunCache runs;
    std::int64_t depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            // At least one character is passed, so the walk ends even on an empty segment.
            pos = std::max(segment->end, pos + 1);
            continue;
        }
        // A keyword counts at depth 0 only, so a parameter named like one inside WITH (...) starts
        // no clause. An unmatched closing bracket makes depth negative, and keywords are then
        // passed over until it returns to 0.
        if (depth == 0 && tail_keyword_at(text, pos, runs)) positions.push_back(pos);
        const char c = text[pos];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        }
        ++pos;
    }
    return positions;
}

// A value written token by token: keywords in lower case, names in double
// quotes, literals as written; no blank after "(" or before ")" and ",".
std::string render_tail_tokens(std::string_view value) {
    std::string out;
    bool blank_wanted = false;
    for (const Token& token : tokenize(value)) {
        switch (token.kind) {
            case TokenKind::Whitespace:
                continue;
            case TokenKind::Punct:
                out += token.text;
                // A blank is only noted here and written before the next word, so none is left at
                // the end: (a , b) becomes ("a", "b").
                blank_wanted = token.text == ")" || token.text == ",";
                continue;
            default:
                break;
        }
        std::string text;
        if (token.kind == TokenKind::Keyword) {
            text = ascii_lowered(token.text);
        } else if (token.kind == TokenKind::Identifier) {
            text = quote_identifier(token.text);
        } else if (token.kind == TokenKind::QualifiedName) {
            text = join_quoted_name_parts(token.parts);
        } else {
            text = token_text(token);
        }
        if (blank_wanted && !out.ends_with('(')) out += ' ';
        out += text;
        blank_wanted = true;
    }
    return out;
}

// PARTITION BY at the start of the text (any white space between the two
// words); the position after BY.
std::optional<std::size_t> partition_by_at_start(std::string_view text) {
    RunCache runs;
    return match_phrase_at(text, 0, "partition by", runs);
}

}  // namespace

std::vector<std::string_view> split_tail_clauses(std::string_view text) {
    const std::vector<std::size_t> starts = tail_clause_positions(text);
    // Without a keyword the text comes back whole and untrimmed, even when empty;
    // format_tail_clause_lines skips a blank clause itself.
    if (starts.empty()) return {text};
    std::vector<std::string_view> clauses;
    const auto add = [&](std::size_t from, std::size_t to) {
        const std::string_view clause = trim_sql_space(text.substr(from, to - from));
        if (!clause.empty()) clauses.push_back(clause);
    };
    // When the text opens with a keyword this first piece is empty, and add drops it.
    add(0, starts.front());
    for (std::size_t i = 0; i < starts.size(); ++i) add(starts[i], i + 1 < starts.size() ? starts[i + 1] : text.size());
    return clauses;
}

std::pair<std::string_view, std::string_view> split_tail_keyword(std::string_view clause) {
    RunCache runs;
    // The keyword returned is the table's lower-case spelling, not the input's: "ON COMMIT DROP"
    // gives "on commit" and " DROP".
    if (const auto found = tail_keyword_at(clause, 0, runs)) return {found->keyword, clause.substr(found->end)};
    return {std::string_view(), clause};
}

std::string format_tail_clause_value(std::string_view keyword, std::string_view value) {
    if (keyword == "with" || keyword == "options") {
        // Storage parameters are always quoted; foreign-data options stay
        // bare where they may.
        if (auto list = format_parenthesized_list_text(value, keyword == "options")) return std::move(*list);
        return render_tail_tokens(value);
    }
    // These values are fixed words such as OIDS or PRESERVE ROWS, so they are lowered and not
    // quoted as names.
    if (keyword == "without" || keyword == "on commit") return to_lower_unicode(value);
    if (keyword == "inherits") return break_parenthesized_list(render_tail_tokens(value), 3);
    return render_tail_tokens(value);
}

std::string format_tail_clause_lines(std::string_view text) {
    std::string out;
    for (const std::string_view clause : split_tail_clauses(text)) {
        if (trim_sql_space(clause).empty()) continue;
        const auto [keyword, rest] = split_tail_keyword(clause);
        out += '\n';
        out += keyword_line(keyword, 1);
        out += format_tail_clause_value(keyword, trim_sql_space(rest));
    }
    return out;
}

std::pair<std::string_view, std::string_view> split_partition_key(std::string_view text) {
    const std::string_view rest = trim_sql_space(text);
    const std::size_t open = rest.find('(');
    if (open != std::string_view::npos) {
        // The matching bracket is needed, not the first closing one: "hash (lower(a)) using heap"
        // is cut after "))", leaving "using heap" as a clause.
        if (const auto close = find_matching_bracket(rest, open)) {
            return {trim_sql_space(rest.substr(0, *close + 1)), trim_sql_space(rest.substr(*close + 1))};
        }
    }
    return {rest, std::string_view()};
}

std::string format_partition_by_spec(std::string_view text) {
    // First opening and last closing bracket enclose the whole key list, even when a key holds
    // calls of its own.
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return ir::format_expression_at_depth(text, 4);
    }
    const std::string method = to_lower_unicode(trim_sql_space(text.substr(0, open)));
    const std::string keys = ir::format_expression_at_depth(trim_sql_space(text.substr(open + 1, close - open - 1)), 4);
    std::string out = method + " ";
    // Keys that the expression layout has already broken over lines get the brackets on lines of
    // their own; otherwise break_parenthesized_list lays out the list.
    if (keys.find('\n') != std::string::npos) {
        out += "(\n\t\t\t\t" + keys + "\n\t\t\t)";
    } else {
        out += break_parenthesized_list("(" + keys + ")", 3);
    }
    // A key cut at its closing bracket by split_partition_key leaves no words here.
    const std::vector<std::string_view> words = split_sql_words(text.substr(close + 1));
    for (const std::string_view word : words) {
        out += ' ';
        out += word;
    }
    return out;
}

std::string append_table_tail(std::string statement, std::string_view tail) {
    std::string_view working = trim_sql_space(tail);
    while (working.ends_with(';')) working.remove_suffix(1);
    working = trim_sql_space(working);
    std::string_view clauses = working;
    // PARTITION BY is no row of TAIL_CLAUSE_WORDS, so it must come off before the split; otherwise
    // its text would become a clause without a keyword.
    if (const auto after_by = partition_by_at_start(working)) {
        const auto [key, rest] = split_partition_key(working.substr(*after_by));
        statement += "\n\tpartition by\t";
        statement += format_partition_by_spec(key);
        clauses = rest;
    }
    statement += format_tail_clause_lines(clauses);
    statement += ';';
    return statement;
}

}  // namespace braxwell::sql_ddl
