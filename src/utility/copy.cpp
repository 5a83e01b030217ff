#include "utility/copy.hpp"

#include <array>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "utility/options.hpp"
#include "vocab/names.hpp"

namespace braxwell::utility {

namespace {

constexpr std::array<std::string_view, 14> COPY_OPTIONS = {
    "format", "freeze",      "delimiter",      "null",       "default",  "header",   "quote",
    "escape", "force_quote", "force_not_null", "force_null", "on_error", "encoding", "log_verbosity",
};

// Options of the form without parentheses: a word alone, or a word, an
// optional AS and a literal.
constexpr std::array<std::string_view, 5> COPY_FLAG_OPTIONS = {"csv", "oids", "binary", "header", "freeze"};
constexpr std::array<std::string_view, 5> COPY_VALUED_OPTIONS = {"null", "quote", "escape", "encoding", "delimiter"};

// A flag on a line of its own, or the name in a keyword cell at depth 1
// with its value at the value column (a list continued there).
std::string format_legacy_copy_option(std::string_view name, std::optional<std::string_view> value) {
    if (!value) return "\n\t" + std::string(name);
    return "\n" + keyword_line(name, 1) + wrap_list_at_value_column(*value);
}

struct ListAt {
    std::string text;
    std::size_t next = 0;
};

// The columns of FORCE QUOTE and FORCE NOT NULL: "*" alone, or names
// separated by commas.
std::optional<ListAt> legacy_column_list(std::span<const Token* const> tokens, std::size_t i) {
    const Token* first = token_at(tokens, i);
    if (first != nullptr && first->is(TokenKind::Operator, "*")) return ListAt{"*", i + 1};
    std::vector<std::string> names;
    while (true) {
        const Token* name = token_at(tokens, i);
        if (name == nullptr || name->kind != TokenKind::Identifier) return std::nullopt;
        names.push_back(sql_ddl::quote_identifier(name->text));
        if (!token_is_punct(token_at(tokens, i + 1), ",")) return ListAt{join_texts(names, ", "), i + 1};
        i += 2;
    }
}

// The option lines of the form without parentheses from start on, with a
// WITH line first when WITH was written. Nothing when no option was read
// and WITH was not written, or when an option is malformed.
std::optional<ListAt> format_copy_legacy_options(std::span<const Token* const> tokens, std::size_t start,
                                                 bool with_written) {
    std::string out = with_written ? "\n\twith" : "";
    bool any = false;
    std::size_t i = start;
    while (i < tokens.size() && is_word_token(*tokens[i]) && !written_quoted(*tokens[i])) {
        const std::string word = to_lower_unicode(tokens[i]->text);
        if (is_one_of(word, COPY_FLAG_OPTIONS)) {
            out += format_legacy_copy_option(word, std::nullopt);
            ++i;
        } else if (is_one_of(word, COPY_VALUED_OPTIONS)) {
            std::size_t j = i + 1;
            if (is_word_at(tokens, j, "as")) ++j;
            const Token* value = token_at(tokens, j);
            if (!is_literal_token(value)) return std::nullopt;
            out += format_legacy_copy_option(word, sql_ddl::token_text(*value));
            i = j + 1;
        } else if (word == "force") {
            std::string_view option;
            std::size_t list_start = 0;
            if (is_word_at(tokens, i + 1, "quote")) {
                option = "force quote";
                list_start = i + 2;
            } else if (is_word_at(tokens, i + 1, "not") && is_word_at(tokens, i + 2, "null")) {
                option = "force not null";
                list_start = i + 3;
            } else {
                return std::nullopt;
            }
            const auto list = legacy_column_list(tokens, list_start);
            if (!list) return std::nullopt;
            out += format_legacy_copy_option(option, list->text);
            i = list->next;
        } else {
            break;
        }
        any = true;
    }
    if (!any && !with_written) return std::nullopt;
    return ListAt{std::move(out), i};
}

// The parenthesised options, sorted: "(item)" for one, a block at depth 3
// for several.
std::optional<std::string> format_copy_option_list(std::span<const Token* const> tokens) {
    const auto items = parse_option_items(tokens, COPY_OPTIONS);
    if (!items) return std::nullopt;
    return parenthesize_list(*items, 3);
}

// The condition as the expression engine lays it out; a condition it does
// not handle is kept as written, with a warning.
std::string format_copy_where_condition(std::string_view condition) {
    if (auto formatted = ir::format_expression_text(condition)) return std::move(*formatted);
    return keep_with_warning(WarningKind::Condition, condition);
}

}  // namespace

// ---- COPY ----

std::optional<std::string> format_copy(std::string_view text, const FormatOptions& options) {
    if (ends_in_open_segment(text)) return std::nullopt;
    const std::vector<Token> all = tokenize_without_whitespace(text);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !token_is_word(*tokens[0], "copy")) return std::nullopt;
    std::string out = "copy";
    std::size_t i = 1;
    if (is_word_at(tokens, 1, "binary")) {
        out += " binary";
        i = 2;
    }
    const Token* target = token_at(tokens, i);
    if (target == nullptr) return std::nullopt;

    if (token_is_punct(target, "(")) {
        const auto close = find_closing_paren(tokens, i);
        if (!close) return std::nullopt;
        const std::size_t from = target->end;
        const std::size_t to = tokens[*close]->start;
        if (from > to || to > text.size()) return std::nullopt;
        // Dedented rather than only trimmed: a query that its formatter
        // keeps as written then reads the same after the indentation this
        // layout gave it, and formatting stays idempotent.
        CopiedRuns runs;
        const std::string dedented = dedent_block(text.substr(from, to - from), &runs);
        const WrittenScope layer(WrittenLayer{dedented, text.substr(from, to - from), &runs, true});
        const std::string_view query = trim_sql_space(dedented);
        if (query.empty()) return std::nullopt;
        const auto formatted = dispatch_nested(query, options);
        if (!formatted) return std::nullopt;
        out += " (\n" + indent_block(*formatted, "\t") + "\n)";
        i = *close + 1;
    } else {
        const auto name = sql_ddl::quote_name_token(*target);
        if (!name) return std::nullopt;
        out = keyword_cell(out) + *name;
        ++i;
        if (token_is_punct(token_at(tokens, i), "(")) {
            const auto columns = parse_name_list(tokens, i);
            if (!columns) return std::nullopt;
            if (columns->names.size() == 1) {
                out += " (" + columns->names.front() + ")";
            } else {
                out += " " + format_bracket_block('(', columns->names, 3);
            }
            i = columns->next;
        }
    }

    std::string_view direction;
    if (is_word_at(tokens, i, "from")) {
        direction = "from";
    } else if (is_word_at(tokens, i, "to")) {
        direction = "to";
    } else {
        return std::nullopt;
    }
    out += "\n\t" + std::string(direction) + tabs_to_value_column(8 + direction.size());
    ++i;

    const Token* file = token_at(tokens, i);
    if (file == nullptr) return std::nullopt;
    if (token_is_word(*file, "stdin") || token_is_word(*file, "stdout")) {
        out += ascii_lowered(file->text);
        ++i;
    } else if (token_is_word(*file, "program")) {
        const Token* command = token_at(tokens, i + 1);
        if (!is_literal_token(command)) return std::nullopt;
        out += "program " + sql_ddl::token_text(*command);
        i += 2;
    } else {
        if (!is_literal_token(file)) return std::nullopt;
        out += sql_ddl::token_text(*file);
        ++i;
    }

    bool with_written = false;
    if (is_word_at(tokens, i, "with")) {
        with_written = true;
        ++i;
    }
    if (token_is_punct(token_at(tokens, i), "(")) {
        const auto close = find_closing_paren(tokens, i);
        if (!close) return std::nullopt;
        const auto list = format_copy_option_list(std::span(tokens).subspan(i + 1, *close - i - 1));
        if (!list) return std::nullopt;
        out += "\n\twith\t\t" + *list;
        i = *close + 1;
    } else if (auto legacy = format_copy_legacy_options(tokens, i, with_written)) {
        out += legacy->text;
        i = legacy->next;
    }

    if (is_word_at(tokens, i, "where")) {
        const Token* first = token_at(tokens, i + 1);
        if (first == nullptr || first->start > text.size()) return std::nullopt;
        std::string_view condition = trim_sql_space(text.substr(first->start));
        while (!condition.empty() && condition.back() == ';') {
            condition = trim_sql_space_end(condition.substr(0, condition.size() - 1));
        }
        if (condition.empty()) return std::nullopt;
        return out + "\n\twhere\t\t" + format_copy_where_condition(condition) + ";";
    }
    // Empty statements after the command's ";" on its line mean nothing;
    // they reach here only when a comment stands after them.
    while (token_is_punct(token_at(tokens, i), ";")) ++i;
    if (i < tokens.size()) return std::nullopt;
    return out + ";";
}

}  // namespace braxwell::utility
