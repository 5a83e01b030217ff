/*
 * Lays out CREATE SERVER, CREATE FOREIGN DATA WRAPPER and CREATE or ALTER USER MAPPING with one
 * clause to a line. The statement is cut into tokens, its opening words choose a head, and a
 * single index then walks the clauses, each of which adds a line and moves the index past its own
 * tokens. The layout is all or nothing: one unexpected token drops the lines built so far, and the
 * public function falls back to keep_statement on the full text.
 */
#include "sql_ddl/foreign_data.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "definitions/option_lists.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// What the opening words decide for the rest of the walk. The text is owned because IF NOT EXISTS
// may be appended to it, while the object views a string literal and so never dangles.
struct Head {
    std::string text;
    std::string_view object;  // the object kind: "server", "foreign data wrapper" or "user mapping"
    // Set when no object name follows the head; it also admits the FOR and SERVER clauses, which
    // the other kinds reject.
    bool user_mapping = false;
    std::size_t next = 0;
};

// The statement's head phrase and the index after its words.
std::optional<Head> read_head(Refs refs) {
    const bool create = is_word_at(refs, 0, "create");
    if (!create && !is_word_at(refs, 0, "alter")) return std::nullopt;
    if (is_word_at(refs, 1, "user") && is_word_at(refs, 2, "mapping")) {
        return Head{create ? "create user mapping" : "alter user mapping", "user mapping", true, 3};
    }
    // ALTER gets past this point only for a user mapping; ALTER SERVER and ALTER FOREIGN DATA
    // WRAPPER yield nothing here.
    if (!create) return std::nullopt;
    if (is_word_at(refs, 1, "server")) return Head{"create server", "server", false, 2};
    if (is_word_at(refs, 1, "foreign") && is_word_at(refs, 2, "data") && is_word_at(refs, 3, "wrapper")) {
        return Head{"create foreign data wrapper", "foreign data wrapper", false, 4};
    }
    return std::nullopt;
}

// A clause keyword at the value column followed by its value.
std::string clause_line(std::string_view keyword, std::string_view value) {
    return keyword_line(keyword, 1) + std::string(value);
}

// The statement laid out, or nothing when a clause is not modelled.
std::optional<std::string> format_foreign_server_parts(std::string_view source) {
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    // These pointers refer to the token vector above, which must stay alive and unchanged while
    // they are in use.
    const std::vector<const Token*> all = code_token_refs(tokens);
    const Refs refs(all);
    auto head = read_head(refs);
    if (!head) return std::nullopt;
    std::size_t i = head->next;
    // For "create server if not exists s" the index goes from 2 to 5, where the name stands.
    if (is_word_at(refs, i, "if") && is_word_at(refs, i + 1, "not") && is_word_at(refs, i + 2, "exists")) {
        head->text += " if not exists";
        i += 3;
    }
    std::vector<std::string> lines;
    if (head->user_mapping) {
        lines.push_back(head->text);
    } else {
        const auto name = quote_name_token(token_at(refs, i));
        if (!name) return std::nullopt;
        lines.push_back(keyword_cell(head->text) + *name);
        ++i;
    }

    // Clauses are written in source order, and none is required or limited to one use. Each branch
    // either returns or advances the index, so the loop ends.
    while (i < refs.size()) {
        const auto word = plain_word_at(refs, i);
        if (!word) return std::nullopt;
        if (*word == "no") {
            const auto what = plain_word_at(refs, i + 1);
            // An empty optional differs from both words, so a lone NO returns here and the
            // dereference below always has a value.
            if (what != "handler" && what != "validator") return std::nullopt;
            lines.push_back("\tno " + std::string(*what));
            i += 2;
        } else if (*word == "for" && head->user_mapping) {
            const Token* role = token_at(refs, i + 1);
            if (role == nullptr) return std::nullopt;
            // The word USER stays bare instead of going through the role name formatter.
            const auto text =
                token_is_word(*role, "user") ? std::optional<std::string>("user") : format_role_name(*role);
            if (!text) return std::nullopt;
            lines.push_back(clause_line("for", *text));
            i += 2;
        } else if (*word == "type" || *word == "version") {
            const Token* value = token_at(refs, i + 1);
            if (value == nullptr) return std::nullopt;
            lines.push_back(clause_line(*word, token_text(*value)));
            i += 2;
        } else if (*word == "server" && head->user_mapping) {
            const auto name = quote_name_token(token_at(refs, i + 1));
            if (!name) return std::nullopt;
            lines.push_back(clause_line("server", *name));
            i += 2;
        } else if (*word == "foreign" && is_word_at(refs, i + 1, "data") && is_word_at(refs, i + 2, "wrapper")) {
            const auto name = quote_name_token(token_at(refs, i + 3));
            if (!name) return std::nullopt;
            lines.push_back(clause_line("foreign data wrapper", *name));
            i += 4;
        } else if (*word == "handler" || *word == "validator") {
            const auto name = quote_name_token(token_at(refs, i + 1));
            if (!name) return std::nullopt;
            lines.push_back(clause_line(*word, *name));
            i += 2;
        } else if (*word == "options") {
            // The list ends the statement: nothing may follow it.
            const auto options = format_object_option_list(head->object, "options", refs.subspan(i + 1));
            if (!options) return std::nullopt;
            lines.push_back(clause_line("options", *options));
            // The option formatter was given every remaining token, so the index jumps to the end.
            i = refs.size();
        } else {
            return std::nullopt;
        }
    }
    return join_texts(lines, "\n") + ";";
}

}  // namespace

std::optional<std::string> format_foreign_server_statement(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_foreign_server_parts(statement_body(text))) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
