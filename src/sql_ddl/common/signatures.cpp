/*
 * Turns the tokens of a routine argument into canonical type text and splits a token list at its
 * commas. The two functions are independent and keep no state; the ranges from the splitter are
 * token indexes, so each can select the run for one argument.
 */
#include "sql_ddl/common/signatures.hpp"

#include "base/ascii.hpp"
#include "text/keywords.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_argument_type(std::span<const Token> kinds) {
    std::string text;
    for (const Token& token : kinds) {
        std::string piece;
        switch (token.kind) {
            case TokenKind::Keyword:
                piece = ascii_lowered(token.text);
                break;
            case TokenKind::Identifier:
                // A quoted name that spells a keyword stays quoted: "text"
                // in quotes may name a type of its own.
                piece = is_keyword(token.text) ? quote_identifier(token.text) : quote_identifier_if_needed(token.text);
                break;
            case TokenKind::QualifiedName:
                piece = join_quoted_name_parts(token.parts);
                break;
            case TokenKind::Number:
                piece = token.text;
                break;
            case TokenKind::Punct:
                piece = token.text;
                break;
            default:
                // One token of another kind declines the whole type. White space and comments
                // count too, so they must be removed beforehand.
                return std::nullopt;
        }
        // Punctuation attaches to what precedes it, and nothing follows an opening bracket: the
        // tokens of numeric(10,2) are joined as numeric(10, 2).
        if (token.kind != TokenKind::Punct && !text.empty() && !text.ends_with('(') && !text.ends_with('[')) {
            text.push_back(' ');
        }
        text += piece;
    }
    if (text.empty()) return std::nullopt;

    std::string_view type = text;
    std::string_view mode;
    // The blank in each word keeps "in " from matching integer or inout. A quoted name starts with
    // a quote character and so is not taken for a mode.
    for (const std::string_view word : {"variadic ", "inout ", "in ", "out "}) {
        // The text never ends in a blank, so a type follows the mode word.
        if (type.starts_with(word)) {
            mode = type.substr(0, word.size());
            type.remove_prefix(word.size());
            break;
        }
    }
    return std::string(mode) + format_type_name(type);
}

std::vector<Range> comma_separated_ranges(std::span<const Token> kinds) {
    std::vector<Range> ranges;
    long depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Ranges are half-open and leave out the comma. For a , b ( c , d ) they are {0, 1} and
        // {2, 8}, as the comma at index 5 is at depth 1.
        if (kinds[i].kind != TokenKind::Punct) continue;
        if (kinds[i].text == "(") {
            ++depth;
        } else if (kinds[i].text == ")") {
            --depth;
        } else if (kinds[i].text == "," && depth == 0) {
            ranges.push_back({start, i});
            start = i + 1;
        }
    }
    // A trailing comma adds no range and empty input gives none, but two commas in a row leave an
    // empty range between them.
    if (start < kinds.size()) ranges.push_back({start, kinds.size()});
    return ranges;
}

}  // namespace braxwell::sql_ddl
