// The route table: which formatter takes a statement, by its leading
// keywords. A new statement family adds its route here, at the place where
// no earlier route takes its statements and it takes none of a later one.
#include <initializer_list>

#include "pipeline/dispatch.hpp"
#include "pipeline/generic.hpp"
#include "text/statement_head.hpp"

#include "ir/stmt/query.hpp"
#include "plpgsql/plpgsql.hpp"
#include "routines/function.hpp"
#include "routines/sql_body.hpp"
#include "sql_ddl/alter.hpp"
#include "sql_ddl/alter_all_in_tablespace.hpp"
#include "sql_ddl/alter_domain.hpp"
#include "sql_ddl/alter_extension.hpp"
#include "sql_ddl/alter_privileges.hpp"
#include "sql_ddl/alter_settings.hpp"
#include "sql_ddl/alter_table.hpp"
#include "sql_ddl/catalog_object.hpp"
#include "sql_ddl/create_cast.hpp"
#include "sql_ddl/create_domain.hpp"
#include "sql_ddl/create_index.hpp"
#include "sql_ddl/create_schema.hpp"
#include "sql_ddl/create_statistics.hpp"
#include "sql_ddl/create_type.hpp"
#include "sql_ddl/database.hpp"
#include "sql_ddl/event_trigger.hpp"
#include "sql_ddl/foreign_data.hpp"
#include "sql_ddl/general.hpp"
#include "sql_ddl/grant.hpp"
#include "sql_ddl/load_reassign_label.hpp"
#include "sql_ddl/operators.hpp"
#include "sql_ddl/policy.hpp"
#include "sql_ddl/prepared.hpp"
#include "sql_ddl/replication.hpp"
#include "sql_ddl/role.hpp"
#include "sql_ddl/rule.hpp"
#include "sql_ddl/sequence.hpp"
#include "sql_ddl/table.hpp"
#include "sql_ddl/text_search.hpp"
#include "sql_ddl/transform.hpp"
#include "sql_ddl/trigger.hpp"
#include "sql_ddl/view.hpp"
#include "utility/comment_on.hpp"
#include "utility/copy.hpp"
#include "utility/explain.hpp"
#include "utility/maintenance.hpp"
#include "utility/session.hpp"

namespace braxwell {

namespace {

// What must follow a phrase at the start of the head.
enum class Next { Any, Blank, BlankOrParen, BlankOrDollar };

// The phrase is compared byte for byte from the first character of the head, with no folding of
// case or spacing. A phrase in the table therefore has to be spelled as the head spells it: small
// letters, with one space between words.
bool head_starts_with(std::string_view head, std::string_view phrase, Next next) {
    if (!head.starts_with(phrase)) return false;
    // With Any the phrase may end the head or run on into a longer word: "create type" also
    // matches a head that begins "create types". Phrases tested this way rely on their own
    // wording, a trailing blank or the order of the routes to keep other statements out.
    if (next == Next::Any) return true;
    // A head that is the phrase and nothing more fails under every value but Any. The test also
    // has to come before the next line, which reads the character just past the phrase. Routes
    // that accept the bare keyword compare the head for equality as well, as "load" and "alter
    // sequence" do.
    if (head.size() == phrase.size()) return false;
    const char c = head[phrase.size()];
    // Blank means these three characters and no others: "load;" fails, since the character at
    // index 4 is ";".
    if (c == ' ' || c == '\t' || c == '\n') return true;
    // The bracket and the dollar sign each count only under their own value. "copy(select 1) to
    // stdout" passes with BlankOrParen because index 4 holds "(", and "do$$" passes with
    // BlankOrDollar because index 2 holds "$". Under plain Blank both would be turned down.
    return (next == Next::BlankOrParen && c == '(') || (next == Next::BlankOrDollar && c == '$');
}

// One value of next holds for all the phrases of a call, so a route whose phrases need different
// endings joins two calls. The order within the list does not change the answer, since any match
// gives true.
bool starts_with_any(std::string_view head, std::initializer_list<std::string_view> phrases, Next next = Next::Any) {
    for (std::string_view phrase : phrases) {
        if (head_starts_with(head, phrase, next)) return true;
    }
    return false;
}

// Looks through whole_head(head), not through the head field that the prefix tests read, and finds
// the phrase at any position. It is a plain substring search that ignores word edges: a caller
// that wants a whole word puts the blanks into the phrase, as " set " does.
bool contains(const RouteHead& head, std::string_view phrase) {
    return whole_head(head).find(phrase) != std::string_view::npos;
}

}  // namespace

// clang-format off
const std::array<Route, 51> ROUTES = {{
    {"create routine",
     [](const RouteHead& h) {
         // A prefix test cannot skip optional words, so the forms with "or replace" are phrases of
         // their own. The name and arguments after the keyword play no part in the choice.
         return starts_with_any(h.head, {"create function", "create procedure", "create or replace function",
                                         "create or replace procedure"});
     },
     routines::format_routine, OnDecline::Generic},
    {"create trigger",
     [](const RouteHead& h) {
         // Two optional parts, "or replace" and "constraint", give four spellings. A head that
         // begins "create event trigger" matches none of them and goes on to its own route further
         // down.
         return starts_with_any(h.head, {"create trigger", "create constraint trigger", "create or replace trigger",
                                         "create or replace constraint trigger"});
     },
     sql_ddl::format_create_trigger, OnDecline::Generic},
    {"create table",
     [](const RouteHead& h) { return sql_ddl::create_table_modifiers(h.text).has_value(); },
     sql_ddl::format_create_table, OnDecline::Generic},
    {"create domain",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create domain"}); },
     sql_ddl::format_create_domain, OnDecline::Generic},
    {"create type",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create type"}); },
     sql_ddl::format_create_type, OnDecline::Generic},
    {"create index",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create index", "create unique index"}); },
     sql_ddl::format_create_index, OnDecline::Generic},
    {"foreign server",
     [](const RouteHead& h) {
         // This route has to stand before those for roles. "create user mapping" also passes the
         // "create user" test of the create role route, because a blank follows at index 11, and
         // "alter user mapping" passes the "alter user" test of the alter role route in the same
         // way.
         return starts_with_any(h.head, {"create server", "create foreign data wrapper", "create user mapping",
                                         "alter user mapping"});
     },
     sql_ddl::format_foreign_server_statement, OnDecline::Generic},
    {"create rule",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create rule", "create or replace rule"}); },
     sql_ddl::format_create_rule, OnDecline::Generic},
    {"create database",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create database"}); },
     sql_ddl::format_create_database, OnDecline::Generic},
    {"catalog object",
     [](const RouteHead& h) {
         // The phrases with "trusted" and "procedural" stop before the word "language", so that
         // "create trusted language" and "create trusted procedural language" both match one
         // phrase. "create procedural" does not collide with "create procedure" in the first
         // route: the two part at the last letters.
         return starts_with_any(
             h.head, {"create tablespace", "create access method", "import foreign schema", "create conversion",
                      "create default conversion", "create language", "create trusted", "create procedural",
                      "create or replace language", "create or replace trusted", "create or replace procedural",
                      "create extension", "create collation"});
     },
     sql_ddl::format_create_catalog_object, OnDecline::Generic},
    {"create transform",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create transform", "create or replace transform"}); },
     sql_ddl::format_create_transform, OnDecline::Generic},
    {"load",
     [](const RouteHead& h) { return h.head == "load" || head_starts_with(h.head, "load", Next::Blank); },
     sql_ddl::format_load, OnDecline::Generic},
    {"security label",
     [](const RouteHead& h) { return starts_with_any(h.head, {"security label"}); },
     sql_ddl::format_security_label, OnDecline::Generic},
    {"reassign owned",
     [](const RouteHead& h) { return starts_with_any(h.head, {"reassign owned"}); },
     sql_ddl::format_reassign_owned, OnDecline::Generic},
    {"prepared statement",
     [](const RouteHead& h) {
         // The single keywords need a blank after them, so that a longer word such as "prepared"
         // is not taken for "prepare". "prepare transaction" passes here too. The other two
         // phrases include their second word, which leaves a plain commit or rollback to the
         // routes below.
         return starts_with_any(h.head, {"prepare", "execute", "deallocate"}, Next::Blank) ||
                starts_with_any(h.head, {"commit prepared", "rollback prepared"});
     },
     sql_ddl::format_prepared_statement, OnDecline::Generic},
    {"create aggregate",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create aggregate", "create or replace aggregate"}); },
     sql_ddl::format_create_aggregate, OnDecline::Generic},
    {"create operator class",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create operator class", "create operator family"}); },
     sql_ddl::format_create_operator_class, OnDecline::Generic},
    {"create operator",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create operator "}); },
     sql_ddl::format_create_operator, OnDecline::Generic},
    {"create cast",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create cast"}); },
     sql_ddl::format_create_cast, OnDecline::Generic},
    {"create event trigger",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create event trigger"}); },
     sql_ddl::format_create_event_trigger, OnDecline::Generic},
    {"create statistics",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create statistics"}); },
     sql_ddl::format_create_statistics, OnDecline::Generic},
    {"replication",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create publication", "create subscription"}); },
     sql_ddl::format_replication_statement, OnDecline::Generic},
    {"create text search",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create text search "}); },
     sql_ddl::format_text_search_definition, OnDecline::Generic},
    {"create schema",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create schema"}); },
     sql_ddl::format_create_schema, OnDecline::Generic},
    {"create role",
     [](const RouteHead& h) {
         // The blank keeps out words that merely begin with role, user or group. The alter role
         // route further down hands its statements to the same formatter, so a change to
         // format_role_statement touches both routes.
         return starts_with_any(h.head, {"create role", "create user", "create group"}, Next::Blank);
     },
     sql_ddl::format_role_statement, OnDecline::Generic},
    {"policy",
     [](const RouteHead& h) { return starts_with_any(h.head, {"create policy", "alter policy"}); },
     sql_ddl::format_policy_statement, OnDecline::Generic},
    {"create sequence",
     [](const RouteHead& h) {
         // Each word that may stand between "create" and "sequence" needs its own phrase. "temp"
         // does not cover "temporary", because "sequence" has to follow directly after it.
         return starts_with_any(h.head, {"create sequence", "create temp sequence", "create temporary sequence",
                                         "create unlogged sequence"});
     },
     sql_ddl::format_create_sequence, OnDecline::Generic},
    {"view",
     [](const RouteHead& h) { return is_view_head(h.head); },
     sql_ddl::format_view_statement, OnDecline::Generic},
    {"refresh materialized view",
     [](const RouteHead& h) { return starts_with_any(h.head, {"refresh materialized view"}); },
     sql_ddl::format_refresh_materialized_view, OnDecline::Generic},
    {"grant and revoke",
     [](const RouteHead& h) { return starts_with_any(h.head, {"grant", "revoke"}, Next::Blank); },
     sql_ddl::format_grant_revoke, OnDecline::Generic},
    {"alter extension",
     [](const RouteHead& h) { return starts_with_any(h.head, {"alter extension "}); },
     sql_ddl::format_alter_extension, OnDecline::NextRoute},
    {"alter all in tablespace",
     [](const RouteHead& h) { return starts_with_any(h.head, {"alter "}) && contains(h, "all in tablespace"); },
     sql_ddl::format_alter_all_in_tablespace, OnDecline::NextRoute},
    {"alter database",
     [](const RouteHead& h) { return starts_with_any(h.head, {"alter database "}); },
     sql_ddl::format_alter_database, OnDecline::NextRoute},
    {"alter default privileges",
     [](const RouteHead& h) { return starts_with_any(h.head, {"alter default privileges"}); },
     sql_ddl::format_alter_default_privileges, OnDecline::Generic},
    {"alter set and reset",
     [](const RouteHead& h) {
         // Both halves must hold: "alter role bob set work_mem = 1" is taken here, while "alter
         // role bob login" goes on to the next route. The blanks around "set" keep it from
         // matching inside "reset" or "offset". Heads with "alter database " also match the
         // earlier alter database route, which is tried first.
         return starts_with_any(h.head, {"alter database ", "alter role ", "alter user "}) &&
                (contains(h, " set ") || contains(h, " reset "));
     },
     sql_ddl::format_alter_set_reset, OnDecline::Generic},
    {"alter role",
     [](const RouteHead& h) {
         // This has to follow the set and reset route, since it matches the same role and user
         // heads whatever comes after the name. "alter group" is listed only here, so a group
         // statement comes here even with " set " in it.
         return starts_with_any(h.head, {"alter role", "alter user", "alter group"}, Next::Blank);
     },
     sql_ddl::format_role_statement, OnDecline::Generic},
    {"alter owner and rename",
     [](const RouteHead& h) { return starts_with_any(h.head, {"alter "}) && contains(h, "owner to"); },
     sql_ddl::format_alter_owner_rename, OnDecline::NextRoute},
    {"alter domain",
     [](const RouteHead& h) { return head_starts_with(h.head, "alter domain", Next::Blank); },
     sql_ddl::format_alter_domain, OnDecline::NextRoute},
    {"alter table",
     [](const RouteHead& h) {
         // The blank matters for "alter tablespace": it begins with "alter table", but index 11
         // holds "s", so it is turned down. A statement with "owner to" also matches the owner and
         // rename route above, which has the first try at it.
         return starts_with_any(h.head, {"alter table", "alter foreign table", "alter materialized view",
                                         "alter index", "alter view"},
                                Next::Blank);
     },
     sql_ddl::format_alter_table, OnDecline::NextRoute},
    {"alter sequence",
     [](const RouteHead& h) {
         // The equality test admits the bare keywords, which head_starts_with refuses for want of
         // a following character.
         return h.head == "alter sequence" || head_starts_with(h.head, "alter sequence", Next::BlankOrParen);
     },
     sql_ddl::format_alter_sequence, OnDecline::Generic},
    {"alter type",
     [](const RouteHead& h) { return head_starts_with(h.head, "alter type", Next::Blank); },
     sql_ddl::format_alter_type, OnDecline::Generic},
    {"comment on",
     [](const RouteHead& h) { return starts_with_any(h.head, {"comment on"}); },
     utility::format_comment_on, OnDecline::Generic},
    {"explain",
     [](const RouteHead& h) { return head_starts_with(h.head, "explain", Next::BlankOrParen); },
     utility::format_explain, OnDecline::Generic},
    {"do",
     [](const RouteHead& h) { return head_starts_with(h.head, "do", Next::BlankOrDollar); },
     routines::format_do, OnDecline::Generic},
    {"copy",
     [](const RouteHead& h) { return head_starts_with(h.head, "copy", Next::BlankOrParen); },
     utility::format_copy, OnDecline::Generic},
    {"maintenance",
     [](const RouteHead& h) { return maintenance_keyword(h.head).has_value(); },
     utility::format_maintenance, OnDecline::Generic},
    {"session",
     [](const RouteHead& h) { return statement_keyword(h.head).has_value(); },
     utility::format_session_statement, OnDecline::Generic},
    {"listen and notify",
     [](const RouteHead& h) { return h.top_level && listen_keyword(h.head).has_value(); },
     sql_ddl::format_listen_notify, OnDecline::Generic},
    {"cursor",
     [](const RouteHead& h) { return cursor_keyword(h.head).has_value(); },
     plpgsql::format_cursor_statement, OnDecline::Generic},
    {"query",
     [](const RouteHead& h) {
         // "select" has no trailing blank, so "select*" and "select(" match as well. "with ",
         // "update " and "values " carry one to keep out longer words, which is why "values("
         // needs a phrase of its own. A head that fails here falls to the last route, whose test
         // is always true, so this one must stay ahead of it.
         return starts_with_any(h.head, {"select", "with ", "insert into", "update ", "delete from", "values ",
                                         "values(", "merge into"});
     },
     ir::query_statement_entry, OnDecline::Generic},
    {"generic",
     [](const RouteHead&) { return true; },
     format_generic_statement, OnDecline::Generic},
}};
// clang-format on

}  // namespace braxwell
