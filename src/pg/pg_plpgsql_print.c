/* Compiled PL/pgSQL bodies as the meaning check compares them, from one walk
 * over the compiled function (pg_plpgsql_walk.c) that either hashes it or
 * writes it out: here, the printer that does either with each member the
 * walk hands it, the list of the body's texts with the print of each, and
 * the calls that make the prints and the tree.
 *
 * The print is a fast first test of whether two bodies read alike: each
 * statement's and datum's kind, each member's identity and value, lists in
 * order, line numbers aside. Its SQL texts (and type names) are held apart,
 * in the order of the walk, each with a print of the tokens PostgreSQL's
 * scanner reads it as, which is all the grammar sees of it: two texts of
 * the same tokens parse to the same tree, whatever their layout, case and
 * quoting of plain names.
 *
 * The tree is the full comparison's: the same members written as JSON, in
 * the form of libpg_query's own writer of a compiled body (its members,
 * named as it names them, line numbers and a record's number included),
 * with what that writer leaves out and the print holds written beside
 * them. So the two never see different members: a member the walk reaches
 * is in both. */
#include <stdlib.h>
#include <string.h>

#include "pg_plpgsql_print_internal.h"

// The scanner's interface, then the token codes of the grammar built on it.
// clang-format off
#include "parser/scanner.h"
#include "gram.h"
// clang-format on

/* How deep statements may nest in a body that gets a print: the walk
 * recurses once per level, and a deeper body is left to the comparison of
 * its written tree. Writing the tree, the walk follows the compile as deep
 * as it went: the parse of such a body ran on a stack sized by its text. */
enum { MAX_DEPTH = 256, MAX_TREE_DEPTH = 1 << 20 };

#define MEMBER_NAME(name) #name,
static const char* const member_names[] = {"", PLPGSQL_MEMBERS(MEMBER_NAME)};

void start_printer(Printer* p, PlpgsqlPrintSink* texts) {
    sink_start(&p->sink);
    p->failed = 0;
    p->texts = texts;
    p->function = NULL;
    p->declared = NULL;
    p->names = NULL;
    p->source = NULL;
    p->source_length = 0;
    p->json = NULL;
    p->separate = 0;
    p->max_depth = MAX_DEPTH;
}

void start_part(Printer* part, const Printer* p) {
    start_printer(part, p->texts);
    part->function = p->function;
    part->declared = p->declared;
    part->names = p->names;
    part->source = p->source;
    part->source_length = p->source_length;
}

static void finish(Printer* p, unsigned long long* low, unsigned long long* high) {
    uint64_t h = 0;
    uint64_t l = 0;
    sink_finish(&p->sink, &h, &l);
    *low = l;
    *high = h;
}

/* The text as a JSON string, escaped as PostgreSQL's JSON writer escapes. */
static void append_json_string(StringInfo out, const char* text) {
    static const char escaped[] = "\b\f\n\r\t\"\\";
    static const char escapes[] = "bfnrt\"\\";
    appendStringInfoChar(out, '"');
    for (const char* c = text; *c != '\0'; c++) {
        const char* escape = strchr(escaped, *c);
        if (escape != NULL) {
            appendStringInfoChar(out, '\\');
            appendStringInfoChar(out, escapes[escape - escaped]);
        } else if ((unsigned char)*c < ' ') {
            appendStringInfo(out, "\\u%04x", (int)*c);
        } else {
            appendStringInfoChar(out, *c);
        }
    }
    appendStringInfoChar(out, '"');
}

/* The tree's next member (or element, for M_NONE): its separator and
 * name. */
void json_member(Printer* p, Member member) {
    if (p->separate) appendStringInfoChar(p->json, ',');
    p->separate = 1;
    if (member != M_NONE) appendStringInfo(p->json, "\"%s\":", member_names[member]);
}

/* The tree's side of the members below, out of the print's way. */
__attribute__((noinline)) void json_number(Printer* p, Member member, int64_t value) {
    json_member(p, member);
    appendStringInfo(p->json, "%lld", (long long)value);
}

__attribute__((noinline)) void json_string(Printer* p, Member member, const char* text) {
    json_member(p, member);
    append_json_string(p->json, text);
}

__attribute__((noinline)) void json_open(Printer* p, Member member, const char* type, char bracket) {
    json_member(p, member);
    if (type != NULL) appendStringInfo(p->json, "{\"%s\":", type);
    appendStringInfoChar(p->json, bracket);
    p->separate = 0;
}

__attribute__((noinline)) void json_close(Printer* p, const char* closing) {
    appendStringInfoString(p->json, closing);
    p->separate = 1;
}

__attribute__((noinline)) void json_true(Printer* p, Member member) {
    json_member(p, member);
    appendStringInfoString(p->json, "true");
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

static void absorb_written_token(void* context, int code, const char* text, size_t length) {
    Printer* p = context;
    absorb(p, (uint64_t)code);
    absorb_bytes(p, text, length);
}

/* A text that PL/pgSQL hands on as it is (a declared type that is no type
 * name: template text, say): its tokens as written, quotes and case
 * included, white space and comments aside. */
static void hash_written_tokens(Printer* p, const char* text) {
    absorb(p, TAG_WRITTEN);
    each_written_token(text, absorb_written_token, p);
    absorb(p, TAG_TOKENS_END);
}

/* A %TYPE or %ROWTYPE reference by the names PL/pgSQL reads in it (a
 * keyword among them quoted or not); 0 when the text is none. */
static int absorb_type_reference(Printer* p, const char* text) {
    char* names = palloc(strlen(text) + 1);
    unsigned long length = 0;
    const int kind = brax_plpgsql_type_reference(text, names, &length);
    if (kind != 0) {
        absorb(p, TAG_TYPE_REFERENCE);
        absorb(p, (uint64_t)kind);
        absorb_bytes(p, names, length);
    }
    pfree(names);
    return kind != 0;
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

static int no_keyword_types(const char* name) {
    (void)name;
    return 0;
}

/* A datum's declared type, the text as written (or as the compile wrote a
 * parameter's type out), as PL/pgSQL reads it: a reference by the names in
 * it; a type name by its parse (with keyword_type, integer and int4 alike),
 * or by its tokens when it is nested too deep to hash; any other text as
 * written, which PL/pgSQL hands on as it is. */
static void hash_type_name(Printer* p, const char* text, int (*keyword_type)(const char* name)) {
    if (absorb_type_reference(p, text)) return;
    const TypeName* type = parsed_type_name(text);
    if (type == NULL) {
        hash_written_tokens(p, text);
    } else if (!absorb_type_tree(p, type, keyword_type != NULL ? keyword_type : no_keyword_types)) {
        hash_tokens(p, text);
    }
}

/* The room the list of texts starts with: the texts of most bodies, and
 * their bytes. A power of two. */
enum { FIRST_TEXTS = 32, FIRST_TEXT_BYTES = 2048 };

/* How many of the texts put last are looked through for the one at hand:
 * a body names the same types and writes the same short expressions again
 * and again, mostly not far apart. */
enum { RECENT_TEXTS = 32 };

/* One of the last texts put, of the same mode and bytes as text, whose
 * print is the one text would get (the print of a text is made of its
 * bytes and mode alone); NULL when there is none. */
static const BraxPlpgsqlText* same_recent_text(const PlpgsqlPrintSink* texts, const char* text, size_t length,
                                               int mode) {
    const unsigned long first = texts->count > RECENT_TEXTS ? texts->count - RECENT_TEXTS : 0;
    for (unsigned long i = texts->count; i-- > first;) {
        const BraxPlpgsqlText* item = &texts->items[i];
        if (item->length == length && item->mode == mode && memcmp(texts->texts + item->offset, text, length) == 0)
            return item;
    }
    return NULL;
}

void put_text(Printer* p, Member member, const char* text, int mode) {
    if (p->json != NULL) {
        put_string(p, member, text);
        return;
    }
    PlpgsqlPrintSink* texts = p->texts;
    absorb(p, (uint64_t)member);
    absorb(p, TAG_TOKENS);
    absorb(p, (uint64_t)mode);
    if (texts->status != BRAX_PG_OK) return;
    const size_t length = strlen(text);
    /* Copied out: the list may move as it grows. */
    const BraxPlpgsqlText* recent = same_recent_text(texts, text, length, mode);
    const int same = recent != NULL;
    const unsigned long long same_low = same ? recent->low : 0;
    const unsigned long long same_high = same ? recent->high : 0;
    Printer tokens;
    if (!same) {
        start_printer(&tokens, NULL);
        if (mode == BRAX_PLPGSQL_TYPE_NAME) {
            hash_type_name(&tokens, text, texts->keyword_type);
        } else {
            hash_tokens(&tokens, text);
        }
    }
    if (texts->count == 0 || (texts->count >= FIRST_TEXTS - 1 && !(texts->count & (texts->count + 1)))) {
        /* Room for the texts of a short body at once; then, when count + 1
         * is a power of two, room for as many again. */
        const unsigned long room = texts->count == 0 ? FIRST_TEXTS : 2 * texts->count + 1;
        BraxPlpgsqlText* items = realloc(texts->items, room * sizeof *items);
        if (items == NULL) {
            texts->status = BRAX_PG_OUT_OF_MEMORY;
            return;
        }
        texts->items = items;
    }
    if (texts->length + length + 1 > texts->capacity) {
        size_t capacity = 2 * (texts->length + length + 1);
        if (capacity < FIRST_TEXT_BYTES) capacity = FIRST_TEXT_BYTES;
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
    if (same) {
        item->low = same_low;
        item->high = same_high;
    } else {
        finish(&tokens, &item->low, &item->high);
    }
    item->mode = mode;
    item->offset = texts->length;
    item->length = length;
    texts->length += length + 1;
}

void print_plpgsql_body(PlpgsqlPrintSink* sink, const PLpgSQL_function* function, const char* source, int statement) {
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
        { put_plpgsql_function((Printer*)&printer, function, source); }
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
            const char* source = NULL;
            /* The body's SQL is compared here, not checked, so it is not
             * parsed on the way: a text that pairs off with one of the
             * formatted side, whose compile checked it, by the same tokens
             * parses as that one does. */
            if (compile_statement_body(lfirst(lc), &function, &source, 0)) {
                print_plpgsql_body(call->sink, function, source, statement);
            }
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

char* plpgsql_body_json(const PLpgSQL_function* function, const char* source) {
    Printer printer;
    StringInfoData json;
    initStringInfo(&json);
    start_printer(&printer, NULL);
    printer.json = &json;
    printer.max_depth = MAX_TREE_DEPTH;
    put_plpgsql_function(&printer, function, source);
    /* Each statement kind is known, and the depth is the compile's. */
    if (printer.failed) elog(ERROR, "brax could not write the compiled body");
    return json.data;
}
