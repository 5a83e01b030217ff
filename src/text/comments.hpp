// Comments inside a statement: taken out before the statement is formatted
// and put back afterwards next to the tokens they belonged to.
//
// The formatters never see comments. The tokens of the text before and
// after formatting are matched by a key that ignores case and double quotes
// and by their occurrence number, so a formatter may change case, quoting,
// white space and line breaks freely. A comment whose neighbouring tokens
// cannot all be found again still goes next to the nearest one that can:
// no comment is lost.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/written_text.hpp"
#include "text/token.hpp"

namespace braxwell {

// The text of the one composite token that the scanner leaves for a higher
// layer to write, EXTRACT(field FROM source) (is_extract_construct), as that
// layer writes it. Comments are placed and tokens compared by this text, so
// that the construct as written and as laid out read alike; without one
// (nullptr) the construct is keyed by the text the scanner gave it.
using ConstructWriter = std::string (*)(const Token& token);

// Every comment replaced by one blank, except those inside BEGIN ATOMIC
// bodies, which stay part of the body. The line feed after a line comment
// is not part of it and stays. runs, when given, receives the runs of text
// copied.
std::string strip_comments(std::string_view text, CopiedRuns* runs = nullptr);
// The same for a text whose tokens (as tokenize_without_whitespace gives
// them) are at hand: a caller that puts the comments back reads the text's
// tokens once for both.
std::string strip_comments(std::string_view text, std::span<const Token> tokens, CopiedRuns* runs = nullptr);

// The formatted text with every comment of the unformatted text put back,
// its text unchanged (a comment over several lines keeps its lines): on a
// line of its own before the line that the token after it begins, when it
// stood on a line of its own and that token begins an output line;
// otherwise at the end of the output line that holds the nearest earlier
// token found again, even when the formatter reordered the tokens around
// it; when that line ends inside a multi-line string or dollar quote (or a
// string continued on the next line), at the end of the line where that
// token ends; and before the first line when no earlier token is found
// again. Comments inside BEGIN ATOMIC bodies are left to the body text and
// not placed again. A comment line takes the place of a blank line that
// stripping left where a comment stood alone, when the formatter kept the
// line breaks, instead of adding a line. With data_follows (a COPY FROM
// STDIN command, whose data starts on the line after it), nothing is put
// after the last line and no comment over several lines is begun on it:
// such a comment stands on lines of its own before the last line instead.
std::string restore_comments(std::string_view unformatted, std::string_view formatted, bool data_follows = false,
                             ConstructWriter construct = nullptr);
// The same with the tokens of the unformatted text at hand.
std::string restore_comments(std::string_view unformatted, std::span<const Token> tokens, std::string_view formatted,
                             bool data_follows = false, ConstructWriter construct = nullptr);

// The same placement held to a stricter standard: nothing when any comment
// of the unformatted text cannot be placed, so the caller can keep the text
// as it was. A comment over several lines is placed like one on a single
// line; only its first line takes the indentation of its place, the others
// keep their bytes. Nothing, too, when a comment would trail a line that
// ends in a line comment of the formatted text.
std::optional<std::string> restore_comments_checked(std::string_view unformatted, std::string_view formatted,
                                                    ConstructWriter construct = nullptr);
// The same with the tokens of the unformatted text at hand.
std::optional<std::string> restore_comments_checked(std::string_view unformatted, std::span<const Token> tokens,
                                                    std::string_view formatted, ConstructWriter construct = nullptr);

// The key by which a code token is found again after formatting, ASCII
// letters lowered: the name of an identifier, the parts of a qualified name
// joined with ".", the text of an operator, and for every other kind the
// token's source text (read from text, the text it was tokenized from)
// without its leading and trailing double quotes. The EXTRACT construct is
// keyed by its text as construct writes it.
std::string token_match_key(const Token& token, std::string_view text, ConstructWriter construct = nullptr);

// A code token with the key by which formatting is checked to have kept it,
// and its place in its text.
struct KeyedToken {
    std::string key;
    std::size_t start = 0;
    std::size_t end = 0;
    // What the token is, beside its key: a keyword counts as an identifier
    // (written in quotes it becomes one, and names the same), while a name
    // is never the punctuation, operator or constant of the same text.
    TokenKind kind = TokenKind::Identifier;
    // A string constant that continues the one before it over a line break
    // (only white space and line comments between them): PostgreSQL reads
    // the two as one constant, and two on one line as two.
    bool continues = false;
};

// Whether written token a stands as b in a formatted text: the same key,
// kind and continuation.
inline bool same_keyed_token(const KeyedToken& a, const KeyedToken& b) {
    return a.key == b.key && a.kind == b.kind && a.continues == b.continues;
}

// The code tokens of a text, keyed by token_match_key, except that
// constants, dollar quotes and numbers (parameters and psql variables among
// them) keep their exact text, as their case is part of what they say. Two
// dots with nothing between them are one token "..", as PostgreSQL reads
// them. offset is added to every place.
std::vector<KeyedToken> keyed_code_tokens(std::string_view text, std::size_t offset = 0,
                                          ConstructWriter construct = nullptr);

struct FormattedToken {
    std::string key;
    std::size_t start_line = 0;  // line of the first byte
    std::size_t end_line = 0;    // line of the last byte
};

// The code tokens of a formatted text with the lines they stand on.
struct FormattedTokenIndex {
    std::vector<FormattedToken> entries;
    // Per entry: the first code token on its line.
    std::vector<bool> starts_line;
    // Per output line: the line ends inside a token that goes on to the
    // next line (a multi-line string, dollar quote or block comment, or a
    // string literal continued on a later line), so nothing can be appended
    // to it or put after it.
    std::vector<bool> line_in_token;
    // Per output line: where on it the token that the line begins inside
    // ends (0 for a line that begins outside every token).
    std::vector<std::size_t> code_start;
};

// Lines are those of the text with one final line feed removed, split at
// every line feed.
FormattedTokenIndex index_formatted_text(std::string_view formatted, ConstructWriter construct = nullptr);

// The entry that input code token i became: the n-th entry with its key
// when it is the n-th input code token with that key, provided the key
// occurs equally often before and after formatting; otherwise nothing.
std::optional<std::size_t> match_output_token(const FormattedTokenIndex& index,
                                              const std::vector<std::string>& input_keys, std::size_t i);

// The leading run of blanks and TABs.
std::string_view leading_indent(std::string_view line);
// The leading run of TABs.
std::string_view leading_tabs(std::string_view line);

}  // namespace braxwell
