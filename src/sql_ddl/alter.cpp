/*
 * Lays out ALTER statements in two ways. The owner route accepts a statement only when its whole
 * shape matches, from the object kind to the role after OWNER TO, and builds the text itself. The
 * object route checks just the head and the object's first token, then leaves the rest to
 * format_alter_object_actions; the ALTER TYPE entry is a thin call into it. Both work on the
 * tokens of the statement body and return nothing for a shape they do not take.
 */
#include "sql_ddl/alter.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "base/sql_space.hpp"
#include "definitions/fragment.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_actions.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

// The designator of the object named by refs: a signature where the kind
// has one, a large object's number, or a single name.
std::optional<std::string> owned_object_designator(std::string_view kind, std::span<const Token* const> refs,
                                                   std::string_view text) {
    // The signature form is tried first, so the single-name case below is reached only by kinds
    // and tokens it turned down.
    if (auto designator = format_object_designator(kind, refs, text)) return designator;
    if (kind == "large object") return format_sql_fragment(refs, text, std::nullopt, {});
    if (refs.size() == 1) return quote_name_token(*refs[0]);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> format_alter_owner_rename(std::string_view text, const FormatOptions& /*options*/) {
    // The tokens are cut from this collapsed copy, so the designator must be given the same copy
    // and not the original text.
    const std::string collapsed = collapse_whitespace(statement_body(text));
    const std::vector<Token> all = tokenize_without_whitespace(collapsed);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.empty() || !token_spells(tokens[0], "alter")) return std::nullopt;

    const std::vector<std::string> words = kind_words_of(tokens, false);
    const auto kind = find_object_kind(ObjectKindUse::AlterOwnerRenameSchema, words, 1);
    if (!kind) return std::nullopt;
    std::string head = "alter " + std::string(kind->name);
    // Skips ALTER and the words of the kind: a two-word kind such as materialized view puts the
    // object at token 3.
    std::size_t start = 1 + kind->word_count;
    if (token_spells(token_at(tokens, start), "if") && token_spells(token_at(tokens, start + 1), "exists")) {
        head += " if exists";
        start += 2;
    }

    // The object runs up to the first OWNER outside parentheses, which must
    // be followed by TO and the role, and nothing else.
    std::size_t owner = start;
    // An argument named owner inside a signature, as in f(owner text), stands at depth 1 and does
    // not end the object.
    int depth = 0;
    for (; owner < tokens.size(); ++owner) {
        const Token& token = *tokens[owner];
        if (depth == 0 && token_spells(token, "owner")) break;
        if (token.is(TokenKind::Punct, "(")) ++depth;
        if (token.is(TokenKind::Punct, ")") && depth > 0) --depth;
    }
    // With tokens alter, schema, s, owner, to, r, owner is 3 and 3 + 3 equals the size. Without
    // any OWNER the index equals the size and the test fails before tokens[owner + 1] is read.
    if (owner == start || owner + 3 != tokens.size() || !token_spells(tokens[owner + 1], "to")) return std::nullopt;
    const auto role = format_role_name(*tokens[owner + 2]);
    if (!role) return std::nullopt;

    const auto object = std::span<const Token* const>(tokens).subspan(start, owner - start);
    const auto designator = owned_object_designator(kind->name, object, collapsed);
    if (!designator) return std::nullopt;
    return keyword_cell(head) + *designator + "\n" + keyword_line("owner to", 1) + *role + ";";
}

std::optional<std::string> format_alter_object_statement(std::string_view text, std::string_view object_word,
                                                         std::span<const std::string_view> extra_words) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> all = tokenize_without_whitespace(body);
    const std::vector<const Token*> tokens = non_whitespace_token_refs(all);
    if (tokens.size() < 2 || !token_is_keyword(tokens[0], "alter") || !token_is_keyword(tokens[1], object_word)) {
        return std::nullopt;
    }
    std::string head = "alter " + std::string(object_word);
    std::size_t start = 2;
    if (token_is_keyword(token_at(tokens, 2), "if")) {
        // Keeps tokens[3] below in range. An IF without EXISTS leaves start at 2, so the IF itself
        // is then tested as the object's name.
        if (tokens.size() == 3) return std::nullopt;
        if (token_is_keyword(tokens[3], "exists")) {
            head += " if exists";
            start = 4;
        }
    }
    const Token* object = token_at(tokens, start);
    if (object == nullptr || (object->kind != TokenKind::Identifier && object->kind != TokenKind::QualifiedName)) {
        return std::nullopt;
    }
    const std::span<const Token* const> refs(tokens);
    std::string out = format_alter_object_actions(head, refs.subspan(start), body, object_word, extra_words);
    // The laid-out actions carry no final semicolon, so one is added only if the input had it; the
    // owner route always writes one.
    if (trim_sql_space_end(text).ends_with(';')) out += ';';
    return out;
}

std::optional<std::string> format_alter_type(std::string_view text, const FormatOptions& /*options*/) {
    // These words are only written bare; where an action begins is decided by the phrases kept for
    // the kind.
    static constexpr std::array<std::string_view, 3> ALTER_TYPE_WORDS = {"before", "after", "attribute"};
    return format_alter_object_statement(text, "type", ALTER_TYPE_WORDS);
}

}  // namespace braxwell::sql_ddl
