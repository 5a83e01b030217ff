#include "text/psql_blocks.hpp"
#include "base/ascii.hpp"

#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace braxwell {

void PsqlBlocks::variable(std::size_t parens) {
    if (parens != 0 || words >= head.size()) return;
    // Only where the words before it begin a routine's head: nothing, CREATE,
    // CREATE OR, CREATE OR REPLACE.
    const bool head_so_far =
        words == 0 || (head[0] == 'c' && (words == 1 || (head[1] == 'o' && (words == 2 || head[2] == 'r'))));
    if (words < 4 && head_so_far) maybe_routine = true;
    // At the head of the statement, or in a COPY's first words, its value
    // may make the statement a COPY ... FROM STDIN.
    if (words == 0 || head[0] == 'C') maybe_copy = true;
}

bool psql_may_count_blocks(std::string_view text) {
    if (is_routine_definition(text)) return true;
    if (text.find(':') == std::string_view::npos) return false;
    PsqlBlocks blocks;
    constexpr std::size_t HEAD_TOKENS = 6;
    for (const Token& token : leading_tokens(text, HEAD_TOKENS)) {
        if (!token.is_code()) continue;
        if (holds_psql_variable(token.kind, token.text)) {
            blocks.variable(0);
        } else if (is_word_token(token)) {
            blocks.word(token.text, 0);
        } else {
            break;
        }
        if (blocks.maybe_routine) return true;
        if (blocks.words >= blocks.head.size()) break;
    }
    return false;
}

bool may_count_psql_block(std::string_view text) {
    // Each of the three words holds an "e": the text is searched for one
    // eight bytes at a time (most statements run through it whole), and
    // the words around each are looked at.
    const auto spells = [&](std::size_t at, std::string_view word) {
        return text.size() - at >= word.size() && ascii_iequals(text.substr(at, word.size()), word);
    };
    const auto counts_at = [&](std::size_t i) {
        // The bytes around the "e" tell most apart: "n" or "g" after it,
        // or "s" before it.
        const char after = i + 1 < text.size() ? ascii_lower(text[i + 1]) : '\0';
        const char before = i >= 1 ? ascii_lower(text[i - 1]) : '\0';
        if (after != 'n' && after != 'g' && before != 's') return false;
        return spells(i, "end") || (i >= 1 && spells(i - 1, "begin")) || (i >= 3 && spells(i - 3, "case"));
    };
    constexpr std::uint64_t ONES = 0x0101010101010101U;
    constexpr std::uint64_t HIGHS = 0x8080808080808080U;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + i, 8);
        // A byte is zero here where "e" or "E" stood (the two differ in the
        // 0x20 bit only); the mask marks each such byte, and may mark a byte
        // after one too, which the look at the words passes over.
        const std::uint64_t x = (chunk | (ONES * 0x20)) ^ (ONES * 'e');
        std::uint64_t marks = (x - ONES) & ~x & HIGHS;
        while (marks != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
            if (ascii_lower(text[at]) == 'e' && counts_at(at)) return true;
            marks &= marks - 1;
        }
    }
    for (; i < text.size(); ++i) {
        if (ascii_lower(text[i]) == 'e' && counts_at(i)) return true;
    }
    return false;
}

}  // namespace braxwell
