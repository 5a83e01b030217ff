/* A parameter run into a name, refused as PostgreSQL's scanner refuses it.
 *
 * PostgreSQL 17's scanner reads "$" and digits followed at once by a name
 * ($1a, $0_1, $2é) as one token, which it refuses: "trailing junk after
 * parameter" (its rule param_junk, \${decdigit}+{identifier}), as it
 * refuses 123abc. libpg_query's scanner has no such rule and reads $1a as
 * the parameter $1 and the name a, so that SELECT $1a would read as
 * SELECT $1 AS a: a statement the server refuses would be formatted into
 * one it runs.
 *
 * Every reader of SQL text in libpg_query, the raw parser and the PL/pgSQL
 * compile (its statements and the SQL of its expressions) alike, takes its
 * tokens from core_yylex. The build links every call of core_yylex, and of
 * raw_parser, to the wrappers here (the linker's --wrap), which need no
 * state of their own (the tokens themselves are read as the server reads
 * them around comments: pg_scan_comments.c):
 *
 * - a token that begins with a byte that begins a name, right after "$" and
 *   digits, is the name a parameter runs into: the scanner's buffer before
 *   the token is intact (flex hides only the byte after the token it has
 *   just read), and nothing else ends in digits there: a name would have
 *   gone on into the token, and a number run into a name is refused by the
 *   scanner itself (trailing junk after numeric literal);
 * - the raw parser reads no further than a parameter where the grammar takes
 *   none (SELECT 1 $1a), nor than the token after NOT, WITH or U&"..." that
 *   it reads ahead where the grammar refuses that word (SELECT 1 WITH $1a),
 *   and a name beginning a quoted string may fail to scan ($1E'...); such an
 *   error is the server's error about the parameter, which its scanner
 *   reads first. The raw parser's wrapper has the text, where the byte
 *   after the parameter is still to be read. (PL/pgSQL's scanner reads on
 *   past every parameter, to join a dotted name.)
 *
 * Either way the error is the server's: its text, and its position at the
 * "$". */
#include "pg_raw_internal.h"

// clang-format off
#include "parser/parser.h"
#include "parser/scanner.h"
#include "gram.h"
#include "mb/pg_wchar.h"
// clang-format on

#include <string.h>

int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);
List* __real_raw_parser(const char* str, RawParseMode mode);
List* __wrap_raw_parser(const char* str, RawParseMode mode);

static int is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

/* Where the parameter begins that runs into the name at text[at] ("$" and
 * digits right before it), or -1. */
static long parameter_before(const char* text, size_t at) {
    if (at < 2 || !is_digit((unsigned char)text[at - 1]) || !scanner_ident_start((unsigned char)text[at])) return -1;
    size_t start = at - 1;
    while (start > 0 && is_digit((unsigned char)text[start - 1])) start--;
    return start > 0 && text[start - 1] == '$' ? (long)start - 1 : -1;
}

/* Raises the server's error about the parameter at text[dollar] and the
 * name it runs into, which it quotes whole. */
static void refuse_junk(const char* text, size_t dollar) {
    size_t end = dollar + 1;
    while (scanner_ident_char((unsigned char)text[end])) end++;
    char* junk = palloc(end - dollar + 1);
    memcpy(junk, text + dollar, end - dollar);
    junk[end - dollar] = '\0';
    ereport(ERROR, (errcode(ERRCODE_SYNTAX_ERROR), errmsg("trailing junk after parameter at or near \"%s\"", junk),
                    errposition(pg_mbstrlen_with_len(text, (int)dollar) + 1)));
}

int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner) {
    const int token = scan_as_server(yylval_param, yylloc_param, yyscanner);
    if (token != 0 && *yylloc_param >= 2) {
        /* The scanner's extra data is the first member of its state. */
        const char* text = (*(core_yy_extra_type**)yyscanner)->scanbuf;
        const long dollar = parameter_before(text, (size_t)*yylloc_param);
        if (dollar >= 0) refuse_junk(text, (size_t)dollar);
    }
    return token;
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
    return tree;
}
