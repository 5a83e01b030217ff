/* A thin C layer over libpg_query's internal parse call. */
#ifndef BRAX_PG_RAW_H
#define BRAX_PG_RAW_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BraxBodies {
    int has_plpgsql;
    void *context;
    void (*add_sql_body)(void *context, const char *body);
} BraxBodies;

/* 0 when the input parses. Otherwise 1, and *error_message (when not NULL)
 * receives the parser's message, to be released with free(). bodies, when not
 * NULL, receives the routine and DO bodies of an input that parses. */
int brax_pg_parse(const char *input, char **error_message, BraxBodies *bodies);

#ifdef __cplusplus
}
#endif

#endif
