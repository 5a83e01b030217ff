// The expression model and its parser. The layout engine formats an
// expression by its structure, so every item list a formatter wants laid out
// (a select-list entry, a condition, a call's arguments, a default value) is
// first read into expressions here. The parser works on token-tree items,
// never on text. Whatever it cannot read as an operator form stays an item
// of its own (a Raw expression), and a form cut short by the end of the
// items keeps what it read side by side, so no input item is lost. What
// does not come back is only what the variants imply (list commas, the
// words of BETWEEN, IS DISTINCT FROM, CASE), redundant brackets, the
// "1" of count(1), written count(*), and the cast of a string literal to a
// well-known type, read as a typed literal ('1'::integer as integer '1').
//
// Nesting is bounded: an input whose expressions nest deeper than
// MAX_EXPRESSION_DEPTH makes the parser decline (the entry points give
// nothing) instead of exhausting the stack. Every expression the parser
// gives back is at most that deep, so code that walks an Expr may recurse
// over it. Items kept unparsed (a subquery, a window definition, the
// arguments of a special call) may still nest as deeply as the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/limits.hpp"
#include "ir/token_tree.hpp"

namespace braxwell::ir {

struct Expr;

// Owns one sub-expression. Copies are deep. A box is never empty except
// after it has been moved from.
class ExprBox {
public:
    ExprBox(Expr expr);  // NOLINT(google-explicit-constructor): boxes are built from values everywhere
    // Adopts an expression already on the heap; ptr must not be null.
    explicit ExprBox(std::unique_ptr<Expr> ptr);
    ExprBox(const ExprBox& other);
    ExprBox(ExprBox&&) noexcept;
    ExprBox& operator=(const ExprBox& other);
    ExprBox& operator=(ExprBox&&) noexcept;
    ~ExprBox();

    const Expr& operator*() const { return *ptr_; }
    const Expr* operator->() const { return ptr_.get(); }
    Expr& operator*() { return *ptr_; }
    Expr* operator->() { return ptr_.get(); }

private:
    std::unique_ptr<Expr> ptr_;
};

// One item taken as it stands: an atom, a literal or comment text (other
// layers may also wrap a group this way).
struct RawExpr {
    TreeItem item;
};

// A function call. name is a Raw holding a Word, Name or QualifiedName atom,
// or the Raw Word "collation for". trailing_items is the part of the
// parenthesis from a top-level ORDER BY to its end (order and by included).
struct CallExpr {
    ExprBox name;
    std::vector<Expr> args;
    std::vector<TreeItem> trailing_items;
};

// A prefix operator as written (the Word not, all, distinct or variadic, or
// an Operator atom) applied to an operand.
struct PrefixExpr {
    TreeItem op;
    ExprBox operand;
};

// An infix operator: the input item (a Word such as and, or, in, is, like,
// ilike, collate; an Operator atom; the Punct "."), or a Word the parser
// made: "at time zone", "overlaps", "similar to". The right side of IS is
// the words of its test (NULL, NOT NULL, JSON OBJECT, ...), a Raw or a List
// without bracket, behind a Prefix NOT when negated; the right side of a
// pattern match with ESCAPE is a List without bracket: the pattern, the
// word escape and its operand.
struct BinaryExpr {
    TreeItem op;
    ExprBox left;
    ExprBox right;
};

// A bracket group read as a list (open "(" or "["), or, with no bracket, a
// run of expressions that stand side by side without an operator between
// them.
struct ListExpr {
    std::optional<char> open;
    std::vector<Expr> elements;
};

// base followed by a "[...]" group: array subscripts and slices, ARRAY[...].
struct SubscriptExpr {
    ExprBox base;
    std::vector<Expr> indexes;
};

// The children of a "(" group that holds a query, kept for the query
// formatter.
struct SubqueryExpr {
    std::vector<TreeItem> items;
};

struct CaseArm {
    ExprBox condition;
    ExprBox result;
};

// CASE [operand] WHEN ... THEN ... [ELSE ...] END.
struct CaseExpr {
    std::optional<ExprBox> operand;
    std::vector<CaseArm> arms;
    std::optional<ExprBox> else_result;
};

// expr [NOT] BETWEEN [SYMMETRIC | ASYMMETRIC] low AND high; symmetric holds
// the word in lower case when one was written.
struct BetweenExpr {
    ExprBox expr;
    bool negated = false;
    std::optional<std::string> symmetric;
    ExprBox low;
    ExprBox high;
};

// left IS [NOT] DISTINCT FROM right.
struct IsDistinctFromExpr {
    ExprBox left;
    bool negated = false;
    ExprBox right;
};

// left NOT LIKE | NOT ILIKE | NOT SIMILAR TO | NOT IN right; op is the like,
// ilike or in Word that followed NOT, or the Word "similar to".
struct NotOpExpr {
    ExprBox left;
    TreeItem op;
    ExprBox right;
};

// A window call with an inline window definition: the items inside the
// brackets after OVER.
struct OverExpr {
    ExprBox call;
    std::vector<TreeItem> spec;
};

// A window call naming a window: the Name atom after OVER.
struct OverNameExpr {
    ExprBox call;
    TreeItem window;
};

// An aggregate followed by FILTER (...) or WITHIN GROUP (...); keyword is
// "filter" or "within group", items the clause inside the brackets.
struct CallSuffixExpr {
    ExprBox call;
    std::string keyword;
    std::vector<TreeItem> items;
};

// A string literal with a type in front (date '...', interval '...' day to
// second). type_words are the type's items as written (words and a "("
// modifier group); trailing_items the interval qualifier (empty for every
// other type).
struct TypedLiteralExpr {
    std::vector<TreeItem> type_words;
    TreeItem literal;
    std::vector<TreeItem> trailing_items;
};

// A call of one of the functions with keyword-argument syntax (the SQL/JSON
// and XML functions, TREAT): the argument part kept as the items inside the
// brackets, read later by the special-call layer.
struct SpecialCallExpr {
    ExprBox name;
    std::vector<TreeItem> items;
};

// The variants, in the order of the node's alternatives.
enum class ExprKind : std::uint8_t {
    Raw,
    Call,
    Prefix,
    Binary,
    List,
    Subscript,
    Subquery,
    Case,
    Between,
    IsDistinctFrom,
    NotOp,
    Over,
    OverName,
    CallSuffix,
    TypedLiteral,
    SpecialCall,
};

template <class T>
inline constexpr bool is_expr_alternative =
    std::is_same_v<T, RawExpr> || std::is_same_v<T, CallExpr> || std::is_same_v<T, PrefixExpr> ||
    std::is_same_v<T, BinaryExpr> || std::is_same_v<T, ListExpr> || std::is_same_v<T, SubscriptExpr> ||
    std::is_same_v<T, SubqueryExpr> || std::is_same_v<T, CaseExpr> || std::is_same_v<T, BetweenExpr> ||
    std::is_same_v<T, IsDistinctFromExpr> || std::is_same_v<T, NotOpExpr> || std::is_same_v<T, OverExpr> ||
    std::is_same_v<T, OverNameExpr> || std::is_same_v<T, CallSuffixExpr> || std::is_same_v<T, TypedLiteralExpr> ||
    std::is_same_v<T, SpecialCallExpr>;

// An expression: one of the sixteen variants above. A value: copies are
// deep, and nothing changes an expression once it is built. Its depth (1 for
// a node without sub-expressions) is computed when it is built.
struct Expr {
    using Node = std::variant<RawExpr, CallExpr, PrefixExpr, BinaryExpr, ListExpr, SubscriptExpr, SubqueryExpr,
                              CaseExpr, BetweenExpr, IsDistinctFromExpr, NotOpExpr, OverExpr, OverNameExpr,
                              CallSuffixExpr, TypedLiteralExpr, SpecialCallExpr>;

    explicit Expr(Node node);
    // Any one alternative converts: Expr e = BinaryExpr{...}.
    template <class T>
    requires is_expr_alternative<std::remove_cvref_t<T>> Expr(T&& alternative)  // NOLINT(google-explicit-constructor)
        : Expr(Node(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(alternative))) {}

    ExprKind kind() const { return static_cast<ExprKind>(node_.index()); }
    const Node& node() const { return node_; }
    // The alternative when the expression is of that variant, else null.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&node_);
    }
    std::uint32_t depth() const { return depth_; }
    // Gives up the node, leaving this expression empty (a Raw with an empty
    // item); for code that rebuilds expressions from their parts.
    Node take() &&;

private:
    Node node_;
    std::uint32_t depth_ = 1;
};

// A Raw expression holding a copy of the item.
Expr make_raw(TreeItem item);
// A List without bracket and without elements: the right side of a binary
// operator whose operand is missing.
Expr make_empty_list();

// --- The parser -----------------------------------------------------------

// What one parse shares among its cursors: the current recursion depth,
// whether the parse has declined, and what is known of the CASE
// expressions met so far.
//
// Whether a CASE is complete is decided by a skim of its items that does
// not enter brackets (nothing at one bracket level depends on what a
// bracket holds), and the answer is kept, so every CASE is skimmed once and
// every bracket parsed once, however an incomplete CASE makes the parser go
// back.
struct ParseState {
    // A CASE word and the end of the slice it was read in: what reading the
    // CASE depends on.
    struct CaseAttempt {
        const TreeItem* item;
        const TreeItem* slice_end;
        bool operator==(const CaseAttempt&) const = default;
    };
    struct CaseAttemptHash {
        std::size_t operator()(const CaseAttempt& a) const noexcept {
            return std::hash<const TreeItem*>{}(a.item) * 31 + std::hash<const TreeItem*>{}(a.slice_end);
        }
    };
    static constexpr std::size_t INCOMPLETE_CASE = static_cast<std::size_t>(-1);

    std::uint32_t depth = 0;
    bool declined = false;
    // Set while a CASE is skimmed: brackets are stepped over unread and
    // placeholders stand for what they would give.
    bool skimming = false;
    // For each CASE met: the position after its END, or INCOMPLETE_CASE.
    std::unordered_map<CaseAttempt, std::size_t, CaseAttemptHash> case_ends;
    // Cleared, a CASE is decided by reading it in full and going back when
    // it is incomplete: the same result, found the slow way. For checking
    // the skim.
    bool skim_cases = true;
};

// The parser's position over one slice of items. The binary and primary
// parsers share one cursor; a group's children get a cursor of their own
// that shares the state.
struct ExprCursor {
    ExprCursor(std::span<const TreeItem> items, ParseState& state) : items(items), state(&state) {}

    std::span<const TreeItem> items;
    std::size_t pos = 0;
    ParseState* state;

    bool at_end() const { return pos >= items.size(); }
    // The item `ahead` places after the cursor, or null past the end.
    const TreeItem* peek(std::size_t ahead = 0) const {
        return pos + ahead < items.size() ? &items[pos + ahead] : nullptr;
    }
};

// Every item of the slice read into expressions, in order; expressions that
// stand side by side stay separate. Nothing when the input nests too deeply.
std::optional<std::vector<Expr>> parse_expressions(std::span<const TreeItem> items);

// One expression per part between the top-level "," atoms (the last part is
// kept even when empty): a part that reads as exactly one expression gives
// it, any other part a List without bracket holding its expressions. For an
// empty slice callers use an empty list instead. Nothing when the input
// nests too deeply.
std::optional<std::vector<Expr>> parse_expression_list(std::span<const TreeItem> items);

// One expression whose binary operators all bind at least as tightly as
// min_precedence. Nothing when the cursor is at the end, or when the parse
// declines (then cursor.state->declined is set).
std::optional<Expr> parse_binary_expression(ExprCursor& cursor, unsigned min_precedence);

// One primary expression (literal, name, typed literal, prefix operator
// with its operand, CASE, bracket group or subquery) with its postfix forms
// (call brackets, subscripts, OVER, FILTER, WITHIN GROUP). Nothing only at
// the end of the slice or when the parse declines.
std::optional<Expr> parse_primary_expression(ExprCursor& cursor);

// The text under which an item can act as a binary operator: the Words or,
// in, is, and, not, like, ilike and collate, any Operator atom, the Punct
// ".". Nothing for every other item. The view points into the item.
std::optional<std::string_view> operator_text(const TreeItem& item);

// The binding powers of the operators, PostgreSQL's own table (higher binds
// tighter). A left-associative operator reads its right operand one level
// above its own; the four levels below the ordinary operators hold no
// chains in valid SQL, and are read as left-associative. The ":" between a
// slice's bounds and between a JSON key and its value is no operator to the
// grammar: a whole expression stands on either side of it (a : b || c is
// a : (b || c), a = b : c is (a = b) : c).
inline constexpr unsigned PRECEDENCE_BOUND_SEPARATOR = 1;  // the ":" of a slice or a JSON key and value
inline constexpr unsigned PRECEDENCE_NAMED_ARGUMENT = 2;   // => and :=
inline constexpr unsigned PRECEDENCE_OR = 4;
inline constexpr unsigned PRECEDENCE_AND = 6;
inline constexpr unsigned PRECEDENCE_NOT = 7;         // the operand of prefix NOT
inline constexpr unsigned PRECEDENCE_IS = 8;          // IS ..., ISNULL, NOTNULL
inline constexpr unsigned PRECEDENCE_COMPARISON = 9;  // < > = <= >= <> !=
inline constexpr unsigned PRECEDENCE_PATTERN = 10;    // [NOT] IN, LIKE, ILIKE, SIMILAR TO, BETWEEN
inline constexpr unsigned PRECEDENCE_OPERATOR = 11;   // || and every other operator, OPERATOR(...)
inline constexpr unsigned PRECEDENCE_ADDITIVE = 12;
inline constexpr unsigned PRECEDENCE_MULTIPLICATIVE = 14;
inline constexpr unsigned PRECEDENCE_EXPONENT = 15;
inline constexpr unsigned PRECEDENCE_AT_TIME_ZONE = 16;
inline constexpr unsigned PRECEDENCE_COLLATE = 17;
inline constexpr unsigned PRECEDENCE_CAST = 18;  // also the operand of unary minus and plus
inline constexpr unsigned PRECEDENCE_FIELD = 20;

// The binding power of an operator text; higher binds tighter. Nothing only
// for "not", which is no binary operator.
std::optional<unsigned> binary_precedence(std::string_view op);

// When the item at the cursor is the Word `word`, steps over it.
bool eat_word(ExprCursor& cursor, std::string_view word);
// When the items from the cursor are Word or Name atoms spelling the
// lower-case words in order (ASCII letters compared without case), steps
// over all of them.
bool eat_phrase(ExprCursor& cursor, std::span<const std::string_view> words);

// Double brackets collapse to one; a bracket around a single atom, text,
// call, subscript or typed literal goes.
Expr strip_redundant_parens(Expr expr);
// Every round bracket that holds exactly one element goes, repeatedly.
Expr strip_argument_parens(Expr expr);
// The brackets around an operand that an operator of the given precedence
// makes redundant.
Expr strip_parens_for_precedence(Expr expr, unsigned context_precedence);

// The node of an ordinary binary operator: the operator item with both
// operands, less the brackets that the operator makes redundant. A string
// literal cast to one of TYPE_NAME_WORDS (in canonical form, bit, char and
// bpchar excepted) becomes a typed literal: '2024-01-01'::date is read as
// date '2024-01-01'.
Expr build_binary_expression(TreeItem op, Expr left, Expr right);
// The same for operands already on the heap, which the node then owns
// without moving them again.
Expr build_binary_expression(TreeItem op, ExprBox left, ExprBox right);

// The lower-case names of the functions whose arguments use keyword syntax
// (the SQL/JSON and XML functions, TREAT).
bool is_special_syntax_function(std::string_view name);

// An interval qualifier at the cursor (a field, an optional precision, and
// optionally TO and a second field with its precision) as new items;
// consumes what it gives, nothing when no field word stands there.
std::vector<TreeItem> parse_interval_fields(ExprCursor& cursor);

// The text of the item at the index when it is a Word atom year, month,
// day, hour, minute or second.
std::optional<std::string_view> interval_field_word(std::span<const TreeItem> items, std::size_t index);

// True when the items begin with the Word with, select or table, or with
// values and its first row: a bracket holding a query rather than a list.
bool is_query_start(std::span<const TreeItem> items);

// The type words that may stand before a string literal as a typed literal
// and that a cast of a string literal may be rewritten to.
inline constexpr std::array<std::string_view, 51> TYPE_NAME_WORDS = {
    "interval", "timestamp", "timestamptz", "date",     "time",     "timetz", "numeric", "decimal",   "dec",
    "float",    "real",      "double",      "smallint", "integer",  "int",    "bigint",  "int2",      "int4",
    "int8",     "float4",    "float8",      "boolean",  "bool",     "bit",    "varbit",  "character", "char",
    "nchar",    "national",  "varchar",     "text",     "bytea",    "json",   "jsonb",   "uuid",      "money",
    "xml",      "inet",      "cidr",        "macaddr",  "macaddr8", "pg_lsn", "name",    "tsvector",  "tsquery",
    "point",    "line",      "lseg",        "box",      "polygon",  "circle",
};
bool is_type_name_word(std::string_view lower_word);

// The keywords that stand for a value on their own.
inline constexpr std::array<std::string_view, 15> VALUE_KEYWORDS = {
    "true",      "false",           "null",           "current_date", "current_time", "current_timestamp",
    "localtime", "localtimestamp",  "current_user",   "current_role", "session_user", "system_user",
    "user",      "current_catalog", "current_schema",
};
bool is_value_keyword(std::string_view lower_word);

// --- Type names ---------------------------------------------------------------

// Items on one line: one blank between neighbours, none before "," or ";"
// and none around "::"; a group in its brackets; atoms by render_atom (so
// names come out quoted). Special calls among the items are not rewritten.
std::string render_plain_items(std::span<const TreeItem> items);

// The index just past the type name that begins at `start` (words of a
// multi-word type, a modifier group, WITH/WITHOUT TIME ZONE, an interval
// qualifier, %TYPE or %ROWTYPE, array bounds); `start` itself when no type
// name begins there.
std::size_t scan_type_name(std::span<const TreeItem> items, std::size_t start);

// The items of exactly one type name in canonical form: numeric(10, 2) ->
// numeric(10,2), character varying(20) -> varchar(20), double precision[]
// -> float8[]. A %TYPE reference keeps its name part as written.
std::string render_type_name_items(std::span<const TreeItem> items);

// The ASCII-lowercased text of the item when it is a Word or Name atom.
std::optional<std::string> lowercase_word_at(std::span<const TreeItem> items, std::size_t index);

// A Word atom (not a Name) year, month, day, hour, minute or second.
bool is_interval_field_word(std::span<const TreeItem> items, std::size_t index);

// --- Lowering ---------------------------------------------------------------------

// Appends the items that spell the expression: the way back from an Expr
// to item text. The renderers' choices (bare function names) and brackets
// that parsing removed do not come back; a typed literal's type comes out
// as one Word in canonical form.
void lower_expression(const Expr& expr, std::vector<TreeItem>& out);
std::vector<TreeItem> lower_to_items(const Expr& expr);

// A compact one-line picture of an expression for tests and diagnostics:
// an S-expression whose leaves are atoms (Words upper case, names as
// stored), texts verbatim and groups in their brackets.
std::string expr_debug_string(const Expr& expr);

}  // namespace braxwell::ir
