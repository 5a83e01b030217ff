// LOAD, REASSIGN OWNED and SECURITY LABEL: three short statements, each of
// one fixed shape; any other shape is kept as written with a warning. The
// catalog objects and CREATE TRANSFORM have files of their own.
#include "sql_ddl/load_reassign_label.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

// LOAD 'file'.
std::optional<std::string> format_load_parts(std::span<const Token* const> refs) {
    if (refs.size() != 2 || !is_word_at(refs, 0, "load") || !is_literal_token(refs[1])) return std::nullopt;
    return keyword_cell("load") + token_text(*refs[1]) + ";";
}

// REASSIGN OWNED BY role [, ...] TO role.
std::optional<std::string> format_reassign_owned_parts(std::span<const Token* const> refs) {
    if (!is_word_at(refs, 0, "reassign") || !is_word_at(refs, 1, "owned") || !is_word_at(refs, 2, "by")) {
        return std::nullopt;
    }
    std::vector<std::string> roles;
    std::size_t pos = 3;
    while (true) {
        if (pos >= refs.size()) return std::nullopt;
        auto role = format_role_name(*refs[pos]);
        if (!role) return std::nullopt;
        roles.push_back(std::move(*role));
        ++pos;
        if (is_punct_at(refs, pos, ",")) {
            ++pos;
            continue;
        }
        if (is_word_at(refs, pos, "to")) break;
        return std::nullopt;
    }
    if (pos + 2 != refs.size()) return std::nullopt;
    const auto owner = format_role_name(*refs[pos + 1]);
    if (!owner) return std::nullopt;
    return keyword_cell("reassign owned by") + join_texts(roles, LIST_CONTINUATION) + "\n" +
           format_keyword_list_line("to", std::span<const std::string>(&*owner, 1)) + ";";
}

// The provider after SECURITY LABEL FOR: a literal as written, a keyword in
// lower case, a name quoted where it must be.
std::optional<std::string> label_provider(const Token& token) {
    if (is_literal_token(token)) return token_text(token);
    return format_bare_name(token);
}

// The labelled object: one name, with its argument list when brackets
// follow. A type named by a keyword (integer, timestamp) is written as its
// canonical type name: in double quotes it would name another type.
std::optional<std::string> labelled_object(std::string_view kind, std::span<const Token* const> refs,
                                           std::string_view source) {
    if (refs.size() == 1 && refs[0]->kind == TokenKind::Keyword && (kind == "type" || kind == "domain")) {
        return format_argument_type(copy_tokens(refs));
    }
    return format_routine_signature_from_refs(refs, source, designator_mode_in(kind));
}

// SECURITY LABEL [FOR provider] ON kind object IS 'label' | NULL.
std::optional<std::string> format_security_label_parts(std::span<const Token* const> refs, std::string_view source) {
    if (!is_word_at(refs, 0, "security") || !is_word_at(refs, 1, "label")) return std::nullopt;
    std::string header = "security label";
    std::size_t pos = 2;
    if (is_word_at(refs, 2, "for") && refs.size() >= 5) {
        const auto provider = label_provider(*refs[3]);
        if (!provider) return std::nullopt;
        header += " for " + *provider;
        pos = 4;
    }
    if (!is_word_at(refs, pos, "on")) return std::nullopt;
    ++pos;
    const std::vector<std::string> words = kind_words_of(refs, true);
    std::string kind;
    if (const auto match = object_kind_at(0, words, pos)) {
        kind = match->name;
        pos += match->word_count;
    } else if (pos < words.size() && !words[pos].empty()) {
        // COLUMN names no object kind of its own.
        kind = words[pos];
        ++pos;
    } else {
        return std::nullopt;
    }
    header += " on " + kind;

    const std::size_t name = pos;
    if (name >= refs.size()) return std::nullopt;
    pos = name + 1;
    if (is_punct_at(refs, pos, "(")) {
        const auto close = find_closing_paren(refs, pos);
        if (!close) return std::nullopt;
        pos = *close + 1;
    }
    const auto object = labelled_object(kind, refs.subspan(name, pos - name), source);
    if (!object) return std::nullopt;

    if (!is_word_at(refs, pos, "is") || pos + 2 != refs.size()) return std::nullopt;
    const Token& label = *refs[pos + 1];
    std::string label_text;
    if (is_literal_token(label)) {
        label_text = token_text(label);
    } else if (token_is_keyword(label, "null")) {
        label_text = "null";
    } else {
        return std::nullopt;
    }
    return keyword_cell(header) + *object + "\n" + keyword_line("is", 1) + label_text + ";";
}

// The statement's tokens without white space, for formatters that read the
// statement's own text as well.
struct StatementTokens {
    std::string_view body;
    std::vector<Token> tokens;
    std::vector<const Token*> refs;
};

StatementTokens statement_tokens(std::string_view text) {
    StatementTokens out;
    out.body = statement_body(text);
    out.tokens = tokenize(out.body);
    out.refs = non_whitespace_token_refs(out.tokens);
    return out;
}

}  // namespace

std::optional<std::string> format_load(std::string_view text, const FormatOptions& /*options*/) {
    const StatementTokens statement = statement_tokens(text);
    if (auto formatted = format_load_parts(statement.refs)) return formatted;
    return keep_statement(text);
}

std::optional<std::string> format_security_label(std::string_view text, const FormatOptions& /*options*/) {
    const StatementTokens statement = statement_tokens(text);
    if (auto formatted = format_security_label_parts(statement.refs, statement.body)) return formatted;
    return keep_statement(text);
}

std::optional<std::string> format_reassign_owned(std::string_view text, const FormatOptions& /*options*/) {
    const StatementTokens statement = statement_tokens(text);
    if (auto formatted = format_reassign_owned_parts(statement.refs)) return formatted;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
