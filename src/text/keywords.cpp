#include "text/keywords.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace braxwell {

namespace {

// The vocabulary. "on" stands twice in the table; the set below
// absorbs the repeat.
// clang-format off
constexpr std::array<std::string_view, 392> KEYWORD_TABLE = {
    "analyse", "localtime", "localtimestamp", "placing", "session_user", "system_user", "user",
    "isnull", "notnull", "dec", "national", "nchar", "merge_action", "xmlattributes", "xmlconcat",
    "xmlelement", "xmlexists", "xmlforest", "xmlnamespaces", "xmlparse", "xmlpi", "xmlroot",
    "xmlserialize", "xmltable", "json_array", "json_arrayagg", "json_exists", "json_object",
    "json_objectagg", "json_query", "json_scalar", "json_serialize", "json_table", "json_value",
    "create", "alter", "drop", "table", "temp", "temporary", "index", "unique", "function",
    "procedure", "view", "schema", "type", "trigger", "sequence", "extension", "database",
    "aggregate", "operator", "rule", "statistics", "also", "constraint", "primary", "foreign",
    "key", "references", "match", "partial", "simple", "cascade", "restrict", "action", "select",
    "insert", "update", "delete", "values", "from", "where", "and", "or", "not", "in", "exists",
    "between", "like", "ilike", "similar", "any", "some", "is", "null", "true", "false", "order",
    "by", "asc", "desc", "limit", "offset", "group", "having", "join", "inner", "outer", "left",
    "right", "full", "cross", "on", "union", "intersect", "except", "all", "distinct", "as",
    "returning", "on", "using", "include", "with", "recursive", "lateral", "conflict", "do",
    "nothing", "excluded", "merge", "matched", "materialized", "returns", "setof", "language",
    "immutable", "stable", "volatile", "security", "definer", "invoker", "strict", "leakproof",
    "parallel", "cost", "rows", "called", "input", "replace", "out", "inout", "variadic", "begin",
    "end", "declare", "if", "then", "else", "elsif", "case", "when", "loop", "while", "for",
    "foreach", "exit", "continue", "return", "raise", "debug", "log", "info", "notice", "warning",
    "exception", "perform", "execute", "into", "found", "new", "old", "slice", "call", "refresh",
    "query", "next", "notify", "listen", "unlisten", "commit", "rollback", "collation",
    "dictionary", "configuration", "int", "int2", "int4", "int8", "integer", "bigint", "smallint",
    "text", "varchar", "char", "boolean", "bool", "numeric", "decimal", "float", "float4", "float8",
    "double", "precision", "real", "timestamp", "timestamptz", "date", "time", "timetz", "interval",
    "character", "varying", "bit", "without", "zone", "at", "json", "jsonb", "uuid", "bytea",
    "array", "record", "oid", "regclass", "regproc", "regprocedure", "regtype", "regnamespace",
    "regoperator", "regrole", "regconfig", "regdictionary", "xid8", "ordinality", "default",
    "nulls", "first", "last", "only", "concurrently", "comment", "grant", "revoke", "owner", "to",
    "set", "reset", "of", "no", "share", "nowait", "skip", "locked", "analyze", "generated",
    "identity", "always", "add", "column", "rename", "validate", "enable", "disable", "truncate",
    "restart", "coalesce", "nullif", "greatest", "least", "cast", "trim", "row", "count", "sum",
    "avg", "min", "max", "now", "current_timestamp", "current_date", "current_time", "current_user",
    "current", "extract", "substring", "position", "overlay", "upper", "lower", "length", "abs",
    "ceil", "floor", "round", "trunc", "sign", "sqrt", "power", "mod", "random", "to_char",
    "to_date", "to_timestamp", "to_number", "jsonb_build_object", "jsonb_agg",
    "jsonb_array_elements", "jsonb_each", "json_build_object", "json_agg", "json_array_elements",
    "array_agg", "string_agg", "array_length", "array_to_string", "generate_series", "unnest",
    "row_number", "rank", "dense_rank", "over", "partition", "filter", "unbounded", "preceding",
    "following", "valid", "stored", "exclude", "unlogged", "collate", "cursor", "scroll",
    "insensitive", "asensitive", "open", "close", "fetch", "move", "forward", "backward", "prior",
    "absolute", "relative", "assert", "rollup", "cube", "grouping", "sets", "within", "policy",
    "permissive", "restrictive", "domain", "range", "option", "cascaded", "local", "get",
    "diagnostics", "stacked", "tablesample", "repeatable", "overriding", "system", "asymmetric",
    "symmetric", "both", "leading", "trailing", "deferrable", "initially", "natural", "window",
    "authorization", "binary", "freeze", "verbose", "current_catalog", "current_role",
    "current_schema", "none", "normalize", "treat", "overlaps", "object", "scalar", "value", "keys",
};
// clang-format on

// An open-addressing set over the table: a few hundred words in 1024 slots
// keeps probe chains short, and lookups never allocate.
constexpr std::size_t SLOT_COUNT = 1024;

// The bytes of a word folded into two numbers that, with the length, tell
// apart any two words of up to sixteen bytes: the first and the last eight
// bytes of a longer word, the first and last four of a shorter one, the
// first, middle and last byte of a word of up to three. Fixed-size loads
// only, and none outside the word.
struct WordEnds {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

WordEnds word_ends(std::string_view word) {
    const char* p = word.data();
    const std::size_t n = word.size();
    WordEnds ends;
    if (n >= 8) {
        std::memcpy(&ends.first, p, 8);
        std::memcpy(&ends.last, p + n - 8, 8);
    } else if (n >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        ends.first = (std::uint64_t{tail} << 32) | head;
    } else if (n > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        ends.first = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    return ends;
}

// Mixes the two ends and the length: two multiplications, not one per byte.
std::uint32_t word_hash(const WordEnds& ends, std::size_t n) {
    std::uint64_t h = (ends.first * 0x9E3779B97F4A7C15ull) ^ (ends.last * 0xC2B2AE3D27D4EB4Full) ^ n;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

struct KeywordSet {
    // A slot holds its word's ends beside the word, so that most
    // comparisons are two loads and no call.
    struct Slot {
        WordEnds ends;
        std::string_view word;
    };
    std::array<Slot, SLOT_COUNT> slots{};
    // Per length, a bit per first letter (a to z, then "_" and others) that
    // some keyword of that length begins with: most names are told apart
    // here, before their hash is made.
    std::array<std::uint32_t, LONGEST_KEYWORD + 1> starts{};

    KeywordSet() {
        for (const std::string_view word : KEYWORD_TABLE) {
            const WordEnds ends = word_ends(word);
            std::size_t i = word_hash(ends, word.size()) & (SLOT_COUNT - 1);
            while (!slots[i].word.empty() && slots[i].word != word) i = (i + 1) & (SLOT_COUNT - 1);
            slots[i] = Slot{ends, word};
            starts[word.size()] |= first_letter_bit(word.front());
        }
    }

    bool contains(std::string_view word) const {
        const std::size_t n = word.size();
        if (n == 0 || n > LONGEST_KEYWORD) return false;
        if ((starts[n] & first_letter_bit(word.front())) == 0) return false;
        const WordEnds ends = word_ends(word);
        std::size_t i = word_hash(ends, n) & (SLOT_COUNT - 1);
        while (!slots[i].word.empty()) {
            const Slot& slot = slots[i];
            if (slot.word.size() == n && slot.ends.first == ends.first && slot.ends.last == ends.last &&
                (n <= 16 || std::memcmp(slot.word.data() + 8, word.data() + 8, n - 16) == 0)) {
                return true;
            }
            i = (i + 1) & (SLOT_COUNT - 1);
        }
        return false;
    }
};

const KeywordSet& keyword_set() {
    // Built on first use; the initialisation of a function-local static is
    // guarded, so concurrent first uses wait for one build.
    static const KeywordSet set;
    return set;
}

}  // namespace

bool is_lower_keyword(std::string_view lower_word) { return keyword_set().contains(lower_word); }

bool is_keyword(std::string_view word) {
    if (word.empty() || word.size() > LONGEST_KEYWORD) return false;
    char folded[LONGEST_KEYWORD];
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        folded[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return keyword_set().contains(std::string_view(folded, word.size()));
}

}  // namespace braxwell
