/*
 * Takes one SQL statement to the formatter that fits it. dispatch_statement sets COPY inline data
 * aside, and dispatch_command reduces the rest to a lower-case head in which literals, quoted
 * names and comments are placeholders. route_row then tries numbered tests on that head in
 * ascending order, and run_row calls the formatter of the row found. row_matches, run_row and
 * when_declined share these row numbers, so a row that is added or moved must change in all three
 * and in ROUTING_ROW_COUNT. A formatter that gives nothing sends the statement on to a later row
 * or to the generic formatter. The nesting depth is counted per thread, because statements inside
 * statements come back through dispatch_statement.
 */
#include "dispatch.hpp"

#include <array>
#include <initializer_list>

#include "common.hpp"
#include "format_passes.hpp"
#include "function.hpp"
#include "ir/stmt.hpp"
#include "plpgsql.hpp"
#include "report.hpp"
#include "scan.hpp"
#include "sql_ddl/alter.hpp"
#include "sql_ddl/catalog_objects.hpp"
#include "sql_ddl/general.hpp"
#include "sql_ddl/objects.hpp"
#include "sql_ddl/operators.hpp"
#include "sql_ddl/prepared.hpp"
#include "sql_ddl/replication.hpp"
#include "sql_ddl/roles.hpp"
#include "sql_ddl/rule.hpp"
#include "sql_ddl/schema.hpp"
#include "sql_ddl/sequence.hpp"
#include "sql_ddl/table.hpp"
#include "sql_ddl/text_search.hpp"
#include "sql_ddl/trigger.hpp"
#include "sql_ddl/types.hpp"
#include "sql_ddl/view.hpp"
#include "sql_body.hpp"
#include "sql_statement.hpp"
#include "unicode.hpp"
#include "utility.hpp"

namespace braxwell {

namespace {

constexpr std::array<std::string_view, 3> PREPARED_STATEMENT_WORDS = {"prepare", "execute", "deallocate"};
constexpr std::array<std::string_view, 3> CREATE_ROLE_PHRASES = {"create role", "create user", "create group"};
constexpr std::array<std::string_view, 3> ALTER_ROLE_PHRASES = {"alter role", "alter user", "alter group"};
// All five object kinds go to format_alter_table, through row 39.
constexpr std::array<std::string_view, 5> ALTER_TABLE_PHRASES = {
    "alter table", "alter foreign table", "alter materialized view", "alter index", "alter view"};
constexpr std::array<std::string_view, 3> ALTER_TYPE_WORDS = {"before", "after", "attribute"};

// What must follow a phrase at the start of the head.
enum class Next { Any, Blank, BlankOrParen, BlankOrDollar };

bool head_starts_with(std::string_view head, std::string_view phrase, Next next) {
    if (!head.starts_with(phrase)) return false;
    if (next == Next::Any) return true;
    if (head.size() == phrase.size()) return false;
    // The index is in range: the head starts with the phrase and is not equal to it, so it is
    // longer.
    const char c = head[phrase.size()];
    if (c == ' ' || c == '\t' || c == '\n') return true;
    return (next == Next::BlankOrParen && c == '(') || (next == Next::BlankOrDollar && c == '$');
}

template <typename Phrases>
bool starts_with_any(std::string_view head, const Phrases& phrases, Next next = Next::Any) {
    for (std::string_view phrase : phrases) {
        if (head_starts_with(head, phrase, next)) return true;
    }
    return false;
}

// A braced list gives the template above nothing to deduce Phrases from, so this overload names
// the type. The explicit template argument is needed: without it overload resolution would prefer
// this non-template function, and it would call itself without end.
bool starts_with_any(std::string_view head, std::initializer_list<std::string_view> phrases, Next next = Next::Any) {
    return starts_with_any<std::initializer_list<std::string_view>>(head, phrases, next);
}

// A plain substring test without word boundaries. Callers put blanks into the phrase where a
// boundary matters: " set " does not match inside "offset 5".
bool contains(std::string_view head, std::string_view phrase) { return head.find(phrase) != std::string_view::npos; }

// The first of the words that the head begins with in keyword form.
std::optional<std::string_view> leading_keyword(std::string_view head, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (!head.starts_with(word)) continue;
        if (head.size() == word.size()) return word;
        const char c = head[word.size()];
        // The head keeps the semicolon of the statement, so "rollback;" has to count as the
        // keyword. A longer word such as "settle" does not pass for "set".
        if (c == ' ' || c == '\t' || c == '\n' || c == ';') return word;
    }
    return std::nullopt;
}

// The order of the rows is part of the tests. Several heads fit more than one row, and the lowest
// number wins, so a narrow phrase has to stand before the broader one that would also take it.
bool row_matches(int row, std::string_view head, std::string_view text, bool top_level) {
    switch (row) {
        case 1:
            return starts_with_any(head, {"create function", "create procedure", "create or replace function",
                                          "create or replace procedure"});
        case 2:
            return starts_with_any(head, {"create trigger", "create constraint trigger", "create or replace trigger",
                                          "create or replace constraint trigger"});
        case 3:
            return sql_ddl::create_table_modifiers(text).has_value();
        case 4:
            return starts_with_any(head, {"create domain"});
        case 5:
            return starts_with_any(head, {"create type"});
        case 6:
            return starts_with_any(head, {"create index", "create unique index"});
        // Must stay ahead of the role rows 25 and 36: "create user mapping" and "alter user
        // mapping" also begin with "create user" and "alter user" followed by a blank.
        case 7:
            return starts_with_any(head, {"create server", "create foreign data wrapper", "create user mapping",
                                          "alter user mapping"});
        case 8:
            return starts_with_any(head, {"create rule", "create or replace rule"});
        case 9:
            return starts_with_any(head, {"create database"});
        case 10:
            return starts_with_any(
                head, {"create tablespace", "create access method", "import foreign schema", "create conversion",
                       "create default conversion", "create language", "create trusted", "create procedural",
                       "create or replace language", "create or replace trusted", "create or replace procedural",
                       "create extension", "create collation"});
        case 11:
            return starts_with_any(head, {"create transform", "create or replace transform"});
        case 12:
            return head_starts_with(head, "load", Next::Blank);
        case 13:
            return starts_with_any(head, {"security label"});
        case 14:
            return starts_with_any(head, {"reassign owned"});
        // Must stay ahead of row 47, whose keyword "rollback" would also take "rollback prepared".
        case 15:
            return starts_with_any(head, PREPARED_STATEMENT_WORDS, Next::Blank) ||
                   starts_with_any(head, {"commit prepared", "rollback prepared"});
        case 16:
            return starts_with_any(head, {"create aggregate", "create or replace aggregate"});
        // Must stay ahead of row 18, since "create operator class" also begins with "create
        // operator ".
        case 17:
            return starts_with_any(head, {"create operator class", "create operator family"});
        case 18:
            return starts_with_any(head, {"create operator "});
        case 19:
            return starts_with_any(head, {"create cast"});
        case 20:
            return starts_with_any(head, {"create event trigger"});
        case 21:
            return starts_with_any(head, {"create statistics"});
        case 22:
            return starts_with_any(head, {"create publication", "create subscription"});
        case 23:
            return starts_with_any(head, {"create text search "});
        case 24:
            return starts_with_any(head, {"create schema"});
        case 25:
            return starts_with_any(head, CREATE_ROLE_PHRASES, Next::Blank);
        case 26:
            return starts_with_any(head, {"create policy", "alter policy"});
        case 27:
            return starts_with_any(head, {"create sequence", "create temp sequence", "create temporary sequence",
                                          "create unlogged sequence"});
        case 28:
            return is_view_head(head);
        case 29:
            return starts_with_any(head, {"refresh materialized view"});
        case 30:
            return starts_with_any(head, {"grant", "revoke"}, Next::Blank);
        case 31:
            return starts_with_any(head, {"alter extension "});
        // Stands before row 39, which also fits "alter table all in tablespace a set tablespace
        // b". If this row declines, row 39 still gets its turn.
        case 32:
            return starts_with_any(head, {"alter "}) && contains(head, "all in tablespace");
        case 33:
            return starts_with_any(head, {"alter database "});
        case 34:
            return starts_with_any(head, {"alter default privileges"});
        // Row 33 sees each "alter database " head first, so a database SET or RESET comes here
        // only after format_alter_database gave nothing. For "alter role r set x to 1" this row is
        // the first match, ahead of the general role row 36.
        case 35:
            return starts_with_any(head, {"alter database ", "alter role ", "alter user "}) &&
                   (contains(head, " set ") || contains(head, " reset "));
        case 36:
            return starts_with_any(head, ALTER_ROLE_PHRASES, Next::Blank);
        // Ownership changes of many object kinds meet here, before the rows of the single kinds.
        // That is why a decline moves on to the later rows instead of ending in the generic
        // formatter.
        case 37:
            return starts_with_any(head, {"alter "}) && contains(head, "owner to");
        case 38:
            return head_starts_with(head, "alter domain", Next::Blank);
        case 39:
            return starts_with_any(head, ALTER_TABLE_PHRASES, Next::Blank);
        case 40:
            return head_starts_with(head, "alter sequence", Next::Blank);
        case 41:
            return head_starts_with(head, "alter type", Next::Blank);
        case 42:
            return starts_with_any(head, {"comment on"});
        case 43:
            return head_starts_with(head, "explain", Next::BlankOrParen);
        case 44:
            return head_starts_with(head, "do", Next::BlankOrDollar);
        case 45:
            return head_starts_with(head, "copy", Next::BlankOrParen);
        case 46:
            return maintenance_keyword(head).has_value();
        case 47:
            return statement_keyword(head).has_value();
        // A nested LISTEN, UNLISTEN or NOTIFY fails this test, fits neither row 49 nor row 50, and
        // so ends in the generic last row.
        case 48:
            return top_level && listen_keyword(head).has_value();
        case 49:
            return cursor_keyword(head).has_value();
        // "select" has no blank after it so that "select*" and "select(1)" fit as well; for the
        // same reason "values(" stands beside "values ".
        case 50:
            return starts_with_any(head, {"select", "with ", "insert into", "update ", "delete from", "values ",
                                          "values(", "merge into"});
        default:
            return true;
    }
}

// What a row does when its formatter gives no text.
enum class Declined { Impossible, NextRow, Generic };

// Only NextRow changes the path in dispatch_command. Impossible and Generic both lead to the
// generic formatter there; they differ in saying whether a decline is an expected result of the
// row. A row marked NextRow needs a later row that can make sense of the same head, or it just
// falls through to the last one.
Declined when_declined(int row) {
    switch (row) {
        case 31:
        case 32:
        case 33:
        case 37:
        case 38:
        case 39:
            return Declined::NextRow;
        case 40:
        case 41:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
        case 49:
            return Declined::Generic;
        default:
            return Declined::Impossible;
    }
}

// A routine is kept as written, with a warning, when it has two bodies or
// its header cannot be read.
std::string format_routine(std::string_view text, const FormatOptions& options) {
    if (!has_duplicate_body(text)) {
        if (const auto header = parse_routine_header(text)) {
            return format_create_routine(*header, options.preserve_body, options.strip_or_replace);
        }
    }
    // parse_routine_header records nothing itself, so the one warning for both failures is
    // recorded here. Giving the text back, rather than nothing, keeps the routine away from the
    // generic formatter; finish_statement still runs over it.
    record_warning(WarningKind::Statement, text);
    return std::string(text);
}

// The cases must match the numbers in row_matches. A formatter that returns a plain string is
// wrapped into the optional here, so its row can never decline; format_routine in row 1 is one of
// these.
std::optional<std::string> run_row(int row, std::string_view text, const FormatOptions& options) {
    using namespace sql_ddl;
    switch (row) {
        case 1: return format_routine(text, options);
        case 2: return format_create_trigger(text, options.strip_or_replace);
        case 3: return format_create_table(text);
        case 4: return format_create_domain(text);
        case 5: return format_create_type(text);
        case 6: return format_create_index(text);
        case 7: return format_foreign_server_statement(text);
        case 8: return format_create_rule(text, options);
        case 9: return format_create_database(text);
        case 10: return format_create_catalog_object(text, options);
        case 11: return format_create_transform(text, options);
        case 12: return format_load(text);
        case 13: return format_security_label(text);
        case 14: return format_reassign_owned(text);
        case 15: return format_prepared_statement(text, options);
        case 16: return format_create_aggregate(text, options);
        case 17: return format_create_operator_class(text);
        case 18: return format_create_operator(text);
        case 19: return format_create_cast(text);
        case 20: return format_create_event_trigger(text);
        case 21: return format_create_statistics(text);
        case 22: return format_replication_statement(text);
        case 23: return format_text_search_definition(text);
        case 24: return format_create_schema(text, options);
        case 25: return format_role_statement(text);
        case 26: return format_policy_statement(text);
        case 27: return format_create_sequence(text);
        case 28: return format_view_statement(text, options.strip_or_replace);
        // The semicolon is added here whatever the nesting, while finish_statement adds one only
        // at top level.
        case 29: return format_refresh_materialized_view(text) + ";";
        case 30: return format_grant_revoke(text);
        case 31: return format_alter_extension(text);
        case 32: return format_alter_all_in_tablespace(text);
        case 33: return format_alter_database(text);
        case 34: return format_alter_default_privileges(text);
        case 35: return format_alter_set_reset(text);
        case 36: return format_role_statement(text);
        case 37: return format_alter_owner_rename(text);
        case 38: return format_alter_domain(text);
        case 39: return format_alter_table(text);
        case 40: return format_alter_sequence(text);
        case 41: return format_alter_object_statement(text, "type", ALTER_TYPE_WORDS);
        case 42: return format_comment_on(text);
        case 43: return format_explain(text, options);
        case 44: return format_do(text, options);
        case 45: return format_copy(text, options);
        case 46: return format_maintenance(text);
        case 47: return format_session_statement(text);
        case 48: return format_listen_notify(text);
        case 49: return format_cursor_statement(text);
        case 50: return ir::query_statement_entry(text);
        default: return format_generic_statement(text);
    }
}

}  // namespace

// Routing phrases are compared with this form, so the words inside a literal or a comment cannot
// choose a row. SELECT 'Drop' FROM "T" becomes: select _ from _
std::string normalized_head(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos)) {
            // The blanks keep the placeholder from joining a neighbouring word: load'lib' gives
            // "load _", which has the blank that row 12 asks for. The scan goes on after the
            // segment, so its content never reaches the head.
            raw += " _ ";
            pos = segment->end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        // Bytes 0x80 to 0xBF continue a character and are not copied by themselves. For an e with
        // acute accent (C3 A9) both bytes are copied at C3; then A9 & 0xC0 is 0x80 and the byte is
        // skipped. A stray continuation byte is left out of the head.
        if ((byte & 0xC0) != 0x80) {
            // Copy the whole character that starts here; its continuation
            // bytes are passed over one by one below.
            std::size_t next = pos;
            decode_utf8(text, next);
            raw.append(text.substr(pos, next - pos));
        }
        ++pos;
    }
    // White space is collapsed last because the placeholders bring blanks of their own.
    return collapse_unicode_whitespace(to_lower_unicode(raw));
}

std::optional<std::string_view> statement_keyword(std::string_view head) {
    return leading_keyword(head, {"show", "set", "reset", "savepoint", "release", "rollback"});
}

std::optional<std::string_view> maintenance_keyword(std::string_view head) {
    const auto word = leading_keyword(head, {"vacuum", "analyze", "analyse", "cluster", "reindex", "lock"});
    // Both spellings name one command, so callers need to know only one. When no word was found
    // the comparison is false and nothing is returned.
    if (word == "analyse") return std::string_view("analyze");
    return word;
}

std::optional<std::string_view> listen_keyword(std::string_view head) {
    return leading_keyword(head, {"listen", "unlisten", "notify"});
}

std::optional<std::string_view> cursor_keyword(std::string_view head) {
    return leading_keyword(head, {"declare", "fetch", "move", "close"});
}

// Optional words are taken off the front in their fixed order, and what is left must begin with
// the word view. "create or replace temp recursive view v" shrinks to "temp recursive view v",
// then "recursive view v", then "view v". Words in another order leave a rest that fails.
bool is_view_head(std::string_view head) {
    if (head.starts_with("create materialized view")) return true;
    if (!head.starts_with("create ")) return false;
    // 7 is the length of "create " with its blank.
    std::string_view rest = head.substr(7);
    // Removes the word only when it is there, so an optional word that is absent leaves rest as it
    // was.
    auto take = [&rest](std::string_view word) {
        if (!rest.starts_with(word)) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    take("or replace ");
    // The blank in "temp " matters: without it "temporary view" would be cut to "orary view" and
    // fail.
    if (!take("temp ")) take("temporary ");
    take("recursive ");
    // The word must end here, so "create viewer" is no view.
    return rest == "view" || rest.starts_with("view ");
}

// The loop stops before the last row, which needs no test since it takes everything. A first_row
// below 1 counts as 1, and one past the end gives the last row.
int route_row(std::string_view head, std::string_view text, bool top_level, int first_row) {
    for (int row = first_row < 1 ? 1 : first_row; row < ROUTING_ROW_COUNT; ++row) {
        if (row_matches(row, head, text, top_level)) return row;
    }
    return ROUTING_ROW_COUNT;
}

std::string finish_statement(std::string_view formatted, bool top_level) {
    std::string passed = run_format_passes(formatted);
    if (!top_level) return passed;
    // Only a text that lacks the semicolon is trimmed: "select 1" and a line feed become "select
    // 1;", while "select 1;" and a line feed keep the line feed.
    const std::string_view trimmed = trim_unicode_end(passed);
    if (trimmed.empty() || trimmed.back() == ';') return passed;
    std::string out(trimmed);
    out += ';';
    return out;
}

namespace {

// Everything the dispatcher does to a statement without COPY inline data.
std::string dispatch_command(std::string_view text, const FormatOptions& options, bool top_level) {
    // A psql meta-command is left exactly as written.
    if (trim_unicode_start(text).starts_with('\\')) return std::string(text);
    // So is a statement that holds one after SQL, which no formatter models.
    if (has_backslash_in_code(text)) {
        // This return and the one above leave before finish_statement, so no pass touches the text
        // and no semicolon is added. Only this one records a warning.
        record_warning(WarningKind::Statement, text);
        return std::string(text);
    }

    // Built once and used for each retry, since a declined row leaves the text unchanged.
    const std::string head = normalized_head(text);
    int row = route_row(head, text, top_level, 1);
    std::string formatted;
    // Each pass moves to a later row, and the last row always gives a text.
    while (true) {
        if (auto result = run_row(row, text, options)) {
            formatted = std::move(*result);
            break;
        }
        if (when_declined(row) == Declined::NextRow) {
            // Searching from row + 1 keeps a declined row from being found again. "alter table t
            // owner to bob" fits row 37 first; if that declines, the search from 38 finds row 39,
            // and after another decline it reaches the last row.
            row = route_row(head, text, top_level, row + 1);
            continue;
        }
        formatted = format_generic_statement(text);
        break;
    }
    return finish_statement(formatted, top_level);
}

}  // namespace

namespace {

// Statements that hold statements re-enter the dispatcher, as deep as the
// input nests them; past this depth the statement is kept as written.
constexpr std::uint32_t MAX_DISPATCH_DEPTH = 64;
// One counter per thread, so statements formatted in parallel do not add to each other's depth.
thread_local std::uint32_t DISPATCH_DEPTH = 0;

}  // namespace

std::string dispatch_statement(std::string_view text, const FormatOptions& options, bool top_level) {
    // The guard counts this call until it returns, by whichever return, and has to be a named
    // object to live that long. The outermost call has depth 1, so 64 nested calls are formatted
    // and the 65th keeps its text.
    const NestingGuard depth(DISPATCH_DEPTH);
    if (DISPATCH_DEPTH > MAX_DISPATCH_DEPTH) return keep_statement(text);
    // Only the command part is formatted. The semicolon rule is applied before the data is
    // appended, so a semicolon that is added lands on the command and not behind the data rows,
    // and the format passes never see the data.
    if (const auto copy = split_copy_data(text)) {
        std::string out = dispatch_command(copy->first, options, top_level);
        out.append(copy->second);
        return out;
    }
    return dispatch_command(text, options, top_level);
}

}  // namespace braxwell
