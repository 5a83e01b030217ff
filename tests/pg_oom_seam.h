/* For the tests: libpg_query's parser made to fail as if memory ran out, at
 * a chosen call. The test program is linked with --wrap for the two
 * functions the failure is raised in (see tests/CMakeLists.txt). */
#ifndef BRAX_PG_OOM_SEAM_H
#define BRAX_PG_OOM_SEAM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Where the failure is raised: in the grammar, under libpg_query's own error
 * handler (which returns the error as the parse's message); or just after
 * libpg_query made a parse's memory context, outside any handler of its
 * own. */
enum BraxSeamPlace { BRAX_SEAM_IN_PARSER = 0, BRAX_SEAM_AFTER_CONTEXT = 1 };
/* What is raised: PostgreSQL's out-of-memory error, or its error for an
 * allocation request larger than it makes. */
enum BraxSeamError { BRAX_SEAM_OUT_OF_MEMORY = 0, BRAX_SEAM_REQUEST_TOO_LARGE = 1 };

/* The call-th call from now at place (1: the next) raises error, on any
 * thread; 0 raises none. */
void brax_seam_fail_at(int place, int error, int call);
/* Whether the failure asked for was raised. */
int brax_seam_fired(void);
/* The number of memory contexts under this thread's top context. */
int brax_seam_top_contexts(void);
/* The bytes of SQL text the parser has read so far, on any thread: every
 * statement, and every SQL text a PL/pgSQL compile reads, counts. */
long long brax_seam_parsed_bytes(void);

#ifdef __cplusplus
}
#endif

#endif
