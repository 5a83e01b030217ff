// CREATE TABLESPACE, ACCESS METHOD, CONVERSION, LANGUAGE, EXTENSION and
// COLLATION and IMPORT FOREIGN SCHEMA: statements of a head, a name and a
// few keyword clauses, read by one table-driven reader. Each form says which
// words make its head, how its name and each clause value are read, and
// whether its clauses keep the table's order; the output is the head and
// name in a keyword cell and one line per clause, in the table's order.
#include "sql_ddl/catalog_object.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "braxwell/braxwell.hpp"
#include "definitions/option_lists.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// How one value is read at the current token and written.
enum class ClauseValueKind : std::uint8_t {
    Name,             // one name token, qualified or not, fully quoted
    UnqualifiedName,  // the same, a dotted name refused
    FunctionName,     // one routine name, quoted
    NameList,         // "(" names ")", one per line when several
    Word,             // one unquoted word, in lower case
    String,           // one string literal or dollar-quoted string, as written
    AnyToken,         // one token as SQL text
    Flag,             // nothing: the clause is its keyword alone
    OptionList,       // a plain option list, its names quoted
    BareOptionList,   // a plain option list, its names bare where they may be
    Role,             // a role: current_user, current_role, session_user bare; any other name quoted
};

struct CatalogClause {
    std::string_view keyword;  // one or two lower-case words
    ClauseValueKind value = ClauseValueKind::Name;
    bool required = false;
};

// What may stand right after the object's name, before any clause.
enum class TrailingPart : std::uint8_t {
    None,
    OptionalWith,  // a word WITH, dropped
    OptionList,    // a bracketed option list that ends the statement
};

struct CatalogStatementForm {
    // Lower-case words; a group in square brackets may stand or not, and is
    // written when it stands.
    std::string_view header;
    ClauseValueKind name = ClauseValueKind::Name;
    TrailingPart trailing = TrailingPart::None;
    // The clauses may stand in any order (they are written in table order).
    bool any_order = false;
    std::span<const CatalogClause> clauses;
    // For TrailingPart::OptionList: the names bare, and their order.
    bool bare_option_names = false;
    std::span<const std::string_view> option_order;
};

using enum ClauseValueKind;

constexpr std::array<CatalogClause, 3> TABLESPACE_CLAUSES = {{
    {"owner", Role, false},
    {"location", String, false},
    {"with", OptionList, false},
}};
constexpr std::array<CatalogClause, 2> ACCESS_METHOD_CLAUSES = {{
    {"type", Word, false},
    {"handler", Name, false},
}};
constexpr std::array<CatalogClause, 5> IMPORT_FOREIGN_SCHEMA_CLAUSES = {{
    {"limit to", NameList, false},
    {"except", NameList, false},
    {"from server", Name, false},
    {"into", Name, false},
    {"options", BareOptionList, false},
}};
constexpr std::array<CatalogClause, 3> CONVERSION_CLAUSES = {{
    {"for", String, true},
    {"to", String, true},
    {"from", Name, true},
}};
constexpr std::array<CatalogClause, 3> LANGUAGE_CLAUSES = {{
    {"handler", FunctionName, false},
    {"inline", FunctionName, false},
    {"validator", FunctionName, false},
}};
constexpr std::array<CatalogClause, 3> EXTENSION_CLAUSES = {{
    {"schema", UnqualifiedName, false},
    {"version", AnyToken, false},
    {"cascade", Flag, false},
}};
constexpr std::array<CatalogClause, 1> COLLATION_CLAUSES = {{
    {"from", Name, false},
}};

constexpr std::array<std::string_view, 7> COLLATION_OPTION_ORDER = {
    "locale", "lc_collate", "lc_ctype", "provider", "deterministic", "rules", "version",
};

// Tried in this order; the first whose head matches reads the statement.
// clang-format off
constexpr std::array<CatalogStatementForm, 7> CATALOG_STATEMENT_FORMS = {{
    {"create tablespace", Name, TrailingPart::None, false, TABLESPACE_CLAUSES, false, {}},
    {"create access method", Name, TrailingPart::None, false, ACCESS_METHOD_CLAUSES, false, {}},
    {"import foreign schema", Name, TrailingPart::None, false, IMPORT_FOREIGN_SCHEMA_CLAUSES, false, {}},
    {"create [default] conversion", Name, TrailingPart::None, false, CONVERSION_CLAUSES, false, {}},
    {"create [or replace] [trusted] [procedural] language", UnqualifiedName, TrailingPart::None, false,
     LANGUAGE_CLAUSES, false, {}},
    {"create extension [if not exists]", UnqualifiedName, TrailingPart::OptionalWith, true, EXTENSION_CLAUSES, false,
     {}},
    {"create collation [if not exists]", Name, TrailingPart::OptionList, false, COLLATION_CLAUSES, true,
     COLLATION_OPTION_ORDER},
}};
// clang-format on

// The number of tokens from pos on that spell the words of phrase (single
// blanks between them), or 0 when they do not. Only unquoted words count:
// a quoted "owner" is a name.
std::size_t match_words(std::span<const Token> kinds, std::size_t pos, std::string_view phrase) {
    std::size_t count = 0;
    while (!phrase.empty()) {
        const std::size_t blank = phrase.find(' ');
        const std::string_view word = phrase.substr(0, blank);
        if (pos + count >= kinds.size() || !token_is_word(kinds[pos + count], word)) return 0;
        ++count;
        phrase = blank == std::string_view::npos ? std::string_view() : phrase.substr(blank + 1);
    }
    return count;
}

struct RenderedValue {
    std::string text;
    std::size_t next = 0;  // the position after the value
};

// The value of the kind at pos; nothing when it cannot be read there.
std::optional<RenderedValue> render_clause_value(ClauseValueKind kind, std::span<const Token> kinds, std::size_t pos) {
    if (kind == Flag) return RenderedValue{"", pos};
    if (pos >= kinds.size()) return std::nullopt;
    const Token& token = kinds[pos];
    std::optional<std::string> text;
    switch (kind) {
        case Name:
        case FunctionName:
            text = quote_name_token(token);
            break;
        case UnqualifiedName:
            if (token.kind != TokenKind::QualifiedName) text = quote_name_token(token);
            break;
        case Role:
            text = token.kind == TokenKind::Keyword ? format_role_name(token) : quote_name_token(token);
            break;
        case Word:
            // Only the unquoted word: the grammar takes INDEX or TABLE as
            // keywords, and a quoted one is a name it refuses.
            if (is_word_token(token) && !written_quoted(token)) text = ascii_lowered(token.text);
            break;
        case String:
            if (is_literal_token(token)) text = token_text(token);
            break;
        case AnyToken:
            text = token_text(token);
            break;
        case NameList: {
            if (!token.is(TokenKind::Punct, "(")) return std::nullopt;
            const auto close = find_closing_paren(kinds, pos);
            if (!close) return std::nullopt;
            // name, name, ...: one name token between each two commas.
            std::vector<std::string> names;
            for (std::size_t i = pos + 1; i < *close; i += 2) {
                auto name = quote_name_token(kinds[i]);
                if (!name) return std::nullopt;
                names.push_back(std::move(*name));
                if (i + 1 < *close && !kinds[i + 1].is(TokenKind::Punct, ",")) return std::nullopt;
                if (i + 2 == *close) return std::nullopt;  // a trailing comma
            }
            if (names.empty()) return std::nullopt;
            return RenderedValue{parenthesize_list(names, 3), *close + 1};
        }
        case OptionList:
        case BareOptionList: {
            const auto close = find_closing_paren(kinds, pos);
            if (!token.is(TokenKind::Punct, "(") || !close) return std::nullopt;
            auto list = format_parenthesized_list(kinds, pos, kind == BareOptionList, {});
            if (!list) return std::nullopt;
            return RenderedValue{std::move(*list), *close + 1};
        }
        case Flag:
            break;
    }
    if (!text) return std::nullopt;
    return RenderedValue{std::move(*text), pos + 1};
}

struct MatchedHeader {
    std::string text;  // the words written, single blanks
    std::size_t next = 0;
};

// The form's head read from the start of the tokens: every plain piece must
// match, an optional group is taken when all its words stand. Nothing when
// a plain piece does not match.
std::optional<MatchedHeader> match_header(std::string_view pattern, std::span<const Token> kinds,
                                          bool strip_or_replace) {
    MatchedHeader header;
    while (!pattern.empty()) {
        const bool optional = pattern.front() == '[';
        std::size_t piece_end = optional ? pattern.find(']') : pattern.find(" [");
        if (piece_end == std::string_view::npos) piece_end = pattern.size();
        const std::string_view piece = optional ? pattern.substr(1, piece_end - 1) : pattern.substr(0, piece_end);
        pattern.remove_prefix(std::min(pattern.size(), piece_end + (optional ? 1 : 0)));
        while (pattern.starts_with(' ')) pattern.remove_prefix(1);

        const std::size_t count = match_words(kinds, header.next, piece);
        if (count == 0) {
            if (optional) continue;
            return std::nullopt;
        }
        header.next += count;
        if (strip_or_replace && optional && piece == "or replace") continue;
        if (!header.text.empty()) header.text += ' ';
        header.text += piece;
    }
    return header;
}

struct ClauseLine {
    std::size_t clause = 0;  // its index in the form's list
    std::string text;
};

// The statement laid out by the form; nothing when the form's head does not
// match (`applies` false) or the statement is not of the form's shape
// (`applies` true).
std::optional<std::string> format_by_form(const CatalogStatementForm& form, std::span<const Token> kinds,
                                          const FormatOptions& options, bool& applies) {
    applies = false;
    const auto header = match_header(form.header, kinds, options.strip_or_replace);
    if (!header) return std::nullopt;
    applies = true;
    const auto name = render_clause_value(form.name, kinds, header->next);
    if (!name) return std::nullopt;
    std::string first_line = keyword_cell(header->text) + name->text;
    std::size_t pos = name->next;

    bool list_read = false;
    if (form.trailing == TrailingPart::OptionalWith && match_words(kinds, pos, "with") != 0) {
        ++pos;
    } else if (form.trailing == TrailingPart::OptionList && pos < kinds.size() &&
               kinds[pos].is(TokenKind::Punct, "(")) {
        const auto close = find_closing_paren(kinds, pos);
        if (!close) return std::nullopt;
        const auto list = format_parenthesized_list(kinds, pos, form.bare_option_names, form.option_order);
        if (!list) return std::nullopt;
        first_line += ' ';
        first_line += *list;
        pos = *close + 1;
        list_read = true;
    }

    std::vector<ClauseLine> lines;
    std::vector<bool> seen(form.clauses.size(), false);
    std::size_t next_clause = 0;
    while (!list_read && next_clause < form.clauses.size()) {
        std::size_t found = next_clause;
        std::size_t words = 0;
        for (; found < form.clauses.size(); ++found) {
            words = match_words(kinds, pos, form.clauses[found].keyword);
            if (words != 0) break;
        }
        if (found == form.clauses.size()) break;
        if (!form.any_order) {
            for (std::size_t skipped = next_clause; skipped < found; ++skipped) {
                if (form.clauses[skipped].required) return std::nullopt;
            }
            next_clause = found + 1;
        }
        const CatalogClause& clause = form.clauses[found];
        const auto value = render_clause_value(clause.value, kinds, pos + words);
        if (!value) return std::nullopt;
        std::string line =
            clause.value == Flag ? "\t" + std::string(clause.keyword) : keyword_line(clause.keyword, 1) + value->text;
        lines.push_back({found, std::move(line)});
        seen[found] = true;
        pos = value->next;
    }
    std::ranges::stable_sort(lines, {}, &ClauseLine::clause);

    if (form.trailing == TrailingPart::OptionList && !list_read && lines.empty()) return std::nullopt;
    for (std::size_t i = 0; i < form.clauses.size(); ++i) {
        if (form.clauses[i].required && !seen[i]) return std::nullopt;
    }
    if (pos != kinds.size()) return std::nullopt;

    std::string out = std::move(first_line);
    for (const ClauseLine& line : lines) {
        out += '\n';
        out += line.text;
    }
    out += ';';
    return out;
}

}  // namespace

std::optional<std::string> format_create_catalog_object(std::string_view text, const FormatOptions& options) {
    std::vector<Token> kinds = tokenize_without_whitespace(statement_body(text));
    for (const CatalogStatementForm& form : CATALOG_STATEMENT_FORMS) {
        bool applies = false;
        if (auto formatted = format_by_form(form, kinds, options, applies)) return formatted;
        if (applies) break;
    }
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
