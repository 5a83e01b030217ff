/*
 * Rewrites statements that define a view, a materialized view or a table from a query, and
 * refreshes of materialized views, into one fixed layout. A definition is read in one pass over
 * its code tokens: a single position moves through head, name, column list and clauses up to AS,
 * then the trailer is looked for from the end, and what lies between is the query. Each reading
 * step gives nothing when it meets a shape it does not know, and the entry points then keep the
 * whole statement as written, so no half-formatted text gets out. Token offsets and the text they
 * cut must come from the same statement body.
 */
#include "sql_ddl/view.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/report.hpp"
#include "base/sql_space.hpp"
#include "braxwell/braxwell.hpp"
#include "ir/stmt/query.hpp"
#include "layout/layout.hpp"
#include "sql_ddl/prepared.hpp"
#include "sql_ddl/table_columns.hpp"
#include "sql_ddl/table_constraints.hpp"
#include "text/scan.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::sql_ddl {

namespace {

// View is the kind without stored rows: it takes CHECK OPTION at its end, while the other two take
// USING and TABLESPACE before AS and WITH [NO] DATA after the query.
enum class RelationKind { View, MaterializedView, Table };

// The words between CREATE and the kind word.
struct RelationHead {
    RelationKind kind = RelationKind::View;
    bool or_replace = false;
    // Empty means the word was not written; take_once relies on that to notice a second one.
    std::string_view scope;      // "global" or "local"
    std::string_view temporary;  // "temp" or "temporary", as written
    bool unlogged = false;
    bool recursive = false;
    // Turns a following VIEW into MaterializedView; before TABLE it makes read_head refuse the
    // statement.
    bool materialized = false;
};

// Sets a head word that may stand once; false when it stood already.
bool take_once(std::string_view& slot, std::string_view word) {
    if (!slot.empty()) return false;
    slot = word;
    return true;
}
bool take_once(bool& slot) {
    if (slot) return false;
    slot = true;
    return true;
}

// Reads the head from token 1 up to and including the kind word; pos ends
// on the token after it. Nothing for another word, a word read twice, or a
// combination PostgreSQL does not define.
std::optional<RelationHead> read_head(std::span<const Token* const> refs, std::size_t& pos) {
    RelationHead head;
    // Words before the kind word are accepted in any order here; head_text later puts them in a
    // fixed one. For "create or replace temp view v" pos goes 1, 3, 4 and ends on 5, the name.
    for (pos = 1;; ++pos) {
        const std::optional<std::string_view> word = plain_word_at(refs, pos);
        if (!word) return std::nullopt;
        bool fresh = true;
        if (*word == "or") {
            // An empty optional compares unequal to any word, so a statement that ends after OR is
            // refused here too.
            if (plain_word_at(refs, pos + 1) != "replace") return std::nullopt;
            fresh = take_once(head.or_replace);
            // OR REPLACE is two tokens: this steps over the first, the loop over the second.
            ++pos;
        } else if (*word == "temp" || *word == "temporary") {
            fresh = take_once(head.temporary, *word);
        } else if (*word == "global" || *word == "local") {
            fresh = take_once(head.scope, *word);
        } else if (*word == "unlogged") {
            fresh = take_once(head.unlogged);
        } else if (*word == "recursive") {
            fresh = take_once(head.recursive);
        } else if (*word == "materialized") {
            fresh = take_once(head.materialized);
        } else if (*word == "view") {
            head.kind = head.materialized ? RelationKind::MaterializedView : RelationKind::View;
            break;
        } else if (*word == "table") {
            head.kind = RelationKind::Table;
            break;
        } else {
            return std::nullopt;
        }
        // TEMP and TEMPORARY share one slot, as do GLOBAL and LOCAL, so "create temp temporary
        // table" is refused just like a repeated word.
        if (!fresh) return std::nullopt;
    }
    ++pos;
    const bool scoped = !head.scope.empty();
    const bool temporary = !head.temporary.empty();
    // Checked only now because the kind word comes last. GLOBAL and LOCAL need TEMP beside them on
    // a table: "create global temp table" passes, "create global table" does not. A plain view
    // needs no test for MATERIALIZED, as that word has already changed its kind.
    switch (head.kind) {
        case RelationKind::View:
            if (scoped || head.unlogged) return std::nullopt;
            break;
        case RelationKind::MaterializedView:
            if (head.or_replace || temporary || scoped || head.recursive || head.unlogged) return std::nullopt;
            break;
        case RelationKind::Table:
            if (head.or_replace || head.recursive || head.materialized || (scoped && !temporary) ||
                (temporary && head.unlogged)) {
                return std::nullopt;
            }
            break;
    }
    return head;
}

// Expects a head that read_head accepted. Words come out in the order scope, temporary, unlogged,
// recursive, so "create temp local table" becomes "create local temp table".
std::string head_text(const RelationHead& head, bool strip_or_replace) {
    // No other head word can be set for this kind, as read_head refuses them all.
    if (head.kind == RelationKind::MaterializedView) return "create materialized view";
    std::string text = "create";
    if (head.or_replace && !strip_or_replace) text += " or replace";
    for (const std::string_view word : {head.scope, head.temporary}) {
        if (word.empty()) continue;
        text += ' ';
        text += word;
    }
    if (head.unlogged) text += " unlogged";
    if (head.recursive) text += " recursive";
    text += head.kind == RelationKind::Table ? " table" : " view";
    return text;
}

// The clause before AS that starts at pos, as its own line; pos moves past
// it. Nothing for a clause the kind does not take or cannot be read.
std::optional<std::string> read_clause(std::span<const Token* const> refs, std::string_view text, RelationKind kind,
                                       std::size_t& pos) {
    const std::optional<std::string_view> word = plain_word_at(refs, pos);
    if (!word) return std::nullopt;
    // Materialized views and tables have storage of their own; a plain view takes no clause here
    // but WITH.
    const bool stored = kind != RelationKind::View;
    if (*word == "with") {
        if (!is_punct_at(refs, pos + 1, "(")) return std::nullopt;
        const std::optional<std::size_t> close = find_closing_paren(refs, pos + 1);
        if (!close) return std::nullopt;
        // The options are cut from the source text between the two brackets, by byte offsets, so
        // text must be the string the tokens were made from.
        const std::size_t inside = refs[pos + 1]->end;
        const std::vector<std::string> items =
            format_with_option_items(text.substr(inside, refs[*close]->start - inside));
        pos = *close + 1;
        return keyword_line("with", 1) + parenthesize_list(items, 3);
    }
    if (stored && (*word == "using" || *word == "tablespace")) {
        const std::optional<std::string> name = quote_name_token(token_at(refs, pos + 1));
        if (!name) return std::nullopt;
        // pos moves only once a clause has been read whole, and then by at least two tokens, which
        // is what lets the caller's loop come to an end.
        pos += 2;
        return keyword_line(*word, 1) + *name;
    }
    if (kind != RelationKind::Table) return std::nullopt;
    if (*word == "without" && plain_word_at(refs, pos + 1) == "oids") {
        pos += 2;
        return keyword_line("without", 1) + "oids";
    }
    if (*word == "on" && plain_word_at(refs, pos + 1) == "commit") {
        const std::optional<std::string_view> action = plain_word_at(refs, pos + 2);
        std::string line = keyword_line("on commit", 1);
        // The clause word is one of the two just tested, so it can serve as the keyword itself.
        if (action == "drop") {
            pos += 3;
            return line + "drop";
        }
        // DELETE and PRESERVE need ROWS after them, DROP stands alone; any other action falls
        // through to the refusal at the end.
        if ((action == "delete" || action == "preserve") && plain_word_at(refs, pos + 3) == "rows") {
            pos += 4;
            return line + std::string(*action) + " rows";
        }
    }
    return std::nullopt;
}

struct Trailer {
    std::size_t start = 0;  // the index of its WITH
    std::string_view text;  // what stands after WITH
};

// The WITH [CASCADED | LOCAL] CHECK OPTION of a view, or the WITH [NO] DATA
// of a materialized view or table, when it is the last words of the tokens
// from `first` on. Only unquoted words count: a quoted name or a literal
// spelled like the trailer is part of the query.
std::optional<Trailer> find_trailer(std::span<const Token* const> refs, std::size_t first, RelationKind kind) {
    const std::size_t n = refs.size();
    // Counts back from the last token, 1 being the last, and never looks before `first`, so that
    // words of the head or the name cannot pass for a trailer. The subtraction cannot wrap, as
    // `first` is at most one past the AS the caller found.
    const auto word_from_end = [&](std::size_t back) {
        return n - first >= back ? plain_word_at(refs, n - back) : std::nullopt;
    };
    if (kind == RelationKind::View) {
        if (word_from_end(2) != "check" || word_from_end(1) != "option") return std::nullopt;
        const std::optional<std::string_view> level = word_from_end(3);
        // Without a level WITH is third from the end; with one it is fourth, and the third word is
        // the level.
        if (level == "with") return Trailer{n - 3, "check option"};
        if (word_from_end(4) != "with") return std::nullopt;
        if (level == "cascaded") return Trailer{n - 4, "cascaded check option"};
        if (level == "local") return Trailer{n - 4, "local check option"};
        return std::nullopt;
    }
    if (word_from_end(1) != "data") return std::nullopt;
    if (word_from_end(2) == "with") return Trailer{n - 2, "data"};
    // In "create table t as select 1 with no data" there are 9 tokens, so WITH is at index 6 and
    // the query ends before it.
    if (word_from_end(2) == "no" && word_from_end(3) == "with") return Trailer{n - 3, "no data"};
    return std::nullopt;
}

// The text without the brackets around all of it, when one pair encloses
// the whole; otherwise the text itself.
std::string_view unwrap_outer_parentheses(std::string_view text) {
    const std::string_view trimmed = trim_sql_space(text);
    if (!trimmed.starts_with('(')) return text;
    const std::optional<std::size_t> close = find_matching_bracket(trimmed, 0);
    // The first bracket may close early: in "(select 1) union (select 2)" it closes at 9 while the
    // last character is at 26, and cutting both ends would break the query. An unmatched bracket
    // also leaves the text alone.
    if (close != trimmed.size() - 1) return text;
    return trimmed.substr(1, trimmed.size() - 2);
}

// The query in the query layout. Nothing when the query formatter keeps
// it as written over several lines: indented inside the view's brackets, its
// lines would move further in with every run.
std::optional<std::string> format_view_query(std::string_view query, const FormatOptions& options) {
    // Warnings are held back while the result is judged, so that those of a result given up here
    // are not recorded.
    auto [formatted, warnings] = collect_warnings([&] { return ir::query_statement_entry(query, options); });
    if (!formatted) return std::nullopt;
    for (const Warning& warning : warnings) {
        // A query kept as written on a single line is still accepted; only several lines would
        // drift.
        if (warning.kind == WarningKind::Statement && count_lines_outside_literals(*formatted, formatted->size()) > 1) {
            return std::nullopt;
        }
    }
    // Reached only when the result is used. The caller has no way to fail after this, so these
    // warnings always belong to text that is returned.
    record_warnings(std::move(warnings));
    return formatted;
}

std::optional<std::string> format_view_definition(std::string_view text, const FormatOptions& options) {
    // Every offset below counts from the start of body, not of text.
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize_without_whitespace(body);
    // These point into tokens, which therefore has to outlive them.
    const std::vector<const Token*> refs = code_token_refs(tokens);
    if (plain_word_at(refs, 0) != "create") return std::nullopt;
    std::size_t pos = 0;
    const std::optional<RelationHead> head = read_head(refs, pos);
    if (!head) return std::nullopt;
    // A plain view has no IF NOT EXISTS: the words are not skipped, and a later step refuses the
    // statement.
    const bool if_not_exists = head->kind != RelationKind::View && is_word_at(refs, pos, "if") &&
                               is_word_at(refs, pos + 1, "not") && is_word_at(refs, pos + 2, "exists");
    if (if_not_exists) pos += 3;

    const std::optional<std::string> name = quote_name_token(token_at(refs, pos));
    if (!name) return std::nullopt;
    ++pos;

    std::string columns;
    if (is_punct_at(refs, pos, "(")) {
        const std::optional<std::size_t> close = find_closing_paren(refs, pos);
        if (!close) return std::nullopt;
        const std::size_t inside = refs[pos]->end;
        std::vector<std::string> names;
        for (const std::string& piece : split_top_level_commas(body.substr(inside, refs[*close]->start - inside))) {
            std::string quoted = quote_qualified_name_text(piece);
            // Pieces that give no name are left out of the list.
            if (!quoted.empty()) names.push_back(std::move(quoted));
        }
        columns = " " + parenthesize_list(names, 3);
        pos = *close + 1;
    }

    std::string clauses;
    // When the tokens run out before AS, read_clause finds no word and the statement is refused,
    // so the loop cannot run past the end.
    while (!is_word_at(refs, pos, "as")) {
        const std::optional<std::string> clause = read_clause(refs, body, head->kind, pos);
        if (!clause) return std::nullopt;
        clauses += '\n';
        clauses += *clause;
    }
    const std::size_t as = pos;

    const std::optional<Trailer> trailer = find_trailer(refs, as + 1, head->kind);
    const std::size_t query_end = trailer ? trailer->start : refs.size();
    // At least one token must stand between AS and the trailer: "create view v as with check
    // option" has its trailer right after AS and is refused.
    if (query_end <= as + 1) return std::nullopt;
    std::string_view trailer_text = trailer ? trailer->text : std::string_view();
    // WITH DATA is what PostgreSQL does by default, so writing it out changes nothing in the
    // meaning.
    if (!trailer && head->kind != RelationKind::View) trailer_text = "data";

    std::string statement =
        keyword_cell(head_text(*head, options.strip_or_replace) + (if_not_exists ? " if not exists" : ""));
    statement += *name;
    statement += columns;
    statement += clauses;
    statement += '\n';
    std::optional<std::string> execute;
    if (head->kind == RelationKind::Table && is_word_at(refs, as + 1, "execute")) {
        // Takes the tokens after AS up to the trailer. If they cannot be read as a call, execute
        // stays empty and the query branch below tries the same text.
        execute = format_execute_call(body, std::span(refs).subspan(as + 1, query_end - as - 1));
    }
    if (execute) {
        statement += keyword_line("as execute", 1);
        statement += *execute;
    } else {
        // A byte offset, unlike query_end, which is a token index.
        const std::size_t end = trailer ? refs[trailer->start]->start : body.size();
        const std::string_view query = statement_body(body.substr(refs[as]->end, end - refs[as]->end));
        if (query.empty()) return std::nullopt;
        // Brackets are taken off here because a pair is always written below; otherwise each run
        // would add another.
        const std::optional<std::string> formatted = format_view_query(unwrap_outer_parentheses(query), options);
        if (!formatted) return std::nullopt;
        statement += keyword_line("as", 1);
        statement += "(\n";
        statement += indent_block(*formatted, "\t\t\t\t");
        statement += "\n\t\t\t)";
    }
    if (!trailer_text.empty()) {
        statement += '\n';
        statement += keyword_line("with", 1);
        statement += trailer_text;
    }
    statement += ';';
    return statement;
}

}  // namespace

// The words of the text decide which kind is laid out, not which of these two entry points was
// called.
std::optional<std::string> format_view_statement(std::string_view text, const FormatOptions& options) {
    if (auto formatted = format_view_definition(text, options)) return formatted;
    return keep_statement(text);
}

std::string format_table_as_statement(std::string_view text, const FormatOptions& options) {
    if (auto formatted = format_view_definition(text, options)) return std::move(*formatted);
    return keep_statement(text);
}

namespace {

// The refresh statement without its ";", or nothing for another shape.
std::optional<std::string> format_refresh_parts(std::span<const Token* const> refs) {
    if (!is_word_at(refs, 0, "refresh") || !is_word_at(refs, 1, "materialized") || !is_word_at(refs, 2, "view")) {
        return std::nullopt;
    }
    std::string head = "refresh materialized view";
    std::size_t pos = 3;
    // CONCURRENTLY is the option only when a name follows it; alone, it is
    // the view's name.
    if (is_word_at(refs, pos, "concurrently") && refs.size() > pos + 1) {
        // Of "refresh materialized view concurrently v" the name is token 4; with only four
        // tokens, token 3 is the name.
        head += " concurrently";
        ++pos;
    }
    const std::optional<std::string> name = quote_name_token(token_at(refs, pos));
    if (!name) return std::nullopt;
    ++pos;
    std::string_view data;
    if (is_word_at(refs, pos, "with")) {
        const bool no = is_word_at(refs, pos + 1, "no");
        // NO shifts DATA by one token, from the first after WITH to the second.
        if (!is_word_at(refs, pos + (no ? 2 : 1), "data")) return std::nullopt;
        data = no ? "no data" : "data";
        pos += no ? 3 : 2;
    }
    // Anything left over means another shape, and dropping it silently would change the statement.
    if (pos != refs.size()) return std::nullopt;
    std::string statement = keyword_cell(head) + *name;
    // Unlike in a definition, a missing WITH DATA is not filled in here.
    if (!data.empty()) statement += "\n" + keyword_line("with", 1) + std::string(data);
    return statement;
}

}  // namespace

std::optional<std::string> format_refresh_materialized_view(std::string_view text, const FormatOptions& /*options*/) {
    const std::string_view body = statement_body(text);
    const std::vector<Token> tokens = tokenize(body);
    std::string statement;
    if (auto formatted = format_refresh_parts(code_token_refs(tokens))) {
        statement = std::move(*formatted);
    } else {
        // Takes body rather than text, as the ";" is added below for both branches.
        statement = keep_statement(body);
    }
    // One ";" also inside bodies, where the dispatcher adds none.
    statement += ';';
    return statement;
}

}  // namespace braxwell::sql_ddl
