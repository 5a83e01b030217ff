/* CREATE TABLE's elements and a column added by ALTER TABLE as the meaning
 * check compares them, for the parse's own fingerprint walk (pg_raw_hash.c):
 * column constraints written as table constraints, nullability stated, a
 * default's cast to the column's own built-in type dropped, table
 * constraints by kind. The reasons are with the rewrites themselves
 * (pipeline/meaning_tables.cpp), which these follow step for step with
 * their keys from there through BraxTreeHash. The canonical form is built
 * of new lists and of copies of the nodes it changes: the parse tree stays
 * as it is. */
#include <string.h>

#include "pg_raw_internal.h"

/* The name of a constraint's contype, as the keys take it; "" for a node
 * that is no constraint. */
static const char* contype_of(const Node* node) {
    if (node == NULL || !IsA(node, Constraint)) return "";
    switch (((const Constraint*)node)->contype) {
        case CONSTR_NULL:
            return "CONSTR_NULL";
        case CONSTR_NOTNULL:
            return "CONSTR_NOTNULL";
        case CONSTR_DEFAULT:
            return "CONSTR_DEFAULT";
        case CONSTR_IDENTITY:
            return "CONSTR_IDENTITY";
        case CONSTR_GENERATED:
            return "CONSTR_GENERATED";
        case CONSTR_CHECK:
            return "CONSTR_CHECK";
        case CONSTR_PRIMARY:
            return "CONSTR_PRIMARY";
        case CONSTR_UNIQUE:
            return "CONSTR_UNIQUE";
        case CONSTR_EXCLUSION:
            return "CONSTR_EXCLUSION";
        case CONSTR_FOREIGN:
            return "CONSTR_FOREIGN";
        case CONSTR_ATTR_DEFERRABLE:
            return "CONSTR_ATTR_DEFERRABLE";
        case CONSTR_ATTR_NOT_DEFERRABLE:
            return "CONSTR_ATTR_NOT_DEFERRABLE";
        case CONSTR_ATTR_DEFERRED:
            return "CONSTR_ATTR_DEFERRED";
        case CONSTR_ATTR_IMMEDIATE:
            return "CONSTR_ATTR_IMMEDIATE";
    }
    return "";
}

static int is_constraint(const Node* node, ConstrType type) {
    return node != NULL && IsA(node, Constraint) && ((const Constraint*)node)->contype == type;
}

static int is_attribute(const Node* node) {
    return is_constraint(node, CONSTR_ATTR_DEFERRABLE) || is_constraint(node, CONSTR_ATTR_NOT_DEFERRABLE) ||
           is_constraint(node, CONSTR_ATTR_DEFERRED) || is_constraint(node, CONSTR_ATTR_IMMEDIATE);
}

/* The text of the last of a type's names; NULL when it is no String. */
static const char* last_name(const TypeName* type) {
    const Node* name = type != NULL && type->names != NIL ? llast(type->names) : NULL;
    return name != NULL && IsA(name, String) ? strVal(name) : NULL;
}

/* A serial type (serial, bigserial, ...), which makes its column NOT NULL. */
static int is_serial(const TypeName* type) {
    static const char* const SERIAL[] = {"serial", "serial2", "serial4", "serial8", "smallserial", "bigserial"};
    if (type == NULL || list_length(type->names) != 1 || type->typmods != NIL || type->arrayBounds != NIL) return 0;
    const char* name = last_name(type);
    for (size_t i = 0; name != NULL && i < sizeof SERIAL / sizeof SERIAL[0]; i++) {
        if (strcmp(name, SERIAL[i]) == 0) return 1;
    }
    return 0;
}

static Constraint* copy_constraint(const Constraint* constraint) {
    Constraint* copy = palloc(sizeof(Constraint));
    *copy = *constraint;
    return copy;
}

/* A built-in type, named NAME or pg_catalog.NAME (brax_pg_builtin_type). */
static int is_builtin(const TypeName* type) {
    const int n = list_length(type->names);
    if (type->pct_type || n < 1 || n > 2) return 0;
    if (n == 2) {
        const Node* schema = linitial(type->names);
        if (schema == NULL || !IsA(schema, String) || strcmp(strVal(schema), "pg_catalog") != 0) return 0;
    }
    const char* name = last_name(type);
    return name != NULL && brax_pg_builtin_type(name, strlen(name));
}

/* A DEFAULT that casts a string constant to the column's own type (a
 * built-in one without a length, an interval's fields aside) as the
 * constant alone; the constraint itself otherwise. */
static Node* default_without_cast(Hashing* h, Node* item, const TypeName* column_type, int depth) {
    const Constraint* constraint = (const Constraint*)item;
    if (column_type == NULL) return item;
    const char* name = last_name(column_type);
    if (column_type->typmods != NIL && (name == NULL || strcmp(name, "interval") != 0)) return item;
    const Node* expression = constraint->raw_expr;
    if (expression == NULL || !IsA(expression, TypeCast)) return item;
    const TypeCast* cast = (const TypeCast*)expression;
    const Node* argument = cast->arg;
    if (cast->typeName == NULL || argument == NULL || !IsA(argument, A_Const)) return item;
    const A_Const* constant = (const A_Const*)argument;
    if (constant->isnull || !IsA(&constant->val, String)) return item;
    if (!is_builtin(column_type) || !same_type_name(h, cast->typeName, column_type, depth)) return item;
    Constraint* copy = copy_constraint(constraint);
    copy->raw_expr = (Node*)argument;
    return (Node*)copy;
}

/* An element and the rank it is sorted by. */
typedef struct Ranked {
    int rank;
    Node* node;
} Ranked;

static int ranked_before(const Ranked* x, const Ranked* y) { return x->rank < y->rank; }

/* A stable merge sort. */
static void sort_ranked(Ranked* items, Ranked* scratch, int n) {
    if (n < 2) return;
    const int half = n / 2;
    sort_ranked(items, scratch, half);
    sort_ranked(items + half, scratch, n - half);
    int i = 0;
    int j = half;
    int k = 0;
    while (i < half && j < n) scratch[k++] = ranked_before(&items[j], &items[i]) ? items[j++] : items[i++];
    while (i < half) scratch[k++] = items[i++];
    while (j < n) scratch[k++] = items[j++];
    memcpy(items, scratch, sizeof(Ranked) * (size_t)n);
}

/* The elements of list in the order of the stable sort by rank, appended to
 * out. */
static List* append_sorted(List* out, const List* list, int (*key)(const char* contype)) {
    const int n = list_length(list);
    if (n == 0) return out;
    Ranked* items = palloc(sizeof(Ranked) * (size_t)n * 2);
    for (int i = 0; i < n; i++) {
        Node* node = list_nth(list, i);
        items[i].rank = key(contype_of(node));
        items[i].node = node;
    }
    sort_ranked(items, items + n, n);
    for (int i = 0; i < n; i++) out = lappend(out, items[i].node);
    return out;
}

/* One column's constraints as the formatter leaves them on it (*kept): its
 * PRIMARY KEY, UNIQUE, CHECK and REFERENCES taken off as table constraints
 * on the column (copies, with the DEFERRABLE and INITIALLY clauses that
 * follow them folded in), appended to *hoisted; an unnamed NULL dropped
 * unless the column refuses null; NOT NULL stated where a serial type, a
 * primary key or an identity implies it; a DEFAULT's cast to the column's
 * type dropped; by group. 0 for a constraint that the rewrite would not
 * build alike. */
static int column_constraints(Hashing* h, const BraxTreeHash* keys, const ColumnDef* column, List** kept,
                              List** hoisted, int depth) {
    const List* items = column->constraints;
    const int n = list_length(items);
    const int serial = is_serial(column->typeName);
    int implies_not_null = serial;
    int null_refused = serial;
    int not_null = 0;
    List* left = NIL;
    for (int i = 0; i < n; i++) {
        const Node* item = list_nth(items, i);
        if (is_constraint(item, CONSTR_NOTNULL) || is_constraint(item, CONSTR_IDENTITY)) null_refused = 1;
    }
    for (int i = 0; i < n; i++) {
        Node* item = list_nth(items, i);
        if (item == NULL || !IsA(item, Constraint)) {
            left = lappend(left, item);
            continue;
        }
        const Constraint* constraint = (const Constraint*)item;
        switch (constraint->contype) {
            case CONSTR_PRIMARY:
            case CONSTR_UNIQUE:
            case CONSTR_CHECK:
            case CONSTR_FOREIGN: {
                Constraint* copy = copy_constraint(constraint);
                if (constraint->contype == CONSTR_PRIMARY) implies_not_null = 1;
                if (constraint->contype == CONSTR_PRIMARY || constraint->contype == CONSTR_UNIQUE) {
                    if (copy->keys != NIL) return 0;
                    copy->keys = list_make1(makeString(column->colname));
                } else if (constraint->contype == CONSTR_FOREIGN) {
                    if (copy->fk_attrs != NIL) return 0;
                    copy->fk_attrs = list_make1(makeString(column->colname));
                }
                while (i + 1 < n && is_attribute(list_nth(items, i + 1))) {
                    const Node* attribute = list_nth(items, ++i);
                    if (is_constraint(attribute, CONSTR_ATTR_DEFERRABLE)) copy->deferrable = true;
                    if (is_constraint(attribute, CONSTR_ATTR_DEFERRED)) {
                        copy->deferrable = true;
                        copy->initdeferred = true;
                    }
                }
                *hoisted = lappend(*hoisted, copy);
                continue;
            }
            case CONSTR_NULL:
                if (constraint->conname == NULL && !null_refused) continue;
                break;
            case CONSTR_NOTNULL:
                not_null = 1;
                break;
            case CONSTR_IDENTITY:
                implies_not_null = 1;
                break;
            case CONSTR_DEFAULT:
                item = default_without_cast(h, item, column->typeName, depth);
                break;
            default:
                break;
        }
        left = lappend(left, item);
    }
    if (implies_not_null && !not_null) {
        Constraint* stated = makeNode(Constraint);
        stated->contype = CONSTR_NOTNULL;
        stated->location = -1;
        left = lappend(left, stated);
    }
    *kept = append_sorted(NIL, left, keys->column_constraint_group);
    return 1;
}

static ColumnDef* copy_column(const ColumnDef* column, List* constraints) {
    ColumnDef* copy = palloc(sizeof(ColumnDef));
    *copy = *column;
    copy->constraints = constraints;
    return copy;
}

/* CREATE TABLE's elements: the columns and other elements in order, then
 * the table constraints with the hoisted ones at their column's place, by
 * kind, each kind in the order written. */
int raw_table_elements(Hashing* h, const BraxTreeHash* keys, const List* elements, List** out, int depth) {
    List* columns = NIL;
    List* constraints = NIL;
    const ListCell* lc;
    foreach (lc, elements) {
        Node* element = lfirst(lc);
        if (element != NULL && IsA(element, ColumnDef) && ((const ColumnDef*)element)->colname != NULL) {
            const ColumnDef* column = (const ColumnDef*)element;
            List* kept = NIL;
            if (!column_constraints(h, keys, column, &kept, &constraints, depth)) return 0;
            columns = lappend(columns, copy_column(column, kept));
        } else if (element != NULL && IsA(element, Constraint)) {
            constraints = lappend(constraints, element);
        } else {
            columns = lappend(columns, element);
        }
    }
    *out = append_sorted(columns, constraints, keys->table_constraint_rank);
    return 1;
}

/* A column of ADD COLUMN: as a column of CREATE TABLE, except that the
 * constraints taken off it stay on it, after the others, in their order. */
int raw_added_column(Hashing* h, const BraxTreeHash* keys, const ColumnDef* column, const Node** out, int depth) {
    *out = (const Node*)column;
    if (column->colname == NULL) return 1;
    List* kept = NIL;
    List* hoisted = NIL;
    if (!column_constraints(h, keys, column, &kept, &hoisted, depth)) return 0;
    *out = (const Node*)copy_column(column, list_concat(kept, hoisted));
    return 1;
}

int brax_pg_builtin_type(const char* name, unsigned long length) {
    /* clang-format off */
    static const char* const BUILTIN[] = {
        "bool", "bytea", "char", "name", "text", "json", "jsonb", "jsonpath", "xml", "uuid",
        "int2", "int4", "int8", "float4", "float8", "numeric", "money",
        "bpchar", "varchar", "bit", "varbit",
        "date", "time", "timetz", "timestamp", "timestamptz", "interval",
        "point", "line", "lseg", "box", "path", "polygon", "circle",
        "inet", "cidr", "macaddr", "macaddr8", "pg_lsn", "tsvector", "tsquery",
        "int4range", "int8range", "numrange", "daterange", "tsrange", "tstzrange",
        "int4multirange", "int8multirange", "nummultirange", "datemultirange", "tsmultirange", "tstzmultirange",
        "oid", "xid", "xid8", "cid", "tid", "int2vector", "oidvector", "refcursor", "txid_snapshot", "pg_snapshot",
        "regclass", "regcollation", "regconfig", "regdictionary", "regnamespace", "regoper", "regoperator",
        "regproc", "regprocedure", "regrole", "regtype",
    };
    /* clang-format on */
    for (size_t i = 0; i < sizeof BUILTIN / sizeof BUILTIN[0]; i++) {
        if (strlen(BUILTIN[i]) == length && memcmp(BUILTIN[i], name, length) == 0) return 1;
    }
    return 0;
}

int brax_pg_xid_system_column(const char* name, unsigned long length) {
    return length == 4 && (memcmp(name, "xmin", 4) == 0 || memcmp(name, "xmax", 4) == 0);
}
