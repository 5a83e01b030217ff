// Every limit on how deep the formatter follows the nesting of its input,
// and the one guard that counts the levels entered on each thread. Real SQL
// stays far below each limit; past one, the part concerned is kept as
// written (or declined), so that no input can exhaust the stack or take
// minutes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace braxwell {

// The deepest expression (and the deepest recursion of the parser) that is
// accepted. Parsing this deep takes about 1 MB of stack in an optimised
// build and 2.5 MB under AddressSanitizer, which leaves an 8 MB thread stack
// room for a caller and for readers of the result that spend a few KB per
// level. A chain of more than this many operators (a OR b OR ...) is this
// deep too, and declines.
inline constexpr std::uint32_t MAX_EXPRESSION_DEPTH = 1000;

// Queries nested inside queries (subqueries, CTE bodies, set operands) past
// this depth are not laid out: the outermost query declines and is kept as
// written. Each nested query parses its expressions afresh, so this limit
// and MAX_EXPRESSION_DEPTH multiply.
inline constexpr std::uint32_t MAX_QUERY_DEPTH = 48;

// The kinds of nesting that the formatter counts while it recurses.
enum class Nesting : std::uint8_t {
    // Statements that hold statements re-enter the dispatcher.
    Dispatch,
    // EXPLAIN and COPY hand the statement they hold back to the dispatcher;
    // valid SQL nests neither in the other nor in itself.
    EmbeddedStatement,
    // SQL-language routine and DO bodies, whose statements may hold bodies.
    Body,
    // Queries inside queries.
    Query,
    // Bracketed joins inside bracketed joins, through the FROM layout.
    BracketedJoin,
    // The multi-line expression layout, which parses again the items it
    // kept unparsed (special calls, window definitions) as it descends.
    Layout,
    // EXTRACT(field FROM source) inside the source of another, read by the
    // tokenizer.
    Extract,
    // PL/pgSQL statement lists inside blocks, loops and IF branches.
    Plpgsql,
};

// How many levels of each kind may be entered, in the order of Nesting.
inline constexpr std::array<std::uint32_t, 8> NESTING_LIMITS = {
    64,                    // Dispatch
    8,                     // EmbeddedStatement
    32,                    // Body
    MAX_QUERY_DEPTH,       // Query
    48,                    // BracketedJoin
    MAX_EXPRESSION_DEPTH,  // Layout
    32,                    // Extract
    64,                    // Plpgsql
};

// The levels entered on this thread, and for each kind whether a level past
// its limit was met (the query layout uses it to decline as a whole).
// The PL/pgSQL body checks left to the caller that formats a whole
// statement: see DeferredBodyChecks.
struct NestingState {
    std::array<std::uint32_t, NESTING_LIMITS.size()> depth{};
    std::array<bool, NESTING_LIMITS.size()> overflowed{};
    bool body_checks_deferred = false;
    std::uint32_t deferred_body_checks = 0;
    // Whether the text being read is a routine or DO body written as a
    // string: see StringBodyText.
    bool string_body = false;
};

inline thread_local NestingState nesting_state;

inline std::size_t nesting_index(Nesting kind) { return static_cast<std::size_t>(kind); }

// The levels of a kind entered on this thread.
inline std::uint32_t nesting_depth(Nesting kind) { return nesting_state.depth[nesting_index(kind)]; }

// Whether entering one more level of the kind would pass its limit.
inline bool at_nesting_limit(Nesting kind) { return nesting_depth(kind) >= NESTING_LIMITS[nesting_index(kind)]; }

// Whether a level past the kind's limit was met since it was last cleared.
inline bool nesting_overflowed(Nesting kind) { return nesting_state.overflowed[nesting_index(kind)]; }
inline void set_nesting_overflowed(Nesting kind, bool value) { nesting_state.overflowed[nesting_index(kind)] = value; }

// One level of a kind of nesting, counted for as long as the guard lives.
struct NestingGuard {
    explicit NestingGuard(Nesting kind) : kind_(kind) { ++nesting_state.depth[nesting_index(kind_)]; }
    ~NestingGuard() { --nesting_state.depth[nesting_index(kind_)]; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    // Whether this level lies past the kind's limit.
    bool too_deep() const { return nesting_depth(kind_) > NESTING_LIMITS[nesting_index(kind_)]; }

private:
    Nesting kind_;
};

// While one lives, a PL/pgSQL body skips its own parse check (as the body
// of a trigger function) and counts it instead: the caller parses the whole
// formatted statement, bodies included, in their own routine, and formats
// it again with every check made unless that parse vouches for it.
struct DeferredBodyChecks {
    DeferredBodyChecks() : saved_(nesting_state.body_checks_deferred), count_(nesting_state.deferred_body_checks) {
        nesting_state.body_checks_deferred = true;
        nesting_state.deferred_body_checks = 0;
    }
    ~DeferredBodyChecks() {
        nesting_state.body_checks_deferred = saved_;
        nesting_state.deferred_body_checks = count_;
    }
    DeferredBodyChecks(const DeferredBodyChecks&) = delete;
    DeferredBodyChecks& operator=(const DeferredBodyChecks&) = delete;

    // The checks skipped since this began.
    std::uint32_t skipped() const { return nesting_state.deferred_body_checks; }

private:
    bool saved_;
    std::uint32_t count_;
};

// While one lives, the text read is a routine or DO body written as a
// string (quoted or dollar-quoted), which psql passes on without reading:
// it substitutes no variable there, so a ":" in it is the server's (the
// bound separator of a slice), never a psql variable. It lasts through the
// statements the body holds, BEGIN ATOMIC bodies among them.
struct StringBodyText {
    StringBodyText() : saved_(nesting_state.string_body) { nesting_state.string_body = true; }
    ~StringBodyText() { nesting_state.string_body = saved_; }
    StringBodyText(const StringBodyText&) = delete;
    StringBodyText& operator=(const StringBodyText&) = delete;

private:
    bool saved_;
};

// Whether psql reads the text being read, and may substitute its variables
// there.
inline bool psql_reads_text() { return !nesting_state.string_body; }

// Whether a body's own check is left to the caller; counts it when it is.
// Only the outermost body is: the parse of the whole statement does not
// reach into bodies that a body's own statements hold.
inline bool defer_body_check() {
    if (!nesting_state.body_checks_deferred || nesting_depth(Nesting::Body) != 1) return false;
    ++nesting_state.deferred_body_checks;
    return true;
}

}  // namespace braxwell
