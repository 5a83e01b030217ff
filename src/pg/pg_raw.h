/* A thin C layer over libpg_query's internal parse call. */
#ifndef BRAX_PG_RAW_H
#define BRAX_PG_RAW_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BraxBodies {
    int has_plpgsql;
    void* context;
    void (*add_sql_body)(void* context, const char* body);
    /* When set and has_plpgsql comes out set, the PL/pgSQL routine and DO
     * bodies are compiled as libpg_query's PL/pgSQL parse compiles them, and
     * plpgsql_compiles tells whether they all did. */
    int compile_plpgsql;
    int plpgsql_compiles;
    /* Set when a routine definition has more than one body: two AS clauses,
     * or one beside a RETURN or BEGIN ATOMIC body. The grammar takes it;
     * CREATE refuses it. */
    int duplicate_body;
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

/* 0 when the input parses. Otherwise 1, and *error_message (when not NULL)
 * receives the parser's message, to be released with free(). bodies, when not
 * NULL, receives the routine and DO bodies of an input that parses; names,
 * when not NULL, its names. */
int brax_pg_parse(const char* input, char** error_message, BraxBodies* bodies, BraxNames* names);

/* The category of a word in PostgreSQL's keyword list (0 unreserved, 1 column
 * name, 2 type or function name, 3 reserved), ASCII letters compared without
 * regard to case; -1 when the word is no keyword. The word need not end with
 * a NUL byte. Reads constant tables only, so any thread may call it. */
int brax_pg_keyword_category(const char* word, unsigned long length);

#ifdef __cplusplus
}
#endif

#endif
