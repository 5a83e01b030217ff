#include "sql_ddl/table_columns.hpp"

#include <algorithm>
#include <array>

#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "base/unicode.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "definitions/sequence_options.hpp"
#include "text/scan.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// A column's type ends before the first of these at bracket depth 0.
constexpr std::array<std::string_view, 10> TYPE_END_WORDS = {
    "not", "null", "check", "unique", "default", "primary", "collate", "generated", "references", "constraint",
};
// A clause that is not recognised ends before the next of these.
constexpr std::array<std::string_view, 7> COLUMN_CONSTRAINT_WORDS = {
    "not", "null", "default", "primary", "unique", "check", "constraint",
};
// A DEFAULT expression ends before the next of these.
constexpr std::array<std::string_view, 9> DEFAULT_END_WORDS = {
    "not", "primary", "unique", "references", "check", "collate", "constraint", "generated", "null",
};
// Words right after DEFAULT that leave the default empty.
constexpr std::array<std::string_view, 8> EMPTY_DEFAULT_WORDS = {
    "not", "check", "unique", "primary", "collate", "generated", "references", "constraint",
};

// The types PostgreSQL expands to an integer column with a sequence default.
constexpr std::array<std::string_view, 6> SERIAL_TYPES = {
    "serial", "serial2", "serial4", "serial8", "smallserial", "bigserial",
};

// A word that is one of the table's; no word is none of them.
bool is_word_of(std::optional<std::string_view> word, std::span<const std::string_view> words) {
    return word && is_one_of(*word, words);
}

bool word_is(std::span<const Token* const> tokens, std::size_t i, std::string_view word) {
    const auto found = plain_word_at(tokens, i);
    return found && *found == word;
}

// STORAGE or COMPRESSION after the type, followed by its value word.
bool opens_type_attribute(std::span<const Token* const> tokens, std::size_t i) {
    if (i < 2 || !(word_is(tokens, i, "storage") || word_is(tokens, i, "compression"))) return false;
    const Token* next = token_at(tokens, i + 1);
    return next != nullptr && (next->kind == TokenKind::Keyword || next->kind == TokenKind::Identifier);
}

// The first index at or after start + skip, at bracket depth 0 counted from
// start, whose token is one of the words; the token count when none is.
std::size_t find_clause_end(std::span<const Token* const> tokens, std::size_t start, std::size_t skip,
                            std::span<const std::string_view> words) {
    int depth = 0;
    for (std::size_t i = start; i < tokens.size(); ++i) {
        if (depth == 0 && i >= start + skip && is_word_of(plain_word_at(tokens, i), words)) return i;
        depth += bracket_step(*tokens[i]);
    }
    return tokens.size();
}

// Where the expression after DEFAULT (which starts at start) ends. NULL or
// DEFAULT right at the start belongs to the expression (default null).
std::size_t default_expression_end(std::span<const Token* const> tokens, std::size_t start) {
    if (is_word_of(plain_word_at(tokens, start), EMPTY_DEFAULT_WORDS)) return start;
    return find_clause_end(tokens, start, 1, DEFAULT_END_WORDS);
}

// Whether the word starts the next column constraint, given the words
// around it (each only when that token is a word).
bool starts_column_constraint(std::string_view word, std::optional<std::string_view> previous,
                              std::optional<std::string_view> before_previous, std::optional<std::string_view> next) {
    // The word right after a constraint's name is that constraint's own.
    if (before_previous == "constraint") return false;
    if (word == "not") return next == "null";
    // SET NULL of a referential action is no NULL constraint.
    if (word == "null") return previous != "not" && previous != "set";
    if (word == "check" || word == "unique" || word == "primary" || word == "generated" || word == "references" ||
        word == "constraint") {
        return true;
    }
    // Nor is SET DEFAULT a default.
    if (word == "default") return previous != "set";
    return false;
}

// The tokens of one element and the text they point into.
struct Element {
    std::span<const Token* const> tokens;
    std::string_view source;

    std::optional<std::string_view> word(std::size_t i) const { return plain_word_at(tokens, i); }
    bool is(std::size_t i, std::string_view w) const { return word_is(tokens, i, w); }
    std::string range(std::size_t first, std::size_t end) const { return token_range_text(tokens, first, end, source); }
};

struct Tail {
    std::string text;  // " " and the tail, or ""
    std::size_t end = 0;
};

// What follows a constraint keyword (a REFERENCES target and its actions,
// NO INHERIT, DEFERRABLE, INITIALLY ...): up to the next COLLATE or column
// constraint at bracket depth 0.
Tail constraint_tail(const Element& e, std::size_t start) {
    int depth = 0;
    std::size_t end = start;
    for (; end < e.tokens.size(); ++end) {
        if (depth == 0) {
            if (const auto word = e.word(end)) {
                const auto word_before = [&](std::size_t back) -> std::optional<std::string_view> {
                    return end >= back ? e.word(end - back) : std::nullopt;
                };
                if (*word == "collate" ||
                    starts_column_constraint(*word, word_before(1), word_before(2), e.word(end + 1))) {
                    break;
                }
            }
        }
        depth += bracket_step(*e.tokens[end]);
    }
    Tail tail;
    tail.end = end;
    if (end > start) tail.text = " " + e.range(start, end);
    return tail;
}

std::string apply_pending_constraint_name(std::string text, std::optional<std::string>& pending) {
    if (!pending) return text;
    std::string named = std::move(*pending) + " " + text;
    pending.reset();
    return named;
}

// "(" and the items of the option list opened at tokens[0], joined by ", ",
// and ")"; nothing when the list cannot be read.
std::optional<std::string> join_parenthesized_items(std::span<const Token* const> tokens) {
    const std::vector<Token> copies = copy_tokens(tokens);
    const auto items = format_parenthesized_items(copies, 0, true);
    if (!items) return std::nullopt;
    std::string out = "(";
    for (std::size_t i = 0; i < items->size(); ++i) {
        if (i > 0) out += ", ";
        out += (*items)[i];
    }
    out += ')';
    return out;
}

// The column being read: the record, what was hoisted, and the name a
// CONSTRAINT clause left for the UNIQUE, PRIMARY KEY or REFERENCES after it.
struct ColumnReader {
    Element e;
    std::string quoted_name;
    ColumnDefinition result;
    std::optional<std::string> pending_name;
    bool identity = false;
    // The clauses that fill one slot of the record, counted: a second one
    // would overwrite the first.
    int nullability_clauses = 0;
    int defaults = 0;
    int generation_expressions = 0;
    bool says_null = false;

    void hoist(std::string text) { result.hoisted.push_back(std::move(text)); }

    // CHECK at p with "(" at p + 1: the position after its tail, or nothing
    // when the bracket never closes. prefix stands before "check".
    std::optional<std::size_t> read_check(std::size_t p, std::string_view prefix) {
        const auto close = find_closing_paren(e.tokens, p + 1);
        if (!close) return std::nullopt;
        const Tail tail = constraint_tail(e, *close + 1);
        hoist(std::string(prefix) + "check " + e.range(p + 1, *close + 1) + tail.text);
        return tail.end;
    }

    std::size_t read_unique(std::size_t p) {
        std::string nulls;
        std::size_t after = p + 1;
        if (e.is(p + 1, "nulls") && e.is(p + 2, "distinct")) {
            after = p + 3;
        } else if (e.is(p + 1, "nulls") && e.is(p + 2, "not") && e.is(p + 3, "distinct")) {
            after = p + 4;
        }
        if (after > p + 1) nulls = " " + ascii_lowered(e.range(p + 1, after));
        const Tail tail = constraint_tail(e, after);
        hoist(apply_pending_constraint_name("unique" + nulls + " (" + quoted_name + ")", pending_name) + tail.text);
        return tail.end;
    }

    std::size_t read_primary_key(std::size_t p) {
        const Tail tail = constraint_tail(e, p + 2);
        hoist(apply_pending_constraint_name("primary key (" + quoted_name + ")", pending_name) + tail.text);
        result.column.nullable = false;
        return tail.end;
    }

    std::size_t read_references(std::size_t p) {
        const Tail target = constraint_tail(e, p + 1);
        std::string text = apply_pending_constraint_name("foreign key (" + quoted_name + ") references", pending_name);
        if (!target.text.empty()) text += " " + normalize_column_clause(trim_sql_space(target.text), "references");
        hoist(std::move(text));
        return target.end;
    }

    std::size_t read_collate(std::size_t p) {
        if (const Token* name = token_at(e.tokens, p + 1)) {
            if (auto quoted = quote_name_token(*name)) {
                result.column.other_clauses.push_back("collate " + *quoted);
                return p + 2;
            }
        }
        result.column.other_clauses.emplace_back("collate");
        return p + 1;
    }

    std::size_t read_default(std::size_t p) {
        const std::size_t end = default_expression_end(e.tokens, p + 1);
        result.column.default_text = e.range(p + 1, end);
        ++defaults;
        return end;
    }

    // GENERATED ... STORED or GENERATED ... AS IDENTITY [( options )].
    std::optional<std::size_t> read_generated(std::size_t p) {
        std::size_t end = e.tokens.size();
        bool is_identity = false;
        for (std::size_t j = p + 1; j < e.tokens.size(); ++j) {
            if (e.is(j, "stored")) {
                end = j + 1;
                break;
            }
            if (e.is(j, "identity")) {
                end = j + 1;
                is_identity = true;
                break;
            }
            if (is_punct_at(e.tokens, j, "(")) {
                const auto close = find_closing_paren(e.tokens, j);
                if (!close) return std::nullopt;
                j = *close;
            }
        }
        std::string clause = e.range(p, end);
        std::size_t next = end;
        if (is_identity) {
            identity = true;
            if (is_punct_at(e.tokens, end, "(")) {
                if (const auto close = find_closing_paren(e.tokens, end)) {
                    clause += " (" + format_identity_options(e.range(end + 1, *close)) + ")";
                    next = *close + 1;
                }
            }
            result.column.other_clauses.push_back(std::move(clause));
            return next;
        }
        for (std::size_t j = p + 1; j < end; ++j) {
            if (!is_punct_at(e.tokens, j, "(")) continue;
            const auto close = find_closing_paren(e.tokens, j);
            if (close && *close < end) {
                result.column.generated = e.range(j, *close + 1);
                ++generation_expressions;
                return next;
            }
            break;
        }
        result.column.other_clauses.push_back(std::move(clause));
        return next;
    }

    // CONSTRAINT name at p (a token at p + 1).
    std::optional<std::size_t> read_constraint(std::size_t p) {
        const Token& name_token = *e.tokens[p + 1];
        std::optional<std::string> quoted =
            name_token.kind == TokenKind::QualifiedName ? std::nullopt : quote_name_token(name_token);
        const std::string name = quoted ? std::move(*quoted) : e.range(p + 1, p + 2);
        const auto word = e.word(p + 2);
        if ((word == "not" || word == "null") && !result.column.not_null_name) {
            result.column.not_null_name = name;
            return p + 2;
        }
        if (word == "check" && is_punct_at(e.tokens, p + 3, "(")) return read_check(p + 2, "constraint " + name + " ");
        if (word == "unique" || word == "primary" || word == "references") {
            pending_name = "constraint " + name;
            return p + 2;
        }
        std::size_t end = 0;
        if (word == "not" && e.is(p + 3, "null")) {
            end = p + 4;
        } else if (word == "null") {
            end = p + 3;
        } else if (word == "default") {
            end = default_expression_end(e.tokens, p + 3);
        } else {
            end = find_clause_end(e.tokens, p + 3, 0, COLUMN_CONSTRAINT_WORDS);
        }
        end = std::min(end, e.tokens.size());
        result.column.other_clauses.push_back(e.range(p, end));
        return end;
    }

    // One clause at p; the position after it, or nothing when the element
    // cannot be read.
    std::optional<std::size_t> read_clause(std::size_t p) {
        const auto word = e.word(p);
        if (word == "not" && e.is(p + 1, "null")) {
            result.column.nullable = false;
            ++nullability_clauses;
            return p + 2;
        }
        if (word == "null") {
            result.column.nullable = true;
            ++nullability_clauses;
            says_null = true;
            return p + 1;
        }
        if (word == "check" && is_punct_at(e.tokens, p + 1, "(")) return read_check(p, "");
        if (word == "unique") return read_unique(p);
        if (word == "primary" && e.is(p + 1, "key")) return read_primary_key(p);
        if (word == "collate") return read_collate(p);
        if (word == "default") return read_default(p);
        if (word == "generated") return read_generated(p);
        if (word == "references") return read_references(p);
        if (word == "constraint" && p + 1 < e.tokens.size()) return read_constraint(p);
        const std::size_t end = find_clause_end(e.tokens, p + 1, 0, COLUMN_CONSTRAINT_WORDS);
        result.column.other_clauses.push_back(e.range(p, end));
        return end;
    }
};

}  // namespace

std::optional<std::string_view> plain_word_at(std::span<const Token* const> tokens, std::size_t i) {
    const Token* token = token_at(tokens, i);
    if (token == nullptr || !is_word_token(*token) || written_quoted(*token)) return std::nullopt;
    return std::string_view(token->text);
}

std::string normalize_column_clause(std::string_view clause, std::optional<std::string_view> phrase) {
    const std::vector<Token> tokens = tokenize_without_whitespace(clause);
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    return format_sequence_fragment(refs, clause, phrase);
}

std::optional<ColumnDefinition> parse_column_definition(std::span<const Token* const> all, std::string_view source,
                                                        bool typed) {
    // OPTIONS (...) may stand anywhere after the name; it is taken out
    // first and written after the type. After REFERENCES the word names the
    // table referenced, and the bracket holds its columns.
    std::vector<const Token*> kept;
    kept.reserve(all.size());
    std::string options;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i >= 1 && word_is(all, i, "options") && is_punct_at(all, i + 1, "(") &&
            !word_is(all, i - 1, "references")) {
            if (const auto close = find_closing_paren(all, i + 1)) {
                if (const auto list = join_parenthesized_items(all.subspan(i + 1, *close - i))) {
                    options += " options " + *list;
                    i = *close;
                    continue;
                }
            }
        }
        kept.push_back(all[i]);
    }
    if (kept.empty()) return std::nullopt;
    const Token& name = *kept[0];
    if (name.kind != TokenKind::Keyword && name.kind != TokenKind::Identifier) return std::nullopt;

    ColumnReader reader{Element{kept, source}, quote_identifier(name.text), {}, std::nullopt, false};
    const Element& e = reader.e;
    TableElement& column = reader.result.column;
    column.name = name.text;
    column.kind = TableElementKind::Column;

    std::size_t pos = 1;
    if (typed) {
        column.type = "with options";
        if (e.is(1, "with") && e.is(2, "options")) pos = 3;
    } else {
        // The type's first word is the type's whatever it spells: a type
        // may be named "generated".
        int depth = 0;
        std::size_t end = 1;
        for (; end < kept.size(); ++end) {
            if (depth == 0 && end > 1 && (is_word_of(e.word(end), TYPE_END_WORDS) || opens_type_attribute(kept, end))) {
                break;
            }
            depth += bracket_step(*kept[end]);
        }
        column.type = format_type_name(e.range(1, end));
        pos = end;
    }
    while (opens_type_attribute(kept, pos)) {
        const std::string_view attribute = *e.word(pos);
        const Token& value = *kept[pos + 1];
        column.type_suffix += ' ';
        column.type_suffix += attribute;
        column.type_suffix += ' ';
        if (value.kind == TokenKind::Identifier && attribute == "compression") {
            column.type_suffix += quote_identifier(value.text);
        } else {
            column.type_suffix += to_lower_unicode(value.text);
        }
        pos += 2;
    }
    column.type_suffix += options;

    while (pos < kept.size()) {
        const auto next = reader.read_clause(pos);
        if (!next) return std::nullopt;
        pos = *next;
    }
    // PostgreSQL gives an identity or serial column NOT NULL of its own (and
    // refuses one that also says NULL): its nullability is written "not
    // null", never "null".
    const bool implied_not_null = reader.identity || is_one_of(column.type, SERIAL_TYPES);
    if (implied_not_null) column.nullable = false;
    reader.result.clauses_conflict = reader.nullability_clauses > 1 || reader.defaults > 1 ||
                                     reader.generation_expressions > 1 || (reader.says_null && implied_not_null);
    return std::move(reader.result);
}

}  // namespace braxwell::sql_ddl
