// What the lexical passes need to know of CREATE FUNCTION and PROCEDURE
// statements before any formatter reads them: how many bodies a routine
// has, where its BEGIN ATOMIC bodies lie, and the token walks the routine
// header parser shares with them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/scan.hpp"
#include "text/token.hpp"

namespace braxwell {

// A statement's significant tokens (no white space, no comments) and the
// text they point into, so that a name written in double quotes can be told
// from a word and source text can be cut between tokens. The tokens the
// references point to must outlive it.
struct RoutineTokens {
    std::string_view text;
    std::vector<const Token*> refs;

    std::size_t size() const { return refs.size(); }
    const Token* at(std::size_t i) const { return i < refs.size() ? refs[i] : nullptr; }

    // A keyword, or an identifier not written in double quotes: its text,
    // which the tokenizer already folded to lower case. Nothing otherwise.
    std::optional<std::string_view> lower_word_at(std::size_t i) const;
    bool is_word_at(std::size_t i, std::string_view word) const { return lower_word_at(i) == word; }
    bool is_punct(std::size_t i, char c) const;
    bool is_open_bracket(std::size_t i) const { return is_punct(i, '(') || is_punct(i, '['); }
    bool is_close_bracket(std::size_t i) const { return is_punct(i, ')') || is_punct(i, ']'); }
    // BEGIN ATOMIC at i, the BEGIN no field name after a "." ((r).begin).
    bool opens_atomic_body(std::size_t i) const;
    // The source from the start of token i to the end of token end - 1,
    // exactly as written; empty when end is not after i.
    std::string_view source_span(std::size_t i, std::size_t end) const;
};

enum class RoutineKind { Neither, Function, Procedure };

// CREATE [OR REPLACE] followed by FUNCTION or PROCEDURE.
RoutineKind routine_kind(const RoutineTokens& t);

// The END that closes a BEGIN ATOMIC body whose first token is at start,
// as psql finds it (PsqlBlocks): the word that takes psql's count of open
// blocks back to none, the body's BEGIN counted. A CASE in the body opens
// a block its END closes; so does a word BEGIN. Nothing when the tokens run
// out first.
std::optional<std::size_t> find_atomic_end(const RoutineTokens& t, std::size_t start);

// Where the routine clause that begins at start ends: the first token at
// bracket depth 0 that is ";", a word that opens another routine clause, or
// WITH followed by "("; the token count when there is none.
std::size_t clause_end(const RoutineTokens& t, std::size_t start);

// The dollar-quote tag a routine body is written under. A tag of its own
// ($body$) is kept; "$$" becomes $function$ or $procedure$, numbered
// ($function_2$, ...) while the candidate written after the body would end
// the quote early: the body holds it or ends in its first characters.
std::string choose_dollar_tag(std::string_view tag, std::string_view body, bool is_procedure);

// Whether the tag, written after the body, would close the dollar quote
// before its own start: the body holds the tag, or ends in its first
// characters ("x$function" then "$function$" closes after "x").
bool tag_closes_early(std::string_view body, std::string_view tag);

// True when a CREATE [OR REPLACE] FUNCTION or PROCEDURE statement holds
// more than one body clause (AS with a string or dollar-quoted constant,
// BEGIN ATOMIC ... END, RETURN) outside parentheses and before its first
// ";". False for every other statement.
bool has_duplicate_body(std::string_view text);
// The same, on the statement's code tokens.
bool has_duplicate_body(const RoutineTokens& t);

// The byte ranges of the BEGIN ATOMIC bodies at bracket depth 0: from the
// end of ATOMIC to the start of the END that closes the body (as
// find_atomic_end finds it), or to the end of the text when none does.
std::vector<Range> begin_atomic_spans(std::string_view text);

}  // namespace braxwell
