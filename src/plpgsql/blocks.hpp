// Where the blocks and control structures of a PL/pgSQL token run begin and
// end, found one token at a time without parsing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/token.hpp"

namespace braxwell::plpgsql {

// The state of one walk over a token run. A position is at top level when
// level and brackets are both 0 before its token is processed.
struct BlockTracker {
    // The opening word of every structure entered and not yet closed:
    // "if", "case", "loop" or "begin".
    std::vector<std::string_view> openers;
    std::int32_t level = 0;     // structures entered minus structures closed
    std::int32_t brackets = 0;  // "(" seen minus ")" seen
    // DECLARE opened the block already, so its BEGIN opens no second level.
    bool after_declare = false;
};

struct TrackStep {
    std::size_t next = 0;  // where the walk goes on
    bool closed = false;   // an END was processed
};

// track_block_token for a keyword or punctuation token, the only ones that
// open, close or bracket anything.
TrackStep track_structure_token(BlockTracker& tracker, std::span<const Token> tokens, std::size_t i);

// Processes the token at i (the END of END IF, END LOOP and END CASE takes
// its word along). Most tokens of a run are passed over at once, without
// the call.
inline TrackStep track_block_token(BlockTracker& tracker, std::span<const Token> tokens, std::size_t i) {
    const TokenKind kind = tokens[i].kind;
    if (kind != TokenKind::Punct && kind != TokenKind::Keyword) return TrackStep{i + 1, false};
    return track_structure_token(tracker, tokens, i);
}

// The position of the END that closes the structure opened at start.
std::optional<std::size_t> find_block_end(std::span<const Token> tokens, std::size_t start);

// Every top-level position from start on whose token is a keyword equal to
// one of the words, in order.
std::vector<std::size_t> find_top_level_keywords(std::span<const Token> tokens, std::size_t start,
                                                 std::span<const std::string_view> words);

// The first of the EXCEPTION positions whose next significant token is the
// keyword WHEN.
std::optional<std::size_t> find_exception_section(std::span<const std::size_t> positions,
                                                  std::span<const Token> tokens);

// The words of an exception handler's condition, or nothing when it holds
// anything but keywords, identifiers and string literals.
std::optional<std::vector<std::string>> condition_words(std::span<const Token> tokens);

// " " and the label after END, or the empty text without one.
std::string format_end_label(const Token* label);

}  // namespace braxwell::plpgsql
