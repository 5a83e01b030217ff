/* Variables of a type the compile cannot know, read as records where a body
 * takes a field of them.
 *
 * libpg_query compiles PL/pgSQL without a catalog: a variable or parameter
 * is a record only when it is declared record (or, for a parameter, of a
 * type qualified by a schema other than pg_catalog); any other is a scalar.
 * A scalar has no fields, so "r.balance := 0" for "r accounts%rowtype", or
 * "loc.x" for "loc geo_point", fails to compile, where PostgreSQL, which
 * knows those types are composite, compiles it.
 *
 * The scanner asks plpgsql_parse_dblword and plpgsql_parse_tripword what a
 * dotted name is. The build links every call of theirs to the wrappers
 * here (the linker's --wrap): when the name is not found and its first
 * word (or a block label and the word after it) names a scalar variable
 * whose type may be composite, that variable is made a record of the same
 * number, name, type and attributes, and the name is looked up again. A
 * variable that no field is taken of stays a scalar, so it can still be one
 * of several INTO targets, as PostgreSQL allows for a scalar type. */
#include "pg_raw_internal.h"
#include "pg_scanner_space.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

bool __real_plpgsql_parse_dblword(char* word1, char* word2, PLwdatum* wdatum, PLcword* cword);
bool __real_plpgsql_parse_tripword(char* word1, char* word2, char* word3, PLwdatum* wdatum, PLcword* cword);
bool __wrap_plpgsql_parse_dblword(char* word1, char* word2, PLwdatum* wdatum, PLcword* cword);
bool __wrap_plpgsql_parse_tripword(char* word1, char* word2, char* word3, PLwdatum* wdatum, PLcword* cword);

/* The names of pg_catalog's types that are never composite: its built-in
 * base types (brax_pg_builtin_type), and beyond them the SQL spellings of
 * those, the internal base types and the pseudo-types other than record and
 * the polymorphic types that may stand for a composite type. Sorted, for
 * bsearch. */
static const char* const other_scalar_types[] = {
    "aclitem",
    "any",
    "anyarray",
    "anycompatiblearray",
    "anycompatiblemultirange",
    "anycompatiblerange",
    "anyenum",
    "anymultirange",
    "anyrange",
    "bigint",
    "boolean",
    "character",
    "cstring",
    "dec",
    "decimal",
    "event_trigger",
    "float",
    "gtsvector",
    "int",
    "integer",
    "internal",
    "language_handler",
    "nchar",
    "pg_brin_bloom_summary",
    "pg_brin_minmax_multi_summary",
    "pg_dependencies",
    "pg_mcv_list",
    "pg_ndistinct",
    "pg_node_tree",
    "real",
    "smallint",
    "table_am_handler",
    "trigger",
    "unknown",
    "void",
};

static int compare_names(const void* key, const void* element) {
    return strcmp((const char*)key, *(const char* const*)element);
}

static int is_scalar_name(const char* name) {
    return brax_pg_builtin_type(name, strlen(name)) ||
           bsearch(name, other_scalar_types, sizeof other_scalar_types / sizeof other_scalar_types[0],
                   sizeof other_scalar_types[0], compare_names) != NULL;
}

/* How deep a variable's type may refer to another variable's (x%TYPE). */
enum { MAX_TYPE_REFERENCES = 8 };

static int may_be_composite_var(const PLpgSQL_var* var, int references);

/* Whether a type written as text (a declaration's type as read, or a
 * parameter's type name as the compile spells it) may be composite: a
 * %ROWTYPE, a name outside pg_catalog's scalar types (a table's or
 * composite type's, or one brax cannot tell), or a %TYPE of something that
 * may be. Not an array, a type with modifiers, nor a type of several words
 * (the SQL spellings of pg_catalog's types: double precision, ...). */
static int may_be_composite_text(const char* text, int references) {
    size_t length = strlen(text);
    while (length > 0 && is_scanner_space((unsigned char)text[length - 1])) length--;
    if (length == 0) return 0;
    /* %ROWTYPE or %TYPE at the end, spaces allowed around the %. */
    size_t end = length;
    while (end > 0 && isalpha((unsigned char)text[end - 1])) end--;
    size_t percent = end;
    while (percent > 0 && is_scanner_space((unsigned char)text[percent - 1])) percent--;
    int type_reference = 0;
    if (percent > 0 && text[percent - 1] == '%') {
        const size_t word = length - end;
        if (word == 7 && pg_strncasecmp(text + end, "rowtype", 7) == 0) return 1;
        if (word != 4 || pg_strncasecmp(text + end, "type", 4) != 0) return 0;
        type_reference = 1;
        length = percent - 1;
        while (length > 0 && is_scanner_space((unsigned char)text[length - 1])) length--;
    }
    /* The name, part by part: quoted as written, otherwise folded as the
     * scanner folds ASCII letters. */
    char name[NAMEDATALEN + 2];
    char schema[NAMEDATALEN + 2];
    size_t name_length = 0;
    int parts = 1;
    int quoted = 0;
    int any_quoted = 0;
    schema[0] = '\0';
    for (size_t i = 0; i < length; i++) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            any_quoted = 1;
            continue;
        }
        if (!quoted && c == '.') {
            name[name_length] = '\0';
            if (parts == 1) memcpy(schema, name, name_length + 1);
            parts++;
            name_length = 0;
            continue;
        }
        /* Spaces, array bounds and type modifiers: not a composite type. */
        if (!quoted && (is_scanner_space((unsigned char)c) || c == '[' || c == '(')) return 0;
        if (name_length < NAMEDATALEN) name[name_length++] = quoted || c < 'A' || c > 'Z' ? c : (char)(c - 'A' + 'a');
    }
    name[name_length] = '\0';
    if (quoted || name_length == 0) return 0;
    if (type_reference) {
        /* A variable's %TYPE is that variable's type; a column's cannot be
         * known. */
        if (parts != 1 || any_quoted || references >= MAX_TYPE_REFERENCES) return 1;
        PLpgSQL_nsitem* item = plpgsql_ns_lookup(plpgsql_ns_top(), false, name, NULL, NULL, NULL);
        if (item == NULL || item->itemtype != PLPGSQL_NSTYPE_VAR) return 1;
        const PLpgSQL_datum* datum = plpgsql_Datums[item->itemno];
        return datum->dtype != PLPGSQL_DTYPE_VAR || may_be_composite_var((const PLpgSQL_var*)datum, references + 1);
    }
    if (parts > 2) return 1;
    if (parts == 2 && strcmp(schema, "pg_catalog") != 0) return 1;
    return !is_scalar_name(name);
}

/* Whether a scalar variable's declared type may be composite. A variable the
 * compile gave a type of its own (FOUND, a loop counter, a cursor) has that
 * type's number; one of a declared type has none but the type as read. */
static int may_be_composite_var(const PLpgSQL_var* var, int references) {
    const PLpgSQL_type* type = var->datatype;
    if (type == NULL || type->ttype != PLPGSQL_TTYPE_SCALAR || var->cursor_explicit_expr != NULL) return 0;
    if (type->typoid != InvalidOid && type->typoid != UNKNOWNOID) return 0;
    const TypeName* written = type->origtypname;
    if (written != NULL) {
        if (written->arrayBounds != NIL || written->typmods != NIL) return 0;
        if (written->pct_type) return 1;
    }
    return type->typname != NULL && may_be_composite_text(type->typname, references);
}

/* Makes the variable of the namespace item a record, when it is a scalar
 * whose type may be composite: the record keeps its number, name, type and
 * attributes, and every item of the namespace in scope that names it now
 * names a record. 1 when it did. */
static int make_record(PLpgSQL_nsitem* item) {
    if (item == NULL || item->itemtype != PLPGSQL_NSTYPE_VAR) return 0;
    const int dno = item->itemno;
    const PLpgSQL_datum* datum = plpgsql_Datums[dno];
    if (datum->dtype != PLPGSQL_DTYPE_VAR || !may_be_composite_var((const PLpgSQL_var*)datum, 0)) return 0;
    const PLpgSQL_var* var = (const PLpgSQL_var*)datum;
    PLpgSQL_rec* rec = palloc0(sizeof(PLpgSQL_rec));
    rec->dtype = PLPGSQL_DTYPE_REC;
    rec->dno = dno;
    rec->refname = var->refname;
    rec->lineno = var->lineno;
    rec->isconst = var->isconst;
    rec->notnull = var->notnull;
    rec->default_val = var->default_val;
    rec->datatype = var->datatype;
    rec->rectypeid = RECORDOID;
    rec->firstfield = -1;
    rec->erh = NULL;
    plpgsql_Datums[dno] = (PLpgSQL_datum*)rec;
    for (PLpgSQL_nsitem* other = plpgsql_ns_top(); other != NULL; other = other->prev) {
        if (other->itemtype == PLPGSQL_NSTYPE_VAR && other->itemno == dno) other->itemtype = PLPGSQL_NSTYPE_REC;
    }
    return 1;
}

/* The scalar variable that a dotted name's first word names, or that a
 * block label and the word after it name. */
static PLpgSQL_nsitem* scalar_named(char* word1, char* word2) {
    PLpgSQL_nsitem* item = plpgsql_ns_lookup(plpgsql_ns_top(), false, word1, NULL, NULL, NULL);
    if (item != NULL && item->itemtype == PLPGSQL_NSTYPE_VAR) return item;
    if (word2 == NULL) return NULL;
    int names = 0;
    item = plpgsql_ns_lookup(plpgsql_ns_top(), false, word1, word2, NULL, &names);
    return item != NULL && names == 2 && item->itemtype == PLPGSQL_NSTYPE_VAR ? item : NULL;
}

bool __wrap_plpgsql_parse_dblword(char* word1, char* word2, PLwdatum* wdatum, PLcword* cword) {
    if (__real_plpgsql_parse_dblword(word1, word2, wdatum, cword)) return true;
    if (plpgsql_IdentifierLookup == IDENTIFIER_LOOKUP_DECLARE || !make_record(scalar_named(word1, NULL))) return false;
    return __real_plpgsql_parse_dblword(word1, word2, wdatum, cword);
}

bool __wrap_plpgsql_parse_tripword(char* word1, char* word2, char* word3, PLwdatum* wdatum, PLcword* cword) {
    if (__real_plpgsql_parse_tripword(word1, word2, word3, wdatum, cword)) return true;
    if (plpgsql_IdentifierLookup == IDENTIFIER_LOOKUP_DECLARE || !make_record(scalar_named(word1, word2))) {
        return false;
    }
    return __real_plpgsql_parse_tripword(word1, word2, word3, wdatum, cword);
}
