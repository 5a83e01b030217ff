// Operators: their precedence, and the infix forms that extend an operand
// (IS DISTINCT FROM, BETWEEN, NOT LIKE/ILIKE/IN, AT TIME ZONE, OVERLAPS,
// casts with their type, ordinary binary operators). The operator loop that
// calls them is in expr_parse.cpp.
#include <cstddef>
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
    if (op == "=>" || op == ":=") return 2;
    if (op == "or") return 4;
    if (op == "and") return 6;
    if (op == "<" || op == "=" || op == ">" || op == "<>" || op == "!=" || op == "<=" || op == ">=" || op == "in" ||
        op == "is" || op == "like" || op == "ilike") {
        return 8;
    }
    if (op == "+" || op == "-") return 12;
    if (op == "*" || op == "/" || op == "%") return 14;
    if (op == "^") return 15;
    if (op == "collate") return 17;
    if (op == "::") return 18;
    if (op == ".") return 20;
    // "||" and every other operator.
    return 10;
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
    ExprPtr right = parse_binary_in(cursor, 9);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_is_distinct_from(std::move(left), negated, std::move(right));
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_between(ExprPtr expr, bool negated, std::string_view symmetric, ExprPtr low,
                                        ExprPtr high) {
    std::optional<std::string> word;
    if (!symmetric.empty()) word = std::string(symmetric);
    return boxed(BetweenExpr{strip_redundant_parens(std::move(*expr)), negated, std::move(word),
                             strip_redundant_parens(std::move(*low)), strip_redundant_parens(std::move(*high))});
}

// [NOT] BETWEEN [SYMMETRIC | ASYMMETRIC] low [AND] high.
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
    ExprPtr low = parse_binary_in(cursor, 9);
    if (cursor.state->declined) return Form::Declined;
    if (!low) return keep_incomplete_form(cursor, left, start, low_start);
    const std::size_t low_end = cursor.pos;
    eat_word(cursor, "and");
    ExprPtr high = parse_binary_in(cursor, 9);
    if (cursor.state->declined) return Form::Declined;
    if (!high) return keep_incomplete_form(cursor, left, start, low_start, std::move(low), low_end);
    left = build_between(std::move(left), negated, symmetric, std::move(low), std::move(high));
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_not_operator(ExprPtr left, const TreeItem& op, ExprPtr right) {
    // The IN list keeps its bracket.
    Expr right_side = is_word(op, "in") ? std::move(*right) : strip_redundant_parens(std::move(*right));
    return boxed(NotOpExpr{strip_redundant_parens(std::move(*left)), op, std::move(right_side)});
}

// NOT LIKE | NOT ILIKE | NOT IN right.
[[gnu::noinline]] Form read_not_operator(ExprCursor& cursor, ExprPtr& left) {
    if (!is_word(cursor.peek(), "not")) return Form::NoMatch;
    const TreeItem* op = cursor.peek(1);
    if (!is_word(op, "like") && !is_word(op, "ilike") && !is_word(op, "in")) return Form::NoMatch;
    const std::size_t start = cursor.pos;
    cursor.pos += 2;
    ExprPtr right = parse_binary_in(cursor, 9);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_not_operator(std::move(left), *op, std::move(right));
    return Form::Built;
}

[[gnu::noinline]] ExprPtr build_word_operator(std::string_view op_text, ExprPtr left, ExprPtr right) {
    return boxed(BinaryExpr{make_word(std::string(op_text)), ExprBox(std::move(left)), ExprBox(std::move(right))});
}

// A form that a fixed run of words introduces and that takes one right
// operand at the given precedence: AT TIME ZONE, OVERLAPS.
[[gnu::noinline]] Form read_word_operator(ExprCursor& cursor, ExprPtr& left, std::span<const std::string_view> words,
                                          std::string_view op_text, unsigned precedence) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!is_word(cursor.peek(i), words[i])) return Form::NoMatch;
    }
    const std::size_t start = cursor.pos;
    cursor.pos += words.size();
    ExprPtr right = parse_binary_in(cursor, precedence);
    if (cursor.state->declined) return Form::Declined;
    if (!right) return keep_incomplete_form(cursor, left, start, cursor.pos);
    left = build_word_operator(op_text, std::move(left), std::move(right));
    return Form::Built;
}

constexpr std::array<std::string_view, 3> AT_TIME_ZONE = {"at", "time", "zone"};
constexpr std::array<std::string_view, 1> OVERLAPS = {"overlaps"};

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
    const auto op = operator_text(*cursor.peek());
    if (!op) return Form::NoMatch;
    const auto precedence = binary_precedence(*op);
    if (!precedence || *precedence < min_precedence) return Form::NoMatch;
    const bool cast = *op == "::";
    const std::size_t op_index = cursor.pos++;

    ExprPtr right = cast ? read_multiword_cast_type(cursor) : nullptr;
    const bool multiword_type = right != nullptr;
    if (!right) {
        right = parse_binary_in(cursor, *precedence + 1);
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
    const bool word = is_atom(cursor.peek(), AtomKind::Word);
    Form form = Form::NoMatch;
    if (word && min_precedence < 9) {
        form = read_is_distinct_from(cursor, left);
        if (form == Form::NoMatch) form = read_between(cursor, left);
        if (form == Form::NoMatch) form = read_not_operator(cursor, left);
    }
    if (form == Form::NoMatch && word && min_precedence < 16) {
        form = read_word_operator(cursor, left, AT_TIME_ZONE, "at time zone", 16);
    }
    if (form == Form::NoMatch && word && min_precedence < 9) {
        form = read_word_operator(cursor, left, OVERLAPS, "overlaps", 9);
    }
    if (form == Form::NoMatch) form = read_binary_operator(cursor, left, min_precedence);
    return form;
}

}  // namespace braxwell::ir
