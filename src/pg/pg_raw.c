/* Parsing through libpg_query without building its JSON or protobuf output:
 * acceptance, the parser's error message, and the routine and DO bodies that
 * the re-parse check compares; and every call into libpg_query under an
 * error handler of our own. */
#include "pg_raw.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"
// After PostgreSQL's own headers.
// clang-format off
#include "mb/pg_wchar.h"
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

int handling_exhaustion(void) {
    MemoryContext context = CurrentMemoryContext;
    volatile int exhausted = 1;
    if (geterrcode() == ERRCODE_OUT_OF_MEMORY) return 1;
    PG_TRY();
    {
        MemoryContextSwitchTo(ErrorContext);
        ErrorData* data = CopyErrorData();
        MemoryContextSwitchTo(context);
        exhausted = exhaustion_message(data->message != NULL ? data->message : "");
    }
    PG_CATCH();
    {
        /* Not even the copy could be made: memory ran out. */
        MemoryContextSwitchTo(context);
    }
    PG_END_TRY();
    return exhausted;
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

int run_guarded(void (*call)(void* argument), void* argument, char** message) {
    return guarded(call, argument, message);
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
static PLpgSQL_function* compile_routine(CreateFunctionStmt* stmt, const char* source, int check_syntax) {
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
    plpgsql_check_syntax = check_syntax != 0;
    PLpgSQL_function* function = (PLpgSQL_function*)palloc0(sizeof(PLpgSQL_function));
    plpgsql_curr_compile = function;
    MemoryContext func_cxt = AllocSetContextCreate(CurrentMemoryContext, "brax PL/pgSQL check", ALLOCSET_DEFAULT_SIZES);
    plpgsql_compile_tmp_cxt = MemoryContextSwitchTo(func_cxt);
    function->fn_signature = pstrdup(name);
    function->fn_is_trigger = PLPGSQL_NOT_TRIGGER;
    function->fn_input_collation = InvalidOid;
    function->fn_cxt = func_cxt;
    /* As the server sets them, before the options the body writes. */
    function->resolve_option = plpgsql_variable_conflict;
    function->print_strict_params = plpgsql_print_strict_params;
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
        /* The type as written, for telling whether it may be composite. */
        type->origtypname = param->argType;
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

int compile_statement_body(const RawStmt* raw, PLpgSQL_function** function, const char** source, int check_syntax) {
    *function = NULL;
    *source = NULL;
    if (raw == NULL || raw->stmt == NULL) return 0;
    if (IsA(raw->stmt, CreateFunctionStmt)) {
        CreateFunctionStmt* stmt = (CreateFunctionStmt*)raw->stmt;
        *source = plpgsql_source(stmt->options);
        if (*source != NULL && stmt->funcname != NIL) *function = compile_routine(stmt, *source, check_syntax);
        return 1;
    }
    if (IsA(raw->stmt, DoStmt)) {
        *source = plpgsql_source(((DoStmt*)raw->stmt)->args);
        if (*source == NULL) return 1;
        /* The inline compile checks the SQL of the body as the setting
         * says. */
        const bool checked = check_function_bodies;
        check_function_bodies = check_syntax != 0;
        PG_TRY();
        { *function = plpgsql_compile_inline((char*)*source); }
        PG_FINALLY();
        { check_function_bodies = checked; }
        PG_END_TRY();
        return 1;
    }
    return 0;
}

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
 * receives one tree per routine and DO statement (plpgsql_body_json), an
 * empty one for a body of another language. The bodies are compiled by
 * compile_statement_body, as brax_pg_plpgsql_prints compiles them. */
static int plpgsql_bodies_compile(List* tree, char** error_message, Json* json, PlpgsqlPrintSink* prints) {
    volatile int ok = 1;
    MemoryContext context = CurrentMemoryContext;
    ErrorContextCallback* error_context = error_context_stack;
    PG_TRY();
    {
        ListCell* lc;
        int count = 0;
        int statement = -1;
        foreach (lc, tree) {
            PLpgSQL_function* function = NULL;
            const char* source = NULL;
            statement++;
            if (!compile_statement_body(lfirst(lc), &function, &source, 1)) continue;
            if (prints != NULL) print_plpgsql_body(prints, function, source, statement);
            if (json != NULL) {
                json_append(json, count++ == 0 ? "[\n" : ",\n");
                json_append(json, function != NULL ? plpgsql_body_json(function, source)
                                                   : "{\"PLpgSQL_function\":{\"datums\":[]}}");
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

/* What a raw parse's error comes to, the error released:
 * BRAX_PG_OUT_OF_MEMORY when its message says memory ran out, otherwise
 * BRAX_PG_ERROR with a copy of the message in *error_message (when not
 * NULL). */
int raw_parse_error(PgQueryError* error, char** error_message) {
    const char* message = error->message ? error->message : "";
    int status = exhaustion_message(message) ? BRAX_PG_OUT_OF_MEMORY : BRAX_PG_ERROR;
    if (status == BRAX_PG_ERROR && error_message != NULL && (*error_message = copy_text(message)) == NULL)
        status = BRAX_PG_OUT_OF_MEMORY;
    pg_query_free_error(error);
    return status;
}

/* The place in bytes of an error's position, which counts characters from
 * 1 as pg_mblen reads them; -1 for an error without one. */
static int error_offset(const char* input, int position) {
    if (position <= 0) return -1;
    int at = 0;
    for (int counted = 1; counted < position && input[at] != '\0'; counted++) {
        for (int bytes = pg_mblen(input + at); bytes > 0 && input[at] != '\0'; bytes--) at++;
    }
    return at;
}

typedef struct ParseCall {
    const char* input;
    char** error_message;
    BraxBodies* bodies;
    BraxNames* names;
    BraxTrees* trees;
    /* libpg_query's parser options: PG_QUERY_DISABLE_STANDARD_CONFORMING_STRINGS
     * or none. */
    int parser_options;
    /* When not NULL, receives where the error stands in input, in bytes
     * (-1: nowhere). */
    int* error_offset;
    int status;
    /* The prints of the compiled bodies (BraxBodies.prints), and whether
     * every body was compiled and printed. */
    PlpgsqlPrintSink prints;
    int printed;
} ParseCall;

static void parse_call(void* argument) {
    ParseCall* call = argument;
    BraxBodies* bodies = call->bodies;
    MemoryContext ctx = pg_query_enter_memory_context();
    PgQueryInternalParsetreeAndError result = pg_query_raw_parse(call->input, call->parser_options);
    free(result.stderr_buffer);
    if (result.error != NULL) {
        if (call->error_offset != NULL) *call->error_offset = error_offset(call->input, result.error->cursorpos);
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
        if (bodies->compile_plpgsql && bodies->has_plpgsql) {
            PlpgsqlPrintSink* prints = bodies->prints != NULL ? &call->prints : NULL;
            bodies->plpgsql_compiles = plpgsql_bodies_compile(result.tree, NULL, NULL, prints);
            call->printed = prints != NULL && bodies->plpgsql_compiles;
        }
    }
    if (call->status == BRAX_PG_OK && call->names != NULL) walk_names(result.tree, call->names);
    if (call->status == BRAX_PG_OK && call->trees != NULL) walk_trees(result.tree, call->trees);
    pg_query_exit_memory_context(ctx);
}

int brax_pg_parse(const char* input, char** error_message, BraxBodies* bodies, BraxNames* names, BraxTrees* trees) {
    ParseCall call = {.input = input,
                      .error_message = error_message,
                      .bodies = bodies,
                      .names = names,
                      .trees = trees,
                      .status = BRAX_PG_OK,
                      .prints = {.status = BRAX_PG_OK}};
    if (error_message != NULL) *error_message = NULL;
    if (bodies != NULL && bodies->prints != NULL) {
        memset(bodies->prints, 0, sizeof *bodies->prints);
        bodies->prints_complete = 0;
        call.prints.out = bodies->prints;
        call.prints.keyword_type = bodies->keyword_type;
    }
    const int status = guarded(parse_call, &call, error_message);
    if (call.prints.out != NULL) {
        /* Released whatever came of the call, kept only when complete. */
        if (status != BRAX_PG_OK || call.status != BRAX_PG_OK || !call.printed) call.prints.status = BRAX_PG_ERROR;
        bodies->prints_complete = finish_plpgsql_prints(&call.prints) == BRAX_PG_OK;
    }
    return status == BRAX_PG_OK ? call.status : status;
}

int brax_pg_parse_strings(const char* input, int escape_strings, char** error_message, int* error_offset) {
    ParseCall call = {.input = input,
                      .error_message = error_message,
                      .parser_options = escape_strings ? PG_QUERY_DISABLE_STANDARD_CONFORMING_STRINGS : 0,
                      .error_offset = error_offset,
                      .status = BRAX_PG_OK,
                      .prints = {.status = BRAX_PG_OK}};
    if (error_message != NULL) *error_message = NULL;
    if (error_offset != NULL) *error_offset = -1;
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
    } else if (!plpgsql_bodies_compile(result.tree, call->error_message, call->json, NULL)) {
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

const char* brax_pg_keyword_at(int index) {
    if (index < 0 || index >= ScanKeywords.num_keywords) return NULL;
    return GetScanKeyword(index, &ScanKeywords);
}

int brax_pg_declared_type(const char* text, int* is_type) {
    char* key = NULL;
    unsigned long length = 0;
    const int status = brax_plpgsql_declared_type_key(text, &key, &length);
    /* A text the scanner refuses is no type name. */
    if (status == BRAX_PG_OUT_OF_MEMORY) return status;
    *is_type = status == BRAX_PG_OK && (key == NULL || key[0] == '%');
    free(key);
    return BRAX_PG_OK;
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
