#include "sql_ddl/alter_extension.hpp"

#include <span>
#include <vector>

#include "definitions/fragment.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// ADD or DROP: the member's kind as the kind table spells it and the member
// by its designator where the kind has one, else as written.
std::optional<std::string> format_member(Refs refs, std::string_view source) {
    const std::vector<std::string> words = kind_words_of(refs, true);
    const auto kind = find_object_kind(ObjectKindUse::ExtensionMember, words, 4);
    if (!kind || 4 + kind->word_count >= refs.size()) return std::nullopt;
    const Refs member = refs.subspan(4 + kind->word_count);
    auto object = format_object_designator(kind->name, member, source);
    if (!object) object = format_sql_fragment(member, source, std::nullopt, {});
    return std::string(kind->name) + " " + *object;
}

}  // namespace

std::optional<std::string> format_alter_extension(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view source = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (!is_word_at(refs, 0, "alter") || !is_word_at(refs, 1, "extension")) return std::nullopt;
    const auto name = quote_single_name_token(token_at(refs, 2));
    const auto action = plain_word_at(refs, 3);
    if (!name || !action) return std::nullopt;
    std::string out = keyword_cell("alter extension") + *name + "\n";

    if (*action == "update") {
        if (refs.size() == 4) return out + "\tupdate;";
        // The version is a name or a string constant; a dotted name or
        // punctuation there is no version that could be written back.
        if (refs.size() != 6 || !is_word_at(refs, 4, "to")) return std::nullopt;
        const Token& version = *refs[5];
        if (version.kind == TokenKind::QualifiedName || version.kind == TokenKind::Operator ||
            version.kind == TokenKind::Punct) {
            return std::nullopt;
        }
        return out + keyword_line("update to", 1) + token_text(version) + ";";
    }
    if (*action == "set") {
        const auto schema = quote_single_name_token(token_at(refs, 5));
        if (refs.size() != 6 || !is_word_at(refs, 4, "schema") || !schema) return std::nullopt;
        return out + keyword_line("set schema", 1) + *schema + ";";
    }
    if (*action == "add" || *action == "drop") {
        const auto member = format_member(refs, source);
        if (!member) return std::nullopt;
        return out + keyword_line(*action, 1) + *member + ";";
    }
    return std::nullopt;
}

}  // namespace braxwell::sql_ddl
