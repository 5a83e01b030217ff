#include "plpgsql/engine.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "layout/layout.hpp"
#include "plpgsql/declare.hpp"
#include "plpgsql/statements.hpp"
#include "text/keywords.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::plpgsql {

bool is_plpgsql_reserved_word(std::string_view lower_word) {
    // pl_reserved_kwlist.h of PostgreSQL 17.
    static constexpr std::string_view RESERVED[] = {
        "all", "begin", "by",   "case", "declare", "else", "end",    "execute", "for", "foreach", "from", "if",
        "in",  "into",  "loop", "not",  "null",    "or",   "strict", "then",    "to",  "using",   "when", "while",
    };
    return is_one_of(lower_word, RESERVED);
}

std::optional<BlockLabel> read_block_label(std::span<const Token> tokens) {
    // Only the first three tokens matter: every statement is asked, so a
    // long one is not walked to its end.
    const auto open = next_significant(tokens, 0);
    if (!open || !tokens[*open].is(TokenKind::Operator, "<<")) return std::nullopt;
    const auto name = next_significant(tokens, *open + 1);
    if (!name) return std::nullopt;
    const auto close = next_significant(tokens, *name + 1);
    if (!close || !tokens[*close].is(TokenKind::Operator, ">>")) return std::nullopt;
    return BlockLabel{"<<" + sql_ddl::token_text(tokens[*name]) + ">>", *close + 1};
}

std::optional<std::string_view> context_source_text(const PlpgsqlBody& body, std::span<const Token> range) {
    if (range.empty() || body.tokens.empty()) return std::nullopt;
    // Only a run of the body's own list maps back to its text; std::less
    // orders pointers into unrelated lists too.
    const Token* first = body.tokens.data();
    const Token* last = first + body.tokens.size();
    const std::less<const Token*> before;
    if (before(range.data(), first) || !before(range.data(), last)) return std::nullopt;
    const auto offset = static_cast<std::size_t>(range.data() - first);
    if (range.size() > body.tokens.size() - offset) return std::nullopt;
    const std::size_t start = range.front().start;
    const std::size_t stop = range.back().end;
    if (start > stop || stop > body.text.size()) return std::nullopt;
    return body.text.substr(start, stop - start);
}

std::optional<std::size_t> next_significant(std::span<const Token> tokens, std::size_t from) {
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Whitespace) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> previous_significant(std::span<const Token> tokens, std::size_t before) {
    for (std::size_t i = std::min(before, tokens.size()); i-- > 0;) {
        if (tokens[i].kind != TokenKind::Whitespace) return i;
    }
    return std::nullopt;
}

std::vector<std::size_t> significant_token_indices(std::span<const Token> tokens, std::size_t from, std::size_t to) {
    std::vector<std::size_t> indices;
    const std::size_t end = std::min(to, tokens.size());
    if (from < end) indices.reserve(end - from);
    for (std::size_t i = from; i < to && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Whitespace) indices.push_back(i);
    }
    return indices;
}

std::vector<Token> tokens_at(std::span<const Token> tokens, std::span<const std::size_t> indices) {
    std::vector<Token> picked;
    picked.reserve(indices.size());
    for (const std::size_t i : indices) picked.push_back(tokens[i]);
    return picked;
}

namespace {

bool is_significant(const Token& token) { return token.kind != TokenKind::Whitespace; }

// The declarations of the section between DECLARE and BEGIN, each as the
// DECLARE formatter takes it (see SectionDeclaration). A word at the start
// of a declaration is the declared name wherever PL/pgSQL reads a name
// there, which is any word it does not reserve (count, on, session_user,
// ...): it is made a name, so that it is quoted like one. A further DECLARE
// where a declaration would begin declares nothing (PL/pgSQL lets a section
// repeat the word): the section is written under one. The word after a "%"
// stays bare as written: only a bare TYPE or ROWTYPE makes a type
// reference of the name before it.
std::vector<SectionDeclaration> section_declarations(const PlpgsqlBody& body, std::span<const Token> tokens) {
    std::vector<SectionDeclaration> declarations;
    std::string text;
    const Token* first_written = nullptr;  // the first token after the declared name
    const Token* last_written = nullptr;
    bool named = false;
    int brackets = 0;
    bool at_declaration_start = true;
    const Token* previous = nullptr;  // the last significant token
    const auto close = [&] {
        const std::string_view trimmed = trim_sql_space(text);
        if (!trimmed.empty() && trimmed != ";") {
            SectionDeclaration declaration{std::string(trimmed), {}};
            if (first_written != nullptr && last_written != nullptr && first_written->start <= last_written->end &&
                last_written->end <= body.text.size()) {
                declaration.written = body.text.substr(first_written->start, last_written->end - first_written->start);
            }
            declarations.push_back(std::move(declaration));
        }
        text.clear();
        first_written = last_written = nullptr;
        named = false;
    };
    for (const Token& token : tokens) {
        if (at_declaration_start && token_is_keyword(token, "declare")) continue;
        if (at_declaration_start && token.kind == TokenKind::Keyword &&
            !is_plpgsql_reserved_word(ascii_lowered(token.text))) {
            Token name = token;
            name.kind = TokenKind::Identifier;
            name.text = ascii_lowered(token.text);
            text += sql_ddl::token_text(name);
            at_declaration_start = false;
            named = true;
            continue;
        }
        if (!is_significant(token)) {
            text += token.text;
            continue;
        }
        if (at_declaration_start) named = token.kind == TokenKind::Identifier;
        const bool ends = brackets == 0 && token.is(TokenKind::Punct, ";");
        if (ends) {
            text += ';';
            close();
            at_declaration_start = true;
            previous = nullptr;
            continue;
        }
        // The declared name is a name whatever word it spells (CHECK too).
        text += at_declaration_start && named ? sql_ddl::quote_identifier(token.text)
                                              : declaration_token_text(token, previous);
        if (named && !at_declaration_start) {
            if (first_written == nullptr) first_written = &token;
            last_written = &token;
        }
        at_declaration_start = false;
        previous = &token;
        brackets += bracket_step(token);
    }
    close();
    return declarations;
}

// The exception handlers after EXCEPTION, each WHEN ... THEN line at
// depth + 1 and its statements at depth + 2.
std::optional<std::string> format_handlers(const PlpgsqlBody& body, std::span<const Token> tokens,
                                           std::uint32_t depth) {
    static constexpr std::string_view WHEN[] = {"when"};
    static constexpr std::string_view THEN[] = {"then"};
    const std::vector<std::size_t> starts = find_top_level_keywords(tokens, 0, WHEN);
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (starts.empty() || significant.empty() || significant.front() != starts.front()) return std::nullopt;
    std::string text;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : tokens.size();
        const std::span<const Token> handler = tokens.subspan(starts[k], end - starts[k]);
        const std::vector<std::size_t> then = find_top_level_keywords(handler, 0, THEN);
        if (then.empty()) return std::nullopt;
        const auto words = condition_words(handler.subspan(1, then.front() - 1));
        if (!words) return std::nullopt;
        std::string condition;
        for (const std::string& word : *words) {
            if (!condition.empty()) condition += ' ';
            condition += word;
        }
        const auto statements = format_plpgsql_statements(body, handler.subspan(then.front() + 1), depth + 2);
        if (!statements) return std::nullopt;
        if (k > 0) text += '\n';
        text += tabs(depth + 1) + "when " + condition + " then";
        if (!statements->empty()) text += "\n" + *statements;
    }
    return text;
}

}  // namespace

std::optional<std::string> format_plpgsql_block(const PlpgsqlBody& body, std::span<const Token> tokens,
                                                std::uint32_t depth) {
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (significant.size() < 2) return std::nullopt;
    const std::string indent = tabs(depth);

    std::string declarations;
    std::size_t begin = significant.front();
    if (token_is_keyword(tokens[begin], "declare")) {
        const auto found = std::find_if(significant.begin() + 1, significant.end(),
                                        [&](std::size_t i) { return token_is_keyword(tokens[i], "begin"); });
        if (found == significant.end()) return std::nullopt;
        const std::size_t declare = begin;
        begin = *found;
        declarations =
            format_declare_section(section_declarations(body, tokens.subspan(declare + 1, begin - declare - 1)));
        if (depth > 0 && !declarations.empty()) declarations = indent_block(declarations, indent) + "\n";
    }
    if (!token_is_keyword(tokens[begin], "begin")) return std::nullopt;

    const Token* label = nullptr;
    std::size_t end = significant.back();
    const Token& last = tokens[end];
    if (token_is_keyword(tokens[significant[significant.size() - 2]], "end") &&
        (last.kind == TokenKind::Keyword || last.kind == TokenKind::Identifier)) {
        label = &last;
        end = significant[significant.size() - 2];
    } else if (!token_is_keyword(last, "end")) {
        return std::nullopt;
    }
    if (end <= begin) return std::nullopt;

    const std::span<const Token> inside = tokens.subspan(begin + 1, end - begin - 1);
    static constexpr std::string_view EXCEPTION[] = {"exception"};
    const std::vector<std::size_t> candidates = find_top_level_keywords(inside, 0, EXCEPTION);
    const std::optional<std::size_t> exception = find_exception_section(candidates, inside);
    const std::span<const Token> statement_part = exception ? inside.first(*exception) : inside;

    std::string text = indent + "begin";
    const auto statements = format_plpgsql_statements(body, statement_part, depth + 1);
    if (!statements) return std::nullopt;
    if (!statements->empty()) text += "\n" + *statements;
    if (exception) {
        const auto handlers = format_handlers(body, inside.subspan(*exception + 1), depth);
        if (!handlers) return std::nullopt;
        text += "\n" + indent + "exception\n" + *handlers;
    }
    text += "\n" + indent + "end" + format_end_label(label);
    if (declarations.empty()) return text;
    return indent + "declare\n" + declarations + text;
}

std::optional<std::string> format_plpgsql_statements(const PlpgsqlBody& body, std::span<const Token> tokens,
                                                     std::uint32_t depth) {
    // Every nested block, loop and branch comes back here: past the limit
    // the body is kept rather than the stack risked.
    const NestingGuard guard(Nesting::Plpgsql);
    if (guard.too_deep()) return std::nullopt;
    std::string text;
    BlockTracker tracker;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        const bool top_level = tracker.level == 0 && tracker.brackets == 0;
        if (top_level && tokens[i].is(TokenKind::Punct, ";")) {
            const auto statement = format_plpgsql_statement(body, tokens.subspan(start, i - start), depth);
            if (!statement) return std::nullopt;
            if (!text.empty()) text += '\n';
            text += *statement;
            start = i + 1;
            ++i;
            continue;
        }
        i = track_block_token(tracker, tokens, i).next;
    }
    if (tracker.level != 0) return std::nullopt;
    if (next_significant(tokens, start)) return std::nullopt;
    return text;
}

namespace {

// How the scanners read a word of a dotted name. PL/pgSQL's scanner joins
// a dotted name only of words it does not reserve: NEW.end is the variable
// NEW, then ".end", a field the SQL text selects, and if.f names no
// variable for it, where NEW."end" and "if".f are one name each, which
// PL/pgSQL looks up itself (a field of a record it makes a variable of).
// SQL's grammar takes no word it reserves bare before a "." (and.f, user.f
// do not parse). Either way the word, bare or quoted, makes a body that
// compiles to another tree, or one that compiles where the other does not.
struct DottedWord {
    bool pl_reserved = false;   // a word PL/pgSQL reserves
    bool sql_reserved = false;  // a word SQL reserves, or keeps for types and functions
};

// The kind of the word of the text from start up to end (its quotes
// included when quoted). A quoted word counts only in lower case: only so
// does it spell the bare word.
DottedWord dotted_word_kind(std::string_view text, std::size_t start, std::size_t end, bool quoted) {
    if (quoted) {
        ++start;
        --end;
    }
    std::array<char, LONGEST_KEYWORD> lower{};
    const std::size_t length = end - start;
    if (length < 2 || length > lower.size() || !is_name_start_byte(text[start])) return {};
    for (std::size_t k = 0; k < length; ++k) {
        const char c = text[start + k];
        if (quoted && ((c >= 'A' && c <= 'Z') || !is_name_byte(c))) return {};
        lower[k] = ascii_lower(c);
    }
    const std::string_view word(lower.data(), length);
    const KeywordCategory category = keyword_category(word);
    return DottedWord{is_plpgsql_reserved_word(word),
                      category == KeywordCategory::Reserved || category == KeywordCategory::TypeFuncName};
}

// A word whose quotes change how a dotted name is read (see DottedWord):
// a word PL/pgSQL reserves joined by a "." (not a ".." range) to a name, a
// parameter or another such word before or after it, or a word SQL
// reserves that begins a dotted name. Where and how it is written.
struct WordByDot {
    std::size_t start = 0;
    std::size_t end = 0;
    bool quoted = false;
};

// Every such word of the text's code, in order.
std::vector<WordByDot> words_by_dots(std::string_view text) {
    // The scanner's items as far as a dotted name goes: a word (or a
    // parameter), a lone ".", anything else.
    enum class Kind : std::uint8_t { Other, Dot, Word };
    struct Item {
        Kind kind = Kind::Other;
        DottedWord word;
        WordByDot at;
        bool found = false;
    };
    std::vector<WordByDot> found;
    // The last two items, the newest last.
    std::array<Item, 2> window{};
    const auto add = [&](Item next) {
        Item& earlier = window[0];
        const Item& dot = window[1];
        if (dot.kind == Kind::Dot && next.kind == Kind::Word && earlier.kind == Kind::Word && !earlier.found) {
            // A word before a "." and a name.
            if (earlier.word.pl_reserved) {
                found.push_back(earlier.at);
                earlier.found = true;
            }
        }
        if (next.kind == Kind::Word && next.word.pl_reserved && dot.kind == Kind::Dot && earlier.kind == Kind::Word) {
            // A word after a name and a ".".
            found.push_back(next.at);
            next.found = true;
        }
        window[0] = window[1];
        window[1] = next;
    };
    // A word SQL reserves that begins a dotted name: the item before it is
    // no ".", the one after it is. A name%TYPE or %ROWTYPE is PL/pgSQL's
    // to read, never SQL's: its first word is left as the layout writes it.
    bool after_dot = false;
    std::optional<WordByDot> first_part;
    bool in_dotted_name = false;  // first_part is followed by a "."
    RunCache runs;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        Item item;
        std::size_t end = pos + 1;
        if (const auto segment = scan_segment(text, pos, runs)) {
            end = std::max(segment->end, pos + 1);
            if (segment->kind == SegmentKind::LineComment || segment->kind == SegmentKind::BlockComment) {
                pos = end;
                continue;
            }
            if (segment->kind == SegmentKind::QuotedIdentifier && segment->terminated && c == '"') {
                item = Item{Kind::Word, dotted_word_kind(text, pos, end, true), WordByDot{pos, end, true}};
            }
        } else if (is_ascii_space(c)) {
            ++pos;
            continue;
        } else if (c == '.') {
            end = std::min(text.find_first_not_of('.', pos), text.size());
            if (end == pos + 1) item.kind = Kind::Dot;
        } else if (is_name_byte(c)) {
            while (end < text.size() && is_name_byte(text[end])) ++end;
            if (is_name_start_byte(c)) {
                item = Item{Kind::Word, dotted_word_kind(text, pos, end, false), WordByDot{pos, end, false}};
            } else if (c == '$') {
                item.kind = Kind::Word;
            }
        }
        if (first_part) {
            const bool goes_on = in_dotted_name ? (after_dot ? item.kind == Kind::Word : item.kind == Kind::Dot)
                                                : item.kind == Kind::Dot;
            if (goes_on) {
                in_dotted_name = true;
            } else {
                if (in_dotted_name && c != '%') found.push_back(*first_part);
                first_part.reset();
                in_dotted_name = false;
            }
        }
        if (!first_part && !after_dot && item.kind == Kind::Word && item.word.sql_reserved) {
            first_part = item.at;
        }
        after_dot = item.kind == Kind::Dot;
        add(item);
        pos = end;
    }
    if (first_part && in_dotted_name) found.push_back(*first_part);
    std::sort(found.begin(), found.end(), [](const WordByDot& a, const WordByDot& b) { return a.start < b.start; });
    return found;
}

// Whether some "." of the text has a word right before or after it (white
// space aside, literals not told apart) that is written bare and may be
// one of words_by_dots: without one, that walk can find no bare word, and
// is spared.
bool may_hold_bare_word_by_dot(std::string_view text) {
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
        std::size_t after = dot + 1;
        while (after < text.size() && is_ascii_space(text[after])) ++after;
        std::size_t end = after;
        while (end < text.size() && end - after <= LONGEST_KEYWORD && is_name_byte(text[end])) ++end;
        if ((end == text.size() || !is_name_byte(text[end])) && dotted_word_kind(text, after, end, false).pl_reserved) {
            return true;
        }
        std::size_t before = dot;
        while (before > 0 && is_ascii_space(text[before - 1])) --before;
        std::size_t start = before;
        while (start > 0 && before - start <= LONGEST_KEYWORD && is_name_byte(text[start - 1])) --start;
        if (start == 0 || !is_name_byte(text[start - 1])) {
            const DottedWord word = dotted_word_kind(text, start, before, false);
            if (word.pl_reserved || word.sql_reserved) return true;
        }
    }
    return false;
}

// The formatted body with the words of words_by_dots written as the body
// writes them. The layout quotes every part of a dotted name, so a body
// that writes such words bare gets them bare again; one that writes them
// both ways is not modelled.
std::optional<std::string> with_words_by_dots_as_written(std::string_view source, std::string formatted) {
    if (!may_hold_bare_word_by_dot(source)) return formatted;
    bool bare = false;
    bool quoted = false;
    for (const WordByDot& word : words_by_dots(source)) (word.quoted ? quoted : bare) = true;
    if (!bare) return formatted;
    if (quoted) return std::nullopt;
    const std::vector<WordByDot> words = words_by_dots(formatted);
    if (words.empty()) return formatted;
    std::string out;
    out.reserve(formatted.size());
    std::size_t copied = 0;
    for (const WordByDot& word : words) {
        if (!word.quoted || word.start < copied) continue;
        out.append(formatted, copied, word.start - copied);
        out.append(formatted, word.start + 1, word.end - word.start - 2);
        copied = word.end;
    }
    out.append(formatted, copied);
    return out;
}

}  // namespace

// The engine on one body.
std::optional<std::string> format_plpgsql(std::string_view text) {
    if (has_comment(text)) return std::nullopt;
    const std::vector<Token> tokens = tokenize(text);
    const PlpgsqlBody body{text, tokens};
    const std::vector<std::size_t> significant = significant_token_indices(tokens, 0, tokens.size());
    if (significant.size() < 2) return std::nullopt;

    std::string directives;
    std::size_t block_start = 0;
    if (tokens[significant.front()].is(TokenKind::Operator, "#")) {
        const auto found = std::find_if(significant.begin(), significant.end(), [&](std::size_t i) {
            return token_is_keyword(tokens[i], "begin") || token_is_keyword(tokens[i], "declare");
        });
        if (found == significant.end()) return std::nullopt;
        block_start = *found;
        const std::span<const std::size_t> part(significant.begin(), found);
        for (std::size_t k = 0; k < part.size();) {
            if (!tokens[part[k]].is(TokenKind::Operator, "#") || k + 1 == part.size()) return std::nullopt;
            std::string line = "#";
            bool first = true;
            for (++k; k < part.size() && !tokens[part[k]].is(TokenKind::Operator, "#"); ++k) {
                const Token& word = tokens[part[k]];
                if (word.kind != TokenKind::Keyword && word.kind != TokenKind::Identifier) return std::nullopt;
                if (!first) line += ' ';
                line += word.kind == TokenKind::Keyword ? ascii_lowered(word.text) : word.text;
                first = false;
            }
            directives += line + "\n";
        }
    }

    std::size_t block_end = significant.back();
    const bool final_semicolon = tokens[block_end].is(TokenKind::Punct, ";");
    if (final_semicolon) {
        if (significant.size() < 2) return std::nullopt;
        block_end = significant[significant.size() - 2];
    }
    if (block_end < block_start) return std::nullopt;
    std::span<const Token> block = std::span(tokens).subspan(block_start, block_end + 1 - block_start);

    std::string label;
    if (const auto found = read_block_label(block)) {
        label = found->text + "\n";
        block = block.subspan(found->consumed);
    }
    const auto laid_out = format_plpgsql_block(body, block, 0);
    if (!laid_out) return std::nullopt;
    return with_words_by_dots_as_written(text, directives + label + *laid_out + (final_semicolon ? ";" : ""));
}

}  // namespace braxwell::plpgsql
