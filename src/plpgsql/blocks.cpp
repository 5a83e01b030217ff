/*
 * Follows nesting in a PL/pgSQL token run by counting openers against ENDs, and answers position
 * queries from that count. Both searches start a fresh tracker at their start token, so levels are
 * relative to it, and go on at the step's next index, since an END may consume two tokens. The
 * rest picks the handler section among EXCEPTION positions and turns a handler's condition and an
 * END label into text.
 */
#include "plpgsql/blocks.hpp"

#include <string_view>

#include "base/ascii.hpp"
#include "plpgsql/engine.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

namespace {

// The significant token before position i, or nothing.
const Token* token_before(std::span<const Token> tokens, std::size_t i) {
    const auto at = previous_significant(tokens, i);
    return at ? &tokens[*at] : nullptr;
}

// IF opens a structure only where a statement starts; the IF of END IF and
// an IF inside an expression never do.
bool starts_statement_after(const Token* previous) {
    if (previous == nullptr || previous->is(TokenKind::Punct, ";")) return true;
    for (const std::string_view word : {"else", "loop", "then", "begin"}) {
        if (token_is_keyword(*previous, word)) return true;
    }
    return false;
}

}  // namespace

TrackStep track_structure_token(BlockTracker& tracker, std::span<const Token> tokens, std::size_t i) {
    const Token& token = tokens[i];
    TrackStep step{i + 1, false};
    if (token.kind == TokenKind::Punct) {
        const std::string_view text = token.text;
        // Only round brackets are counted, and they leave level alone: a CASE inside brackets
        // still opens and closes a structure.
        if (text == "(") ++tracker.brackets;
        if (text == ")") --tracker.brackets;
        return step;
    }
    if (token.kind != TokenKind::Keyword) return step;
    const auto open = [&](std::string_view word) {
        tracker.openers.push_back(word);
        ++tracker.level;
    };
    if (token_is_keyword(token, "if")) {
        // In DROP TABLE IF EXISTS the token before IF is TABLE, so nothing is opened that no END
        // would close.
        if (starts_statement_after(token_before(tokens, i))) open("if");
    } else if (token_is_keyword(token, "case")) {
        // Unlike IF, CASE counts wherever it stands: a CASE expression has its own END, which
        // would otherwise close the enclosing block.
        open("case");
    } else if (token_is_keyword(token, "loop")) {
        open("loop");
    } else if (token_is_keyword(token, "begin")) {
        if (tracker.after_declare) {
            tracker.after_declare = false;
        } else {
            open("begin");
        }
    } else if (token_is_keyword(token, "declare")) {
        // A DECLARE inside a declaration section repeats the word and opens
        // nothing.
        if (!tracker.after_declare) open("begin");
        tracker.after_declare = true;
    } else if (token_is_keyword(token, "end")) {
        // Level falls even when openers is empty, so a run that starts inside a block can take it
        // below 0.
        --tracker.level;
        std::string_view popped;
        if (!tracker.openers.empty()) {
            popped = tracker.openers.back();
            tracker.openers.pop_back();
        }
        if (const auto next = next_significant(tokens, i + 1)) {
            const Token& word = tokens[*next];
            // Left in place, the LOOP of END LOOP would open a new structure. The word is skipped
            // only when it matches what was closed: in WHILE CASE ... END LOOP the END pops
            // "case", so LOOP still opens the loop's body.
            if (!popped.empty() && popped != "begin" && token_is_keyword(word, popped)) step.next = *next + 1;
        }
        step.closed = true;
    }
    return step;
}

std::optional<std::size_t> find_block_end(std::span<const Token> tokens, std::size_t start) {
    BlockTracker tracker;
    std::size_t i = start;
    while (i < tokens.size()) {
        const TrackStep step = track_block_token(tracker, tokens, i);
        // Level is also 0 before anything opens, hence the test for an END. BEGIN IF ... END IF;
        // END gives levels 1, 2, 1, 0, and the index returned is that of the last END itself.
        if (step.closed && tracker.level == 0) return i;
        i = step.next;
    }
    return std::nullopt;
}

std::vector<std::size_t> find_top_level_keywords(std::span<const Token> tokens, std::size_t start,
                                                 std::span<const std::string_view> words) {
    std::vector<std::size_t> found;
    BlockTracker tracker;
    std::size_t i = start;
    while (i < tokens.size()) {
        // Tested before the token is tracked, so a word that opens a structure, such as a
        // top-level BEGIN, can itself be found.
        if (tracker.level == 0 && tracker.brackets == 0 && tokens[i].kind == TokenKind::Keyword) {
            for (const std::string_view word : words) {
                if (token_is_keyword(tokens[i], word)) {
                    found.push_back(i);
                    break;
                }
            }
        }
        i = track_block_token(tracker, tokens, i).next;
    }
    return found;
}

std::optional<std::size_t> find_exception_section(std::span<const std::size_t> positions,
                                                  std::span<const Token> tokens) {
    for (const std::size_t position : positions) {
        const auto next = next_significant(tokens, position + 1);
        // The EXCEPTION of RAISE EXCEPTION 'text' is followed by a literal, not WHEN, and is
        // passed over.
        if (next && token_is_keyword(tokens[*next], "when")) return position;
    }
    return std::nullopt;
}

namespace {

// A name PostgreSQL reads the same bare: a lower-case ASCII letter or "_"
// first, then only those and digits.
bool plain_condition_name(std::string_view text) {
    if (text.empty() || !(text[0] == '_' || (text[0] >= 'a' && text[0] <= 'z'))) return false;
    for (const char c : text) {
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

// Empty or blank input gives an empty list, not nothing.
std::optional<std::vector<std::string>> condition_words(std::span<const Token> tokens) {
    std::vector<std::string> words;
    for (const Token& token : tokens) {
        switch (token.kind) {
            case TokenKind::Whitespace:
                break;
            case TokenKind::Keyword:
                words.push_back(ascii_lowered(token.text));
                break;
            case TokenKind::Identifier:
                // A name with a capital, such as Division_By_Zero, fails the plain test and is
                // written by token_text.
                words.push_back(plain_condition_name(token.text) ? token.text : sql_ddl::token_text(token));
                break;
            case TokenKind::StringLiteral:
                words.push_back(token.text);
                break;
            default:
                return std::nullopt;
        }
    }
    return words;
}

std::string format_end_label(const Token* label) {
    return label == nullptr ? std::string() : " " + sql_ddl::token_text(*label);
}

}  // namespace braxwell::plpgsql
