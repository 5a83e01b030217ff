/* Parsing through libpg_query without building its JSON or protobuf output:
 * acceptance, the parser's error message, and the routine and DO bodies that
 * the re-parse check compares. */
#include "pg_raw.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

// PostgreSQL's own headers need this order.
// clang-format off
#include "pg_query.h"
#include "pg_query_internal.h"
#include "nodes/parsenodes.h"
#include "common/keywords.h"
// clang-format on

static char* copy_text(const char* text) {
    size_t len = strlen(text);
    char* copy = malloc(len + 1);
    if (copy != NULL) memcpy(copy, text, len + 1);
    return copy;
}

/* The string values of an option argument: a String, or a List of them. */
static int option_strings(Node* arg, const char** values, int max) {
    int n = 0;
    ListCell* lc;
    if (arg == NULL) return 0;
    if (IsA(arg, String)) {
        if (max > 0) values[n] = strVal(arg);
        return 1;
    }
    if (IsA(arg, List)) {
        foreach (lc, (List*)arg) {
            Node* item = lfirst(lc);
            if (item != NULL && IsA(item, String)) {
                if (n < max) values[n] = strVal(item);
                n++;
            }
        }
    }
    return n;
}

/* First "language" value, ASCII lower-cased into buf; 0 when there is none. */
static int routine_language(List* options, char* buf, size_t size) {
    ListCell* lc;
    foreach (lc, options) {
        Node* node = lfirst(lc);
        const char* value = NULL;
        if (node == NULL || !IsA(node, DefElem)) continue;
        DefElem* def = (DefElem*)node;
        if (def->defname == NULL || strcmp(def->defname, "language") != 0) continue;
        if (option_strings(def->arg, &value, 1) == 0 || value == NULL) continue;
        size_t i = 0;
        for (; value[i] != '\0' && i + 1 < size; i++) buf[i] = (char)tolower((unsigned char)value[i]);
        buf[i] = '\0';
        return 1;
    }
    return 0;
}

/* The number of "as" string values and the first of them. */
static int as_strings(List* options, const char** first) {
    ListCell* lc;
    int n = 0;
    *first = NULL;
    foreach (lc, options) {
        Node* node = lfirst(lc);
        if (node == NULL || !IsA(node, DefElem)) continue;
        DefElem* def = (DefElem*)node;
        if (def->defname == NULL || strcmp(def->defname, "as") != 0) continue;
        const char* values[1] = {NULL};
        int count = option_strings(def->arg, values, 1);
        if (count > 0 && *first == NULL) *first = values[0];
        n += count;
    }
    return n;
}

int brax_pg_parse(const char* input, char** error_message, BraxBodies* bodies) {
    int status = 0;
    MemoryContext ctx = pg_query_enter_memory_context();
    PgQueryInternalParsetreeAndError result = pg_query_raw_parse(input, 0);
    if (error_message != NULL) *error_message = NULL;
    free(result.stderr_buffer);
    if (result.error != NULL) {
        status = 1;
        if (error_message != NULL) *error_message = copy_text(result.error->message ? result.error->message : "");
        pg_query_free_error(result.error);
    } else if (bodies != NULL) {
        int plpgsql_with_body = 0;
        int plpgsql_without_body = 0;
        ListCell* lc;
        foreach (lc, result.tree) {
            RawStmt* raw = (RawStmt*)lfirst(lc);
            char language[64];
            if (raw == NULL || raw->stmt == NULL) continue;
            if (IsA(raw->stmt, CreateFunctionStmt)) {
                CreateFunctionStmt* stmt = (CreateFunctionStmt*)raw->stmt;
                if (!routine_language(stmt->options, language, sizeof language)) continue;
                const char* body = NULL;
                int count = as_strings(stmt->options, &body);
                if (strcmp(language, "sql") == 0) {
                    if (count == 1 && body != NULL) bodies->add_sql_body(bodies->context, body);
                } else if (strcmp(language, "plpgsql") == 0) {
                    /* A PL/pgSQL routine may have no AS string at all (a RETURN
                     * clause instead); libpg_query's PL/pgSQL parse aborts on it. */
                    if (count > 0)
                        plpgsql_with_body++;
                    else
                        plpgsql_without_body++;
                }
            } else if (IsA(raw->stmt, DoStmt)) {
                DoStmt* stmt = (DoStmt*)raw->stmt;
                if (!routine_language(stmt->args, language, sizeof language) || strcmp(language, "plpgsql") == 0) {
                    /* The grammar takes a DO without its code string (it is
                     * refused when run); libpg_query's PL/pgSQL parse would
                     * abort on it. */
                    const char* body = NULL;
                    if (as_strings(stmt->args, &body) > 0)
                        plpgsql_with_body++;
                    else
                        plpgsql_without_body++;
                }
            }
        }
        bodies->has_plpgsql = plpgsql_with_body > 0 && plpgsql_without_body == 0;
    }
    pg_query_exit_memory_context(ctx);
    return status;
}

int brax_pg_keyword_category(const char* word, unsigned long length) {
    char buffer[64];
    int index;
    if (length == 0 || length > (unsigned long)ScanKeywords.max_kw_len || length >= sizeof buffer) return -1;
    memcpy(buffer, word, length);
    buffer[length] = '\0';
    index = ScanKeywordLookup(buffer, &ScanKeywords);
    return index < 0 ? -1 : ScanKeywordCategories[index];
}
