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
#include "nodes/makefuncs.h"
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

/* A statement's fingerprint (BraxTreeHash), and the body it leaves out:
 * NULL, or a string of the tree's, with its BRAX_BODY_ language. */
typedef struct HashedStatement {
    unsigned long long high;
    unsigned long long low;
    int body_language;
    const char* body;
} HashedStatement;

/* Hashes a statement's tree with the rewrites of hash undone: 1 with *out
 * set; 0 when only its items can tell it (a node of a type whose rule is
 * BRAX_RULE_ITEMS, or one nested too deep); -1 at a node of a type not
 * known. rules holds BRAX_RULE_TAGS entries (BraxTreeHash.rules). */
int hash_statement(const Node* stmt, const BraxTreeHash* hash, signed char* rules, HashedStatement* out);

#endif
