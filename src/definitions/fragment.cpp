#include "definitions/fragment.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "ir/expr.hpp"
#include "ir/expr_layout.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Position = std::ptrdiff_t;

// What the rules read about the run: every word in lower case (computed
// once per token) and the words of the context phrase, which stand before
// position 0.
struct Fragment {
    std::span<const Token* const> tokens;
    std::string_view source;
    std::span<const std::string_view> bare_words;
    std::vector<std::string> phrase_words;
    std::optional<std::string_view> last_phrase_piece;
    // The lower-cased text of each keyword or identifier token, nothing for
    // other tokens: a view of the token's own text when that is lower case
    // already (the usual case), else of its lowered copy in `lowered`.
    std::vector<std::optional<std::string_view>> words;
    std::vector<std::string> lowered;
    // Index of the first word "rename" in the run, or the run's length.
    std::size_t first_rename = 0;
    bool mapping = false;
    // Whether each word of the run so far stands as a name: written
    // quoted, or bare after a word that names what follows it. Filled in
    // as the run is written, left to right.
    std::vector<bool> named;

    std::optional<std::string_view> word(Position p) const {
        if (p < 0) {
            const Position index = static_cast<Position>(phrase_words.size()) + p;
            if (index < 0) return std::nullopt;
            return std::string_view(phrase_words[static_cast<std::size_t>(index)]);
        }
        const auto index = static_cast<std::size_t>(p);
        return index < words.size() ? words[index] : std::nullopt;
    }
    const Token* token(Position p) const {
        return p >= 0 && static_cast<std::size_t>(p) < tokens.size() ? tokens[static_cast<std::size_t>(p)] : nullptr;
    }
    // The token after position p is "(" (p is never below -1).
    bool opens_after(Position p) const { return is_punct_at(tokens, static_cast<std::size_t>(p + 1), "("); }
    bool is_bare_word(std::string_view w) const { return is_one_of(w, bare_words); }
    bool phrase_has(std::string_view w) const {
        return std::find(phrase_words.begin(), phrase_words.end(), w) != phrase_words.end();
    }
};

// Fills in the words of the phrase and of the run. The words point into
// `f` itself, so it is filled where it stays.
void read_words(Fragment& f, std::optional<std::string_view> phrase) {
    const std::span<const Token* const> tokens = f.tokens;
    f.first_rename = tokens.size();
    f.lowered.resize(tokens.size());
    if (phrase) {
        std::size_t start = 0;
        while (true) {
            const std::size_t blank = phrase->find(' ', start);
            f.phrase_words.push_back(to_lower_unicode(phrase->substr(start, blank - start)));
            if (blank == std::string_view::npos) break;
            start = blank + 1;
        }
        f.last_phrase_piece = phrase->substr(start);
        f.mapping = phrase->find("mapping") != std::string_view::npos;
    }
    f.words.resize(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!is_word_token(*tokens[i])) continue;
        const std::string_view text = tokens[i]->text;
        const bool lower = std::all_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && (c < 'A' || c > 'Z');
        });
        if (!lower) f.lowered[i] = to_lower_unicode(text);
        const std::string_view w = lower ? text : std::string_view(f.lowered[i]);
        f.words[i] = w;
        if (w == "mapping") f.mapping = true;
        if (f.first_rename == tokens.size() && w == "rename") f.first_rename = i;
    }
}

// In a mapping (ALTER TEXT SEARCH CONFIGURATION ... MAPPING), the words of
// a list after WITH or REPLACE name dictionaries.
bool names_a_dictionary(const Fragment& f, Position i) {
    Position k = i - 1;
    while (true) {
        if (k == -1) return f.last_phrase_piece == "replace" || f.last_phrase_piece == "with";
        const Token& t = *f.token(k);
        if (t.kind == TokenKind::Punct) {
            if (k >= 1 && t.text == "," && is_word_token(*f.token(k - 1))) {
                k -= 2;
                continue;
            }
            return false;
        }
        if (is_word_token(t)) {
            const std::string_view w = *f.word(k);
            return w == "replace" || w == "with";
        }
        return false;
    }
}

bool identifier_is_bare(const Fragment& f, Position i, std::string_view w, Position open);

// The words after which a keyword in its own role names what follows it.
constexpr std::array<std::string_view, 9> NAME_BEFORE_WORDS = {
    "column", "schema", "listen", "notify", "inherit", "unlisten", "partition", "constraint", "tablespace",
};

// The word at i was written as a name (the run is written up to i).
bool word_stands_as_name(const Fragment& f, Position i) {
    return i >= 0 && static_cast<std::size_t>(i) < f.named.size() && f.named[static_cast<std::size_t>(i)];
}

// The words before i that IF EXISTS or IF NOT EXISTS right before it take up.
Position exists_words_before(const Fragment& f, Position i) {
    if (f.word(i - 1) != "exists") return 0;
    return f.word(i - 2) == "not" ? 3 : 2;
}

// A word written bare at i is a name all the same: after a word in its own
// role that puts a name after it (ALTER FUNCTION notify, COLLATE schema,
// OWNER TO notify, REFERENCES cluster, ALTER COLUMN inherit, DROP ATTRIBUTE
// IF EXISTS notify), or, being such a word, after the DROP or ALTER of a
// column (DROP notify CASCADE), which takes no such word but COLUMN and
// CONSTRAINT; the ALTER or DROP that begins a statement is its head.
bool bare_word_is_name(const Fragment& f, Position i, std::string_view w) {
    const Position at = i - 1 - exists_words_before(f, i);
    const auto before = f.word(at);
    if (!before || word_stands_as_name(f, at)) return false;
    if (is_one_of(*before, {"function", "procedure", "routine", "collate", "to", "references", "attribute", "reset"}) ||
        is_one_of(*before, NAME_BEFORE_WORDS)) {
        return true;
    }
    const bool head = at == 0 && f.phrase_words.empty();
    return (*before == "drop" || *before == "alter") && !head && is_one_of(w, NAME_BEFORE_WORDS) && w != "column" &&
           w != "constraint";
}

// The words before a keyword that make it a name (after IF EXISTS or IF NOT
// EXISTS, which are stepped over).
bool context_names_keyword(const Fragment& f, Position i, std::string_view w) {
    const Position skip = exists_words_before(f, i);
    const auto w1 = f.word(i - 1 - skip);
    const auto w2 = f.word(i - 2 - skip);
    if (!w1) return false;
    // A word written as a name puts no name after it: in quotes (a table
    // named notify), an identifier that no word around it makes a keyword
    // (a table named tablespace, where SET TABLESPACE is one), or a keyword
    // that stands as a name (a column named notify before CASCADE).
    if (const Token* before = f.token(i - 1 - skip);
        before != nullptr &&
        (quoted_in_source(f.source, *before) || word_stands_as_name(f, i - 1 - skip) ||
         (before->kind == TokenKind::Identifier && !identifier_is_bare(f, i - 1 - skip, *w1, -1)))) {
        return false;
    }
    // CLUSTER ON names an index; a table named cluster (REFERENCES cluster
    // ON DELETE) puts no name after its ON.
    if (*w1 == "on") return w2 == "cluster" && !word_stands_as_name(f, i - 2 - skip);
    if (*w1 == "to") {
        return w2 == "owner" || f.first_rename < static_cast<std::size_t>(i) || f.phrase_has("rename");
    }
    if (*w1 == "role") return w2 && is_one_of(*w2, {"session", "local", "set"}) && w != "none";
    if (is_one_of(*w1, NAME_BEFORE_WORDS)) return true;
    if (*w1 == "method") return w2 == "access";
    if (*w1 == "rename") return f.word(i + 1) == "to";
    if (*w1 == "authorization") return w2 == "session";
    return false;
}

bool keyword_is_quoted(const Fragment& f, Position i, std::string_view w) {
    if (f.opens_after(i) && !is_one_of(w, PARENTHESIS_KEYWORDS) && !ir::is_special_syntax_function(w) &&
        !ir::is_unquoted_function_name(w)) {
        return true;
    }
    if (f.mapping && names_a_dictionary(f, i)) return true;
    const KeywordCategory category = keyword_category(w);
    if (category == KeywordCategory::TypeFuncName || category == KeywordCategory::Reserved) return false;
    if (w == "if") {
        const auto next = f.word(i + 1);
        if (next == "not" || next == "exists") return false;
    }
    return context_names_keyword(f, i, w);
}

// An identifier that the words around it show to be an option word of a
// clause (SET STORAGE EXTERNAL, NO CYCLE, INITIALLY DEFERRED).
bool is_option_word(const Fragment& f, Position i, std::string_view w) {
    const auto prev = f.word(i - 1);
    const auto next = f.word(i + 1);
    if (w == "data") return prev == "set" && next == "type";
    if (is_one_of(w, {"main", "plain", "external", "extended"})) return prev == "storage";
    if (w == "oids") return prev == "without";
    if (w == "check") return f.opens_after(i);
    if (w == "level") return prev == "row";
    if (w == "force") return next == "row";
    if (is_one_of(w, {"start", "cache", "cycle", "minvalue", "maxvalue", "increment"})) {
        return prev == "no" || prev == "set";
    }
    if (is_one_of(w, {"logged", "storage", "compression"})) return prev == "set";
    if (w == "access") return prev == "set" && next == "method";
    if (w == "method") return prev == "access";
    if (w == "attach" || w == "detach") return next == "partition";
    if (w == "replica") {
        return (next && is_one_of(*next, {"rule", "trigger", "identity"})) || prev == "disable" || prev == "enable";
    }
    if (w == "cluster") return prev == "without" || next == "on";
    if (w == "inherit") return prev == "no";
    if (w == "deferred" || w == "immediate") return prev == "initially";
    if (w == "expression") return prev == "drop" || prev == "set";
    if (w == "tablespace") return prev == "index" || prev == "set";
    return false;
}

// An option name of an OPTIONS (...) list: the enclosing "(", at index
// `open` (-1: none), follows the word options, and the identifier starts an
// item (after "(", "," or an ADD, SET or DROP).
bool is_option_name(const Fragment& f, Position i, Position open) {
    // After REFERENCES the word names a table, whose columns the list holds.
    if (open < 0 || f.word(open - 1) != "options" || f.word(open - 2) == "references") return false;
    const Token& before = *f.token(i - 1);
    if (!is_word_token(before)) return true;
    const std::string_view w = *f.word(i - 1);
    return w == "add" || w == "set" || w == "drop";
}

bool identifier_is_bare(const Fragment& f, Position i, std::string_view w, Position open) {
    if (quoted_in_source(f.source, *f.token(i))) return false;
    if (is_bare_reserved_identifier(*f.token(i))) return true;
    if (is_option_word(f, i, w)) return true;
    if (f.is_bare_word(w)) return true;
    if (is_option_name(f, i, open)) return true;
    return f.opens_after(i) && ir::is_special_syntax_function(w);
}

// A "+" or "-" that belongs to the number after it.
bool is_unary_sign(const Fragment& f, Position i) {
    const Token& op = *f.token(i);
    if (op.text != "+" && op.text != "-") return false;
    const Token* next = f.token(i + 1);
    if (next == nullptr || next->kind != TokenKind::Number) return false;
    if (i == 0) return true;
    const Token& before = *f.token(i - 1);
    switch (before.kind) {
        case TokenKind::Keyword:
        case TokenKind::DollarQuoted:
        case TokenKind::Operator:
        case TokenKind::Whitespace:
        case TokenKind::Comment:
            return true;
        case TokenKind::Punct:
            return before.text != ")";
        case TokenKind::Identifier:
            return !quoted_in_source(f.source, before) && f.is_bare_word(*f.word(i - 1));
        default:
            return false;
    }
}

void separate(std::string& out) {
    if (!out.empty() && out.back() != ' ' && out.back() != '(') out.push_back(' ');
}

void drop_one_blank(std::string& out) {
    if (!out.empty() && out.back() == ' ') out.pop_back();
}

}  // namespace

std::string format_sql_fragment(std::span<const Token* const> tokens, std::string_view source,
                                std::optional<std::string_view> phrase, std::span<const std::string_view> bare_words) {
    Fragment f{tokens, source, bare_words, {}, std::nullopt, {}, {}, 0, false, {}};
    read_words(f, phrase);
    f.named.assign(tokens.size(), false);
    std::string out;
    // Room for the text as written, with its quotes and blanks to come.
    if (!tokens.empty() && tokens.back()->end >= tokens.front()->start)
        out.reserve(tokens.back()->end - tokens.front()->start + 3 * tokens.size());
    // The lower-cased word just written bare, if the last token was one.
    std::optional<std::string_view> bare_word;
    bool glue = false;
    // Indexes of the "(" not yet closed, innermost last: the enclosing "("
    // of an identifier without walking back over the run for each one.
    std::vector<Position> open_parens;

    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const Token& token = *tokens[index];
        const auto i = static_cast<Position>(index);
        switch (token.kind) {
            case TokenKind::Keyword: {
                separate(out);
                const std::string_view w = *f.words[index];
                if (keyword_is_quoted(f, i, w)) {
                    out += quote_identifier(w);
                    bare_word.reset();
                    f.named[index] = true;
                } else {
                    out += w;
                    bare_word = w;
                    f.named[index] = bare_word_is_name(f, i, w);
                }
                break;
            }
            case TokenKind::Identifier: {
                separate(out);
                const std::string_view w = *f.words[index];
                const Position open = open_parens.empty() ? -1 : open_parens.back();
                if (identifier_is_bare(f, i, w, open)) {
                    out += w;
                    bare_word = w;
                    f.named[index] = bare_word_is_name(f, i, w);
                } else {
                    out += quote_identifier(token.text);
                    bare_word.reset();
                    f.named[index] = true;
                }
                break;
            }
            case TokenKind::QualifiedName:
                separate(out);
                out += join_quoted_name_parts(token.parts);
                bare_word.reset();
                break;
            case TokenKind::StringLiteral:
            case TokenKind::DollarQuoted:
                separate(out);
                out += token_text(token);
                bare_word.reset();
                break;
            case TokenKind::Number:
                if (!glue) separate(out);
                out += token.text;
                glue = false;
                bare_word.reset();
                break;
            case TokenKind::Operator:
                if (is_unary_sign(f, i)) {
                    separate(out);
                    out += token.text;
                    glue = true;
                } else if (token.text == "::") {
                    out += token.text;
                } else {
                    if (!out.empty() && out.back() != ' ' && out.back() != '.') out.push_back(' ');
                    out += token.text;
                    out.push_back(' ');
                }
                bare_word.reset();
                break;
            case TokenKind::Punct: {
                const std::string_view c = token.text;
                if (c == ";") break;
                if (c == "(") {
                    if (!(bare_word && is_one_of(*bare_word, SIZED_TYPE_WORDS))) separate(out);
                    open_parens.push_back(i);
                } else if (c == ")" || c == "," || c == "[" || c == "]") {
                    drop_one_blank(out);
                    if (c == ")" && !open_parens.empty()) open_parens.pop_back();
                } else if (c == "." && f.token(i + 1) != nullptr && f.token(i + 1)->kind == TokenKind::Operator) {
                    drop_one_blank(out);
                } else if (c == "." && index > 0 && tokens[index - 1]->is(TokenKind::Punct, ".") &&
                           tokens[index - 1]->end == token.start) {
                    // ".." is one token to PostgreSQL, ". ." two.
                } else {
                    separate(out);
                }
                out += c;
                bare_word.reset();
                break;
            }
            case TokenKind::Whitespace:
            case TokenKind::Comment:
                break;
        }
    }
    return std::string(trim_sql_space(out));
}

std::string token_range_text(std::span<const Token* const> tokens, std::size_t first, std::size_t end,
                             std::string_view source) {
    if (end <= first || end > tokens.size()) return {};
    const std::size_t start = tokens[first]->start;
    const std::size_t stop = tokens[end - 1]->end;
    if (stop <= start || stop > source.size()) return {};
    return collapse_whitespace(source.substr(start, stop - start));
}

}  // namespace braxwell::sql_ddl
