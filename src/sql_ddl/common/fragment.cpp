#include "sql_ddl/common/fragment.hpp"

#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

// Placeholder until the fragment renderer lands: every token by token_text,
// separated by single blanks.
std::string format_sql_fragment(std::span<const Token* const> tokens, std::string_view /*source*/,
                                std::optional<std::string_view> /*phrase*/,
                                std::span<const std::string_view> /*bare_words*/) {
    std::string out;
    for (const Token* token : tokens) {
        if (token->kind == TokenKind::Whitespace || token->kind == TokenKind::Comment) continue;
        if (!out.empty()) out.push_back(' ');
        out += token_text(*token);
    }
    return out;
}

}  // namespace braxwell::sql_ddl
