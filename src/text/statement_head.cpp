#include "text/statement_head.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include "base/unicode.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <initializer_list>

namespace braxwell {

namespace {

bool routine_head(const std::vector<LeadingWord>& words) {
    const auto word = [&](std::size_t i) -> std::string_view {
        return i < words.size() ? std::string_view(words[i].word) : std::string_view();
    };
    const auto routine = [](std::string_view w) { return w == "function" || w == "procedure"; };
    if (word(0) != "create") return false;
    return routine(word(1)) || (word(1) == "or" && word(2) == "replace" && routine(word(3)));
}

}  // namespace

std::string_view statement_body(std::string_view text) {
    std::string_view body = trim_sql_space(text);
    while (body.ends_with(';')) body = trim_sql_space_end(body.substr(0, body.size() - 1));
    return body;
}

std::vector<LeadingWord> leading_words(std::string_view text, std::size_t n) {
    std::vector<LeadingWord> words;
    if (n == 0) return words;
    for (const Token& token : leading_tokens(text, n)) {
        if (!token.is_code()) continue;
        words.push_back(LeadingWord{is_word_token(token) ? ascii_lowered(token.text) : std::string(), token.end});
        if (words.size() == n) break;
    }
    return words;
}

bool is_routine_definition(std::string_view text) {
    return may_begin_with_word(text, "create") && routine_head(leading_words(text, 4));
}

namespace {

// The first of the words that the head begins with in keyword form.
std::optional<std::string_view> leading_keyword(std::string_view head, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (!head.starts_with(word)) continue;
        if (head.size() == word.size()) return word;
        const char c = head[word.size()];
        if (c == ' ' || c == '\t' || c == '\n' || c == ';') return word;
    }
    return std::nullopt;
}

}  // namespace

std::string normalized_head(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    RunCache runs;
    // ASCII is folded as it is copied (folding never changes what counts as
    // a cased letter); only other characters need the Unicode fold after.
    bool ascii = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            raw += " _ ";
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            raw += ascii_lower(static_cast<char>(byte));
        } else if ((byte & 0xC0) != 0x80) {
            ascii = false;
            // Copy the whole character that starts here; its continuation
            // bytes are passed over one by one below.
            std::size_t next = pos;
            decode_utf8(text, next);
            raw.append(text.substr(pos, next - pos));
        }
        ++pos;
    }
    return collapse_sql_space(ascii ? raw : to_lower_unicode(raw));
}

HeadPrefix normalized_head_prefix(std::string_view text, std::size_t limit) {
    // normalized_head in one pass, which stops once the head is long enough:
    // ASCII folds letter by letter and white space collapses as it is met,
    // so what is written is never changed by what follows. Other characters
    // fold with regard to their neighbours (a final sigma), so a text with
    // any outside literals and comments takes the whole normalized_head.
    HeadPrefix out;
    // Written by index into room made beforehand: a put adds at most two
    // bytes, and none is added once the limit is reached.
    out.head.resize(std::min(text.size(), limit) * 2 + 2);
    std::size_t size = 0;
    RunCache runs;
    bool blank = false;  // white space since the last character written
    const auto put = [&](char c) {
        if (blank && size > 0) out.head[size++] = ' ';
        blank = false;
        out.head[size++] = c;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (size >= limit) {
            out.head.resize(size);
            out.complete = false;
            return out;
        }
        if (const auto segment = scan_segment(text, pos, runs)) {
            blank = true;
            put('_');
            blank = true;
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) return HeadPrefix{normalized_head(text), true};
        if (is_ascii_space(static_cast<char>(byte))) {
            blank = true;
        } else {
            put(ascii_lower(static_cast<char>(byte)));
        }
        ++pos;
    }
    out.head.resize(size);
    return out;
}

std::optional<std::string_view> statement_keyword(std::string_view head) {
    return leading_keyword(head, {"show", "set", "reset", "savepoint", "release", "rollback"});
}

std::optional<std::string_view> maintenance_keyword(std::string_view head) {
    const auto word = leading_keyword(head, {"vacuum", "analyze", "analyse", "cluster", "reindex", "lock"});
    if (word == "analyse") return std::string_view("analyze");
    return word;
}

std::optional<std::string_view> listen_keyword(std::string_view head) {
    return leading_keyword(head, {"listen", "unlisten", "notify"});
}

std::optional<std::string_view> cursor_keyword(std::string_view head) {
    return leading_keyword(head, {"declare", "fetch", "move", "close"});
}

bool is_view_head(std::string_view head) {
    if (head.starts_with("create materialized view")) return true;
    if (!head.starts_with("create ")) return false;
    std::string_view rest = head.substr(7);
    auto take = [&rest](std::string_view word) {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    take("or replace ");
    if (!take("temp ")) take("temporary ");
    take("recursive ");
    return rest == "view" || rest.starts_with("view ");
}

}  // namespace braxwell
