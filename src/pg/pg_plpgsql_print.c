/* Compiled PL/pgSQL bodies as the meaning check compares them, from one walk
 * over the compiled function that either hashes it or writes it out.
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
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"

// The scanner's interface, then the token codes of the grammar built on it.
// clang-format off
#include "parser/scanner.h"
#include "gram.h"
#include "mb/pg_wchar.h"
// clang-format on

/* How deep statements may nest in a body that gets a print: the walk
 * recurses once per level, and a deeper body is left to the comparison of
 * its written tree. Writing the tree, the walk follows the compile as deep
 * as it went: the parse of such a body ran on a stack sized by its text. */
enum { MAX_DEPTH = 256, MAX_TREE_DEPTH = 1 << 20 };

/* Tags of what is hashed: a statement's kind is STATEMENT plus its
 * cmd_type, a datum's DATUM (or MET, for one known by what it is) plus its
 * dtype. */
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
    TAG_TYPE_REFERENCE,
    TAG_WRITTEN,
    TAG_FIELD,
    TAG_NAMESPACE_ITEM,
    TAG_MET = 0x1400,
};

/* The members of the compiled function's nodes, by the names libpg_query's
 * writer gives them (and, for those it leaves out, the struct's): the
 * print hashes a member's place in this list, the tree writes its name. */
// clang-format off
#define PLPGSQL_MEMBERS(X) \
    X(action) X(argquery) X(body) X(case_when_list) X(chain) X(collation) X(cond) X(conditions) X(condname) \
    X(curvar) X(cursor_explicit_argrow) X(cursor_explicit_expr) X(cursor_options) X(datatype) X(datums) \
    X(default_val) X(diag_items) X(direction) X(dno) X(dump) X(dynquery) X(elog_level) X(else_body) X(else_stmts) \
    X(elsif_list) X(exc_list) X(exceptions) X(expr) X(fieldname) X(fields) X(found_varno) X(have_else) X(how_many) \
    X(initvarnos) X(into) X(is_call) X(is_exit) X(is_move) X(is_stacked) X(isconst) X(itemtype) X(kind) X(label) \
    X(label_type) X(lineno) X(lower) X(message) X(name) X(namespace) X(new_varno) X(notnull) X(ns) X(old_varno) \
    X(opt_type) X(options) X(out_param_varno) X(params) X(parseMode) X(prev) X(print_strict_params) X(promise) \
    X(query) X(recparentno) X(refname) X(resolve_option) X(retvarno) X(returns_multiple_rows) X(reverse) X(slice) \
    X(sqlerrm_varno) X(sqlerrstate) X(sqlstate_varno) X(sqlstmt) X(step) X(stmts) X(strict) X(t_expr) X(t_varno) \
    X(target) X(then_body) X(typname) X(upper) X(var) X(varno)
// clang-format on

#define MEMBER_ENUM(name) M_##name,
#define MEMBER_NAME(name) #name,
/* M_NONE: an element of a list, which has no name. */
typedef enum Member { M_NONE, PLPGSQL_MEMBERS(MEMBER_ENUM) } Member;
static const char* const member_names[] = {"", PLPGSQL_MEMBERS(MEMBER_NAME)};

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
typedef struct Namespace {
    NamespaceEntry* entries;
    int capacity;
    int count;
    /* The items in the order of their numbers, as the tree lists them. */
    const PLpgSQL_nsitem** items;
    /* The item asked for last, which the next expression most often sees
     * too. */
    const PLpgSQL_nsitem* last;
    int last_number;
} Namespace;

typedef struct Printer {
    HashSink sink;
    int failed;
    PlpgsqlPrintSink* texts;
    /* The function's datums, and each one's place among those that are
     * declared (-1 for one known by what it is: datum_is_met). */
    const PLpgSQL_function* function;
    const int* declared;
    Namespace* names;
    /* The body's text the function was compiled from, where the walk reads
     * what the compile does not keep, and its length. */
    const char* source;
    size_t source_length;
    /* When set, the walk writes the tree here instead of hashing, and
     * separate tells that the next member or element follows another. */
    StringInfo json;
    int separate;
    int max_depth;
} Printer;

static void start_printer(Printer* p, PlpgsqlPrintSink* texts) {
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

/* A printer for a part hashed on its own, which reads the datums as p. */
static void start_part(Printer* part, const Printer* p) {
    start_printer(part, p->texts);
    part->function = p->function;
    part->declared = p->declared;
    part->names = p->names;
    part->source = p->source;
    part->source_length = p->source_length;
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
static void json_member(Printer* p, Member member) {
    if (p->separate) appendStringInfoChar(p->json, ',');
    p->separate = 1;
    if (member != M_NONE) appendStringInfo(p->json, "\"%s\":", member_names[member]);
}

/* The tree's side of the members below, out of the print's way. */
static __attribute__((noinline)) void json_number(Printer* p, Member member, int64_t value) {
    json_member(p, member);
    appendStringInfo(p->json, "%lld", (long long)value);
}

static __attribute__((noinline)) void json_string(Printer* p, Member member, const char* text) {
    json_member(p, member);
    append_json_string(p->json, text);
}

static __attribute__((noinline)) void json_open(Printer* p, Member member, const char* type, char bracket) {
    json_member(p, member);
    if (type != NULL) appendStringInfo(p->json, "{\"%s\":", type);
    appendStringInfoChar(p->json, bracket);
    p->separate = 0;
}

static __attribute__((noinline)) void json_close(Printer* p, const char* closing) {
    appendStringInfoString(p->json, closing);
    p->separate = 1;
}

/* The members, as the tree writes them: as libpg_query's writer does, a
 * number, a flag or a pointer left at zero is not written, but for the
 * enumerations it writes always (put_enum). */
static inline void put_int(Printer* p, Member member, int64_t value) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, (uint64_t)value);
    } else if (value != 0) {
        json_number(p, member, value);
    }
}

static inline void put_enum(Printer* p, Member member, int64_t value) {
    if (p->json == NULL) {
        put_int(p, member, value);
    } else {
        json_number(p, member, value);
    }
}

static __attribute__((noinline)) void json_true(Printer* p, Member member) {
    json_member(p, member);
    appendStringInfoString(p->json, "true");
}

static inline void put_bool(Printer* p, Member member, int value) {
    if (p->json == NULL) {
        put_int(p, member, value != 0);
    } else if (value) {
        json_true(p, member);
    }
}

static inline void put_string(Printer* p, Member member, const char* text) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        if (text == NULL) {
            absorb(p, TAG_NULL);
        } else {
            absorb_bytes(p, text, strlen(text));
        }
    } else if (text != NULL) {
        json_string(p, member, text);
    }
}

/* What the tree holds beside the print: a line number, a record's own
 * number. */
static inline void put_tree_only(Printer* p, Member member, int64_t value) {
    if (p->json != NULL && value != 0) json_number(p, member, value);
}

/* An absent node. */
static inline void put_null(Printer* p, Member member) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, TAG_NULL);
    }
}

/* A node: the tree writes it under its type's name ({"PLpgSQL_stmt_if":
 * {...}}), the print its tag. A bare one (type NULL) is an object of its
 * members alone. */
static inline void open_node(Printer* p, Member member, const char* type, uint64_t tag) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, tag);
    } else {
        json_open(p, member, type, '{');
    }
}

static inline void close_node(Printer* p, const char* type) {
    if (p->json != NULL) json_close(p, type != NULL ? "}}" : "}");
}

/* A list of count elements; the tree leaves an empty one out. */
static inline void open_list(Printer* p, Member member, int count) {
    if (p->json == NULL) {
        absorb(p, (uint64_t)member);
        absorb(p, (uint64_t)count);
    } else if (count > 0) {
        json_open(p, member, NULL, '[');
    }
}

static inline void close_list(Printer* p, int count) {
    if (p->json != NULL && count > 0) json_close(p, "]");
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

static int is_scanner_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/* Each token of the text as the scanner reads it, comments aside, with its
 * text as written (from where it starts to where the next token or comment
 * starts, less the white space between): each(context, code, text,
 * length). A text the scanner refuses raises its error. */
static void each_written_token(const char* text, void (*each)(void* context, int code, const char* text, size_t length),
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
            while (end > start && is_scanner_space(text[end - 1])) end--;
            each(context, held, text + start, end - start);
        }
        if (token == 0) break;
        held = token == SQL_COMMENT || token == C_COMMENT ? 0 : token;
        start = (size_t)location;
    }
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
        if (is_scanner_space(*at)) {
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
static int read_dotted_name(const char** at, char* out, unsigned long* written, int max_parts, int clip) {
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

/* The text's parse as a type name, as PostgreSQL reads a declared type that
 * is no reference; NULL when it is none. Memory that runs out is raised
 * again, for the guard. */
static const TypeName* parsed_type_name(const char* text) {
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

/* A SQL text of the body (mode as the parser's parseMode; a type name
 * TEXT_TYPE_NAME) goes to the list with the print of its tokens; the
 * body's print has a mark in its place. The tree writes it as it is. */
static void put_text(Printer* p, Member member, const char* text, int mode) {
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

/* Which options a body writes (#variable_conflict, #print_strict_params,
 * #option dump), read from its text: the compile sets the first two from
 * the server's settings before it reads the body, so that an option written
 * with the value of that setting leaves the function as none does, where a
 * server set otherwise reads the two apart; and it keeps no mark of the
 * third. A body that compiled begins, past white space and comments, with
 * the options it writes, each "#", a keyword and a value. 0 when they cannot
 * be read so. */
typedef struct WrittenOptions {
    int variable_conflict;
    int print_strict_params;
    int dump;
} WrittenOptions;

static int read_written_options(const char* source, WrittenOptions* written) {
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

/* What the function holds of an option the body does not write: neither
 * value of #variable_conflict or #print_strict_params. */
enum { RESOLVE_UNWRITTEN = PLPGSQL_RESOLVE_COLUMN + 1, STRICT_PARAMS_UNWRITTEN = 2 };

/* The function, compiled from source: its special datums, the options its
 * body writes, its datums and its statements; in a tree, the namespace
 * items its expressions see. */
static void put_function(Printer* p, const PLpgSQL_function* function, const char* source) {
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
        { put_function((Printer*)&printer, function, source); }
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
    put_function(&printer, function, source);
    /* Each statement kind is known, and the depth is the compile's. */
    if (printer.failed) elog(ERROR, "brax could not write the compiled body");
    return json.data;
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
