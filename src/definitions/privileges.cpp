#include "definitions/privileges.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The privilege's tokens, one blank where white space (or a comment) stood
// between two of them: an unquoted word in lower case, a quoted one with
// its quotes and its case, since the server looks a privilege up by its
// name as written ("Select" is no privilege), anything else as written.
// ALL PRIVILEGES is the same privilege as ALL.
std::string privilege_words(std::string_view text) {
    std::string out;
    std::size_t last_end = 0;
    for (const Token& token : tokenize(text)) {
        if (!token.is_code()) continue;
        if (!out.empty() && token.start > last_end) out += ' ';
        last_end = token.end;
        if (written_quoted(token)) {
            out += quote_identifier(token.text);
        } else if (is_word_token(token)) {
            out += token.text;
        } else {
            out += source_of(text, token);
        }
    }
    return out == "all privileges" ? "all" : out;
}

// Each item written by format, the empty results dropped.
std::vector<std::string> format_each(std::span<const std::string> items, std::string (*format)(std::string_view)) {
    std::vector<std::string> out;
    for (const std::string& item : items) {
        std::string text = format(item);
        if (!text.empty()) out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

std::string format_role_spec(std::string_view text) {
    std::string_view spec = trim_sql_space(text);
    const std::size_t first_end = sql_word_end(spec, 0);
    if (first_end == 5 && ascii_iequals(spec.substr(0, 5), "group")) spec = trim_sql_space(spec.substr(first_end));
    if (spec.empty()) return {};
    if (fold_identifier(spec) == "public") return "public";
    if (spec.front() != '"') {
        const std::string lowered = ascii_lowered(spec);
        if (is_one_of(lowered, {"user", "current_user", "current_role", "session_user"})) return lowered;
    }
    return quote_qualified_name_text(spec);
}

std::size_t name_list_end(std::span<const Token* const> refs, std::size_t first, bool group_word) {
    std::size_t i = first;
    while (i < refs.size()) {
        if (group_word && is_word_at(refs, i, "group") && i + 1 < refs.size()) ++i;
        if (!is_punct_at(refs, ++i, ",")) return std::min(i, refs.size());
        ++i;
    }
    return refs.size();
}

std::vector<std::string> collect_role_specs(std::span<const std::string> items) {
    return format_each(items, format_role_spec);
}

std::string format_privilege_item(std::string_view text) {
    const std::string_view item = trim_sql_space(text);
    const std::size_t open = item.find('(');
    const std::size_t close = item.rfind(')');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        const std::string head = privilege_words(item.substr(0, open));
        const std::string_view inside = item.substr(open + 1, close - open - 1);
        std::vector<std::string> columns;
        for (const Range& range : split_at_top_level(inside, ',')) {
            const std::string_view piece = trim_sql_space(inside.substr(range.start, range.end - range.start));
            if (!piece.empty()) columns.push_back(quote_identifier(fold_identifier(piece)));
        }
        if (!head.empty() && columns.size() == 1) return head + " (" + columns.front() + ")";
        if (!head.empty() && columns.size() > 1) return head + " " + format_bracket_block('(', columns, 3);
    }
    return privilege_words(item);
}

std::vector<std::string> collect_privilege_texts(std::span<const std::string> items) {
    return format_each(items, format_privilege_item);
}

}  // namespace braxwell::sql_ddl
