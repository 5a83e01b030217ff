#include "vocab/cast_types.hpp"

#include <optional>
#include <vector>

#include "base/sql_space.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/type_names.hpp"

namespace braxwell {

namespace {

constexpr std::size_t NO_TOKEN = static_cast<std::size_t>(-1);

bool is_line_comment(const Token& t) {
    return t.kind == TokenKind::Comment && t.text.size() >= 2 && t.text[0] == '-' && t.text[1] == '-';
}

// The word cast somewhere in the text, ignoring ASCII case: without it no
// token needs to be looked at.
bool mentions_cast(std::string_view text) {
    // A search that looks at the last byte of each window first and moves as
    // far as that byte allows (Horspool's), letters folded by | 0x20: most
    // bytes of SQL are none of c, a, s, t, and let it skip four at a time.
    std::size_t i = 0;
    while (i + 4 <= text.size()) {
        const char last = static_cast<char>(text[i + 3] | 0x20);
        if (last == 't' && (text[i] | 0x20) == 'c' && (text[i + 1] | 0x20) == 'a' && (text[i + 2] | 0x20) == 's') {
            return true;
        }
        i += last == 'c' ? 3 : last == 'a' ? 2 : last == 's' ? 1 : 4;
    }
    return false;
}

bool is_operator_byte(char c) { return std::string_view("+-*/<>=~!@#%^&|`?").find(c) != std::string_view::npos; }

// Two bytes that the scanner would read as one token when they touch: a
// rewrite that brings them together puts a blank between.
bool would_fuse(char before, char after) {
    const auto b = static_cast<unsigned char>(before);
    const auto a = static_cast<unsigned char>(after);
    return (is_name_byte(b) && is_name_byte(a)) || (before == '"' && after == '"') ||
           (is_operator_byte(before) && is_operator_byte(after));
}

// Neighbour links and bracket structure of the token list, built once so
// that every question the rewrite asks about a CAST costs constant time
// however deeply the calls nest.
struct CastIndex {
    std::vector<std::size_t> prev_code, next_code;    // nearest code token
    std::vector<std::size_t> prev_solid, next_solid;  // nearest token that is not white space
    std::vector<std::size_t> close;                   // for a "(": its ")"
    std::vector<std::size_t> first_as;                // for a "(": the first keyword AS directly inside it
};

CastIndex index_tokens(const std::vector<Token>& tokens) {
    const std::size_t n = tokens.size();
    CastIndex x;
    x.prev_code.assign(n, NO_TOKEN);
    x.next_code.assign(n, NO_TOKEN);
    x.prev_solid.assign(n, NO_TOKEN);
    x.next_solid.assign(n, NO_TOKEN);
    x.close.assign(n, NO_TOKEN);
    x.first_as.assign(n, NO_TOKEN);
    std::size_t code = NO_TOKEN;
    std::size_t solid = NO_TOKEN;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i) {
        x.prev_code[i] = code;
        x.prev_solid[i] = solid;
        const Token& t = tokens[i];
        if (t.is_code()) code = i;
        if (t.kind != TokenKind::Whitespace) solid = i;
        if (t.is(TokenKind::Punct, "(")) {
            open.push_back(i);
        } else if (t.is(TokenKind::Punct, ")")) {
            if (!open.empty()) {
                x.close[open.back()] = i;
                open.pop_back();
            }
        } else if (t.kind == TokenKind::Keyword && token_spells(t, "as") && !open.empty() &&
                   x.first_as[open.back()] == NO_TOKEN) {
            x.first_as[open.back()] = i;
        }
    }
    code = solid = NO_TOKEN;
    for (std::size_t i = n; i-- > 0;) {
        x.next_code[i] = code;
        x.next_solid[i] = solid;
        if (tokens[i].is_code()) code = i;
        if (tokens[i].kind != TokenKind::Whitespace) solid = i;
    }
    return x;
}

// CREATE CAST, DROP CAST, ALTER EXTENSION ... ADD CAST and COMMENT ON CAST
// name a cast rather than perform one.
bool names_a_cast(const std::vector<Token>& tokens, const CastIndex& x, std::size_t c) {
    const std::size_t before = x.prev_code[c];
    if (before == NO_TOKEN) return false;
    const Token& t = tokens[before];
    if (token_spells(t, "create") || token_spells(t, "drop") || token_spells(t, "add")) return true;
    if (!token_spells(t, "on")) return false;
    const std::size_t earlier = x.prev_code[before];
    return earlier != NO_TOKEN && token_spells(tokens[earlier], "comment");
}

struct CastCall {
    std::size_t open = 0;   // the "("
    std::size_t as = 0;     // the AS
    std::size_t close = 0;  // the ")"
};

std::optional<CastCall> cast_call_at(std::string_view text, const std::vector<Token>& tokens, const CastIndex& x,
                                     std::size_t c) {
    const Token& t = tokens[c];
    // A quoted "cast" is a name, never the operator.
    if (!token_spells(t, "cast") || quoted_in_source(text, t)) return std::nullopt;
    if (names_a_cast(tokens, x, c)) return std::nullopt;
    const std::size_t open = x.next_code[c];
    if (open == NO_TOKEN || !tokens[open].is(TokenKind::Punct, "(")) return std::nullopt;
    const std::size_t as = x.first_as[open];
    const std::size_t close = x.close[open];
    if (as == NO_TOKEN || close == NO_TOKEN) return std::nullopt;
    // Without an expression or a type there is nothing to write as "::".
    if (x.next_code[open] >= as || x.next_code[as] >= close) return std::nullopt;
    return CastCall{open, as, close};
}

// The type between AS and ")" without its comments; a comment that stood
// between two words leaves a blank, so that the words stay apart.
std::string cast_type_text(std::string_view text, const std::vector<Token>& tokens, const CastCall& call) {
    std::string out;
    bool gap = false;
    bool after_blank = false;
    for (std::size_t i = call.as + 1; i < call.close; ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Comment) {
            gap = true;
            continue;
        }
        const bool blank = t.kind == TokenKind::Whitespace;
        if (gap && !out.empty() && !after_blank && !blank) out.push_back(' ');
        gap = false;
        after_blank = blank;
        out.append(text.substr(t.start, t.end - t.start));
    }
    return std::string(trim_sql_space(out));
}

// A CAST being written out: its expression is copied (with the calls
// nested in it rewritten) up to expression_end, then the tail follows and
// the copy resumes after its ")".
struct OpenCast {
    CastCall call;
    std::size_t expression_end = 0;
    std::string tail;
};

}  // namespace

// One walk over one tokenization. The calls are written outermost first
// into a single output; a call met inside the expression of another is
// rewritten in place, which gives what repeating the rewrite on its own
// result until nothing changes gives, at a cost linear in the text however
// deep the nesting.
std::string normalize_cast_types(std::string_view text, CopiedRuns* runs) {
    if (!mentions_cast(text)) return copied_whole(text, runs);
    if (runs != nullptr) runs->clear();
    const std::vector<Token> tokens = tokenize(text);
    const CastIndex x = index_tokens(tokens);

    std::string out;
    std::size_t copied = 0;
    std::vector<OpenCast> stack;
    bool rewritten = false;
    std::size_t i = 0;
    while (i < tokens.size()) {
        if (!stack.empty() && i == stack.back().call.as) {
            OpenCast done = std::move(stack.back());
            stack.pop_back();
            copy_run(out, text, copied, done.expression_end, runs);
            out += done.tail;
            copied = tokens[done.call.close].end;
            const std::size_t limit = stack.empty() ? text.size() : stack.back().expression_end;
            if (copied < limit && !out.empty() && would_fuse(out.back(), text[copied])) out.push_back(' ');
            i = done.call.close + 1;
            continue;
        }
        const auto call = cast_call_at(text, tokens, x, i);
        if (!call) {
            ++i;
            continue;
        }
        rewritten = true;

        // Comments between CAST and "(" go in front.
        std::string head;
        for (std::size_t k = i + 1; k < call->open; ++k) {
            if (tokens[k].kind != TokenKind::Comment) continue;
            head += tokens[k].text;
            head += is_line_comment(tokens[k]) ? '\n' : ' ';
        }
        // A lone name, constant, number or parameter takes "::" directly;
        // anything else, comments included, goes in parentheses.
        const std::size_t first = x.next_solid[call->open];
        const bool bare = first == x.prev_solid[call->as] && tokens[first].is_code();
        if (!bare) head += '(';

        const std::size_t start = tokens[call->open].end;
        const std::string_view expression = trim_sql_space(text.substr(start, tokens[call->as].start - start));
        const std::size_t expression_start = static_cast<std::size_t>(expression.data() - text.data());

        std::string tail;
        const std::size_t last = x.prev_solid[call->as];
        if (last != NO_TOKEN && last > call->open && is_line_comment(tokens[last])) tail += '\n';
        if (!bare) tail += ')';
        tail += "::";
        tail += format_type_name(cast_type_text(text, tokens, *call));
        for (std::size_t k = call->as + 1; k < call->close; ++k) {
            if (tokens[k].kind != TokenKind::Comment) continue;
            tail += ' ';
            tail += tokens[k].text;
            if (is_line_comment(tokens[k])) tail += '\n';
        }

        copy_run(out, text, copied, tokens[i].start, runs);
        const char first_byte = head.empty() ? text[expression_start] : head.front();
        if (!out.empty() && would_fuse(out.back(), first_byte)) out.push_back(' ');
        out += head;
        copied = expression_start;
        stack.push_back(OpenCast{*call, expression_start + expression.size(), std::move(tail)});
        i = call->open + 1;
    }
    if (!rewritten) return copied_whole(text, runs);
    copy_run(out, text, copied, text.size(), runs);
    return out;
}

}  // namespace braxwell
