/* Parsing through libpg_query without building its JSON or protobuf output:
 * acceptance, the parser's error message, and the routine and DO bodies that
 * the re-parse check compares; and every call into libpg_query under an
 * error handler of our own. */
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
#include "catalog/pg_proc_d.h"
#include "catalog/pg_type_d.h"
#include "utils/memutils.h"
#include "plpgsql.h"
// clang-format on

static char* copy_text(const char* text) {
    size_t len = strlen(text);
    char* copy = malloc(len + 1);
    if (copy != NULL) memcpy(copy, text, len + 1);
    return copy;
}

/* Whether a message of PostgreSQL's says that memory ran out: a failed
 * allocation ("out of memory", also said of a string buffer that would pass
 * the largest allocation), or a request for more than one allocation may
 * take ("invalid memory alloc request size N"). */
static int exhaustion_message(const char* message) {
    static const char too_large[] = "invalid memory alloc request size";
    return strcmp(message, "out of memory") == 0 || strncmp(message, too_large, sizeof too_large - 1) == 0;
}

/* The PL/pgSQL compiler's state, after an error left a compile unfinished. */
static void reset_plpgsql_state(void) {
    plpgsql_curr_compile = NULL;
    plpgsql_error_funcname = NULL;
    plpgsql_check_syntax = false;
    plpgsql_compile_tmp_cxt = NULL;
}

/* The error being handled, in a PG_CATCH block before FlushErrorState:
 * BRAX_PG_OUT_OF_MEMORY when memory ran out, also when not even a copy of
 * the error can be made; otherwise BRAX_PG_ERROR, with a copy of its message
 * in *message (malloc'd) when message is not NULL. */
static int handled_error(char** message) {
    MemoryContext context = CurrentMemoryContext;
    volatile int status = BRAX_PG_OUT_OF_MEMORY;
    if (geterrcode() == ERRCODE_OUT_OF_MEMORY) return status;
    PG_TRY();
    {
        /* The copy goes where the error is, and FlushErrorState releases
         * both. */
        MemoryContextSwitchTo(ErrorContext);
        ErrorData* data = CopyErrorData();
        MemoryContextSwitchTo(context);
        const char* text = data->message != NULL ? data->message : "";
        if (!exhaustion_message(text)) {
            status = BRAX_PG_ERROR;
            if (message != NULL && (*message = copy_text(text)) == NULL) status = BRAX_PG_OUT_OF_MEMORY;
        }
    }
    PG_CATCH();
    {
        /* Not even the copy could be made: memory ran out. */
        MemoryContextSwitchTo(context);
    }
    PG_END_TRY();
    return status;
}

/* Whether this thread's PostgreSQL memory contexts exist, made now when they
 * do not. An error while they are being made ends the process (there is no
 * context yet to report it in), so an allocation far larger than theirs is
 * tried first: when it fails, memory has run out. */
static int contexts_ready(void) {
    if (TopMemoryContext != NULL) return 1;
    void* volatile probe = malloc(256 << 10);
    if (probe == NULL) return 0;
    free(probe);
    pg_query_init();
    return TopMemoryContext != NULL && ErrorContext != NULL;
}

/* Runs call(argument) under an error handler of its own, so that no error
 * of PostgreSQL's code finds itself without a handler (which would make it
 * end the process). BRAX_PG_OK when the call returned. Otherwise the memory
 * contexts it made are deleted, and handled_error tells what it came to:
 * BRAX_PG_OUT_OF_MEMORY, or BRAX_PG_ERROR with the message in *message. */
static int guarded(void (*call)(void* argument), void* argument, char** message) {
    if (!contexts_ready()) return BRAX_PG_OUT_OF_MEMORY;
    /* Contexts are added in front of their siblings: the call's own stand
     * before this one. */
    MemoryContext volatile kept = TopMemoryContext->firstchild;
    volatile int status = BRAX_PG_OK;
    PG_TRY();
    {
        /* Every error the call raises outside a handler of its own ends here. */
        call(argument);
    }
    PG_CATCH();
    {
        /* The error's text is in ErrorContext, which stays. */
        MemoryContextSwitchTo(TopMemoryContext);
        while (TopMemoryContext->firstchild != NULL && TopMemoryContext->firstchild != kept &&
               TopMemoryContext->firstchild != ErrorContext) {
            MemoryContextDelete(TopMemoryContext->firstchild);
        }
        reset_plpgsql_state();
        status = handled_error(message);
        FlushErrorState();
    }
    PG_END_TRY();
    return status;
}

/* The string values of an option argument: a String, or a List of them.
 * The first max go to values; the last, when last is not NULL, to *last. */
static int option_strings(Node* arg, const char** values, int max, const char** last) {
    int n = 0;
    ListCell* lc;
    if (arg == NULL) return 0;
    if (IsA(arg, String)) {
        if (max > 0) values[n] = strVal(arg);
        if (last != NULL) *last = strVal(arg);
        return 1;
    }
    if (IsA(arg, List)) {
        foreach (lc, (List*)arg) {
            Node* item = lfirst(lc);
            if (item != NULL && IsA(item, String)) {
                if (n < max) values[n] = strVal(item);
                if (last != NULL) *last = strVal(item);
                n++;
            }
        }
    }
    return n;
}

/* The option, when the node is one of that name; NULL otherwise. */
static DefElem* named_option(Node* node, const char* name) {
    if (node == NULL || !IsA(node, DefElem)) return NULL;
    DefElem* def = (DefElem*)node;
    return def->defname != NULL && strcmp(def->defname, name) == 0 ? def : NULL;
}

/* First "language" value, ASCII lower-cased into buf; 0 when there is none. */
static int routine_language(List* options, char* buf, size_t size) {
    ListCell* lc;
    foreach (lc, options) {
        DefElem* def = named_option(lfirst(lc), "language");
        const char* value = NULL;
        if (def == NULL) continue;
        if (option_strings(def->arg, &value, 1, NULL) == 0 || value == NULL) continue;
        size_t i = 0;
        for (; value[i] != '\0' && i + 1 < size; i++) buf[i] = (char)tolower((unsigned char)value[i]);
        buf[i] = '\0';
        return 1;
    }
    return 0;
}

/* The number of options of that name. */
static int option_count(List* options, const char* name) {
    ListCell* lc;
    int n = 0;
    foreach (lc, options) {
        if (named_option(lfirst(lc), name) != NULL) n++;
    }
    return n;
}

/* The number of "as" string values and the first of them. */
static int as_strings(List* options, const char** first) {
    ListCell* lc;
    int n = 0;
    *first = NULL;
    foreach (lc, options) {
        DefElem* def = named_option(lfirst(lc), "as");
        if (def == NULL) continue;
        const char* values[1] = {NULL};
        int count = option_strings(def->arg, values, 1, NULL);
        if (count > 0 && *first == NULL) *first = values[0];
        n += count;
    }
    return n;
}

/* The last value of the option named, as libpg_query's PL/pgSQL parse reads
 * it (a String, or the last String of a List); NULL when there is none. */
static const char* last_option_string(List* options, const char* name) {
    const char* found = NULL;
    ListCell* lc;
    foreach (lc, options) {
        DefElem* def = named_option(lfirst(lc), name);
        if (def != NULL) option_strings(def->arg, NULL, 0, &found);
    }
    return found;
}

/* The body that libpg_query's PL/pgSQL parse compiles for a routine's or DO
 * block's options: the last AS string when the last LANGUAGE given, compared
 * as written, is plpgsql or there is none; NULL otherwise. */
static const char* plpgsql_source(List* options) {
    const char* language = last_option_string(options, "language");
    if (language != NULL && strcmp(language, "plpgsql") != 0) return NULL;
    return last_option_string(options, "as");
}

/* Whether a parameter is declared refcursor (or pg_catalog.refcursor). Of
 * the types, without the catalog, only those that the PL/pgSQL grammar
 * itself checks matter, and it checks one: OPEN, FETCH, MOVE and CLOSE take
 * only a variable of type refcursor. */
static int is_refcursor(const TypeName* type) {
    if (type == NULL || type->setof || type->pct_type || type->typmods != NIL || type->arrayBounds != NIL) return 0;
    const int parts = list_length(type->names);
    if (parts < 1 || parts > 2) return 0;
    const Node* schema = parts == 2 ? linitial(type->names) : NULL;
    const Node* name = llast(type->names);
    if (schema != NULL && !(IsA(schema, String) && strcmp(strVal(schema), "pg_catalog") == 0)) return 0;
    return name != NULL && IsA(name, String) && strcmp(strVal(name), "refcursor") == 0;
}

/* The RETURN that PostgreSQL adds at the end of a body that may end without
 * one (here every body, as the return type is not looked at), in a block of
 * its own around a body that has a label or an exception section. */
static void add_final_return(PLpgSQL_function* function) {
    if (function->action->exceptions != NULL || function->action->label != NULL) {
        PLpgSQL_stmt_block* block = palloc0(sizeof(PLpgSQL_stmt_block));
        block->cmd_type = PLPGSQL_STMT_BLOCK;
        block->stmtid = ++function->nstatements;
        block->body = list_make1(function->action);
        function->action = block;
    }
    if (function->action->body == NIL ||
        ((PLpgSQL_stmt*)llast(function->action->body))->cmd_type != PLPGSQL_STMT_RETURN) {
        PLpgSQL_stmt_return* ret = palloc0(sizeof(PLpgSQL_stmt_return));
        ret->cmd_type = PLPGSQL_STMT_RETURN;
        ret->stmtid = ++function->nstatements;
        ret->expr = NULL;
        ret->retvarno = function->out_param_varno;
        function->action->body = lappend(function->action->body, ret);
    }
}

/* The compile step of libpg_query's PL/pgSQL parse for one CREATE FUNCTION
 * or PROCEDURE: the routine's parameters (named or not, each also as $n),
 * FOUND, and NEW and OLD when it returns trigger, in a namespace named after
 * the first part of its name; the body is then read by the PL/pgSQL
 * grammar, which raises its errors. A refcursor parameter has that type,
 * where libpg_query's own parse leaves every type unknown. */
static PLpgSQL_function* compile_routine(CreateFunctionStmt* stmt, const char* source) {
    ListCell* lc;
    int is_trigger = 0;
    int is_setof = 0;
    int index = 0;
    int output = -1;
    char* name = strVal(linitial(stmt->funcname));
    if (stmt->returnType != NULL) {
        foreach (lc, stmt->returnType->names) {
            Node* part = lfirst(lc);
            if (part != NULL && IsA(part, String) && strcmp(strVal(part), "trigger") == 0) is_trigger = 1;
        }
        is_setof = stmt->returnType->setof;
    }
    plpgsql_scanner_init(source);
    plpgsql_error_funcname = name;
    plpgsql_check_syntax = true;
    PLpgSQL_function* function = (PLpgSQL_function*)palloc0(sizeof(PLpgSQL_function));
    plpgsql_curr_compile = function;
    MemoryContext func_cxt = AllocSetContextCreate(CurrentMemoryContext, "brax PL/pgSQL check", ALLOCSET_DEFAULT_SIZES);
    plpgsql_compile_tmp_cxt = MemoryContextSwitchTo(func_cxt);
    function->fn_signature = pstrdup(name);
    function->fn_is_trigger = PLPGSQL_NOT_TRIGGER;
    function->fn_input_collation = InvalidOid;
    function->fn_cxt = func_cxt;
    function->resolve_option = PLPGSQL_RESOLVE_VARIABLE;
    function->print_strict_params = false;
    function->extra_warnings = 0;
    function->extra_errors = 0;
    plpgsql_ns_init();
    plpgsql_ns_push(name, PLPGSQL_LABEL_BLOCK);
    plpgsql_DumpExecTree = false;
    plpgsql_start_datums();
    foreach (lc, stmt->parameters) {
        FunctionParameter* param = (FunctionParameter*)lfirst(lc);
        char position[32];
        snprintf(position, sizeof position, "$%d", ++index);
        PLpgSQL_type* type = plpgsql_build_datatype(UNKNOWNOID, -1, InvalidOid, param->argType);
        if (is_refcursor(param->argType)) type->typoid = REFCURSOROID;
        PLpgSQL_variable* variable = plpgsql_build_variable(param->name ? param->name : position, 0, type, false);
        PLpgSQL_nsitem_type kind = variable->dtype == PLPGSQL_DTYPE_VAR ? PLPGSQL_NSTYPE_VAR : PLPGSQL_NSTYPE_REC;
        plpgsql_ns_additem(kind, variable->dno, position);
        if (param->name != NULL) plpgsql_ns_additem(kind, variable->dno, param->name);
        /* RETURN NEXT takes no value when the routine has output columns. */
        if (param->mode == FUNC_PARAM_OUT || param->mode == FUNC_PARAM_INOUT || param->mode == FUNC_PARAM_TABLE) {
            output = variable->dno;
        }
    }
    function->out_param_varno = output;
    function->fn_rettype = VOIDOID;
    function->fn_retset = is_setof;
    function->fn_retistuple = false;
    function->fn_retisdomain = false;
    function->fn_prokind = PROKIND_FUNCTION;
    function->fn_retbyval = true;
    function->fn_rettyplen = sizeof(int32);
    function->fn_readonly = false;
    PLpgSQL_variable* found =
        plpgsql_build_variable("found", 0, plpgsql_build_datatype(BOOLOID, -1, InvalidOid, NULL), true);
    function->found_varno = found->dno;
    if (is_trigger) {
        function->new_varno = plpgsql_build_record("new", 0, NULL, RECORDOID, true)->dno;
        function->old_varno = plpgsql_build_record("old", 0, NULL, RECORDOID, true)->dno;
    }
    if (plpgsql_yyparse() != 0) elog(ERROR, "plpgsql parser returned an error");
    function->action = plpgsql_parse_result;
    plpgsql_scanner_finish();
    add_final_return(function);
    plpgsql_finish_datums(function);
    plpgsql_error_funcname = NULL;
    plpgsql_check_syntax = false;
    MemoryContextSwitchTo(plpgsql_compile_tmp_cxt);
    plpgsql_compile_tmp_cxt = NULL;
    return function;
}

/* libpg_query's writer of a compiled body as JSON (its PL/pgSQL parse tree),
 * which its headers do not declare. The text is allocated in the current
 * memory context. */
extern char* plpgsqlToJSON(PLpgSQL_function* function);

/* A growing text, NULL once an allocation failed. */
typedef struct Json {
    char* text;
    size_t length;
} Json;

static void json_append(Json* json, const char* piece) {
    if (json->text == NULL) return;
    const size_t size = strlen(piece);
    char* grown = realloc(json->text, json->length + size + 1);
    if (grown == NULL) {
        free(json->text);
        json->text = NULL;
        return;
    }
    memcpy(grown + json->length, piece, size + 1);
    json->text = grown;
    json->length += size;
}

/* 1 when every PL/pgSQL routine and DO body of the statements compiles, as
 * libpg_query's PL/pgSQL parse chooses and compiles them (plpgsql_source),
 * with the parameter types of compile_routine. A body it would read without
 * any AS string is skipped. On a failure *error_message, when not NULL,
 * receives the error (to be released with free()); memory that ran out is
 * raised again, for the guard around the call. json, when not NULL,
 * receives one tree per routine and DO statement as libpg_query's PL/pgSQL
 * parse writes them, an empty one for a body of another language. */
static int plpgsql_bodies_compile(List* tree, char** error_message, Json* json) {
    volatile int ok = 1;
    MemoryContext context = CurrentMemoryContext;
    ErrorContextCallback* error_context = error_context_stack;
    PG_TRY();
    {
        ListCell* lc;
        int count = 0;
        foreach (lc, tree) {
            RawStmt* raw = (RawStmt*)lfirst(lc);
            PLpgSQL_function* function = NULL;
            if (raw == NULL || raw->stmt == NULL) continue;
            if (IsA(raw->stmt, CreateFunctionStmt)) {
                CreateFunctionStmt* stmt = (CreateFunctionStmt*)raw->stmt;
                const char* source = plpgsql_source(stmt->options);
                if (source != NULL && stmt->funcname != NIL) function = compile_routine(stmt, source);
            } else if (IsA(raw->stmt, DoStmt)) {
                const char* source = plpgsql_source(((DoStmt*)raw->stmt)->args);
                if (source != NULL) function = plpgsql_compile_inline((char*)source);
            } else {
                continue;
            }
            if (json != NULL) {
                json_append(json, count++ == 0 ? "[\n" : ",\n");
                json_append(json,
                            function != NULL ? plpgsqlToJSON(function) : "{\"PLpgSQL_function\":{\"datums\":[]}}");
            }
        }
        if (json != NULL) json_append(json, count == 0 ? "[]" : "\n]");
    }
    PG_CATCH();
    {
        ok = 0;
        MemoryContextSwitchTo(context);
        error_context_stack = error_context;
        reset_plpgsql_state();
        /* A body that could not be compiled for want of memory is no
         * verdict on the body: the guard around the parse reports it. */
        if (handled_error(error_message) == BRAX_PG_OUT_OF_MEMORY) PG_RE_THROW();
        FlushErrorState();
    }
    PG_END_TRY();
    MemoryContextSwitchTo(context);
    return ok;
}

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

static void walk_names(List* tree, BraxNames* names) {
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
#undef ENUM_BEGIN
#undef ENUM_VALUE
#undef ENUM_END
#undef TREE_BEGIN
#undef TREE_END
#undef TREE_NODE
#undef TREE_TYPED
#undef TREE_LIST
#undef TREE_EMBEDDED
#undef TREE_VALUE
#undef TREE_STRING
#undef TREE_CHAR
#undef TREE_INTEGER
#undef TREE_BOOL
#undef TREE_FLOAT
#undef TREE_ENUM
#undef TREE_BITMAPSET
#undef TREE_LOCATION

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
#undef TREE_BEGIN
#undef TREE_END
#undef TREE_NODE
#undef TREE_TYPED
#undef TREE_LIST
#undef TREE_EMBEDDED
#undef TREE_VALUE
#undef TREE_STRING
#undef TREE_CHAR
#undef TREE_INTEGER
#undef TREE_BOOL
#undef TREE_FLOAT
#undef TREE_ENUM
#undef TREE_BITMAPSET
#undef TREE_LOCATION
#undef ENUM_BEGIN
#undef ENUM_VALUE
#undef ENUM_END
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

static void walk_trees(List* tree, BraxTrees* trees) {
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
        if (raw->stmt != NULL && !walk_tree(&w, raw->stmt)) known = 0;
        if (!known || w.failed) break;
    }
    trees->complete = known && !w.failed;
    trees->out_of_memory = w.failed;
    if (w.tasks != w.local) free(w.tasks);
}

/* What a raw parse's error comes to, the error released:
 * BRAX_PG_OUT_OF_MEMORY when its message says memory ran out, otherwise
 * BRAX_PG_ERROR with a copy of the message in *error_message (when not
 * NULL). */
static int raw_parse_error(PgQueryError* error, char** error_message) {
    const char* message = error->message ? error->message : "";
    int status = exhaustion_message(message) ? BRAX_PG_OUT_OF_MEMORY : BRAX_PG_ERROR;
    if (status == BRAX_PG_ERROR && error_message != NULL && (*error_message = copy_text(message)) == NULL)
        status = BRAX_PG_OUT_OF_MEMORY;
    pg_query_free_error(error);
    return status;
}

typedef struct ParseCall {
    const char* input;
    char** error_message;
    BraxBodies* bodies;
    BraxNames* names;
    BraxTrees* trees;
    int status;
} ParseCall;

static void parse_call(void* argument) {
    ParseCall* call = argument;
    BraxBodies* bodies = call->bodies;
    MemoryContext ctx = pg_query_enter_memory_context();
    PgQueryInternalParsetreeAndError result = pg_query_raw_parse(call->input, 0);
    free(result.stderr_buffer);
    if (result.error != NULL) {
        call->status = raw_parse_error(result.error, call->error_message);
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
                if (option_count(stmt->options, "as") + (stmt->sql_body != NULL ? 1 : 0) > 1)
                    bodies->duplicate_body = 1;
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
        if (bodies->compile_plpgsql && bodies->has_plpgsql)
            bodies->plpgsql_compiles = plpgsql_bodies_compile(result.tree, NULL, NULL);
    }
    if (call->status == BRAX_PG_OK && call->names != NULL) walk_names(result.tree, call->names);
    if (call->status == BRAX_PG_OK && call->trees != NULL) walk_trees(result.tree, call->trees);
    pg_query_exit_memory_context(ctx);
}

int brax_pg_parse(const char* input, char** error_message, BraxBodies* bodies, BraxNames* names, BraxTrees* trees) {
    ParseCall call = {input, error_message, bodies, names, trees, BRAX_PG_OK};
    if (error_message != NULL) *error_message = NULL;
    const int status = guarded(parse_call, &call, error_message);
    return status == BRAX_PG_OK ? call.status : status;
}

/* A call of libpg_query's own and where its result goes. */
typedef struct QueryCall {
    const char* input;
    void* result;
} QueryCall;

static void query_parse_call(void* argument) {
    QueryCall* call = argument;
    *(PgQueryParseResult*)call->result = pg_query_parse(call->input);
}

static void query_parse_plpgsql_call(void* argument) {
    QueryCall* call = argument;
    *(PgQueryPlpgsqlParseResult*)call->result = pg_query_parse_plpgsql(call->input);
}

static void query_scan_call(void* argument) {
    QueryCall* call = argument;
    *(PgQueryScanResult*)call->result = pg_query_scan(call->input);
}

/* The status of a libpg_query call that the guard ran, with *error as the
 * result's error: an error the guard caught becomes the result's, and one
 * that says memory ran out makes BRAX_PG_OUT_OF_MEMORY (the caller then
 * releases the result). */
static int query_status(int status, char* message, PgQueryError** error) {
    if (status == BRAX_PG_ERROR) {
        PgQueryError* caught = calloc(1, sizeof *caught);
        if (caught == NULL) {
            free(message);
            return BRAX_PG_OUT_OF_MEMORY;
        }
        caught->message = message;
        *error = caught;
        return BRAX_PG_OK;
    }
    if (status == BRAX_PG_OK && *error != NULL && exhaustion_message((*error)->message ? (*error)->message : ""))
        return BRAX_PG_OUT_OF_MEMORY;
    return status;
}

int brax_pg_query_parse(const char* input, PgQueryParseResult* result) {
    QueryCall call = {input, result};
    char* message = NULL;
    memset(result, 0, sizeof *result);
    const int status = query_status(guarded(query_parse_call, &call, &message), message, &result->error);
    if (status == BRAX_PG_OUT_OF_MEMORY) {
        pg_query_free_parse_result(*result);
        memset(result, 0, sizeof *result);
    }
    return status;
}

int brax_pg_query_parse_plpgsql(const char* input, PgQueryPlpgsqlParseResult* result) {
    QueryCall call = {input, result};
    char* message = NULL;
    memset(result, 0, sizeof *result);
    const int status = query_status(guarded(query_parse_plpgsql_call, &call, &message), message, &result->error);
    if (status == BRAX_PG_OUT_OF_MEMORY) {
        pg_query_free_plpgsql_parse_result(*result);
        memset(result, 0, sizeof *result);
    }
    return status;
}

int brax_pg_query_scan(const char* input, PgQueryScanResult* result) {
    QueryCall call = {input, result};
    char* message = NULL;
    memset(result, 0, sizeof *result);
    const int status = query_status(guarded(query_scan_call, &call, &message), message, &result->error);
    if (status == BRAX_PG_OUT_OF_MEMORY) {
        pg_query_free_scan_result(*result);
        memset(result, 0, sizeof *result);
    }
    return status;
}

typedef struct PlpgsqlCall {
    const char* input;
    char** error_message;
    Json* json;
    int status;
} PlpgsqlCall;

static void plpgsql_call(void* argument) {
    PlpgsqlCall* call = argument;
    MemoryContext ctx = pg_query_enter_memory_context();
    PgQueryInternalParsetreeAndError result = pg_query_raw_parse(call->input, 0);
    free(result.stderr_buffer);
    if (result.error != NULL) {
        call->status = raw_parse_error(result.error, call->error_message);
    } else if (!plpgsql_bodies_compile(result.tree, call->error_message, call->json)) {
        call->status = BRAX_PG_ERROR;
    }
    pg_query_exit_memory_context(ctx);
}

int brax_pg_plpgsql(const char* input, char** error_message, char** json) {
    Json trees = {NULL, 0};
    if (error_message != NULL) *error_message = NULL;
    if (json != NULL) {
        *json = NULL;
        if ((trees.text = calloc(1, 1)) == NULL) return BRAX_PG_OUT_OF_MEMORY;
    }
    PlpgsqlCall call = {input, error_message, json != NULL ? &trees : NULL, BRAX_PG_OK};
    int status = guarded(plpgsql_call, &call, error_message);
    if (status == BRAX_PG_OK) status = call.status;
    if (status == BRAX_PG_OK && json != NULL && trees.text == NULL) status = BRAX_PG_OUT_OF_MEMORY;
    if (status == BRAX_PG_OK && json != NULL) {
        *json = trees.text;
    } else {
        free(trees.text);
    }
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
