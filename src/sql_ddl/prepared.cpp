#include "sql_ddl/prepared.hpp"

#include <vector>

#include "base/reentry.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/signatures.hpp"
#include "ir/expr_layout.hpp"
#include "ir/token_tree.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// COMMIT PREPARED, ROLLBACK PREPARED and PREPARE TRANSACTION: the head, then
// the transaction's identifier, a literal that is the last of three tokens.
std::optional<std::string> format_transaction_literal(std::string_view head, std::span<const Token* const> tokens) {
    if (tokens.size() != 3 || !is_literal_token(tokens[2])) return std::nullopt;
    return keyword_cell(head) + token_text(*tokens[2]) + ";";
}

// A form as read from its tokens: finished, or a PREPARE whose statement
// is formatted once the tokens are gone, so that statements nested in
// statements hold one token list at a time.
struct ReadForm {
    std::string text;                           // the whole form, or PREPARE's line before AS
    std::optional<std::string_view> statement;  // PREPARE: the statement after AS
};

// PREPARE name [(types)] AS statement.
std::optional<ReadForm> read_prepare(std::string_view body, std::span<const Token> tokens,
                                     std::span<const Token* const> refs) {
    if (tokens.size() < 2 || tokens[1].kind == TokenKind::QualifiedName) return std::nullopt;
    const std::optional<std::string> name = quote_name_token(tokens[1]);
    if (!name) return std::nullopt;
    std::size_t as = 2;
    std::string types;
    if (is_punct_at(refs, 2, "(")) {
        const std::optional<std::size_t> close = find_closing_paren(tokens, 2);
        if (!close) return std::nullopt;
        std::vector<std::string> written;
        for (const std::span<const Token> type : split_token_run_at_commas(tokens.subspan(3, *close - 3))) {
            std::optional<std::string> canonical = format_argument_type(type);
            if (!canonical) return std::nullopt;
            written.push_back(std::move(*canonical));
        }
        types = " (" + join_texts(written, ", ") + ")";
        as = *close + 1;
    }
    if (!is_word_at(refs, as, "as") || as + 1 >= refs.size()) return std::nullopt;
    return ReadForm{keyword_cell("prepare") + *name + types, trim_sql_space(body.substr(refs[as + 1]->start))};
}

// DEALLOCATE [PREPARE] name | ALL.
std::optional<std::string> format_deallocate(std::span<const Token* const> tokens) {
    const bool prepare = is_word_at(tokens, 1, "prepare");
    const std::size_t at = prepare ? 2 : 1;
    const Token* argument = token_at(tokens, at);
    if (argument == nullptr || at + 1 != tokens.size() || argument->kind == TokenKind::QualifiedName) {
        return std::nullopt;
    }
    // ALL unquoted deallocates every statement; "all" quoted is one name.
    std::optional<std::string> written = token_is_word(*argument, "all") ? "all" : quote_name_token(*argument);
    if (!written) return std::nullopt;
    return keyword_cell(prepare ? "deallocate prepare" : "deallocate") + *written + ";";
}

std::optional<ReadForm> read_prepared_form(std::string_view body) {
    std::vector<Token> tokens = tokenize_code(body);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    const auto finished = [](std::optional<std::string> text) -> std::optional<ReadForm> {
        if (!text) return std::nullopt;
        return ReadForm{std::move(*text), std::nullopt};
    };
    if (is_word_at(refs, 0, "commit") || is_word_at(refs, 0, "rollback")) {
        if (!is_word_at(refs, 1, "prepared")) return std::nullopt;
        return finished(
            format_transaction_literal(is_word_at(refs, 0, "commit") ? "commit prepared" : "rollback prepared", refs));
    }
    if (is_word_at(refs, 0, "prepare")) {
        if (is_word_at(refs, 1, "transaction"))
            return finished(format_transaction_literal("prepare transaction", refs));
        return read_prepare(body, tokens, refs);
    }
    if (is_word_at(refs, 0, "execute")) {
        const std::optional<std::string> call = format_execute_call(body, refs);
        if (!call) return std::nullopt;
        return finished(keyword_cell("execute") + *call + ";");
    }
    if (is_word_at(refs, 0, "deallocate")) return finished(format_deallocate(refs));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> format_prepared_statement(std::string_view text, const FormatOptions& options) {
    std::optional<ReadForm> form = read_prepared_form(statement_body(text));
    if (form && form->statement) {
        const std::optional<std::string> statement = format_nested_statement(*form->statement, "\t\t\t", options);
        if (!statement) return keep_statement(text);
        return form->text + "\n\tas\n" + *statement + ";";
    }
    if (form) return std::move(form->text);
    return keep_statement(text);
}

std::optional<std::string> format_execute_call(std::string_view text, std::span<const Token* const> tokens) {
    const Token* name_token = token_at(tokens, 1);
    if (!is_word_at(tokens, 0, "execute") || name_token == nullptr || name_token->kind == TokenKind::QualifiedName) {
        return std::nullopt;
    }
    std::optional<std::string> name = quote_name_token(*name_token);
    if (!name || tokens.size() == 2) return name;
    if (!is_punct_at(tokens, 2, "(") || find_closing_paren(tokens, 2) != tokens.size() - 1) return std::nullopt;
    const std::size_t open = tokens[2]->start;
    const std::string call = *name + " " + std::string(text.substr(open, tokens.back()->end - open));
    return ir::format_item_list(ir::parse_tree(call), 3);
}

std::optional<std::string> format_nested_statement(std::string_view text, std::string_view indent,
                                                   const FormatOptions& options) {
    auto [formatted, warnings] =
        collect_warnings([&] { return dispatch_statement(statement_body(text), options, false); });
    const std::string_view cleaned = statement_body(formatted);
    // A warning means a piece was kept as written. Kept over several lines,
    // it would take on the indent again at every run; only the whole outer
    // statement kept as written stays put. A statement already in its
    // canonical layout comes back unchanged without a warning and is taken.
    if (!warnings.empty() && count_lines_outside_literals(cleaned, cleaned.size()) > 1) return std::nullopt;
    record_warnings(std::move(warnings));
    return indent_block(cleaned, indent);
}

}  // namespace braxwell::sql_ddl
