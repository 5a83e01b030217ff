/* Names and type references read from a PL/pgSQL body's text as
 * PostgreSQL's scanner reads them, for what the compile does not keep or
 * keeps only as it wrote it out: a declared type (a %TYPE or %ROWTYPE
 * reference by its names, a type name by its parse, other text by its
 * tokens as written), the name a declaration writes after COLLATE, and the
 * options a body writes. */
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"
#include "pg_scanner_space.h"

// The scanner's interface, then the token codes of the grammar built on it.
// clang-format off
#include "parser/scanner.h"
#include "gram.h"
#include "mb/pg_wchar.h"
// clang-format on

/* Each token of the text as the scanner reads it, comments aside, with its
 * text as written (from where it starts to where the next token or comment
 * starts, less the white space between): each(context, code, text,
 * length). A text the scanner refuses raises its error. */
void each_written_token(const char* text, void (*each)(void* context, int code, const char* text, size_t length),
                        void* context) {
    core_yy_extra_type extra;
    core_YYSTYPE value;
    YYLTYPE location = 0;
    core_yyscan_t scanner = scanner_init(text, &extra, &ScanKeywords, ScanKeywordTokens);
    int held = 0;
    size_t start = 0;
    for (;;) {
        const int token = core_yylex(&value, &location, scanner);
        const size_t next = token == 0 ? strlen(text) : (size_t)location;
        if (held != 0) {
            size_t end = next;
            while (end > start && is_scanner_space((unsigned char)text[end - 1])) end--;
            each(context, held, text + start, end - start);
        }
        if (token == 0) break;
        held = token == SQL_COMMENT || token == C_COMMENT ? 0 : token;
        start = (size_t)location;
    }
    scanner_finish(scanner);
}

/* The length of the part of a dotted name at text, up to the "." or the
 * end after it, when the grammar reads it as written: lower-case letters,
 * digits and underscores, not a digit first, or those (a digit first too)
 * within double quotes; shorter than the longest name, so never cut short.
 * 0 for any other text. *quoted tells which; *keyword whether an unquoted
 * part is a keyword of the parser's. */
static size_t plain_name_part(const char* text, int* quoted, int* keyword) {
    *quoted = text[0] == '"';
    const char* c = text + *quoted;
    if (!*quoted && !((*c >= 'a' && *c <= 'z') || *c == '_')) return 0;
    const char* start = c;
    while ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_') c++;
    const size_t length = (size_t)(c - start);
    if (length == 0 || length >= NAMEDATALEN) return 0;
    if (*quoted && *c++ != '"') return 0;
    if (*c != '\0' && *c != '.') return 0;
    *keyword = 0;
    if (!*quoted) {
        char word[NAMEDATALEN];
        memcpy(word, start, length);
        word[length] = '\0';
        *keyword = ScanKeywordLookup(word, &ScanKeywords) >= 0;
    }
    return (size_t)(c - text);
}

/* What the grammar builds for a type name of plain parts, one or more
 * joined by "." without blanks (int8, pg_catalog."boolean"), without the
 * parse: the name as a list of its parts, as written within any quotes.
 * Its first part, unquoted, is no keyword (a keyword there may begin a
 * type of its own grammar, as bigint or double precision do); the parts
 * after a "." may be any word. NULL for any other text. */
static TypeName* plain_type_name(const char* text) {
    List* names = NIL;
    for (const char* at = text;;) {
        int quoted = 0;
        int keyword = 0;
        const size_t length = plain_name_part(at, &quoted, &keyword);
        if (length == 0 || (names == NIL && keyword)) return NULL;
        const size_t size = length - 2 * (size_t)quoted;
        char* name = palloc(size + 1);
        memcpy(name, at + quoted, size);
        name[size] = '\0';
        names = lappend(names, makeString(name));
        at += length;
        if (*at == '\0') break;
        at++;
    }
    return makeTypeNameFromNameList(names);
}

const char* skip_scanner_space(const char* at) {
    for (;;) {
        if (is_scanner_space((unsigned char)*at)) {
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

int scanner_ident_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

int scanner_ident_char(unsigned char c) { return scanner_ident_start(c) || (c >= '0' && c <= '9') || c == '$'; }

/* Whether the word at at is the keyword (in lower case), in any case. */
static int is_word(const char* at, const char* keyword) {
    for (; *keyword != '\0'; at++, keyword++) {
        const char c = *at >= 'A' && *at <= 'Z' ? (char)(*at - 'A' + 'a') : *at;
        if (c != *keyword) return 0;
    }
    return !scanner_ident_char((unsigned char)*at);
}

/* One name as the scanner reads it, at *at, written to out (which has
 * room for NAMEDATALEN bytes) with its NUL: unquoted with its ASCII letters
 * in lower case, quoted as written inside its quotes. A name the server
 * cuts short is cut as it cuts it with clip, and refused without. Its
 * length, or -1 for no name or one refused. */
static long read_name(const char** at, char* out, int clip) {
    const char* c = *at;
    long length = 0;
    if (*c == '"') {
        for (c++;; c++) {
            if (*c == '\0') return -1;
            if (*c == '"') {
                if (c[1] != '"') break;
                c++;
            }
            if (length < NAMEDATALEN - 1) out[length] = *c;
            length++;
        }
        c++;
    } else if (scanner_ident_start((unsigned char)*c)) {
        for (; scanner_ident_char((unsigned char)*c); c++) {
            if (length < NAMEDATALEN - 1) out[length] = *c >= 'A' && *c <= 'Z' ? (char)(*c - 'A' + 'a') : *c;
            length++;
        }
    }
    if (length == 0) return -1;
    if (length >= NAMEDATALEN) {
        if (!clip) return -1;
        out[NAMEDATALEN - 1] = '\0';
        length = pg_mbcliplen(out, NAMEDATALEN - 1, NAMEDATALEN - 1);
    }
    out[length] = '\0';
    *at = c;
    return length;
}

/* A name of parts joined by "." (white space and comments around each),
 * at *at, each part as read_name reads it (with clip), written to out with
 * its NUL, *written the bytes written: the number of parts, at most
 * max_parts, or -1 for none, more, or a part refused. out has room for
 * NAMEDATALEN bytes a part. */
int read_dotted_name(const char** at, char* out, unsigned long* written, int max_parts, int clip) {
    const char* c = *at;
    int parts = 0;
    *written = 0;
    for (;;) {
        if (parts == max_parts) return -1;
        const long length = read_name(&c, out + *written, clip);
        if (length < 0) return -1;
        *written += (unsigned long)length + 1;
        parts++;
        const char* after = skip_scanner_space(c);
        if (*after != '.') break;
        c = skip_scanner_space(after + 1);
    }
    *at = c;
    return parts;
}

int brax_plpgsql_type_reference(const char* text, char* out, unsigned long* length) {
    const char* at = skip_scanner_space(text);
    unsigned long written = 0;
    if (read_dotted_name(&at, out, &written, INT_MAX, 0) < 0) return 0;
    at = skip_scanner_space(at);
    if (*at != '%') return 0;
    at = skip_scanner_space(at + 1);
    int kind = 0;
    if (is_word(at, "type")) {
        kind = 1;
        at += 4;
    } else if (is_word(at, "rowtype")) {
        kind = 2;
        at += 7;
    }
    if (kind == 0 || *skip_scanner_space(at) != '\0') return 0;
    *length = written;
    return kind;
}

/* The text's parse as a type name, as PostgreSQL reads a declared type that
 * is no reference; NULL when it is none. Memory that runs out is raised
 * again, for the guard. */
const TypeName* parsed_type_name(const char* text) {
    const TypeName* plain = plain_type_name(text);
    if (plain != NULL) return plain;
    const TypeName* volatile parsed = NULL;
    MemoryContext context = CurrentMemoryContext;
    ErrorContextCallback* error_context = error_context_stack;
    PG_TRY();
    {
        List* trees = raw_parser(text, RAW_PARSE_TYPE_NAME);
        if (list_length(trees) == 1 && IsA(linitial(trees), TypeName)) parsed = linitial(trees);
    }
    PG_CATCH();
    {
        /* Memory that ran out is the guard's to report; a text that is no
         * type name is no verdict on the body. */
        MemoryContextSwitchTo(context);
        error_context_stack = error_context;
        if (handling_exhaustion()) PG_RE_THROW();
        FlushErrorState();
    }
    PG_END_TRY();
    return parsed;
}

int read_written_options(const char* source, WrittenOptions* written) {
    memset(written, 0, sizeof *written);
    char word[NAMEDATALEN];
    const char* at = skip_scanner_space(source);
    while (*at == '#') {
        at = skip_scanner_space(at + 1);
        if (read_name(&at, word, 0) < 0) return 0;
        if (strcmp(word, "variable_conflict") == 0) {
            written->variable_conflict = 1;
        } else if (strcmp(word, "print_strict_params") == 0) {
            written->print_strict_params = 1;
        } else if (strcmp(word, "option") == 0) {
            written->dump = 1;
        } else {
            return 0;
        }
        /* The value: the function holds it, as the compile read it. */
        at = skip_scanner_space(at);
        if (read_name(&at, word, 1) < 0) return 0;
        at = skip_scanner_space(at);
    }
    return 1;
}

/* A declared type's key (brax_plpgsql_declared_type_key), made in the
 * call's memory and copied out. */
typedef struct TypeKeyCall {
    const char* text;
    char* key;
    unsigned long length;
    int status;
} TypeKeyCall;

static void append_written_token(void* context, int code, const char* text, size_t length) {
    (void)code;
    StringInfo key = context;
    appendBinaryStringInfo(key, text, (int)length);
    appendStringInfoChar(key, '\0');
}

static void type_key_call(void* argument) {
    TypeKeyCall* call = argument;
    MemoryContext ctx = pg_query_enter_memory_context();
    char* names = palloc(strlen(call->text) + 1);
    unsigned long length = 0;
    const int kind = brax_plpgsql_type_reference(call->text, names, &length);
    StringInfoData buffer;
    StringInfo key = &buffer;
    initStringInfo(key);
    if (kind != 0) {
        appendStringInfoString(key, kind == 1 ? "%type:" : "%rowtype:");
        appendBinaryStringInfo(key, names, (int)length);
    } else if (parsed_type_name(call->text) == NULL) {
        appendStringInfoString(key, "written:");
        each_written_token(call->text, append_written_token, key);
    }
    if (key->len > 0) {
        call->length = (unsigned long)key->len;
        call->key = malloc(call->length + 1);
        if (call->key == NULL) {
            call->status = BRAX_PG_OUT_OF_MEMORY;
        } else {
            memcpy(call->key, key->data, call->length + 1);
        }
    }
    pg_query_exit_memory_context(ctx);
}

int brax_plpgsql_declared_type_key(const char* text, char** key, unsigned long* length) {
    TypeKeyCall call = {text, NULL, 0, BRAX_PG_OK};
    *key = NULL;
    *length = 0;
    int status = run_guarded(type_key_call, &call, NULL);
    if (status == BRAX_PG_OK) status = call.status;
    if (status != BRAX_PG_OK) {
        free(call.key);
        return status;
    }
    *key = call.key;
    *length = call.length;
    return BRAX_PG_OK;
}
