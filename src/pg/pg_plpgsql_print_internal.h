/* What the two halves of a compiled PL/pgSQL body's print share: the
 * printer, which hashes each member it is handed or writes it into the
 * tree (pg_plpgsql_print.c), and the walk over the compiled function that
 * hands it the members (pg_plpgsql_walk.c). */
#ifndef BRAX_PG_PLPGSQL_PRINT_INTERNAL_H
#define BRAX_PG_PLPGSQL_PRINT_INTERNAL_H

#include <stdint.h>
#include <string.h>

#include "pg_raw_internal.h"

/* Tags of what is hashed: a statement's kind is STATEMENT plus its
 * cmd_type, a datum's DATUM (or MET, for one known by what it is) plus its
 * dtype. */
enum {
    TAG_NULL = 0x1000,
    TAG_STATEMENT = 0x1100,
    TAG_DATUM = 0x1200,
    TAG_EXPR = 0x1300,
    TAG_TYPE,
    TAG_TOKENS,
    TAG_TOKENS_END,
    TAG_ELSIF,
    TAG_CASE_WHEN,
    TAG_EXCEPTION_BLOCK,
    TAG_EXCEPTION,
    TAG_CONDITION,
    TAG_RAISE_OPTION,
    TAG_DIAG_ITEM,
    TAG_FUNCTION,
    TAG_NO_BODY,
    TAG_TYPE_TREE,
    TAG_DECLARED,
    TAG_NO_DATUM,
    TAG_TYPE_REFERENCE,
    TAG_WRITTEN,
    TAG_FIELD,
    TAG_NAMESPACE_ITEM,
    TAG_MET = 0x1400,
};

/* The members of the compiled function's nodes, by the names libpg_query's
 * writer gives them (and, for those it leaves out, the struct's): the
 * print hashes a member's place in this list, the tree writes its name. */
// clang-format off
#define PLPGSQL_MEMBERS(X) \
    X(action) X(argquery) X(body) X(case_when_list) X(chain) X(collation) X(cond) X(conditions) X(condname) \
    X(curvar) X(cursor_explicit_argrow) X(cursor_explicit_expr) X(cursor_options) X(datatype) X(datums) \
    X(default_val) X(diag_items) X(direction) X(dno) X(dump) X(dynquery) X(elog_level) X(else_body) X(else_stmts) \
    X(elsif_list) X(exc_list) X(exceptions) X(expr) X(fieldname) X(fields) X(found_varno) X(have_else) X(how_many) \
    X(initvarnos) X(into) X(is_call) X(is_exit) X(is_move) X(is_stacked) X(isconst) X(itemtype) X(kind) X(label) \
    X(label_type) X(lineno) X(lower) X(message) X(name) X(namespace) X(new_varno) X(notnull) X(ns) X(old_varno) \
    X(opt_type) X(options) X(out_param_varno) X(params) X(parseMode) X(prev) X(print_strict_params) X(promise) \
    X(query) X(recparentno) X(refname) X(resolve_option) X(retvarno) X(returns_multiple_rows) X(reverse) X(slice) \
    X(sqlerrm_varno) X(sqlerrstate) X(sqlstate_varno) X(sqlstmt) X(step) X(stmts) X(strict) X(t_expr) X(t_varno) \
    X(target) X(then_body) X(typname) X(upper) X(var) X(varno)
// clang-format on

#define MEMBER_ENUM(name) M_##name,
/* M_NONE: an element of a list, which has no name. */
typedef enum Member { M_NONE, PLPGSQL_MEMBERS(MEMBER_ENUM) } Member;

/* The namespace items the walk met (pg_plpgsql_walk.c). */
typedef struct Namespace Namespace;

typedef struct Printer {
    HashSink sink;
    int failed;
    PlpgsqlPrintSink* texts;
    /* The function's datums, and each one's place among those that are
     * declared (-1 for one known by what it is: datum_is_met). */
    const PLpgSQL_function* function;
    const int* declared;
    Namespace* names;
    /* The body's text the function was compiled from, where the walk reads
     * what the compile does not keep, and its length. */
    const char* source;
    size_t source_length;
    /* When set, the walk writes the tree here instead of hashing, and
     * separate tells that the next member or element follows another. */
    StringInfo json;
    int separate;
    int max_depth;
} Printer;

/* A printer that hashes, its texts put to texts (NULL for a printer that
 * puts none). */
void start_printer(Printer* p, PlpgsqlPrintSink* texts);
/* A printer for a part hashed on its own, which reads the datums as p. */
void start_part(Printer* part, const Printer* p);

static inline void absorb(Printer* p, uint64_t value) { sink_word(&p->sink, value); }

static inline void absorb_bytes(Printer* p, const char* text, size_t length) { sink_bytes(&p->sink, text, length); }

/* The tree's next member (or element, for M_NONE): its separator and
 * name. */
void json_member(Printer* p, Member member);
/* The tree's side of the members below, out of the print's way. */
__attribute__((noinline)) void json_number(Printer* p, Member member, int64_t value);
__attribute__((noinline)) void json_string(Printer* p, Member member, const char* text);
__attribute__((noinline)) void json_open(Printer* p, Member member, const char* type, char bracket);
__attribute__((noinline)) void json_close(Printer* p, const char* closing);
__attribute__((noinline)) void json_true(Printer* p, Member member);

/* The members, as the tree writes them: as libpg_query's writer does, a
 * number, a flag or a pointer left at zero is not written, but for the
 * enumerations it writes always (put_enum). */
static inline void put_int(Printer* p, Member member, int64_t value) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, (uint64_t)value);
    } else if (value != 0) {
        json_number(p, member, value);
    }
}

static inline void put_enum(Printer* p, Member member, int64_t value) {
    if (p->json == NULL) {
        put_int(p, member, value);
    } else {
        json_number(p, member, value);
    }
}

static inline void put_bool(Printer* p, Member member, int value) {
    if (p->json == NULL) {
        put_int(p, member, value != 0);
    } else if (value) {
        json_true(p, member);
    }
}

static inline void put_string(Printer* p, Member member, const char* text) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        if (text == NULL) {
            absorb(p, TAG_NULL);
        } else {
            absorb_bytes(p, text, strlen(text));
        }
    } else if (text != NULL) {
        json_string(p, member, text);
    }
}

/* What the tree holds beside the print: a line number, a record's own
 * number. */
static inline void put_tree_only(Printer* p, Member member, int64_t value) {
    if (p->json != NULL && value != 0) json_number(p, member, value);
}

/* An absent node. */
static inline void put_null(Printer* p, Member member) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, TAG_NULL);
    }
}

/* A node: the tree writes it under its type's name ({"PLpgSQL_stmt_if":
 * {...}}), the print its tag. A bare one (type NULL) is an object of its
 * members alone. */
static inline void open_node(Printer* p, Member member, const char* type, uint64_t tag) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, tag);
    } else {
        json_open(p, member, type, '{');
    }
}

static inline void close_node(Printer* p, const char* type) {
    if (p->json != NULL) json_close(p, type != NULL ? "}}" : "}");
}

/* A list of count elements; the tree leaves an empty one out. */
static inline void open_list(Printer* p, Member member, int count) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, (uint64_t)count);
    } else if (count > 0) {
        json_open(p, member, NULL, '[');
    }
}

static inline void close_list(Printer* p, int count) {
    if (p->json != NULL && count > 0) json_close(p, "]");
}

/* A SQL text of the body (mode as the parser's parseMode; a type name
 * BRAX_PLPGSQL_TYPE_NAME) goes to the list with the print of its tokens; the
 * body's print has a mark in its place. The tree writes it as it is. */
void put_text(Printer* p, Member member, const char* text, int mode);

/* The function, compiled from source: its special datums, the options its
 * body writes, its datums and its statements; in a tree, the namespace
 * items its expressions see. */
void put_plpgsql_function(Printer* p, const PLpgSQL_function* function, const char* source);

#endif
