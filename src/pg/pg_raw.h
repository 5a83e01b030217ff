/* A thin C layer over libpg_query: its internal parse call, and every call
 * into it under an error handler of our own. */
#ifndef BRAX_PG_RAW_H
#define BRAX_PG_RAW_H

#include <stddef.h>

#include "pg_query.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a call into the parser came to. PostgreSQL's code reports an error by
 * jumping to the innermost handler; with none it ends the process, after a
 * line on standard output. Every call below runs under a handler of ours,
 * which deletes the memory contexts the call made and puts the error away. */
enum {
    BRAX_PG_OK = 0,
    /* The input does not parse; the parser's message tells why. */
    BRAX_PG_ERROR = 1,
    /* Memory ran out: an allocation failed, or asked for more than PostgreSQL
     * allocates at once. Nothing of the call is left to release. */
    BRAX_PG_OUT_OF_MEMORY = 2,
};

typedef struct BraxBodies {
    int has_plpgsql;
    void* context;
    void (*add_sql_body)(void* context, const char* body);
    /* When set and has_plpgsql comes out set, the PL/pgSQL routine and DO
     * bodies are compiled as brax_pg_plpgsql compiles them, and
     * plpgsql_compiles tells whether they all did. */
    int compile_plpgsql;
    int plpgsql_compiles;
    /* Set when a routine definition has more than one body: two AS clauses,
     * or one beside a RETURN or BEGIN ATOMIC body. The grammar takes it;
     * CREATE refuses it. */
    int duplicate_body;
    /* When set and the bodies are compiled, the print of each compiled
     * body as brax_pg_plpgsql_prints gives it; prints_complete tells
     * whether every body has one. */
    struct BraxPlpgsqlPrints* prints;
    int prints_complete;
    /* For the prints: whether the grammar writes the type NAME as
     * pg_catalog.NAME for a keyword spelling (BraxTreeHash.keyword_type). */
    int (*keyword_type)(const char* name);
} BraxBodies;

/* The single-word names by which a statement refers to a column, a table or
 * a WITH query: a column reference of one name (other than VALUE in a
 * domain's constraint), a column set by INSERT, UPDATE, MERGE or ON CONFLICT,
 * an unqualified table name, a WITH query's name and a partition key column.
 * Type names are not looked into. Each goes to add with its location, once
 * per node; complete tells whether every node of the tree was read. */
typedef struct BraxNames {
    void* context;
    void (*add)(void* context, int location, const char* name);
    int complete;
} BraxNames;

/* One item of a statement's parse tree, in the order of a walk that writes
 * each node's members in the order of its struct. A node and a list are
 * closed by an item BRAX_TREE_END. Members left at their defaults are not
 * reported (false, 0, a null pointer, an empty list), nor any location. */
enum {
    BRAX_TREE_NODE = 0,    /* name: the node type; bare: written without it */
    BRAX_TREE_LIST = 1,    /* a list of nodes */
    BRAX_TREE_END = 2,     /* closes the innermost node or list */
    BRAX_TREE_STRING = 3,  /* text, length (a char member is a string of one) */
    BRAX_TREE_INTEGER = 4, /* number */
    BRAX_TREE_BOOL = 5,    /* number: 1, or 0 for a Boolean node's false */
    BRAX_TREE_FLOAT = 6,   /* text, length: the number as written out */
    BRAX_TREE_ENUM = 7,    /* name: the value's name */
    BRAX_TREE_NULL = 8,    /* a null element of a list */
};

typedef struct BraxTreeItem {
    int kind;
    /* A node of a member of a declared node type, which libpg_query's JSON
     * writes without its type. */
    int bare;
    /* The member's name; NULL for an element of a list or a statement.
     * name and field point to constant strings of the program. */
    const char* field;
    const char* name;
    const char* text;
    unsigned long length;
    long long number;
} BraxTreeItem;

/* The languages of a routine's or DO block's body (BraxTreeHash.hashed). */
enum {
    BRAX_BODY_SQL = 1,
    BRAX_BODY_PLPGSQL = 2,
};

/* A walk that hashes each statement's tree itself, with the rewrites that
 * the formatter makes on purpose in the commonest statements undone on the
 * way, instead of giving it item by item: hashed gets the statement's
 * fingerprint, and the body that it leaves out (a routine's or DO block's
 * SQL or PL/pgSQL body, compared on its own: language 0 for none). A
 * statement that the walk cannot hash (a rule that cannot read it, or
 * nodes nested too deep) gets no call, and is left to the full
 * comparison. */
typedef struct BraxTreeHash {
    void (*hashed)(void* context, unsigned long long high, unsigned long long low, int language, const char* body,
                   unsigned long length);
    /* Whether the grammar writes the type NAME as pg_catalog.NAME for a
     * keyword spelling (integer as pg_catalog.int4). */
    int (*keyword_type)(const char* name);
    /* The name an operator's or aggregate's option is ordered by. */
    const char* (*operator_option_key)(const char* name, unsigned long* length);
    /* Whether the option of a statement's definition options names a type
     * (holder: a DefineStmt's kind, as OBJECT_AGGREGATE; "range" for CREATE
     * TYPE AS RANGE; "sequence" for a sequence's options): only there is a
     * type keyword its name, anywhere else an option's value is read as
     * written. */
    int (*type_option)(const char* holder, const char* option);
    /* By the name of a constraint's contype (CONSTR_CHECK), "" for an
     * element that is no constraint: the group of a column constraint among
     * those the formatter leaves on the column, and the rank of a table
     * constraint's kind, in the order the formatter writes them. */
    int (*column_constraint_group)(const char* contype);
    int (*table_constraint_rank)(const char* contype);
} BraxTreeHash;

/* The parse tree of every statement: statement(location, length) as the
 * parse gives them (stmt_location, stmt_len), then the items of its tree,
 * or with hash its fingerprint (and no items). complete tells whether every node was of a
 * type the walk knows; out_of_memory, that the walk could not go on for
 * want of memory. */
typedef struct BraxTrees {
    void* context;
    void (*statement)(void* context, int location, int length);
    void (*item)(void* context, const BraxTreeItem* item);
    int complete;
    int out_of_memory;
    const BraxTreeHash* hash;
} BraxTrees;

/* BRAX_PG_OK when the input parses. On BRAX_PG_ERROR *error_message (when not
 * NULL) receives the parser's message, to be released with free(). bodies,
 * when not NULL, receives the routine and DO bodies of an input that parses;
 * names, when not NULL, its names; trees, when not NULL, its statements'
 * trees. The callbacks of all three must return. */
int brax_pg_parse(const char* input, char** error_message, BraxBodies* bodies, BraxNames* names, BraxTrees* trees);
/* brax_pg_parse's acceptance and message with a plain string constant read
 * as the server reads it while standard_conforming_strings is off, with
 * backslash escapes (escape_strings not 0), or as written; and where in the
 * input the error stands, in bytes, in *error_offset (when not NULL; -1
 * for an error without a place). */
int brax_pg_parse_strings(const char* input, int escape_strings, char** error_message, int* error_offset);

/* The PL/pgSQL parse of every routine and DO body of the input: the body
 * of each CREATE FUNCTION or PROCEDURE and DO that libpg_query's PL/pgSQL
 * parse reads is compiled as it compiles them, except that a parameter
 * declared refcursor has that type (libpg_query leaves every parameter's
 * type unknown, so that FETCH from one fails). BRAX_PG_OK when the input
 * parses and every body compiles; on BRAX_PG_ERROR *error_message (when not
 * NULL) receives the error. With BRAX_PG_OK *json (when not NULL) receives
 * the bodies' parse trees as libpg_query's PL/pgSQL parse writes them, with
 * the members that its writer leaves out and the bodies' prints hold (a
 * record's type, flags and default, a variable's COLLATE, the variables a
 * block sets up, the options the body writes, the namespace each
 * expression is read in, ...) written beside them. Both are to be
 * released with free(). */
int brax_pg_plpgsql(const char* input, char** error_message, char** json);

/* A fingerprint of one compiled PL/pgSQL body, its SQL texts set aside:
 * the number of its statement in the text, and its texts (text_count from
 * first_text in BraxPlpgsqlPrints.texts). */
typedef struct BraxPlpgsqlPrint {
    unsigned long long low;
    unsigned long long high;
    int statement;
    unsigned long first_text;
    unsigned long text_count;
} BraxPlpgsqlPrint;

/* The mode of a text that is a datum's type name. */
enum { BRAX_PLPGSQL_TYPE_NAME = -1 };

/* One SQL text of a body: a fingerprint of the tokens PostgreSQL's scanner
 * reads it as, the parser's parseMode for it (BRAX_PLPGSQL_TYPE_NAME for a
 * type name), and where the text is in BraxPlpgsqlPrints.text (length bytes
 * at offset, then a NUL byte). */
typedef struct BraxPlpgsqlText {
    unsigned long long low;
    unsigned long long high;
    int mode;
    unsigned long offset;
    unsigned long length;
} BraxPlpgsqlText;

/* One print per CREATE FUNCTION or PROCEDURE and DO statement, in order,
 * and every SQL text of their bodies in the order of a walk that is the
 * same for bodies of the same prints. */
typedef struct BraxPlpgsqlPrints {
    BraxPlpgsqlPrint* prints;
    unsigned long count;
    BraxPlpgsqlText* texts;
    unsigned long text_count;
    char* text;
} BraxPlpgsqlPrints;

/* The prints of the input's routine and DO bodies, each compiled as
 * brax_pg_plpgsql compiles it; a datum's declared type goes as PL/pgSQL
 * reads it: a %TYPE or %ROWTYPE reference by the names in it, a type name
 * by its parse as a type, pg_catalog.NAME as NAME for a keyword_type (when
 * not NULL), any other text by its tokens as written; the body's other SQL
 * texts by their tokens. Each body compiled as
 * brax_pg_plpgsql compiles it (a body of another language or without an AS
 * string has one fixed print). Two bodies with the same print, whose SQL
 * texts pair off as the same (by their token prints, or otherwise), have
 * the same tree as brax_pg_plpgsql writes it, line numbers aside. BRAX_PG_OK
 * with *prints filled, to be released with brax_pg_free_plpgsql_prints;
 * BRAX_PG_ERROR when the input does not parse, a body does not compile, or
 * a body has no print (nested too deep, or a text that the scanner
 * refuses); or BRAX_PG_OUT_OF_MEMORY. Nothing is left to release but on
 * BRAX_PG_OK. */
int brax_pg_plpgsql_prints(const char* input, BraxPlpgsqlPrints* prints, int (*keyword_type)(const char* name));
void brax_pg_free_plpgsql_prints(BraxPlpgsqlPrints* prints);

/* A datum's type written as a reference to a column's or a table's type
 * (NAME[.NAME...]%TYPE or %ROWTYPE), read as PL/pgSQL reads it: its names
 * written to out (room for strlen(text) + 1 bytes), each as the scanner
 * reads it and followed by a NUL, *length the bytes written. 1 for %TYPE,
 * 2 for %ROWTYPE, 0 for any other text. */
int brax_plpgsql_type_reference(const char* text, char* out, unsigned long* length);

/* The key by which a datum's declared type that is no type name is
 * compared, as PL/pgSQL reads it: a %TYPE or %ROWTYPE reference
 * ("%type:" or "%rowtype:", then the names as brax_plpgsql_type_reference
 * writes them), any other text that is no type name as written ("written:",
 * then each of its tokens as written, quotes and case included, followed
 * by a NUL; white space and comments are no tokens). BRAX_PG_OK with *key
 * (to be released with free(); length bytes and a NUL) or, for a type
 * name, which is compared by its parse, with *key NULL; BRAX_PG_ERROR when
 * the scanner refuses the text; or BRAX_PG_OUT_OF_MEMORY. */
int brax_plpgsql_declared_type_key(const char* text, char** key, unsigned long* length);

/* Whether a datum's declared type is one PL/pgSQL reads as a type: a
 * reference as brax_plpgsql_type_reference reads one, or a text that
 * PostgreSQL's grammar reads as one type name (what PL/pgSQL hands it
 * otherwise), as brax_plpgsql_declared_type_key tells them. *is_type gets 1
 * or 0; BRAX_PG_OK, or BRAX_PG_OUT_OF_MEMORY. */
int brax_pg_declared_type(const char* text, int* is_type);

/* The 128-bit hash that the fingerprints of statements are made with, of
 * count words: XXH3 over them, in runs of a fixed size each begun by the
 * hash of the run before. */
void brax_pg_hash_words(const unsigned long long* words, unsigned long count, unsigned long long* high,
                        unsigned long long* low);

/* libpg_query's calls of the same names. BRAX_PG_OK with *result as the call
 * gives it (its error set when the input does not parse), to be released
 * with libpg_query's function for it; or BRAX_PG_OUT_OF_MEMORY. */
int brax_pg_query_parse(const char* input, PgQueryParseResult* result);
int brax_pg_query_parse_plpgsql(const char* input, PgQueryPlpgsqlParseResult* result);
int brax_pg_query_scan(const char* input, PgQueryScanResult* result);

/* The category of a word in PostgreSQL's keyword list (0 unreserved, 1 column
 * name, 2 type or function name, 3 reserved), ASCII letters compared without
 * regard to case; -1 when the word is no keyword. The word need not end with
 * a NUL byte. Reads constant tables only, so any thread may call it. */
int brax_pg_keyword_category(const char* word, unsigned long length);

/* The index-th word of PostgreSQL's keyword list, in lower case and in the
 * list's order; NULL past its end. Constant tables only. */
const char* brax_pg_keyword_at(int index);

/* 1 when the name (length bytes, no NUL needed) is that of one of
 * PostgreSQL's built-in base, range or multirange types as a parse tree
 * holds it (int4, text, timestamptz, int4range, ...; the grammar's keyword
 * spellings as their names), compared byte for byte; 0 for any other name.
 * A constant cast to such a type, when no type modifier is written, reads
 * as the constant assigned to it: the cast calls the type's input function
 * as the assignment does, and no domain constraint or length applies to
 * one and not the other. Constant tables only, so any thread may call it. */
int brax_pg_builtin_type(const char* name, unsigned long length);

/* 1 when the name (length bytes, no NUL needed) is that of a system column
 * of type xid, xmin or xmax, compared byte for byte with the name as a parse
 * tree holds it. Among the built-in "=" operators only xid = int4 has no
 * commutator: int4 = xid does not exist, so an equality with such a column
 * on one side may not be turned around. Any column so named may be one (a
 * view's or a subquery's column named xmin is no system column, and may be
 * of any type), so both sides count. Constant, so any thread may call it. */
int brax_pg_xid_system_column(const char* name, unsigned long length);

/* 1 when the program is linked with the wrap of libpg_query's scanner and
 * raw parser (pg_scanner_wrap.c) in effect: its calls of core_yylex and
 * raw_parser are the wrappers'. Constant, so any thread may call it. */
int brax_pg_scanner_wrapped(void);

/* Where a string constant that ends at text[at] goes on, as the scanner
 * that the parser reads reads it: the quote after white space and "--"
 * comments (each running to a line break) with a line break among them, or
 * 0 when the constant ends at at; *comments tells whether a comment stands
 * there. text ends with a NUL byte. */
size_t brax_pg_string_continuation(const char* text, size_t at, int* comments);

#ifdef __cplusplus
}
#endif

#endif
