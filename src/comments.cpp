/*
 * Copies the stretches between comment tokens into a new string by their source offsets, so the
 * text outside the removed comments stays exactly as written.
 */
#include "comments.hpp"

#include <vector>

#include "function.hpp"
#include "token.hpp"

namespace braxwell {

std::string strip_comments(std::string_view text) {
    // A marker may also sit inside a string literal, so finding one only means the text must be
    // tokenized to decide.
    if (text.find("--") == std::string_view::npos && text.find("/*") == std::string_view::npos)
        return std::string(text);
    const std::vector<Token> tokens = tokenize(text);
    bool any_comment = false;
    for (const auto& token : tokens) any_comment = any_comment || token.kind == TokenKind::Comment;
    if (!any_comment) return std::string(text);
    const std::vector<Range> atomic = begin_atomic_spans(text);
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& token : tokens) {
        if (token.kind != TokenKind::Comment) continue;
        bool inside = false;
        for (const auto& range : atomic) inside = inside || (token.start >= range.start && token.start < range.end);
        if (inside) continue;
        out.append(text.substr(copied, token.start - copied));
        out += ' ';
        copied = token.end;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace braxwell
