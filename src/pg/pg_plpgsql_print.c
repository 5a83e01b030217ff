/* Fingerprints of compiled PL/pgSQL bodies: a fast first test of whether two
 * bodies read alike, before their parse trees are written out and compared
 * member by member. A body's print holds every member that the tree as
 * libpg_query writes it holds, line numbers aside: each statement's and
 * datum's kind, each member's identity and value, lists in order. Its SQL
 * texts (and type names) are held apart, in the order of the walk, each
 * with a print of the tokens PostgreSQL's scanner reads it as, which is all
 * the grammar sees of it: two texts of the same tokens parse to the same
 * tree, whatever their layout, case and quoting of plain names. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"

// The scanner's interface, then the token codes of the grammar built on it.
// clang-format off
#include "parser/scanner.h"
#include "gram.h"
// clang-format on

/* How deep statements may nest in a body that gets a print: the walk
 * recurses once per level, and a deeper body is left to the comparison of
 * its written tree. */
enum { MAX_DEPTH = 256 };

/* Tags of what is hashed: a statement's kind is STATEMENT plus its
 * cmd_type, a datum's DATUM plus its dtype. */
enum {
    TAG_NULL = 0x1000,
    TAG_STATEMENT = 0x1100,
    TAG_DATUM = 0x1200,
    TAG_EXPR = 0x1300,
    TAG_TYPE,
    TAG_TOKENS,
    TAG_TOKENS_END,
    TAG_ELSIF,
    TAG_CASE_WHEN,
    TAG_EXCEPTION_BLOCK,
    TAG_EXCEPTION,
    TAG_CONDITION,
    TAG_RAISE_OPTION,
    TAG_DIAG_ITEM,
    TAG_FUNCTION,
    TAG_NO_BODY,
    TAG_TYPE_TREE,
    TAG_DECLARED,
    TAG_NO_DATUM,
    TAG_MET,
    TAG_TYPE_REFERENCE,
};

typedef struct Printer {
    HashSink sink;
    int failed;
    PlpgsqlPrintSink* texts;
    /* The function's datums, and each one's place among those that are
     * declared (-1 for one known by what it is: datum_is_met). */
    const PLpgSQL_function* function;
    const int* declared;
} Printer;

static void start_printer(Printer* p, PlpgsqlPrintSink* texts) {
    sink_start(&p->sink);
    p->failed = 0;
    p->texts = texts;
    p->function = NULL;
    p->declared = NULL;
}

static void absorb(Printer* p, uint64_t value) { sink_word(&p->sink, value); }

static void finish(Printer* p, unsigned long long* low, unsigned long long* high) {
    uint64_t h = 0;
    uint64_t l = 0;
    sink_finish(&p->sink, &h, &l);
    *low = l;
    *high = h;
}

static void absorb_bytes(Printer* p, const char* text, size_t length) { sink_bytes(&p->sink, text, length); }

/* A member: its identity (an ordinal within its node), then its value. */
static void hash_int(Printer* p, int member, int64_t value) {
    absorb(p, (uint64_t)member);
    absorb(p, (uint64_t)value);
}

static void hash_string(Printer* p, int member, const char* text) {
    absorb(p, (uint64_t)member);
    if (text == NULL) {
        absorb(p, TAG_NULL);
    } else {
        absorb_bytes(p, text, strlen(text));
    }
}

/* A SQL text as the tokens of PostgreSQL's scanner, set up as the parser
 * sets it up: each token's code, and its value where it has one (the text
 * of a name, constant or operator, the number of an integer or parameter;
 * a keyword is its code). The parser's own look-ahead (NOT, NULLS, WITH,
 * UESCAPE and the like) reads the codes and values alone, so texts of the
 * same tokens parse alike. Comments are no tokens. A text the scanner
 * refuses raises its error. */
static void hash_tokens(Printer* p, const char* text) {
    core_yy_extra_type extra;
    core_YYSTYPE value;
    YYLTYPE location = 0;
    core_yyscan_t scanner = scanner_init(text, &extra, &ScanKeywords, ScanKeywordTokens);
    absorb(p, TAG_TOKENS);
    for (;;) {
        const int token = core_yylex(&value, &location, scanner);
        if (token == 0) break;
        if (token == SQL_COMMENT || token == C_COMMENT) continue;
        absorb(p, (uint64_t)token);
        switch (token) {
            case IDENT:
            case UIDENT:
            case FCONST:
            case SCONST:
            case USCONST:
            case BCONST:
            case XCONST:
            case Op:
                absorb_bytes(p, value.str, strlen(value.str));
                break;
            case ICONST:
            case PARAM:
                absorb(p, (uint64_t)(int64_t)value.ival);
                break;
            default:
                break;
        }
    }
    absorb(p, TAG_TOKENS_END);
    scanner_finish(scanner);
}

/* Whether the text is one word that the grammar reads as a type name of
 * that one part, as written: lower-case letters, digits and underscores,
 * shorter than the longest name, no keyword. */
static int plain_type_word(const char* text) {
    if (!((text[0] >= 'a' && text[0] <= 'z') || text[0] == '_') || strlen(text) >= NAMEDATALEN) return 0;
    for (const char* c = text; *c != '\0'; c++) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_')) return 0;
    }
    return ScanKeywordLookup(text, &ScanKeywords) < 0;
}

/* White space and comments, which PL/pgSQL's scanner passes over, from
 * at; where they end. */
static const char* skip_space(const char* at) {
    for (;;) {
        if (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v') {
            at++;
        } else if (at[0] == '-' && at[1] == '-') {
            while (*at != '\0' && *at != '\n' && *at != '\r') at++;
        } else if (at[0] == '/' && at[1] == '*') {
            int depth = 0;
            do {
                if (at[0] == '/' && at[1] == '*') {
                    depth++;
                    at += 2;
                } else if (at[0] == '*' && at[1] == '/') {
                    depth--;
                    at += 2;
                } else if (*at == '\0') {
                    return at;
                } else {
                    at++;
                }
            } while (depth > 0);
        } else {
            return at;
        }
    }
}

static int ident_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

static int ident_char(unsigned char c) { return ident_start(c) || (c >= '0' && c <= '9') || c == '$'; }

/* Whether the word at at is the keyword (in lower case), in any case. */
static int is_word(const char* at, const char* keyword) {
    for (; *keyword != '\0'; at++, keyword++) {
        const char c = *at >= 'A' && *at <= 'Z' ? (char)(*at - 'A' + 'a') : *at;
        if (c != *keyword) return 0;
    }
    return !ident_char((unsigned char)*at);
}

/* One name as the scanner reads it, at *at, written to out with its NUL:
 * unquoted with its ASCII letters in lower case, quoted as written inside
 * its quotes. Its length, or -1 for no name or one the server would cut
 * short. */
static long read_name(const char** at, char* out) {
    const char* c = *at;
    long length = 0;
    if (*c == '"') {
        for (c++;; c++) {
            if (*c == '\0') return -1;
            if (*c == '"') {
                if (c[1] != '"') break;
                c++;
            }
            out[length++] = *c;
        }
        c++;
    } else if (ident_start((unsigned char)*c)) {
        for (; ident_char((unsigned char)*c); c++) out[length++] = *c >= 'A' && *c <= 'Z' ? (char)(*c - 'A' + 'a') : *c;
    }
    if (length == 0 || length >= NAMEDATALEN) return -1;
    out[length] = '\0';
    *at = c;
    return length;
}

int brax_plpgsql_type_reference(const char* text, char* out, unsigned long* length) {
    const char* at = skip_space(text);
    unsigned long written = 0;
    for (;;) {
        const long name = read_name(&at, out + written);
        if (name < 0) return 0;
        written += (unsigned long)name + 1;
        at = skip_space(at);
        if (*at != '.') break;
        at = skip_space(at + 1);
    }
    if (*at != '%') return 0;
    at = skip_space(at + 1);
    int kind = 0;
    if (is_word(at, "type")) {
        kind = 1;
        at += 4;
    } else if (is_word(at, "rowtype")) {
        kind = 2;
        at += 7;
    }
    if (kind == 0 || *skip_space(at) != '\0') return 0;
    *length = written;
    return kind;
}

/* A %TYPE or %ROWTYPE reference by the names PL/pgSQL reads in it (a
 * keyword among them quoted or not); 0 when the text is none. */
static int absorb_type_reference(Printer* p, const char* text) {
    char* names = palloc(strlen(text) + 1);
    unsigned long length = 0;
    const int kind = brax_plpgsql_type_reference(text, names, &length);
    if (kind == 0) return 0;
    absorb(p, TAG_TYPE_REFERENCE);
    absorb(p, (uint64_t)kind);
    absorb_bytes(p, names, length);
    return 1;
}

/* The type name's tree hashed with the keyword-type rule; 0 when it
 * cannot be. */
static int absorb_type_tree(Printer* p, const TypeName* type, int (*keyword_type)(const char* name)) {
    unsigned long long high = 0;
    unsigned long long low = 0;
    if (!hash_type_name_tree(type, keyword_type, &high, &low)) return 0;
    absorb(p, TAG_TYPE_TREE);
    absorb(p, high);
    absorb(p, low);
    return 1;
}

/* A datum's type name, the text as written (or as the compile wrote a
 * parameter's type out): with keyword_type, by its parse as a type name
 * (integer and int4 alike); otherwise, or when it is no type name, by its
 * tokens, as an expression's text. */
static void hash_type_name(Printer* p, const char* text, int (*keyword_type)(const char* name)) {
    volatile int parsed = 0;
    if (absorb_type_reference(p, text)) return;
    if (keyword_type != NULL && plain_type_word(text)) {
        /* What the grammar builds for it, without the parse. */
        if (absorb_type_tree(p, makeTypeName((char*)text), keyword_type)) return;
    }
    if (keyword_type != NULL) {
        MemoryContext context = CurrentMemoryContext;
        ErrorContextCallback* error_context = error_context_stack;
        PG_TRY();
        {
            List* trees = raw_parser(text, RAW_PARSE_TYPE_NAME);
            if (list_length(trees) == 1 && IsA(linitial(trees), TypeName))
                parsed = absorb_type_tree(p, linitial(trees), keyword_type);
        }
        PG_CATCH();
        {
            /* Memory that ran out is the guard's to report; a text that is
             * no type name goes by its tokens. */
            MemoryContextSwitchTo(context);
            error_context_stack = error_context;
            if (handling_exhaustion()) PG_RE_THROW();
            FlushErrorState();
        }
        PG_END_TRY();
    }
    if (!parsed) hash_tokens(p, text);
}

/* A SQL text of the body (mode as the parser's parseMode; a type name
 * TEXT_TYPE_NAME) goes to the list with the print of its tokens; the
 * body's print has a mark in its place. */
static void add_text(Printer* p, const char* text, int mode) {
    PlpgsqlPrintSink* texts = p->texts;
    absorb(p, TAG_TOKENS);
    absorb(p, (uint64_t)mode);
    if (texts->status != BRAX_PG_OK) return;
    Printer tokens;
    start_printer(&tokens, NULL);
    if (mode == BRAX_PLPGSQL_TYPE_NAME) {
        hash_type_name(&tokens, text, texts->keyword_type);
    } else {
        hash_tokens(&tokens, text);
    }
    const size_t length = strlen(text);
    if (!(texts->count & (texts->count + 1))) {
        /* count + 1 is a power of two: room for as many again. */
        BraxPlpgsqlText* items = realloc(texts->items, (2 * texts->count + 1) * sizeof *items);
        if (items == NULL) {
            texts->status = BRAX_PG_OUT_OF_MEMORY;
            return;
        }
        texts->items = items;
    }
    if (texts->length + length + 1 > texts->capacity) {
        const size_t capacity = 2 * (texts->length + length + 1);
        char* grown = realloc(texts->texts, capacity);
        if (grown == NULL) {
            texts->status = BRAX_PG_OUT_OF_MEMORY;
            return;
        }
        texts->texts = grown;
        texts->capacity = capacity;
    }
    memcpy(texts->texts + texts->length, text, length + 1);
    BraxPlpgsqlText* item = &texts->items[texts->count++];
    finish(&tokens, &item->low, &item->high);
    item->mode = mode;
    item->offset = texts->length;
    item->length = length;
    texts->length += length + 1;
}

static void hash_type(Printer* p, int member, const PLpgSQL_type* type) {
    absorb(p, (uint64_t)member);
    if (type == NULL) {
        absorb(p, TAG_NULL);
        return;
    }
    absorb(p, TAG_TYPE);
    if (type->typname == NULL) {
        absorb(p, TAG_NULL);
    } else {
        add_text(p, type->typname, BRAX_PLPGSQL_TYPE_NAME);
    }
}

static void hash_expr(Printer* p, int member, const PLpgSQL_expr* expr) {
    absorb(p, (uint64_t)member);
    if (expr == NULL) {
        absorb(p, TAG_NULL);
        return;
    }
    absorb(p, TAG_EXPR);
    if (expr->query == NULL) {
        hash_int(p, 1, expr->parseMode);
        absorb(p, TAG_NULL);
    } else {
        add_text(p, expr->query, (int)expr->parseMode);
    }
}

static void hash_exprs(Printer* p, int member, const List* exprs) {
    ListCell* lc;
    hash_int(p, member, list_length(exprs));
    foreach (lc, exprs) hash_expr(p, 0, lfirst(lc));
}

/* What the variants of PLpgSQL_variable share. */
static void hash_variable_head(Printer* p, const PLpgSQL_variable* variable) {
    hash_string(p, 1, variable->refname);
    hash_int(p, 2, variable->isconst);
    hash_int(p, 3, variable->notnull);
    hash_expr(p, 4, variable->default_val);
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

static void hash_ref_at(Printer* p, int dno, int depth);

/* A datum known by what it is. */
static void hash_met_datum(Printer* p, const PLpgSQL_datum* datum, int depth) {
    absorb(p, TAG_MET + (uint64_t)datum->dtype);
    if (datum->dtype == PLPGSQL_DTYPE_RECFIELD) {
        const PLpgSQL_recfield* field = (const PLpgSQL_recfield*)datum;
        hash_string(p, 1, field->fieldname);
        hash_ref_at(p, field->recparentno, depth + 1);
        return;
    }
    const PLpgSQL_row* row = (const PLpgSQL_row*)datum;
    hash_string(p, 1, row->refname);
    hash_int(p, 2, row->isconst);
    hash_int(p, 3, row->notnull);
    hash_int(p, 4, row->nfields);
    for (int i = 0; i < row->nfields; i++) {
        hash_string(p, 5, row->fieldnames != NULL ? row->fieldnames[i] : NULL);
        hash_ref_at(p, row->varnos != NULL ? row->varnos[i] : -1, depth + 1);
    }
}

/* A reference to the datum numbered dno: what the datum is, not its
 * number. */
static void hash_ref_at(Printer* p, int dno, int depth) {
    const PLpgSQL_function* function = p->function;
    if (function == NULL || dno < 0 || dno >= function->ndatums || function->datums[dno] == NULL) {
        absorb(p, TAG_NO_DATUM);
        absorb(p, (uint64_t)(int64_t)dno);
    } else if (p->declared[dno] >= 0) {
        absorb(p, TAG_DECLARED);
        absorb(p, (uint64_t)p->declared[dno]);
    } else if (depth >= MAX_DATUM_DEPTH) {
        p->failed = 1;
    } else {
        hash_met_datum(p, function->datums[dno], depth);
    }
}

static void hash_ref(Printer* p, int member, int dno) {
    absorb(p, (uint64_t)member);
    hash_ref_at(p, dno, 0);
}

/* A declared datum's members (one known by what it is has its own). */
static void hash_datum(Printer* p, const PLpgSQL_datum* datum) {
    if (datum == NULL) {
        absorb(p, TAG_NULL);
        return;
    }
    absorb(p, TAG_DATUM + (uint64_t)datum->dtype);
    switch (datum->dtype) {
        case PLPGSQL_DTYPE_VAR:
        case PLPGSQL_DTYPE_PROMISE: {
            const PLpgSQL_var* var = (const PLpgSQL_var*)datum;
            hash_variable_head(p, (const PLpgSQL_variable*)var);
            hash_type(p, 5, var->datatype);
            hash_expr(p, 6, var->cursor_explicit_expr);
            hash_ref(p, 7, var->cursor_explicit_argrow);
            hash_int(p, 8, var->cursor_options);
            hash_int(p, 9, var->promise);
            break;
        }
        case PLPGSQL_DTYPE_REC: {
            const PLpgSQL_rec* rec = (const PLpgSQL_rec*)datum;
            hash_variable_head(p, (const PLpgSQL_variable*)rec);
            hash_type(p, 5, rec->datatype);
            break;
        }
        default:
            p->failed = 1;
            break;
    }
}

/* A datum a statement refers to, by what it is. */
static void hash_datum_at(Printer* p, int member, const void* datum) {
    if (datum == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, TAG_NULL);
        return;
    }
    hash_ref(p, member, ((const PLpgSQL_datum*)datum)->dno);
}

static void hash_stmt(Printer* p, const PLpgSQL_stmt* stmt, int depth);

static void hash_stmts(Printer* p, int member, const List* stmts, int depth) {
    ListCell* lc;
    hash_int(p, member, list_length(stmts));
    foreach (lc, stmts) {
        if (p->failed) return;
        hash_stmt(p, lfirst(lc), depth);
    }
}

static void hash_exceptions(Printer* p, int member, const PLpgSQL_exception_block* block, int depth) {
    ListCell* lc;
    absorb(p, (uint64_t)member);
    if (block == NULL) {
        absorb(p, TAG_NULL);
        return;
    }
    absorb(p, TAG_EXCEPTION_BLOCK);
    hash_ref(p, 1, block->sqlstate_varno);
    hash_ref(p, 2, block->sqlerrm_varno);
    hash_int(p, 3, list_length(block->exc_list));
    foreach (lc, block->exc_list) {
        const PLpgSQL_exception* exception = lfirst(lc);
        absorb(p, TAG_EXCEPTION);
        for (const PLpgSQL_condition* c = exception->conditions; c != NULL; c = c->next) {
            absorb(p, TAG_CONDITION);
            hash_int(p, 1, c->sqlerrstate);
            hash_string(p, 2, c->condname);
        }
        absorb(p, TAG_NULL);
        hash_stmts(p, 4, exception->action, depth);
    }
}

/* The members of the statements that loop over a query. */
static void hash_forq_head(Printer* p, const PLpgSQL_stmt_forq* loop, int depth) {
    hash_string(p, 1, loop->label);
    hash_datum_at(p, 2, loop->var);
    hash_stmts(p, 3, loop->body, depth);
}

static void hash_stmt(Printer* p, const PLpgSQL_stmt* stmt, int depth) {
    ListCell* lc;
    if (stmt == NULL) {
        absorb(p, TAG_NULL);
        return;
    }
    if (depth >= MAX_DEPTH) {
        p->failed = 1;
        return;
    }
    const int inner = depth + 1;
    absorb(p, TAG_STATEMENT + (uint64_t)stmt->cmd_type);
    switch (stmt->cmd_type) {
        case PLPGSQL_STMT_BLOCK: {
            const PLpgSQL_stmt_block* s = (const PLpgSQL_stmt_block*)stmt;
            hash_string(p, 1, s->label);
            hash_stmts(p, 2, s->body, inner);
            hash_int(p, 3, s->n_initvars);
            for (int i = 0; i < s->n_initvars; i++) hash_ref(p, 0, s->initvarnos[i]);
            hash_exceptions(p, 4, s->exceptions, inner);
            break;
        }
        case PLPGSQL_STMT_ASSIGN: {
            const PLpgSQL_stmt_assign* s = (const PLpgSQL_stmt_assign*)stmt;
            hash_ref(p, 1, s->varno);
            hash_expr(p, 2, s->expr);
            break;
        }
        case PLPGSQL_STMT_IF: {
            const PLpgSQL_stmt_if* s = (const PLpgSQL_stmt_if*)stmt;
            hash_expr(p, 1, s->cond);
            hash_stmts(p, 2, s->then_body, inner);
            hash_int(p, 3, list_length(s->elsif_list));
            foreach (lc, s->elsif_list) {
                const PLpgSQL_if_elsif* elsif = lfirst(lc);
                absorb(p, TAG_ELSIF);
                hash_expr(p, 1, elsif->cond);
                hash_stmts(p, 2, elsif->stmts, inner);
            }
            hash_stmts(p, 4, s->else_body, inner);
            break;
        }
        case PLPGSQL_STMT_CASE: {
            const PLpgSQL_stmt_case* s = (const PLpgSQL_stmt_case*)stmt;
            hash_expr(p, 1, s->t_expr);
            hash_ref(p, 2, s->t_varno);
            hash_int(p, 3, list_length(s->case_when_list));
            foreach (lc, s->case_when_list) {
                const PLpgSQL_case_when* when = lfirst(lc);
                absorb(p, TAG_CASE_WHEN);
                hash_expr(p, 1, when->expr);
                hash_stmts(p, 2, when->stmts, inner);
            }
            hash_int(p, 4, s->have_else);
            hash_stmts(p, 5, s->else_stmts, inner);
            break;
        }
        case PLPGSQL_STMT_LOOP: {
            const PLpgSQL_stmt_loop* s = (const PLpgSQL_stmt_loop*)stmt;
            hash_string(p, 1, s->label);
            hash_stmts(p, 2, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_WHILE: {
            const PLpgSQL_stmt_while* s = (const PLpgSQL_stmt_while*)stmt;
            hash_string(p, 1, s->label);
            hash_expr(p, 2, s->cond);
            hash_stmts(p, 3, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_FORI: {
            const PLpgSQL_stmt_fori* s = (const PLpgSQL_stmt_fori*)stmt;
            hash_string(p, 1, s->label);
            hash_datum_at(p, 2, s->var);
            hash_expr(p, 3, s->lower);
            hash_expr(p, 4, s->upper);
            hash_expr(p, 5, s->step);
            hash_int(p, 6, s->reverse);
            hash_stmts(p, 7, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_FORS: {
            const PLpgSQL_stmt_fors* s = (const PLpgSQL_stmt_fors*)stmt;
            hash_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            hash_expr(p, 4, s->query);
            break;
        }
        case PLPGSQL_STMT_FORC: {
            const PLpgSQL_stmt_forc* s = (const PLpgSQL_stmt_forc*)stmt;
            hash_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            hash_ref(p, 4, s->curvar);
            hash_expr(p, 5, s->argquery);
            break;
        }
        case PLPGSQL_STMT_DYNFORS: {
            const PLpgSQL_stmt_dynfors* s = (const PLpgSQL_stmt_dynfors*)stmt;
            hash_forq_head(p, (const PLpgSQL_stmt_forq*)s, inner);
            hash_expr(p, 4, s->query);
            hash_exprs(p, 5, s->params);
            break;
        }
        case PLPGSQL_STMT_FOREACH_A: {
            const PLpgSQL_stmt_foreach_a* s = (const PLpgSQL_stmt_foreach_a*)stmt;
            hash_string(p, 1, s->label);
            hash_ref(p, 2, s->varno);
            hash_int(p, 3, s->slice);
            hash_expr(p, 4, s->expr);
            hash_stmts(p, 5, s->body, inner);
            break;
        }
        case PLPGSQL_STMT_EXIT: {
            const PLpgSQL_stmt_exit* s = (const PLpgSQL_stmt_exit*)stmt;
            hash_int(p, 1, s->is_exit);
            hash_string(p, 2, s->label);
            hash_expr(p, 3, s->cond);
            break;
        }
        case PLPGSQL_STMT_RETURN: {
            const PLpgSQL_stmt_return* s = (const PLpgSQL_stmt_return*)stmt;
            hash_expr(p, 1, s->expr);
            hash_ref(p, 2, s->retvarno);
            break;
        }
        case PLPGSQL_STMT_RETURN_NEXT: {
            const PLpgSQL_stmt_return_next* s = (const PLpgSQL_stmt_return_next*)stmt;
            hash_expr(p, 1, s->expr);
            hash_ref(p, 2, s->retvarno);
            break;
        }
        case PLPGSQL_STMT_RETURN_QUERY: {
            const PLpgSQL_stmt_return_query* s = (const PLpgSQL_stmt_return_query*)stmt;
            hash_expr(p, 1, s->query);
            hash_expr(p, 2, s->dynquery);
            hash_exprs(p, 3, s->params);
            break;
        }
        case PLPGSQL_STMT_RAISE: {
            const PLpgSQL_stmt_raise* s = (const PLpgSQL_stmt_raise*)stmt;
            hash_int(p, 1, s->elog_level);
            hash_string(p, 2, s->condname);
            hash_string(p, 3, s->message);
            hash_exprs(p, 4, s->params);
            hash_int(p, 5, list_length(s->options));
            foreach (lc, s->options) {
                const PLpgSQL_raise_option* option = lfirst(lc);
                absorb(p, TAG_RAISE_OPTION);
                hash_int(p, 1, option->opt_type);
                hash_expr(p, 2, option->expr);
            }
            break;
        }
        case PLPGSQL_STMT_ASSERT: {
            const PLpgSQL_stmt_assert* s = (const PLpgSQL_stmt_assert*)stmt;
            hash_expr(p, 1, s->cond);
            hash_expr(p, 2, s->message);
            break;
        }
        case PLPGSQL_STMT_EXECSQL: {
            const PLpgSQL_stmt_execsql* s = (const PLpgSQL_stmt_execsql*)stmt;
            hash_expr(p, 1, s->sqlstmt);
            hash_int(p, 2, s->into);
            hash_int(p, 3, s->strict);
            hash_datum_at(p, 4, s->target);
            break;
        }
        case PLPGSQL_STMT_DYNEXECUTE: {
            const PLpgSQL_stmt_dynexecute* s = (const PLpgSQL_stmt_dynexecute*)stmt;
            hash_expr(p, 1, s->query);
            hash_int(p, 2, s->into);
            hash_int(p, 3, s->strict);
            hash_datum_at(p, 4, s->target);
            hash_exprs(p, 5, s->params);
            break;
        }
        case PLPGSQL_STMT_GETDIAG: {
            const PLpgSQL_stmt_getdiag* s = (const PLpgSQL_stmt_getdiag*)stmt;
            hash_int(p, 1, s->is_stacked);
            hash_int(p, 2, list_length(s->diag_items));
            foreach (lc, s->diag_items) {
                const PLpgSQL_diag_item* item = lfirst(lc);
                absorb(p, TAG_DIAG_ITEM);
                hash_int(p, 1, item->kind);
                hash_ref(p, 2, item->target);
            }
            break;
        }
        case PLPGSQL_STMT_OPEN: {
            const PLpgSQL_stmt_open* s = (const PLpgSQL_stmt_open*)stmt;
            hash_ref(p, 1, s->curvar);
            hash_int(p, 2, s->cursor_options);
            hash_expr(p, 3, s->argquery);
            hash_expr(p, 4, s->query);
            hash_expr(p, 5, s->dynquery);
            hash_exprs(p, 6, s->params);
            break;
        }
        case PLPGSQL_STMT_FETCH: {
            const PLpgSQL_stmt_fetch* s = (const PLpgSQL_stmt_fetch*)stmt;
            hash_datum_at(p, 1, s->target);
            hash_ref(p, 2, s->curvar);
            hash_int(p, 3, s->direction);
            hash_int(p, 4, s->how_many);
            hash_expr(p, 5, s->expr);
            hash_int(p, 6, s->is_move);
            hash_int(p, 7, s->returns_multiple_rows);
            break;
        }
        case PLPGSQL_STMT_CLOSE:
            hash_ref(p, 1, ((const PLpgSQL_stmt_close*)stmt)->curvar);
            break;
        case PLPGSQL_STMT_PERFORM:
            hash_expr(p, 1, ((const PLpgSQL_stmt_perform*)stmt)->expr);
            break;
        case PLPGSQL_STMT_CALL: {
            const PLpgSQL_stmt_call* s = (const PLpgSQL_stmt_call*)stmt;
            hash_expr(p, 1, s->expr);
            hash_int(p, 2, s->is_call);
            hash_datum_at(p, 3, s->target);
            break;
        }
        case PLPGSQL_STMT_COMMIT:
            hash_int(p, 1, ((const PLpgSQL_stmt_commit*)stmt)->chain);
            break;
        case PLPGSQL_STMT_ROLLBACK:
            hash_int(p, 1, ((const PLpgSQL_stmt_rollback*)stmt)->chain);
            break;
        default:
            /* A kind this walk does not know has no print. */
            p->failed = 1;
            break;
    }
}

static void hash_function(Printer* p, const PLpgSQL_function* function) {
    int* declared = palloc(sizeof(int) * (function->ndatums > 0 ? (size_t)function->ndatums : 1));
    int count = 0;
    for (int i = 0; i < function->ndatums; i++) {
        const PLpgSQL_datum* datum = function->datums[i];
        declared[i] = datum != NULL && datum_is_met(datum) ? -1 : count++;
    }
    p->function = function;
    p->declared = declared;
    absorb(p, TAG_FUNCTION);
    hash_ref(p, 1, function->new_varno);
    hash_ref(p, 2, function->old_varno);
    hash_ref(p, 3, function->found_varno);
    hash_ref(p, 4, function->out_param_varno);
    hash_int(p, 5, function->ndatums);
    /* The declared datums in their order; those known by what they are as
     * a multiset, each printed apart and summed. */
    uint64_t met_a = 0;
    uint64_t met_b = 0;
    for (int i = 0; i < function->ndatums && !p->failed; i++) {
        if (declared[i] >= 0) {
            hash_datum(p, function->datums[i]);
            continue;
        }
        Printer met;
        start_printer(&met, p->texts);
        met.function = p->function;
        met.declared = p->declared;
        hash_met_datum(&met, function->datums[i], 0);
        p->failed |= met.failed;
        uint64_t high = 0;
        uint64_t low = 0;
        sink_finish(&met.sink, &high, &low);
        met_a += high;
        met_b += low;
    }
    absorb(p, met_a);
    absorb(p, met_b);
    absorb(p, 6);
    hash_stmt(p, (const PLpgSQL_stmt*)function->action, 0);
}

void print_plpgsql_body(PlpgsqlPrintSink* sink, const PLpgSQL_function* function, int statement) {
    if (sink->status != BRAX_PG_OK) return;
    BraxPlpgsqlPrints* out = sink->out;
    const unsigned long first_text = sink->count;
    volatile Printer printer;
    start_printer((Printer*)&printer, sink);
    if (function != NULL) {
        /* An error of the scanner's is no verdict on the body, which
         * compiled: the body has no print. Memory that ran out goes on to
         * the guard. */
        MemoryContext context = CurrentMemoryContext;
        ErrorContextCallback* error_context = error_context_stack;
        PG_TRY();
        { hash_function((Printer*)&printer, function); }
        PG_CATCH();
        {
            MemoryContextSwitchTo(context);
            error_context_stack = error_context;
            if (handling_exhaustion()) PG_RE_THROW();
            FlushErrorState();
            printer.failed = 1;
        }
        PG_END_TRY();
    } else {
        absorb((Printer*)&printer, TAG_NO_BODY);
    }
    if (printer.failed) {
        sink->status = BRAX_PG_ERROR;
        return;
    }
    if (sink->status != BRAX_PG_OK) return;
    if (!(out->count & (out->count + 1))) {
        BraxPlpgsqlPrint* grown = realloc(out->prints, (2 * out->count + 1) * sizeof *grown);
        if (grown == NULL) {
            sink->status = BRAX_PG_OUT_OF_MEMORY;
            return;
        }
        out->prints = grown;
    }
    BraxPlpgsqlPrint* print = &out->prints[out->count++];
    finish((Printer*)&printer, &print->low, &print->high);
    print->statement = statement;
    print->first_text = first_text;
    print->text_count = sink->count - first_text;
}

int finish_plpgsql_prints(PlpgsqlPrintSink* sink) {
    BraxPlpgsqlPrints* out = sink->out;
    out->texts = sink->items;
    out->text_count = sink->count;
    out->text = sink->texts;
    sink->items = NULL;
    sink->texts = NULL;
    if (sink->status != BRAX_PG_OK) brax_pg_free_plpgsql_prints(out);
    return sink->status;
}

typedef struct PrintsCall {
    const char* input;
    PlpgsqlPrintSink* sink;
    int status;
} PrintsCall;

static void prints_call(void* argument) {
    PrintsCall* call = argument;
    MemoryContext ctx = pg_query_enter_memory_context();
    PgQueryInternalParsetreeAndError result = pg_query_raw_parse(call->input, 0);
    free(result.stderr_buffer);
    if (result.error != NULL) {
        call->status = raw_parse_error(result.error, NULL);
    } else {
        ListCell* lc;
        int statement = 0;
        foreach (lc, result.tree) {
            PLpgSQL_function* function = NULL;
            /* The body's SQL is compared here, not checked, so it is not
             * parsed on the way: a text that pairs off with one of the
             * formatted side, whose compile checked it, by the same tokens
             * parses as that one does. */
            if (compile_statement_body(lfirst(lc), &function, 0)) print_plpgsql_body(call->sink, function, statement);
            statement++;
        }
    }
    pg_query_exit_memory_context(ctx);
}

void brax_pg_free_plpgsql_prints(BraxPlpgsqlPrints* prints) {
    free(prints->prints);
    free(prints->texts);
    free(prints->text);
    memset(prints, 0, sizeof *prints);
}

int brax_pg_plpgsql_prints(const char* input, BraxPlpgsqlPrints* prints, int (*keyword_type)(const char* name)) {
    memset(prints, 0, sizeof *prints);
    PlpgsqlPrintSink sink = {prints, NULL, 0, NULL, 0, 0, BRAX_PG_OK, keyword_type};
    PrintsCall call = {input, &sink, BRAX_PG_OK};
    int status = run_guarded(prints_call, &call, NULL);
    if (status == BRAX_PG_OK) status = call.status;
    if (status != BRAX_PG_OK && sink.status == BRAX_PG_OK) sink.status = status;
    return finish_plpgsql_prints(&sink);
}
