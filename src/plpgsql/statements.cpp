/*
 * Turns the tokens of one PL/pgSQL statement into its laid-out text: indented with TABs, closed
 * with ";", or nothing when the shape is not modelled. The entry point takes leading labels off,
 * decides by the first significant word which formatter gets the rest, and puts the labels back in
 * front of the result. IF, loops and CASE cut their tokens into conditions and branches and hand
 * each branch back to the statement-list formatter at a greater depth, so the work recurses
 * through nested structures. A branch that gives nothing makes the structure around it give
 * nothing too, so no half-formatted text comes out. Positions count from the start of the span
 * they were found in, and must be shifted when that span is a part of a longer one.
 */
#include "plpgsql/statements.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/ascii.hpp"
#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "ir/items.hpp"
#include "ir/stmt/query.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "plpgsql/blocks.hpp"
#include "plpgsql/cursors.hpp"
#include "plpgsql/dynamic.hpp"
#include "plpgsql/embedded.hpp"
#include "plpgsql/engine.hpp"
#include "plpgsql/expressions.hpp"
#include "plpgsql/raise.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

namespace {

using Tokens = std::span<const Token>;

std::string indent_of(std::uint32_t depth) { return std::string(depth, '\t'); }

bool has_significant(Tokens tokens) { return next_significant(tokens, 0).has_value(); }

// The tokens of [from, to).
Tokens between(Tokens tokens, std::size_t from, std::size_t to) { return tokens.subspan(from, to - from); }

// The END at `end` closes its structure with `word` (END IF, END CASE) and
// nothing follows: the statement holds exactly the one structure.
bool closes_with(Tokens tokens, std::size_t end, std::string_view word) {
    // The tokens come without the statement's closing ";": one left at the end would count as
    // something that follows, and the structure would be turned down.
    const auto closer = next_significant(tokens, end + 1);
    return closer && token_is_keyword(tokens[*closer], word) && !next_significant(tokens, *closer + 1);
}

// The statements of a branch at depth, each line after a line feed.
std::optional<std::string> branch_statements(const PlpgsqlBody& body, Tokens tokens, std::uint32_t depth) {
    // The line feed goes in front because callers add this text to a header line they left open.
    // An empty branch stays empty, so "if a then" is followed directly by the line of the next
    // part and no blank line appears.
    auto text = format_plpgsql_statements(body, tokens, depth);
    if (!text) return std::nullopt;
    if (!text->empty()) text->insert(0, "\n");
    return text;
}

// --- IF ---------------------------------------------------------------------------

enum class IfKind : std::uint8_t { If, Elsif, Else };

// One arm of an IF as half-open ranges over the whole statement's tokens. For IF and ELSIF,
// body_start is set only when the THEN is met; an ELSE has no condition, so its body_start is set
// at once and condition_end stays empty.
struct IfPart {
    IfKind kind = IfKind::If;
    std::size_t condition_start = 0;
    std::optional<std::size_t> condition_end;  // the THEN, once met
    std::size_t body_start = 0;
    std::size_t body_end = 0;
};

// ELSEIF is no keyword: it is the word only after a statement's ";" and when
// no assignment to a variable of that name follows.
bool is_elseif_word(Tokens tokens, std::size_t i) {
    if (tokens[i].kind != TokenKind::Identifier || tokens[i].text != "elseif") return false;
    const auto before = previous_significant(tokens, i);
    if (!before || !tokens[*before].is(TokenKind::Punct, ";")) return false;
    const auto after = next_significant(tokens, i + 1);
    return !after || !(tokens[*after].is(TokenKind::Operator, "=") || tokens[*after].is(TokenKind::Operator, ":="));
}

// Works in two passes: the first cuts the tokens into parts, the second lays them out. "if a then
// x; elsif b then y; else z; end if" gives three parts, with the conditions a and b and the bodies
// "x;", "y;" and "z;". Nothing is written before the whole split has succeeded.
std::optional<std::string> format_if(const PlpgsqlBody& body, Tokens tokens, std::size_t start, std::uint32_t depth) {
    const auto end = find_block_end(tokens, start);
    if (!end || !closes_with(tokens, *end, "if")) return std::nullopt;

    std::vector<IfPart> parts;
    parts.push_back({IfKind::If, start + 1, std::nullopt, 0, 0});
    // Ends the open part at the given position and tells whether it is complete. An IF or ELSIF
    // that never met its THEN is refused here, which is what lets the output loop below read
    // condition_end without a test.
    const auto close_part = [&](std::size_t at) {
        parts.back().body_end = at;
        return parts.back().kind == IfKind::Else || parts.back().condition_end.has_value();
    };
    // The walk starts after the IF word, so level 0 with no open bracket means the token belongs
    // to this IF itself. A THEN or ELSE met at another level or in brackets is passed over and
    // stays inside its part.
    BlockTracker tracker;
    for (std::size_t i = start + 1; i < *end;) {
        if (tracker.level == 0 && tracker.brackets == 0) {
            const Token& token = tokens[i];
            // This reference points into the vector, and a push_back below may move the elements.
            // Nothing may use it after a new part has been added.
            IfPart& part = parts.back();
            // Only the first THEN of a part ends its condition; a later one at the same level is
            // left in the body.
            if (token_is_keyword(token, "then") && part.kind != IfKind::Else && !part.condition_end) {
                part.condition_end = i;
                part.body_start = i + 1;
            } else if (token_is_keyword(token, "elsif") || is_elseif_word(tokens, i)) {
                if (!close_part(i)) return std::nullopt;
                parts.push_back({IfKind::Elsif, i + 1, std::nullopt, 0, 0});
            } else if (token_is_keyword(token, "else")) {
                if (!close_part(i)) return std::nullopt;
                parts.push_back({IfKind::Else, 0, std::nullopt, i + 1, 0});
            }
        }
        // The tracker decides where to go on, which is why the loop has no step of its own.
        i = track_block_token(tracker, tokens, i).next;
    }
    // The last part runs up to the END and has to pass the same test as those before it.
    if (!close_part(*end)) return std::nullopt;

    const std::string indent = indent_of(depth);
    std::string out;
    for (const IfPart& part : parts) {
        if (part.kind == IfKind::Else) {
            out += indent + "else";
        } else {
            // An IF or ELSIF with nothing before its THEN is refused, not written with an empty
            // condition.
            const Tokens condition = between(tokens, part.condition_start, *part.condition_end);
            if (!has_significant(condition)) return std::nullopt;
            out += format_keyword_condition_line(part.kind == IfKind::If ? "if" : "elsif", condition, depth, " then");
        }
        const auto statements = branch_statements(body, between(tokens, part.body_start, part.body_end), depth + 1);
        if (!statements) return std::nullopt;
        out += *statements;
        // Each part ends with a line feed, so the next "elsif", "else" or "end if" starts on a new
        // line.
        out += '\n';
    }
    out += indent + "end if;";
    return out;
}

// --- Loops ------------------------------------------------------------------------

std::optional<std::string> format_loop(const PlpgsqlBody& body, Tokens tokens, std::size_t start, std::uint32_t depth) {
    // The search starts at the statement's first word, so a bare LOOP is found at 0 and loop
    // equals start below. With FOR, FOREACH or WHILE, the tokens before the LOOP are the header.
    const auto found = find_top_level_keyword_token(tokens.subspan(start), "loop");
    if (!found) return std::nullopt;
    const std::size_t loop = start + *found;
    // The end is looked for from the LOOP word, not from the FOR or WHILE in front of it.
    const auto end = find_block_end(tokens, loop);
    if (!end) return std::nullopt;
    const auto closer = next_significant(tokens, *end + 1);
    if (!closer || !is_loop_keyword_at(true, *closer, tokens)) return std::nullopt;

    // After END LOOP there may be one word, the label, and nothing more. The pointer refers into
    // the caller's tokens and stays null when no label is written.
    const Token* label = nullptr;
    if (const auto after = next_significant(tokens, *closer + 1)) {
        const Token& word = tokens[*after];
        if (word.kind != TokenKind::Keyword && word.kind != TokenKind::Identifier) return std::nullopt;
        if (next_significant(tokens, *after + 1)) return std::nullopt;
        label = &word;
    }

    const std::string indent = indent_of(depth);
    std::string out;
    // A bare loop has no header line. Otherwise the header comes first and "loop" stands on a line
    // of its own at the statement's depth.
    if (loop == start) {
        out = indent + "loop";
    } else {
        const auto header = format_loop_header(between(tokens, start, loop), depth);
        if (!header) return std::nullopt;
        out = *header + "\n" + indent + "loop";
    }
    const auto statements = branch_statements(body, between(tokens, loop + 1, *end), depth + 1);
    if (!statements) return std::nullopt;
    out += *statements;
    out += "\n" + indent + "end loop" + format_end_label(label) + ";";
    return out;
}

// --- CASE -------------------------------------------------------------------------

// The top-level WHEN, THEN and ELSE positions of the tokens, in one walk.
std::vector<std::size_t> case_markers(Tokens tokens) {
    // The positions count from the start of the span passed in, so format_case must use them with
    // `inner` and not with the whole statement. The words of a nested CASE are left out, or an
    // inner WHEN would cut an outer arm in two.
    std::vector<std::size_t> markers;
    BlockTracker tracker;
    for (std::size_t i = 0; i < tokens.size();) {
        if (tracker.level == 0 && tracker.brackets == 0 &&
            (token_is_keyword(tokens[i], "when") || token_is_keyword(tokens[i], "then") ||
             token_is_keyword(tokens[i], "else"))) {
            markers.push_back(i);
        }
        i = track_block_token(tracker, tokens, i).next;
    }
    return markers;
}

// Lays out the selector, then walks the marker list arm by arm. For "case x when 1 then a; when 2
// then b; else c; end case" the markers are when, then, when, then, else: the first arm takes
// markers 0 and 1 and its statements end at marker 2, the second takes 2 and 3 and ends at 4, and
// the ELSE takes the rest.
std::optional<std::string> format_case(const PlpgsqlBody& body, Tokens tokens, std::size_t start, std::uint32_t depth) {
    const auto end = find_block_end(tokens, start);
    if (!end || !closes_with(tokens, *end, "case")) return std::nullopt;
    const Tokens inner = between(tokens, start + 1, *end);
    const std::vector<std::size_t> markers = case_markers(inner);

    std::size_t m = 0;
    while (m < markers.size() && !token_is_keyword(inner[markers[m]], "when")) ++m;
    // A CASE without a WHEN at its top level is not modelled.
    if (m == markers.size()) return std::nullopt;

    const std::string indent = indent_of(depth);
    std::string out;
    // What stands before the first WHEN is the selector. With none, each WHEN holds a condition of
    // its own and "case" stands alone on its line. A selector is tried on one line first, and only
    // when that fails as an expression that may take several.
    const Tokens selector = inner.first(markers[m]);
    if (!has_significant(selector)) {
        out = indent + "case\n";
    } else if (const auto line = format_single_line_condition(selector)) {
        out = indent + "case " + *line + "\n";
    } else if (const auto expression = format_prefixed_expression(selector, depth, "case ")) {
        out = *expression + "\n";
    } else {
        return std::nullopt;
    }

    // markers[m] is a WHEN; each arm runs to the next WHEN or ELSE after its THEN.
    while (true) {
        const std::size_t when = markers[m];
        ++m;
        while (m < markers.size() && !token_is_keyword(inner[markers[m]], "then")) ++m;
        // A WHEN without a THEN after it has no end to its condition, so the whole statement is
        // given up.
        if (m == markers.size()) return std::nullopt;
        const std::size_t then = markers[m];
        ++m;
        while (m < markers.size() && token_is_keyword(inner[markers[m]], "then")) ++m;
        // The last arm of a CASE without ELSE has no marker after it and runs to the end of
        // `inner`, which stops just before END.
        const std::size_t arm_end = m < markers.size() ? markers[m] : inner.size();

        const auto expression =
            format_condition_at_depth(plpgsql_token_text(between(inner, when + 1, then)), depth + 1);
        if (!expression) return std::nullopt;
        out += indent + "\twhen\t" + *expression + "\n";
        // The depth passed is that of the CASE itself: format_case_branch adds the levels for the
        // keyword and for the statements.
        const auto branch = format_case_branch(body, "then", between(inner, then + 1, arm_end), depth);
        if (!branch) return std::nullopt;
        out += *branch + "\n";

        if (m == markers.size()) break;
        // The ELSE takes all the tokens that are left, so the walk ends here whatever markers may
        // follow.
        if (token_is_keyword(inner[markers[m]], "else")) {
            const auto otherwise = format_case_branch(body, "else", inner.subspan(markers[m] + 1), depth);
            if (!otherwise) return std::nullopt;
            out += *otherwise + "\n";
            break;
        }
    }
    out += indent + "end case;";
    return out;
}

// --- EXIT, CONTINUE, transaction control, RETURN -----------------------------------

std::optional<std::string> format_exit(Tokens tokens, std::size_t start, std::uint32_t depth) {
    // The line is built up from the left: "exit outer when n > 1" first makes the head "exit
    // outer", then passes "exit outer when" as the keyword text before the condition.
    std::string head = ascii_lowered(tokens[start].text);
    const Tokens rest = tokens.subspan(start + 1);
    const auto when = find_top_level_keyword_token(rest, "when");
    const Tokens label_part = when ? rest.first(*when) : rest;
    if (const auto label = next_significant(label_part, 0)) {
        // Only one label token may stand before the WHEN, or before the end when there is none.
        if (next_significant(label_part, *label + 1)) return std::nullopt;
        head += " " + sql_ddl::token_text(label_part[*label]);
    }
    if (!when) return indent_of(depth) + head + ";";
    const Tokens condition = rest.subspan(*when + 1);
    if (!has_significant(condition)) return std::nullopt;
    return format_keyword_condition_line(head + " when", condition, depth, ";");
}

// Takes a COMMIT or ROLLBACK only when the words after it match one of the tails in full.
// "rollback and no chain" has four words and fits the third row; "commit work" has two, and no row
// is one word long, so it gives nothing.
std::optional<std::string> format_transaction(Tokens tokens, std::uint32_t depth) {
    const auto words = transaction_words(tokens);
    if (!words || words->empty() || words->size() > 4) return std::nullopt;
    const std::string& verb = words->front();
    if (verb != "commit" && verb != "rollback") return std::nullopt;
    static constexpr std::array<std::array<std::string_view, 3>, 3> tails = {{
        {{"", "", ""}},
        {{"and", "chain", ""}},
        {{"and", "no", "chain"}},
    }};
    // A row's length is the number of words before its first empty string. Comparing the word
    // counts first keeps the index i + 1 inside the list and stops "commit and" from matching as
    // the start of a longer tail.
    for (const auto& tail : tails) {
        std::size_t length = 0;
        while (length < tail.size() && !tail[length].empty()) ++length;
        if (words->size() != length + 1) continue;
        bool same = true;
        for (std::size_t i = 0; i < length; ++i) same = same && (*words)[i + 1] == tail[i];
        if (!same) continue;
        std::string out = indent_of(depth) + verb;
        for (std::size_t i = 0; i < length; ++i) out += " " + std::string(tail[i]);
        return out + ";";
    }
    return std::nullopt;
}

// Whether the statement of the query (after its WITH list) is an INSERT,
// UPDATE, DELETE or MERGE: the first of the statement words that stands
// outside brackets tells, since every query of a WITH list is in brackets.
bool is_data_modifying_query(Tokens query) {
    // In "with d as (delete from t returning *) select * from d" the DELETE stands in brackets and
    // is passed over, and the SELECT outside them gives false. WITH is in neither list, so it
    // decides nothing.
    static constexpr std::string_view MODIFYING[] = {"insert", "update", "delete", "merge"};
    static constexpr std::string_view READING[] = {"select", "values", "table"};
    int depth = 0;
    for (const Token& token : query) {
        if (depth == 0 && token.kind == TokenKind::Keyword) {
            for (const std::string_view word : MODIFYING) {
                if (ascii_iequals(token.text, word)) return true;
            }
            for (const std::string_view word : READING) {
                if (ascii_iequals(token.text, word)) return false;
            }
        }
        depth += bracket_step(token);
    }
    // No such word outside brackets, as in "(select 1) union (select 2)": the query counts as one
    // that reads.
    return false;
}

// Takes the tokens after RETURN QUERY and tells three forms apart: EXECUTE with its clauses, a
// VALUES list, and a query. VALUES needs its own case because is_query_keyword does not know it.
std::optional<std::string> format_return_query(Tokens after_query, std::uint32_t depth) {
    const auto first = next_significant(after_query, 0);
    if (!first) return std::nullopt;
    const std::string indent = indent_of(depth);
    const std::string inner_indent = indent_of(depth + 1);
    if (token_is_keyword(after_query[*first], "execute")) {
        const auto clauses = format_dynamic_clauses(after_query.subspan(*first + 1), depth);
        if (!clauses) return std::nullopt;
        return indent + prefix_with_gap("return query execute", clauses->text, clauses->aligned) + ";";
    }
    if (token_is_keyword(after_query[*first], "values")) {
        const auto statement = format_embedded_statement(after_query);
        if (!statement) return std::nullopt;
        return indent + "return query\n" + indent_block(*statement, inner_indent) + ";";
    }
    // Brackets around the whole query are taken off because the result is written with its own.
    // "return query (select 1)" and "return query select 1" so come out alike, and a second run
    // adds no further pair.
    const std::optional<Tokens> bracketed = parenthesized_group_contents(after_query);
    const Tokens query = bracketed.value_or(after_query);
    const auto head = next_significant(query, 0);
    if (!head) return std::nullopt;
    bool is_query = is_query_keyword(query[*head]);
    // A query may open with a bracketed operand, as in "(select 1) union (select 2)", so the word
    // behind the first bracket is looked at too. Only one bracket is looked through.
    if (!is_query && query[*head].is(TokenKind::Punct, "(")) {
        const auto next = next_significant(query, *head + 1);
        is_query = next && is_query_keyword(query[*next]);
    }
    if (!is_query) return std::nullopt;
    // PostgreSQL takes an INSERT, UPDATE, DELETE or MERGE in no brackets: it
    // follows RETURN QUERY on a line of its own, and one written in brackets
    // (which PostgreSQL rejects) is not taken out of them.
    const bool modifies = is_data_modifying_query(query);
    if (modifies && bracketed) return std::nullopt;
    const auto text = laid_out_query(plpgsql_token_text(query));
    if (!text) return std::nullopt;
    if (modifies) return indent + "return query\n" + indent_block(*text, inner_indent) + ";";
    return indent + "return query (\n" + indent_block(*text, inner_indent) + "\n" + indent + ");";
}

// The special forms are tested before the general expression. NEW, OLD and NULL count only when
// they stand alone: "return new.id" or "return null::int" goes on to the expression at the end.
std::optional<std::string> format_return(Tokens tokens, std::size_t start, std::uint32_t depth) {
    const std::string indent = indent_of(depth);
    const Tokens after = tokens.subspan(start + 1);
    const auto first = next_significant(after, 0);
    if (!first) return indent + "return;";
    const Token& word = after[*first];
    const bool alone = !next_significant(after, *first + 1);
    if (alone && (token_is_keyword(word, "new") || token_is_keyword(word, "old"))) {
        return indent + "return \"" + ascii_lowered(word.text) + "\";";
    }
    if (alone && token_is_keyword(word, "null")) return indent + "return null;";
    // QUERY is passed on even with nothing after it; format_return_query then gives nothing.
    if (token_is_keyword(word, "query")) return format_return_query(after.subspan(*first + 1), depth);
    if (token_is_keyword(word, "next")) {
        // RETURN NEXT without an expression is a statement of its own, used in functions with
        // output parameters.
        if (alone) return indent + "return next;";
        const auto expression = format_prefixed_expression(after.subspan(*first + 1), depth, "return next ");
        if (!expression) return std::nullopt;
        return *expression + ";";
    }
    const auto expression = format_prefixed_expression(after, depth, "return ");
    if (!expression) return std::nullopt;
    return *expression + ";";
}

// --- Queries, utility statements, assignments --------------------------------------

// A query of the body in the query layout. A SELECT whose INTO comes first
// is put in the query formatter's order (INTO after the select list), which
// PL/pgSQL reads the same: it takes the INTO clause out wherever it stands.
std::optional<std::string> format_query_in_body(Tokens tokens, std::uint32_t depth) {
    // Such a query is not one the layout models: it would quote the name.
    if (holds_name_before_verb_into(tokens)) return std::nullopt;
    const std::optional<std::string> reordered = reorder_select_into(tokens);
    const auto text =
        laid_out_query(quote_keyword_names_of_query(reordered ? *reordered : joined_statement_text(tokens)));
    if (!text) return std::nullopt;
    // The layout starts at the left margin, so every line of it is moved in to the statement's
    // depth.
    return indent_block(*text, indent_of(depth)) + ";";
}

// A statement that assigns to its first word: the target (a name, with an
// optional subscript) is followed by "=" or ":=". Checked before the
// utility statements, so that a variable named like one of their words
// (refresh, comment) is still assigned to.
bool is_assignment_statement(Tokens tokens, std::size_t first) {
    // The operator has to follow the first word directly, except after "[", where the subscript
    // lies between them: for "a[i] := 1" the operator is looked for in the whole statement.
    const Token& target = tokens[first];
    const bool nameable = is_assignment_target_token(target) || keyword_may_stand_as_name(target);
    if (!nameable) return false;
    const auto next = next_significant(tokens, first + 1);
    if (!next) return false;
    const Token& token = tokens[*next];
    if (token.is(TokenKind::Operator, "=") || token.is(TokenKind::Operator, ":=")) return true;
    return token.is(TokenKind::Punct, "[") && find_assignment_operator(tokens).has_value();
}

std::optional<std::string> format_assignment(Tokens tokens, std::uint32_t depth) {
    const auto op = find_assignment_operator(tokens);
    if (!op) return std::nullopt;
    // The target names a variable: a keyword there (commit, delete) is its
    // name, quoted like any other.
    std::vector<Token> named(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(op->position));
    // The target's tokens were copied because the keyword is changed in place, while the
    // statement's own tokens are const.
    if (const auto first = next_significant(named, 0)) demote_keyword_to_identifier(named, *first);
    const auto target = format_single_line_expression(named);
    if (!target) return std::nullopt;
    const Tokens value = tokens.subspan(op->position + 1);
    if (!has_significant(value)) return std::nullopt;
    // The operator is kept as found, so "=" and ":=" are not made into one another. The value is
    // laid out with the whole prefix known, as its first line starts behind it.
    const std::string prefix = *target + " " + std::string(op->text) + " ";
    const auto expression = format_prefixed_expression(value, depth, prefix);
    if (!expression) return std::nullopt;
    return *expression + ";";
}

// Hands the statement to the embedded-statement dispatcher and then chooses between two texts: the
// formatted one, or the source as written when a warning of the Statement kind shows it was kept.
// The quoting of column names goes only into the dispatcher's input, so a kept statement does not
// show it.
std::optional<std::string> format_utility(const PlpgsqlBody& body, Tokens tokens, std::uint32_t depth) {
    const std::string source = embedded_statement_text(body, tokens);
    const std::string text = quote_keyword_column_names_in_expression(source) + ";";
    auto [formatted, warnings] = collect_warnings([&] { return dispatch_embedded_statement(text); });
    if (!formatted) return std::nullopt;
    // A statement the dispatcher keeps is written as it stands in the body,
    // its later lines untouched: indenting them, or taking the white space
    // the kept text was given, would change them again on every run.
    const bool kept = has_warning_of_kind(warnings, WarningKind::Statement);
    // Moving the warnings gives up the list, so `kept` has to be worked out before this. When the
    // dispatcher gave nothing, the warnings are dropped together with the attempt.
    record_warnings(std::move(warnings));
    // The view points into `source` or `*formatted`, so both must live until `out` is built. For a
    // kept text the closing ";" and the white space before it are stripped, however many there
    // are, and one ";" is added again below.
    std::string_view result = kept ? trim_sql_space(source) : trim_sql_space_end(*formatted);
    while (kept && result.ends_with(';')) result = trim_sql_space_end(result.substr(0, result.size() - 1));
    if (result.empty()) return std::nullopt;
    std::string out = kept ? indent_of(depth) + std::string(result) : indent_block(result, indent_of(depth));
    // A statement of the body ends with ";", whatever the formatter gave back.
    if (out.back() != ';') out += ';';
    return out;
}

// The statement without its leading labels; the labels go to `out`.
std::size_t read_labels(Tokens tokens, std::uint32_t depth, std::string& out) {
    // Each label gets a line of its own at the statement's depth. The offset returned counts all
    // the tokens taken, so the caller can go on with the rest.
    std::size_t offset = 0;
    while (const auto label = read_block_label(tokens.subspan(offset))) {
        out += indent_of(depth) + label->text + "\n";
        offset += label->consumed;
    }
    return offset;
}

}  // namespace

// The order of the tests matters: assignment comes first, then the statements known by their first
// keyword, then queries, utility statements, and last the remaining assignments. A formatter that
// has been chosen has the final say: when it gives nothing, no later one is tried.
std::optional<std::string> format_plpgsql_statement(const PlpgsqlBody& body, std::span<const Token> all_tokens,
                                                    std::uint32_t depth) {
    std::string labels;
    const Tokens tokens = all_tokens.subspan(read_labels(all_tokens, depth, labels));
    const auto first = next_significant(tokens, 0);
    // Labels with no statement behind them give nothing.
    if (!first) return std::nullopt;
    const std::size_t f = *first;
    const Token& word = tokens[f];
    // Puts the label lines back in front of a formatted statement and passes a failure on
    // unchanged, so labels are never returned alone.
    const auto with_labels = [&](std::optional<std::string> text) -> std::optional<std::string> {
        if (!text) return std::nullopt;
        return labels + *text;
    };

    // A word PL/pgSQL does not reserve, followed by "=", ":=" or "[", names
    // the variable assigned to, whatever statement the word begins
    // otherwise (delete, raise, return, ...).
    if (is_assignment_statement(tokens, f) &&
        !(word.kind == TokenKind::Keyword && is_plpgsql_reserved_word(ascii_lowered(word.text)))) {
        return with_labels(format_assignment(tokens, depth));
    }
    if (word.kind == TokenKind::Keyword) {
        const std::string& w = word.text;
        if (w == "if") return with_labels(format_if(body, tokens, f, depth));
        if (w == "for" || w == "foreach" || w == "while" || w == "loop") {
            return with_labels(format_loop(body, tokens, f, depth));
        }
        if (w == "case") return with_labels(format_case(body, tokens, f, depth));
        if (w == "exit" || w == "continue") return with_labels(format_exit(tokens, f, depth));
        // Only a NULL that stands alone is the statement that does nothing; with more tokens
        // behind it, the later tests decide.
        if (w == "null" && !next_significant(tokens, f + 1)) return with_labels(indent_of(depth) + "null;");
        if (w == "open" || w == "fetch" || w == "move" || w == "close") {
            return with_labels(format_cursor_statement_in_body(tokens, depth));
        }
        if (w == "raise") return with_labels(format_raise_statement(tokens, depth));
        if (w == "commit" || w == "rollback") return with_labels(format_transaction(tokens, depth));
        if (w == "get") return with_labels(format_get_diagnostics(tokens, depth));
        if (w == "perform") return with_labels(format_perform_statement(tokens, depth));
        if (w == "execute") return with_labels(format_execute_statement(tokens, depth));
        if (w == "assert") return with_labels(format_assert_statement(tokens, depth));
        // The block comes back without its ";", which is added here. A label before it was already
        // read off above and returns with `labels`.
        if (w == "begin" || w == "declare") {
            auto block = format_plpgsql_block(body, tokens, depth);
            if (!block) return std::nullopt;
            return labels + *block + ";";
        }
        if (w == "return") return with_labels(format_return(tokens, f, depth));
    }
    if (is_query_keyword(word)) return with_labels(format_query_in_body(tokens, depth));
    if (is_embedded_utility_statement(body, tokens)) return with_labels(format_utility(body, tokens, depth));
    // Reached by targets the first test did not take because neither an operator nor "[" follows
    // the first word directly. format_assignment still gives nothing when it finds no operator.
    if (is_assignment_target_token(word) || is_keyword_assignment(tokens)) {
        return with_labels(format_assignment(tokens, depth));
    }
    return std::nullopt;
}

// The first statement shares the line of its keyword and the others stand below it. At depth 0,
// statements "\t\tx := 1;\n\t\ty := 2;" become "\tthen\tx := 1;\n\t\ty := 2;": the first indent is
// cut off and a single TAB put in its place.
std::optional<std::string> format_case_branch(const PlpgsqlBody& body, std::string_view keyword,
                                              std::span<const Token> tokens, std::uint32_t depth) {
    const auto statements = format_plpgsql_statements(body, tokens, depth + 2);
    if (!statements) return std::nullopt;
    std::string head = indent_of(depth + 1) + std::string(keyword);
    // An empty branch is the bare keyword, without a TAB at the end of the line.
    if (is_sql_blank(*statements)) return head;
    std::string_view text = *statements;
    const std::string inner = indent_of(depth + 2);
    if (text.starts_with(inner)) text.remove_prefix(inner.size());
    return head + "\t" + std::string(text);
}

// Text that parses to no items gives nothing, which is how a WHEN with an empty condition makes
// format_case give up.
std::optional<std::string> format_condition_at_depth(std::string_view text, std::uint32_t depth) {
    const std::vector<ir::TreeItem> items = ir::parse_tree(text);
    if (items.empty() || ir::holds_stray_default_values(items)) return std::nullopt;
    return render_condition_items(items, depth);
}

// Aligned clauses are set off by TABs worked out from the length of the prefix, others by one
// blank. The prefix must not hold the statement's indent, which would count towards that length;
// callers put the indent in front of the result.
std::string prefix_with_gap(std::string_view prefix, std::string_view clause, bool aligned) {
    std::string out(prefix);
    out += aligned ? tabs_to_value_column(prefix.size()) : std::string(" ");
    out += clause;
    return out;
}

// A query the query formatter cannot read is none PL/pgSQL reads either, and
// its text kept as written and indented into the body would be indented
// again on every run.
std::optional<std::string> laid_out_query(std::string_view text) {
    // The warnings are held back until the outcome is known: on a refusal they are dropped with
    // the text, otherwise they are passed on.
    auto [laid_out, warnings] = collect_warnings([&] { return ir::format_query_statement(text); });
    if (has_warning_of_kind(warnings, WarningKind::Statement)) return std::nullopt;
    record_warnings(std::move(warnings));
    // The name comes from a structured binding, which a return does not move from by itself, so
    // without std::move the text would be copied.
    return std::move(laid_out);
}

// For callers that write the first line behind text of their own: only the indent of that line is
// removed, and any further lines keep theirs.
std::optional<std::string> format_expression_unindented(std::span<const Token> tokens, std::uint32_t depth) {
    auto text = format_prefixed_expression(tokens, depth, "");
    if (!text) return std::nullopt;
    const std::string indent = indent_of(depth);
    if (text->starts_with(indent)) text->erase(0, indent.size());
    return text;
}

// VALUES and TABLE are not among these words, so a statement that begins with one is not taken for
// a query here.
bool is_query_keyword(const Token& token) {
    if (token.kind != TokenKind::Keyword) return false;
    for (std::string_view word : {"with", "merge", "select", "insert", "update", "delete"}) {
        if (ascii_iequals(token.text, word)) return true;
    }
    return false;
}

std::string joined_statement_text(std::span<const Token> tokens) {
    return std::string(trim_sql_space(join_token_texts(tokens)));
}

// Only words and white space are allowed. Any other token, such as a number or an operator, gives
// nothing, so the statement is turned down and the token is not silently lost. Empty input gives
// an empty list, which format_transaction tests for before it reads the first word.
std::optional<std::vector<std::string>> transaction_words(std::span<const Token> tokens) {
    std::vector<std::string> words;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Whitespace) continue;
        if (token.kind != TokenKind::Keyword && token.kind != TokenKind::Identifier) return std::nullopt;
        words.push_back(ascii_lowered(token.text));
    }
    return words;
}

}  // namespace braxwell::plpgsql
