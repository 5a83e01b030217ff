// Operators: their precedence, and the infix forms that extend an operand
// (IS DISTINCT FROM, the tests of IS, ISNULL and NOTNULL, BETWEEN, [NOT]
// LIKE/ILIKE/SIMILAR TO with ESCAPE, NOT IN, AT TIME ZONE, OVERLAPS, casts
// with their type, ordinary binary operators). The operator loop that calls
// them is in expr_parse.cpp.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "ir/expr.hpp"
#include "ir/expr_internal.hpp"
#include "vocab/type_names.hpp"

namespace braxwell::ir {

// --- Operators ------------------------------------------------------------------

std::optional<std::string_view> operator_text(const TreeItem& item) {
    if (item.kind != ItemKind::Atom) return std::nullopt;
    // A view, so that a word of another length costs no byte comparison.
    const std::string_view text = item.atom.text;
    switch (item.atom.kind) {
        case AtomKind::Word:
            if (text == "or" || text == "in" || text == "is" || text == "and" || text == "not" || text == "like" ||
                text == "ilike" || text == "collate") {
                return std::string_view(text);
            }
            return std::nullopt;
        case AtomKind::Operator:
            return std::string_view(text);
        case AtomKind::Punct:
            if (text == ".") return std::string_view(text);
            return std::nullopt;
        case AtomKind::Name:
        case AtomKind::QualifiedName:
        case AtomKind::Number:
            break;
    }
    return std::nullopt;
}

std::optional<unsigned> binary_precedence(std::string_view op) {
    if (op == "not") return std::nullopt;
    if (op == ":") return PRECEDENCE_BOUND_SEPARATOR;
    if (op == "=>" || op == ":=") return PRECEDENCE_NAMED_ARGUMENT;
    if (op == "or") return PRECEDENCE_OR;
    if (op == "and") return PRECEDENCE_AND;
    if (op == "is") return PRECEDENCE_IS;
    if (op == "<" || op == "=" || op == ">" || op == "<>" || op == "!=" || op == "<=" || op == ">=") {
        return PRECEDENCE_COMPARISON;
    }
    if (op == "in" || op == "like" || op == "ilike") return PRECEDENCE_PATTERN;
    if (op == "+" || op == "-") return PRECEDENCE_ADDITIVE;
    if (op == "*" || op == "/" || op == "%") return PRECEDENCE_MULTIPLICATIVE;
    if (op == "^") return PRECEDENCE_EXPONENT;
    if (op == "collate") return PRECEDENCE_COLLATE;
    if (op == "::") return PRECEDENCE_CAST;
    if (op == ".") return PRECEDENCE_FIELD;
    // "||" and every other operator.
    return PRECEDENCE_OPERATOR;
}

bool eat_word(ExprCursor& cursor, std::string_view word) {
    if (!is_word(cursor.peek(), word)) return false;
    ++cursor.pos;
    return true;
}

bool eat_phrase(ExprCursor& cursor, std::span<const std::string_view> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!spells(cursor.peek(i), words[i])) return false;
    }
    cursor.pos += words.size();
    return true;
}

namespace {

bool eat_phrase(ExprCursor& cursor, std::initializer_list<std::string_view> words) {
    return ir::eat_phrase(cursor, std::span<const std::string_view>(words.begin(), words.size()));
}

}  // namespace

// --- Infix forms -----------------------------------------------------------------------

namespace {

// When an operator form's operand is missing (the items ended inside it),
// what was read stays together side by side, so no item is lost: left, the
// items from `from` to `to`, and a partial operand with the items after it
// up to the cursor when there is one.
[[gnu::noinline]] Form keep_incomplete_form(const ExprCursor& cursor, ExprPtr& left, std::size_t from, std::size_t to,
                                            ExprPtr partial = nullptr, std::size_t partial_end = 0) {
    std::vector<Expr> pieces;
    pieces.push_back(std::move(*left));
    for (std::size_t i = from; i < to; ++i) pieces.push_back(make_raw(cursor.items[i]));
    if (partial) {
        pieces.push_back(std::move(*partial));
        for (std::size_t i = partial_end; i < cursor.pos; ++i) pieces.push_back(make_raw(cursor.items[i]));
    }
    left = boxed(ListExpr{std::nullopt, std::move(pieces)});
    return Form::Built;
}

// Whether the items from the cursor begin ANY, SOME or ALL with its
// bracket: the right side of an operator that compares with each element of
// an array or each row of a subquery.
bool at_quantified_operand(const ExprCursor& cursor) {
    const TreeItem* word = cursor.peek();
    return (is_word(word, "any") || is_word(word, "some") || is_word(word, "all")) && is_group(cursor.peek(1), '(');
}

// Which right sides an operator takes besides an ordinary operand.
enum class RightSide : std::uint8_t {
    Operand,     // an operand only
    Quantified,  // also ANY, SOME or ALL with its bracket
    List,        // the bracketed list or subquery of IN
};

// The right operand of an infix operator, read at `precedence`. Two right
// sides end where their bracket closes, whatever follows them: the list or
// subquery of IN, and ANY, SOME or ALL with its bracket after an operator.
// What follows applies to the whole form: x in (1, 2) || 'y' is
// (x in (1, 2)) || 'y'.
ExprPtr read_right_operand(ExprCursor& cursor, RightSide side, unsigned precedence) {
    const bool closed = (side == RightSide::List && is_group(cursor.peek(), '(')) ||
                        (side == RightSide::Quantified && at_quantified_operand(cursor));
    return closed ? parse_primary_in(cursor) : parse_binary_in(cursor, precedence);
}

// The operators that may compare with ANY, SOME or ALL: every symbol
// operator (OPERATOR(...) included) but the cast, the named-argument arrows
// and the ":" of a slice, and LIKE and ILIKE.
RightSide right_side_of(const TreeItem& op, std::string_view text) {
    if (is_atom(op, AtomKind::Operator)) {
        const bool plain = text == "::" || text == "=>" || text == ":=" || text == ":";
        return plain ? RightSide::Operand : RightSide::Quantified;
    }
    if (text == "like" || text == "ilike") return RightSide::Quantified;
    if (text == "in") return RightSide::List;
    return RightSide::Operand;
}

[[gnu::noinline]] ExprPtr build_is_distinct_from(ExprPtr left, bool negated, ExprPtr right) {
    return boxed(IsDistinctFromExpr{strip_redundant_parens(std::move(*left)), negated,
                                    strip_redundant_parens(std::move(*right))});
}

// IS [NOT] DISTINCT [FROM] right.
[[gnu::noinline]] Form read_is_distinct_from(ExprCursor& cursor, ExprPtr& left) {
    if (!is_word(cursor.peek(), "is")) return Form::NoMatch;
    const bool negated = is_word(cursor.peek(1), "not");
    if (!is_word(cursor.peek(negated ? 2 : 1), "distinct")) return Form::NoMatch;
    const std::size_t start = cursor.pos;
    cursor.pos += negated ? 3 : 2;
    eat_word(cursor, "from");
    ExprPtr right = parse_binary_in(cursor, PRECEDENCE_IS + 1);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_is_distinct_from(std::move(left), negated, std::move(right));
    return Form::Built;
}

// The number of words from the cursor, `ahead` items on, that complete an
// IS [NOT]: NULL, TRUE, FALSE, UNKNOWN, DOCUMENT, [NFC | NFD | NFKC | NFKD]
// NORMALIZED, JSON [VALUE | ARRAY | OBJECT | SCALAR] [WITH | WITHOUT UNIQUE
// [KEYS]]. Zero when no such words stand there.
std::size_t is_predicate_length(const ExprCursor& cursor, std::size_t ahead) {
    const TreeItem* first = cursor.peek(ahead);
    if (!is_word_or_name(first)) return 0;
    const std::string word = ascii_lowered(first->atom.text);
    if (word == "null" || word == "true" || word == "false" || word == "unknown" || word == "document" ||
        word == "normalized") {
        return 1;
    }
    if (word == "nfc" || word == "nfd" || word == "nfkc" || word == "nfkd") {
        return spells(cursor.peek(ahead + 1), "normalized") ? 2 : 0;
    }
    if (word != "json") return 0;
    std::size_t i = ahead + 1;
    if (spells(cursor.peek(i), "value") || spells(cursor.peek(i), "array") || spells(cursor.peek(i), "object") ||
        spells(cursor.peek(i), "scalar")) {
        ++i;
    }
    if ((spells(cursor.peek(i), "with") || spells(cursor.peek(i), "without")) && spells(cursor.peek(i + 1), "unique")) {
        i += 2;
        if (spells(cursor.peek(i), "keys")) ++i;
    }
    return i - ahead;
}

[[gnu::noinline]] ExprPtr build_is_predicate(const ExprCursor& cursor, std::size_t start, ExprPtr left) {
    const bool negated = is_word(cursor.items[start + 1], "not");
    const std::size_t first = start + (negated ? 2 : 1);
    Expr words = make_raw(cursor.items[first]);
    if (cursor.pos - first > 1) {
        std::vector<Expr> elements;
        for (std::size_t i = first; i < cursor.pos; ++i) elements.push_back(make_raw(cursor.items[i]));
        words = ListExpr{std::nullopt, std::move(elements)};
    }
    if (negated) words = PrefixExpr{cursor.items[start + 1], std::move(words)};
    return boxed(build_binary_expression(cursor.items[start], ExprBox(std::move(left)), ExprBox(std::move(words))));
}

// IS [NOT] and the words of a predicate (is_predicate_length): the right
// side is those words alone, so an operator after them applies to the
// whole test.
[[gnu::noinline]] Form read_is_predicate(ExprCursor& cursor, ExprPtr& left) {
    if (!is_word(cursor.peek(), "is")) return Form::NoMatch;
    const bool negated = is_word(cursor.peek(1), "not");
    const std::size_t length = is_predicate_length(cursor, negated ? 2 : 1);
    if (length == 0) return Form::NoMatch;
    const std::size_t start = cursor.pos;
    cursor.pos += (negated ? 2 : 1) + length;
    if (cursor.state->skimming) {
        left = skimmed();
        return Form::Built;
    }
    left = build_is_predicate(cursor, start, std::move(left));
    return Form::Built;
}

// ISNULL or NOTNULL after an operand: the test stands side by side with it,
// as one operand of whatever comes next.
[[gnu::noinline]] Form read_null_test(ExprCursor& cursor, ExprPtr& left) {
    const TreeItem* word = cursor.peek();
    if (!is_word(word, "isnull") && !is_word(word, "notnull")) return Form::NoMatch;
    ++cursor.pos;
    if (cursor.state->skimming) {
        left = skimmed();
        return Form::Built;
    }
    std::vector<Expr> pieces;
    pieces.push_back(strip_redundant_parens(std::move(*left)));
    pieces.push_back(make_raw(*word));
    left = boxed(ListExpr{std::nullopt, std::move(pieces)});
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_between(ExprPtr expr, bool negated, std::string_view symmetric, ExprPtr low,
                                        ExprPtr high) {
    std::optional<std::string> word;
    if (!symmetric.empty()) word = std::string(symmetric);
    return boxed(BetweenExpr{strip_redundant_parens(std::move(*expr)), negated, std::move(word),
                             strip_redundant_parens(std::move(*low)), strip_redundant_parens(std::move(*high))});
}

// [NOT] BETWEEN [SYMMETRIC | ASYMMETRIC] low [AND] high. The low bound may
// hold comparisons and IS [NOT] DISTINCT FROM (the AND after it ends it);
// the high bound binds like the right side of LIKE.
[[gnu::noinline]] Form read_between(ExprCursor& cursor, ExprPtr& left) {
    const bool negated = is_word(cursor.peek(), "not");
    if (!is_word(cursor.peek(negated ? 1 : 0), "between")) return Form::NoMatch;
    const std::size_t start = cursor.pos;
    cursor.pos += negated ? 2 : 1;
    std::string_view symmetric;
    if (eat_word(cursor, "symmetric")) {
        symmetric = "symmetric";
    } else if (eat_word(cursor, "asymmetric")) {
        symmetric = "asymmetric";
    }
    const std::size_t low_start = cursor.pos;
    ExprPtr low = parse_binary_in(cursor, PRECEDENCE_IS);
    if (cursor.state->declined) return Form::Declined;
    if (!low) return keep_incomplete_form(cursor, left, start, low_start);
    const std::size_t low_end = cursor.pos;
    eat_word(cursor, "and");
    ExprPtr high = parse_binary_in(cursor, PRECEDENCE_PATTERN + 1);
    if (cursor.state->declined) return Form::Declined;
    if (!high) return keep_incomplete_form(cursor, left, start, low_start, std::move(low), low_end);
    left = build_between(std::move(left), negated, symmetric, std::move(low), std::move(high));
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_pattern_match(ExprPtr left, bool negated, const TreeItem& op, ExprPtr right) {
    if (!negated) return boxed(build_binary_expression(op, ExprBox(std::move(left)), ExprBox(std::move(right))));
    // The IN list keeps its bracket.
    Expr right_side = is_word(op, "in") ? std::move(*right) : strip_redundant_parens(std::move(*right));
    return boxed(NotOpExpr{strip_redundant_parens(std::move(*left)), op, std::move(right_side)});
}

// The pattern with ESCAPE and its operand after it, side by side.
[[gnu::noinline]] ExprPtr build_escaped_pattern(ExprPtr pattern, const TreeItem& escape, ExprPtr character) {
    std::vector<Expr> pieces;
    pieces.push_back(strip_redundant_parens(std::move(*pattern)));
    pieces.push_back(make_raw(escape));
    pieces.push_back(strip_redundant_parens(std::move(*character)));
    return boxed(ListExpr{std::nullopt, std::move(pieces)});
}

// [NOT] LIKE | ILIKE | SIMILAR TO right [ESCAPE operand], and NOT IN
// right. The pattern and the ESCAPE operand hold every operator that binds
// tighter than LIKE; a comparison after them takes the whole form.
[[gnu::noinline]] Form read_pattern_match(ExprCursor& cursor, ExprPtr& left) {
    const bool negated = is_word(cursor.peek(), "not");
    const std::size_t at = negated ? 1 : 0;
    const TreeItem* word = cursor.peek(at);
    std::size_t length = 1;
    if (is_word(word, "similar") && is_word(cursor.peek(at + 1), "to")) {
        length = 2;
    } else if (!is_word(word, "like") && !is_word(word, "ilike") && !(negated && is_word(word, "in"))) {
        return Form::NoMatch;
    }
    const TreeItem op = length == 2 ? make_word("similar to") : *word;
    const std::size_t start = cursor.pos;
    cursor.pos += at + length;
    const std::size_t right_start = cursor.pos;
    ExprPtr right = read_right_operand(cursor, right_side_of(op, op.atom.text), PRECEDENCE_PATTERN + 1);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    if (!is_word(op, "in") && is_word(cursor.peek(), "escape")) {
        const std::size_t escape = cursor.pos++;
        ExprPtr character = parse_binary_in(cursor, PRECEDENCE_PATTERN + 1);
        if (cursor.state->declined) return Form::Declined;
        if (!character) return keep_incomplete_form(cursor, left, start, right_start, std::move(right), escape);
        right = build_escaped_pattern(std::move(right), cursor.items[escape], std::move(character));
    }
    left = build_pattern_match(std::move(left), negated, op, std::move(right));
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_word_operator(std::string_view op_text, ExprPtr left, ExprPtr right) {
    return boxed(BinaryExpr{make_word(std::string(op_text)), ExprBox(std::move(left)), ExprBox(std::move(right))});
}

// AT TIME ZONE and its right operand, which binds tighter than it.
[[gnu::noinline]] Form read_at_time_zone(ExprCursor& cursor, ExprPtr& left) {
    if (!is_word(cursor.peek(), "at") || !is_word(cursor.peek(1), "time") || !is_word(cursor.peek(2), "zone")) {
        return Form::NoMatch;
    }
    const std::size_t start = cursor.pos;
    cursor.pos += 3;
    ExprPtr right = parse_binary_in(cursor, PRECEDENCE_AT_TIME_ZONE + 1);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_word_operator("at time zone", std::move(left), std::move(right));
    return Form::Built;
}

// row OVERLAPS row: both sides are rows (a bracketed list, ROW(...)), so
// the form binds its two rows before any operator around them.
[[gnu::noinline]] Form read_overlaps(ExprCursor& cursor, ExprPtr& left) {
    if (!is_word(cursor.peek(), "overlaps")) return Form::NoMatch;
    const std::size_t start = cursor.pos++;
    ExprPtr right = parse_primary_in(cursor);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_word_operator("overlaps", std::move(left), std::move(right));
    return Form::Built;
}

// A "[" group that is empty or holds one number: an array bound of a type.
bool is_array_bound(const TreeItem* item) {
    return is_group(item, '[') && (item->children.empty() ||
                                   (item->children.size() == 1 && is_atom(&item->children.front(), AtomKind::Number)));
}

// A type of several words after "::" (character varying(10), double
// precision, timestamp(3) with time zone, ...) with its modifier and array
// bounds, as one Word holding the canonical type name. Null, with the
// cursor left in place, when no such type starts here.
[[gnu::noinline]] ExprPtr read_multiword_cast_type(ExprCursor& cursor) {
    const std::size_t start = cursor.pos;
    const TreeItem* first = cursor.peek();
    if (!is_word_or_name(first)) return nullptr;
    const std::string word = ascii_lowered(first->atom.text);
    bool matched = false;
    bool precision_read = false;
    if (word == "bit" || word == "char" || word == "character") {
        matched = eat_phrase(cursor, {word, "varying"});
    } else if (word == "nchar") {
        ++cursor.pos;
        matched = true;
        eat_phrase(cursor, {"varying"});
    } else if (word == "national") {
        matched = eat_phrase(cursor, {"national", "char"}) || eat_phrase(cursor, {"national", "character"});
        if (matched) eat_phrase(cursor, {"varying"});
    } else if (word == "double") {
        matched = eat_phrase(cursor, {"double", "precision"});
    } else if (word == "time" || word == "timestamp") {
        ++cursor.pos;
        if (is_group(cursor.peek(), '(')) ++cursor.pos;
        matched = eat_phrase(cursor, {"with", "time", "zone"}) || eat_phrase(cursor, {"without", "time", "zone"});
        precision_read = true;
    }
    if (!matched) {
        cursor.pos = start;
        return nullptr;
    }
    if (!precision_read && is_group(cursor.peek(), '(')) ++cursor.pos;
    while (is_array_bound(cursor.peek())) ++cursor.pos;
    if (cursor.state->skimming) return skimmed();
    const std::span<const TreeItem> type_items = cursor.items.subspan(start, cursor.pos - start);
    return boxed(make_raw(make_word(format_type_name(items_text(type_items, ItemStyle::Sql)))));
}

[[gnu::noinline]] ExprPtr build_binary(const TreeItem& op, ExprPtr left, ExprPtr right) {
    return boxed(build_binary_expression(op, ExprBox(std::move(left)), ExprBox(std::move(right))));
}

// The rest of a cast once its type is read: an interval qualifier after
// 'literal'::interval makes an interval literal; ARRAY[n] after the type
// joins it.
[[gnu::noinline]] void finish_cast(ExprCursor& cursor, std::size_t op_index, ExprPtr& left, ExprPtr type,
                                   bool multiword_type) {
    const std::size_t type_start = op_index + 1;
    const RawExpr* raw_type = type->as<RawExpr>();
    const TreeItem* literal = stripped_string_literal(*left);
    if (raw_type != nullptr && is_word(raw_type->item, "interval") && literal != nullptr &&
        !has_bnx_prefix(literal->text)) {
        if (interval_fields_end(cursor.items, cursor.pos) > cursor.pos) {
            if (cursor.state->skimming) {
                cursor.pos = interval_fields_end(cursor.items, cursor.pos);
                left = skimmed();
                return;
            }
            std::vector<TreeItem> fields = parse_interval_fields(cursor);
            left = boxed(TypedLiteralExpr{{raw_type->item}, *literal, std::move(fields)});
            return;
        }
    }
    if (is_word(cursor.peek(), "array")) {
        const std::size_t array_start = cursor.pos;
        ++cursor.pos;
        const TreeItem* bound = cursor.peek();
        if (is_group(bound, '[') && bound->children.size() == 1 &&
            is_atom(&bound->children.front(), AtomKind::Number)) {
            ++cursor.pos;
        }
        if (cursor.state->skimming) {
            left = skimmed();
            return;
        }
        // The type as written before ARRAY, or the canonical name already
        // made of a type of several words.
        const std::string base =
            multiword_type ? raw_type->item.atom.text
                           : items_text(cursor.items.subspan(type_start, array_start - type_start), ItemStyle::Sql);
        const std::string suffix =
            items_text(cursor.items.subspan(array_start, cursor.pos - array_start), ItemStyle::Sql);
        type = boxed(make_raw(make_word(format_type_name(base + " " + suffix))));
    }
    left = build_binary(cursor.items[op_index], std::move(left), std::move(type));
}

// The ordinary binary operator at the cursor, when it binds at least as
// tightly as min_precedence.
[[gnu::noinline]] Form read_binary_operator(ExprCursor& cursor, ExprPtr& left, unsigned min_precedence) {
    const TreeItem& op_item = *cursor.peek();
    const auto op = operator_text(op_item);
    if (!op) return Form::NoMatch;
    const auto precedence = binary_precedence(*op);
    if (!precedence || *precedence < min_precedence) return Form::NoMatch;
    const bool cast = *op == "::";
    const std::size_t op_index = cursor.pos++;

    ExprPtr right = cast ? read_multiword_cast_type(cursor) : nullptr;
    const bool multiword_type = right != nullptr;
    if (!right) {
        right = read_right_operand(cursor, right_side_of(op_item, *op), *precedence + 1);
        if (cursor.state->declined) return Form::Declined;
    }
    if (!right) {
        // A dangling operator: an empty list stands for the missing operand.
        right = boxed(make_empty_list());
    } else if (cast) {
        finish_cast(cursor, op_index, left, std::move(right), multiword_type);
        return Form::Built;
    }
    left = build_binary(cursor.items[op_index], std::move(left), std::move(right));
    return Form::Built;
}

}  // namespace

[[gnu::noinline]] Form read_infix_form(ExprCursor& cursor, ExprPtr& left, unsigned min_precedence) {
    Form form = Form::NoMatch;
    if (is_atom(cursor.peek(), AtomKind::Word)) {
        if (min_precedence <= PRECEDENCE_IS) {
            form = read_is_distinct_from(cursor, left);
            if (form == Form::NoMatch) form = read_is_predicate(cursor, left);
            if (form == Form::NoMatch) form = read_null_test(cursor, left);
        }
        if (form == Form::NoMatch && min_precedence <= PRECEDENCE_PATTERN) {
            form = read_between(cursor, left);
            if (form == Form::NoMatch) form = read_pattern_match(cursor, left);
        }
        if (form == Form::NoMatch && min_precedence <= PRECEDENCE_AT_TIME_ZONE) form = read_at_time_zone(cursor, left);
        if (form == Form::NoMatch) form = read_overlaps(cursor, left);
    }
    if (form == Form::NoMatch) form = read_binary_operator(cursor, left, min_precedence);
    return form;
}

}  // namespace braxwell::ir
