/* Parameters where libpg_query's grammar takes one and PostgreSQL's does not.
 *
 * For its normalized form of a statement (every constant made a parameter)
 * libpg_query's grammar takes a parameter in place of a constant where the
 * server's grammar takes a constant only:
 *
 * - a typed constant, a type name before the constant (int $1, interval $1
 *   day, timestamp with time zone $1, f(1) $1, a.b $1, a $1): a cast of the
 *   parameter to a type named before it, where a cast the server reads
 *   ($1::int, CAST($1 AS int)) names it after;
 * - a setting's value (SET, SET LOCAL, SET TIME ZONE, SET ROLE, SET SESSION
 *   AUTHORIZATION, SET SCHEMA, and the SET of ALTER SYSTEM, DATABASE, ROLE,
 *   FUNCTION and of a routine's definition): a parameter among the values;
 * - a role's password (CREATE and ALTER ROLE or USER ... PASSWORD $1);
 * - the field of EXTRACT($1 FROM ...), written in that syntax.
 *
 * The server reads each as a syntax error at the parameter. Each place was
 * checked against the server; parameters anywhere an expression may stand
 * are the server's too. */
#include "pg_raw_internal.h"

#include <string.h>

typedef struct Misplaced {
    long first; /* the place of the first one found, or -1 */
} Misplaced;

static void found_at(Misplaced* m, const Node* node) {
    const int location = ((const ParamRef*)node)->location;
    if (location >= 0 && (m->first < 0 || location < m->first)) m->first = location;
}

static int is_param(const Node* node) { return node != NULL && IsA(node, ParamRef); }

static int visit(void* context, const Node* node) {
    Misplaced* m = context;
    switch (nodeTag(node)) {
        case T_TypeCast: {
            /* Only a typed constant has the type first, and no place of its
             * own. */
            const TypeCast* cast = (const TypeCast*)node;
            if (is_param(cast->arg) && cast->location < 0 && cast->typeName != NULL && cast->typeName->location >= 0 &&
                cast->typeName->location < ((const ParamRef*)cast->arg)->location) {
                found_at(m, cast->arg);
            }
            break;
        }
        case T_VariableSetStmt: {
            const ListCell* lc;
            foreach (lc, ((const VariableSetStmt*)node)->args) {
                if (is_param(lfirst(lc))) found_at(m, lfirst(lc));
            }
            break;
        }
        case T_DefElem: {
            const DefElem* option = (const DefElem*)node;
            if (is_param(option->arg) && option->defname != NULL && strcmp(option->defname, "password") == 0) {
                found_at(m, option->arg);
            }
            break;
        }
        case T_FuncCall: {
            const FuncCall* call = (const FuncCall*)node;
            if (call->funcformat == COERCE_SQL_SYNTAX && list_length(call->funcname) == 2 &&
                strcmp(strVal(llast(call->funcname)), "extract") == 0 && list_length(call->args) == 2 &&
                is_param(linitial(call->args))) {
                found_at(m, linitial(call->args));
            }
            break;
        }
        default:
            break;
    }
    return 1;
}

/* Whether the text has "$" and a digit anywhere: a parameter, or text that
 * only looks like one (in a string, a comment); without, the tree holds no
 * parameter. */
static int may_hold_parameter(const char* text) {
    for (const char* at = strchr(text, '$'); at != NULL; at = strchr(at + 1, '$')) {
        if (at[1] >= '0' && at[1] <= '9') return 1;
    }
    return 0;
}

long misplaced_parameter(const char* text, List* tree) {
    if (tree == NIL || !may_hold_parameter(text)) return -1;
    Misplaced m = {-1};
    /* Of a tree that cannot be read whole, the part read tells. */
    (void)walk_each_node(tree, visit, &m);
    return m.first;
}
