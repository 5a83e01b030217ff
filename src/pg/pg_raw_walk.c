/* The walks over a raw parse tree, each with a stack of its own: the names
 * a statement refers to columns and tables by (walk_names), and every
 * statement's tree as items (walk_trees), or hashed (pg_raw_hash.c). */
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"

/* The walk over a parse tree for its names, with a stack of its own: a
 * tree can nest as deep as the text is long (a chain of operators), which
 * the parser builds without recursion. */
enum {
    WALK_IN_DOMAIN = 1,   /* inside CREATE or ALTER DOMAIN */
    WALK_SET_COLUMNS = 2, /* a list whose ResTargets name the columns set */
    WALK_SET_COLUMN = 4,  /* a ResTarget of such a list */
};

typedef struct WalkItem {
    const Node* node;
    int flags;
} WalkItem;

typedef struct Walk {
    WalkItem* items;
    size_t size;
    size_t capacity;
    int failed;
} Walk;

static void walk_push(Walk* w, const void* node, int flags) {
    if (node == NULL || w->failed) return;
    if (w->size == w->capacity) {
        size_t capacity = w->capacity == 0 ? 64 : w->capacity * 2;
        WalkItem* items = realloc(w->items, capacity * sizeof *items);
        if (items == NULL) {
            w->failed = 1;
            return;
        }
        w->items = items;
        w->capacity = capacity;
    }
    w->items[w->size].node = node;
    w->items[w->size].flags = flags;
    w->size++;
}

/* Pushes every member of the node that holds nodes; 0 for a node type that
 * is not known. */
static int walk_push_fields(Walk* w, const Node* node, int flags) {
#define NODE_BEGIN(type) \
    case T_##type: {     \
        const type* n = (const type*)node;
#define FIELD(type, member) walk_push(w, n->member, flags);
#define NODE_END(type) \
    (void)n;           \
    return 1;          \
    }
    switch (nodeTag(node)) {
#include "raw_fields.inc"
        default:
            return 0;
    }
#undef NODE_BEGIN
#undef FIELD
#undef NODE_END
}

/* The list of a statement or clause whose ResTargets name the columns it
 * sets; NULL for any other node. */
static const List* set_columns_of(const Node* node) {
    switch (nodeTag(node)) {
        case T_InsertStmt:
            return ((const InsertStmt*)node)->cols;
        case T_UpdateStmt:
            return ((const UpdateStmt*)node)->targetList;
        case T_MergeWhenClause:
            return ((const MergeWhenClause*)node)->targetList;
        case T_OnConflictClause:
            return ((const OnConflictClause*)node)->targetList;
        default:
            return NULL;
    }
}

/* Marks the list, pushed since from, as one whose ResTargets name columns. */
static void walk_mark_set_columns(Walk* w, size_t from, const List* list) {
    if (list == NULL) return;
    for (size_t i = from; i < w->size; i++) {
        if (w->items[i].node == (const Node*)list) w->items[i].flags |= WALK_SET_COLUMNS;
    }
}

static void walk_add(BraxNames* names, int location, const char* name) {
    if (location >= 0 && name != NULL && name[0] != '\0') names->add(names->context, location, name);
}

void walk_names(List* tree, BraxNames* names) {
    Walk w = {NULL, 0, 0, 0};
    int known = 1;
    walk_push(&w, tree, 0);
    while (w.size > 0 && known && !w.failed) {
        const WalkItem item = w.items[--w.size];
        const Node* node = item.node;
        int flags = item.flags & WALK_IN_DOMAIN;
        const size_t from = w.size;
        /* A name the node gives; the cases that continue hold no name below. */
        switch (nodeTag(node)) {
            case T_List: {
                const int element_flags = flags | ((item.flags & WALK_SET_COLUMNS) ? WALK_SET_COLUMN : 0);
                const ListCell* lc;
                foreach (lc, (const List*)node) walk_push(&w, lfirst(lc), element_flags);
                continue;
            }
            case T_IntList:
            case T_OidList:
            case T_XidList:
            case T_TypeName:
                continue;
            case T_ColumnRef: {
                const ColumnRef* ref = (const ColumnRef*)node;
                const Node* first = list_length(ref->fields) == 1 ? linitial(ref->fields) : NULL;
                if (first != NULL && IsA(first, String) &&
                    !((flags & WALK_IN_DOMAIN) && strcmp(strVal(first), "value") == 0)) {
                    walk_add(names, ref->location, strVal(first));
                }
                continue;
            }
            case T_RangeVar: {
                const RangeVar* range = (const RangeVar*)node;
                const int qualified = (range->schemaname != NULL && range->schemaname[0] != '\0') ||
                                      (range->catalogname != NULL && range->catalogname[0] != '\0');
                if (!qualified) walk_add(names, range->location, range->relname);
                continue;
            }
            case T_ResTarget:
                if (item.flags & WALK_SET_COLUMN)
                    walk_add(names, ((const ResTarget*)node)->location, ((const ResTarget*)node)->name);
                break;
            case T_CommonTableExpr:
                walk_add(names, ((const CommonTableExpr*)node)->location, ((const CommonTableExpr*)node)->ctename);
                break;
            case T_PartitionElem:
                walk_add(names, ((const PartitionElem*)node)->location, ((const PartitionElem*)node)->name);
                break;
            case T_CreateDomainStmt:
            case T_AlterDomainStmt:
                flags |= WALK_IN_DOMAIN;
                break;
            default:
                break;
        }
        known = walk_push_fields(&w, node, flags);
        walk_mark_set_columns(&w, from, set_columns_of(node));
    }
    names->complete = known && !w.failed;
    free(w.items);
}

int walk_each_node(List* tree, int (*visit)(void* context, const Node* node), void* context) {
    Walk w = {NULL, 0, 0, 0};
    int known = 1;
    walk_push(&w, tree, 0);
    while (w.size > 0 && known && !w.failed) {
        const Node* node = w.items[--w.size].node;
        if (IsA(node, List)) {
            /* In reverse, so that the elements come off in their order. */
            const List* list = (const List*)node;
            for (int i = list_length(list) - 1; i >= 0; i--) walk_push(&w, list_nth(list, i), 0);
            continue;
        }
        if (IsA(node, IntList) || IsA(node, OidList) || IsA(node, XidList)) continue;
        if (!visit(context, node)) break;
        known = walk_push_fields(&w, node, 0);
    }
    free(w.items);
    return known && !w.failed;
}

/* The walk over a statement's parse tree for its items (BraxTrees), with a
 * stack of its own as walk_names has. A node's members go on the stack in
 * reverse, so that they come off it in the order of the struct; a scalar
 * member's value is read when it is pushed. */
enum {
    TREE_OP_NODE,     /* node: a node, written with its type */
    TREE_OP_BARE,     /* node of the type tag, written without it */
    TREE_OP_LIST,     /* node: a List */
    TREE_OP_END,      /* closes a node or a list */
    TREE_OP_NULL,     /* a null element of a list */
    TREE_OP_INT_NODE, /* an element of an integer list, as an Integer node */
    TREE_OP_STRING,   /* node: a C string */
    TREE_OP_CHAR,     /* number */
    TREE_OP_INTEGER,  /* number */
    TREE_OP_BOOL,
    TREE_OP_FLOAT,     /* real */
    TREE_OP_ENUM,      /* name */
    TREE_OP_BITMAPSET, /* node: a Bitmapset, as a list of its members */
};

typedef struct TreeTask {
    int op;
    NodeTag tag;
    const char* field;
    const void* node;
    const char* name;
    long long number;
    double real;
} TreeTask;

/* The stack starts in local, which most statements never outgrow: a walk
 * then allocates nothing. */
typedef struct TreeWalk {
    TreeTask* tasks;
    size_t size;
    size_t capacity;
    int failed;
    BraxTrees* trees;
    TreeTask local[256];
} TreeWalk;

static TreeTask* tree_push(TreeWalk* w, int op, const char* field, const void* node) {
    if (w->failed) return NULL;
    if (w->size == w->capacity) {
        size_t capacity = w->capacity * 2;
        TreeTask* tasks = malloc(capacity * sizeof *tasks);
        if (tasks == NULL) {
            w->failed = 1;
            return NULL;
        }
        memcpy(tasks, w->tasks, w->size * sizeof *tasks);
        if (w->tasks != w->local) free(w->tasks);
        w->tasks = tasks;
        w->capacity = capacity;
    }
    TreeTask* task = &w->tasks[w->size++];
    task->op = op;
    task->tag = T_Invalid;
    task->field = field;
    task->node = node;
    task->name = NULL;
    task->number = 0;
    task->real = 0;
    return task;
}

static void tree_push_number(TreeWalk* w, int op, const char* field, long long number) {
    TreeTask* task = tree_push(w, op, field, NULL);
    if (task != NULL) task->number = number;
}

static void tree_push_bare(TreeWalk* w, const char* field, const void* node, NodeTag tag) {
    TreeTask* task = tree_push(w, TREE_OP_BARE, field, node);
    if (task != NULL) task->tag = tag;
}

/* An enum member: its value's name, or the number of a value without one. */
static void tree_push_enum(TreeWalk* w, const char* field, const char* name, int value) {
    if (name == NULL) {
        tree_push_number(w, TREE_OP_INTEGER, field, value);
        return;
    }
    TreeTask* task = tree_push(w, TREE_OP_ENUM, field, NULL);
    if (task != NULL) task->name = name;
}

/* A_Const's value, a member named after its kind, as libpg_query writes it;
 * nothing for NULL. 0 for a kind that no constant has. */
static int tree_push_value(TreeWalk* w, const Node* value, bool isnull) {
    if (isnull) return 1;
    switch (nodeTag(value)) {
        case T_Integer:
            tree_push_bare(w, "ival", value, T_Integer);
            return 1;
        case T_Float:
            tree_push_bare(w, "fval", value, T_Float);
            return 1;
        case T_Boolean:
            tree_push_bare(w, "boolval", value, T_Boolean);
            return 1;
        case T_String:
            tree_push_bare(w, "sval", value, T_String);
            return 1;
        case T_BitString:
            tree_push_bare(w, "bsval", value, T_BitString);
            return 1;
        default:
            return 0;
    }
}

#define ENUM_BEGIN(type)                        \
    static const char* enum_##type(int value) { \
        switch (value) {
#define ENUM_VALUE(type, value) \
    case value:                 \
        return #value;
#define ENUM_END(type) \
    default:           \
        return NULL;   \
        }              \
        }
#define TREE_BEGIN(type)
#define TREE_END(type)
#define TREE_NODE(type, member)
#define TREE_TYPED(type, member)
#define TREE_LIST(type, member)
#define TREE_EMBEDDED(type, member, base)
#define TREE_VALUE(type, member)
#define TREE_STRING(type, member)
#define TREE_CHAR(type, member)
#define TREE_INTEGER(type, member)
#define TREE_BOOL(type, member)
#define TREE_FLOAT(type, member)
#define TREE_ENUM(type, member, enum_type)
#define TREE_BITMAPSET(type, member)
#define TREE_LOCATION(type, member)
#include "raw_tree.inc"
#include "raw_tree_end.inc"

/* Pushes the members of the node, read as one of type tag, that differ from
 * their defaults; gives the type's name, or NULL for a type not known. */
static const char* tree_push_members(TreeWalk* w, const void* node, NodeTag tag) {
    int known = 1;
#define TREE_BEGIN(type) \
    case T_##type: {     \
        const type* n = (const type*)node;
#define TREE_END(type)           \
    (void)n;                     \
    return known ? #type : NULL; \
    }
#define TREE_NODE(type, member) \
    if (n->member != NULL) tree_push(w, TREE_OP_NODE, #member, n->member);
#define TREE_TYPED(type, member) \
    if (n->member != NULL) tree_push_bare(w, #member, n->member, nodeTag(n->member));
#define TREE_LIST(type, member) \
    if (n->member != NIL) tree_push(w, TREE_OP_LIST, #member, n->member);
#define TREE_EMBEDDED(type, member, base) tree_push_bare(w, #member, &n->member, T_##base);
/* Only A_Const has a value of several kinds, beside its isnull. */
#define TREE_VALUE(type, member) known = tree_push_value(w, (const Node*)&n->member, n->isnull);
#define TREE_STRING(type, member) \
    if (n->member != NULL) tree_push(w, TREE_OP_STRING, #member, n->member);
#define TREE_CHAR(type, member) \
    if (n->member != 0) tree_push_number(w, TREE_OP_CHAR, #member, (unsigned char)n->member);
#define TREE_INTEGER(type, member) \
    if (n->member != 0) tree_push_number(w, TREE_OP_INTEGER, #member, (long long)n->member);
#define TREE_BOOL(type, member) \
    if (n->member) tree_push_number(w, TREE_OP_BOOL, #member, 1);
#define TREE_FLOAT(type, member)                                     \
    if (n->member != 0) {                                            \
        TreeTask* task = tree_push(w, TREE_OP_FLOAT, #member, NULL); \
        if (task != NULL) task->real = n->member;                    \
    }
#define TREE_ENUM(type, member, enum_type) tree_push_enum(w, #member, enum_##enum_type((int)n->member), (int)n->member);
#define TREE_BITMAPSET(type, member) \
    if (!bms_is_empty(n->member)) tree_push(w, TREE_OP_BITMAPSET, #member, n->member);
#define TREE_LOCATION(type, member)
#define ENUM_BEGIN(type)
#define ENUM_VALUE(type, value)
#define ENUM_END(type)
    switch (tag) {
#include "raw_tree.inc"
        default:
            return NULL;
    }
#include "raw_tree_end.inc"
}

static void tree_emit(TreeWalk* w, int kind, const char* field, const char* name) {
    BraxTreeItem item = {kind, 0, field, name, NULL, 0, 0};
    w->trees->item(w->trees->context, &item);
}

static void tree_emit_text(TreeWalk* w, int kind, const char* field, const char* text, unsigned long length) {
    BraxTreeItem item = {kind, 0, field, NULL, text, length, 0};
    w->trees->item(w->trees->context, &item);
}

static void tree_emit_number(TreeWalk* w, int kind, const char* field, long long number) {
    BraxTreeItem item = {kind, 0, field, NULL, NULL, 0, number};
    w->trees->item(w->trees->context, &item);
}

/* Reverses the tasks pushed since from, which then come off the stack in
 * the order they were pushed. */
static void tree_reverse(TreeWalk* w, size_t from) {
    if (w->failed) return;
    for (size_t i = from, j = w->size; i + 1 < j; i++, j--) {
        TreeTask t = w->tasks[i];
        w->tasks[i] = w->tasks[j - 1];
        w->tasks[j - 1] = t;
    }
}

/* Opens the node: its members after it, and the item that closes it. A List
 * held where a node may be is a node of its own, its elements its member
 * "items", as libpg_query writes it. 0 for a node of a type not known. */
static int tree_open_node(TreeWalk* w, const char* field, const void* node, NodeTag tag, int bare) {
    const char* name;
    tree_push(w, TREE_OP_END, NULL, NULL);
    const size_t from = w->size;
    switch (tag) {
        case T_List:
            name = "List";
            tree_push(w, TREE_OP_LIST, "items", node);
            break;
        case T_IntList:
            name = "IntList";
            tree_push(w, TREE_OP_LIST, "items", node);
            break;
        case T_OidList:
            name = "OidList";
            tree_push(w, TREE_OP_LIST, "items", node);
            break;
        case T_XidList:
            name = "XidList";
            tree_push(w, TREE_OP_LIST, "items", node);
            break;
        case T_Boolean:
            /* libpg_query writes a Boolean node's value even when false,
             * except in A_Const, where the node has no type written. */
            if (!bare) {
                name = "Boolean";
                tree_push_number(w, TREE_OP_BOOL, "boolval", ((const Boolean*)node)->boolval);
                break;
            }
            name = tree_push_members(w, node, tag);
            break;
        default:
            name = tree_push_members(w, node, tag);
            if (name == NULL) return 0;
            tree_reverse(w, from);
            break;
    }
    BraxTreeItem item = {BRAX_TREE_NODE, bare, field, name, NULL, 0, 0};
    w->trees->item(w->trees->context, &item);
    return 1;
}

/* Opens the list: its elements after it, and the item that closes it. */
static void tree_open_list(TreeWalk* w, const char* field, const List* list) {
    tree_emit(w, BRAX_TREE_LIST, field, NULL);
    tree_push(w, TREE_OP_END, NULL, NULL);
    for (int i = list_length(list) - 1; i >= 0 && !w->failed; i--) {
        switch (nodeTag(list)) {
            case T_IntList:
                tree_push_number(w, TREE_OP_INT_NODE, NULL, list_nth_int(list, i));
                break;
            case T_OidList:
                tree_push_number(w, TREE_OP_INT_NODE, NULL, list_nth_oid(list, i));
                break;
            case T_XidList:
                tree_push_number(w, TREE_OP_INT_NODE, NULL, lfirst_xid(list_nth_cell(list, i)));
                break;
            default: {
                const void* element = list_nth(list, i);
                tree_push(w, element != NULL ? TREE_OP_NODE : TREE_OP_NULL, NULL, element);
                break;
            }
        }
    }
}

/* Writes the tree of one statement; 0 at a node of a type not known. */
static int walk_tree(TreeWalk* w, const Node* stmt) {
    char number[64];
    tree_push(w, TREE_OP_NODE, NULL, stmt);
    while (w->size > 0 && !w->failed) {
        const TreeTask task = w->tasks[--w->size];
        switch (task.op) {
            case TREE_OP_NODE:
                if (!tree_open_node(w, task.field, task.node, nodeTag(task.node), 0)) return 0;
                break;
            case TREE_OP_BARE:
                if (!tree_open_node(w, task.field, task.node, task.tag, 1)) return 0;
                break;
            case TREE_OP_LIST:
                tree_open_list(w, task.field, task.node);
                break;
            case TREE_OP_END:
                tree_emit(w, BRAX_TREE_END, NULL, NULL);
                break;
            case TREE_OP_NULL:
                tree_emit(w, BRAX_TREE_NULL, NULL, NULL);
                break;
            case TREE_OP_INT_NODE:
                tree_emit(w, BRAX_TREE_NODE, NULL, "Integer");
                if (task.number != 0) tree_emit_number(w, BRAX_TREE_INTEGER, "ival", task.number);
                tree_emit(w, BRAX_TREE_END, NULL, NULL);
                break;
            case TREE_OP_STRING:
                tree_emit_text(w, BRAX_TREE_STRING, task.field, task.node, strlen(task.node));
                break;
            case TREE_OP_CHAR:
                number[0] = (char)task.number;
                tree_emit_text(w, BRAX_TREE_STRING, task.field, number, 1);
                break;
            case TREE_OP_INTEGER:
                tree_emit_number(w, BRAX_TREE_INTEGER, task.field, task.number);
                break;
            case TREE_OP_BOOL:
                tree_emit_number(w, BRAX_TREE_BOOL, task.field, task.number);
                break;
            case TREE_OP_FLOAT: {
                const int length = snprintf(number, sizeof number, "%.17g", task.real);
                tree_emit_text(w, BRAX_TREE_FLOAT, task.field, number, length > 0 ? (unsigned long)length : 0);
                break;
            }
            case TREE_OP_ENUM:
                tree_emit(w, BRAX_TREE_ENUM, task.field, task.name);
                break;
            case TREE_OP_BITMAPSET: {
                int member = -1;
                tree_emit(w, BRAX_TREE_LIST, task.field, NULL);
                while ((member = bms_next_member(task.node, member)) >= 0)
                    tree_emit_number(w, BRAX_TREE_INTEGER, NULL, member);
                tree_emit(w, BRAX_TREE_END, NULL, NULL);
                break;
            }
            default:
                break;
        }
    }
    return 1;
}

void walk_trees(List* tree, BraxTrees* trees) {
    TreeWalk w;
    w.tasks = w.local;
    w.size = 0;
    w.capacity = sizeof w.local / sizeof w.local[0];
    w.failed = 0;
    w.trees = trees;
    int known = 1;
    ListCell* lc;
    foreach (lc, tree) {
        const RawStmt* raw = lfirst(lc);
        trees->statement(trees->context, raw->stmt_location, raw->stmt_len);
        w.size = 0;
        if (trees->hash != NULL) {
            /* Hashed here; one that the walk cannot hash has no
             * fingerprint. */
            HashedStatement hashed;
            const int status = raw->stmt != NULL ? hash_statement(raw->stmt, trees->hash, &hashed) : 0;
            if (status < 0) {
                known = 0;
                break;
            }
            if (status > 0) {
                trees->hash->hashed(trees->context, hashed.high, hashed.low, hashed.body_language, hashed.body,
                                    hashed.body != NULL ? strlen(hashed.body) : 0);
            }
            continue;
        }
        if (raw->stmt != NULL && !walk_tree(&w, raw->stmt)) known = 0;
        if (!known || w.failed) break;
    }
    trees->complete = known && !w.failed;
    trees->out_of_memory = w.failed;
    if (w.tasks != w.local) free(w.tasks);
}
