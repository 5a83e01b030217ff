#include "sql_ddl/grant.hpp"

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "definitions/privileges.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/object_kinds.hpp"

namespace braxwell::sql_ddl {

namespace {

// The statement's code tokens and, for each, the clause word it spells and
// whether it stands outside all brackets. Only an unquoted word spells a
// clause or kind word: "to", "cascade" or "Language" in double quotes is a
// name, however it is spelled.
struct GrantTokens {
    std::string_view text;  // trimmed, final ";" removed, white space collapsed
    std::vector<Token> tokens;
    std::vector<const Token*> refs;
    std::vector<std::string> words;  // "" for a token that spells no word
    std::vector<bool> top_level;

    explicit GrantTokens(std::string_view statement) : text(statement), tokens(tokenize(statement)) {
        refs = code_token_refs(tokens);
        words = kind_words_of(refs, true);
        // A stray ")" does not take the depth below 0.
        std::size_t depth = 0;
        top_level.reserve(refs.size());
        for (const Token* token : refs) {
            top_level.push_back(depth == 0);
            if (token->is(TokenKind::Punct, "(")) {
                ++depth;
            } else if (token->is(TokenKind::Punct, ")") && depth > 0) {
                --depth;
            }
        }
    }

    // refs point into tokens.
    GrantTokens(const GrantTokens&) = delete;
    GrantTokens& operator=(const GrantTokens&) = delete;

    std::size_t size() const { return refs.size(); }
    const std::string& word(std::size_t i) const {
        static const std::string none;
        return i < words.size() ? words[i] : none;
    }

    // The first top-level token at `from` or later that spells one of the
    // words; size() when there is none.
    std::size_t find(std::size_t from, std::initializer_list<std::string_view> wanted) const {
        for (std::size_t i = from; i < size(); ++i) {
            if (top_level[i] && is_one_of(words[i], wanted)) return i;
        }
        return size();
    }

    // The tokens [first, end) split at their top-level commas; nothing when
    // a piece is empty (a leading, doubled or trailing comma, or no tokens
    // at all), so that no list item is ever lost.
    std::optional<std::vector<std::vector<const Token*>>> pieces(std::size_t first, std::size_t end) const {
        if (first > end || end > size()) return std::nullopt;
        auto groups = split_refs_at_commas(std::span(refs).subspan(first, end - first));
        for (const auto& group : groups) {
            if (group.empty()) return std::nullopt;
        }
        return groups;
    }
};

// One role as a grantee, a granted role or a grantor: a single name,
// after the legacy word GROUP for a grantee. Anything longer (a column list
// after a granted role, two names without a comma) is no role this layout
// can write without changing what it names.
std::optional<std::string> role_piece(std::span<const Token* const> run, std::string_view text) {
    const bool group = run.size() == 2 && token_is_word(*run[0], "group");
    if (run.size() != 1 && !group) return std::nullopt;
    std::string role = format_role_spec(source_from(run, 0, text));
    if (role.empty()) return std::nullopt;
    return role;
}

// One privilege with its optional column list.
std::optional<std::string> privilege_piece(std::span<const Token* const> run, std::string_view text) {
    std::string privilege = format_privilege_item(source_from(run, 0, text));
    if (privilege.empty()) return std::nullopt;
    return privilege;
}

// One object after ON: a large object's number as written, a name, or a
// routine with its argument types (a written IN kept as `in` says).
template <ModeIn in>
std::optional<std::string> object_piece(std::span<const Token* const> run, std::string_view text) {
    if (run.size() == 1 && run[0]->kind == TokenKind::Number) {
        const std::string_view number = run[0]->text;
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos) {
            return std::string(number);
        }
        return std::nullopt;
    }
    return format_routine_signature_from_refs(run, text, in);
}

using PieceFormat = std::optional<std::string> (*)(std::span<const Token* const>, std::string_view);

// Every piece of the tokens [first, end) written by format; nothing when a
// piece is empty or cannot be written.
std::optional<std::vector<std::string>> format_pieces(const GrantTokens& t, std::size_t first, std::size_t end,
                                                      PieceFormat format) {
    const auto pieces = t.pieces(first, end);
    if (!pieces) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(pieces->size());
    for (const auto& piece : *pieces) {
        auto written = format(piece, t.text);
        if (!written) return std::nullopt;
        out.push_back(std::move(*written));
    }
    return out;
}

// An option word of WITH (ADMIN OPTION, INHERIT TRUE): an unquoted word in
// lower case; a quoted one keeps its quotes and its case, since the server
// compares it as written.
std::optional<std::string> option_word(const GrantTokens& t, std::size_t i) {
    if (i >= t.size() || !is_word_token(*t.refs[i])) return std::nullopt;
    const Token& token = *t.refs[i];
    return written_quoted(token) ? quote_identifier(token.text) : token.text;
}

// The pair of option words at i and i + 1, "name value".
std::optional<std::string> option_pair(const GrantTokens& t, std::size_t i) {
    const auto name = option_word(t, i);
    const auto value = option_word(t, i + 1);
    if (!name || !value) return std::nullopt;
    return *name + " " + *value;
}

// The clauses after the grantees, from k on, each a finished line in input
// order; nothing when a token there opens none of them.
std::optional<std::vector<std::string>> read_tail_clauses(const GrantTokens& t, std::size_t k) {
    std::vector<std::string> clauses;
    const std::size_t n = t.size();
    while (k < n) {
        const std::string& word = t.word(k);
        if (word == "restrict" || word == "cascade") {
            clauses.push_back("\t" + word);
            ++k;
        } else if (word == "granted") {
            if (t.word(k + 1) != "by" || k + 2 >= n) return std::nullopt;
            // One role, whatever it spells ("granted by cascade").
            const std::size_t end = k + 3;
            const auto grantor = role_piece(std::span(t.refs).subspan(k + 2, 1), t.text);
            if (!grantor) return std::nullopt;
            clauses.push_back("\tgranted by\t" + *grantor);
            k = end;
        } else if (word == "with") {
            auto options = option_pair(t, k + 1);
            if (!options) return std::nullopt;
            std::size_t next = k + 3;
            while (next + 2 < n && is_punct_at(t.refs, next, ",")) {
                const auto pair = option_pair(t, next + 1);
                if (!pair) return std::nullopt;
                *options += ", " + *pair;
                next += 3;
            }
            clauses.push_back(keyword_line("with", 1) + *options);
            k = next;
        } else {
            return std::nullopt;
        }
    }
    return clauses;
}

constexpr std::array<std::string_view, 5> ALL_IN_SCHEMA_KINDS = {"tables", "sequences", "functions", "procedures",
                                                                 "routines"};

// The kind of the objects after ON at i and where their names begin:
// ALL ... IN SCHEMA, a kind of the GRANT family, or "table" when none is
// named.
std::pair<std::string, std::size_t> object_kind_after_on(const GrantTokens& t, std::size_t i) {
    if (t.word(i + 1) == "all" && is_one_of(t.word(i + 2), ALL_IN_SCHEMA_KINDS) && t.word(i + 3) == "in" &&
        t.word(i + 4) == "schema") {
        return {"all " + t.word(i + 2) + " in schema", i + 5};
    }
    if (const auto kind = find_object_kind(ObjectKindUse::Grant, t.words, i + 1)) {
        return {std::string(kind->name), i + 1 + kind->word_count};
    }
    return {"table", i + 1};
}

std::optional<std::string> layout_grant_revoke(std::string_view statement) {
    const GrantTokens t(statement);
    const std::size_t n = t.size();
    const bool grant = t.word(0) == "grant";
    if (!grant && t.word(0) != "revoke") return std::nullopt;
    const std::string_view direction = grant ? "to" : "from";

    std::string head(grant ? "grant" : "revoke");
    std::size_t s = 1;
    if (!grant && is_one_of(t.word(1), {"grant", "admin", "inherit", "set"}) && t.word(2) == "option" &&
        t.word(3) == "for") {
        head += " " + t.word(1) + " option for";
        s = 4;
    }

    const std::size_t on = t.find(s, {"on"});
    const bool privileges = on < n;
    if (privileges && on + 1 >= n) return std::nullopt;
    const std::size_t j = t.find(privileges ? on + 1 : s, {direction});
    if (j >= n || j + 1 >= n) return std::nullopt;
    const std::size_t k = name_list_end(t.refs, j + 1, true);

    const auto grantees = format_pieces(t, j + 1, k, role_piece);
    if (!grantees) return std::nullopt;
    const auto tail = read_tail_clauses(t, k);
    if (!tail) return std::nullopt;

    std::string out;
    if (privileges) {
        const auto items = format_pieces(t, s, on, privilege_piece);
        const auto [kind, m] = object_kind_after_on(t, on);
        if (!items || m >= j) return std::nullopt;
        const auto objects = format_pieces(
            t, m, j,
            designator_mode_in(kind) == ModeIn::Kept ? object_piece<ModeIn::Kept> : object_piece<ModeIn::Dropped>);
        if (!objects) return std::nullopt;
        out = head + tabs_to_value_column(head.size()) + join_texts(*items, LIST_CONTINUATION);
        out += "\n" + format_keyword_list_line("on " + kind, *objects);
    } else {
        const auto roles = format_pieces(t, s, j, role_piece);
        if (!roles) return std::nullopt;
        out = head + tabs_to_value_column(head.size()) + join_texts(*roles, LIST_CONTINUATION);
    }
    out += "\n" + format_keyword_list_line(direction, *grantees);
    for (const std::string& clause : *tail) out += "\n" + clause;
    out += ";";
    return out;
}

}  // namespace

std::optional<std::string> format_grant_revoke(std::string_view text, const FormatOptions& /*options*/) {
    std::string_view body = statement_body(text);
    const std::string collapsed = collapse_whitespace(body);
    if (auto out = layout_grant_revoke(collapsed)) return out;
    return keep_statement(text);
}

}  // namespace braxwell::sql_ddl
