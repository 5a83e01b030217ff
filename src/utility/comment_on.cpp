#include "utility/comment_on.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::utility {

namespace {

// ---- COMMENT ON ----

constexpr std::array<std::string_view, 4> ROUTINE_KINDS = {"function", "procedure", "aggregate", "routine"};

std::string comment_value_text(std::string_view value) {
    return ascii_iequals(value, "null") ? std::string("null") : std::string(value);
}

// The comment after IS, trimmed, without the statement's final ";" and
// the blanks before it.
std::string_view without_final_semicolons(std::string_view value) {
    value = trim_sql_space(value);
    while (value.ends_with(';')) value.remove_suffix(1);
    return trim_sql_space_end(value);
}

bool is_domain_word(std::string_view text) { return ascii_iequals(text, "domain"); }

// The texts before and after the first " word " that stands in plain code,
// each trimmed; the word is compared ignoring ASCII case.
std::optional<std::pair<std::string, std::string>> split_at_spaced_word(std::string_view text, std::string_view word) {
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            pos = segment->end;
            continue;
        }
        const std::size_t after = pos + 1 + word.size();
        if (text[pos] == ' ' && after < text.size() && text[after] == ' ' &&
            ascii_iequals(text.substr(pos + 1, word.size()), word)) {
            return std::pair{std::string(trim_sql_space(text.substr(0, pos))),
                             std::string(trim_sql_space(text.substr(after + 1)))};
        }
        ++pos;
    }
    return std::nullopt;
}

// The IS that separates the object from its comment: the first one at
// bracket depth 0 outside literals, passing over an "is" written right
// after a "." (t.is names a column called is).
std::optional<std::size_t> find_is_separator(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
        const auto found = find_top_level_keyword(text.substr(from), "is");
        if (!found) return std::nullopt;
        const std::size_t pos = from + *found;
        std::size_t back = pos;
        while (back > 0 && (text[back - 1] == ' ' || text[back - 1] == '\t' || text[back - 1] == '\n' ||
                            text[back - 1] == '\r' || text[back - 1] == '\f')) {
            --back;
        }
        if (back == 0 || text[back - 1] != '.') return pos;
        from = pos + 2;
    }
    return std::nullopt;
}

std::string keep_with_warning(std::string_view text) {
    return keep_with_warning(WarningKind::Statement, trim_sql_space_end(text));
}

// A function, procedure or routine named without its argument list (the
// name must be unique for PostgreSQL to take it): the name alone. Never
// "()", which names the overload without arguments. An aggregate is
// always named with its arguments.
std::optional<std::string> routine_name_alone(std::string_view text, std::string_view kind) {
    if (kind == "aggregate") return std::nullopt;
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    if (refs.size() != 1) return std::nullopt;
    return sql_ddl::format_object_designator(kind, refs, text);
}

// The routine before IS: its name and its argument list, or its name alone.
// Nothing when the signature cannot be read.
std::optional<std::string> routine_designator(std::string_view after, std::size_t is, std::string_view kind) {
    const std::vector<std::size_t> brackets = delimiter_positions(after, "(");
    if (brackets.empty() || brackets.front() > is) return routine_name_alone(after.substr(0, is), kind);
    const std::size_t open = brackets.front();
    const auto close = find_matching_bracket(after, open);
    // Nothing may stand between the argument list and IS: it would be lost.
    if (!close || is < *close || !is_sql_blank(after.substr(*close + 1, is - *close - 1))) {
        return std::nullopt;
    }
    const auto args = sql_ddl::format_aggregate_arguments(
        after.substr(open + 1, *close - open - 1), sql_ddl::ArgumentNames::Dropped, sql_ddl::designator_mode_in(kind));
    if (!args) return std::nullopt;
    return sql_ddl::quote_qualified_name_text(trim_sql_space(after.substr(0, open))) + " (" + *args + ")";
}

// COMMENT ON FUNCTION, PROCEDURE, AGGREGATE and ROUTINE: the name and the
// argument list. Nothing (the generic formatter's turn) when the signature
// cannot be read.
std::optional<std::string> format_comment_on_routine(std::string_view rest, const LeadingWord& kind) {
    const std::string_view after = trim_sql_space_start(rest.substr(kind.end));
    const auto is = find_is_separator(after);
    if (!is) return std::nullopt;
    const auto designator = routine_designator(after, *is, kind.word);
    if (!designator) return std::nullopt;
    // The statement's own ";" ends the text; the dispatcher adds one where
    // it has none.
    const std::string_view written = trim_sql_space(after.substr(*is + 2));
    const std::string value = comment_value_text(without_final_semicolons(written));
    return keyword_cell("comment on " + kind.word) + *designator + "\n\tis\t\t" + value +
           (written.ends_with(';') ? ";" : "");
}

std::string comment_designator(std::string_view kind, std::string_view target) {
    if (kind == "rule" || kind == "policy" || kind == "trigger" || kind == "constraint") {
        if (const auto split = split_at_spaced_word(target, "on")) {
            const auto& [name, table] = *split;
            std::string table_text;
            const std::size_t blank = table.find(' ');
            if (blank != std::string::npos && is_domain_word(std::string_view(table).substr(0, blank))) {
                table_text = "domain " + sql_ddl::format_name_designator(std::string_view(table).substr(blank + 1));
            } else {
                table_text = sql_ddl::format_name_designator(table);
            }
            return sql_ddl::format_name_designator(name) + "\n" + keyword_line("on", 1) + table_text;
        }
    } else if (kind == "operator class" || kind == "operator family") {
        if (const auto split = split_at_spaced_word(target, "using")) {
            return sql_ddl::format_name_designator(split->first) + " using " +
                   sql_ddl::format_name_designator(split->second);
        }
    }
    // Casts, operators and transforms; routines took their own path.
    if (sql_ddl::has_object_designator(kind)) {
        const std::vector<Token> tokens = tokenize_without_whitespace(target);
        if (auto designator = sql_ddl::format_object_designator(kind, non_whitespace_token_refs(tokens), target)) {
            return std::move(*designator);
        }
    }
    return sql_ddl::format_name_designator(target, kind == "type" || kind == "domain");
}

}  // namespace

// ---- COMMENT ON ----

std::optional<std::string> format_comment_on(std::string_view text, const FormatOptions& /*options*/) {
    const std::vector<LeadingWord> head = leading_words(text, 2);
    if (head.size() != 2 || head[0].word != "comment" || head[1].word != "on") {
        return keep_with_warning(WarningKind::Statement, text);
    }
    const std::string_view rest = trim_sql_space_start(text.substr(head[1].end));

    const std::vector<LeadingWord> first = leading_words(rest, 1);
    if (!first.empty()) {
        for (const std::string_view routine : ROUTINE_KINDS) {
            if (first[0].word == routine) return format_comment_on_routine(rest, first[0]);
        }
    }

    const std::vector<LeadingWord> words = leading_words(rest, 3);
    std::vector<std::string> word_texts;
    for (const LeadingWord& word : words) word_texts.push_back(word.word);
    std::string kind;
    std::size_t kind_end = 0;
    if (const auto found = find_object_kind(ObjectKindUse::CommentOrDrop, word_texts)) {
        kind = found->name;
        kind_end = words[found->word_count - 1].end;
    } else {
        // COLUMN and CONSTRAINT are no kinds of the table; any other first
        // word is taken as the kind as well.
        if (words.empty() || words[0].word.empty()) return keep_with_warning(text);
        kind = words[0].word;
        kind_end = words[0].end;
    }

    const auto is = find_is_separator(rest);
    // An IS among the kind words leaves no target to lay out.
    if (!is || *is < kind_end) return keep_with_warning(text);
    const std::string target = collapse_whitespace(rest.substr(kind_end, *is - kind_end));
    const std::string designator = comment_designator(kind, target);

    const std::string_view value = without_final_semicolons(rest.substr(*is + 2));
    return keyword_cell("comment on " + kind) + designator + "\n\tis\t\t" + comment_value_text(value) + ";";
}

}  // namespace braxwell::utility
