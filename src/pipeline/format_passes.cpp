#include "pipeline/format_passes.hpp"

#include <optional>
#include <vector>

#include "vocab/type_names.hpp"
#include "ir/stmt.hpp"
#include "text/scan.hpp"
#include "sql_ddl/general.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "base/unicode.hpp"

namespace braxwell {

std::optional<std::string> format_generic_statement(std::string_view text, const FormatOptions& /*options*/) {
    const std::string collapsed = collapse_whitespace(text);
    if (collapsed.empty()) return std::string();
    const bool had_semicolon = collapsed.back() == ';';
    std::string_view body = collapsed;
    if (had_semicolon) {
        // Only one ";" comes off: a statement ending in ";;" keeps the other.
        body = trim_unicode_end(body.substr(0, body.size() - 1));
        if (body.empty()) return std::string();
    }
    std::string result;
    if (auto utility = sql_ddl::format_utility_statement(body)) {
        result = std::move(*utility);
    } else {
        result = ir::format_query_statement(body);
    }
    if (had_semicolon) {
        const std::string_view tail = trim_unicode_end(result);
        if (tail.empty() || tail.back() != ';') result += ';';
    }
    return result;
}

namespace {

bool is_cast_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::size_t skip_cast_space(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_cast_space(text[pos])) ++pos;
    return pos;
}

bool ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The end of the word "regclass" (any ASCII case) cast onto a literal that
// ends at pos: blanks, "::", blanks, then the word, which must stand alone.
std::optional<std::size_t> regclass_cast_end(std::string_view text, std::size_t pos) {
    pos = skip_cast_space(text, pos);
    if (text.substr(pos, 2) != "::") return std::nullopt;
    pos = skip_cast_space(text, pos + 2);
    const auto word = word_at(text, pos);
    if (!word || !match_keyword_at(text, pos, "regclass")) return std::nullopt;
    return word->end;
}

// The content of a regclass literal written as a name: plain parts folded
// and quoted, quoted parts kept as written. Nothing when the content is not
// a dotted name.
std::optional<std::string> regclass_name(std::string_view content) {
    std::string out;
    std::size_t pos = 0;
    if (content.empty()) return std::nullopt;
    while (true) {
        if (pos >= content.size()) return std::nullopt;  // empty part
        const unsigned char first = static_cast<unsigned char>(content[pos]);
        if (first == '"') {
            std::size_t end = pos + 1;
            bool closed = false;
            while (end < content.size()) {
                if (content[end] == '"') {
                    if (end + 1 < content.size() && content[end + 1] == '"') {
                        end += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++end;
            }
            if (!closed) return std::nullopt;
            out.append(content.substr(pos, end + 1 - pos));
            pos = end + 1;
        } else if (ascii_letter(first) || first == '_' || first >= 0x80) {
            out.push_back('"');
            while (pos < content.size()) {
                const unsigned char c = static_cast<unsigned char>(content[pos]);
                if (ascii_letter(c)) {
                    out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
                } else if ((c >= '0' && c <= '9') || c == '_' || c == '$' || c >= 0x80) {
                    out.push_back(static_cast<char>(c));
                } else {
                    break;
                }
                ++pos;
            }
            out.push_back('"');
        } else {
            return std::nullopt;
        }
        if (pos == content.size()) return out;
        if (content[pos] != '.') return std::nullopt;
        out.push_back('.');
        ++pos;
    }
}

}  // namespace

std::string run_format_passes(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    bool rewritten = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto segment = scan_segment(text, pos);
        if (!segment) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const std::size_t end = segment->end;
        pos = end;
        if (segment->kind != SegmentKind::StringLiteral || end - start < 2 || text[end - 1] != '\'') continue;
        // An escape string constant (E'...') is left alone.
        if (start > 0 && (text[start - 1] == 'e' || text[start - 1] == 'E')) continue;
        const auto cast_end = regclass_cast_end(text, end);
        if (!cast_end) continue;
        const std::string_view content = text.substr(start + 1, end - start - 2);
        const auto name = regclass_name(content);
        out.append(text.substr(copied, start - copied));
        out += '\'';
        if (name) {
            out += *name;
        } else {
            out.append(content);
        }
        out += "'::regclass";
        copied = *cast_end;
        rewritten = true;
    }
    if (!rewritten) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

std::string unwrap_index_where(std::string_view text) {
    const auto where = find_top_level_keyword(text, "where");
    if (!where) return std::string(text);
    const std::string_view after = text.substr(*where + 5);
    const bool semicolon = trim_unicode_end(after).ends_with(';');
    std::string_view condition = trim_unicode(after);
    while (condition.ends_with(';')) condition.remove_suffix(1);
    condition = trim_unicode(condition);

    std::string_view unwrapped = condition;
    if (condition.size() >= 2 && condition.front() == '(' && condition.back() == ')') {
        // The pair goes only when the first group closes at the very end:
        // "(a) or (b)" keeps its brackets.
        long depth = 0;
        std::size_t pos = 0;
        while (pos < condition.size()) {
            if (const auto segment = scan_segment(condition, pos)) {
                pos = segment->end;
                continue;
            }
            const char c = condition[pos];
            if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                if (--depth == 0) {
                    if (pos + 1 == condition.size()) {
                        unwrapped = trim_unicode(condition.substr(1, condition.size() - 2));
                    }
                    break;
                }
            }
            ++pos;
        }
    }
    if (unwrapped == condition) return std::string(text);
    std::string rebuilt(trim_unicode_end(text.substr(0, *where)));
    rebuilt += " where ";
    rebuilt += unwrapped;
    if (semicolon) rebuilt += ';';
    return rebuilt;
}

std::optional<std::string> format_create_index(std::string_view text, const FormatOptions& /*options*/) {
    return ir::format_query_statement(unwrap_index_where(text));
}

namespace {

constexpr std::size_t NO_TOKEN = static_cast<std::size_t>(-1);

bool is_line_comment(const Token& t) {
    return t.kind == TokenKind::Comment && t.text.size() >= 2 && t.text[0] == '-' && t.text[1] == '-';
}

// The word cast somewhere in the text, ignoring ASCII case: without it no
// token needs to be looked at.
bool mentions_cast(std::string_view text) {
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if ((text[i] | 0x20) == 'c' && (text[i + 1] | 0x20) == 'a' && (text[i + 2] | 0x20) == 's' &&
            (text[i + 3] | 0x20) == 't') {
            return true;
        }
    }
    return false;
}

bool is_name_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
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
    std::vector<std::size_t> prev_code, next_code;  // nearest code token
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
    if (!token_spells(t, "cast") || (t.start < text.size() && text[t.start] == '"')) return std::nullopt;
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
    return std::string(trim_unicode(out));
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
std::string normalize_cast_types(std::string_view text) {
    if (!mentions_cast(text)) return std::string(text);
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
            out.append(text.substr(copied, done.expression_end - copied));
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
        const std::string_view expression = trim_unicode(text.substr(start, tokens[call->as].start - start));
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

        out.append(text.substr(copied, tokens[i].start - copied));
        const char first_byte = head.empty() ? text[expression_start] : head.front();
        if (!out.empty() && would_fuse(out.back(), first_byte)) out.push_back(' ');
        out += head;
        copied = expression_start;
        stack.push_back(OpenCast{*call, expression_start + expression.size(), std::move(tail)});
        i = call->open + 1;
    }
    if (!rewritten) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace braxwell
