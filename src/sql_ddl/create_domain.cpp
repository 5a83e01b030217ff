#include "sql_ddl/create_domain.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "definitions/fragment.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_domain.hpp"
#include "sql_ddl/table_columns.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

using Refs = std::span<const Token* const>;

// The words that end the data type.
constexpr std::array<std::string_view, 6> DOMAIN_CLAUSE_WORDS = {"collate", "default", "constraint",
                                                                 "not",     "null",    "check"};
// The words that end a DEFAULT expression (COLLATE does not: it belongs to
// the expression before it).
constexpr std::array<std::string_view, 4> DEFAULT_END_WORDS = {"not", "null", "check", "constraint"};

// The first token from `from` on that stands at bracket depth 0, counted
// from `from`, and is one of the words; the end of the tokens when none is.
// With `skip_first` the token at `from` never ends the run (DEFAULT NULL).
std::size_t find_top_level_word_of(Refs refs, std::size_t from, std::span<const std::string_view> words,
                                   bool skip_first) {
    int depth = 0;
    for (std::size_t i = from; i < refs.size(); ++i) {
        if (depth == 0 && !(skip_first && i == from)) {
            const auto word = plain_word_at(refs, i);
            if (word && std::ranges::find(words, *word) != words.end()) return i;
        }
        depth += bracket_step(*refs[i]);
    }
    return refs.size();
}

// An expression laid out at the value column, the placeholder VALUE bare.
std::string domain_expression(std::string_view text) {
    return std::string(trim_sql_space(format_domain_expression(text)));
}

struct Constraint {
    std::string text;
    std::size_t next = 0;
};

// NOT NULL, NULL or CHECK (expression) at i; nothing for anything else.
std::optional<Constraint> format_domain_constraint(Refs refs, std::string_view source, std::size_t i) {
    const auto word = plain_word_at(refs, i);
    if (word == "not" && plain_word_at(refs, i + 1) == "null") return Constraint{"not null", i + 2};
    if (word == "null") return Constraint{"null", i + 1};
    if (word != "check" || !is_punct_at(refs, i + 1, "(")) return std::nullopt;
    const auto close = find_closing_paren(refs, i + 1);
    if (!close) return std::nullopt;
    const std::string_view check = source.substr(refs[i + 1]->start, refs[*close]->end - refs[i + 1]->start);
    return Constraint{"check\t\t" + domain_expression(check), *close + 1};
}

struct Domain {
    std::string type;
    std::optional<std::string> collation;
    std::optional<std::string> default_value;
    std::vector<std::string> constraints;
};

// The clauses after the type, from `pos` on; false when one is not modelled.
// A second COLLATE or DEFAULT is refused (the server refuses it too) rather
// than dropped.
bool read_domain_clauses(Refs refs, std::string_view source, std::size_t pos, Domain& domain) {
    while (pos < refs.size()) {
        const auto word = plain_word_at(refs, pos);
        if (!word) return false;
        if (*word == "collate") {
            const auto collation = quote_name_token(token_at(refs, pos + 1));
            if (!collation || domain.collation) return false;
            domain.collation = *collation;
            pos += 2;
        } else if (*word == "default") {
            if (pos + 1 >= refs.size() || domain.default_value) return false;
            const std::size_t stop = find_top_level_word_of(refs, pos + 1, DEFAULT_END_WORDS, true);
            const std::string_view expression =
                source.substr(refs[pos + 1]->start, refs[stop - 1]->end - refs[pos + 1]->start);
            domain.default_value = domain_expression(expression);
            pos = stop;
        } else if (*word == "constraint") {
            const auto name = quote_name_token(token_at(refs, pos + 1));
            if (!name) return false;
            const auto constraint = format_domain_constraint(refs, source, pos + 2);
            if (!constraint) return false;
            domain.constraints.push_back("constraint\t" + *name + "\n\t" + constraint->text);
            pos = constraint->next;
        } else {
            const auto constraint = format_domain_constraint(refs, source, pos);
            if (!constraint) return false;
            domain.constraints.push_back(constraint->text);
            pos = constraint->next;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> format_create_domain(std::string_view text, const FormatOptions& /*options*/) {
    std::string_view source = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(source);
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (refs.size() < 4 || !is_word_at(refs, 0, "create") || !is_word_at(refs, 1, "domain")) {
        return keep_statement(text);
    }
    const auto name = quote_name_token(*refs[2]);
    if (!name) return keep_statement(text);
    const std::size_t type_start = is_word_at(refs, 3, "as") ? 4 : 3;
    const std::size_t type_end = find_top_level_word_of(refs, type_start, DOMAIN_CLAUSE_WORDS, false);
    if (type_end <= type_start) return keep_statement(text);
    Domain domain;
    domain.type = format_type_name(token_range_text(refs, type_start, type_end, source));
    if (domain.type.empty() || !read_domain_clauses(refs, source, type_end, domain)) return keep_statement(text);

    std::string out = keyword_cell("create domain") + *name + "\n\tas\t\t" + domain.type;
    if (domain.collation) out += "\n\tcollate\t\t" + *domain.collation;
    if (domain.default_value) out += "\n\tdefault\t\t" + *domain.default_value;
    for (const std::string& constraint : domain.constraints) out += "\n\t" + constraint;
    return out + ";";
}

}  // namespace braxwell::sql_ddl
