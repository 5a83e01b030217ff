/*
 * Turns the text of one table constraint or LIKE element into aligned lines of DDL.
 * format_table_constraint_text picks a renderer from the folded start of the text but hands on the
 * original text, so names and literals reach the renderer as written. The renderers split off the
 * bracketed list, lay it out, and pass what follows to format_constraint_index_clauses, which
 * consumes known clauses from the front and leaves the remainder to format_constraint_suffix. A
 * named constraint takes a second route through format_named_constraint_body, which lays its body
 * out deeper, at column 64. The helpers that read a shape return nothing when it does not fit, and
 * their callers then fall back to a plainer form.
 */
#include "sql_ddl/table_constraints.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/columns.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/foreign_keys.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// Value column of a table-constraint line: 7 TABs.
constexpr std::uint32_t VALUE_DEPTH = 7;
// Continuation clauses of a table-constraint line start at column 40.
constexpr std::size_t CLAUSE_COLUMN = 40;

// The text with ASCII letters lowered in plain code; string literals,
// quoted names, dollar quotes and comments stay as written, and letters
// outside ASCII keep their case, as PostgreSQL folds names. A constraint
// that no layout can read is written this way: its keywords in lower case,
// its meaning untouched.
std::string lower_plain_code(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A quoted or commented stretch is copied in one piece and skipped, so the lowering below
        // never sees a byte inside it.
        if (const auto segment = scan_segment(text, pos, runs)) {
            out += text.substr(pos, segment->end - pos);
            pos = segment->end;
            continue;
        }
        out += ascii_lower(text[pos]);
        ++pos;
    }
    return out;
}

// Unicode lower case, for the choice of a renderer.
bool starts_with_lowered(std::string_view lowered, std::string_view prefix, std::size_t min_size) {
    return lowered.size() >= min_size && lowered.starts_with(prefix);
}

// The tokens of a text (white space dropped) as one line of canonical SQL.
std::string fragment_of(std::string_view text) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    // The references are pointers into tokens, so tokens must stay alive and unchanged until the
    // fragment is formatted.
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return format_sql_fragment(refs, text, std::nullopt, {});
}

// The text up to the first white space, or all of it; a quoted name at the
// start is taken whole (it may hold blanks).
std::size_t name_end(std::string_view text) {
    if (const auto segment = scan_segment(text, 0); segment && segment->kind == SegmentKind::QuotedIdentifier)
        return segment->end;
    return sql_word_end(text, 0);
}

// A name as written, folded and double-quoted.
std::string quote_folded_name(std::string_view name) { return quote_identifier(fold_identifier(name)); }

// CHECK (expression) [attributes] at the depth, after the cell the caller
// writes; nothing when there is no "(" or it never closes.
std::optional<std::string> check_expression_and_suffix(std::string_view text, std::uint32_t depth) {
    // Whatever stands before the first "(" is dropped, because the caller supplies the word check
    // itself. For "check (a > 0) no inherit" the group is "(a > 0)" and " no inherit" goes to the
    // suffix.
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    const auto group = split_leading_group(trim_sql_space(text.substr(open)));
    if (!group) return std::nullopt;
    return ir::format_expression_at_depth(group->group, depth) + format_constraint_suffix(group->rest);
}

// UNIQUE and PRIMARY KEY lines: the cell, any words between the key words
// and the column list, the columns, and the index clauses.
std::string format_key_line(std::string_view text, std::string_view cell, std::size_t leading_words) {
    const std::size_t open = text.find('(');
    // A key constraint need not have a column list: "PRIMARY KEY USING INDEX i" has no bracket and
    // is only lowered, without the aligned cell.
    if (open == std::string_view::npos) return lower_plain_code(text);
    const auto close = find_matching_bracket(text, open);
    if (!close) return lower_plain_code(text);

    std::string out(cell);
    const std::vector<std::string_view> words = split_sql_words(text.substr(0, open));
    // leading_words counts the words the cell already holds, two for primary key and one for
    // unique. In "unique nulls not distinct (a)" the loop starts at index 1 and writes "nulls not
    // distinct " between the cell and the list.
    for (std::size_t i = leading_words; i < words.size(); ++i) {
        out += to_lower_unicode(words[i]);
        out += ' ';
    }
    // Both brackets are left out. In "unique (a, b)" open is 7 and close is 12, so the length is
    // 12 - 7 - 1 = 4 and the view is "a, b".
    const std::string_view inside = text.substr(open + 1, *close - open - 1);
    const std::vector<std::string> names = quote_column_names(inside, split_at_top_level(inside, ','));
    if (names.size() >= 2) {
        out += format_bracket_block('(', names, VALUE_DEPTH);
    } else {
        out += '(';
        if (!names.empty()) out += names.front();
        out += ')';
    }
    out += format_constraint_index_clauses(text.substr(*close + 1), CLAUSE_COLUMN);
    return out;
}

// FOREIGN KEY written canonically and laid out at column 32; the caller's
// four TABs stand before the first line.
std::string format_foreign_key_line(std::string_view text) {
    const std::string fragment = fragment_of(text);
    // The words are tested on the canonical fragment, not on the input. If they are not there, or
    // the layout below gives nothing, the original text is returned rather than the fragment.
    if (!fragment.starts_with("foreign key")) return std::string(text);
    const std::string_view after_words = trim_sql_space_start(std::string_view(fragment).substr(11));
    // Only the TABs at the very start go, since the caller writes those; the later lines keep
    // their own indentation.
    if (const auto laid_out = format_foreign_key(after_words, 32)) return std::string(strip_leading_tabs(*laid_out));
    return std::string(text);
}

// One INCLUDE (columns) or WITH (options) clause at the front of the text:
// its line appended to out and the text moved past it.
template <typename Items>
void take_list_clause(std::string_view& text, std::string_view keyword, std::size_t column, std::string& out,
                      Items items) {
    // Each early return leaves both text and out untouched, so a clause that does not match stays
    // at the front for the next reader and at last for the suffix.
    const auto after = strip_leading_word(text, keyword);
    if (!after) return;
    const auto list = split_parenthesized_prefix(*after);
    if (!list) return;
    out += format_constraint_list_line(keyword, items(list->group), column);
    // Trimming here puts the next clause's keyword at the very start of the text, where the next
    // strip_leading_word looks for it.
    text = trim_sql_space_start(list->rest);
}

// The words of the text after the exact prefix at its start, or nothing.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return std::nullopt;
    return text.substr(prefix.size());
}

// The key part of a text the column parser took off the column Q: the
// position and length of " (Q)" to remove, or of "foreign key (Q) " to
// remove, when the text has exactly that shape there.
std::optional<std::pair<std::size_t, std::size_t>> hoisted_key_columns(std::string_view text, std::string_view q) {
    std::size_t start = 0;
    if (const auto rest = after_prefix(text, "constraint ")) {
        const std::size_t end = name_end(*rest);
        if (end == 0 || end >= rest->size() || (*rest)[end] != ' ') return std::nullopt;
        // The size difference is the length of "constraint ", 11. In constraint "n" unique ("a")
        // the quoted name ends at 3, so the body starts at 11 + 3 + 1 = 15.
        start = text.size() - rest->size() + end + 1;
    }
    const std::string_view body = text.substr(start);
    const std::string columns = " (" + std::string(q) + ")";
    for (const std::string_view words :
         {"unique nulls not distinct", "unique nulls distinct", "unique", "primary key"}) {
        const auto rest = after_prefix(body, words);
        // The column list must follow the words at once. The prefix "unique" also fits "unique
        // nulls distinct", but " nulls" is not the list, so the shorter entry cannot match the
        // longer form by mistake.
        if (rest && rest->starts_with(columns)) {
            const std::string_view tail = rest->substr(columns.size());
            // The list must end the text or be followed by a blank; anything else is not the
            // expected shape.
            if (!tail.empty() && tail.front() != ' ') continue;
            // For unique ("a") include ("b") with the column "a" this gives position 6 and length
            // 6, and removing that range leaves unique include ("b").
            return std::pair{start + words.size(), columns.size()};
        }
    }
    // The word references is part of the test but must survive the removal, so its length is taken
    // off again below. For the column "a" the prefix has 28 bytes and 18 are removed, leaving the
    // text to start at references.
    const std::string reference = "foreign key (" + std::string(q) + ") references";
    if (const auto rest = after_prefix(body, reference); rest && (rest->empty() || rest->front() == ' '))
        return std::pair{start, reference.size() - std::string_view("references").size()};
    return std::nullopt;
}

}  // namespace

std::string format_table_constraint_text(std::string_view constraint_text) {
    // The tests below read the first 12 bytes at most. When the first 16
    // are ASCII, folding those alone gives the same bytes as folding all.
    constexpr std::size_t HEAD = 16;
    const std::string_view head = constraint_text.substr(0, HEAD);
    const bool ascii_head =
        std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string lowered = ascii_head ? ascii_lowered(head) : to_lower_unicode(constraint_text);
    const std::string_view l(lowered);
    // The TABs in each cell carry the value from column 32 to column 56: "primary key" ends at 43
    // and needs two (48, 56), while "check" ends at 37 and needs three (40, 48, 56). A change to a
    // cell's word may change its TAB count.
    if (starts_with_lowered(l, "primary key", 11)) return format_key_line(constraint_text, "primary key\t\t", 2);
    // The blank or bracket is part of the test, so a longer word that merely begins with check
    // does not match.
    if (starts_with_lowered(l, "check ", 6) || starts_with_lowered(l, "check(", 6)) {
        if (const auto check = check_expression_and_suffix(constraint_text, VALUE_DEPTH)) return "check\t\t\t" + *check;
        return lower_plain_code(constraint_text);
    }
    if (l.starts_with("unique")) return format_key_line(constraint_text, "unique\t\t\t", 1);
    if (starts_with_lowered(l, "constraint", 10)) return format_named_table_constraint(constraint_text);
    if (starts_with_lowered(l, "foreign key", 11)) return format_foreign_key_line(constraint_text);
    // An EXCLUDE of another shape gives nothing here, fails the LIKE test as well, and ends at the
    // warning below.
    if (auto exclude = format_exclude_constraint(constraint_text)) return std::move(*exclude);
    if (starts_with_like(l)) return format_like_element(constraint_text);
    return keep_with_warning(WarningKind::TableConstraint, constraint_text);
}

std::string format_constraint_suffix(std::string_view text) {
    std::string out;
    for (const std::string& word : lowercase_unquoted_words(text)) {
        if (word.empty()) continue;
        // Each word brings its own blank, so callers append the result straight after a closing
        // bracket and an empty text adds nothing.
        out += ' ';
        out += word;
    }
    return out;
}

bool starts_with_like(std::string_view lowered) {
    // Ruling out a size of exactly 4 also keeps the read of lowered[4] in range.
    if (!lowered.starts_with("like") || lowered.size() == 4) return false;
    return is_ascii_space(lowered[4]);
}

std::string_view strip_leading_tabs(std::string_view text) {
    const std::size_t start = text.find_first_not_of('\t');
    // For an empty text or one of TABs alone the search finds nothing, and substr with npos would
    // throw.
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string format_named_table_constraint(std::string_view text) {
    text = trim_sql_space(text);
    if (text.size() < 10 || !ascii_iequals(text.substr(0, 10), "constraint")) return std::string(text);
    const std::string_view rest = trim_sql_space_start(text.substr(10));
    const std::size_t end = name_end(rest);
    const std::string_view body = trim_sql_space_start(rest.substr(end));
    std::string out = "constraint\t\t" + quote_folded_name(rest.substr(0, end));
    const ConstraintBody formatted = format_named_constraint_body(body);
    // A laid-out body already holds its indentation and so needs a fresh line, while a fragment
    // continues the name's line after a blank. An empty body adds neither, so no blank trails the
    // name.
    if (formatted.form == ConstraintBody::Form::LaidOut) {
        out += '\n';
    } else if (!formatted.text.empty()) {
        out += ' ';
    }
    out += formatted.text;
    return out;
}

ConstraintBody format_named_constraint_body(std::string_view body) {
    // CHECK, or "check" that an earlier pass quoted as a name.
    if (strip_leading_word(body, "check")) {
        // The expression is taken from the body as written, not from a fragment. When the bracket
        // is missing or never closes, control goes on to the fragment path below, so a body is
        // returned in any case.
        if (const auto check = check_expression_and_suffix(body, 8))
            return ConstraintBody{ConstraintBody::Form::LaidOut, tabs(8) + "check " + *check};
    }
    std::string fragment = fragment_of(body);
    if (ascii_lowered(std::string_view(fragment).substr(0, std::min<std::size_t>(fragment.size(), 11))) ==
        "foreign key") {
        if (auto laid_out = format_foreign_key(trim_sql_space_start(std::string_view(fragment).substr(11)), 64))
            return ConstraintBody{ConstraintBody::Form::LaidOut, std::move(*laid_out)};
    }
    if (auto keyed = format_keyed_constraint(fragment, 64))
        return ConstraintBody{ConstraintBody::Form::LaidOut, std::move(*keyed)};
    // The fragment may be moved only here: the attempts above read it through views and must all
    // have failed first.
    return ConstraintBody{ConstraintBody::Form::Fragment, std::move(fragment)};
}

std::optional<std::string> format_exclude_constraint(std::string_view text) {
    auto after = strip_leading_word(trim_sql_space(text), "exclude");
    if (!after) return std::nullopt;
    std::string_view rest = trim_sql_space_start(*after);
    std::string method;
    if (const auto after_using = strip_leading_word(rest, "using")) {
        rest = trim_sql_space_start(*after_using);
        // The method name runs up to a blank or "(", so "using gist(c with =)" and "using gist (c
        // with =)" both give gist. An empty name, or one that reaches the end of the text, leaves
        // no room for an element list and the text is refused.
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != '(' && !is_ascii_space(rest[end])) ++end;
        if (end == 0 || end == rest.size()) return std::nullopt;
        method = "using " + quote_folded_name(rest.substr(0, end)) + " ";
        rest = trim_sql_space_start(rest.substr(end));
    }
    const auto group = split_leading_group(rest);
    if (!group) return std::nullopt;
    // The group still holds its brackets, hence the start at 1 and the size less 2; "()" gives an
    // empty view.
    const std::string_view inside = group->group.substr(1, group->group.size() - 2);
    std::vector<std::string> elements;
    // Only top-level commas separate elements, so a function call with several arguments stays
    // inside one element.
    for (const std::string& piece : split_top_level_commas(inside)) elements.push_back(fragment_of(piece));
    return "exclude\t\t\t" + method + parenthesize_list(elements, VALUE_DEPTH) +
           format_constraint_index_clauses(group->rest, CLAUSE_COLUMN);
}

std::string format_like_element(std::string_view text) {
    text = trim_sql_space(text);
    // The four bytes of like are cut without being checked; the min keeps substr from throwing on
    // a shorter text.
    text = trim_sql_space_start(text.substr(std::min<std::size_t>(4, text.size())));
    // The source name ends at whichever option keyword comes first. With no option the position
    // stays at the end, and the text after it is empty.
    std::size_t options = text.size();
    for (const std::string_view keyword : {"including", "excluding"}) {
        if (const auto found = find_top_level_keyword(text, keyword)) options = std::min(options, *found);
    }
    std::string out =
        "like\t\t\t" + quote_qualified_name_text(collapse_whitespace(trim_sql_space(text.substr(0, options))));
    std::vector<std::string> words;
    for (const std::string_view word : split_sql_words(text.substr(options)))
        words.push_back(ascii_lowered(strip_surrounding_quotes(word)));
    // Options are read as pairs such as "including all". An odd count cannot be paired, and
    // words[i + 1] would run past the end below, so all the words then go on the first line.
    if (words.size() % 2 != 0) {
        for (const std::string& word : words) out += " " + word;
        return out;
    }
    for (std::size_t i = 0; i < words.size(); i += 2) {
        out += "\n" + tabs(CLAUSE_COLUMN / TAB_WIDTH) + words[i];
        // "including" starts at column 40 and ends at 49, so one TAB brings the option to column
        // 56.
        out += tabs(tabs_between(CLAUSE_COLUMN + words[i].size(), 56)) + words[i + 1];
    }
    return out;
}

std::string inline_column_constraint(std::string_view constraint_text, std::string_view column_name) {
    // The name is quoted before the comparison, so the constraint text must hold the column in
    // that same quoted form to match.
    const auto key = hoisted_key_columns(constraint_text, quote_identifier(column_name));
    if (!key) return std::string(constraint_text);
    std::string out(constraint_text.substr(0, key->first));
    out += constraint_text.substr(key->first + key->second);
    return out;
}

std::optional<LeadingGroup> split_leading_group(std::string_view text) {
    if (!text.starts_with('(')) return std::nullopt;
    const auto close = find_matching_bracket(text, 0);
    if (!close) return std::nullopt;
    // Both parts are views into the argument, so the caller's text must outlive the result. The
    // closing bracket belongs to the group, hence the + 1 in both places.
    return LeadingGroup{text.substr(0, *close + 1), text.substr(*close + 1)};
}

std::optional<LeadingGroup> split_parenthesized_prefix(std::string_view text) {
    const auto group = split_leading_group(trim_sql_space_start(text));
    if (!group) return std::nullopt;
    return LeadingGroup{group->group.substr(1, group->group.size() - 2), group->rest};
}

std::string format_constraint_index_clauses(std::string_view text, std::size_t column) {
    text = trim_sql_space(text);
    std::string out;
    // The clauses are tried once each, in a fixed order, and each reader looks only at the front
    // of the text. A clause that comes too early blocks the ones after it: in "where (a) with (b)"
    // the WITH is not laid out and goes to the suffix.
    take_list_clause(text, "include", column, out, [](std::string_view inside) {
        return quote_column_names(inside, split_at_top_level(inside, ','));
    });
    take_list_clause(text, "with", column, out, format_with_option_items);

    const std::string lead = "\n" + tabs(column / TAB_WIDTH);
    // The three words are matched on a separate view. Text moves only once all of them are found,
    // so "using index i" without tablespace is kept whole for the suffix.
    std::optional<std::string_view> after = strip_leading_word(text, "using");
    if (after) after = strip_leading_word(trim_sql_space_start(*after), "index");
    if (after) after = strip_leading_word(trim_sql_space_start(*after), "tablespace");
    if (after) {
        const std::string_view rest = trim_sql_space_start(*after);
        const std::size_t end = name_end(rest);
        const std::string name = quote_folded_name(rest.substr(0, end));
        // In the table layout the name goes on a line of its own at seven TABs, which is column
        // 56; elsewhere it follows on the same line.
        out += lead + (column == CLAUSE_COLUMN ? "using index tablespace\n" + tabs(VALUE_DEPTH)
                                               : std::string("using index tablespace "));
        out += name;
        text = trim_sql_space_start(rest.substr(end));
    }

    if (const auto after_where = strip_leading_word(text, "where")) {
        if (const auto group = split_leading_group(trim_sql_space_start(*after_where))) {
            const bool table_layout = column == CLAUSE_COLUMN;
            // The depth counts TABs: 7 in the table layout, otherwise the clause's own column, so
            // column 72 gives 9.
            const auto depth = static_cast<std::uint32_t>(table_layout ? VALUE_DEPTH : column / TAB_WIDTH);
            out += lead + (table_layout ? "where\t\t" : "where ");
            out += ir::format_expression_at_depth(group->group, depth);
            text = trim_sql_space_start(group->rest);
        }
    }
    // What no reader took, such as "deferrable initially deferred", is still written, so no words
    // are lost here.
    out += format_constraint_suffix(text);
    return out;
}

std::string format_constraint_list_line(std::string_view keyword, std::span<const std::string> items,
                                        std::size_t column) {
    std::string out = "\n" + tabs(column / TAB_WIDTH);
    out += keyword;
    std::size_t depth = column / TAB_WIDTH;
    if (column == CLAUSE_COLUMN) {
        // From column 40 "include" ends at 47 and "with" at 44, so both need two TABs to reach
        // column 56, and the items are then indented to that depth.
        out += tabs(tabs_between(CLAUSE_COLUMN + keyword.size(), 56));
        depth = VALUE_DEPTH;
    } else {
        out += ' ';
    }
    if (items.size() >= 2) return out + format_bracket_block('(', items, depth);
    out += '(';
    if (!items.empty()) out += items.front();
    out += ')';
    return out;
}

std::vector<std::string> format_with_option_items(std::string_view inside) {
    // The brackets the caller removed are put back because the parser reads a bracketed group that
    // starts at token 0. If it gives nothing, the list is split by hand below.
    std::vector<Token> tokens = tokenize_without_whitespace("(" + std::string(inside) + ")");
    if (auto items = format_parenthesized_items(tokens, 0, false)) return std::move(*items);
    std::vector<std::string> items;
    for (const std::string& piece : split_top_level_commas(inside)) {
        const std::vector<std::size_t> equals = delimiter_positions(piece, "=");
        if (equals.empty()) {
            items.push_back(quote_qualified_name_text(piece));
            continue;
        }
        const std::string_view text(piece);
        // Only the first "=" separates name from value; later ones stay in the value, which is
        // trimmed but not quoted.
        items.push_back(quote_qualified_name_text(trim_sql_space(text.substr(0, equals.front()))) + " = " +
                        std::string(trim_sql_space(text.substr(equals.front() + 1))));
    }
    return items;
}

std::optional<std::string> format_keyed_constraint(std::string_view fragment, std::size_t column) {
    const std::size_t open = fragment.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> head = split_sql_words(fragment.substr(0, open));
    std::string words;
    // Quotes are stripped before the words are compared, so a keyword that was quoted as a name is
    // still recognised. EXCLUDE takes either no further words or exactly "using" and a method,
    // which is copied as it stands.
    if (!head.empty() && ascii_iequals(strip_surrounding_quotes(head.front()), "exclude")) {
        if (head.size() == 1) {
            words = "exclude";
        } else if (head.size() == 3 && ascii_iequals(strip_surrounding_quotes(head[1]), "using")) {
            words = "exclude using " + std::string(head[2]);
        } else {
            return std::nullopt;
        }
    } else {
        for (const std::string_view word : head) {
            if (!words.empty()) words += ' ';
            words += ascii_lowered(strip_surrounding_quotes(word));
        }
        // The words before the bracket must match one of these in full. This keeps a body such as
        // a foreign key from being laid out as a key list because it happens to contain a bracket.
        if (!is_one_of(words, {"check", "unique", "primary key", "unique nulls distinct", "unique nulls not distinct"}))
            return std::nullopt;
    }
    const auto close = find_matching_bracket(fragment, open);
    if (!close) return std::nullopt;
    const std::vector<std::string> items = split_top_level_commas(fragment.substr(open + 1, *close - open - 1));
    const std::size_t depth = column / TAB_WIDTH;
    std::string out = tabs(depth) + words + " ";
    if (items.size() >= 2) {
        out += format_bracket_block('(', items, depth);
    } else {
        // A single item, or an empty list, is copied with its own brackets, so its inner spacing
        // stays as the fragment had it.
        out += fragment.substr(open, *close - open + 1);
    }
    // The clauses stand one TAB deeper than the body: 64 becomes 72, which selects the one-line
    // form. A body at column 32 would give 40 and so switch the clauses to the table layout.
    out += format_constraint_index_clauses(fragment.substr(*close + 1), column + TAB_WIDTH);
    return out;
}

}  // namespace braxwell::sql_ddl
