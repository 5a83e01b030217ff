// The parser: the loop over operators, primary expressions (literals,
// names, typed literals, prefix operators, CASE, bracket groups and
// subqueries) with their postfix forms (call brackets, subscripts, OVER,
// FILTER, WITHIN GROUP), and the entry points. Every path by which the
// parser recurses as the input nests stays within this file; the infix forms
// are read in expr_operators.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_internal.hpp"

namespace braxwell::ir {

[[gnu::noinline]] ExprPtr skimmed() { return boxed(make_empty_list()); }

// --- The parser -----------------------------------------------------------------------

namespace {

// Counts one level of parser recursion for as long as it lives; past the
// limit the parse declines.
class DepthGuard {
public:
    explicit DepthGuard(ParseState& state) : state_(state) {
        if (++state_.depth > MAX_EXPRESSION_DEPTH) state_.declined = true;
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() { --state_.depth; }

private:
    ParseState& state_;
};

// An expression that grew too deep without recursion (a long operator
// chain, a run of subscripts) declines the parse too: its readers recurse.
bool too_deep(ExprCursor& cursor, const Expr& expr) {
    if (expr.depth() <= MAX_EXPRESSION_DEPTH) return false;
    cursor.state->declined = true;
    return true;
}

// The item is copied once, straight into the node.
[[gnu::noinline]] ExprPtr raw_ptr(const TreeItem& item) { return std::make_unique<Expr>(RawExpr{item}); }

[[gnu::noinline]] void append_expr(std::vector<Expr>& result, ExprPtr expr) { result.push_back(std::move(*expr)); }

[[gnu::noinline]] void append_raw(std::vector<Expr>& result, const TreeItem& item) {
    result.emplace_back(RawExpr{item});
}

std::optional<std::vector<Expr>> parse_expressions_in(std::span<const TreeItem> items, ParseState& state) {
    ExprCursor cursor(items, state);
    std::optional<std::vector<Expr>> result(std::in_place);
    while (!cursor.at_end()) {
        const std::size_t start = cursor.pos;
        ExprPtr expr = parse_binary_in(cursor, 0);
        if (state.declined) return std::nullopt;
        if (expr) append_expr(*result, std::move(expr));
        if (cursor.pos == start) append_raw(*result, items[cursor.pos++]);
    }
    return result;
}

[[gnu::noinline]] void append_part(std::vector<Expr>& result, std::vector<Expr>&& part) {
    if (part.size() == 1) {
        result.push_back(std::move(part.front()));
    } else {
        result.push_back(ListExpr{std::nullopt, std::move(part)});
    }
}

std::optional<std::vector<Expr>> parse_expression_list_in(std::span<const TreeItem> items, ParseState& state) {
    std::optional<std::vector<Expr>> result(std::in_place);
    // One element per part, reserved so that a long list is not reallocated
    // (and held up to three times over) while it grows.
    result->reserve(1 + static_cast<std::size_t>(std::count_if(
                            items.begin(), items.end(), [](const TreeItem& item) { return is_punct(item, ','); })));
    const bool read = for_each_comma_part(items, [&](std::span<const TreeItem> run) {
        std::optional<std::vector<Expr>> part = parse_expressions_in(run, state);
        if (!part) return false;
        append_part(*result, std::move(*part));
        return true;
    });
    if (!read) return std::nullopt;
    return result;
}

// The children of a group as list elements; none for an empty group.
std::optional<std::vector<Expr>> group_elements(const TreeItem& group, ParseState& state) {
    if (group.children.empty()) return std::vector<Expr>{};
    return parse_expression_list_in(group.children, state);
}

// Symbol prefix operators (the Word not is one too); every other symbol is
// read as a plain item where an operand starts.
constexpr std::array<std::string_view, 12> SYMBOL_PREFIX_OPERATORS = {
    "#", "+", "-", "@", "~", "!!", "|/", "@@", "?-", "?|", "||/", "@-@",
};

// --- Primary expressions ------------------------------------------------------------

// The lower-case word an item stands for where an operand begins: a Word's
// or Name's text, or the word of a psql variable that ends a Number
// (psql_variable_word). Empty for any other item.
std::string operand_word(const TreeItem* item) {
    if (is_word_or_name(item)) return ascii_lowered(item->atom.text);
    return psql_variable_word(item);
}

// COLLATION FOR (expr), COLLATION possibly the name of a psql variable
// (psql_variable_word): a call of its own name. No postfix forms follow.
bool starts_collation_for(const ExprCursor& cursor) {
    // FOR and its bracket first: most operands are followed by neither.
    if (!is_word(cursor.peek(1), "for") || !is_group(cursor.peek(2), '(')) return false;
    const TreeItem* first = cursor.peek();
    return is_word(first, "collation") || psql_variable_word(first) == "collation";
}

[[gnu::noinline]] ExprPtr read_collation_for(ExprCursor& cursor) {
    const TreeItem& first = *cursor.peek();
    const TreeItem& group = *cursor.peek(2);
    cursor.pos += 3;
    if (cursor.state->skimming) return skimmed();
    std::optional<std::vector<Expr>> args = group_elements(group, *cursor.state);
    if (!args) return nullptr;
    // The variable's token is written as it stands, FOR after it.
    TreeItem name = is_atom(first, AtomKind::Number) ? first : make_word("collation");
    name.atom.text += " for";
    return boxed(CallExpr{make_raw(std::move(name)), std::move(*args), {}});
}

// Where the literal of a typed literal stands, counted from the cursor:
// type_word [char | character] [WITH|WITHOUT TIME ZONE | VARYING |
// PRECISION] [(modifier)] 'literal'. Zero when none starts here.
// Any other type name, user-defined or schema-qualified, may stand before a
// string constant too (type 'text'): nothing else puts a name right before
// a string in an expression.
bool is_named_type_literal(const TreeItem* first, const TreeItem* next) {
    return (is_atom(first, AtomKind::Name) || is_atom(first, AtomKind::QualifiedName)) && is_string_literal(next) &&
           !has_bnx_prefix(next->text);
}

std::size_t builtin_typed_literal_length(const ExprCursor& cursor) {
    const std::string word = operand_word(cursor.peek());
    if (word.empty() || !is_type_name_word(word)) return 0;
    std::size_t i = 1;
    if (word == "national" && (spells(cursor.peek(i), "char") || spells(cursor.peek(i), "character"))) {
        ++i;
    }
    if ((is_word(cursor.peek(i), "with") || is_word(cursor.peek(i), "without")) &&
        is_word(cursor.peek(i + 1), "time") && is_word(cursor.peek(i + 2), "zone")) {
        i += 3;
    } else if (is_word(cursor.peek(i), "varying") || is_word(cursor.peek(i), "precision")) {
        ++i;
    }
    if (is_group(cursor.peek(i), '(')) ++i;
    return is_string_literal(cursor.peek(i)) ? i : 0;
}

std::size_t typed_literal_length(const ExprCursor& cursor) {
    if (const std::size_t length = builtin_typed_literal_length(cursor)) return length;
    return is_named_type_literal(cursor.peek(), cursor.peek(1)) ? 1 : 0;
}

// The typed literal whose literal stands `length` items after the cursor.
// No postfix forms follow.
[[gnu::noinline]] ExprPtr read_typed_literal(ExprCursor& cursor, std::size_t length) {
    const bool interval = operand_word(cursor.peek()) == "interval";
    if (cursor.state->skimming) {
        cursor.pos += length + 1;
        if (interval) cursor.pos = interval_fields_end(cursor.items, cursor.pos);
        return skimmed();
    }
    TypedLiteralExpr literal;
    const auto first = cursor.items.begin() + static_cast<std::ptrdiff_t>(cursor.pos);
    literal.type_words.assign(first, first + static_cast<std::ptrdiff_t>(length));
    literal.literal = *cursor.peek(length);
    cursor.pos += length + 1;
    if (interval) literal.trailing_items = parse_interval_fields(cursor);
    return boxed(std::move(literal));
}

// NOT (EXISTS (...)), whose bracket is redundant.
bool starts_not_exists(const ExprCursor& cursor) {
    if (!is_word(cursor.peek(), "not") || !is_group(cursor.peek(1), '(')) return false;
    const std::vector<TreeItem>& inner = cursor.peek(1)->children;
    return inner.size() == 2 && is_word(inner[0], "exists") && is_group(&inner[1], '(');
}

[[gnu::noinline]] ExprPtr build_prefix(const TreeItem& op, ExprPtr operand) {
    return boxed(PrefixExpr{op, strip_redundant_parens(std::move(*operand))});
}

[[gnu::noinline]] ExprPtr read_not_exists(ExprCursor& cursor) {
    const TreeItem& op = *cursor.peek();
    ExprCursor own(cursor.peek(1)->children, *cursor.state);
    cursor.pos += 2;
    if (cursor.state->skimming) return skimmed();
    ExprPtr operand = parse_binary_in(own, 0);
    if (!operand) return nullptr;
    return boxed(PrefixExpr{op, ExprBox(std::move(operand))});
}

// The words that are prefixes themselves.
bool is_prefix_word(const TreeItem& item) {
    return is_word(item, "distinct") || is_word(item, "all") || is_word(item, "variadic") || is_word(item, "not");
}

// The operand precedence of a prefix operator at the cursor, when one
// stands there.
std::optional<unsigned> prefix_precedence(const ExprCursor& cursor) {
    const TreeItem& item = *cursor.peek();
    if (is_word(item, "distinct")) return 0;
    // VARIADIC marks a whole call argument (a named one included: the arrow
    // binds less tightly), whether a bracket follows it or not; ALL before a
    // bracket is the quantifier of a comparison.
    if (is_word(item, "variadic")) {
        if (cursor.peek(1) == nullptr) return std::nullopt;
        return PRECEDENCE_NAMED_ARGUMENT + 1;
    }
    if (is_word(item, "all")) {
        const TreeItem* next = cursor.peek(1);
        if (next == nullptr || is_group(next, '(')) return std::nullopt;
        return PRECEDENCE_OPERATOR + 1;
    }
    if (is_word(item, "not")) return PRECEDENCE_NOT;
    const auto op = operator_text(item);
    if (!is_atom(&item, AtomKind::Operator) || !op) return std::nullopt;
    if (*op == "-" || *op == "+") return PRECEDENCE_CAST;
    if (is_one_of(*op, SYMBOL_PREFIX_OPERATORS)) return PRECEDENCE_OPERATOR + 1;
    // Any other operator may be a user-defined prefix operator when an
    // operand follows it; read otherwise, its operand would be cut off. So
    // may OPERATOR(...). The ":" of an array slice, "*" (all columns) and
    // the one-token form of EXTRACT are none.
    const bool named = op->starts_with("operator(");
    if (*op == ":" || *op == "*" || (!named && op->find_first_not_of("+-*/<>=~!@#%^&|`?") != std::string_view::npos)) {
        return std::nullopt;
    }
    const TreeItem* next = cursor.peek(1);
    if (next == nullptr || is_punct(*next, ',') || is_atom(next, AtomKind::Punct)) return std::nullopt;
    // A word is an operand only as the type of a typed literal: a cast that
    // the formatter writes as one (` 'x'::varchar as `varchar 'x') must read
    // back the same way. Or as the name of a call (` now()): the name may
    // come out quoted ("now"), and a quoted name is an operand, so reading
    // it otherwise would lay the text out differently on the next run. The
    // words that are prefixes themselves keep their own reading. Or as what
    // a redundant bracket around the operand leaves bare: a keyword that
    // stands for a value (` (null) is written `null), DEFAULT, ARRAY[...].
    // Or as the start of CASE or NOT, which stand as operands of their own.
    if (is_atom(next, AtomKind::Word)) {
        const TreeItem* after_word = cursor.peek(2);
        const bool call = is_group(after_word, '(') && !is_prefix_word(*next);
        const bool value = is_value_keyword(next->atom.text) || is_word(*next, "default") ||
                           (is_word(*next, "array") && is_group(after_word, '[')) || is_word(*next, "case") ||
                           is_word(*next, "not");
        ExprCursor after = cursor;
        ++after.pos;
        if (!call && !value && typed_literal_length(after) == 0) return std::nullopt;
    }
    return PRECEDENCE_OPERATOR + 1;
}

// A prefix operator and its operand. No postfix forms follow the prefix
// expression itself (the operand had its own).
[[gnu::noinline]] ExprPtr read_prefix(ExprCursor& cursor, unsigned precedence) {
    const TreeItem& op = cursor.items[cursor.pos++];
    ExprPtr operand = parse_binary_in(cursor, precedence);
    if (cursor.state->declined) return nullptr;
    // An operator with nothing after it stays an item of its own.
    if (!operand) return raw_ptr(op);
    return build_prefix(op, std::move(operand));
}

// The rest of a CASE after the word case. Null when the CASE is incomplete
// (or the parse declined).
[[gnu::noinline]] ExprPtr read_case_body(ExprCursor& cursor) {
    CaseExpr body;
    if (!is_word(cursor.peek(), "when")) {
        ExprPtr operand = parse_binary_in(cursor, 0);
        if (!operand) return nullptr;
        body.operand.emplace(std::move(operand));
    }
    while (true) {
        if (eat_word(cursor, "when")) {
            ExprPtr condition = parse_binary_in(cursor, 0);
            if (!condition || !eat_word(cursor, "then")) return nullptr;
            ExprPtr result = parse_binary_in(cursor, 0);
            if (!result) return nullptr;
            body.arms.push_back(CaseArm{ExprBox(std::move(condition)), ExprBox(std::move(result))});
        } else if (eat_word(cursor, "else")) {
            ExprPtr result = parse_binary_in(cursor, 0);
            if (!result) return nullptr;
            body.else_result.emplace(std::move(result));
            break;
        } else {
            break;
        }
    }
    if (body.arms.empty() || !eat_word(cursor, "end")) return nullptr;
    return boxed(std::move(body));
}

// Whether a "(" group after cur makes a call.
bool opens_call(const Expr& cur, const TreeItem& group) {
    const RawExpr* raw = cur.as<RawExpr>();
    if (raw == nullptr || raw->item.kind != ItemKind::Atom) return false;
    const Atom& atom = raw->item.atom;
    if (atom.kind == AtomKind::QualifiedName || atom.kind == AtomKind::Name) return true;
    // A psql variable written :name, alone or joined to what it touches,
    // with a bracket right after it: a call of the function it names when
    // psql leaves it unset (a[2:cardinality(e)] is the slice 2 : the call),
    // and of the name it stands for when set.
    if (atom.kind == AtomKind::Number) return ends_in_bare_psql_variable(TokenKind::Number, atom.text);
    if (atom.kind != AtomKind::Word) return false;
    // TO (of SIMILAR TO) never names a function, and ESCAPE is a Word only
    // as the keyword of a LIKE: a bracket after them is their operand.
    if (atom.text == "lateral" || atom.text == "to" || atom.text == "escape") return false;
    const bool takes_values = atom.text == "all" || atom.text == "any" || atom.text == "some" || atom.text == "array" ||
                              atom.text == "exists";
    return !(takes_values && !group.children.empty() && is_word(group.children.front(), "values"));
}

// The first top-level ORDER BY among a call's children (their count when
// there is none).
std::size_t order_by_position(std::span<const TreeItem> children) {
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        if (is_word(children[i], "order") && is_word(children[i + 1], "by")) return i;
    }
    return children.size();
}

[[gnu::noinline]] void build_call(ExprPtr& cur, const TreeItem& group, std::vector<Expr>&& args, std::size_t order_by) {
    for (Expr& arg : args) arg = strip_argument_parens(std::move(arg));
    std::vector<TreeItem> trailing(group.children.begin() + static_cast<std::ptrdiff_t>(order_by),
                                   group.children.end());
    // count(1) is written count(*).
    if (trailing.empty() && args.size() == 1 && unquoted_name(cur->as<RawExpr>()->item) == "count") {
        const RawExpr* arg = args.front().as<RawExpr>();
        if (arg != nullptr && is_atom(&arg->item, AtomKind::Number) && arg->item.atom.text == "1") {
            args.front() = make_raw(make_operator("*"));
        }
    }
    cur = boxed(CallExpr{ExprBox(std::move(cur)), std::move(args), std::move(trailing)});
}

[[gnu::noinline]] void build_special_or_query_call(ExprPtr& cur, const TreeItem& group, bool special) {
    if (special) {
        cur = boxed(SpecialCallExpr{ExprBox(std::move(cur)), group.children});
        return;
    }
    std::vector<Expr> args;
    args.push_back(SubqueryExpr{group.children});
    cur = boxed(CallExpr{ExprBox(std::move(cur)), std::move(args), {}});
}

// cur followed by a "(" group that makes a call. False when the parse
// declined.
[[gnu::noinline]] bool read_call(ExprCursor& cursor, ExprPtr& cur) {
    const TreeItem& group = cursor.items[cursor.pos++];
    if (cursor.state->skimming) {
        cur = skimmed();
        return true;
    }
    // A call named by a psql variable is the call of its name where psql
    // leaves it unset: CAST and TREAT there take AS and a type, which the
    // text's rewrite of CAST never saw.
    const TreeItem& callee = cur->as<RawExpr>()->item;
    const std::string variable = psql_variable_word(&callee);
    const std::optional<std::string> name = variable.empty() ? unquoted_name(callee) : variable;
    const bool special = name && (is_special_syntax_function(*name) || variable == "cast");
    if (special || is_query_start(group.children)) {
        build_special_or_query_call(cur, group, special);
        return true;
    }
    const std::size_t order_by = order_by_position(group.children);
    std::optional<std::vector<Expr>> args(std::in_place);
    if (order_by > 0) {
        args = parse_expression_list_in(std::span<const TreeItem>(group.children).first(order_by), *cursor.state);
        if (!args) return false;
    }
    build_call(cur, group, std::move(*args), order_by);
    return true;
}

// cur followed by a "[" group. False when the parse declined.
[[gnu::noinline]] bool read_subscript(ExprCursor& cursor, ExprPtr& cur) {
    const TreeItem& group = cursor.items[cursor.pos++];
    if (cursor.state->skimming) {
        cur = skimmed();
        return true;
    }
    std::optional<std::vector<Expr>> indexes = group_elements(group, *cursor.state);
    if (!indexes) return false;
    cur = boxed(SubscriptExpr{ExprBox(std::move(cur)), std::move(*indexes)});
    return true;
}

// OVER, FILTER or WITHIN GROUP after cur, when one follows.
[[gnu::noinline]] bool read_window_or_suffix(ExprCursor& cursor, ExprPtr& cur) {
    enum class Suffix : std::uint8_t { Over, OverName, Filter, WithinGroup };
    Suffix suffix{};
    std::size_t length = 2;
    const TreeItem& next = *cursor.peek();
    if (is_word(next, "over") && is_group(cursor.peek(1), '(')) {
        suffix = Suffix::Over;
    } else if (is_word(next, "over") && is_atom(cursor.peek(1), AtomKind::Name)) {
        suffix = Suffix::OverName;
    } else if (is_word(next, "filter") && is_group(cursor.peek(1), '(')) {
        suffix = Suffix::Filter;
    } else if (is_word(next, "within") && is_word(cursor.peek(1), "group") && is_group(cursor.peek(2), '(')) {
        suffix = Suffix::WithinGroup;
        length = 3;
    } else {
        return false;
    }
    // The bracket or window name that ends the form.
    const TreeItem& last = *cursor.peek(length - 1);
    cursor.pos += length;
    if (cursor.state->skimming) {
        cur = skimmed();
        return true;
    }
    switch (suffix) {
        case Suffix::Over:
            cur = boxed(OverExpr{ExprBox(std::move(cur)), last.children});
            break;
        case Suffix::OverName:
            cur = boxed(OverNameExpr{ExprBox(std::move(cur)), last});
            break;
        case Suffix::Filter:
            cur = boxed(CallSuffixExpr{ExprBox(std::move(cur)), "filter", last.children});
            break;
        case Suffix::WithinGroup:
            cur = boxed(CallSuffixExpr{ExprBox(std::move(cur)), "within group", last.children});
            break;
    }
    return true;
}

// Calls, subscripts, OVER, FILTER and WITHIN GROUP after a primary. False
// when the parse declined.
bool read_postfix_forms(ExprCursor& cursor, ExprPtr& cur) {
    while (!too_deep(cursor, *cur)) {
        const TreeItem* next = cursor.peek();
        if (next == nullptr) return true;
        if (is_group(next, '(') && opens_call(*cur, *next)) {
            if (!read_call(cursor, cur)) return false;
        } else if (is_group(next, '[')) {
            if (!read_subscript(cursor, cur)) return false;
        } else if (!read_window_or_suffix(cursor, cur)) {
            return true;
        }
    }
    return false;
}

[[gnu::noinline]] ExprPtr list_of_group(const TreeItem& group, std::vector<Expr>&& elements) {
    if (group.open == '(' && elements.size() == 1) {
        // ((x)) reads as (x).
        if (as_single_paren_list(elements.front()) != nullptr) return boxed(std::move(elements.front()));
    }
    return boxed(ListExpr{group.open, std::move(elements)});
}

// The string literal that a "(" group reduces to when it holds nothing
// else, however many brackets wrap it: what a cast to interval looks for.
const TreeItem* bracketed_string_literal(const TreeItem& group) {
    const TreeItem* item = &group;
    while (is_group(item, '(') && item->children.size() == 1) item = &item->children.front();
    return item != &group && is_string_literal(item) ? item : nullptr;
}

// A bracket group read as a list, or a subquery.
[[gnu::noinline]] ExprPtr read_group(ExprCursor& cursor) {
    const TreeItem& group = cursor.items[cursor.pos++];
    if (cursor.state->skimming) {
        const TreeItem* literal = bracketed_string_literal(group);
        if (literal == nullptr) return skimmed();
        std::vector<Expr> elements;
        elements.push_back(make_raw(*literal));
        return boxed(ListExpr{'(', std::move(elements)});
    }
    if (group.open == '(' && is_query_start(group.children)) return boxed(SubqueryExpr{group.children});
    std::optional<std::vector<Expr>> elements = group_elements(group, *cursor.state);
    if (!elements) return nullptr;
    return list_of_group(group, std::move(*elements));
}

// A group, a subquery or a single item, with its postfix forms.
ExprPtr read_plain_primary(ExprCursor& cursor) {
    const TreeItem& item = cursor.items[cursor.pos];
    ExprPtr result = item.kind == ItemKind::Group ? read_group(cursor) : raw_ptr(cursor.items[cursor.pos++]);
    if (!result || !read_postfix_forms(cursor, result)) return nullptr;
    return result;
}

// Where the CASE at the cursor ends, or INCOMPLETE_CASE: found by a skim
// the first time the CASE is met, then remembered.
[[gnu::noinline]] std::optional<std::size_t> case_end(ExprCursor& cursor) {
    ParseState& state = *cursor.state;
    const ParseState::CaseAttempt attempt{cursor.peek(), cursor.items.data() + cursor.items.size()};
    if (const auto known = state.case_ends.find(attempt); known != state.case_ends.end()) return known->second;
    const std::size_t start = cursor.pos++;
    const bool was_skimming = state.skimming;
    state.skimming = true;
    const bool complete = read_case_body(cursor) != nullptr;
    state.skimming = was_skimming;
    if (state.declined) return std::nullopt;
    const std::size_t end = complete ? cursor.pos : ParseState::INCOMPLETE_CASE;
    cursor.pos = start;
    state.case_ends.emplace(attempt, end);
    return end;
}

// CASE ... END with its postfix forms. An incomplete CASE leaves the word
// case to be read as a plain item and the rest as ordinary items.
[[gnu::noinline]] ExprPtr read_case(ExprCursor& cursor) {
    if (!cursor.state->skim_cases) {
        const std::size_t start = cursor.pos++;
        ExprPtr expr = read_case_body(cursor);
        if (cursor.state->declined) return nullptr;
        if (!expr) {
            cursor.pos = start;
            return read_plain_primary(cursor);
        }
        return read_postfix_forms(cursor, expr) ? std::move(expr) : nullptr;
    }
    const std::optional<std::size_t> end = case_end(cursor);
    if (!end) return nullptr;
    if (*end == ParseState::INCOMPLETE_CASE) return read_plain_primary(cursor);
    ExprPtr expr;
    if (cursor.state->skimming) {
        cursor.pos = *end;
        expr = skimmed();
    } else {
        // The skim found this CASE complete, and reading it in full moves
        // over the same items; should it still fail, the word case is read
        // as a plain item rather than losing what was read.
        const std::size_t start = cursor.pos++;
        expr = read_case_body(cursor);
        if (cursor.state->declined) return nullptr;
        if (!expr) {
            cursor.pos = start;
            return read_plain_primary(cursor);
        }
    }
    return read_postfix_forms(cursor, expr) ? std::move(expr) : nullptr;
}

}  // namespace

ExprPtr parse_primary_in(ExprCursor& cursor) {
    if (cursor.state->declined || cursor.at_end()) return nullptr;
    const TreeItem& item = *cursor.peek();
    if (starts_collation_for(cursor)) return read_collation_for(cursor);
    if (const std::size_t length = typed_literal_length(cursor)) return read_typed_literal(cursor, length);
    if (starts_not_exists(cursor)) return read_not_exists(cursor);
    if (const std::optional<unsigned> precedence = prefix_precedence(cursor)) return read_prefix(cursor, *precedence);
    if (is_word(item, "case")) return read_case(cursor);
    return read_plain_primary(cursor);
}

ExprPtr parse_binary_in(ExprCursor& cursor, unsigned min_precedence) {
    if (cursor.state->declined) return nullptr;
    const DepthGuard guard(*cursor.state);
    ExprPtr left = parse_primary_in(cursor);
    if (!left) return nullptr;
    while (!cursor.at_end() && !too_deep(cursor, *left)) {
        const Form form = read_infix_form(cursor, left, min_precedence);
        if (form == Form::Declined) return nullptr;
        if (form == Form::NoMatch) break;
    }
    if (cursor.state->declined || too_deep(cursor, *left)) return nullptr;
    return left;
}

// --- Entry points ----------------------------------------------------------------------

std::optional<Expr> parse_primary_expression(ExprCursor& cursor) {
    ExprPtr expr = parse_primary_in(cursor);
    if (!expr) return std::nullopt;
    return std::move(*expr);
}

std::optional<Expr> parse_binary_expression(ExprCursor& cursor, unsigned min_precedence) {
    ExprPtr expr = parse_binary_in(cursor, min_precedence);
    if (!expr) return std::nullopt;
    return std::move(*expr);
}

std::optional<std::vector<Expr>> parse_expressions(std::span<const TreeItem> items) {
    ParseState state;
    return parse_expressions_in(items, state);
}

std::optional<std::vector<Expr>> parse_expression_list(std::span<const TreeItem> items) {
    ParseState state;
    return parse_expression_list_in(items, state);
}

}  // namespace braxwell::ir
