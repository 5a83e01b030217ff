/* White space to PostgreSQL's scanner (scan.l's space: [ \t\n\r\f\v]) and
 * nothing else, for every C file of this layer that reads SQL text as the
 * scanner does: a byte beyond these six, a no-break space's among them, is
 * part of a word there. The C++ side's definition is base/sql_space.hpp. */
#ifndef BRAX_PG_SCANNER_SPACE_H
#define BRAX_PG_SCANNER_SPACE_H

/* A line break (scan.l's newline). */
static inline int is_scanner_line_break(unsigned char c) { return c == '\n' || c == '\r'; }

/* White space within a line (scan.l's horiz_space). */
static inline int is_scanner_line_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

static inline int is_scanner_space(unsigned char c) { return is_scanner_line_space(c) || is_scanner_line_break(c); }

#endif
