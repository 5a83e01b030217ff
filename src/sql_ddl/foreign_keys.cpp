#include "sql_ddl/foreign_keys.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "layout/layout.hpp"
#include "text/token.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The words of the text joined by single blanks.
std::string join_words(std::string_view text) { return collapse_sql_space(text); }

// The start of every top-level occurrence of the phrase, left to right.
std::vector<std::size_t> phrase_starts(std::string_view text, std::string_view phrase) {
    std::vector<std::size_t> starts;
    std::size_t from = 0;
    while (from < text.size()) {
        // A match ends at a word boundary at depth 0 in plain code, so the
        // search goes on from there as a text of its own.
        const auto found = find_top_level_phrase(text.substr(from), phrase);
        if (!found) break;
        starts.push_back(from + found->start);
        from += found->end;
    }
    return starts;
}

// The first top-level "(" of the text.
std::optional<std::size_t> first_top_level_paren(std::string_view text) {
    const std::vector<std::size_t> positions = delimiter_positions(text, "(");
    if (positions.empty()) return std::nullopt;
    return positions.front();
}

// True when the byte just before `end` is white space.
bool white_space_before(std::string_view text, std::size_t end) { return end > 0 && is_ascii_space(text[end - 1]); }

// A list of quoted columns: "()", "(a)", or a bracket block at the depth.
std::string column_list(std::span<const std::string> columns, std::size_t depth) {
    if (columns.size() >= 2) return format_bracket_block('(', columns, depth);
    return "(" + (columns.empty() ? std::string() : columns.front()) + ")";
}

std::vector<std::string> quote_column_list(std::string_view inside) {
    return quote_column_names(inside, split_at_top_level(inside, ','));
}

// Splits the deferral clauses off the end of the reference text; each is
// one clause, its words joined by single blanks and unquoted.
std::vector<std::string> take_deferral_clauses(std::string_view& reference) {
    std::optional<std::size_t> split;
    for (const std::string_view phrase : {"deferrable", "initially", "not valid"}) {
        if (const auto found = find_top_level_phrase(reference, phrase))
            split = split ? std::min(*split, found->start) : found->start;
    }
    if (!split || *split == 0) return {};
    const std::string_view before = trim_sql_space_end(reference.substr(0, *split));
    if (ascii_iequals(before, "not")) return {};
    if (before.size() > 3 && ascii_iequals(before.substr(before.size() - 3), "not") &&
        white_space_before(before, before.size() - 3))
        split = before.size() - 3;
    const std::string_view deferral = reference.substr(*split);
    reference = trim_sql_space_end(reference.substr(0, *split));

    std::vector<std::size_t> starts;
    for (const std::string_view phrase : {"not deferrable", "deferrable", "initially", "not valid"}) {
        if (const auto found = find_top_level_phrase(deferral, phrase)) starts.push_back(found->start);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<std::size_t> cuts;
    for (const std::size_t start : starts) {
        // The DEFERRABLE inside NOT DEFERRABLE starts no clause.
        if (!cuts.empty() && ascii_iequals(trim_sql_space(deferral.substr(cuts.back(), start - cuts.back())), "not"))
            continue;
        cuts.push_back(start);
    }
    // Nothing before the first clause word is lost.
    if (cuts.empty() || cuts.front() != 0) cuts.insert(cuts.begin(), 0);
    std::vector<std::string> clauses;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : deferral.size();
        std::string clause;
        for (const std::string_view word : split_sql_words(deferral.substr(cuts[i], end - cuts[i]))) {
            if (!clause.empty()) clause += ' ';
            clause += strip_surrounding_quotes(word);
        }
        if (!clause.empty()) clauses.push_back(std::move(clause));
    }
    return clauses;
}

// Splits the ON DELETE and ON UPDATE actions off the end of the reference
// text, in input order.
std::vector<std::string> take_actions(std::string_view& reference) {
    std::vector<std::size_t> starts = phrase_starts(reference, "on delete");
    const std::vector<std::size_t> updates = phrase_starts(reference, "on update");
    starts.insert(starts.end(), updates.begin(), updates.end());
    std::sort(starts.begin(), starts.end());
    std::vector<std::string> actions;
    for (auto it = starts.rbegin(); it != starts.rend() && *it != 0; ++it) {
        actions.push_back(join_words(reference.substr(*it)));
        reference = trim_sql_space_end(reference.substr(0, *it));
    }
    std::reverse(actions.begin(), actions.end());
    return actions;
}

// The referenced table with its optional column list.
std::string format_target(std::string_view target, std::size_t depth) {
    const auto open = first_top_level_paren(target);
    if (!open) return quote_qualified_name_text(target);
    const auto close = find_matching_bracket(target, *open);
    if (!close) return std::string(target);
    std::string out = quote_qualified_name_text(trim_sql_space_end(target.substr(0, *open)));
    out += ' ';
    out += column_list(quote_column_list(target.substr(*open + 1, *close - *open - 1)), depth);
    const std::string_view suffix = trim_sql_space(target.substr(*close + 1));
    if (!suffix.empty()) {
        out += ' ';
        out += suffix;
    }
    return out;
}

}  // namespace

std::optional<std::string> format_foreign_key(std::string_view text, std::size_t start_column) {
    text = trim_sql_space_start(text);
    const auto open = first_top_level_paren(text);
    if (!open) return std::nullopt;
    const auto close = find_matching_bracket(text, *open);
    if (!close) return std::nullopt;
    const std::string_view columns = text.substr(*open + 1, *close - *open - 1);
    const std::string_view rest = trim_sql_space_start(text.substr(*close + 1));
    if (rest.size() < 10 || !ascii_iequals(rest.substr(0, 10), "references")) return std::nullopt;

    std::string rebuilt;
    std::string_view reference = trim_sql_space_start(rest.substr(10));
    if (const auto bracket = first_top_level_paren(reference)) {
        rebuilt = std::string(trim_sql_space(reference.substr(0, *bracket))) + " ";
        rebuilt += reference.substr(*bracket);
        reference = rebuilt;
    }
    reference = trim_sql_space(reference);

    const std::vector<std::string> deferrals = take_deferral_clauses(reference);
    const std::vector<std::string> actions = take_actions(reference);
    std::string match;
    if (const auto found = find_top_level_phrase(reference, "match"); found && found->start != 0) {
        match = join_words(reference.substr(found->start));
        reference = trim_sql_space_end(reference.substr(0, found->start));
    }

    // The block keeps the statement's columns, shifted to its start: its
    // values stand at the value column past that start.
    const std::size_t value_column = start_column + VALUE_COLUMN;
    const std::size_t value_depth = value_column / TAB_WIDTH;
    const std::size_t clause_column = start_column + TAB_WIDTH;
    const std::string clause_lead = "\n" + tabs(clause_column / TAB_WIDTH);
    std::string out = tabs(start_column / TAB_WIDTH) + "foreign key";
    out += tabs(tabs_between(start_column + std::string_view("foreign key").size(), value_column));
    out += column_list(quote_column_list(columns), value_depth);
    out += '\n';
    out += foreign_key_clause_line("references", format_target(reference, value_depth), clause_column);
    if (!match.empty()) out += clause_lead + match;
    for (const std::string& action : actions) {
        out += '\n';
        out += foreign_key_clause_line(std::string_view(action).substr(0, 9),
                                       trim_sql_space_start(std::string_view(action).substr(9)), clause_column);
    }
    for (const std::string& deferral : deferrals) out += clause_lead + deferral;
    return out;
}

std::string foreign_key_clause_line(std::string_view keyword, std::string_view value, std::size_t column) {
    std::string out = tabs(column / TAB_WIDTH);
    out += keyword;
    out += tabs(tabs_between(column + keyword.size(), column + 16));
    out += value;
    return out;
}

std::vector<std::string> quote_column_names(std::string_view text, std::span<const Range> ranges) {
    std::vector<std::string> names = collect_trimmed_pieces(text, ranges);
    for (std::string& name : names) name = quote_identifier(fold_identifier(name));
    return names;
}

}  // namespace braxwell::sql_ddl
