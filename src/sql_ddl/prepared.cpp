#include "sql_ddl/prepared.hpp"

#include "base/reentry.hpp"
#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/layout.hpp"
#include "ir/mod.hpp"
#include "layout/layout.hpp"
#include "text/sql_statement.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_prepared_statement(std::string_view text, const FormatOptions& /*options*/) {
    // The prepared statement formatter comes later; until then the statement is kept.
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
