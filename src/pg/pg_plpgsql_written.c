/* A declaration's COLLATE, which the catalog-less compile reads but does not
 * keep, for the meaning check to compare.
 *
 * The grammar looks the collation's name up with get_collation_oid, which
 * libpg_query answers with the default collation for every name, so "q text
 * collate "C"" and "collate "POSIX"" compile alike, and gives the variable's
 * type the collation it got. The build links the grammar's call of
 * get_collation_oid to the wrapper here (the linker's --wrap), which answers
 * with where the name stands in the body instead: the grammar takes COLLATE
 * and its name as soon as it has read the name (no rule reads a token past
 * it first), so the token the PL/pgSQL scanner gave it last, whose place it
 * keeps in plpgsql_yylloc, is the name, a dotted one from its first part.
 * The type carries that place as long as the compiled function lives, and
 * the print reads the name there, in the body's text (pg_plpgsql_walk.c).
 * Nothing in the compile reads a collation back: it only hands the type's
 * on to the server's execution, which the check never runs. */
#include "pg_raw_internal.h"

// The PL/pgSQL grammar's token data, whose types the scanner's header
// gives.
// clang-format off
#include "parser/scanner.h"
#include "pl_gram.h"
// clang-format on

Oid __real_get_collation_oid(List* collname, bool missing_ok);
Oid __wrap_get_collation_oid(List* collname, bool missing_ok);

/* A collation that is a place in the body: this plus the place's offset.
 * No collation the compile gives a type comes near (the default one is
 * 100), and no body reaches 2^31 bytes (an allocation stops at 1 GB). */
#define WRITTEN_COLLATION 0x80000000u

Oid __wrap_get_collation_oid(List* collname, bool missing_ok) {
    const Oid oid = __real_get_collation_oid(collname, missing_ok);
    if (!OidIsValid(oid) || plpgsql_yylloc < 0) return oid;
    return (Oid)(WRITTEN_COLLATION + (unsigned)plpgsql_yylloc);
}

long plpgsql_written_collation_at(const PLpgSQL_type* type) {
    if (type == NULL || type->collation < WRITTEN_COLLATION) return -1;
    return (long)(type->collation - WRITTEN_COLLATION);
}
