/*
 * Lays out ALTER TABLE and the like with the relation on the first line and one indented block per
 * action below it. format_alter_table reads the head with a cursor over the tokens, splits the
 * rest at commas and gives each group to format_alter_table_action. That tries an added
 * constraint, an added column, a changed column and last the table of action phrases. The blocks
 * are joined with commas, so one action that cannot be written decides the fate of the whole
 * statement.
 */
#include "sql_ddl/alter_table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/ascii.hpp"
#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "base/words.hpp"
#include "definitions/fragment.hpp"
#include "definitions/option_lists.hpp"
#include "definitions/signatures.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/alter_column.hpp"
#include "sql_ddl/partitions.hpp"
#include "sql_ddl/table_constraints.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::sql_ddl {

namespace {

// The relation kinds, tried in this order.
constexpr std::array<std::string_view, 5> ALTER_OBJECT_KINDS = {
    "materialized view", "foreign table", "table", "index", "view",
};

// The action phrases, tried in this order: a phrase comes before the
// shorter ones it begins with.
constexpr std::array<std::string_view, 40> ALTER_TABLE_ACTIONS = {
    "no depends on extension",
    "depends on extension",
    "no force row level security",
    "disable row level security",
    "enable row level security",
    "force row level security",
    "enable always trigger",
    "enable replica trigger",
    "enable always rule",
    "enable replica rule",
    "set without cluster",
    "set access method",
    "set without oids",
    "validate constraint",
    "attach partition",
    "detach partition",
    "alter constraint",
    "rename constraint",
    "replica identity",
    "disable trigger",
    "drop constraint",
    "enable trigger",
    "rename column",
    "set tablespace",
    "disable rule",
    "drop column",
    "enable rule",
    "set unlogged",
    "cluster on",
    "no inherit",
    "owner to",
    "rename to",
    "set logged",
    "set schema",
    "not of",
    "inherit",
    "reset",
    "drop",
    "set",
    "of",
};

// Words of a partition bound that are no names.
constexpr std::array<std::string_view, 5> PARTITION_BOUND_WORDS = {
    "minvalue", "maxvalue", "modulus", "remainder", "finalize",
};

// The constraint words that follow ADD in a constraint action.
constexpr std::array<std::string_view, 5> ADDED_CONSTRAINT_WORDS = {
    "check", "unique", "primary", "foreign", "constraint",
};

// The number of tokens the phrase's words take at the start of tokens, each
// a keyword or identifier spelling its word (with unquoted, one not written
// in double quotes); nothing when they do not stand there.
std::optional<std::size_t> phrase_at_start(std::span<const Token* const> tokens, std::string_view phrase,
                                           bool unquoted) {
    std::size_t count = 0;
    std::size_t pos = 0;
    // The last word ends at phrase.size(), which puts pos one past it and stops the loop. For
    // "owner to", of 8 characters, pos goes 0, 6, 9 and the count is 2.
    while (pos <= phrase.size()) {
        const std::size_t blank = std::min(phrase.find(' ', pos), phrase.size());
        const std::string_view word = phrase.substr(pos, blank - pos);
        const Token* token = token_at(tokens, count);
        if (token == nullptr || !(unquoted ? token_is_word(*token, word) : token_spells(*token, word))) {
            return std::nullopt;
        }
        ++count;
        pos = blank + 1;
    }
    return count;
}

// Every line of the text that begins with `count` TABs loses them.
std::string remove_leading_tabs(std::string_view text, std::size_t count) {
    const std::string prefix = tabs(count);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A line with fewer TABs than count stays whole; it does not lose the ones it has.
        if (line.starts_with(prefix)) line.remove_prefix(count);
        out += line;
        // The last line has no newline to copy, so the result ends just as the text did, and an
        // empty text stays empty.
        if (end == std::string_view::npos) break;
        out += '\n';
        pos = end + 1;
    }
    return out;
}

// ADD [CONSTRAINT name] followed by a table constraint; nothing when the
// group is no such action (it may still add a column).
std::optional<std::string> format_add_constraint(std::span<const Token* const> group, std::string_view text) {
    if (!is_word_at(group, 0, "add")) return std::nullopt;
    const Token* second = token_at(group, 1);
    // A quoted second word is a column name, as in ADD "check" integer, so the group is left to
    // the column branch.
    if (second == nullptr || !is_word_token(*second) || written_quoted(*second)) return std::nullopt;
    const std::string word = ascii_lowered(second->text);
    // EXCLUDE starts a constraint only before USING or an opening parenthesis; ADD exclude integer
    // still adds a column of that name.
    const bool exclude = word == "exclude" && (is_word_at(group, 2, "using") || is_punct_at(group, 2, "("));
    if (!exclude && !is_one_of(word, ADDED_CONSTRAINT_WORDS)) return std::nullopt;

    std::string prefix;
    std::size_t body_start = 1;
    const bool named = word == "constraint";
    if (named) {
        const Token* name_token = token_at(group, 2);
        // The name must be a single undotted one with at least one token of body after it: in ADD
        // CONSTRAINT c CHECK (a > 0) the body starts at index 3.
        if (name_token == nullptr || name_token->kind == TokenKind::QualifiedName || group.size() < 4) {
            return std::nullopt;
        }
        const std::optional<std::string> name = quote_name_token(*name_token);
        if (!name) return std::nullopt;
        prefix = "\tadd constraint\t" + *name;
        body_start = 3;
    } else {
        prefix = "\tadd";
    }

    const ConstraintBody body = format_named_constraint_body(source_from(group, body_start, text));
    // A fragment follows on the same line, after a blank or after the two TABs of an unnamed
    // constraint, and no TABs are taken off its lines.
    if (body.form == ConstraintBody::Form::Fragment) return prefix + (named ? " " : "\t\t") + body.text;
    // The body is laid out for a constraint line of CREATE TABLE, which
    // stands four TABs deeper than an action.
    if (named) return prefix + "\n" + remove_leading_tabs(body.text, 4);
    // An unnamed constraint starts on the ADD line itself, where two TABs already place it. So its
    // first line loses every leading TAB, while later lines lose five or, with fewer, none. The
    // min covers a body that is empty or all TABs, for which the search finds no position.
    const std::string shifted = remove_leading_tabs(body.text, 5);
    const std::size_t first_line_start = std::min(shifted.find_first_not_of('\t'), shifted.size());
    return prefix + "\t\t" + shifted.substr(first_line_start);
}

// ATTACH PARTITION name FOR VALUES bound, or ATTACH PARTITION name DEFAULT,
// over the tokens after the phrase; nothing for any other shape.
std::optional<std::string> format_attach_partition(std::span<const Token* const> rest, std::string_view text) {
    const std::size_t n = rest.size();
    // k ends at the first FOR, or at the last token when there is none, and the partition's name
    // is what stands before it. With part FOR VALUES IN (1), k is 1 and the bound starts at index
    // 3.
    std::size_t k = 0;
    while (k + 1 < n && !is_word_at(rest, k, "for")) ++k;
    if (k + 1 < n && is_word_at(rest, k + 1, "values")) {
        if (k + 2 >= n) return std::nullopt;
        const std::optional<std::string> bound = format_partition_bound(source_from(rest, k + 2, text));
        if (!bound) return std::nullopt;
        return keyword_line("attach partition", 1) + format_sql_fragment(rest.first(k), text, std::nullopt, {}) + "\n" +
               keyword_line("for values", 1) + *bound;
    }
    // Two tokens are the least that can hold a name and DEFAULT, so a lone DEFAULT is not taken as
    // this form.
    if (n >= 2 && is_word_at(rest, n - 1, "default")) {
        return keyword_line("attach partition", 1) + format_sql_fragment(rest.first(n - 1), text, std::nullopt, {}) +
               "\n\tdefault";
    }
    return std::nullopt;
}

// An action recognised by its leading phrase.
std::optional<std::string> format_phrase_action(std::span<const Token* const> group, std::string_view text) {
    for (const std::string_view phrase : ALTER_TABLE_ACTIONS) {
        const std::optional<std::size_t> length = phrase_at_start(group, phrase, true);
        if (!length) continue;
        const std::span<const Token* const> rest = group.subspan(*length);
        // With no tokens left the phrase is the whole action, as in SET LOGGED or NO INHERIT.
        if (rest.empty()) return "\t" + std::string(phrase);
        if (phrase == "attach partition") {
            // A shape that format_attach_partition declines is not refused here: it goes on to the
            // general reading of the value below.
            if (auto attach = format_attach_partition(rest, text)) return attach;
        }
        if (phrase == "of") {
            // OF names its composite type by one name, looked up as written.
            if (rest.size() == 1) return keyword_line("of", 1) + format_named_type(*rest[0], source_of(text, *rest[0]));
            return keyword_line("of", 1) + format_type_with_collation(rest, text);
        }
        std::optional<std::string> value = format_object_option_list("table", phrase, rest);
        if (!value) {
            // This holds for ATTACH PARTITION and DETACH PARTITION. Their values may contain words
            // such as MINVALUE or FINALIZE, which the fragment formatter is told about.
            const bool partition = phrase.ends_with("partition");
            value = format_sql_fragment(rest, text, phrase,
                                        partition ? std::span<const std::string_view>(PARTITION_BOUND_WORDS)
                                                  : std::span<const std::string_view>());
        }
        return keyword_line(phrase, 1) + *value;
    }
    // Reached only when no phrase starts the group; once one matches, some text is returned in
    // every case.
    return std::nullopt;
}

// ADD [COLUMN] with a column whose clauses conflict, which no action
// layout holds.
bool adds_conflicting_column(std::span<const Token* const> group, std::string_view text) {
    // format_alter_table passes its group on uncut, so the closing semicolon has to come off here
    // too.
    if (!group.empty() && is_punct_at(group, group.size() - 1, ";")) group = group.first(group.size() - 1);
    if (group.empty() || !token_spells(group.front(), "add")) return false;
    return added_column_clauses_conflict(group.subspan(is_word_at(group, 1, "column") ? 2 : 1), text);
}

}  // namespace

std::optional<std::string> format_alter_table_action(std::span<const Token* const> group, std::string_view text) {
    // The semicolon would otherwise be read as part of the last action's value. format_alter_table
    // writes it back after the last block.
    if (!group.empty() && is_punct_at(group, group.size() - 1, ";")) group = group.first(group.size() - 1);
    if (group.empty()) return std::nullopt;

    // This has to come before the ADD branch below, which would take ADD CHECK (...) as a column
    // named check.
    if (auto constraint = format_add_constraint(group, text)) return constraint;

    if (!is_word_token(*group.front())) return std::nullopt;
    const std::string first = ascii_lowered(group.front()->text);
    const bool column_word = is_word_at(group, 1, "column");
    // c is the index of the column's name, with the COLUMN word or without it.
    const std::size_t c = column_word ? 2 : 1;
    if (first == "add") {
        return column_word ? format_add_column(group.subspan(2), text, "add column")
                           : format_add_column(group.subspan(1), text, "add");
    }
    // The size test leaves at least one token after the name and the action word: ALTER a TYPE
    // integer has c = 1 and just the 4 tokens needed. ALTER CONSTRAINT is kept out because the
    // phrase table handles it.
    if (first == "alter" && !is_word_at(group, 1, "constraint") && group.size() >= c + 3) {
        return format_alter_column(*group[c], *group[c + 1], group.subspan(c + 2), text);
    }
    return format_phrase_action(group, text);
}

// Nothing is returned for an unknown relation kind, a missing or unreadable name, or an action
// that cannot be written.
std::optional<std::string> format_alter_table(std::string_view text, const FormatOptions& /*options*/) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    // The refs point into tokens, which therefore has to outlive them and every group split from
    // them.
    const std::vector<const Token*> refs = non_whitespace_token_refs(tokens);
    if (!token_is_keyword(token_at(refs, 0), "alter")) return std::nullopt;

    const std::span<const Token* const> after_alter = std::span<const Token* const>(refs).subspan(1);
    std::optional<std::string_view> kind;
    std::size_t p = 1;
    for (const std::string_view candidate : ALTER_OBJECT_KINDS) {
        if (const auto length = phrase_at_start(after_alter, candidate, false)) {
            kind = candidate;
            // p counts ALTER as well: for ALTER MATERIALIZED VIEW it moves from 1 to 3, where IF
            // EXISTS, ONLY or the name may stand.
            p += *length;
            break;
        }
    }
    if (!kind || p >= refs.size()) return std::nullopt;

    std::string_view if_exists;
    if (token_is_keyword(refs[p], "if")) {
        if (p + 1 >= refs.size()) return std::nullopt;
        // An IF without EXISTS does not move p, so that word is left for the name reading below.
        if (token_is_keyword(refs[p + 1], "exists")) {
            if_exists = " if exists";
            p += 2;
        }
    }
    std::string_view only;
    if (token_is_keyword(token_at(refs, p), "only")) {
        only = "only ";
        ++p;
    }

    const Token* name_token = token_at(refs, p);
    if (name_token == nullptr) return std::nullopt;
    std::string name;
    if (is_word_token(*name_token)) {
        name = quote_identifier(name_token->text);
    } else if (name_token->kind == TokenKind::QualifiedName) {
        name = join_quoted_name_parts(name_token->parts);
    } else {
        return std::nullopt;
    }
    ++p;
    // The star is written one blank after the name, however the input spaced it.
    if (const Token* star = token_at(refs, p); star != nullptr && star->is(TokenKind::Operator, "*")) {
        name += " *";
        ++p;
    }

    std::vector<std::string> blocks;
    for (const std::vector<const Token*>& group :
         split_refs_at_commas(std::span<const Token* const>(refs).subspan(p))) {
        std::optional<std::string> block = format_alter_table_action(group, text);
        if (!block) {
            // Dropping a single action would change what the statement does, so a failed one ends
            // the layout and discards the blocks made so far. Conflicting column clauses keep the
            // statement; any other failure returns nothing.
            if (adds_conflicting_column(group, text)) return keep_statement(text);
            return std::nullopt;
        }
        blocks.push_back(std::move(*block));
    }

    std::string out = keyword_cell("alter " + std::string(*kind) + std::string(if_exists));
    // ONLY stands outside the keyword cell, directly before the name, while IF EXISTS is part of
    // the cell.
    out += only;
    out += name;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        out += '\n';
        out += blocks[i];
        if (i + 1 < blocks.size()) out += ',';
    }
    // The semicolon is taken from the text and not from the tokens, so a statement written without
    // one gets none.
    if (trim_sql_space_end(text).ends_with(';')) out += ';';
    return out;
}

}  // namespace braxwell::sql_ddl
