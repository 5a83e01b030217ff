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
 * scanner_init and scanner_finish which begin and end a scan, to the
 * wrappers here (the linker's --wrap): a parameter followed at once by a
 * character that begins a name raises the server's error, at the server's
 * position and quoting the same text. The byte after a token is hidden
 * from the scanner's buffer while the token is read (flex ends the token
 * with a NUL there), so the text each scan was begun on is kept beside it
 * to read that byte. */
#include "pg_raw_internal.h"

// clang-format off
#include "parser/scanner.h"
#include "gram.h"
// clang-format on

#include <string.h>

core_yyscan_t __real_scanner_init(const char* str, core_yy_extra_type* yyext, const ScanKeywordList* keywordlist,
                                  const uint16* keyword_tokens);
void __real_scanner_finish(core_yyscan_t yyscanner);
int __real_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);
core_yyscan_t __wrap_scanner_init(const char* str, core_yy_extra_type* yyext, const ScanKeywordList* keywordlist,
                                  const uint16* keyword_tokens);
void __wrap_scanner_finish(core_yyscan_t yyscanner);
int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);

/* The scans under way on this thread, innermost last, with the text each
 * was begun on. A scan is nested in another only while the PL/pgSQL
 * compile parses the SQL of an expression, so a few places suffice; a scan
 * left by an error stays until the scan around it ends, and when every
 * place is taken the oldest gives way (a scan that is no longer listed is
 * read as libpg_query reads it). */
enum { SCANS = 32 };
typedef struct ScanUnderWay {
    core_yyscan_t scanner;
    const char* text;
    size_t length;
} ScanUnderWay;
static __thread ScanUnderWay scans[SCANS];
static __thread int scan_count;

core_yyscan_t __wrap_scanner_init(const char* str, core_yy_extra_type* yyext, const ScanKeywordList* keywordlist,
                                  const uint16* keyword_tokens) {
    core_yyscan_t scanner = __real_scanner_init(str, yyext, keywordlist, keyword_tokens);
    if (scan_count == SCANS) {
        memmove(&scans[0], &scans[1], sizeof scans[0] * (SCANS - 1));
        scan_count--;
    }
    scans[scan_count++] = (ScanUnderWay){scanner, str, yyext->scanbuflen};
    return scanner;
}

void __wrap_scanner_finish(core_yyscan_t yyscanner) {
    for (int i = scan_count - 1; i >= 0; i--) {
        if (scans[i].scanner == yyscanner) {
            scan_count = i;
            break;
        }
    }
    __real_scanner_finish(yyscanner);
}

static int starts_name(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

static int continues_name(unsigned char c) { return starts_name(c) || (c >= '0' && c <= '9') || c == '$'; }

/* Raises the server's error when the parameter at location runs into a
 * name. */
static void refuse_junk_after(int location, core_yyscan_t yyscanner) {
    const ScanUnderWay* scan = NULL;
    for (int i = scan_count - 1; i >= 0 && scan == NULL; i--) {
        if (scans[i].scanner == yyscanner) scan = &scans[i];
    }
    if (scan == NULL || location < 0) return;
    const unsigned char* text = (const unsigned char*)scan->text;
    size_t end = (size_t)location + 1;
    while (end < scan->length && text[end] >= '0' && text[end] <= '9') end++;
    if (end >= scan->length || !starts_name(text[end])) return;
    size_t junk_end = end;
    while (junk_end < scan->length && continues_name(text[junk_end])) junk_end++;
    /* The error quotes the token from the buffer up to its NUL, as for any
     * token the scanner refuses: the buffer is given the junk back (the
     * scan ends with the error). */
    core_yy_extra_type* extra = *(core_yy_extra_type**)yyscanner;
    memcpy(extra->scanbuf + end, text + end, junk_end - end);
    extra->scanbuf[junk_end] = '\0';
    scanner_yyerror("trailing junk after parameter", yyscanner);
}

int __wrap_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner) {
    const int token = __real_core_yylex(yylval_param, yylloc_param, yyscanner);
    if (token == PARAM) refuse_junk_after(*yylloc_param, yyscanner);
    return token;
}
