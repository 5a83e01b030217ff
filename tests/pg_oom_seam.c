/* The failures of pg_oom_seam.h, raised as PostgreSQL raises them. */
#include "pg_oom_seam.h"

#include <stdatomic.h>

// PostgreSQL's own headers need this order.
// clang-format off
#include "pg_query.h"
#include "pg_query_internal.h"
#include "parser/parser.h"
#include "parser/scanner.h"
#include "utils/memutils.h"
// clang-format on

static atomic_int seam_place;
static atomic_int seam_error;
static atomic_int seam_countdown;
static atomic_int seam_fired;
static atomic_llong seam_parsed_bytes;

long long brax_seam_parsed_bytes(void) { return atomic_load(&seam_parsed_bytes); }

void brax_seam_fail_at(int place, int error, int call) {
    atomic_store(&seam_place, place);
    atomic_store(&seam_error, error);
    atomic_store(&seam_fired, 0);
    atomic_store(&seam_countdown, call);
}

int brax_seam_fired(void) { return atomic_load(&seam_fired); }

int brax_seam_top_contexts(void) {
    int n = 0;
    if (TopMemoryContext == NULL) return 0;
    for (MemoryContext child = TopMemoryContext->firstchild; child != NULL; child = child->nextchild) n++;
    return n;
}

static void raise_if_due(int place) {
    if (atomic_load(&seam_place) != place || atomic_load(&seam_countdown) <= 0) return;
    if (atomic_fetch_sub(&seam_countdown, 1) != 1) return;
    atomic_store(&seam_fired, 1);
    if (atomic_load(&seam_error) == BRAX_SEAM_REQUEST_TOO_LARGE)
        elog(ERROR, "invalid memory alloc request size %zu", (size_t)1 << 31);
    ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                    errdetail("Failed on request of size %zu in memory context \"%s\".", (size_t)8192,
                              CurrentMemoryContext->name)));
}

int __real_base_yyparse(core_yyscan_t yyscanner);
int __wrap_base_yyparse(core_yyscan_t yyscanner);
MemoryContext __real_pg_query_enter_memory_context(void);
MemoryContext __wrap_pg_query_enter_memory_context(void);

/* The grammar, which every raw parse runs on the text its scanner holds
 * (the scanner's extra data is the first member of its state). The library
 * wraps the raw parser itself. */
int __wrap_base_yyparse(core_yyscan_t yyscanner) {
    atomic_fetch_add(&seam_parsed_bytes, (long long)(*(core_yy_extra_type**)yyscanner)->scanbuflen);
    raise_if_due(BRAX_SEAM_IN_PARSER);
    return __real_base_yyparse(yyscanner);
}

MemoryContext __wrap_pg_query_enter_memory_context(void) {
    MemoryContext context = __real_pg_query_enter_memory_context();
    raise_if_due(BRAX_SEAM_AFTER_CONTEXT);
    return context;
}
