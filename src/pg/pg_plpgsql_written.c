/* What a PL/pgSQL body writes that the catalog-less compile reads but does
 * not keep, for the meaning check to compare.
 *
 * A declaration's COLLATE: the grammar looks the collation's name up with
 * get_collation_oid, which libpg_query answers with the default collation
 * for every name, so "q text collate "C"" and "collate "POSIX"" compile
 * alike. The build links the grammar's calls of get_collation_oid and
 * plpgsql_build_variable to the wrappers here (the linker's --wrap): the
 * name looked up is kept, and given to the variable that its declaration
 * builds next, by the variable's number.
 *
 * The options #variable_conflict and #print_strict_params: the compile sets
 * both from the server's settings before it reads the body, and an option
 * written with the value of that setting leaves the function as no option
 * does, where a server set otherwise reads the two apart. Every compile
 * sets up its namespace (plpgsql_ns_init) after those settings and before
 * the body is read, so the wrapper of that call marks both unwritten: a
 * value the body writes replaces the mark. */
#include <string.h>

#include "pg_raw_internal.h"

Oid __real_get_collation_oid(List* collname, bool missing_ok);
Oid __wrap_get_collation_oid(List* collname, bool missing_ok);
PLpgSQL_variable* __real_plpgsql_build_variable(const char* refname, int lineno, PLpgSQL_type* dtype,
                                                bool add2namespace);
PLpgSQL_variable* __wrap_plpgsql_build_variable(const char* refname, int lineno, PLpgSQL_type* dtype,
                                                bool add2namespace);
void __real_plpgsql_ns_init(void);
void __wrap_plpgsql_ns_init(void);

/* A variable's collation as written. */
typedef struct WrittenCollation {
    int dno;
    List* name;
} WrittenCollation;

/* The compile that the notes are of (the one under way or the last one on
 * this thread), its variables' collations (in its memory), and the name
 * of a COLLATE read whose variable is not built yet. */
static __thread const PLpgSQL_function* noted_function;
static __thread List* collations;
static __thread List* pending_collation;

void __wrap_plpgsql_ns_init(void) {
    __real_plpgsql_ns_init();
    PLpgSQL_function* function = plpgsql_curr_compile;
    noted_function = function;
    collations = NIL;
    pending_collation = NIL;
    if (function != NULL) {
        function->resolve_option = BRAX_RESOLVE_UNWRITTEN;
        const unsigned char unwritten = BRAX_STRICT_PARAMS_UNWRITTEN;
        memcpy(&function->print_strict_params, &unwritten, 1);
    }
}

Oid __wrap_get_collation_oid(List* collname, bool missing_ok) {
    /* The grammar built the name in the compile's memory, which lasts as
     * long as the function. */
    pending_collation = collname;
    return __real_get_collation_oid(collname, missing_ok);
}

PLpgSQL_variable* __wrap_plpgsql_build_variable(const char* refname, int lineno, PLpgSQL_type* dtype,
                                                bool add2namespace) {
    PLpgSQL_variable* variable = __real_plpgsql_build_variable(refname, lineno, dtype, add2namespace);
    if (pending_collation != NIL && variable != NULL) {
        WrittenCollation* collation = palloc(sizeof(WrittenCollation));
        collation->dno = variable->dno;
        collation->name = pending_collation;
        collations = lappend(collations, collation);
    }
    pending_collation = NIL;
    return variable;
}

const List* plpgsql_written_collation(const PLpgSQL_function* function, int dno) {
    ListCell* lc;
    if (function == NULL || function != noted_function) return NIL;
    foreach (lc, collations) {
        const WrittenCollation* collation = lfirst(lc);
        if (collation->dno == dno) return collation->name;
    }
    return NIL;
}

int plpgsql_written_print_strict_params(const PLpgSQL_function* function) {
    unsigned char value = 0;
    memcpy(&value, &function->print_strict_params, 1);
    return value;
}

int plpgsql_written_dump(const PLpgSQL_function* function) {
    return function != NULL && function == noted_function && plpgsql_DumpExecTree;
}
