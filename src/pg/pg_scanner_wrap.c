/* libpg_query's scanner and raw parser, read as PostgreSQL's server reads
 * SQL text.
 *
 * Every reader of SQL text in libpg_query, the raw parser, the scan and the
 * PL/pgSQL compile (its statements and the SQL of its expressions) alike,
 * takes its tokens from core_yylex, and every parse of SQL text runs
 * raw_parser. The build links every call of the two to the wrappers here
 * (the linker's --wrap, in CMakeLists.txt), which need no state of their
 * own. Where libpg_query's reading differs from the server's, they read as
 * the server does:
 *
 * - Comments. libpg_query's scanner returns each comment as a token
 *   (SQL_COMMENT for "--", C_COMMENT for a block), so that its scan can list
 *   them, where the server's skips it. The raw parser's base_yylex drops a
 *   comment where it takes a token, but not where it reads one ahead to
 *   join two words into one (NOT before IN, LIKE, ILIKE, BETWEEN or
 *   SIMILAR; NULLS before FIRST or LAST; WITH before TIME or ORDINALITY;
 *   WITHOUT before TIME; FORMAT before JSON; a U&'...' string or U&"..."
 *   name before UESCAPE, and the string after that): it takes the comment
 *   for the word ahead, so that 1 NOT -- c, a line break and IN (2) is
 *   refused, and NULLS followed by a comment and FIRST, which the server
 *   refuses as a column, reads as the column nulls named first. Where
 *   base_yylex reads ahead, every comment is passed over here.
 * - A string constant goes on, to the server, in one after white space with
 *   a line break, where that white space may hold "--" comments (each runs
 *   to a line break; a block comment does not count there): 'a', "-- c", a
 *   line break and 'b' is the one constant 'ab'. libpg_query's scanner ends
 *   the constant at the comment, and the parser refuses the second. Such a
 *   constant is read again from its start once those comments are made
 *   spaces in the scanner's own copy of the text, so that the scanner
 *   itself reads the whole constant, as the server's does in the same state
 *   (backslash escapes, Unicode escapes, bits), and every place in the text
 *   stays where it was.
 * - A parameter run into a name. The server's scanner reads "$" and digits
 *   followed at once by a name ($1a, $0_1, $2é) as one token, which it
 *   refuses: "trailing junk after parameter" (its rule param_junk), as it
 *   refuses 123abc. libpg_query's scanner reads $1a as the parameter $1 and
 *   the name a, so that SELECT $1a would read as SELECT $1 AS a.
 * - A parameter where the server's grammar takes none. libpg_query's grammar
 *   takes one in place of some constants (pg_param_places.c), which the
 *   server refuses as a syntax error at the parameter.
 *
 * Each error is the server's: its text, and its position. */
#include "pg_raw_internal.h"
#include "pg_scanner_space.h"

// clang-format off
#include "parser/parser.h"
#include "parser/scanner.h"
#include "gramparse.h"
#include "mb/pg_wchar.h"
// clang-format on

#include <stdint.h>
#include <string.h>

int __real_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);
int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);
List* __real_raw_parser(const char* str, RawParseMode mode);
List* __wrap_raw_parser(const char* str, RawParseMode mode);

int brax_pg_scanner_wrapped(void) {
    /* With the wrap, the linker makes the names of the two the wrappers'
     * (read through volatile: the compiler takes two names for two
     * functions). */
    void* volatile scanner = (void*)&core_yylex;
    void* volatile parser = (void*)&raw_parser;
    return scanner == (void*)&__wrap_core_yylex && parser == (void*)&__wrap_raw_parser;
}

/* ---- Comments where the raw parser reads a token ahead ---- */

static int is_comment(int token) { return token == SQL_COMMENT || token == C_COMMENT; }

/* Whether the scanner's caller is base_yylex reading a token ahead: only it
 * passes the lookahead_yylval of the raw parser's scanner data (that of
 * every other reader is too short to hold one), having just set where the
 * token it reads ahead of ends in the scanner's own copy of the text, which
 * no other reader holds a pointer into. */
static int reads_ahead(const core_YYSTYPE* value, const core_yy_extra_type* extra) {
    const uintptr_t base = (uintptr_t)extra;
    if ((uintptr_t)value != base + offsetof(base_yy_extra_type, lookahead_yylval)) return 0;
    const uintptr_t end = (uintptr_t)((const base_yy_extra_type*)extra)->lookahead_end;
    return end > (uintptr_t)extra->scanbuf && end <= (uintptr_t)extra->scanbuf + extra->scanbuflen;
}

/* ---- String constants continued over line comments ---- */

/* flex's own call (scan.l's scanner is made with the prefix core_yy): scans
 * from base on, whose last two of size bytes are zero, in place of the
 * current buffer. */
struct yy_buffer_state* core_yy_scan_buffer(char* base, size_t size, core_yyscan_t yyscanner);

/* How the body of a string constant is read. */
typedef enum StringBody {
    BODY_PLAIN,   /* '...', U&'...': a doubled quote is a quote */
    BODY_ESCAPES, /* E'...' (and '...' without standard_conforming_strings) */
    BODY_BITS     /* B'...', X'...': the first quote ends it */
} StringBody;

/* How the string constant the scanner read at text[at] has its body read,
 * and where its opening quote is; 0 for a token that is no such constant (a
 * dollar-quoted string). */
static int string_constant_at(const char* text, size_t at, int conforming, StringBody* body, size_t* quote) {
    switch (text[at]) {
        case '\'':
            *body = conforming ? BODY_PLAIN : BODY_ESCAPES;
            *quote = at;
            return 1;
        case 'E':
        case 'e':
            *body = BODY_ESCAPES;
            *quote = at + 1;
            return text[at + 1] == '\'';
        case 'U':
        case 'u':
            *body = BODY_PLAIN;
            *quote = at + 2;
            return text[at + 1] == '&' && text[at + 2] == '\'';
        case 'B':
        case 'b':
        case 'X':
        case 'x':
            *body = BODY_BITS;
            *quote = at + 1;
            return text[at + 1] == '\'';
        default:
            return 0;
    }
}

/* Just past the quote that closes the body from text[at] (after an opening
 * quote), or 0 when the text ends first. */
static size_t body_end(const char* text, size_t at, StringBody body) {
    for (;;) {
        const char c = text[at];
        if (c == '\0') return 0;
        if (c == '\\' && body == BODY_ESCAPES) {
            if (text[at + 1] == '\0') return 0;
            at += 2;
        } else if (c == '\'') {
            if (body != BODY_BITS && text[at + 1] == '\'') {
                at += 2;
            } else {
                return at + 1;
            }
        } else {
            at++;
        }
    }
}

size_t brax_pg_string_continuation(const char* text, size_t at, int* comments) {
    int line_break = 0;
    *comments = 0;
    for (;;) {
        const unsigned char c = (unsigned char)text[at];
        if (is_scanner_line_space(c)) {
            at++;
        } else if (is_scanner_line_break(c)) {
            line_break = 1;
            at++;
        } else if (c == '-' && text[at + 1] == '-') {
            *comments = 1;
            at += 2;
            while (text[at] != '\0' && !is_scanner_line_break((unsigned char)text[at])) at++;
        } else {
            return line_break && c == '\'' ? at : 0;
        }
    }
}

/* Whether a "--" comment may follow the token that ends at text[end],
 * whose own byte flex hides (a "-" or white space, for a comment that goes
 * on with the constant). */
static int comment_may_follow(const char* text, size_t end) {
    if (text[end + 1] == '-') return 1;
    size_t at = end + 1;
    while (is_scanner_space((unsigned char)text[at])) at++;
    return text[at] == '-' && text[at + 1] == '-';
}

/* Makes spaces of the "--" comments in the white space from text[at] to
 * the quote at text[quote]. */
static void blank_comments(char* text, size_t at, size_t quote) {
    while (at < quote) {
        if (text[at] == '-' && text[at + 1] == '-') {
            while (!is_scanner_line_break((unsigned char)text[at])) text[at++] = ' ';
        } else {
            at++;
        }
    }
}

/* The string constant the scanner has just read at *location as the server
 * reads it: token, or the constant read again with the comments that
 * continue it made white space. */
/* Out of line: the scanner's every other token passes without it. */
__attribute__((noinline)) static int continue_over_comments(int token, core_YYSTYPE* value, YYLTYPE* location,
                                                            core_yyscan_t scanner, core_yy_extra_type* extra) {
    char* text = extra->scanbuf;
    const size_t start = (size_t)*location;
    /* A dollar-quoted string goes on over nothing. */
    if (text[start] == '$') return token;
    /* The scanner has just read the constant to the quote that closes its
     * last piece, and flex hides the byte after it with a NUL (the text has
     * none of its own): where that NUL stands is where the constant ends. */
    const size_t end = start + strlen(text + start);
    /* At the end of the text nothing goes on. */
    if (end >= extra->scanbuflen || end <= start || text[end - 1] != '\'') return token;
    if (!comment_may_follow(text, end)) return token;
    StringBody body;
    size_t quote = 0;
    if (!string_constant_at(text, start, extra->standard_conforming_strings, &body, &quote)) return token;
    /* The scanner goes back to the constant's start, which puts the byte it
     * hid back in its place. */
    if (core_yy_scan_buffer(text + start, extra->scanbuflen + 2 - start, scanner) == NULL) return token;
    size_t at = end;
    for (;;) {
        int comments = 0;
        const size_t next = brax_pg_string_continuation(text, at, &comments);
        if (next == 0) break;
        if (comments) blank_comments(text, at, next);
        at = body_end(text, next + 1, body);
        if (at == 0) break;
    }
    return __real_core_yylex(value, location, scanner);
}

/* The next token, read as the server's scanner reads it around comments. */
static int scan_as_server(core_YYSTYPE* value, YYLTYPE* location, core_yyscan_t scanner, core_yy_extra_type* extra) {
    int token = __real_core_yylex(value, location, scanner);
    /* A comment is rare: only then is the caller asked after. */
    if (is_comment(token) && reads_ahead(value, extra)) {
        do {
            token = __real_core_yylex(value, location, scanner);
        } while (is_comment(token));
    }
    switch (token) {
        case SCONST:
        case USCONST:
        case BCONST:
        case XCONST:
            return continue_over_comments(token, value, location, scanner, extra);
        default:
            return token;
    }
}

/* ---- A parameter run into a name ---- */

static int is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

/* Where the parameter begins that runs into the name at text[at] ("$" and
 * digits right before it), or -1. */
static long parameter_before(const char* text, size_t at) {
    if (at < 2 || !is_digit((unsigned char)text[at - 1]) || !scanner_ident_start((unsigned char)text[at])) return -1;
    size_t start = at - 1;
    while (start > 0 && is_digit((unsigned char)text[start - 1])) start--;
    return start > 0 && text[start - 1] == '$' ? (long)start - 1 : -1;
}

/* Raises the server's error about the token from text[at] to text[end]. */
static void refuse_token(const char* text, size_t at, size_t end, const char* error) {
    char* token = palloc(end - at + 1);
    memcpy(token, text + at, end - at);
    token[end - at] = '\0';
    ereport(ERROR, (errcode(ERRCODE_SYNTAX_ERROR), errmsg("%s at or near \"%s\"", error, token),
                    errposition(pg_mbstrlen_with_len(text, (int)at) + 1)));
}

/* Raises the server's error about the parameter at text[dollar] and the
 * name it runs into, which it quotes whole. */
__attribute__((noinline)) static void refuse_junk(const char* text, size_t dollar) {
    size_t end = dollar + 1;
    while (scanner_ident_char((unsigned char)text[end])) end++;
    refuse_token(text, dollar, end, "trailing junk after parameter");
}

/* The parameter at text[at] when it runs into a name ("$", digits, then a
 * byte that begins a name), or -1. */
static long parameter_at(const char* text, size_t at) {
    if (text[at] != '$' || !is_digit((unsigned char)text[at + 1])) return -1;
    size_t end = at + 1;
    while (is_digit((unsigned char)text[end])) end++;
    return scanner_ident_start((unsigned char)text[end]) ? (long)at : -1;
}

/* Whether the raw parser reads the token after this one, quoted as an error
 * quotes it, before the grammar takes it (its lookahead: NOT, WITH, U&"...",
 * ...). */
static int read_ahead_of(const char* quoted, size_t length) {
    static const char* const words[] = {"not", "with", "without", "nulls", "format"};
    if (length > 2 && (quoted[0] == 'u' || quoted[0] == 'U') && quoted[1] == '&') return 1;
    for (size_t i = 0; i < sizeof words / sizeof words[0]; i++) {
        if (strlen(words[i]) == length && pg_strncasecmp(quoted, words[i], length) == 0) return 1;
    }
    return 0;
}

/* The parameter that the error being handled (in a PG_CATCH block) is
 * about, in text, the raw parser's, where it runs into a name: an error
 * reported at the parameter (the grammar takes no parameter there, or its
 * number is too large) or at the token right after it (a quoted string
 * that does not end), quoting the text from there ("at or near ..."); or a
 * syntax error at a token the raw parser reads past, at the parameter
 * after it. Its place, or -1 for any other error. */
static long parameter_of_error(const char* text) {
    const int position = geterrposition();
    if (geterrcode() != ERRCODE_SYNTAX_ERROR || position <= 0) return -1;
    /* The position counts characters from 1, as pg_mblen reads them. */
    size_t at = 0;
    for (int counted = 1; counted < position && text[at] != '\0'; counted++) {
        for (int bytes = pg_mblen(text + at); bytes > 0 && text[at] != '\0'; bytes--) at++;
    }
    MemoryContext context = CurrentMemoryContext;
    volatile long found = -1;
    PG_TRY();
    {
        MemoryContextSwitchTo(ErrorContext);
        const ErrorData* data = CopyErrorData();
        MemoryContextSwitchTo(context);
        static const char near[] = " at or near \"";
        const char* message = data->message != NULL ? data->message : "";
        const char* quoted = strstr(message, near);
        const size_t length = quoted != NULL ? strlen(quoted += sizeof near - 1) : 0;
        /* What the error quotes is the text at its position. */
        if (length > 1 && quoted[length - 1] == '"' && strncmp(quoted, text + at, length - 1) == 0) {
            found = parameter_at(text, at);
            if (found < 0) found = parameter_before(text, at);
            if (found < 0 && strncmp(message, "syntax error", 12) == 0 && read_ahead_of(quoted, length - 1)) {
                found = parameter_at(text, (size_t)(skip_scanner_space(text + at + length - 1) - text));
            }
        }
    }
    PG_CATCH();
    {
        /* Not even the copy could be made: the error stays as it is. */
        MemoryContextSwitchTo(context);
    }
    PG_END_TRY();
    return found;
}

/* ---- The wrappers ---- */

/* A token that begins with a byte that begins a name, right after "$" and
 * digits, is the name a parameter runs into: the scanner's buffer before
 * the token is intact (flex hides only the byte after the token it has
 * just read), and nothing else ends in digits there: a name would have
 * gone on into the token, and a number run into a name is refused by the
 * scanner itself (trailing junk after numeric literal). */
int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner) {
    /* The scanner's extra data is the first member of its state. */
    core_yy_extra_type* extra = *(core_yy_extra_type**)yyscanner;
    const int token = scan_as_server(yylval_param, yylloc_param, yyscanner, extra);
    if (token != 0 && *yylloc_param >= 2) {
        const char* text = extra->scanbuf;
        const long dollar = parameter_before(text, (size_t)*yylloc_param);
        if (dollar >= 0) refuse_junk(text, (size_t)dollar);
    }
    return token;
}

/* The raw parser reads no further than a parameter where the grammar takes
 * none (SELECT 1 $1a), nor than the token after NOT, WITH or U&"..." that
 * it reads ahead where the grammar refuses that word (SELECT 1 WITH $1a),
 * and a name beginning a quoted string may fail to scan ($1E'...); such an
 * error is the server's error about the parameter, which its scanner reads
 * first. Here the text is at hand, where the byte after the parameter is
 * still to be read. (PL/pgSQL's scanner reads on past every parameter, to
 * join a dotted name.) A tree the grammar gave is looked over for a
 * parameter the server's grammar takes nowhere there. */
List* __wrap_raw_parser(const char* str, RawParseMode mode) {
    MemoryContext context = CurrentMemoryContext;
    List* volatile tree = NIL;
    volatile long dollar = -1;
    PG_TRY();
    { tree = __real_raw_parser(str, mode); }
    PG_CATCH();
    {
        MemoryContextSwitchTo(context);
        dollar = parameter_of_error(str);
        if (dollar < 0) PG_RE_THROW();
        FlushErrorState();
    }
    PG_END_TRY();
    if (dollar >= 0) refuse_junk(str, (size_t)dollar);
    const long misplaced = misplaced_parameter(str, tree);
    if (misplaced >= 0) {
        size_t end = (size_t)misplaced + 1;
        while (is_digit((unsigned char)str[end])) end++;
        refuse_token(str, (size_t)misplaced, end, "syntax error");
    }
    return tree;
}
