/*
 * Lays out CREATE PUBLICATION and CREATE SUBSCRIPTION by walking the statement's tokens from left
 * to right. The readers of lists return their text together with the index of the next unread
 * token, and the clause loop goes on from there, so clauses come out in the order they were
 * written. A reader that meets a shape it does not know returns nothing. That result passes
 * straight up to format_replication_statement, which then gives the whole statement to
 * keep_statement instead of a half-formatted one.
 */
#include "sql_ddl/replication.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/option_lists.hpp"
#include "ir/expr_layout.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// Column lists and row filters of a FOR entry hang below the entry's value,
// which stands at column 48 (the rows of format_aligned_key_values).
constexpr std::string_view COLUMN_INDENT = "\t\t\t\t\t\t\t";
// Six tabs of eight columns make column 48, so the closing bracket lines up with the entry's value
// and the columns stand one tab deeper.
constexpr std::string_view COLUMN_CLOSE_INDENT = "\t\t\t\t\t\t";
// Starts a new line with "where" at column 32. The word ends at column 37 and the two tabs lead to
// 40 and then 48, where the filter begins.
constexpr std::string_view FILTER_LINE = "\n\t\t\t\twhere\t\t";

// The kind words in lower case, as a view of a string literal that outlives the tokens, and the
// index after them.
struct ObjectKind {
    std::string_view text;
    std::size_t next = 0;
};

// TABLE or TABLES IN SCHEMA at i.
std::optional<ObjectKind> publication_object_kind(Refs refs, std::size_t i) {
    if (is_word_at(refs, i, "table")) return ObjectKind{"table", i + 1};
    if (is_word_at(refs, i, "tables") && is_word_at(refs, i + 1, "in") && is_word_at(refs, i + 2, "schema")) {
        return ObjectKind{"tables in schema", i + 3};
    }
    // For a later entry this is no failure: read_publication_objects keeps the kind it already
    // has.
    return std::nullopt;
}

// The table or schema name of an entry. A keyword other than
// CURRENT_SCHEMA is not read as a name.
std::optional<std::string> publication_object_name(const Token* token) {
    if (token == nullptr) return std::nullopt;
    switch (token->kind) {
        case TokenKind::Keyword:
            if (ascii_iequals(token->text, "current_schema")) return std::string("current_schema");
            return std::nullopt;
        case TokenKind::Identifier:
            return quote_identifier(token->text);
        case TokenKind::QualifiedName:
            return join_quoted_name_parts(token->parts);
        default:
            return std::nullopt;
    }
}

// The column list whose "(" stands at open, and the index after its ")".
std::optional<std::pair<std::string, std::size_t>> publication_columns(Refs refs, std::size_t open) {
    const auto close = find_closing_paren(refs, open);
    if (!close) return std::nullopt;
    std::vector<std::string> columns;
    // Each step passes a name and its comma. For (a, b) with "(" at 5, the names stand at 6 and 8
    // and the ")" at 9.
    for (std::size_t i = open + 1; i < *close; i += 2) {
        // A column is named without a qualifier, so a dotted name declines the list.
        if (refs[i]->kind == TokenKind::QualifiedName) return std::nullopt;
        auto column = quote_name_token(*refs[i]);
        if (!column) return std::nullopt;
        columns.push_back(std::move(*column));
        if (i + 1 < *close && !refs[i + 1]->is(TokenKind::Punct, ",")) return std::nullopt;
        if (i + 2 == *close) return std::nullopt;  // a comma before ")"
    }
    if (columns.empty()) return std::nullopt;
    // A single column stays on the line of its table, while two or more get a line each. Both
    // forms begin with a space because the caller appends them directly to the name.
    if (columns.size() == 1) return std::pair{" (" + columns.front() + ")", *close + 1};
    std::string separator = ",\n";
    separator += COLUMN_INDENT;
    std::string text = " (\n";
    text += COLUMN_INDENT;
    text += join_texts(columns, separator);
    text += "\n";
    text += COLUMN_CLOSE_INDENT;
    text += ")";
    return std::pair{std::move(text), *close + 1};
}

// What FOR holds, with the index at which the clause loop has to continue.
struct PublicationObjects {
    std::vector<std::pair<std::string, std::string>> entries;  // (kind, object)
    std::size_t next = 0;
};

// The entries of FOR from `start` on; nothing when one is not modelled.
// An entry without its own kind words takes the kind of the one before it.
std::optional<PublicationObjects> read_publication_objects(std::string_view source, Refs refs, std::size_t start) {
    // The first entry must state its kind, having none before it to inherit. The loop reads the
    // same words again and only then moves past them.
    auto kind = publication_object_kind(refs, start);
    if (!kind) return std::nullopt;
    PublicationObjects objects;
    std::size_t i = start;
    while (true) {
        // For "table a, b, tables in schema c" the entries are (table, a), (table, b) and (tables
        // in schema, c).
        if (const auto next_kind = publication_object_kind(refs, i)) {
            kind = next_kind;
            i = next_kind->next;
        }
        std::string object;
        if (is_word_at(refs, i, "only")) {
            object = "only ";
            ++i;
        }
        const auto name = publication_object_name(token_at(refs, i));
        if (!name) return std::nullopt;
        object += *name;
        ++i;
        if (const Token* star = token_at(refs, i); star != nullptr && star->is(TokenKind::Operator, "*")) {
            object += " *";
            ++i;
        }
        if (is_punct_at(refs, i, "(")) {
            auto columns = publication_columns(refs, i);
            if (!columns) return std::nullopt;
            object += columns->first;
            i = columns->second;
        }
        if (is_word_at(refs, i, "where")) {
            if (!is_punct_at(refs, i + 1, "(") || i + 2 >= refs.size()) return std::nullopt;
            const auto close = find_closing_paren(refs, i + 1);
            if (!close) return std::nullopt;
            // The filter is cut out of source by token offsets, both brackets included, so source
            // must be the very text the tokens were read from.
            const std::size_t from = refs[i + 1]->start;
            const auto filter = ir::format_expression_text(source.substr(from, refs[*close]->end - from));
            if (!filter) return std::nullopt;
            object += FILTER_LINE;
            object += *filter;
            i = *close + 1;
        }
        objects.entries.emplace_back(std::string(kind->text), std::move(object));
        // Without a comma the list is over, and the token at i belongs to the next clause.
        if (!is_punct_at(refs, i, ",")) break;
        ++i;
    }
    objects.next = i;
    return objects;
}

// The statement laid out, or nothing when a clause is not modelled.
std::optional<std::string> format_replication_parts(std::string_view source) {
    // tokens owns what the pointers in all refer to, and refs is only a view of all, so both
    // vectors must stay alive and unchanged while clauses are read.
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> all = code_token_refs(tokens);
    const Refs refs(all);
    if (!is_word_at(refs, 0, "create")) return std::nullopt;
    std::string_view object;
    if (is_word_at(refs, 1, "publication")) {
        object = "publication";
    } else if (is_word_at(refs, 1, "subscription")) {
        object = "subscription";
    } else {
        return std::nullopt;
    }
    const auto name = quote_name_token(token_at(refs, 2));
    if (!name) return std::nullopt;

    std::vector<std::string> lines{keyword_cell("create " + std::string(object)) + *name};
    // Indexes 0 to 2 were the verb, the object word and the name.
    std::size_t i = 3;
    while (i < refs.size()) {
        const auto word = plain_word_at(refs, i);
        if (!word) return std::nullopt;
        // Tested before the general FOR, whose reader would find no object kind at "all" and
        // decline the statement.
        if (*word == "for" && is_word_at(refs, i + 1, "all")) {
            if (!is_word_at(refs, i + 2, "tables")) return std::nullopt;
            lines.emplace_back("\tfor all tables");
            i += 3;
        } else if (*word == "for") {
            auto objects = read_publication_objects(source, refs, i + 1);
            if (!objects) return std::nullopt;
            lines.push_back(format_aligned_key_values("for", objects->entries, ","));
            i = objects->next;
        } else if (*word == "with") {
            // WITH ends the statement: nothing may follow its list.
            const auto options = format_object_option_list(object, "with", refs.subspan(i + 1));
            // When WITH is the last token, i + 1 equals the size and the subspan is empty, which
            // is still a valid call.
            if (!options) return std::nullopt;
            lines.push_back(keyword_line("with", 1) + *options);
            i = refs.size();
        } else if (*word == "connection") {
            if (!is_literal_token(token_at(refs, i + 1))) return std::nullopt;
            const std::string connection[] = {token_text(*refs[i + 1])};
            lines.push_back(format_keyword_list_line("connection", connection));
            i += 2;
        } else if (*word == "publication") {
            std::vector<std::string> publications;
            ++i;
            // Takes a name, then goes on only after a comma. With PUBLICATION at 5, "publication
            // a, b" has names at 6 and 8 and leaves i at 9.
            while (true) {
                auto publication = quote_name_token(token_at(refs, i));
                if (!publication) return std::nullopt;
                publications.push_back(std::move(*publication));
                ++i;
                if (!is_punct_at(refs, i, ",")) break;
                ++i;
            }
            lines.push_back(format_keyword_list_line("publication", publications));
        } else {
            return std::nullopt;
        }
    }
    // The source came without its final ";", so it is put back here.
    return join_texts(lines, "\n") + ";";
}

}  // namespace

// Only the reading works on the statement body; the fallback receives the full text as it was
// passed in.
std::optional<std::string> format_replication_statement(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_replication_parts(statement_body(text))) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
