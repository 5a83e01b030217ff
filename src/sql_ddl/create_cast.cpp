#include "sql_ddl/create_cast.hpp"

#include <cstddef>
#include <span>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// The conversion method after the cast's types, from the token at i: its
// line, and the index after it. Nothing for another method or a function
// signature that cannot be read.
struct CastMethod {
    std::string line;
    std::size_t next = 0;
};

std::optional<CastMethod> read_cast_method(Refs refs, std::size_t i, std::string_view body) {
    if (is_word_at(refs, i, "with") && is_word_at(refs, i + 1, "inout")) return CastMethod{"\twith inout", i + 2};
    if (is_word_at(refs, i, "without") && is_word_at(refs, i + 1, "function")) {
        return CastMethod{"\twithout function", i + 2};
    }
    if (!is_word_at(refs, i, "with") || !is_word_at(refs, i + 1, "function") || i + 2 >= refs.size()) {
        return std::nullopt;
    }
    // The function's name, and its argument types when a bracket follows.
    std::size_t end = i + 3;
    if (is_punct_at(refs, end, "(")) {
        const auto close = find_closing_paren(refs, end);
        if (!close) return std::nullopt;
        end = *close + 1;
    }
    const auto signature = format_routine_signature_from_refs(refs.subspan(i + 2, end - i - 2), body, ModeIn::Dropped);
    if (!signature) return std::nullopt;
    return CastMethod{keyword_line("with function", 1) + *signature, end};
}

// CREATE CAST (source AS target) method [AS context]; nothing for any
// other shape.
std::optional<std::string> format_create_cast_parts(std::string_view text) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(body);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    const Refs all(refs);
    if (!is_word_at(all, 0, "create") || !is_word_at(all, 1, "cast") || !is_punct_at(all, 2, "(")) {
        return std::nullopt;
    }
    const auto close = find_closing_paren(all, 2);
    if (!close) return std::nullopt;
    const auto types = format_object_designator("cast", all.subspan(2, *close - 1), body);
    if (!types) return std::nullopt;
    const auto method = read_cast_method(all, *close + 1, body);
    if (!method) return std::nullopt;

    std::string out = keyword_cell("create cast") + *types + "\n" + method->line;
    std::size_t i = method->next;
    if (is_word_at(all, i, "as") && (is_word_at(all, i + 1, "implicit") || is_word_at(all, i + 1, "assignment"))) {
        out += "\n" + keyword_line("as", 1) + ascii_lowered(all[i + 1]->text);
        i += 2;
    }
    if (i != all.size()) return std::nullopt;
    return out + ";";
}

}  // namespace

std::optional<std::string> format_create_cast(std::string_view text, const FormatOptions& /*options*/) {
    if (auto formatted = format_create_cast_parts(text)) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
