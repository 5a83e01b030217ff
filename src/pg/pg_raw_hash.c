/* The fingerprint of a statement's raw parse tree, worked out in one walk
 * over its nodes, with the rewrites that the formatter makes on purpose in
 * the commonest statements undone on the way (each mirrors one of the list
 * in meaning.cpp, with its keys from there through BraxTreeHash). Two trees
 * hash alike when they are equal node for node, locations aside, once those
 * rewrites are undone. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "pg_raw_internal.h"

/* The words of a statement's walk go into a HashSink. Member names are
 * constant strings of the program, one pointer for one name, hashed as
 * such with the kind of the value in the top bits that no pointer uses. */
/* What closes a node or a list; what a routine's body stands as; what
 * marks a set. */
static const uint64_t HASH_END = 0x454e44ULL;
static const uint64_t HASH_BODY = 0x424f4459ULL;
static const uint64_t HASH_SET = 0x4d534554ULL;

/* Deeper than this, a statement is left to the full comparison: the walk
 * here recurses, at most some 150 bytes of stack a level. */
enum { HASH_DEPTH = 500 };

enum { KIND_NODE = 1, KIND_LIST, KIND_STRING, KIND_INTEGER, KIND_BOOL, KIND_FLOAT, KIND_ENUM, KIND_NULL };

/* xxHash's one-shot 128-bit XXH3, as libpg_query builds it. */
typedef struct XXH128_hash_t {
    uint64_t low64;
    uint64_t high64;
} XXH128_hash_t;
XXH128_hash_t XXH3_128bits(const void* data, size_t len);

void sink_start(HashSink* sink) {
    sink->count = 0;
    sink->total = 0;
}

void sink_flush(HashSink* sink) {
    const XXH128_hash_t chained = XXH3_128bits(sink->words, (size_t)sink->count * sizeof sink->words[0]);
    sink->words[0] = chained.low64;
    sink->words[1] = chained.high64;
    sink->count = 2;
}

void sink_bytes(HashSink* sink, const char* text, size_t length) {
    size_t i = 0;
    sink_word(sink, length);
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        memcpy(&word, text + i, 8);
        sink_word(sink, word);
    }
    if (i < length) {
        uint64_t tail = 0;
        memcpy(&tail, text + i, length - i);
        sink_word(sink, tail);
    }
}

void sink_finish(HashSink* sink, uint64_t* high, uint64_t* low) {
    sink_word(sink, sink->total);
    const XXH128_hash_t out = XXH3_128bits(sink->words, (size_t)sink->count * sizeof sink->words[0]);
    *high = out.high64;
    *low = out.low64;
}

void brax_pg_hash_words(const unsigned long long* words, unsigned long count, unsigned long long* high,
                        unsigned long long* low) {
    HashSink sink;
    uint64_t h = 0;
    uint64_t l = 0;
    sink_start(&sink);
    for (unsigned long i = 0; i < count; i++) sink_word(&sink, words[i]);
    sink_finish(&sink, &h, &l);
    *high = h;
    *low = l;
}

struct Hashing {
    const BraxTreeHash* hash;
    /* Where the words go: the statement's sink, or one of a part hashed
     * on its own. */
    HashSink* sink;
    /* Only the full comparison can tell the statement. */
    int give_up;
    /* The routine's or DO block's body, which stands as a mark. */
    const Node* body_arg;
    int body_language;
    const char* body;
};

static inline void mix(Hashing* h, uint64_t v) { sink_word(h->sink, v); }

static void mix_text(Hashing* h, const char* text) { sink_bytes(h->sink, text, strlen(text)); }

static inline void mix_member(Hashing* h, const char* field, int kind) {
    mix(h, (uint64_t)(uintptr_t)field ^ ((uint64_t)kind << 58));
}

/* A member's name and kind with its value: in one word when the value is
 * below 1024 (bits 47 to 56, above any pointer), else in a word of its own
 * after a word marked so (bit 62). */
static inline void mix_scalar(Hashing* h, const char* field, int kind, uint64_t value) {
    if (value < 1024) {
        mix(h, (uint64_t)(uintptr_t)field ^ ((uint64_t)kind << 58) ^ (value << 47));
    } else {
        mix(h, (uint64_t)(uintptr_t)field ^ ((uint64_t)kind << 58) ^ (1ULL << 62));
        mix(h, value);
    }
}

/* ------------------------------------------------------------------------
 * The rules */

/* The text of a String, or of a List of one String (an option's value as
 * AS 'body' gives it); NULL for anything else. */
static const char* string_of(const Node* node) {
    if (node == NULL) return NULL;
    if (IsA(node, String)) return strVal(node);
    if (IsA(node, List) && list_length((const List*)node) == 1) {
        const Node* element = linitial((const List*)node);
        if (element != NULL && IsA(element, String)) return strVal(element);
    }
    return NULL;
}

static const char* option_name(const Node* node) {
    if (node == NULL || !IsA(node, DefElem) || ((const DefElem*)node)->defname == NULL) return "";
    return ((const DefElem*)node)->defname;
}

/* The string value of the last option of that name; NULL when none has
 * one. */
static const char* option_string(const List* options, const char* name) {
    const char* found = NULL;
    const ListCell* lc;
    foreach (lc, options) {
        const char* value =
            strcmp(option_name(lfirst(lc)), name) == 0 ? string_of(((const DefElem*)lfirst(lc))->arg) : NULL;
        if (value != NULL) found = value;
    }
    return found;
}

static int has_option(const List* options, const char* name) {
    const ListCell* lc;
    foreach (lc, options) {
        if (strcmp(option_name(lfirst(lc)), name) == 0) return 1;
    }
    return 0;
}

typedef struct Keyed {
    const char* key;
    unsigned long length;
    void* node;
} Keyed;

static int key_before(const Keyed* x, const Keyed* y) {
    const unsigned long n = x->length < y->length ? x->length : y->length;
    const int order = memcmp(x->key, y->key, n);
    return order < 0 || (order == 0 && x->length < y->length);
}

/* The options in a stable order of their names, or of the names'
 * operator_option_key; a new list. */
static List* sorted_options(const Hashing* h, const List* options, int by_operator_key) {
    const int n = list_length(options);
    Keyed* keyed = palloc(sizeof(Keyed) * (size_t)(n > 0 ? n : 1));
    List* sorted = NIL;
    for (int i = 0; i < n; i++) {
        Keyed k;
        k.node = list_nth(options, i);
        k.key = option_name(k.node);
        k.length = strlen(k.key);
        if (by_operator_key) k.key = h->hash->operator_option_key(k.key, &k.length);
        int j = i;
        while (j > 0 && key_before(&k, &keyed[j - 1])) {
            keyed[j] = keyed[j - 1];
            j--;
        }
        keyed[j] = k;
    }
    for (int i = 0; i < n; i++) sorted = lappend(sorted, keyed[i].node);
    return sorted;
}

/* The routine's body, when it has a string one in SQL or PL/pgSQL: hashed
 * as a mark and compared on its own. The first only. */
static void leave_out_body(Hashing* h, const Node* arg, int language) {
    if (h->body != NULL) return;
    h->body_arg = arg;
    h->body_language = language;
    h->body = string_of(arg);
}

/* CREATE FUNCTION's options as the formatter writes them: the attributes
 * left at their defaults written out, all in the order of their names, the
 * body compared on its own. */
static List* routine_options(Hashing* h, const CreateFunctionStmt* stmt) {
    const char* language = option_string(stmt->options, "language");
    if (language == NULL) language = "sql";
    const int body = strcmp(language, "sql") == 0       ? BRAX_BODY_SQL
                     : strcmp(language, "plpgsql") == 0 ? BRAX_BODY_PLPGSQL
                                                        : 0;
    List* options = list_copy(stmt->options);
    const ListCell* lc;
    foreach (lc, stmt->options) {
        const DefElem* option = lfirst(lc);
        if (body != 0 && strcmp(option_name((const Node*)option), "as") == 0 && string_of(option->arg) != NULL)
            leave_out_body(h, option->arg, body);
    }
    if (!stmt->is_procedure) {
        if (!has_option(options, "volatility"))
            options = lappend(options, makeDefElem("volatility", (Node*)makeString("volatile"), -1));
        if (!has_option(options, "leakproof"))
            options = lappend(options, makeDefElem("leakproof", (Node*)makeBoolean(false), -1));
        if (!has_option(options, "strict"))
            options = lappend(options, makeDefElem("strict", (Node*)makeBoolean(false), -1));
        if (!has_option(options, "parallel"))
            options = lappend(options, makeDefElem("parallel", (Node*)makeString("unsafe"), -1));
    }
    if (!has_option(options, "security"))
        options = lappend(options, makeDefElem("security", (Node*)makeBoolean(false), -1));
    return sorted_options(h, options, 0);
}

/* DO's arguments: LANGUAGE before the body, the body compared on its own. */
static List* do_arguments(Hashing* h, const DoStmt* stmt) {
    const char* language = option_string(stmt->args, "language");
    const ListCell* lc;
    foreach (lc, stmt->args) {
        const DefElem* arg = lfirst(lc);
        if (strcmp(option_name((const Node*)arg), "as") != 0 || string_of(arg->arg) == NULL) continue;
        if (language == NULL || strcmp(language, "plpgsql") == 0) leave_out_body(h, arg->arg, BRAX_BODY_PLPGSQL);
        if (language != NULL && strcmp(language, "sql") == 0) leave_out_body(h, arg->arg, BRAX_BODY_SQL);
    }
    if (list_length(stmt->args) == 2 && strcmp(option_name(lsecond(stmt->args)), "language") == 0)
        return list_make2(lsecond(stmt->args), linitial(stmt->args));
    return stmt->args;
}

/* What the rules of this file do with a node type: read it themselves, put
 * its options in the order of their names, or take its options or params
 * as a set. */
enum { RULE_NONE = 0, RULE_OWN, RULE_OPTIONS_BY_NAME, RULE_OPTIONS_SET, RULE_PARAMS_SET };

static int rule_of(NodeTag tag) {
    switch (tag) {
        case T_TypeName:
        case T_DefElem:
        case T_FunctionParameter:
        case T_ObjectWithArgs:
        case T_DropStmt:
        case T_GrantStmt:
        case T_AlterFunctionStmt:
        case T_CommentStmt:
        case T_SecLabelStmt:
        case T_AlterExtensionContentsStmt:
        case T_AlterObjectDependsStmt:
        case T_AlterOwnerStmt:
        case T_RenameStmt:
        case T_AlterObjectSchemaStmt:
        case T_CreateCastStmt:
        case T_CreateOpClassItem:
        case T_CreateFunctionStmt:
        case T_DoStmt:
        case T_DefineStmt:
        case T_CreateRangeStmt:
        case T_CreateSeqStmt:
        case T_AlterSeqStmt:
        case T_CreateStmt:
        case T_AlterTableCmd:
        case T_Constraint:
        case T_JoinExpr:
        case T_BoolExpr:
        case T_A_Expr:
        case T_FuncCall:
            return RULE_OWN;
        /* Options the server reads by name, which the formatter sorts. */
        case T_CreateExtensionStmt:
        case T_AlterTypeStmt:
        case T_AlterOperatorStmt:
        case T_TransactionStmt:
            return RULE_OPTIONS_BY_NAME;
        /* Options and params that the formatter writes in one fixed order. */
        case T_ExplainStmt:
        case T_CopyStmt:
        case T_VacuumStmt:
        case T_CreatedbStmt:
        case T_AlterDatabaseStmt:
        case T_CreateRoleStmt:
        case T_AlterRoleStmt:
        case T_AlterDefaultPrivilegesStmt:
            return RULE_OPTIONS_SET;
        case T_ClusterStmt:
        case T_ReindexStmt:
            return RULE_PARAMS_SET;
        default:
            return RULE_NONE;
    }
}

/* What a rule changes of one node: one list member put in another order or
 * taken as a set or its FunctionParameters named by type alone, one node
 * member replaced, a string member left out, FunctionParameter's mode IN as
 * no mode. */
typedef struct Change {
    const char* list;
    const List* replaced;
    const char* node;
    const Node* replaced_node;
    int set;
    /* The context of the list's elements (CONTEXT_ values). */
    int nameless;
    const char* skipped;
    int mode_default;
    /* The node itself as it is hashed (the sides of an equality turned). */
    const Node* self;
    /* A node member read in a context (CONTEXT_ values). */
    const char* context_member;
    int context;
} Change;

/* What a node's place tells the rules: a FunctionParameter that names a
 * routine by its type alone; an ObjectWithArgs that names a function or an
 * aggregate (and its FunctionParameters), where the mode IN is what no
 * mode says; a term of a join's ON condition, among AND, OR and NOT to the
 * level in the bits from CONTEXT_LEVEL up. */
enum {
    CONTEXT_NAMELESS = 1,
    CONTEXT_EQUALITY = 2,
    CONTEXT_FUNCTION = 4,
    CONTEXT_LEVEL = 8,
    CONTEXT_MAX_LEVEL = 100,
    /* A TypeName read as written: a definition option's value where the
     * statement reads no type. Above every level. */
    CONTEXT_WRITTEN = 1024,
    /* A DefElem of the definition options of a statement that reads some
     * as types: the number of its holder (OPTION_HOLDERS) from here up. */
    CONTEXT_HOLDER = 2048
};

/* The holders of definition options that name types by some of them, as
 * type_option knows them, by their numbers in CONTEXT_HOLDER. */
enum { HOLDER_TYPE = 1, HOLDER_OPERATOR, HOLDER_AGGREGATE, HOLDER_RANGE, HOLDER_SEQUENCE, HOLDER_END };
static const char* const OPTION_HOLDERS[HOLDER_END] = {"",      "OBJECT_TYPE", "OBJECT_OPERATOR", "OBJECT_AGGREGATE",
                                                       "range", "sequence"};

/* The context of a node member: the one the change gives it, or none. */
static inline int member_context(const Change* change, const char* field) {
    return change != NULL && change->context_member != NULL && strcmp(change->context_member, field) == 0
               ? change->context
               : 0;
}

/* ------------------------------------------------------------------------
 * The walk */

static int hash_node(Hashing* h, const char* field, const Node* node, NodeTag tag, int bare, int nameless, int depth);

static int hash_elements(Hashing* h, const List* list, int nameless, int depth) {
    const ListCell* lc;
    foreach (lc, list) {
        const Node* element = lfirst(lc);
        if (element == NULL) {
            mix_member(h, NULL, KIND_NULL);
        } else if (!hash_node(h, NULL, element, nodeTag(element), 0, nameless, depth + 1)) {
            return 0;
        }
    }
    return 1;
}

/* The elements each hashed on its own, in their context, and summed: their
 * order does not count. */
static int hash_set(Hashing* h, const List* list, int nameless, int depth) {
    uint64_t a = 0;
    uint64_t b = 0;
    HashSink* outer = h->sink;
    HashSink element_sink;
    const ListCell* lc;
    h->sink = &element_sink;
    foreach (lc, list) {
        const Node* element = lfirst(lc);
        uint64_t high = 0;
        uint64_t low = 0;
        sink_start(&element_sink);
        if (element != NULL && !hash_node(h, NULL, element, nodeTag(element), 0, nameless, depth + 1)) {
            h->sink = outer;
            return 0;
        }
        sink_finish(&element_sink, &high, &low);
        a += high;
        b += low;
    }
    h->sink = outer;
    mix(h, HASH_SET);
    mix(h, a);
    mix(h, b);
    return 1;
}

static int hash_list(Hashing* h, const char* field, const List* list, const Change* change, int depth) {
    int set = 0;
    int nameless = 0;
    if (change != NULL && change->list != NULL && strcmp(change->list, field) == 0) {
        if (change->replaced != NULL) list = change->replaced;
        set = change->set;
        nameless = change->nameless;
    }
    mix_member(h, field, KIND_LIST);
    mix(h, (uint64_t)nodeTag(list));
    const ListCell* lc;
    switch (nodeTag(list)) {
        case T_IntList:
            foreach (lc, list) mix(h, (uint64_t)lfirst_int(lc));
            break;
        case T_OidList:
            foreach (lc, list) mix(h, (uint64_t)lfirst_oid(lc));
            break;
        case T_XidList:
            foreach (lc, list) mix(h, (uint64_t)lfirst_xid(lc));
            break;
        default:
            if (!(set ? hash_set(h, list, nameless, depth) : hash_elements(h, list, nameless, depth))) return 0;
            break;
    }
    mix(h, HASH_END);
    return 1;
}

/* A node member, or what replaces it, in its context. */
static inline int hash_member(Hashing* h, const char* field, const Node* node, const Change* change, int depth) {
    if (change != NULL && change->node != NULL && strcmp(change->node, field) == 0) node = change->replaced_node;
    return node == NULL || hash_node(h, field, node, nodeTag(node), 0, member_context(change, field), depth + 1);
}

/* The fingerprint of a node on its own. */
static int hash_apart(Hashing* h, const Node* node, NodeTag tag, int bare, int depth, uint64_t* a, uint64_t* b) {
    HashSink* outer = h->sink;
    HashSink own;
    sink_start(&own);
    h->sink = &own;
    const int known = hash_node(h, NULL, node, tag, bare, 0, depth + 1);
    h->sink = outer;
    sink_finish(&own, a, b);
    return known;
}

static int qualified_column(const Node* node) {
    return node != NULL && IsA(node, ColumnRef) && list_length(((const ColumnRef*)node)->fields) >= 2;
}

/* A column reference that may name a system column of type xid. */
static int xid_column(const Node* node) {
    const Node* last = llast(((const ColumnRef*)node)->fields);
    return last != NULL && IsA(last, String) && brax_pg_xid_system_column(strVal(last), strlen(strVal(last)));
}

/* "a.x = b.y" between two qualified column references in a join's ON
 * condition: the formatter turns it so that the joined table's column
 * comes first ("=" taken to commute), so its sides go in one order, that
 * of their fingerprints. Not where a side may be of type xid, whose "="
 * does not commute with int4's: the formatter keeps that order, and a
 * turned one reads otherwise. */
static int turned_equality(Hashing* h, const A_Expr* expression, Change* change, int depth) {
    if (expression->kind != AEXPR_OP || list_length(expression->name) != 1 ||
        !IsA(linitial(expression->name), String) || strcmp(strVal(linitial(expression->name)), "=") != 0 ||
        !qualified_column(expression->lexpr) || !qualified_column(expression->rexpr) || xid_column(expression->lexpr) ||
        xid_column(expression->rexpr)) {
        return 1;
    }
    uint64_t left_a = 0;
    uint64_t left_b = 0;
    uint64_t right_a = 0;
    uint64_t right_b = 0;
    if (!hash_apart(h, expression->lexpr, nodeTag(expression->lexpr), 0, depth, &left_a, &left_b) ||
        !hash_apart(h, expression->rexpr, nodeTag(expression->rexpr), 0, depth, &right_a, &right_b)) {
        return 0;
    }
    if (right_a < left_a || (right_a == left_a && right_b < left_b)) {
        A_Expr* turned = palloc(sizeof(A_Expr));
        *turned = *expression;
        turned->lexpr = expression->rexpr;
        turned->rexpr = expression->lexpr;
        change->self = (const Node*)turned;
    }
    return 1;
}

/* count(1), which the formatter writes count(*): 1 is never null, so both
 * count the rows. Only the unqualified name with the plain argument 1 (no
 * DISTINCT, VARIADIC or ORDER BY inside the call). */
static void count_star(const FuncCall* call, Change* change) {
    const Node* argument;
    const A_Const* constant;
    if (list_length(call->funcname) != 1 || !IsA(linitial(call->funcname), String) ||
        strcmp(strVal(linitial(call->funcname)), "count") != 0 || list_length(call->args) != 1) {
        return;
    }
    argument = linitial(call->args);
    if (argument == NULL || !IsA(argument, A_Const)) return;
    constant = (const A_Const*)argument;
    if (constant->isnull || nodeTag(&constant->val) != T_Integer || intVal(&constant->val) != 1) return;
    if (call->agg_distinct || call->func_variadic || (call->agg_order != NIL && !call->agg_within_group)) return;
    FuncCall* star = palloc(sizeof(FuncCall));
    *star = *call;
    star->args = NIL;
    star->agg_star = true;
    change->self = (const Node*)star;
}

/* A_Const's value, by its kind; 0 for a kind that no constant has. */
static int hash_value(Hashing* h, const Node* value, bool isnull, int depth) {
    if (isnull) return 1;
    switch (nodeTag(value)) {
        case T_Integer:
            return hash_node(h, "ival", value, T_Integer, 1, 0, depth + 1);
        case T_Float:
            return hash_node(h, "fval", value, T_Float, 1, 0, depth + 1);
        case T_Boolean:
            return hash_node(h, "boolval", value, T_Boolean, 1, 0, depth + 1);
        case T_String:
            return hash_node(h, "sval", value, T_String, 1, 0, depth + 1);
        case T_BitString:
            return hash_node(h, "bsval", value, T_BitString, 1, 0, depth + 1);
        default:
            return 0;
    }
}

/* The options member of a node whose options go in the order of their
 * names. */
static const List* options_of(const Node* node) {
    switch (nodeTag(node)) {
        case T_CreateExtensionStmt:
            return ((const CreateExtensionStmt*)node)->options;
        case T_AlterTypeStmt:
            return ((const AlterTypeStmt*)node)->options;
        case T_AlterOperatorStmt:
            return ((const AlterOperatorStmt*)node)->options;
        case T_TransactionStmt:
            return ((const TransactionStmt*)node)->options;
        default:
            return NULL;
    }
}

/* Whether an object of the kind is a function or an aggregate. */
static int names_function(ObjectType kind) { return kind == OBJECT_FUNCTION || kind == OBJECT_AGGREGATE; }

/* The member that holds the statement's object, in the context of a
 * function's designator when the object is a function or an aggregate. */
static int function_member(Change* change, ObjectType kind, const char* member) {
    if (names_function(kind)) {
        change->context_member = member;
        change->context = CONTEXT_FUNCTION;
    }
    return 1;
}

/* What the rules change of the node; 0 when only the full comparison can
 * tell it. */
static int change_of(Hashing* h, const Node* node, NodeTag tag, int nameless, Change* change, int depth) {
    switch (tag) {
        case T_TypeName: {
            /* pg_catalog.int4 (what integer parses to) is int4, where a
             * type is looked up. */
            const List* names = ((const TypeName*)node)->names;
            if (nameless & CONTEXT_WRITTEN) return 1;
            if (list_length(names) == 2 && IsA(linitial(names), String) && IsA(lsecond(names), String) &&
                strcmp(strVal(linitial(names)), "pg_catalog") == 0 && h->hash->keyword_type(strVal(lsecond(names)))) {
                change->list = "names";
                change->replaced = list_make1(lsecond(names));
            }
            return 1;
        }
        case T_DefElem: {
            /* An option's value that is a type keyword is its name only
             * where the statement reads the option as a type. */
            const DefElem* option = (const DefElem*)node;
            const int holder = nameless / CONTEXT_HOLDER;
            if (option->arg == NULL || !IsA(option->arg, TypeName)) return 1;
            if (holder > 0 && holder < HOLDER_END && option->defname != NULL && h->hash->type_option != NULL &&
                h->hash->type_option(OPTION_HOLDERS[holder], option->defname)) {
                return 1;
            }
            change->context_member = "arg";
            change->context = CONTEXT_WRITTEN;
            return 1;
        }
        case T_FunctionParameter:
            /* The mode IN is what no mode says where a routine is defined
             * and where a function or an aggregate is named (a procedure
             * named with a mode is matched without its OUT arguments, and
             * without one with them too); a routine named by its argument
             * types has their names left out. */
            change->mode_default = ((const FunctionParameter*)node)->mode == FUNC_PARAM_IN &&
                                   (!(nameless & CONTEXT_NAMELESS) || (nameless & CONTEXT_FUNCTION));
            if (nameless & CONTEXT_NAMELESS) change->skipped = "name";
            return 1;
        case T_ObjectWithArgs:
            change->list = "objfuncargs";
            change->nameless = CONTEXT_NAMELESS | (nameless & CONTEXT_FUNCTION);
            return 1;
        case T_DropStmt:
            if (names_function(((const DropStmt*)node)->removeType)) {
                change->list = "objects";
                change->nameless = CONTEXT_FUNCTION;
            }
            return 1;
        case T_GrantStmt:
            if (names_function(((const GrantStmt*)node)->objtype)) {
                change->list = "objects";
                change->nameless = CONTEXT_FUNCTION;
            }
            return 1;
        case T_AlterFunctionStmt:
            return function_member(change, ((const AlterFunctionStmt*)node)->objtype, "func");
        case T_CommentStmt:
            return function_member(change, ((const CommentStmt*)node)->objtype, "object");
        case T_SecLabelStmt:
            return function_member(change, ((const SecLabelStmt*)node)->objtype, "object");
        case T_AlterExtensionContentsStmt:
            return function_member(change, ((const AlterExtensionContentsStmt*)node)->objtype, "object");
        case T_AlterObjectDependsStmt:
            return function_member(change, ((const AlterObjectDependsStmt*)node)->objectType, "object");
        case T_AlterOwnerStmt:
            return function_member(change, ((const AlterOwnerStmt*)node)->objectType, "object");
        case T_RenameStmt:
            return function_member(change, ((const RenameStmt*)node)->renameType, "object");
        case T_AlterObjectSchemaStmt:
            return function_member(change, ((const AlterObjectSchemaStmt*)node)->objectType, "object");
        case T_CreateCastStmt:
            return function_member(change, OBJECT_FUNCTION, "func");
        case T_CreateOpClassItem:
            return function_member(change, OBJECT_FUNCTION, "name");
        case T_JoinExpr:
            change->context_member = "quals";
            change->context = CONTEXT_EQUALITY;
            return 1;
        case T_BoolExpr:
            if ((nameless & CONTEXT_EQUALITY) && nameless / CONTEXT_LEVEL < CONTEXT_MAX_LEVEL) {
                change->list = "args";
                change->nameless = nameless + CONTEXT_LEVEL;
            }
            return 1;
        case T_A_Expr:
            if ((nameless & CONTEXT_EQUALITY) && nameless / CONTEXT_LEVEL <= CONTEXT_MAX_LEVEL)
                return turned_equality(h, (const A_Expr*)node, change, depth);
            return 1;
        case T_FuncCall:
            count_star((const FuncCall*)node, change);
            return 1;
        case T_CreateFunctionStmt:
            if (((const CreateFunctionStmt*)node)->options == NIL) return 0;
            change->list = "options";
            change->replaced = routine_options(h, (const CreateFunctionStmt*)node);
            return 1;
        case T_DoStmt:
            change->list = "args";
            change->replaced = do_arguments(h, (const DoStmt*)node);
            return 1;
        case T_DefineStmt: {
            const DefineStmt* define = (const DefineStmt*)node;
            const ObjectType kind = define->kind;
            change->list = "definition";
            change->nameless = kind == OBJECT_TYPE        ? HOLDER_TYPE * CONTEXT_HOLDER
                               : kind == OBJECT_OPERATOR  ? HOLDER_OPERATOR * CONTEXT_HOLDER
                               : kind == OBJECT_AGGREGATE ? HOLDER_AGGREGATE * CONTEXT_HOLDER
                                                          : 0;
            if (kind == OBJECT_OPERATOR || kind == OBJECT_AGGREGATE) {
                change->replaced = sorted_options(h, define->definition, 1);
            } else if (kind == OBJECT_TSCONFIGURATION || kind == OBJECT_TSDICTIONARY || kind == OBJECT_TSPARSER ||
                       kind == OBJECT_TSTEMPLATE || kind == OBJECT_TYPE || kind == OBJECT_COLLATION) {
                change->set = 1;
            }
            return 1;
        }
        case T_CreateStmt: {
            const List* elements = ((const CreateStmt*)node)->tableElts;
            List* canonical = NIL;
            if (elements == NIL) return 1;
            if (!raw_table_elements(h, h->hash, elements, &canonical, depth)) return 0;
            change->list = "tableElts";
            change->replaced = canonical;
            return 1;
        }
        case T_AlterTableCmd: {
            const Node* definition = ((const AlterTableCmd*)node)->def;
            if (definition == NULL || !IsA(definition, ColumnDef)) return 1;
            change->node = "def";
            return raw_added_column(h, h->hash, (const ColumnDef*)definition, &change->replaced_node, depth);
        }
        case T_Constraint:
            /* An identity column's sequence options are a set. */
            if (((const Constraint*)node)->contype == CONSTR_IDENTITY) {
                change->list = "options";
                change->set = 1;
                change->nameless = HOLDER_SEQUENCE * CONTEXT_HOLDER;
            }
            return 1;
        case T_CreateSeqStmt:
        case T_AlterSeqStmt:
            /* Options that the formatter writes in one fixed order. */
            change->list = "options";
            change->set = 1;
            change->nameless = HOLDER_SEQUENCE * CONTEXT_HOLDER;
            return 1;
        case T_CreateRangeStmt:
            change->list = "params";
            change->set = 1;
            change->nameless = HOLDER_RANGE * CONTEXT_HOLDER;
            return 1;
        default:
            break;
    }
    switch (rule_of(tag)) {
        case RULE_NONE:
            return 1;
        case RULE_OPTIONS_BY_NAME:
            change->list = "options";
            change->replaced = sorted_options(h, options_of(node), 0);
            return 1;
        case RULE_OPTIONS_SET:
            change->list = "options";
            change->set = 1;
            return 1;
        case RULE_PARAMS_SET:
            change->list = "params";
            change->set = 1;
            return 1;
        default:
            return 0;
    }
}

/* 0 at a node of a type not known; give_up set when only the full
 * comparison can tell the statement. */
static int hash_node(Hashing* h, const char* field, const Node* node, NodeTag tag, int bare, int nameless, int depth) {
    if (h->give_up) return 1;
    if (depth > HASH_DEPTH) {
        h->give_up = 1;
        return 1;
    }
    if (node == h->body_arg) {
        mix_member(h, field, KIND_NODE);
        mix(h, HASH_BODY);
        return 1;
    }
    /* The member's name, the node's type (below 1024: bits 47 to 56, above
     * any pointer), whether it is written bare and the kind, as one word. */
    mix(h, (uint64_t)(uintptr_t)field ^ ((uint64_t)KIND_NODE << 58) ^ ((uint64_t)bare << 57) ^
               ((uint64_t)(tag & 0x3ff) << 47) ^ ((uint64_t)(tag >> 10) << 62));
    switch (tag) {
        case T_List:
        case T_IntList:
        case T_OidList:
        case T_XidList:
            /* A List held where a node may be, its elements as "items". */
            if (!hash_list(h, "items", (const List*)node, NULL, depth)) return 0;
            mix(h, HASH_END);
            return 1;
        case T_Boolean:
            if (!bare) {
                /* Its value is there even when false. */
                mix_member(h, "boolval", KIND_BOOL);
                mix(h, (uint64_t)((const Boolean*)node)->boolval);
                mix(h, HASH_END);
                return 1;
            }
            break;
        default:
            break;
    }
    Change change = {NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 0};
    const Change* changed = NULL;
    if (rule_of(tag) != RULE_NONE) {
        if (!change_of(h, node, tag, nameless, &change, depth)) {
            h->give_up = 1;
            return 1;
        }
        if (change.self != NULL) node = change.self;
        if (change.list != NULL || change.node != NULL || change.skipped != NULL || change.mode_default ||
            change.context_member != NULL)
            changed = &change;
    }
#define TREE_BEGIN(type) \
    case T_##type: {     \
        const type* n = (const type*)node;
#define TREE_END(type) \
    (void)n;           \
    break;             \
    }
#define TREE_NODE(type, member) \
    if (!hash_member(h, #member, (const Node*)n->member, changed, depth)) return 0;
#define TREE_TYPED(type, member)                                                                   \
    if (n->member != NULL && !hash_node(h, #member, (const Node*)n->member, nodeTag(n->member), 1, \
                                        member_context(changed, #member), depth + 1))              \
        return 0;
#define TREE_LIST(type, member) \
    if (n->member != NIL && !hash_list(h, #member, n->member, changed, depth + 1)) return 0;
#define TREE_EMBEDDED(type, member, base) \
    if (!hash_node(h, #member, (const Node*)&n->member, T_##base, 1, 0, depth + 1)) return 0;
#define TREE_VALUE(type, member) \
    if (!hash_value(h, (const Node*)&n->member, n->isnull, depth)) return 0;
#define TREE_STRING(type, member)                                                                  \
    if (n->member != NULL &&                                                                       \
        (changed == NULL || changed->skipped == NULL || strcmp(changed->skipped, #member) != 0)) { \
        mix_member(h, #member, KIND_STRING);                                                       \
        mix_text(h, n->member);                                                                    \
    }
#define TREE_CHAR(type, member)              \
    if (n->member != 0) {                    \
        mix_member(h, #member, KIND_STRING); \
        mix(h, (unsigned char)n->member);    \
    }
#define TREE_INTEGER(type, member) \
    if (n->member != 0) mix_scalar(h, #member, KIND_INTEGER, (uint64_t)(long long)n->member);
#define TREE_BOOL(type, member) \
    if (n->member) mix_member(h, #member, KIND_BOOL);
#define TREE_FLOAT(type, member)            \
    if (n->member != 0) {                   \
        uint64_t bits;                      \
        const double real = n->member;      \
        memcpy(&bits, &real, sizeof bits);  \
        mix_member(h, #member, KIND_FLOAT); \
        mix(h, bits);                       \
    }
#define TREE_ENUM(type, member, enum_type) \
    mix_scalar(h, #member, KIND_ENUM,      \
               changed != NULL && changed->mode_default ? (uint64_t)FUNC_PARAM_DEFAULT : (uint64_t)(int)n->member);
#define TREE_BITMAPSET(type, member)                                                \
    if (!bms_is_empty(n->member)) {                                                 \
        int bit = -1;                                                               \
        mix_member(h, #member, KIND_LIST);                                          \
        while ((bit = bms_next_member(n->member, bit)) >= 0) mix(h, (uint64_t)bit); \
        mix(h, HASH_END);                                                           \
    }
#define TREE_LOCATION(type, member)
#define ENUM_BEGIN(type)
#define ENUM_VALUE(type, value)
#define ENUM_END(type)
    switch (tag) {
#include "raw_tree.inc"
        default:
            return 0;
    }
#include "raw_tree_end.inc"
    mix(h, HASH_END);
    return 1;
}

int same_type_name(Hashing* h, const TypeName* a, const TypeName* b, int depth) {
    uint64_t a_high = 0;
    uint64_t a_low = 0;
    uint64_t b_high = 0;
    uint64_t b_low = 0;
    const int same = hash_apart(h, (const Node*)a, T_TypeName, 1, depth, &a_high, &a_low) &&
                     hash_apart(h, (const Node*)b, T_TypeName, 1, depth, &b_high, &b_low);
    return same && !h->give_up && a_high == b_high && a_low == b_low;
}

int hash_statement(const Node* stmt, const BraxTreeHash* hash, HashedStatement* out) {
    HashSink sink;
    Hashing h = {hash, &sink, 0, NULL, 0, NULL};
    uint64_t high = 0;
    uint64_t low = 0;
    sink_start(&sink);
    if (!hash_node(&h, NULL, stmt, nodeTag(stmt), 0, 0, 0)) return -1;
    if (h.give_up) return 0;
    sink_finish(&sink, &high, &low);
    out->high = high;
    out->low = low;
    out->body_language = h.body != NULL ? h.body_language : 0;
    out->body = h.body;
    return 1;
}

int hash_type_name_tree(const TypeName* type, int (*keyword_type)(const char* name), unsigned long long* high,
                        unsigned long long* low) {
    const BraxTreeHash hash = {NULL, keyword_type, NULL, NULL, NULL, NULL};
    HashedStatement out;
    if (hash_statement((const Node*)type, &hash, &out) <= 0) return 0;
    *high = out.high;
    *low = out.low;
    return 1;
}
