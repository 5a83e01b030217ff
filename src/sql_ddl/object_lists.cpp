#include "sql_ddl/object_lists.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/token_predicates.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

// Where the trailing option words begin: walking back from the end over
// Keyword tokens (an identifier or a quoted name spelled like one stays part
// of the last name). A word right after a comma, or one the list would be
// left empty without, is a name: DROP VIEW cascade, restrict drops two views.
std::size_t tail_start(std::span<const Token* const> tokens, std::size_t names,
                       std::span<const std::string_view> trailing_words) {
    std::size_t tail = tokens.size();
    while (tail > names + 1 && tokens[tail - 1]->kind == TokenKind::Keyword &&
           is_one_of(ascii_lowered(tokens[tail - 1]->text), trailing_words) && !token_is_punct(tokens[tail - 2], ",")) {
        --tail;
    }
    return tail;
}

// Where TRUNCATE's tables begin: past TABLE and ONLY. Only TABLE is a kind
// here: a table may be named role or rule, which DROP would read as kinds.
std::size_t truncate_names_start(std::span<const Token* const> tokens) {
    std::size_t names = 1;
    if (is_word_at(tokens, names, "table")) ++names;
    if (is_word_at(tokens, names, "only")) ++names;
    return names;
}

// One object of a DROP RULE, POLICY or TRIGGER list: the name, then ON and
// its table on a line of their own. Nothing when the name holds no ON
// between its first and its last token.
std::optional<std::string> format_object_on_table(std::span<const Token* const> name, std::string_view text,
                                                  std::span<const std::string_view> bare_words) {
    std::size_t on = 0;
    while (on < name.size() && !(is_word_token(*name[on]) && ascii_iequals(name[on]->text, "on"))) ++on;
    if (on == 0 || on + 1 >= name.size()) return std::nullopt;
    return format_sql_fragment(name.first(on), text, std::nullopt, bare_words) + "\n" + keyword_line("on", 1) +
           format_sql_fragment(name.subspan(on + 1), text, std::nullopt, bare_words);
}

std::string format_object_name(std::span<const Token* const> name, std::string_view text, std::string_view kind,
                               std::span<const std::string_view> bare_words) {
    if (kind == "rule" || kind == "policy" || kind == "trigger") {
        if (auto object = format_object_on_table(name, text, bare_words)) return std::move(*object);
    }
    if (auto designator = format_object_designator(kind, name, text)) return std::move(*designator);
    return format_sql_fragment(name, text, std::nullopt, bare_words);
}

// The trailing words, each on its own line; RESTART and CONTINUE take a
// following IDENTITY into a cell of their own.
std::string format_tail(std::span<const Token* const> tail) {
    std::string out;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const std::string word = ascii_lowered(tail[i]->text);
        out += "\n\t" + word;
        if ((word == "restart" || word == "continue") && i + 1 < tail.size() &&
            ascii_iequals(tail[i + 1]->text, "identity")) {
            out += tabs_to_value_column(8 + word.size()) + "identity";
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string format_object_list_statement(std::span<const Token* const> tokens, std::string_view text,
                                         std::span<const std::string_view> trailing_words,
                                         std::span<const std::string_view> bare_words) {
    while (!tokens.empty() && token_is_punct(tokens.back(), ";")) tokens = tokens.first(tokens.size() - 1);
    if (tokens.empty()) return {};
    const std::size_t names = std::min(
        is_word_at(tokens, 0, "truncate") ? truncate_names_start(tokens) : drop_names_start(tokens), tokens.size());
    const std::size_t tail = tail_start(tokens, names, trailing_words);

    std::vector<std::string_view> words(bare_words.begin(), bare_words.end());
    words.insert(words.end(), DROP_KIND_WORDS.begin(), DROP_KIND_WORDS.end());
    const std::string kind = drop_object_kind(tokens, names);

    std::string out = keyword_cell(format_sql_fragment(tokens.first(names), text, std::nullopt, words));
    if (tail > names) {
        std::vector<std::string> objects;
        for (const auto& name : split_refs_at_commas(tokens.subspan(names, tail - names))) {
            objects.push_back(format_object_name(name, text, kind, words));
        }
        out += join_texts(objects, LIST_CONTINUATION);
    }
    return out + format_tail(tokens.subspan(tail));
}

std::optional<std::string> format_drop_operator(std::span<const Token* const> tokens, std::string_view text) {
    std::size_t end = tokens.size();
    while (end > 0 && token_is_punct(tokens[end - 1], ";")) --end;
    tokens = tokens.first(end);
    std::size_t start = 2;
    if (is_word_at(tokens, 2, "if") && is_word_at(tokens, 3, "exists")) start = 4;
    std::size_t tail = tokens.size();
    while (tail > start && (is_word_at(tokens, tail - 1, "cascade") || is_word_at(tokens, tail - 1, "restrict"))) {
        --tail;
    }
    if (tail <= start) return std::nullopt;
    // Every operator must come with argument types that can be read; the
    // list layout is the one every DROP shares.
    for (const auto& name : split_refs_at_commas(tokens.subspan(start, tail - start))) {
        if (!format_object_designator("operator", name, text)) return std::nullopt;
    }
    static constexpr std::array<std::string_view, 2> BEHAVIOUR = {"cascade", "restrict"};
    return format_object_list_statement(tokens, text, BEHAVIOUR, BEHAVIOUR);
}

}  // namespace braxwell::sql_ddl
