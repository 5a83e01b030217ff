/* What the C files of the layer over libpg_query share: PostgreSQL's headers,
 * and the walks over a raw parse tree that the parse call runs. */
#ifndef BRAX_PG_RAW_INTERNAL_H
#define BRAX_PG_RAW_INTERNAL_H

#include "pg_raw.h"

// PostgreSQL's own headers need this order.
// clang-format off
#include "pg_query.h"
#include "pg_query_internal.h"
#include "nodes/parsenodes.h"
#include "common/keywords.h"
#include "catalog/pg_proc_d.h"
#include "catalog/pg_type_d.h"
#include "utils/memutils.h"
#include "plpgsql.h"
// clang-format on

/* Hands every name of the statements of tree to names (see BraxNames). */
void walk_names(List* tree, BraxNames* names);
/* Hands the tree of every statement of tree to trees (see BraxTrees). */
void walk_trees(List* tree, BraxTrees* trees);

#endif
