/* What the C files of the layer over libpg_query share: PostgreSQL's headers,
 * the error handler, the compile of a PL/pgSQL body, and the walks over a
 * raw parse tree that the parse call runs. */
#ifndef BRAX_PG_RAW_INTERNAL_H
#define BRAX_PG_RAW_INTERNAL_H

#include "pg_raw.h"

// PostgreSQL's own headers need this order.
// clang-format off
#include "pg_query.h"
#include "pg_query_internal.h"
#include "nodes/parsenodes.h"
#include "nodes/makefuncs.h"
#include "common/keywords.h"
#include "catalog/pg_proc_d.h"
#include "catalog/pg_type_d.h"
#include "utils/memutils.h"
#include "utils/guc.h"
#include "plpgsql.h"
#include "parser/scanner.h"
// clang-format on

#include <stddef.h>
#include <stdint.h>

/* A 128-bit hash of a sequence of 64-bit words: XXH3 (which libpg_query
 * links), over the words gathered in a buffer. A full buffer is hashed and
 * its hash begins the next one, and the count of words closes the last, so
 * that a sequence of any length is hashed in fixed memory. */
typedef struct HashSink {
    uint64_t words[128];
    int count;
    uint64_t total;
} HashSink;

void sink_start(HashSink* sink);
void sink_flush(HashSink* sink);
static inline void sink_word(HashSink* sink, uint64_t word) {
    if (sink->count == (int)(sizeof sink->words / sizeof sink->words[0])) sink_flush(sink);
    sink->words[sink->count++] = word;
    sink->total++;
}
/* The length, then the bytes in words (the last one padded with zeros). */
void sink_bytes(HashSink* sink, const char* text, size_t length);
void sink_finish(HashSink* sink, uint64_t* high, uint64_t* low);

/* Runs call(argument) under the error handler that every call into
 * libpg_query runs under: BRAX_PG_OK when it returned; otherwise the memory
 * contexts it made are deleted and the status tells what the error came to
 * (BRAX_PG_ERROR with the message in *message when message is not NULL, or
 * BRAX_PG_OUT_OF_MEMORY). */
int run_guarded(void (*call)(void* argument), void* argument, char** message);
/* What a raw parse's error comes to, the error released:
 * BRAX_PG_OUT_OF_MEMORY when its message says memory ran out, otherwise
 * BRAX_PG_ERROR with a copy of the message in *error_message (when not
 * NULL). */
int raw_parse_error(PgQueryError* error, char** error_message);
/* The PL/pgSQL body of a CREATE FUNCTION or PROCEDURE or a DO statement,
 * compiled as libpg_query's PL/pgSQL parse chooses and compiles it (a
 * parameter declared refcursor having that type): 1 for such a statement,
 * with *function NULL for a body of another language or without an AS
 * string, and *source the text compiled; 0 for any other statement. An
 * error of the compile is raised. Without check_syntax the SQL of the body
 * is not parsed on the way (the compiled body is the same): for a body
 * whose verdict is not asked. */
int compile_statement_body(const RawStmt* raw, PLpgSQL_function** function, const char** source, int check_syntax);
/* Hands every name of the statements of tree to names (see BraxNames). */
void walk_names(List* tree, BraxNames* names);
/* Hands the tree of every statement of tree to trees (see BraxTrees). */
void walk_trees(List* tree, BraxTrees* trees);

/* In a PG_CATCH block: whether the error says that memory ran out (an
 * allocation failed, or asked for more than one may take), which is no
 * verdict on the input and is to be raised again. */
int handling_exhaustion(void);

/* The prints of compiled PL/pgSQL bodies as they are made, body by body
 * (pg_plpgsql_print.c): into out, texts gathered until finish. */
typedef struct PlpgsqlPrintSink {
    BraxPlpgsqlPrints* out;
    BraxPlpgsqlText* items;
    unsigned long count;
    char* texts;
    unsigned long length;
    unsigned long capacity;
    /* BRAX_PG_OK, or why a body has no print. */
    int status;
    int (*keyword_type)(const char* name);
} PlpgsqlPrintSink;

/* Prints the compiled body (NULL: a routine or DO statement without a
 * PL/pgSQL body) of the text's statement number statement, compiled from
 * source, where the print reads what the compile does not keep. */
void print_plpgsql_body(PlpgsqlPrintSink* sink, const PLpgSQL_function* function, const char* source, int statement);
/* The compiled body's tree as JSON, from the walk that makes its print:
 * libpg_query's JSON of it, with the members that the print holds and that
 * JSON leaves out written beside them (pg_plpgsql_print.c). In the current
 * memory context. */
char* plpgsql_body_json(const PLpgSQL_function* function, const char* source);

/* Hands the texts to sink->out; BRAX_PG_OK when every body has a print,
 * which out then holds; otherwise out is released. */
int finish_plpgsql_prints(PlpgsqlPrintSink* sink);

/* Hands every node of tree to visit (lists aside: their elements), each
 * before the nodes it holds, until visit returns 0; with a stack of its
 * own. 0 when not every node could be read (a node type not known, or
 * memory ran out). */
int walk_each_node(List* tree, int (*visit)(void* context, const Node* node), void* context);

/* Where the raw parse tree of text holds a parameter in a place where
 * PostgreSQL's grammar takes none and libpg_query's does (pg_param_places.c):
 * the first such parameter's place in the text, or -1. */
long misplaced_parameter(const char* text, List* tree);

/* White space and comments, which the scanner passes over (PL/pgSQL's
 * too), from at; where they end; and whether a byte begins a name, and
 * goes on one, to the scanner (pg_plpgsql_names.c, as what follows). */
const char* skip_scanner_space(const char* at);
int scanner_ident_start(unsigned char c);
int scanner_ident_char(unsigned char c);
/* Each token of the text as the scanner reads it, comments aside, with its
 * text as written: each(context, code, text, length). */
void each_written_token(const char* text, void (*each)(void* context, int code, const char* text, size_t length),
                        void* context);
/* A name of parts joined by "." at *at, its parts written to out: the
 * number of parts, or -1. */
int read_dotted_name(const char** at, char* out, unsigned long* written, int max_parts, int clip);
/* The text's parse as a type name, as PostgreSQL reads a declared type that
 * is no reference; NULL when it is none. */
const TypeName* parsed_type_name(const char* text);
/* Which options a body writes (#variable_conflict, #print_strict_params,
 * #option dump), read from its text: the compile sets the first two from
 * the server's settings before it reads the body, so that an option written
 * with the value of that setting leaves the function as none does, where a
 * server set otherwise reads the two apart; and it keeps no mark of the
 * third. A body that compiled begins, past white space and comments, with
 * the options it writes, each "#", a keyword and a value. 0 when they cannot
 * be read so. */
typedef struct WrittenOptions {
    int variable_conflict;
    int print_strict_params;
    int dump;
} WrittenOptions;
int read_written_options(const char* source, WrittenOptions* written);

/* Where the collation name that a variable's declaration writes after
 * COLLATE, which the compile does not keep, stands in the body's text, as
 * the variable's type carries it (pg_plpgsql_written.c); -1 for a type of a
 * declaration that writes none. */
long plpgsql_written_collation_at(const PLpgSQL_type* type);

/* A statement's fingerprint (BraxTreeHash), and the body it leaves out:
 * NULL, or a string of the tree's, with its BRAX_BODY_ language. */
typedef struct HashedStatement {
    unsigned long long high;
    unsigned long long low;
    int body_language;
    const char* body;
} HashedStatement;

/* Hashes a statement's tree with the rewrites of hash undone: 1 with *out
 * set; 0 when only the full comparison can tell it (a rule that cannot
 * read it, or a node nested too deep); -1 at a node of a type not known. */
int hash_statement(const Node* stmt, const BraxTreeHash* hash, HashedStatement* out);
/* The fingerprint of a type name, with pg_catalog.NAME as NAME for a
 * keyword_type NAME, and no other rewrite undone; 0 when it cannot be
 * hashed (nested too deep). */
int hash_type_name_tree(const TypeName* type, int (*keyword_type)(const char* name), unsigned long long* high,
                        unsigned long long* low);

/* The state of hash_statement's walk. */
typedef struct Hashing Hashing;
/* Whether two type names hash alike in the walk h, at depth. */
int same_type_name(Hashing* h, const TypeName* a, const TypeName* b, int depth);
/* CREATE TABLE's elements and a column of ALTER TABLE ... ADD COLUMN in the
 * canonical form that the meaning check gives them (pg_raw_tables.c), for
 * the walk h to hash: new lists, with copies of the nodes they change. 0
 * when the walk cannot tell, and the statement goes to the full
 * comparison. */
int raw_table_elements(Hashing* h, const BraxTreeHash* keys, const List* elements, List** out, int depth);
int raw_added_column(Hashing* h, const BraxTreeHash* keys, const ColumnDef* column, const Node** out, int depth);

#endif
