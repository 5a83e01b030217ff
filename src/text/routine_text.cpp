/*
 * Answers questions about routine statements by walking their significant tokens with an index,
 * instead of parsing them. The overload of has_duplicate_body that takes text, and
 * begin_atomic_spans, build the token list themselves and keep the tokens alive while
 * RoutineTokens points at them. Both walks hand a BEGIN ATOMIC body to find_atomic_end from the
 * token after ATOMIC and resume after the END it reports, so words and semicolons inside a body
 * never reach them. The dollar-tag functions at the end work on plain strings. No state is kept
 * between calls.
 */
#include "text/routine_text.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "text/sql_statement.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

std::optional<std::string_view> RoutineTokens::lower_word_at(std::size_t i) const {
    const Token* token = at(i);
    if (token == nullptr) return std::nullopt;
    if (token->kind == TokenKind::Keyword) return std::string_view(token->text);
    // Quoted and bare names share the Identifier kind, so the source decides: "begin" in double
    // quotes must not pass for the word.
    if (token->kind == TokenKind::Identifier && !quoted_in_source(text, *token)) return std::string_view(token->text);
    return std::nullopt;
}

bool RoutineTokens::is_punct(std::size_t i, char c) const { return is_punct_at(refs, i, std::string_view(&c, 1)); }

bool RoutineTokens::opens_atomic_body(std::size_t i) const {
    // The i > 0 test comes first because i - 1 would wrap around at the first token.
    return is_word_at(i, "begin") && is_word_at(i + 1, "atomic") && !(i > 0 && is_punct(i - 1, '.'));
}

std::string_view RoutineTokens::source_span(std::size_t i, std::size_t end) const {
    // With end after i and within the list, both refs[i] and refs[end - 1] exist.
    if (end <= i || end > refs.size()) return {};
    const std::size_t from = refs[i]->start;
    const std::size_t to = refs[end - 1]->end;
    if (to <= from || to > text.size()) return {};
    return text.substr(from, to - from);
}

RoutineKind routine_kind(const RoutineTokens& t) {
    if (!t.is_word_at(0, "create")) return RoutineKind::Neither;
    // Index of the word that names the kind: 3 after CREATE OR REPLACE, 1 after a bare CREATE.
    const std::size_t kind = (t.is_word_at(1, "or") && t.is_word_at(2, "replace")) ? 3 : 1;
    if (t.is_word_at(kind, "function")) return RoutineKind::Function;
    if (t.is_word_at(kind, "procedure")) return RoutineKind::Procedure;
    return RoutineKind::Neither;
}

std::optional<std::size_t> find_atomic_end(const RoutineTokens& t, std::size_t start) {
    std::size_t parens = 0;
    std::size_t depth = 1;  // the block of the body's BEGIN
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_punct(i, '(')) {
            ++parens;
        } else if (t.is_punct(i, ')')) {
            // A stray ")" is ignored; going below zero would wrap the unsigned count and hide all
            // later words.
            if (parens > 0) --parens;
        } else if (parens == 0) {
            if (const auto word = t.lower_word_at(i)) {
                // For SELECT CASE WHEN a THEN b END; END the depth goes 1, 2, 1, 0, so the second
                // END is the one returned.
                depth = psql_block_depth(depth, *word);
            } else if (const Token* token = t.at(i); token->kind == TokenKind::QualifiedName &&
                                                     t.source_span(i, i + 1).find('"') == std::string_view::npos) {
                // psql reads each part of a dotted name as a word.
                for (const std::string& part : token->parts) depth = psql_block_depth(depth, part);
            }
            if (depth == 0) return i;
        }
    }
    return std::nullopt;
}

// The token at start is tested too, so callers pass the index after the clause's own keyword;
// otherwise the clause would end at once.
std::size_t clause_end(const RoutineTokens& t, std::size_t start) {
    // Lower case, to match what lower_word_at returns. Adding a word means raising the array
    // length as well.
    static constexpr std::array<std::string_view, 21> CLAUSE_WORDS = {
        "as",       "not",      "set",      "cost",     "rows",      "begin",     "window",
        "stable",   "called",   "strict",   "return",   "returns",   "support",   "language",
        "volatile", "external", "security", "parallel", "transform", "immutable", "leakproof",
    };
    std::size_t depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
            continue;
        }
        if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
            continue;
        }
        if (depth != 0) continue;
        if (t.is_punct(i, ';')) return i;
        const auto word = t.lower_word_at(i);
        if (!word) continue;
        if (std::find(CLAUSE_WORDS.begin(), CLAUSE_WORDS.end(), *word) != CLAUSE_WORDS.end()) return i;
        if (*word == "with" && t.is_punct(i + 1, '(')) return i;
    }
    return t.size();
}

namespace {

// Index of the ")" that closes the "(" at start (parentheses only), or the
// token count when it is missing.
std::size_t skip_parentheses(const RoutineTokens& t, std::size_t start) {
    std::size_t depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_punct(i, '(')) {
            ++depth;
        } else if (t.is_punct(i, ')')) {
            // In "(a (b))" the first ")" lowers the depth from 2 to 1 and the second returns.
            if (depth <= 1) return i;
            --depth;
        }
    }
    return t.size();
}

}  // namespace

bool has_duplicate_body(std::string_view text) {
    if (!is_routine_definition(text)) return false;
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    // The references point into the local tokens, which live until this call returns.
    return has_duplicate_body(RoutineTokens{text, code_token_refs(tokens)});
}

bool has_duplicate_body(const RoutineTokens& t) {
    if (routine_kind(t) == RoutineKind::Neither) return false;

    int bodies = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_punct(i, '(')) {
            // Parameter lists and their defaults are passed over whole. When the ")" is missing,
            // the index lands past the token count and the loop ends.
            i = skip_parentheses(t, i) + 1;
        } else if (t.is_punct(i, ';')) {
            break;
        } else if (t.is_word_at(i, "as") && i + 1 < t.size() &&
                   (t.refs[i + 1]->kind == TokenKind::StringLiteral ||
                    t.refs[i + 1]->kind == TokenKind::DollarQuoted)) {
            ++bodies;
            // Steps over AS and its constant. In AS 'a', 'b' the second string has no AS before
            // it, so the pair counts as one body.
            i += 2;
        } else if (t.opens_atomic_body(i)) {
            ++bodies;
            const auto end = find_atomic_end(t, i + 2);
            i = end ? *end + 1 : t.size();
        } else if (t.is_word_at(i, "return")) {
            ++bodies;
            // The token that stopped the clause is read again by this loop: RETURN 1 AS 'x' counts
            // two bodies.
            i = clause_end(t, i + 1);
        } else {
            ++i;
        }
    }
    return bodies > 1;
}

// Neither the statement kind nor ";" is checked, so a text of several statements yields the spans
// of each, in order and without overlap.
std::vector<Range> begin_atomic_spans(std::string_view text) {
    // A body begins at the word ATOMIC: without it there is nothing to read.
    if (!ascii_icontains(text, "atomic")) return {};
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    std::vector<Range> spans;
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0 && t.opens_atomic_body(i)) {
            const std::size_t start = t.refs[i + 1]->end;
            const auto end = find_atomic_end(t, i + 2);
            if (!end) {
                // An unclosed body takes the rest of the text, which leaves no later span to look
                // for.
                spans.push_back({start, text.size()});
                break;
            }
            spans.push_back({start, t.refs[*end]->start});
            i = *end + 1;
            // The index already stands after END, so the shared increment below must be skipped.
            continue;
        }
        ++i;
    }
    return spans;
}

bool tag_closes_early(std::string_view body, std::string_view tag) {
    if (body.find(tag) != std::string_view::npos) return true;
    const std::size_t keep = std::min(body.size(), tag.size());
    const std::string joined = std::string(body.substr(body.size() - keep)) + std::string(tag);
    // The tag always turns up in joined, at keep at the latest; an earlier hit begins inside the
    // body. Body "x$function" with "$function$" gives keep 10 and a hit at 1, so true; body "x"
    // gives keep 1 and a hit at 1, so false.
    return joined.find(tag) < keep;
}

std::string choose_dollar_tag(std::string_view tag, std::string_view body, bool is_procedure) {
    if (tag != "$$") return std::string(tag);
    const std::string_view base = is_procedure ? "procedure" : "function";
    std::string candidate = "$" + std::string(base) + "$";
    // Ends because a finite body can clash with only so many candidates. A body holding $function$
    // gets $function_2$, then $function_3$ if that clashes too.
    for (std::size_t counter = 2; tag_closes_early(body, candidate); ++counter) {
        candidate = "$" + std::string(base) + "_" + std::to_string(counter) + "$";
    }
    return candidate;
}

}  // namespace braxwell
