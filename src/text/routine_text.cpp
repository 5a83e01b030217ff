#include "text/routine_text.hpp"

#include <cstddef>
#include <vector>

#include "text/sql_statement.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell {

namespace {

// The statement's significant tokens (no white space, no comments) and the
// text they point into, so that a quoted identifier can be told from a word.
struct RoutineTokens {
    std::string_view text;
    std::vector<const Token*> refs;

    std::size_t size() const { return refs.size(); }

    // A keyword or an identifier not written in double quotes.
    bool is_word_at(std::size_t i, std::string_view word) const { return braxwell::is_word_at(refs, i, word); }
    bool is_punct(std::size_t i, char c) const { return is_punct_at(refs, i, std::string_view(&c, 1)); }

    bool is_open_bracket(std::size_t i) const { return is_punct(i, '(') || is_punct(i, '['); }
    bool is_close_bracket(std::size_t i) const { return is_punct(i, ')') || is_punct(i, ']'); }
};

// CREATE [OR REPLACE] followed by FUNCTION or PROCEDURE.
bool is_routine_statement(const RoutineTokens& t) {
    if (!t.is_word_at(0, "create")) return false;
    const std::size_t kind = (t.is_word_at(1, "or") && t.is_word_at(2, "replace")) ? 3 : 1;
    return t.is_word_at(kind, "function") || t.is_word_at(kind, "procedure");
}

// The END that closes a BEGIN ATOMIC body whose first token is at start;
// CASE ... END pairs at bracket depth 0 are stepped over.
std::optional<std::size_t> find_atomic_end(const RoutineTokens& t, std::size_t start) {
    std::size_t depth = 0;
    std::size_t case_depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            if (t.is_word_at(i, "case")) {
                ++case_depth;
            } else if (t.is_word_at(i, "end")) {
                if (case_depth == 0) return i;
                --case_depth;
            }
        }
    }
    return std::nullopt;
}

// Where the clause that begins at start ends: the first token at bracket
// depth 0 that is ";", a word that opens another routine clause, or WITH
// followed by "(".
std::size_t clause_end(const RoutineTokens& t, std::size_t start) {
    static constexpr std::array<std::string_view, 20> CLAUSE_WORDS = {
        "as",       "not",      "set",      "cost",     "rows",      "begin",     "window",
        "stable",   "called",   "strict",   "return",   "returns",   "support",   "language",
        "volatile", "external", "security", "parallel", "transform", "immutable",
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
        if (t.is_word_at(i, "leakproof")) return i;
        for (std::string_view word : CLAUSE_WORDS) {
            if (t.is_word_at(i, word)) return i;
        }
        if (t.is_word_at(i, "with") && t.is_punct(i + 1, '(')) return i;
    }
    return t.size();
}

// Index of the ")" that closes the "(" at start (parentheses only), or the
// token count when it is missing.
std::size_t skip_parentheses(const RoutineTokens& t, std::size_t start) {
    std::size_t depth = 0;
    for (std::size_t i = start; i < t.size(); ++i) {
        if (t.is_punct(i, '(')) {
            ++depth;
        } else if (t.is_punct(i, ')')) {
            if (depth <= 1) return i;
            --depth;
        }
    }
    return t.size();
}

}  // namespace

bool has_duplicate_body(std::string_view text) {
    if (!is_routine_definition(text)) return false;
    const std::vector<Token> tokens = tokenize(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    if (!is_routine_statement(t)) return false;

    int bodies = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_punct(i, '(')) {
            i = skip_parentheses(t, i) + 1;
        } else if (t.is_punct(i, ';')) {
            break;
        } else if (t.is_word_at(i, "as") && i + 1 < t.size() &&
                   (t.refs[i + 1]->kind == TokenKind::StringLiteral ||
                    t.refs[i + 1]->kind == TokenKind::DollarQuoted)) {
            ++bodies;
            i += 2;
        } else if (t.is_word_at(i, "begin") && t.is_word_at(i + 1, "atomic")) {
            ++bodies;
            const auto end = find_atomic_end(t, i + 2);
            i = end ? *end + 1 : t.size();
        } else if (t.is_word_at(i, "return")) {
            ++bodies;
            i = clause_end(t, i + 1);
        } else {
            ++i;
        }
    }
    return bodies > 1;
}

std::vector<Range> begin_atomic_spans(std::string_view text) {
    const std::vector<Token> tokens = tokenize(text);
    const RoutineTokens t{text, code_token_refs(tokens)};
    std::vector<Range> spans;
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        if (t.is_open_bracket(i)) {
            ++depth;
        } else if (t.is_close_bracket(i)) {
            if (depth > 0) --depth;
        } else if (depth == 0 && t.is_word_at(i, "begin") && t.is_word_at(i + 1, "atomic")) {
            const std::size_t start = t.refs[i + 1]->end;
            const auto end = find_atomic_end(t, i + 2);
            if (!end) {
                spans.push_back({start, text.size()});
                break;
            }
            spans.push_back({start, t.refs[*end]->start});
            i = *end + 1;
            continue;
        }
        ++i;
    }
    return spans;
}

}  // namespace braxwell
