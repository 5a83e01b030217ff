/* The walk over a compiled PL/pgSQL function that hands the printer
 * (pg_plpgsql_print.c) every member the meaning check compares, in one
 * order, so that the print and the tree see the same members: the
 * function's special datums and the options its body writes, its datums,
 * its statements, each expression with the namespace it is read in, and,
 * in a tree, the namespace items those expressions see. What the compile
 * does not keep it reads in the body's text (pg_plpgsql_names.c). */
#include <stdint.h>
#include <string.h>

#include "pg_plpgsql_print_internal.h"

/* The statements' node names, by cmd_type. */
static const char* const statement_names[] = {
    "PLpgSQL_stmt_block",       "PLpgSQL_stmt_assign",       "PLpgSQL_stmt_if",       "PLpgSQL_stmt_case",
    "PLpgSQL_stmt_loop",        "PLpgSQL_stmt_while",        "PLpgSQL_stmt_fori",     "PLpgSQL_stmt_fors",
    "PLpgSQL_stmt_forc",        "PLpgSQL_stmt_foreach_a",    "PLpgSQL_stmt_exit",     "PLpgSQL_stmt_return",
    "PLpgSQL_stmt_return_next", "PLpgSQL_stmt_return_query", "PLpgSQL_stmt_raise",    "PLpgSQL_stmt_assert",
    "PLpgSQL_stmt_execsql",     "PLpgSQL_stmt_dynexecute",   "PLpgSQL_stmt_dynfors",  "PLpgSQL_stmt_getdiag",
    "PLpgSQL_stmt_open",        "PLpgSQL_stmt_fetch",        "PLpgSQL_stmt_close",    "PLpgSQL_stmt_perform",
    "PLpgSQL_stmt_call",        "PLpgSQL_stmt_commit",       "PLpgSQL_stmt_rollback",
};

/* A namespace item the walk met, and its number: items are numbered from 1
 * in the order the walk first meets them, each after the items before it
 * in its chain. */
typedef struct NamespaceEntry {
    const PLpgSQL_nsitem* item;
    int number;
} NamespaceEntry;

/* The items met, by their address (open addressing, a power of two of
 * places), each taken once however many expressions see it. */
struct Namespace {
    NamespaceEntry* entries;
    int capacity;
    int count;
    /* The items in the order of their numbers, as the tree lists them. */
    const PLpgSQL_nsitem** items;
    /* The item asked for last, which the next expression most often sees
     * too. */
    const PLpgSQL_nsitem* last;
    int last_number;
};

/* Opens the node that holds a text (a type's name, an expression's SQL) and
 * puts the text; 0, with nothing opened, where there is no node. */
static int open_text_node(Printer* p, Member member, const void* node, const char* type, uint64_t tag,
                          Member text_member, const char* text, int mode) {
    if (node == NULL) {
        put_null(p, member);
        return 0;
    }
    open_node(p, member, type, tag);
    if (text == NULL) {
        put_null(p, text_member);
    } else {
        put_text(p, text_member, text, mode);
    }
    return 1;
}

static void put_type(Printer* p, Member member, const PLpgSQL_type* type) {
    if (open_text_node(p, member, type, "PLpgSQL_type", TAG_TYPE, M_typname, type != NULL ? type->typname : NULL,
                       BRAX_PLPGSQL_TYPE_NAME)) {
        close_node(p, "PLpgSQL_type");
    }
}

/* The compile numbers the datums in the order it meets them, and makes a
 * record's field (new.id) and the row of an INTO list where it first reads
 * them: an INTO written after the select list instead of before it moves
 * them among each other. Such a datum is known by what it is (a field by
 * its record and name, a row by its fields), every other by its place
 * among the others, which the declarations fix. */
static int datum_is_met(const PLpgSQL_datum* datum) {
    return datum->dtype == PLPGSQL_DTYPE_RECFIELD || datum->dtype == PLPGSQL_DTYPE_ROW;
}

/* The rows of INTO lists hold variables and fields; deeper is no tree the
 * compile builds. */
enum { MAX_DATUM_DEPTH = 8 };

static void put_datum(Printer* p, Member member, const PLpgSQL_datum* datum, int depth);

/* A reference to the datum numbered dno: the print hashes what the datum
 * is, not its number (a declared datum by its place among them); the tree
 * writes the number. */
static void put_ref_at(Printer* p, Member member, int dno, int depth) {
    if (p->json != NULL) {
        put_int(p, member, dno);
        return;
    }
    const PLpgSQL_function* function = p->function;
    absorb(p, (uint64_t)member);
    if (function == NULL || dno < 0 || dno >= function->ndatums || function->datums[dno] == NULL) {
        absorb(p, TAG_NO_DATUM);
        absorb(p, (uint64_t)(int64_t)dno);
    } else if (p->declared[dno] >= 0) {
        absorb(p, TAG_DECLARED);
        absorb(p, (uint64_t)p->declared[dno]);
    } else if (depth >= MAX_DATUM_DEPTH) {
        p->failed = 1;
    } else {
        put_datum(p, M_NONE, function->datums[dno], depth);
    }
}

static void put_ref(Printer* p, Member member, int dno) { put_ref_at(p, member, dno, 0); }

/* A datum a statement refers to (a loop's variable, an INTO target): the
 * print hashes which it is, the tree writes it in full, as libpg_query's
 * writer does. */
static void put_datum_at(Printer* p, Member member, const void* datum) {
    if (datum == NULL) {
        put_null(p, member);
    } else if (p->json != NULL) {
        put_datum(p, member, datum, 0);
    } else {
        put_ref(p, member, ((const PLpgSQL_datum*)datum)->dno);
    }
}

/* A namespace item as an expression sees it: its kind, its name, what it
 * names (a label's kind, a variable by what it is, so an alias by the
 * datum it names) and the item before it, by its number. The print takes
 * it where the walk first meets it; the tree writes the items after the
 * body (put_namespace_items). */
static void put_namespace_item(Printer* p, const PLpgSQL_nsitem* item, int before) {
    open_node(p, M_NONE, "PLpgSQL_nsitem", TAG_NAMESPACE_ITEM);
    put_string(p, M_name, item->name);
    put_int(p, M_itemtype, item->itemtype);
    if (item->itemtype == PLPGSQL_NSTYPE_LABEL) {
        put_int(p, M_label_type, item->itemno);
    } else {
        put_ref(p, M_varno, item->itemno);
    }
    put_int(p, M_prev, before);
    close_node(p, "PLpgSQL_nsitem");
}

static NamespaceEntry* namespace_place(Namespace* names, const PLpgSQL_nsitem* item) {
    const int mask = names->capacity - 1;
    int at = (int)(((uint64_t)(uintptr_t)item * 0x9e3779b97f4a7c15ULL) >> 40) & mask;
    while (names->entries[at].item != NULL && names->entries[at].item != item) at = (at + 1) & mask;
    return &names->entries[at];
}

/* The number of a namespace item, given with those of the items before it
 * when the walk meets it first. */
static int namespace_number(Printer* p, const PLpgSQL_nsitem* item) {
    Namespace* names = p->names;
    if (item == names->last) return names->last_number;
    names->last = item;
    const NamespaceEntry* entry = namespace_place(names, item);
    if (entry->item != NULL) return names->last_number = entry->number;
    /* The items not met yet, the newest first. */
    int unmet = 0;
    for (const PLpgSQL_nsitem* at = item; at != NULL && namespace_place(names, at)->item == NULL; at = at->prev)
        unmet++;
    if (2 * (names->count + unmet) > names->capacity) {
        int capacity = names->capacity;
        while (2 * (names->count + unmet) > capacity) capacity *= 2;
        NamespaceEntry* old = names->entries;
        const int old_capacity = names->capacity;
        names->entries = palloc0(sizeof(NamespaceEntry) * (size_t)capacity);
        names->capacity = capacity;
        for (int i = 0; i < old_capacity; i++) {
            if (old[i].item != NULL) *namespace_place(names, old[i].item) = old[i];
        }
        pfree(old);
        names->items = repalloc(names->items, sizeof(*names->items) * (size_t)capacity);
    }
    const PLpgSQL_nsitem** chain = palloc(sizeof(*chain) * (size_t)unmet);
    const PLpgSQL_nsitem* at = item;
    for (int i = 0; i < unmet; i++, at = at->prev) chain[i] = at;
    int before = at != NULL ? namespace_place(names, at)->number : 0;
    for (int i = unmet - 1; i >= 0; i--) {
        NamespaceEntry* made = namespace_place(names, chain[i]);
        made->item = chain[i];
        made->number = ++names->count;
        names->items[made->number - 1] = chain[i];
        if (p->json == NULL) put_namespace_item(p, chain[i], before);
        before = made->number;
    }
    pfree(chain);
    return names->last_number = before;
}

/* The namespace an expression is read in (ns: the innermost item it sees),
 * which tells what each name in it stands for: a variable, an alias of
 * one, a label. */
static void put_namespace(Printer* p, Member member, const PLpgSQL_nsitem* ns) {
    if (ns == NULL) {
        put_null(p, member);
    } else {
        const int number = namespace_number(p, ns);
        put_int(p, member, number);
    }
}

/* The namespace items the tree's expressions see, by their numbers. */
static void put_namespace_items(Printer* p) {
    if (p->json == NULL) return;
    const Namespace* names = p->names;
    open_list(p, M_namespace, names->count);
    for (int i = 0; i < names->count; i++) {
        const PLpgSQL_nsitem* item = names->items[i];
        put_namespace_item(p, item, item->prev != NULL ? namespace_place(p->names, item->prev)->number : 0);
    }
    close_list(p, names->count);
}

static void put_expr(Printer* p, Member member, const PLpgSQL_expr* expr) {
    if (!open_text_node(p, member, expr, "PLpgSQL_expr", TAG_EXPR, M_query, expr != NULL ? expr->query : NULL,
                        expr != NULL ? (int)expr->parseMode : 0)) {
        return;
    }
    put_enum(p, M_parseMode, expr->parseMode);
    put_namespace(p, M_ns, expr->ns);
    close_node(p, "PLpgSQL_expr");
}

static void put_exprs(Printer* p, Member member, const List* exprs) {
    ListCell* lc;
    open_list(p, member, list_length(exprs));
    foreach (lc, exprs) put_expr(p, M_NONE, lfirst(lc));
    close_list(p, list_length(exprs));
}

/* What a variable and a record share: the name, CONSTANT, NOT NULL, the
 * type as written, its COLLATE (the name as PL/pgSQL reads it, which the
 * compile does not keep) and the default. */
static void put_variable_head(Printer* p, const PLpgSQL_variable* variable, const PLpgSQL_type* type) {
    put_string(p, M_refname, variable->refname);
    put_tree_only(p, M_lineno, variable->lineno);
    put_type(p, M_datatype, type);
    put_bool(p, M_isconst, variable->isconst);
    put_bool(p, M_notnull, variable->notnull);
    put_expr(p, M_default_val, variable->default_val);
    /* The name, in the body's text where the type says it stands: of one
     * part, or of two or three, as PL/pgSQL joins the words of a name. */
    char names[3 * NAMEDATALEN];
    int parts = 0;
    const long at = plpgsql_written_collation_at(type);
    if (at >= 0) {
        const char* name = (size_t)at < p->source_length ? p->source + at : NULL;
        unsigned long written = 0;
        parts = name != NULL ? read_dotted_name(&name, names, &written, 3, 1) : -1;
        if (parts < 0) {
            p->failed = 1;
            parts = 0;
        }
    }
    open_list(p, M_collation, parts);
    const char* part = names;
    for (int i = 0; i < parts; i++, part += strlen(part) + 1) put_string(p, M_NONE, part);
    close_list(p, parts);
}

/* A datum's members. One known by what it is (datum_is_met) is hashed by
 * its members, the datums it refers to by what they are in turn. */
static void put_datum(Printer* p, Member member, const PLpgSQL_datum* datum, int depth) {
    if (datum == NULL) {
        put_null(p, member);
        return;
    }
    switch (datum->dtype) {
        case PLPGSQL_DTYPE_VAR:
        case PLPGSQL_DTYPE_PROMISE: {
            const PLpgSQL_var* var = (const PLpgSQL_var*)datum;
            open_node(p, member, "PLpgSQL_var", TAG_DATUM + (uint64_t)datum->dtype);
            put_variable_head(p, (const PLpgSQL_variable*)var, var->datatype);
            put_expr(p, M_cursor_explicit_expr, var->cursor_explicit_expr);
            put_ref(p, M_cursor_explicit_argrow, var->cursor_explicit_argrow);
            put_int(p, M_cursor_options, var->cursor_options);
            put_int(p, M_promise, var->promise);
            close_node(p, "PLpgSQL_var");
            break;
        }
        case PLPGSQL_DTYPE_REC: {
            const PLpgSQL_rec* rec = (const PLpgSQL_rec*)datum;
            open_node(p, member, "PLpgSQL_rec", TAG_DATUM + (uint64_t)datum->dtype);
            put_tree_only(p, M_dno, rec->dno);
            put_variable_head(p, (const PLpgSQL_variable*)rec, rec->datatype);
            close_node(p, "PLpgSQL_rec");
            break;
        }
        case PLPGSQL_DTYPE_ROW: {
            const PLpgSQL_row* row = (const PLpgSQL_row*)datum;
            open_node(p, member, "PLpgSQL_row", TAG_MET + (uint64_t)datum->dtype);
            put_string(p, M_refname, row->refname);
            put_tree_only(p, M_lineno, row->lineno);
            put_bool(p, M_isconst, row->isconst);
            put_bool(p, M_notnull, row->notnull);
            open_list(p, M_fields, row->nfields);
            for (int i = 0; i < row->nfields; i++) {
                open_node(p, M_NONE, NULL, TAG_FIELD);
                put_string(p, M_name, row->fieldnames != NULL ? row->fieldnames[i] : NULL);
                put_ref_at(p, M_varno, row->varnos != NULL ? row->varnos[i] : -1, depth + 1);
                close_node(p, NULL);
            }
            close_list(p, row->nfields);
            close_node(p, "PLpgSQL_row");
            break;
        }
        case PLPGSQL_DTYPE_RECFIELD: {
            const PLpgSQL_recfield* field = (const PLpgSQL_recfield*)datum;
            open_node(p, member, "PLpgSQL_recfield", TAG_MET + (uint64_t)datum->dtype);
            put_string(p, M_fieldname, field->fieldname);
            put_ref_at(p, M_recparentno, field->recparentno, depth + 1);
            close_node(p, "PLpgSQL_recfield");
            break;
        }
        default:
            p->failed = 1;
            break;
    }
}

static void put_stmt(Printer* p, Member member, const PLpgSQL_stmt* stmt, int depth);

static void put_stmts(Printer* p, Member member, const List* stmts, int depth) {
    ListCell* lc;
    open_list(p, member, list_length(stmts));
    foreach (lc, stmts) {
        if (p->failed) return;
        put_stmt(p, M_NONE, lfirst(lc), depth);
    }
    close_list(p, list_length(stmts));
}

static void put_exceptions(Printer* p, const PLpgSQL_exception_block* block, int depth) {
    ListCell* lc;
    if (block == NULL) {
        put_null(p, M_exceptions);
        return;
    }
    open_node(p, M_exceptions, "PLpgSQL_exception_block", TAG_EXCEPTION_BLOCK);
    put_ref(p, M_sqlstate_varno, block->sqlstate_varno);
    put_ref(p, M_sqlerrm_varno, block->sqlerrm_varno);
    open_list(p, M_exc_list, list_length(block->exc_list));
    foreach (lc, block->exc_list) {
        const PLpgSQL_exception* exception = lfirst(lc);
        open_node(p, M_NONE, "PLpgSQL_exception", TAG_EXCEPTION);
        int conditions = 0;
        for (const PLpgSQL_condition* c = exception->conditions; c != NULL; c = c->next) conditions++;
        open_list(p, M_conditions, conditions);
        for (const PLpgSQL_condition* c = exception->conditions; c != NULL; c = c->next) {
            open_node(p, M_NONE, "PLpgSQL_condition", TAG_CONDITION);
            put_int(p, M_sqlerrstate, c->sqlerrstate);
            put_string(p, M_condname, c->condname);
            close_node(p, "PLpgSQL_condition");
        }
        close_list(p, conditions);
        put_stmts(p, M_action, exception->action, depth);
        close_node(p, "PLpgSQL_exception");
    }
    close_list(p, list_length(block->exc_list));
    close_node(p, "PLpgSQL_exception_block");
}

/* The members of the statements that loop over a query. */
static void put_forq_head(Printer* p, const PLpgSQL_stmt_forq* loop, int depth) {
    put_string(p, M_label, loop->label);
    put_datum_at(p, M_var, loop->var);
    put_stmts(p, M_body, loop->body, depth);
}

static void put_stmt(Printer* p, Member member, const PLpgSQL_stmt* stmt, int depth) {
    ListCell* lc;
    if (stmt == NULL) {
        put_null(p, member);
        return;
    }
    if (depth >= p->max_depth || (size_t)stmt->cmd_type >= sizeof statement_names / sizeof statement_names[0]) {
        /* Too deep, or a kind this walk does not know: no print. */
        p->failed = 1;
        return;
    }
    const int inner = depth + 1;
    const char* name = statement_names[stmt->cmd_type];
    open_node(p, member, name, TAG_STATEMENT + (uint64_t)stmt->cmd_type);
    put_tree_only(p, M_lineno, stmt->lineno);
    switch (stmt->cmd_type) {
        case PLPGSQL_STMT_BLOCK: {
            const PLpgSQL_stmt_block* s = (const PLpgSQL_stmt_block*)stmt;
            put_string(p, M_label, s->label);
            put_stmts(p, M_body, s->body, inner);
            /* The variables the block declares, which it sets up on each
             * entry. */
            open_list(p, M_initvarnos, s->n_initvars);
            for (int i = 0; i < s->n_initvars; i++) {
                if (p->json != NULL) {
                    json_member(p, M_NONE);
                    appendStringInfo(p->json, "%d", s->initvarnos[i]);
                } else {
                    put_ref(p, M_NONE, s->initvarnos[i]);
                }
            }
            close_list(p, s->n_initvars);
            put_exceptions(p, s->exceptions, inner);
            break;
        }
        case PLPGSQL_STMT_ASSIGN: {
            const PLpgSQL_stmt_assign* s = (const PLpgSQL_stmt_assign*)stmt;
            put_ref(p, M_varno, s->varno);
            put_expr(p, M_expr, s->expr);
            break;
        }
        case PLPGSQL_STMT_IF: {
            const PLpgSQL_stmt_if* s = (const PLpgSQL_stmt_if*)stmt;
            put_expr(p, M_cond, s->cond);
            put_stmts(p, M_then_body, s->then_body, inner);
            open_list(p, M_elsif_list, list_length(s->elsif_list));
            foreach (lc, s->elsif_list) {
                const PLpgSQL_if_elsif* elsif = lfirst(lc);
                open_node(p, M_NONE, "PLpgSQL_if_elsif", TAG_ELSIF);
                put_tree_only(p, M_lineno, elsif->lineno);
                put_expr(p, M_cond, elsif->cond);
                put_stmts(p, M_stmts, elsif->stmts, inner);
                close_node(p, "PLpgSQL_if_elsif");
            }
            close_list(p, list_length(s->elsif_list));
            put_stmts(p, M_else_body, s->else_body, inner);
            break;
        }
        case PLPGSQL_STMT_CASE: {
            const PLpgSQL_stmt_case* s = (const PLpgSQL_stmt_case*)stmt;
            put_expr(p, M_t_expr, s->t_expr);
            put_ref(p, M_t_varno, s->t_varno);
            open_list(p, M_case_when_list, list_length(s->case_when_list));
            foreach (lc, s->case_when_list) {
                const PLpgSQL_case_when* when = lfirst(lc);
                open_node(p, M_NONE, "PLpgSQL_case_when", TAG_CASE_WHEN);
                put_tree_only(p, M_lineno, when->lineno);
                put_expr(p, M_expr, when->expr);
                put_stmts(p, M_stmts, when->stmts, inner);
                close_node(p, "PLpgSQL_case_when");
            }
            close_list(p, list_length(s->case_when_list));
            put_bool(p, M_have_else, s->have_else);
            put_stmts(p, M_else_stmts, s->else_stmts, inner);
            break;
        }
        case PLPGSQL_STMT_LOOP: {
            const PLpgSQL_stmt_loop* s = (const PLpgSQL_stmt_loop*)stmt;
            put_string(p, M_label, s->label);
            put_stmts(p, M_body, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_WHILE: {
            const PLpgSQL_stmt_while* s = (const PLpgSQL_stmt_while*)stmt;
            put_string(p, M_label, s->label);
            put_expr(p, M_cond, s->cond);
            put_stmts(p, M_body, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_FORI: {
            const PLpgSQL_stmt_fori* s = (const PLpgSQL_stmt_fori*)stmt;
            put_string(p, M_label, s->label);
            put_datum_at(p, M_var, s->var);
            put_expr(p, M_lower, s->lower);
            put_expr(p, M_upper, s->upper);
            put_expr(p, M_step, s->step);
            put_bool(p, M_reverse, s->reverse);
            put_stmts(p, M_body, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_FORS: {
            const PLpgSQL_stmt_fors* s = (const PLpgSQL_stmt_fors*)stmt;
            put_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            put_expr(p, M_query, s->query);
            break;
        }
        case PLPGSQL_STMT_FORC: {
            const PLpgSQL_stmt_forc* s = (const PLpgSQL_stmt_forc*)stmt;
            put_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            put_ref(p, M_curvar, s->curvar);
            put_expr(p, M_argquery, s->argquery);
            break;
        }
        case PLPGSQL_STMT_DYNFORS: {
            const PLpgSQL_stmt_dynfors* s = (const PLpgSQL_stmt_dynfors*)stmt;
            put_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            put_expr(p, M_query, s->query);
            put_exprs(p, M_params, s->params);
            break;
        }
        case PLPGSQL_STMT_FOREACH_A: {
            const PLpgSQL_stmt_foreach_a* s = (const PLpgSQL_stmt_foreach_a*)stmt;
            put_string(p, M_label, s->label);
            put_ref(p, M_varno, s->varno);
            put_int(p, M_slice, s->slice);
            put_expr(p, M_expr, s->expr);
            put_stmts(p, M_body, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_EXIT: {
            const PLpgSQL_stmt_exit* s = (const PLpgSQL_stmt_exit*)stmt;
            put_bool(p, M_is_exit, s->is_exit);
            put_string(p, M_label, s->label);
            put_expr(p, M_cond, s->cond);
            break;
        }
        case PLPGSQL_STMT_RETURN: {
            const PLpgSQL_stmt_return* s = (const PLpgSQL_stmt_return*)stmt;
            put_expr(p, M_expr, s->expr);
            put_ref(p, M_retvarno, s->retvarno);
            break;
        }
        case PLPGSQL_STMT_RETURN_NEXT: {
            const PLpgSQL_stmt_return_next* s = (const PLpgSQL_stmt_return_next*)stmt;
            put_expr(p, M_expr, s->expr);
            put_ref(p, M_retvarno, s->retvarno);
            break;
        }
        case PLPGSQL_STMT_RETURN_QUERY: {
            const PLpgSQL_stmt_return_query* s = (const PLpgSQL_stmt_return_query*)stmt;
            put_expr(p, M_query, s->query);
            put_expr(p, M_dynquery, s->dynquery);
            put_exprs(p, M_params, s->params);
            break;
        }
        case PLPGSQL_STMT_RAISE: {
            const PLpgSQL_stmt_raise* s = (const PLpgSQL_stmt_raise*)stmt;
            put_int(p, M_elog_level, s->elog_level);
            put_string(p, M_condname, s->condname);
            put_string(p, M_message, s->message);
            put_exprs(p, M_params, s->params);
            open_list(p, M_options, list_length(s->options));
            foreach (lc, s->options) {
                const PLpgSQL_raise_option* option = lfirst(lc);
                open_node(p, M_NONE, "PLpgSQL_raise_option", TAG_RAISE_OPTION);
                put_enum(p, M_opt_type, option->opt_type);
                put_expr(p, M_expr, option->expr);
                close_node(p, "PLpgSQL_raise_option");
            }
            close_list(p, list_length(s->options));
            break;
        }
        case PLPGSQL_STMT_ASSERT: {
            const PLpgSQL_stmt_assert* s = (const PLpgSQL_stmt_assert*)stmt;
            put_expr(p, M_cond, s->cond);
            put_expr(p, M_message, s->message);
            break;
        }
        case PLPGSQL_STMT_EXECSQL: {
            const PLpgSQL_stmt_execsql* s = (const PLpgSQL_stmt_execsql*)stmt;
            put_expr(p, M_sqlstmt, s->sqlstmt);
            put_bool(p, M_into, s->into);
            put_bool(p, M_strict, s->strict);
            put_datum_at(p, M_target, s->target);
            break;
        }
        case PLPGSQL_STMT_DYNEXECUTE: {
            const PLpgSQL_stmt_dynexecute* s = (const PLpgSQL_stmt_dynexecute*)stmt;
            put_expr(p, M_query, s->query);
            put_bool(p, M_into, s->into);
            put_bool(p, M_strict, s->strict);
            put_datum_at(p, M_target, s->target);
            put_exprs(p, M_params, s->params);
            break;
        }
        case PLPGSQL_STMT_GETDIAG: {
            const PLpgSQL_stmt_getdiag* s = (const PLpgSQL_stmt_getdiag*)stmt;
            put_bool(p, M_is_stacked, s->is_stacked);
            open_list(p, M_diag_items, list_length(s->diag_items));
            foreach (lc, s->diag_items) {
                const PLpgSQL_diag_item* item = lfirst(lc);
                open_node(p, M_NONE, "PLpgSQL_diag_item", TAG_DIAG_ITEM);
                put_string(p, M_kind, plpgsql_getdiag_kindname(item->kind));
                put_ref(p, M_target, item->target);
                close_node(p, "PLpgSQL_diag_item");
            }
            close_list(p, list_length(s->diag_items));
            break;
        }
        case PLPGSQL_STMT_OPEN: {
            const PLpgSQL_stmt_open* s = (const PLpgSQL_stmt_open*)stmt;
            put_ref(p, M_curvar, s->curvar);
            put_int(p, M_cursor_options, s->cursor_options);
            put_expr(p, M_argquery, s->argquery);
            put_expr(p, M_query, s->query);
            put_expr(p, M_dynquery, s->dynquery);
            put_exprs(p, M_params, s->params);
            break;
        }
        case PLPGSQL_STMT_FETCH: {
            const PLpgSQL_stmt_fetch* s = (const PLpgSQL_stmt_fetch*)stmt;
            put_datum_at(p, M_target, s->target);
            put_ref(p, M_curvar, s->curvar);
            put_enum(p, M_direction, s->direction);
            put_int(p, M_how_many, s->how_many);
            put_expr(p, M_expr, s->expr);
            put_bool(p, M_is_move, s->is_move);
            put_bool(p, M_returns_multiple_rows, s->returns_multiple_rows);
            break;
        }
        case PLPGSQL_STMT_CLOSE:
            put_ref(p, M_curvar, ((const PLpgSQL_stmt_close*)stmt)->curvar);
            break;
        case PLPGSQL_STMT_PERFORM:
            put_expr(p, M_expr, ((const PLpgSQL_stmt_perform*)stmt)->expr);
            break;
        case PLPGSQL_STMT_CALL: {
            const PLpgSQL_stmt_call* s = (const PLpgSQL_stmt_call*)stmt;
            put_expr(p, M_expr, s->expr);
            put_bool(p, M_is_call, s->is_call);
            put_datum_at(p, M_target, s->target);
            break;
        }
        case PLPGSQL_STMT_COMMIT:
            put_bool(p, M_chain, ((const PLpgSQL_stmt_commit*)stmt)->chain);
            break;
        case PLPGSQL_STMT_ROLLBACK:
            put_bool(p, M_chain, ((const PLpgSQL_stmt_rollback*)stmt)->chain);
            break;
        default:
            p->failed = 1;
            break;
    }
    close_node(p, name);
}

/* What the function holds of an option the body does not write: neither
 * value of #variable_conflict or #print_strict_params. */
enum { RESOLVE_UNWRITTEN = PLPGSQL_RESOLVE_COLUMN + 1, STRICT_PARAMS_UNWRITTEN = 2 };

void put_plpgsql_function(Printer* p, const PLpgSQL_function* function, const char* source) {
    int* declared = palloc(sizeof(int) * (function->ndatums > 0 ? (size_t)function->ndatums : 1));
    int count = 0;
    for (int i = 0; i < function->ndatums; i++) {
        const PLpgSQL_datum* datum = function->datums[i];
        declared[i] = datum != NULL && datum_is_met(datum) ? -1 : count++;
    }
    Namespace* names = palloc(sizeof(Namespace));
    names->capacity = 32;
    names->count = 0;
    names->last = NULL;
    names->last_number = 0;
    names->entries = palloc0(sizeof(NamespaceEntry) * (size_t)names->capacity);
    names->items = palloc(sizeof(*names->items) * (size_t)names->capacity);
    p->function = function;
    p->declared = declared;
    p->names = names;
    p->source = source;
    p->source_length = strlen(source);
    WrittenOptions written;
    if (!read_written_options(source, &written)) p->failed = 1;
    open_node(p, M_NONE, "PLpgSQL_function", TAG_FUNCTION);
    put_ref(p, M_new_varno, function->new_varno);
    put_ref(p, M_old_varno, function->old_varno);
    put_ref(p, M_found_varno, function->found_varno);
    put_ref(p, M_out_param_varno, function->out_param_varno);
    put_int(p, M_resolve_option, written.variable_conflict ? (int64_t)function->resolve_option : RESOLVE_UNWRITTEN);
    put_int(p, M_print_strict_params,
            written.print_strict_params ? function->print_strict_params : STRICT_PARAMS_UNWRITTEN);
    put_int(p, M_dump, written.dump);
    if (p->json != NULL) {
        /* Every datum in the order of its number, as libpg_query writes
         * them. */
        json_member(p, M_datums);
        appendStringInfoChar(p->json, '[');
        p->separate = 0;
        for (int i = 0; i < function->ndatums; i++) put_datum(p, M_NONE, function->datums[i], 0);
        appendStringInfoChar(p->json, ']');
        p->separate = 1;
    } else {
        /* The declared datums in their order; those known by what they
         * are as a multiset, each printed apart and summed. */
        uint64_t met_a = 0;
        uint64_t met_b = 0;
        put_int(p, M_datums, function->ndatums);
        for (int i = 0; i < function->ndatums && !p->failed; i++) {
            if (declared[i] >= 0) {
                put_datum(p, M_NONE, function->datums[i], 0);
                continue;
            }
            Printer met;
            start_part(&met, p);
            put_datum(&met, M_NONE, function->datums[i], 0);
            p->failed |= met.failed;
            uint64_t high = 0;
            uint64_t low = 0;
            sink_finish(&met.sink, &high, &low);
            met_a += high;
            met_b += low;
        }
        absorb(p, met_a);
        absorb(p, met_b);
    }
    put_stmt(p, M_action, (const PLpgSQL_stmt*)function->action, 0);
    put_namespace_items(p);
    close_node(p, "PLpgSQL_function");
    /* The walk's own memory goes back at once: a text's bodies are printed
     * in one memory context. */
    pfree(names->entries);
    pfree(names->items);
    pfree(names);
    pfree(declared);
    p->names = NULL;
    p->declared = NULL;
}
