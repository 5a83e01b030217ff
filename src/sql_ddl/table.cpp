#include "sql_ddl/table.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/partitions.hpp"
#include "sql_ddl/table_columns.hpp"
#include "sql_ddl/table_elements.hpp"
#include "sql_ddl/table_tail.hpp"
#include "sql_ddl/view.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The words that may stand between CREATE and TABLE.
constexpr std::array<std::string_view, 6> MODIFIERS = {"temp", "temporary", "unlogged", "global", "local", "foreign"};

// The position of the first character at or after pos that is no Unicode
// white space.
std::size_t skip_unicode_space(std::string_view text, std::size_t pos) {
    return text.size() - trim_sql_space_start(text.substr(pos)).size();
}

}  // namespace

std::optional<TableModifiers> create_table_modifiers(std::string_view text) {
    // The words are compared as written, ASCII letters without regard to
    // case: no other character folds to a letter of these words (the one
    // that folds to an ASCII letter, the Kelvin sign, folds to a "k"), so a
    // word that holds one is none of them, and folding the whole statement
    // would tell nothing more.
    std::size_t pos = skip_unicode_space(text, 0);
    if (!ascii_iequals(text.substr(pos, 6), "create")) return std::nullopt;
    pos += 6;
    if (pos < text.size()) {
        if (is_name_byte(text[pos])) return std::nullopt;
    }
    TableModifiers result;
    while (true) {
        pos = skip_unicode_space(text, pos);
        const std::size_t end = sql_word_end(text, pos);
        const std::string_view word = text.substr(pos, end - pos);
        if (word.empty()) return std::nullopt;
        if (ascii_iequals(word, "table")) {
            result.end = end;
            return result;
        }
        bool known = false;
        for (std::string_view modifier : MODIFIERS) {
            if (ascii_iequals(word, modifier)) {
                result.modifiers += ' ';
                result.modifiers += modifier;
                known = true;
                break;
            }
        }
        if (!known) return std::nullopt;
        pos = end;
    }
}

std::optional<std::string> format_create_table(std::string_view text, const FormatOptions& options) {
    std::string_view working = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(working);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (plain_word_at(refs, 0) != "create") return std::nullopt;

    std::string head = "create";
    std::size_t pos = 1;
    while (true) {
        const auto word = plain_word_at(refs, pos);
        if (!word) return keep_statement(text);
        ++pos;
        if (*word == "table") break;
        if (std::find(MODIFIERS.begin(), MODIFIERS.end(), *word) == MODIFIERS.end()) return keep_statement(text);
        head += ' ';
        head += *word;
    }
    head += " table";
    if (plain_word_at(refs, pos) == "if" && plain_word_at(refs, pos + 1) == "not" &&
        plain_word_at(refs, pos + 2) == "exists") {
        head += " if not exists";
        pos += 3;
    }
    const Token* name_token = token_at(refs, pos);
    const auto name = name_token != nullptr ? quote_name_token(*name_token) : std::nullopt;
    if (!name) return keep_statement(text);

    if (plain_word_at(refs, pos + 1) == "partition" && plain_word_at(refs, pos + 2) == "of") {
        return format_partition_of_table(text);
    }
    std::string of_type;
    std::size_t elements = pos + 1;
    if (plain_word_at(refs, pos + 1) == "of") {
        const Token* type = token_at(refs, pos + 2);
        if (type == nullptr) return keep_statement(text);
        of_type = " of " + format_named_type(*type, source_of(working, *type));
        elements = pos + 3;
    }
    // An AS outside brackets makes the statement a CREATE TABLE ... AS; the
    // AS of a generated column stands inside the element list.
    int depth = 0;
    for (std::size_t i = elements; i < refs.size(); ++i) {
        if (depth == 0 && plain_word_at(refs, i) == "as") return format_table_as_statement(text, options);
        if (refs[i]->is(TokenKind::Punct, "(")) ++depth;
        if (refs[i]->is(TokenKind::Punct, ")")) --depth;
    }

    std::string statement = keyword_cell(head) + *name + of_type;
    if (is_punct_at(refs, elements, "(")) {
        const auto close = find_closing_paren(refs, elements);
        if (!close) return keep_statement(text);
        const std::string_view tail =
            *close + 1 < refs.size() ? trim_sql_space(working.substr(refs[*close + 1]->start)) : std::string_view();
        const auto elements_text = format_table_elements(std::span(refs).subspan(elements + 1, *close - elements - 1),
                                                         working, !of_type.empty());
        if (!elements_text) return keep_statement(text);
        statement += ' ';
        statement += *elements_text;
        return append_table_tail(std::move(statement), tail);
    }
    if (of_type.empty()) return keep_statement(text);
    const std::string_view tail =
        elements < refs.size() ? trim_sql_space(working.substr(refs[elements]->start)) : std::string_view();
    return append_table_tail(std::move(statement), tail);
}

}  // namespace braxwell::sql_ddl
