/*
 * Rewrites a partition-creating CREATE TABLE statement, and partition bounds alone, into a fixed
 * clause layout. The statement is cut from both ends: the head and table name come off the front,
 * PARTITION BY with its clauses off the back, and what remains is divided into the parent and its
 * bound. Those pieces are formatted separately and joined in source order. Helpers return nothing
 * when they can't read their piece. A failed bound falls back to a looser rendering, while a
 * failed head or parent column list keeps the whole statement as written.
 */
#include "sql_ddl/partitions.hpp"

#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "definitions/signatures.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table.hpp"
#include "sql_ddl/table_elements.hpp"
#include "sql_ddl/table_tail.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// One value of a bound list: MINVALUE and MAXVALUE in lower case, anything
// else as an expression.
std::optional<std::string> format_bound_value(std::string_view piece) {
    const std::string_view trimmed = trim_sql_space(piece);
    if (ascii_iequals(trimmed, "minvalue") || ascii_iequals(trimmed, "maxvalue")) return ascii_lowered(trimmed);
    // An empty value, as between the commas of "(1,,2)", fails the whole list, so the caller turns
    // to its fallback instead of dropping a value.
    if (trimmed.empty()) return std::nullopt;
    return ir::format_expression_text(trimmed);
}

// The rebuilt list and where it stopped. The offset counts in the source text that was searched,
// not in the rebuilt string, whose length may differ.
struct BoundList {
    std::string text;
    std::size_t end = 0;  // just past its ")"
};

// The bracketed value list that starts at pos (after white space).
std::optional<BoundList> format_bound_value_list(std::string_view text, std::size_t pos) {
    // The clamp keeps substr from throwing when pos lies past the end. Subtracting the trimmed
    // remainder's size turns it back into an offset: for "in (1, 2)" and pos 2, seven characters
    // remain after trimming to "(1, 2)" minus the blank, so six are subtracted from 9 and open is
    // 3.
    const std::size_t open = text.size() - trim_sql_space_start(text.substr(std::min(pos, text.size()))).size();
    if (open >= text.size() || text[open] != '(') return std::nullopt;
    const auto close = find_matching_bracket(text, open);
    if (!close) return std::nullopt;
    const std::string_view inside = text.substr(open + 1, *close - open - 1);
    BoundList list{"(", *close + 1};
    bool first = true;
    // Only top-level commas divide the list, so a call with several arguments stays one value.
    for (const Range& range : split_at_top_level(inside, ',')) {
        const auto value = format_bound_value(inside.substr(range.start, range.end - range.start));
        if (!value) return std::nullopt;
        if (!first) list.text += ", ";
        list.text += *value;
        first = false;
    }
    list.text += ')';
    return list;
}

// A bound no rule above takes, token by token; nothing when it holds a
// dotted name.
std::optional<std::string> render_bound_tokens(std::string_view bound) {
    std::vector<Token> tokens = tokenize_without_whitespace(bound);
    std::string out;
    // Starts true so that the output doesn't open with a blank.
    bool glue = true;  // no blank before the next piece
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        std::string piece;
        switch (token.kind) {
            case TokenKind::Keyword:
                piece = ascii_lowered(token.text);
                break;
            case TokenKind::Identifier:
                // The name right after COLLATE goes through token_text, as literals do, and not
                // through the quoting step other names get.
                piece = i > 0 && token_is_keyword(tokens[i - 1], "collate") ? token_text(token)
                                                                            : quote_identifier_if_needed(token.text);
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
            case TokenKind::Number:
                piece = token_text(token);
                break;
            case TokenKind::Operator:
            case TokenKind::Punct:
                piece = token.text;
                break;
            default:
                // One token of any other kind gives up the whole bound, so no partly rendered text
                // gets out.
                return std::nullopt;
        }
        // Brackets hug their contents and commas hug what precedes them, but an opening bracket
        // gets a blank before it: "with(modulus 4,remainder 0)" becomes "with (modulus 4,
        // remainder 0)".
        if (!glue && piece != ")" && piece != ",") out += ' ';
        out += piece;
        glue = piece == "(";
    }
    if (out.empty()) return std::nullopt;
    const std::size_t open = out.find(" (");
    // Only one word followed by a single bracket pair that ends the bound is broken as a list. For
    // "with (modulus 4, remainder 0)" open is 4, and the text from offset 6 gets its "(" back
    // before it is passed on. A second "(" anywhere, even in a literal, keeps the bound on one
    // line.
    if (open != std::string::npos && out.substr(0, open).find(' ') == std::string::npos && out.ends_with(')') &&
        out.find('(', open + 2) == std::string::npos) {
        return out.substr(0, open) + " " + break_parenthesized_list("(" + out.substr(open + 2), 3);
    }
    return out;
}

// Both parts are ready for output; the caller joins them with nothing in between.
struct Head {
    std::string cell;  // the keyword cell of CREATE [modifiers] TABLE [IF NOT EXISTS]
    std::string name;
};

// The table name (white space collapsed) with IF NOT EXISTS taken off it.
Head partition_head(std::string_view modifiers, std::string_view name_text) {
    const std::string name = collapse_whitespace(name_text);
    std::string_view rest = name;
    std::string if_not_exists;
    // The name is shortened only once all three words have matched, so a table name that merely
    // begins with one of them is left whole.
    if (const auto after_if = strip_leading_word(rest, "if")) {
        if (const auto after_not = strip_leading_word(trim_sql_space_start(*after_if), "not")) {
            if (const auto after_exists = strip_leading_word(trim_sql_space_start(*after_not), "exists")) {
                rest = trim_sql_space_start(*after_exists);
                if_not_exists = " if not exists";
            }
        }
    }
    // No blank is added after "create", so non-empty modifiers must bring their own leading one.
    return {keyword_cell("create" + std::string(modifiers) + " table" + if_not_exists), format_name_designator(rest)};
}

// The parent, with its element list when it has one; nothing when a
// column of that list cannot be written (its clauses conflict).
std::optional<std::string> format_parent(std::string_view parent) {
    const std::vector<Token> tokens = tokenize_without_whitespace(parent);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (refs.size() >= 2 && is_punct_at(refs, 1, "(")) {
        const auto name = quote_name_token(*refs[0]);
        const auto close = find_closing_paren(refs, 1);
        // The bracket must end the parent text; with anything after it, the whole text is treated
        // as a name below.
        if (name && close && *close + 1 == refs.size()) {
            // The span leaves out both brackets: for "p (a, b)" the closing one is token 5, so
            // three tokens starting at token 2 are passed.
            const auto elements = format_table_elements(std::span(refs).subspan(2, *close - 2), parent, true);
            if (!elements) return std::nullopt;
            return *name + " " + *elements;
        }
    }
    return format_name_designator(collapse_whitespace(parent));
}

// The bound line ("for values ..." or "default") with the tail clauses
// after it, and the parent text before it; no bound line when there is
// neither.
struct BoundPart {
    // A view into the text given to split_bound, which must outlive this object.
    std::string_view parent;
    std::string line;
};

BoundPart split_bound(std::string_view text) {
    if (const auto phrase = find_top_level_phrase(text, "for values")) {
        const std::string_view after = text.substr(phrase->end);
        // Without a closed bracket group, everything after FOR VALUES counts as the bound and no
        // tail clauses are split off. The same holds when TO follows the first group but no second
        // group closes.
        std::size_t bound_end = after.size();
        if (const auto first = end_of_paren_group(after, 0)) {
            if (starts_with_word(trim_sql_space_start(after.substr(*first)), "to")) {
                if (const auto second = end_of_paren_group(after, *first)) bound_end = *second;
            } else {
                bound_end = *first;
            }
        }
        const std::string_view bound = after.substr(0, bound_end);
        std::string line = "for values\t";
        if (auto formatted = format_partition_bound(bound)) {
            line += *formatted;
        } else {
            // Even a bound that can't be rendered is kept, with only its white space collapsed.
            line += collapse_whitespace(bound);
        }
        line += format_tail_clause_lines(trim_sql_space(after.substr(bound_end)));
        return {trim_sql_space(text.substr(0, phrase->start)), std::move(line)};
    }
    if (const auto keyword = find_top_level_keyword(text, "default")) {
        std::string line = "default";
        // 7 is the length of "default".
        line += format_tail_clause_lines(trim_sql_space(text.substr(*keyword + 7)));
        return {trim_sql_space(text.substr(0, *keyword)), std::move(line)};
    }
    return {text, std::string()};
}

}  // namespace

std::optional<std::size_t> end_of_paren_group(std::string_view text, std::size_t pos) {
    const std::vector<std::size_t> opens = delimiter_positions(text.substr(pos), "(");
    if (opens.empty()) return std::nullopt;
    // The position found is relative to pos, so pos is added back before searching the full text.
    // For " (1) to (9)" and pos 4, the bracket is at 4 + 4 = 8 and the result is 11. pos must not
    // exceed the text's size, or substr throws.
    const auto close = find_matching_bracket(text, pos + opens.front());
    if (!close) return std::nullopt;
    return *close + 1;
}

std::optional<std::string> format_partition_bound(std::string_view bound) {
    const std::string_view text = trim_sql_space(bound);
    std::size_t letters = 0;
    // The whole run of letters is compared, so "in(1)" is read as IN while a longer word starting
    // with those letters is not.
    while (letters < text.size() &&
           ((text[letters] >= 'a' && text[letters] <= 'z') || (text[letters] >= 'A' && text[letters] <= 'Z'))) {
        ++letters;
    }
    const std::string word = ascii_lowered(text.substr(0, letters));
    if (word == "in") {
        if (const auto list = format_bound_value_list(text, 2)) {
            // Text left after the list rejects this form, so it reaches the token rendering below
            // instead of being lost.
            if (trim_sql_space(text.substr(list->end)).empty()) return "in " + break_parenthesized_list(list->text, 3);
        }
    } else if (word == "from") {
        if (const auto lower = format_bound_value_list(text, 4)) {
            const std::string_view after = trim_sql_space_start(text.substr(lower->end));
            // In "from (1) to (10)" the lower list ends at 8 and seven of 16 characters remain, so
            // TO runs from 9 to 11 and the upper list is sought from there.
            const std::size_t to_start = text.size() - after.size();
            std::size_t to_end = to_start;
            while (to_end < text.size() &&
                   ((text[to_end] >= 'a' && text[to_end] <= 'z') || (text[to_end] >= 'A' && text[to_end] <= 'Z'))) {
                ++to_end;
            }
            if (ascii_iequals(text.substr(to_start, to_end - to_start), "to")) {
                if (const auto upper = format_bound_value_list(text, to_end)) {
                    if (trim_sql_space(text.substr(upper->end)).empty()) {
                        return "from " + lower->text + " to " + upper->text;
                    }
                }
            }
        }
    }
    // Each failed check above ends here, with the full bound rendered again from its start.
    return render_bound_tokens(text);
}

std::string format_partition_of_table(std::string_view text) {
    std::string_view working = trim_sql_space(text);
    while (working.ends_with(';')) working.remove_suffix(1);
    const auto head = create_table_modifiers(working);
    // Failures pass on the original text, not the trimmed copy, so the statement is kept with its
    // own semicolons and spacing.
    if (!head) return keep_statement(text);
    const std::string_view rest = trim_sql_space_start(working.substr(head->end));
    const auto partition_of = find_top_level_phrase(rest, "partition of");
    if (!partition_of) return keep_statement(text);
    const std::string_view name_text = trim_sql_space(rest.substr(0, partition_of->start));
    std::string_view remainder = trim_sql_space_start(rest.substr(partition_of->end));

    // PARTITION BY ends the bound part; its key list is cut at the bracket
    // that closes it, and the clauses after it follow it as tail clauses.
    std::string partition_by;
    if (const auto phrase = find_top_level_phrase(remainder, "partition by")) {
        const auto [key, clauses] = split_partition_key(remainder.substr(phrase->end));
        partition_by = "\n\tpartition by\t" + format_partition_by_spec(key) + format_tail_clause_lines(clauses);
        remainder = trim_sql_space(remainder.substr(0, phrase->start));
    }
    // PARTITION BY has to be off the remainder by now, since split_bound hands all that follows
    // the bound to the tail clause formatter.
    const BoundPart bound = split_bound(remainder);
    const Head named = partition_head(head->modifiers, name_text);

    const std::optional<std::string> parent = format_parent(bound.parent);
    if (!parent) return keep_statement(text);
    std::string out = named.cell + named.name;
    out += "\n\tpartition of\t";
    out += *parent;
    // With neither FOR VALUES nor DEFAULT the line is empty and is skipped, which avoids a blank
    // line before PARTITION BY.
    if (!bound.line.empty()) {
        out += "\n\t";
        out += bound.line;
    }
    out += partition_by;
    out += ';';
    return out;
}

}  // namespace braxwell::sql_ddl
