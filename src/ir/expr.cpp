#include "ir/expr.hpp"
#include "base/ascii.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "vocab/type_names.hpp"

namespace braxwell::ir {

namespace {

// A bit-string, national or hexadecimal literal (B'...', N'...', X'...').
bool has_bnx_prefix(std::string_view literal) {
    if (literal.size() < 2 || literal[1] != '\'') return false;
    const char c = ascii_lower(literal[0]);
    return c == 'b' || c == 'n' || c == 'x';
}

// --- One-line item text -----------------------------------------------------

// How the atoms of an item list are written: as SQL (names quoted) or in
// the debug picture (Words upper case, names bare).
enum class ItemStyle : std::uint8_t { Sql, Debug };

std::string debug_atom(const Atom& atom) {
    const auto name_text = [](std::string_view text) {
        const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
                   static_cast<unsigned char>(c) >= 0x80;
        });
        return plain ? std::string(text) : render_atom(make_name(std::string(text)).atom);
    };
    switch (atom.kind) {
        case AtomKind::Word: {
            std::string out = atom.text;
            for (char& c : out) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            return out;
        }
        case AtomKind::Name:
            return name_text(atom.text);
        case AtomKind::QualifiedName: {
            std::string out;
            for (std::size_t i = 0; i < atom.parts.size(); ++i) {
                if (i > 0) out += '.';
                out += atom.parts[i] == "*" ? std::string("*") : name_text(atom.parts[i]);
            }
            return out;
        }
        case AtomKind::Number:
        case AtomKind::Operator:
        case AtomKind::Punct:
            break;
    }
    return atom.text;
}

bool is_cast_operator(const TreeItem& item) {
    return is_atom(&item, AtomKind::Operator) && item.atom.text == "::";
}

// Items on one line: one blank between neighbours, none before "," or ";"
// and none around "::"; a group in its brackets. Groups may nest as deeply
// as the input's brackets, so the walk keeps its own stack.
std::string items_text(std::span<const TreeItem> items, ItemStyle style) {
    struct Frame {
        std::span<const TreeItem> items;
        std::size_t next = 0;
        char closer = 0;
    };
    std::string out;
    std::vector<Frame> stack{{items, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.items.size()) {
            if (frame.closer != 0) out += frame.closer;
            stack.pop_back();
            continue;
        }
        const std::size_t index = frame.next++;
        const TreeItem& item = frame.items[index];
        if (index > 0) {
            const TreeItem& before = frame.items[index - 1];
            const bool glued = style == ItemStyle::Sql &&
                               (is_punct(item, ',') || is_punct(item, ';') || is_cast_operator(item) ||
                                is_cast_operator(before));
            if (!glued) out += ' ';
        }
        switch (item.kind) {
            case ItemKind::Atom:
                out += style == ItemStyle::Sql ? render_atom(item.atom) : debug_atom(item.atom);
                break;
            case ItemKind::Text:
                out += item.text;
                break;
            case ItemKind::Group:
                out += item.open;
                // frame is not used after this push, which may move it.
                stack.push_back(Frame{item.children, 0, item.open == '[' ? ']' : ')'});
                break;
        }
    }
    return out;
}

// --- Depth bookkeeping ------------------------------------------------------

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

std::uint32_t deeper(std::uint32_t depth, const Expr& child) { return std::max(depth, child.depth()); }

// --- Parenthesis helpers ----------------------------------------------------

const ListExpr* as_paren_list(const Expr& expr) {
    const ListExpr* list = expr.as<ListExpr>();
    return list != nullptr && list->open == '(' ? list : nullptr;
}

const ListExpr* as_single_paren_list(const Expr& expr) {
    const ListExpr* list = as_paren_list(expr);
    return list != nullptr && list->elements.size() == 1 ? list : nullptr;
}

// The only element of a "(" list with one element, moved out.
Expr take_single_element(Expr expr) {
    auto node = std::move(expr).take();
    return std::move(std::get<ListExpr>(node).elements.front());
}

Expr collapse_double_parens(Expr expr) {
    while (true) {
        const ListExpr* list = as_single_paren_list(expr);
        if (list == nullptr || as_paren_list(list->elements.front()) == nullptr) return expr;
        expr = take_single_element(std::move(expr));
    }
}

bool is_raw_atom_or_text(const Expr& expr) {
    const RawExpr* raw = expr.as<RawExpr>();
    return raw != nullptr && raw->item.kind != ItemKind::Group;
}

// What strip_redundant_parens would leave of the expression, when that is
// a Raw string literal: the literal's item. Reads without copying.
const TreeItem* stripped_string_literal(const Expr& expr) {
    const Expr* e = &expr;
    while (const ListExpr* list = as_single_paren_list(*e)) {
        if (as_paren_list(list->elements.front()) == nullptr) break;
        e = &list->elements.front();
    }
    if (const ListExpr* list = as_single_paren_list(*e)) {
        if (is_raw_atom_or_text(list->elements.front())) e = &list->elements.front();
    }
    const RawExpr* raw = e->as<RawExpr>();
    return raw != nullptr && is_string_literal(&raw->item) ? &raw->item : nullptr;
}

// --- Word tables --------------------------------------------------------------

constexpr std::array<std::string_view, 22> SPECIAL_SYNTAX_FUNCTIONS = {
    "json",          "xmlpi",          "treat",         "xmlroot",        "xmlparse",       "xmltable",
    "xmlforest",     "xmlexists",      "json_array",    "json_value",     "json_query",     "json_table",
    "xmlelement",    "json_scalar",    "json_object",   "json_exists",    "xmlserialize",   "json_arrayagg",
    "xmlattributes", "xmlnamespaces",  "json_serialize", "json_objectagg",
};

// Symbol prefix operators (the Word not is one too); every other symbol is
// read as a plain item where an operand starts.
constexpr std::array<std::string_view, 12> SYMBOL_PREFIX_OPERATORS = {
    "#", "+", "-", "@", "~", "!!", "|/", "@@", "?-", "?|", "||/", "@-@",
};

constexpr std::array<std::string_view, 6> INTERVAL_FIELDS = {"year", "month", "day", "hour", "minute", "second"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

}  // namespace

// --- Expr ---------------------------------------------------------------------

ExprBox::ExprBox(Expr expr) : ptr_(std::make_unique<Expr>(std::move(expr))) {}
ExprBox::ExprBox(std::unique_ptr<Expr> ptr) : ptr_(std::move(ptr)) {}
ExprBox::ExprBox(const ExprBox& other) : ptr_(other.ptr_ ? std::make_unique<Expr>(*other.ptr_) : nullptr) {}
ExprBox::ExprBox(ExprBox&&) noexcept = default;
ExprBox& ExprBox::operator=(const ExprBox& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<Expr>(*other.ptr_) : nullptr;
    return *this;
}
ExprBox& ExprBox::operator=(ExprBox&&) noexcept = default;
ExprBox::~ExprBox() = default;

Expr::Expr(Node node) : node_(std::move(node)) {
    std::uint32_t below = 0;
    const auto box = [&below](const ExprBox& child) { below = deeper(below, *child); };
    const auto all = [&below](const std::vector<Expr>& children) {
        for (const Expr& child : children) below = deeper(below, child);
    };
    std::visit(
        [&](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, CallExpr>) {
                box(n.name);
                all(n.args);
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                box(n.operand);
            } else if constexpr (std::is_same_v<T, BinaryExpr> || std::is_same_v<T, IsDistinctFromExpr> ||
                                 std::is_same_v<T, NotOpExpr>) {
                box(n.left);
                box(n.right);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                all(n.elements);
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                box(n.base);
                all(n.indexes);
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                if (n.operand) box(*n.operand);
                for (const CaseArm& arm : n.arms) {
                    box(arm.condition);
                    box(arm.result);
                }
                if (n.else_result) box(*n.else_result);
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                box(n.expr);
                box(n.low);
                box(n.high);
            } else if constexpr (std::is_same_v<T, OverExpr> || std::is_same_v<T, OverNameExpr> ||
                                 std::is_same_v<T, CallSuffixExpr>) {
                box(n.call);
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                box(n.name);
            }
        },
        node_);
    depth_ = below + 1;
}

Expr::Node Expr::take() && {
    Node node = std::move(node_);
    node_ = RawExpr{};
    depth_ = 1;
    return node;
}

Expr make_raw(TreeItem item) { return RawExpr{std::move(item)}; }
Expr make_empty_list() { return ListExpr{std::nullopt, {}}; }

// --- Operators ------------------------------------------------------------------

std::optional<std::string_view> operator_text(const TreeItem& item) {
    if (item.kind != ItemKind::Atom) return std::nullopt;
    const std::string& text = item.atom.text;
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

// --- Redundant brackets -----------------------------------------------------------

Expr strip_redundant_parens(Expr expr) {
    expr = collapse_double_parens(std::move(expr));
    if (const ListExpr* list = as_single_paren_list(expr)) {
        const Expr& x = list->elements.front();
        if (is_raw_atom_or_text(x) || x.as<CallExpr>() != nullptr || x.as<SubscriptExpr>() != nullptr ||
            x.as<TypedLiteralExpr>() != nullptr) {
            return take_single_element(std::move(expr));
        }
    }
    return expr;
}

Expr strip_argument_parens(Expr expr) {
    while (as_single_paren_list(expr) != nullptr) expr = take_single_element(std::move(expr));
    return expr;
}

Expr strip_parens_for_precedence(Expr expr, unsigned context_precedence) {
    expr = collapse_double_parens(std::move(expr));
    while (const ListExpr* list = as_single_paren_list(expr)) {
        const Expr& x = list->elements.front();
        bool unwrap = false;
        switch (x.kind()) {
            case ExprKind::Raw:
                unwrap = is_raw_atom_or_text(x);
                break;
            case ExprKind::Call:
            case ExprKind::Prefix:
            case ExprKind::Subscript:
            case ExprKind::Case:
            case ExprKind::TypedLiteral:
                unwrap = true;
                break;
            case ExprKind::Binary: {
                // Operators without a precedence (at time zone, overlaps) keep theirs.
                const auto op = operator_text(x.as<BinaryExpr>()->op);
                const auto precedence = op ? binary_precedence(*op) : std::nullopt;
                unwrap = precedence && *precedence > context_precedence;
                break;
            }
            case ExprKind::Between:
            case ExprKind::IsDistinctFrom:
            case ExprKind::NotOp:
                unwrap = context_precedence <= 7;
                break;
            case ExprKind::List:
            case ExprKind::Subquery:
            case ExprKind::Over:
            case ExprKind::OverName:
            case ExprKind::CallSuffix:
            case ExprKind::SpecialCall:
                break;
        }
        if (!unwrap) break;
        expr = collapse_double_parens(take_single_element(std::move(expr)));
    }
    return expr;
}

namespace {

// literal::type as a typed literal, when the literal is a plain string
// constant and the type's canonical name is one a typed literal may carry.
// Bit-string, national and hexadecimal constants are not strings of the
// type, and a bare char or bit names a type of length 1, which the typed
// literal would not keep, so those casts stay.
std::optional<Expr> cast_as_typed_literal(const Expr& left, const Expr& right) {
    const RawExpr* literal = left.as<RawExpr>();
    if (literal == nullptr || !is_string_literal(&literal->item) || has_bnx_prefix(literal->item.text)) {
        return std::nullopt;
    }
    std::vector<TreeItem> type_items;
    if (const RawExpr* raw = right.as<RawExpr>();
        raw != nullptr && (is_atom(&raw->item, AtomKind::Word) || is_atom(&raw->item, AtomKind::Name))) {
        type_items.push_back(raw->item);
    } else if (const CallExpr* call = right.as<CallExpr>();
               call != nullptr && call->name->as<RawExpr>() != nullptr &&
               is_word(call->name->as<RawExpr>()->item, "float")) {
        type_items = lower_to_items(right);
    } else {
        return std::nullopt;
    }
    const std::string canonical = format_type_name(items_text(type_items, ItemStyle::Sql));
    if (canonical == "bit" || canonical == "char" || canonical == "bpchar" || !is_type_name_word(canonical)) {
        return std::nullopt;
    }
    return Expr(TypedLiteralExpr{std::move(type_items), literal->item, {}});
}

}  // namespace

Expr build_binary_expression(TreeItem op, Expr left, Expr right) {
    // A copy: the view operator_text gives points into op, which is moved.
    const std::string text(operator_text(op).value_or(std::string_view{}));
    if (text == "::") {
        left = strip_redundant_parens(std::move(left));
        if (std::optional<Expr> typed = cast_as_typed_literal(left, right)) return std::move(*typed);
    } else if (text == "and" || text == "or") {
        const unsigned precedence = *binary_precedence(text);
        left = strip_parens_for_precedence(std::move(left), precedence);
        right = strip_parens_for_precedence(std::move(right), precedence);
    } else if (text == "=>" || text == ":=") {
        // A named argument's value stands alone: no operator can bind into it.
        right = strip_argument_parens(std::move(right));
    } else if (text == ".") {
        // (t).field and (row).* need their bracket.
    } else if (text == "in" || text == "is" || text == "collate") {
        // The right side of IN is the list itself; IS and COLLATE take a
        // word or name as written.
        left = strip_redundant_parens(std::move(left));
    } else {
        left = strip_redundant_parens(std::move(left));
        right = strip_redundant_parens(std::move(right));
    }
    return BinaryExpr{std::move(op), std::move(left), std::move(right)};
}

// --- Small readers ------------------------------------------------------------------

bool is_special_syntax_function(std::string_view name) { return contains(SPECIAL_SYNTAX_FUNCTIONS, name); }

bool is_type_name_word(std::string_view lower_word) { return contains(TYPE_NAME_WORDS, lower_word); }

bool is_query_start(std::span<const TreeItem> items) {
    if (items.empty() || !is_atom(&items.front(), AtomKind::Word)) return false;
    const std::string& word = items.front().atom.text;
    return word == "with" || word == "select" || word == "values" || word == "table";
}

std::optional<std::string_view> interval_field_word(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size() || !is_atom(&items[index], AtomKind::Word)) return std::nullopt;
    const std::string& text = items[index].atom.text;
    if (!contains(INTERVAL_FIELDS, text)) return std::nullopt;
    return std::string_view(text);
}

namespace {

// The end of the interval qualifier that starts at the index: the index
// itself when none does.
std::size_t interval_fields_end(std::span<const TreeItem> items, std::size_t index) {
    if (!interval_field_word(items, index)) return index;
    std::size_t end = index + 1;
    const auto precision = [&] {
        if (end < items.size() && is_group(&items[end], '(')) ++end;
    };
    precision();
    if (end + 1 < items.size() && spells(&items[end], "to") && interval_field_word(items, end + 1)) {
        end += 2;
        precision();
    }
    return end;
}

}  // namespace

std::vector<TreeItem> parse_interval_fields(ExprCursor& cursor) {
    const std::size_t end = interval_fields_end(cursor.items, cursor.pos);
    std::vector<TreeItem> fields;
    for (; cursor.pos < end; ++cursor.pos) {
        const TreeItem& item = cursor.items[cursor.pos];
        // TO may arrive as a name; the qualifier writes it as a keyword.
        fields.push_back(item.kind == ItemKind::Group ? item : make_word(ascii_lowered(item.atom.text)));
    }
    return fields;
}

// --- The parser -----------------------------------------------------------------------
//
// The parser recurses as the input nests, so the functions on its recursive
// paths keep their frames small: the expressions they hold while they
// recurse live on the heap (ExprPtr, null for "none"), and nodes are built
// by functions of their own that are not inlined into them.

namespace {

using ExprPtr = std::unique_ptr<Expr>;

template <class T>
[[gnu::noinline]] ExprPtr boxed(T&& node) {
    return std::make_unique<Expr>(std::forward<T>(node));
}

[[gnu::noinline]] ExprPtr raw_ptr(const TreeItem& item) { return std::make_unique<Expr>(make_raw(item)); }

// What a skim gives for a form whose parts it does not read. It is no Raw
// atom (after which a bracket would make a call) and no bracketed string
// literal (which a cast to interval would take as an interval literal), just
// like every form it stands for.
[[gnu::noinline]] ExprPtr skimmed() { return boxed(make_empty_list()); }

ExprPtr parse_binary_in(ExprCursor& cursor, unsigned min_precedence);
ExprPtr parse_primary_in(ExprCursor& cursor);

[[gnu::noinline]] void append_expr(std::vector<Expr>& result, ExprPtr expr) { result.push_back(std::move(*expr)); }

[[gnu::noinline]] void append_raw(std::vector<Expr>& result, const TreeItem& item) {
    result.push_back(make_raw(item));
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
    std::size_t start = 0;
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        std::optional<std::vector<Expr>> part = parse_expressions_in(items.subspan(start, i - start), state);
        if (!part) return std::nullopt;
        append_part(*result, std::move(*part));
        start = i + 1;
    }
    return result;
}

// The children of a group as list elements; none for an empty group.
std::optional<std::vector<Expr>> group_elements(const TreeItem& group, ParseState& state) {
    if (group.children.empty()) return std::vector<Expr>{};
    return parse_expression_list_in(group.children, state);
}

enum class Form : std::uint8_t { NoMatch, Built, Declined };

// When an operator form's operand is missing (the items ended inside it),
// what was read stays together side by side, so no item is lost: left, the
// items from `from` to `to`, and a partial operand with the items after it
// up to the cursor when there is one.
[[gnu::noinline]] Form keep_incomplete_form(const ExprCursor& cursor, ExprPtr& left, std::size_t from,
                                            std::size_t to, ExprPtr partial = nullptr,
                                            std::size_t partial_end = 0) {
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
    return is_group(item, '[') &&
           (item->children.empty() ||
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
    return boxed(build_binary_expression(op, std::move(*left), std::move(*right)));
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

// One step of the operator loop: a special infix form or an ordinary
// operator that extends left.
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

// --- Primary expressions ------------------------------------------------------------

// COLLATION FOR (expr): a call of its own name. No postfix forms follow.
[[gnu::noinline]] ExprPtr read_collation_for(ExprCursor& cursor) {
    const TreeItem& group = *cursor.peek(2);
    cursor.pos += 3;
    if (cursor.state->skimming) return skimmed();
    std::optional<std::vector<Expr>> args = group_elements(group, *cursor.state);
    if (!args) return nullptr;
    return boxed(CallExpr{make_raw(make_word("collation for")), std::move(*args), {}});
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
    const TreeItem* first = cursor.peek();
    if (!is_word_or_name(first)) return 0;
    const std::string word = ascii_lowered(first->atom.text);
    if (!is_type_name_word(word)) return 0;
    std::size_t i = 1;
    if (word == "national" &&
        (spells(cursor.peek(i), "char") || spells(cursor.peek(i), "character"))) {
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
    if (cursor.state->skimming) {
        const bool interval = ascii_iequals(cursor.peek()->atom.text, "interval");
        cursor.pos += length + 1;
        if (interval) cursor.pos = interval_fields_end(cursor.items, cursor.pos);
        return skimmed();
    }
    TypedLiteralExpr literal;
    const auto first = cursor.items.begin() + static_cast<std::ptrdiff_t>(cursor.pos);
    literal.type_words.assign(first, first + static_cast<std::ptrdiff_t>(length));
    literal.literal = *cursor.peek(length);
    const bool interval = ascii_iequals(cursor.peek()->atom.text, "interval");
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

// The operand precedence of a prefix operator at the cursor, when one
// stands there.
std::optional<unsigned> prefix_precedence(const ExprCursor& cursor) {
    const TreeItem& item = *cursor.peek();
    if (is_word(item, "distinct")) return 0;
    if (is_word(item, "all") || is_word(item, "variadic")) {
        const TreeItem* next = cursor.peek(1);
        if (next == nullptr || is_group(next, '(')) return std::nullopt;
        return 11;
    }
    if (is_word(item, "not")) return 7;
    const auto op = operator_text(item);
    if (!is_atom(&item, AtomKind::Operator) || !op) return std::nullopt;
    if (*op == "-" || *op == "+") return 16;
    if (contains(SYMBOL_PREFIX_OPERATORS, *op)) return 11;
    // Any other operator may be a user-defined prefix operator when an
    // operand follows it; read otherwise, its operand would be cut off. The
    // ":" of an array slice, "*" (all columns) and the one-token forms of
    // EXTRACT and OPERATOR(...) are none.
    if (*op == ":" || *op == "*" ||
        op->find_first_not_of("+-*/<>=~!@#%^&|`?") != std::string_view::npos) {
        return std::nullopt;
    }
    const TreeItem* next = cursor.peek(1);
    if (next == nullptr || is_punct(*next, ',') || is_atom(next, AtomKind::Word) || is_atom(next, AtomKind::Punct)) {
        return std::nullopt;
    }
    return 11;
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
    if (atom.kind != AtomKind::Word) return false;
    if (atom.text == "lateral") return false;
    const bool takes_values = atom.text == "all" || atom.text == "any" || atom.text == "some" ||
                              atom.text == "array" || atom.text == "exists";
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

[[gnu::noinline]] void build_call(ExprPtr& cur, const TreeItem& group, std::vector<Expr>&& args,
                                  std::size_t order_by) {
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
    const std::optional<std::string> name = unquoted_name(cur->as<RawExpr>()->item);
    const bool special = name && is_special_syntax_function(*name);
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

ExprPtr parse_primary_in(ExprCursor& cursor) {
    if (cursor.state->declined || cursor.at_end()) return nullptr;
    const TreeItem& item = *cursor.peek();
    if (is_word(item, "collation") && is_word(cursor.peek(1), "for") && is_group(cursor.peek(2), '(')) {
        return read_collation_for(cursor);
    }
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

}  // namespace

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

// --- Type names ----------------------------------------------------------------------

std::string render_plain_items(std::span<const TreeItem> items) { return items_text(items, ItemStyle::Sql); }

std::optional<std::string> lowercase_word_at(std::span<const TreeItem> items, std::size_t index) {
    if (index >= items.size() || !is_word_or_name(&items[index])) return std::nullopt;
    return ascii_lowered(items[index].atom.text);
}

bool is_interval_field_word(std::span<const TreeItem> items, std::size_t index) {
    return interval_field_word(items, index).has_value();
}

namespace {

bool word_at_is(std::span<const TreeItem> items, std::size_t index, std::string_view lower) {
    return index < items.size() && spells(&items[index], lower);
}

// The atoms of a type name in order: its words, without modifier groups,
// array bounds or texts.
std::vector<TreeItem> atom_items(std::span<const TreeItem> items) {
    std::vector<TreeItem> atoms;
    for (const TreeItem& item : items) {
        if (item.kind == ItemKind::Atom) atoms.push_back(item);
    }
    return atoms;
}

// The first "(" group's children split at their "," items, each part
// written on one line, joined by "," without blanks. Nothing when there is
// no such group.
std::optional<std::string> render_modifier_parts(std::span<const TreeItem> items) {
    const auto group = std::find_if(items.begin(), items.end(), [](const TreeItem& i) { return is_group(&i, '('); });
    if (group == items.end()) return std::nullopt;
    const std::span<const TreeItem> children = group->children;
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= children.size(); ++i) {
        if (i < children.size() && !is_punct(children[i], ',')) continue;
        if (start > 0) out += ',';
        out += items_text(children.subspan(start, i - start), ItemStyle::Sql);
        start = i + 1;
    }
    return out;
}

// Every "[" group from the first one on, written one after another ([] or
// [3]).
std::string append_array_suffixes(std::span<const TreeItem> items) {
    std::string out;
    bool started = false;
    for (const TreeItem& item : items) {
        if (is_group(&item, '[')) started = true;
        if (started && is_group(&item, '[')) out += items_text(std::span<const TreeItem>(&item, 1), ItemStyle::Sql);
    }
    return out;
}

}  // namespace

std::size_t scan_type_name(std::span<const TreeItem> items, std::size_t start) {
    if (start >= items.size()) return start;
    const TreeItem& first = items[start];
    if (!is_word_or_name(&first) && !is_atom(&first, AtomKind::QualifiedName)) return start;
    const bool first_is_word = is_word_or_name(&first);
    std::size_t i = start + 1;
    if (first_is_word && ascii_iequals(first.atom.text, "national") &&
        (word_at_is(items, i, "char") || word_at_is(items, i, "character"))) {
        i = start + 2;
    }
    if (word_at_is(items, i, "varying") || word_at_is(items, i, "precision")) ++i;
    if (i < items.size() && is_group(&items[i], '(')) ++i;
    if ((word_at_is(items, i, "with") || word_at_is(items, i, "without")) && word_at_is(items, i + 1, "time") &&
        word_at_is(items, i + 2, "zone")) {
        i += 3;
    }
    if (first_is_word && ascii_iequals(first.atom.text, "interval") && is_interval_field_word(items, i)) {
        std::size_t end = i + 1;
        if (word_at_is(items, i + 1, "to") && is_interval_field_word(items, i + 2)) end = i + 3;
        if (end < items.size() && is_group(&items[end], '(')) ++end;
        i = end;
    }
    if (i < items.size() && is_atom(&items[i], AtomKind::Operator) && items[i].atom.text == "%" &&
        (word_at_is(items, i + 1, "type") || word_at_is(items, i + 1, "rowtype"))) {
        i += 2;
    }
    while (i < items.size() && (is_group(&items[i], '[') || word_at_is(items, i, "array"))) ++i;
    return i;
}

std::string render_type_name_items(std::span<const TreeItem> items) {
    const auto percent = std::find_if(items.begin(), items.end(), [](const TreeItem& i) {
        return is_atom(&i, AtomKind::Operator) && i.atom.text == "%";
    });
    if (percent != items.end()) {
        // A %TYPE reference names a column or variable, not a type: its name
        // part stays as the items give it. TYPE and ROWTYPE are read as
        // keywords only when bare, and rowtype is no keyword of the tree, so
        // the words after "%" are written bare rather than as quoted names.
        const auto k = static_cast<std::size_t>(percent - items.begin());
        std::vector<TreeItem> after(items.begin() + static_cast<std::ptrdiff_t>(k) + 1, items.end());
        for (TreeItem& item : after) {
            if (is_atom(&item, AtomKind::Name)) item = make_word(item.atom.text);
        }
        return items_text(items.first(k), ItemStyle::Sql) + "%" + ascii_lowered(items_text(after, ItemStyle::Sql));
    }
    const std::vector<TreeItem> head = atom_items(items);
    const std::optional<std::string> modifiers = render_modifier_parts(items);
    const std::string suffix = append_array_suffixes(items);
    const std::string head_text = items_text(head, ItemStyle::Sql);
    std::string bare = ascii_lowered(head_text);
    std::erase(bare, '"');
    std::string type;
    if (bare == "float" && modifiers) {
        const std::string candidate = "float(" + *modifiers + ")";
        type = canonical_float_type(candidate).value_or(candidate);
    } else {
        type = format_type_name(head_text);
        if (modifiers) type += "(" + *modifiers + ")";
    }
    return type + suffix;
}

// --- Lowering ------------------------------------------------------------------------

namespace {

void lower_list(const std::vector<Expr>& elements, std::vector<TreeItem>& out) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out.push_back(make_punct(','));
        lower_expression(elements[i], out);
    }
}

TreeItem lowered_group(char open, const std::vector<Expr>& elements,
                       std::span<const TreeItem> trailing = std::span<const TreeItem>()) {
    std::vector<TreeItem> children;
    lower_list(elements, children);
    children.insert(children.end(), trailing.begin(), trailing.end());
    return make_group(open, std::move(children));
}

}  // namespace

void lower_expression(const Expr& expr, std::vector<TreeItem>& out) {
    // The right operand of an operator form is lowered last, so it is taken
    // by the loop rather than by another level of recursion.
    const Expr* current = &expr;
    while (current != nullptr) {
        const Expr* next = nullptr;
        std::visit(
            [&](const auto& n) {
                using T = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<T, RawExpr>) {
                    out.push_back(n.item);
                } else if constexpr (std::is_same_v<T, CallExpr>) {
                    lower_expression(*n.name, out);
                    out.push_back(lowered_group('(', n.args, n.trailing_items));
                } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                    out.push_back(n.op);
                    next = &*n.operand;
                } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                    lower_expression(*n.left, out);
                    out.push_back(n.op);
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, ListExpr>) {
                    if (n.open) {
                        out.push_back(lowered_group(*n.open, n.elements));
                    } else {
                        for (const Expr& element : n.elements) lower_expression(element, out);
                    }
                } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                    lower_expression(*n.base, out);
                    out.push_back(lowered_group('[', n.indexes));
                } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                    out.push_back(make_group('(', n.items));
                } else if constexpr (std::is_same_v<T, CaseExpr>) {
                    out.push_back(make_word("case"));
                    if (n.operand) lower_expression(**n.operand, out);
                    for (const CaseArm& arm : n.arms) {
                        out.push_back(make_word("when"));
                        lower_expression(*arm.condition, out);
                        out.push_back(make_word("then"));
                        lower_expression(*arm.result, out);
                    }
                    if (n.else_result) {
                        out.push_back(make_word("else"));
                        lower_expression(**n.else_result, out);
                    }
                    out.push_back(make_word("end"));
                } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                    lower_expression(*n.expr, out);
                    if (n.negated) out.push_back(make_word("not"));
                    out.push_back(make_word("between"));
                    if (n.symmetric) out.push_back(make_word(*n.symmetric));
                    lower_expression(*n.low, out);
                    out.push_back(make_word("and"));
                    next = &*n.high;
                } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                    lower_expression(*n.left, out);
                    out.push_back(make_word("is"));
                    if (n.negated) out.push_back(make_word("not"));
                    out.push_back(make_word("distinct"));
                    out.push_back(make_word("from"));
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                    lower_expression(*n.left, out);
                    out.push_back(make_word("not"));
                    out.push_back(n.op);
                    next = &*n.right;
                } else if constexpr (std::is_same_v<T, OverExpr>) {
                    lower_expression(*n.call, out);
                    out.push_back(make_word("over"));
                    out.push_back(make_group('(', n.spec));
                } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                    lower_expression(*n.call, out);
                    out.push_back(make_word("over"));
                    out.push_back(n.window);
                } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                    lower_expression(*n.call, out);
                    std::size_t start = 0;
                    while (start <= n.keyword.size()) {
                        std::size_t blank = n.keyword.find(' ', start);
                        if (blank == std::string::npos) blank = n.keyword.size();
                        if (blank > start) out.push_back(make_word(n.keyword.substr(start, blank - start)));
                        start = blank + 1;
                    }
                    out.push_back(make_group('(', n.items));
                } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                    out.push_back(make_word(format_type_name(items_text(n.type_words, ItemStyle::Sql))));
                    out.push_back(n.literal);
                    out.insert(out.end(), n.trailing_items.begin(), n.trailing_items.end());
                } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                    lower_expression(*n.name, out);
                    out.push_back(make_group('(', n.items));
                }
            },
            current->node());
        current = next;
    }
}

std::vector<TreeItem> lower_to_items(const Expr& expr) {
    std::vector<TreeItem> out;
    lower_expression(expr, out);
    return out;
}

// --- Debug picture ---------------------------------------------------------------------

namespace {

void append_debug(const Expr& expr, std::string& out);

void append_debug_all(const std::vector<Expr>& exprs, std::string& out) {
    for (const Expr& e : exprs) {
        out += ' ';
        append_debug(e, out);
    }
}

// "(head left right)", the shape of every two-operand node.
void append_debug_pair(std::string_view head, const Expr& left, const Expr& right, std::string& out) {
    out += '(';
    out += head;
    out += ' ';
    append_debug(left, out);
    out += ' ';
    append_debug(right, out);
    out += ')';
}

void append_items(std::span<const TreeItem> items, std::string& out) {
    out += '{';
    out += items_text(items, ItemStyle::Debug);
    out += '}';
}

void append_debug(const Expr& expr, std::string& out) {
    std::visit(
        [&out](const auto& n) {
            using T = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<T, RawExpr>) {
                out += items_text(std::span<const TreeItem>(&n.item, 1), ItemStyle::Debug);
            } else if constexpr (std::is_same_v<T, CallExpr>) {
                out += "(call ";
                append_debug(*n.name, out);
                append_debug_all(n.args, out);
                if (!n.trailing_items.empty()) {
                    out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, PrefixExpr>) {
                out += '(';
                out += plain_item_text(n.op);
                out += ' ';
                append_debug(*n.operand, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, BinaryExpr>) {
                append_debug_pair(plain_item_text(n.op), *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, ListExpr>) {
                out += !n.open ? "(seq" : *n.open == '(' ? "(paren" : "(bracket";
                append_debug_all(n.elements, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, SubscriptExpr>) {
                out += "(subscript ";
                append_debug(*n.base, out);
                append_debug_all(n.indexes, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, SubqueryExpr>) {
                out += "(subquery ";
                append_items(n.items, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, CaseExpr>) {
                out += "(case";
                if (n.operand) {
                    out += ' ';
                    append_debug(**n.operand, out);
                }
                for (const CaseArm& arm : n.arms) {
                    out += " (when ";
                    append_debug(*arm.condition, out);
                    out += ' ';
                    append_debug(*arm.result, out);
                    out += ')';
                }
                if (n.else_result) {
                    out += " (else ";
                    append_debug(**n.else_result, out);
                    out += ')';
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, BetweenExpr>) {
                out += n.negated ? "(not-between " : "(between ";
                if (n.symmetric) out += *n.symmetric + " ";
                append_debug(*n.expr, out);
                out += ' ';
                append_debug(*n.low, out);
                out += ' ';
                append_debug(*n.high, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, IsDistinctFromExpr>) {
                append_debug_pair(n.negated ? "is-not-distinct-from" : "is-distinct-from", *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, NotOpExpr>) {
                append_debug_pair("not-" + std::string(plain_item_text(n.op)), *n.left, *n.right, out);
            } else if constexpr (std::is_same_v<T, OverExpr>) {
                out += "(over ";
                append_debug(*n.call, out);
                out += ' ';
                append_items(n.spec, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, OverNameExpr>) {
                out += "(over ";
                append_debug(*n.call, out);
                out += ' ';
                out += items_text(std::span<const TreeItem>(&n.window, 1), ItemStyle::Debug);
                out += ')';
            } else if constexpr (std::is_same_v<T, CallSuffixExpr>) {
                out += n.keyword == "filter" ? "(filter " : "(within-group ";
                append_debug(*n.call, out);
                out += ' ';
                append_items(n.items, out);
                out += ')';
            } else if constexpr (std::is_same_v<T, TypedLiteralExpr>) {
                out += "(typed ";
                out += items_text(n.type_words, ItemStyle::Debug);
                out += ' ';
                out += n.literal.text;
                if (!n.trailing_items.empty()) {
                    out += ' ';
                    append_items(n.trailing_items, out);
                }
                out += ')';
            } else if constexpr (std::is_same_v<T, SpecialCallExpr>) {
                out += "(special ";
                append_debug(*n.name, out);
                out += ' ';
                append_items(n.items, out);
                out += ')';
            }
        },
        expr.node());
}

}  // namespace

std::string expr_debug_string(const Expr& expr) {
    std::string out;
    append_debug(expr, out);
    return out;
}

}  // namespace braxwell::ir
