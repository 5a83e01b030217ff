/* Comments read as PostgreSQL's scanner reads them: as white space.
 *
 * libpg_query's scanner returns each comment as a token (SQL_COMMENT for
 * "--", C_COMMENT for a block), so that its scan can list them, where the
 * server's skips it. Two readings differ from the server's with it:
 *
 * - The raw parser's base_yylex drops a comment where it takes a token, but
 *   not where it reads one ahead to join two words into one (NOT before IN,
 *   LIKE, ILIKE, BETWEEN or SIMILAR; NULLS before FIRST or LAST; WITH before
 *   TIME or ORDINALITY; WITHOUT before TIME; FORMAT before JSON; a U&'...'
 *   string or U&"..." name before UESCAPE, and the string after that): it
 *   takes the comment for the word ahead, so that 1 NOT -- c, a line break
 *   and IN (2) is refused, and NULLS followed by a comment and FIRST, which
 *   the server refuses as a column, reads as the column nulls named first.
 * - A string constant goes on, to the server, in one after white space with
 *   a line break, where that white space may hold "--" comments (each runs
 *   to a line break; a block comment does not count there): 'a', "-- c", a
 *   line break and 'b' is the one constant 'ab'. libpg_query's scanner ends
 *   the constant at the comment, and the parser refuses the second.
 *
 * The wrapper of core_yylex (pg_param_junk.c) reads every token through
 * scan_as_server, which needs no state of its own:
 *
 * - base_yylex reads ahead into its own lookahead_yylval, which no other
 *   reader of tokens passes, with the end of the token before in its own
 *   lookahead_end: there every comment is passed over, as the server's
 *   scanner passes it over;
 * - a string constant followed by a comment that may continue it is read
 *   again from its start once the "--" comments of each white space that
 *   continues it are made spaces in the scanner's own copy of the text, so
 *   that the scanner itself reads the whole constant, as the server's does
 *   in the same state (backslash escapes, Unicode escapes, bits), and every
 *   place in the text stays where it was. The scanner is put back at the
 *   constant's start through flex's own call, over the same buffer. */
#include "pg_raw_internal.h"

// clang-format off
#include "parser/parser.h"
#include "parser/scanner.h"
#include "gramparse.h"
// clang-format on

#include <stdint.h>
#include <string.h>

int __real_core_yylex(core_YYSTYPE* yylval_param, YYLTYPE* yylloc_param, core_yyscan_t yyscanner);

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

/* The quote that goes on with the constant ending at text[at], to the
 * server: white space and "--" comments between, with a line break among
 * them (scan.l's quotecontinue), or 0. *comments tells whether a comment
 * stands there. */
static size_t continuing_quote(const char* text, size_t at, int* comments) {
    int line_break = 0;
    *comments = 0;
    for (;;) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            at++;
        } else if (c == '\n' || c == '\r') {
            line_break = 1;
            at++;
        } else if (c == '-' && text[at + 1] == '-') {
            *comments = 1;
            at += 2;
            while (text[at] != '\0' && text[at] != '\n' && text[at] != '\r') at++;
        } else {
            return line_break && c == '\'' ? at : 0;
        }
    }
}

/* Where the constant whose body opens at text[from] ends as continued over
 * white space without comments, as libpg_query's scanner reads it (the
 * byte there is the NUL that flex puts after the token it has just read);
 * or 0 when the text ends first. */
static size_t token_end(const char* text, size_t from, StringBody body) {
    for (;;) {
        const size_t end = body_end(text, from, body);
        if (end == 0) return 0;
        int comments = 0;
        const size_t quote = continuing_quote(text, end, &comments);
        if (quote == 0 || comments) return end;
        from = quote + 1;
    }
}

/* Whether a "--" comment may follow the token that ends at text[end],
 * whose own byte flex hides (a "-" or white space, for a comment that goes
 * on with the constant). */
static int comment_may_follow(const char* text, size_t end) {
    if (text[end + 1] == '-') return 1;
    size_t at = end + 1;
    while (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' || text[at] == '\f' ||
           text[at] == '\v')
        at++;
    return text[at] == '-' && text[at + 1] == '-';
}

/* Makes spaces of the "--" comments in the white space from text[at] to
 * the quote at text[quote]. */
static void blank_comments(char* text, size_t at, size_t quote) {
    while (at < quote) {
        if (text[at] == '-' && text[at + 1] == '-') {
            while (text[at] != '\n' && text[at] != '\r') text[at++] = ' ';
        } else {
            at++;
        }
    }
}

/* The string constant the scanner has just read at *location as the server
 * reads it: token, or the constant read again with the comments that
 * continue it made white space. */
static int continue_over_comments(int token, core_YYSTYPE* value, YYLTYPE* location, core_yyscan_t scanner,
                                  core_yy_extra_type* extra) {
    char* text = extra->scanbuf;
    const size_t start = (size_t)*location;
    StringBody body;
    size_t quote = 0;
    if (!string_constant_at(text, start, extra->standard_conforming_strings, &body, &quote)) return token;
    const size_t end = token_end(text, quote + 1, body);
    /* Read otherwise than the scanner did (the byte at its end is not the
     * one flex hides), or at the end of the text: nothing goes on. */
    if (end == 0 || end >= extra->scanbuflen || text[end] != '\0') return token;
    if (!comment_may_follow(text, end)) return token;
    /* The scanner goes back to the constant's start, which puts the byte it
     * hid back in its place. */
    if (core_yy_scan_buffer(text + start, extra->scanbuflen + 2 - start, scanner) == NULL) return token;
    size_t at = end;
    for (;;) {
        int comments = 0;
        const size_t next = continuing_quote(text, at, &comments);
        if (next == 0) break;
        if (comments) blank_comments(text, at, next);
        at = body_end(text, next + 1, body);
        if (at == 0) break;
    }
    return __real_core_yylex(value, location, scanner);
}

int scan_as_server(core_YYSTYPE* value, YYLTYPE* location, core_yyscan_t scanner) {
    core_yy_extra_type* extra = *(core_yy_extra_type**)scanner;
    const int ahead = reads_ahead(value, extra);
    int token;
    do {
        token = __real_core_yylex(value, location, scanner);
    } while (ahead && is_comment(token));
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
