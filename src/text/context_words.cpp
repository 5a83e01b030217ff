// Words that become keywords in context: interval fields, normal forms, the
// words of XML and JSON calls, ESCAPE after a LIKE pattern, and the like.
#include "text/context_words.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "text/keywords.hpp"
#include "text/scan.hpp"

namespace braxwell {

namespace {

enum class ContextWord : std::uint8_t {
    None,
    Field,       // day, year, hour, month, minute, second
    NormalForm,  // nfc, nfd, nfkc, nfkd
    Normalized,
    Unknown,
    Document,
    Content,
    Name,
    Version,
    Standalone,
    Yes,
    Passing,
    Ref,
    Indent,
    Uescape,
    Escape,
    Deferral,  // deferred, immediate
    Ties,
    Others,
    Search,
};

struct ContextEntry {
    std::string_view word;
    ContextWord kind;
};

// clang-format off
constexpr std::array<ContextEntry, 28> CONTEXT_WORDS = {{
    {"day", ContextWord::Field},           {"year", ContextWord::Field},
    {"hour", ContextWord::Field},          {"month", ContextWord::Field},
    {"minute", ContextWord::Field},        {"second", ContextWord::Field},
    {"nfc", ContextWord::NormalForm},      {"nfd", ContextWord::NormalForm},
    {"nfkc", ContextWord::NormalForm},     {"nfkd", ContextWord::NormalForm},
    {"normalized", ContextWord::Normalized}, {"unknown", ContextWord::Unknown},
    {"document", ContextWord::Document},   {"content", ContextWord::Content},
    {"name", ContextWord::Name},           {"version", ContextWord::Version},
    {"standalone", ContextWord::Standalone}, {"yes", ContextWord::Yes},
    {"passing", ContextWord::Passing},     {"ref", ContextWord::Ref},
    {"indent", ContextWord::Indent},       {"uescape", ContextWord::Uescape},
    {"escape", ContextWord::Escape},       {"deferred", ContextWord::Deferral},
    {"immediate", ContextWord::Deferral},  {"ties", ContextWord::Ties},
    {"others", ContextWord::Others},       {"search", ContextWord::Search},
}};
// clang-format on

// Per length, the first letters of the context words of that length.
constexpr std::size_t LONGEST_CONTEXT_WORD = 10;
constexpr std::array<std::uint32_t, LONGEST_CONTEXT_WORD + 1> CONTEXT_WORD_STARTS = [] {
    std::array<std::uint32_t, LONGEST_CONTEXT_WORD + 1> starts{};
    for (const ContextEntry& e : CONTEXT_WORDS) starts[e.word.size()] |= first_letter_bit(e.word.front());
    return starts;
}();

ContextWord context_word(std::string_view word) {
    if (word.size() < 3 || word.size() > LONGEST_CONTEXT_WORD) return ContextWord::None;
    if ((CONTEXT_WORD_STARTS[word.size()] & first_letter_bit(word.front())) == 0) return ContextWord::None;
    for (const ContextEntry& e : CONTEXT_WORDS) {
        if (e.word.size() == word.size() && e.word.front() == word.front() && e.word == word) return e.kind;
    }
    return ContextWord::None;
}

bool has_neighbour_text(const Token* t) {
    return t != nullptr &&
           (t->kind == TokenKind::Keyword || t->kind == TokenKind::Identifier || t->kind == TokenKind::Punct);
}

// The neighbour text of t (ASCII case ignored) equals lower.
bool neighbour_is(const Token* t, std::string_view lower) {
    return has_neighbour_text(t) && ascii_iequals(t->text, lower);
}

// A token that ends in a psql variable of the name, written bare: the word
// where psql leaves the variable unset (a[1:interval '1' day]).
bool reads_as(const Token* t, std::string_view lower) {
    return t != nullptr && bare_psql_variable_word(t->kind, t->text) == lower;
}

// A token that ends in a variable named interval with the string constant that
// touches it (a[1:interval'1' day]): the typed constant INTERVAL '1' there.
bool reads_interval_constant(const Token* t) {
    if (t == nullptr || !holds_psql_variable(t->kind, t->text) || !t->text.ends_with('\'')) return false;
    constexpr std::string_view VARIABLE = ":interval'";
    for (std::size_t at = t->text.find(':'); at != std::string::npos; at = t->text.find(':', at + 1)) {
        if (at + VARIABLE.size() > t->text.size() || !ascii_iequals(t->text.substr(at, VARIABLE.size()), VARIABLE)) {
            continue;
        }
        // The constant runs to the token's end: a doubled quote is one of it.
        const auto [end, closed] = scan_string_body(t->text, at + VARIABLE.size(), false);
        return closed && end == t->text.size();
    }
    return false;
}

bool is_string_token(const Token* t) { return t != nullptr && t->kind == TokenKind::StringLiteral; }

bool is_field_word(const Token* t) {
    return neighbour_is(t, "day") || neighbour_is(t, "year") || neighbour_is(t, "hour") || neighbour_is(t, "month") ||
           neighbour_is(t, "minute") || neighbour_is(t, "second");
}

bool is_normal_form_word(const Token* t) {
    return neighbour_is(t, "nfc") || neighbour_is(t, "nfd") || neighbour_is(t, "nfkc") || neighbour_is(t, "nfkd");
}

// The neighbours of a candidate word among the non-Whitespace tokens, and the
// innermost "(" that is still open before it (an index into that list).
struct Neighbours {
    const Token* prev1 = nullptr;
    const Token* prev2 = nullptr;
    const Token* prev3 = nullptr;
    const Token* next1 = nullptr;
    const Token* next2 = nullptr;
    const Token* before_open_paren = nullptr;  // the token before that "(", if any
    // A LIKE, ILIKE or SIMILAR TO stands earlier at this bracket level with
    // only what binds tighter than it since.
    bool after_like = false;
};

// Tokens after which an ESCAPE no longer belongs to a LIKE before them: list
// and statement separators, clause words, and the operators that bind less
// tightly than LIKE (an ESCAPE after "a like b and c" is a column label).
bool closes_like_operand(const Token& t) {
    if (t.kind == TokenKind::Punct) return t.text == "," || t.text == ";";
    if (t.kind == TokenKind::Operator) {
        return t.text == "=" || t.text == "<" || t.text == ">" || t.text == "<=" || t.text == ">=" || t.text == "<>" ||
               t.text == ":=" || t.text == "=>";
    }
    if (t.kind != TokenKind::Keyword) return false;
    static constexpr std::array<std::string_view, 30> WORDS = {
        "and",    "or",        "not",    "is",    "isnull", "notnull", "between", "in",     "as",    "from",
        "where",  "group",     "having", "order", "limit",  "offset",  "fetch",   "window", "union", "intersect",
        "except", "returning", "into",   "on",    "using",  "join",    "when",    "then",   "else",  "select"};
    return std::find(WORDS.begin(), WORDS.end(), t.text) != WORDS.end();
}

bool is_like_word(const Token& t) {
    return t.kind == TokenKind::Keyword && (t.text == "like" || t.text == "ilike" || t.text == "similar");
}

// A NOT where an operand starts (right after LIKE, after the TO of SIMILAR
// TO, after an operator) negates the operand that follows: it belongs to
// the pattern and closes nothing.
bool starts_operand_not(const Token& t, const Token* prev) {
    if (t.kind != TokenKind::Keyword || t.text != "not" || prev == nullptr) return false;
    return prev->kind == TokenKind::Operator || is_like_word(*prev) ||
           (prev->kind == TokenKind::Keyword && prev->text == "to");
}

bool promotes(ContextWord word, const Neighbours& n) {
    // A word after a "." names a field, whatever it is.
    if (n.prev1 != nullptr && n.prev1->is(TokenKind::Punct, ".")) return false;
    const bool after_is = neighbour_is(n.prev1, "is") || (neighbour_is(n.prev1, "not") && neighbour_is(n.prev2, "is"));
    const bool xml_open =
        neighbour_is(n.prev1, "(") && (neighbour_is(n.prev2, "xmlserialize") || neighbour_is(n.prev2, "xmlparse"));
    switch (word) {
        case ContextWord::None:
            return false;
        case ContextWord::Field:
            return neighbour_is(n.prev1, "interval") || reads_interval_constant(n.prev1) ||
                   (is_string_token(n.prev1) && (neighbour_is(n.prev2, "interval") || reads_as(n.prev2, "interval"))) ||
                   (neighbour_is(n.prev1, "to") && is_field_word(n.prev2));
        case ContextWord::NormalForm: {
            if (neighbour_is(n.next1, "normalized") && has_neighbour_text(n.prev1) &&
                (n.prev1->text.size() == 2 || n.prev1->text.size() == 3)) {
                return after_is;
            }
            // An argument of NORMALIZE(text, form).
            const Token* fn = n.before_open_paren;
            return neighbour_is(n.prev1, ",") && fn != nullptr &&
                   (fn->kind == TokenKind::Keyword || fn->kind == TokenKind::Identifier) &&
                   ascii_iequals(fn->text, "normalize");
        }
        case ContextWord::Normalized:
            return after_is ||
                   (is_normal_form_word(n.prev1) &&
                    (neighbour_is(n.prev2, "is") || (neighbour_is(n.prev2, "not") && neighbour_is(n.prev3, "is"))));
        case ContextWord::Unknown:
            return after_is;
        case ContextWord::Document: {
            const bool one_char_prev = has_neighbour_text(n.prev1) && n.prev1->text.size() == 1;
            return xml_open || (!one_char_prev && after_is);
        }
        case ContextWord::Content:
            return xml_open;
        case ContextWord::Name:
            return neighbour_is(n.prev1, "(") && neighbour_is(n.prev2, "xmlelement");
        case ContextWord::Version:
            return neighbour_is(n.prev1, ",") && (is_string_token(n.next1) || neighbour_is(n.next1, "no"));
        case ContextWord::Standalone:
            return neighbour_is(n.next1, "no") || neighbour_is(n.next1, "yes");
        case ContextWord::Yes:
            return neighbour_is(n.prev1, "standalone");
        case ContextWord::Passing:
            return neighbour_is(n.next1, "by");
        case ContextWord::Ref:
            return neighbour_is(n.prev1, "by");
        case ContextWord::Indent:
            return neighbour_is(n.prev2, "as");
        case ContextWord::Uescape:
            return is_string_token(n.next1);
        case ContextWord::Escape: {
            if (is_string_token(n.next1) || neighbour_is(n.next1, "null") ||
                (has_neighbour_text(n.next1) && is_string_token(n.next2))) {
                return true;
            }
            // The ESCAPE of a LIKE: after the pattern, before any operand.
            const Token* p = n.prev1;
            const bool after_pattern = p != nullptr && p->kind != TokenKind::Operator && !is_like_word(*p) &&
                                       !(p->kind == TokenKind::Keyword && (p->text == "to" || p->text == "escape")) &&
                                       (p->kind != TokenKind::Punct || p->text == ")" || p->text == "]");
            return n.after_like && after_pattern && n.next1 != nullptr;
        }
        case ContextWord::Deferral:
            return neighbour_is(n.prev1, "initially");
        case ContextWord::Ties:
            return neighbour_is(n.prev1, "exclude");
        case ContextWord::Others:
            return neighbour_is(n.prev1, "no") && neighbour_is(n.prev2, "exclude");
        case ContextWord::Search:
            return neighbour_is(n.prev1, "text") &&
                   (neighbour_is(n.next1, "parser") || neighbour_is(n.next1, "template") ||
                    neighbour_is(n.next1, "dictionary") || neighbour_is(n.next1, "configuration"));
    }
    return false;
}

}  // namespace

bool may_become_keyword(std::string_view word) { return context_word(word) != ContextWord::None; }

// Promotes context words to keywords. Runs in one forward pass over the
// non-Whitespace tokens; a stack of the open "(" stands in for walking back
// to the enclosing parenthesis, so the pass stays linear.
void promote_context_words(std::vector<Token>& tokens) {
    std::vector<std::size_t> code;  // indexes of the non-Whitespace tokens
    code.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Whitespace) code.push_back(i);
    }
    const auto at = [&](std::size_t k, std::ptrdiff_t offset) -> const Token* {
        const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(k) + offset;
        if (j < 0 || j >= static_cast<std::ptrdiff_t>(code.size())) return nullptr;
        return &tokens[code[static_cast<std::size_t>(j)]];
    };
    std::vector<std::size_t> open_parens;  // positions in code
    std::vector<char> like_open{0};        // per level: Neighbours::after_like (a byte each, not a bit)
    // What opened each level after the first: "(", "[" or 'c' for a CASE,
    // whose words close the operands of its own LIKEs only.
    std::vector<char> openers;
    const auto open_level = [&](char opener) {
        openers.push_back(opener);
        like_open.push_back(0);
    };
    const auto close_level = [&] {
        openers.pop_back();
        like_open.pop_back();
    };
    for (std::size_t k = 0; k < code.size(); ++k) {
        Token& t = tokens[code[k]];
        if (t.kind == TokenKind::Identifier && t.end - t.start == t.text.size()) {
            const ContextWord word = context_word(t.text);
            if (word != ContextWord::None) {
                Neighbours n{at(k, -1), at(k, -2), at(k, -3), at(k, 1), at(k, 2), nullptr, like_open.back() != 0};
                if (!open_parens.empty() && open_parens.back() > 0) {
                    n.before_open_paren = &tokens[code[open_parens.back() - 1]];
                }
                if (promotes(word, n)) t.kind = TokenKind::Keyword;
            }
        } else if (t.kind == TokenKind::Punct) {
            if (t.text == "(") {
                open_parens.push_back(k);
                open_level('(');
            } else if (t.text == ")" && !open_parens.empty()) {
                open_parens.pop_back();
                // A "[" or CASE left open inside the bracket ends with it.
                while (openers.back() != '(') close_level();
                close_level();
            } else if (t.text == "[") {
                open_level('[');
            } else if (t.text == "]" && !openers.empty() && openers.back() == '[') {
                close_level();
            }
        } else if (t.kind == TokenKind::Keyword) {
            if (t.text == "case") {
                open_level('c');
            } else if (t.text == "end" && !openers.empty() && openers.back() == 'c') {
                close_level();
            }
        }
        if (is_like_word(t)) {
            like_open.back() = 1;
        } else if (like_open.back() && closes_like_operand(t) && !starts_operand_not(t, at(k, -1))) {
            like_open.back() = 0;
        }
    }
}

}  // namespace braxwell
