// The options of a sequence (AS, INCREMENT BY, MINVALUE, MAXVALUE, START
// WITH, RESTART, CACHE, CYCLE, OWNED BY, SEQUENCE NAME, LOGGED, UNLOGGED
// and their NO forms), read and written in one canonical order and
// wording. CREATE and ALTER SEQUENCE, identity columns and the column
// actions of ALTER TABLE all write them through these functions.
//
// "Kinds" are the tokens of one tokenized text without white space; "refs"
// are references to such tokens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::sql_ddl {

// The options in their canonical output order.
enum class SequenceOptionKind : std::uint8_t {
    SequenceName,  // SEQUENCE NAME name
    Logging,       // LOGGED or UNLOGGED
    As,            // AS type
    IncrementBy,   // INCREMENT [BY] n
    MinValue,      // MINVALUE n, NO MINVALUE
    MaxValue,      // MAXVALUE n, NO MAXVALUE
    StartWith,     // START [WITH] n
    Restart,       // RESTART [[WITH] n]
    Cache,         // CACHE n
    Cycle,         // CYCLE, NO CYCLE
    OwnedBy,       // OWNED BY name, OWNED BY NONE
};

struct SequenceOption {
    SequenceOptionKind kind = SequenceOptionKind::Cycle;
    // As written: the quoted name (SequenceName, OwnedBy) or none, the word
    // logged or unlogged, the canonical type, the number with its "-" glued
    // to it (a "+" dropped). Empty for NO MINVALUE, NO MAXVALUE, a RESTART
    // without a number and CYCLE.
    std::string value;
    // Cycle: false for NO CYCLE.
    bool cycle = true;
};

// The keyword of an option and its value, empty when it writes none.
struct SequenceOptionParts {
    std::string_view keyword;
    std::string_view value;
};

// Unquoted words the sequence formatters write bare, in lower case, where
// format_sql_fragment would quote them as names.
inline constexpr std::array<std::string_view, 14> SEQUENCE_OPTION_WORDS = {
    "start", "increment", "minvalue", "maxvalue", "cache", "cycle", "restart",
    "name",  "owned",     "logged",   "unlogged", "no",    "with",  "by",
};

// The options the kinds spell, sorted stably into canonical order
// (duplicates kept, in input order). Nothing when any option cannot be read;
// no kinds give an empty list.
std::optional<std::vector<SequenceOption>> parse_sequence_options(std::span<const Token> kinds);

// The keyword and value an option is written with ("start with", "10";
// "no cycle", ""). The texts live as long as the option.
SequenceOptionParts sequence_option_parts(const SequenceOption& option);

// One line per option, without line breaks: a TAB and the keyword, or the
// keyword brought to the value column (keyword_line at depth 1) and the
// value.
std::vector<std::string> collect_sequence_option_lines(std::span<const SequenceOption> options);

// The text inside the parentheses of an identity column's clause
// (GENERATED ... AS IDENTITY (...)) as its options on one line, or, when
// they cannot be read, as one canonical SQL fragment.
std::string format_identity_options(std::string_view text);

// Tokens that carry sequence options as one canonical SQL fragment; an
// identity clause that ends the run has its parenthesised options
// written by format_identity_options. `source` and `phrase` go to
// format_sql_fragment.
std::string format_sequence_options(std::span<const Token* const> refs, std::string_view source,
                                    std::optional<std::string_view> phrase);

// format_sql_fragment of the tokens with the sequence option words bare,
// its AS type made canonical.
std::string format_sequence_fragment(std::span<const Token* const> refs, std::string_view source,
                                     std::optional<std::string_view> phrase);

// The text with an integer type named right after the keyword AS (int,
// integer, smallint, bigint) written in canonical form (int4, int2, int8);
// everything else, white space and comments included, as it stands.
std::string canonicalize_sequence_as_type(std::string_view text);

}  // namespace braxwell::sql_ddl
