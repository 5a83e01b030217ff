// The expression model (boxes, nodes and their depth), one-line item text
// and the small word tests of the module.
#include "ir/expr.hpp"

#include <algorithm>
#include <cstddef>

#include "ir/expr_internal.hpp"

namespace braxwell::ir {

// --- One-line item text -----------------------------------------------------

namespace {

// Serves the debug style of items_text. Words are raised to upper case so that they stand apart
// from names, and numbers, operators and punctuation fall through to the last return with their
// text as stored.
std::string debug_atom(const Atom& atom) {
    const auto name_text = [](std::string_view text) {
        // A name of lower-case ASCII letters, digits, "_", "$" and bytes from 0x80 up is shown
        // bare; an empty name or one with other characters, such as "My Col", goes through
        // render_atom. The cast is needed because a signed char would make bytes from 0x80 up
        // negative.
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
                // The star of "t.*" is let through here, since it would fail the plain-name test
                // and be rendered as if it were a name.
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

bool is_cast_operator(const TreeItem& item) { return is_atom(&item, AtomKind::Operator) && item.atom.text == "::"; }

// An operator written touching the item before or after it beside a psql
// variable (see Touching).
bool touches_before(const TreeItem& item) {
    return is_atom(&item, AtomKind::Operator) && (item.atom.touching & TOUCHES_BEFORE) != 0;
}
bool touches_after(const TreeItem& item) {
    return is_atom(&item, AtomKind::Operator) && (item.atom.touching & TOUCHES_AFTER) != 0;
}

}  // namespace

// Groups may nest as deeply as the input's brackets, so the walk keeps its
// own stack.
std::string items_text(std::span<const TreeItem> items, ItemStyle style) {
    // One atom or text, the commonest run, is its own text.
    if (items.size() == 1 && items[0].kind == ItemKind::Text) return items[0].text;
    if (items.size() == 1 && items[0].kind == ItemKind::Atom) {
        return style == ItemStyle::Sql ? render_atom(items[0].atom) : debug_atom(items[0].atom);
    }
    // One bracket level of the walk: its items, the next one to write and the bracket that ends
    // it. The outermost run has no bracket, which closer 0 marks.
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
        // The position moves on before the item is written, so once a group's frame is popped its
        // parent resumes at the item after the group.
        const std::size_t index = frame.next++;
        const TreeItem& item = frame.items[index];
        if (index > 0) {
            const TreeItem& before = frame.items[index - 1];
            // In SQL style the items a , b :: int give "a, b::int": the comma and the cast drop
            // the blank before them, and the cast also drops the one after it. The debug style
            // keeps every blank, so item boundaries stay visible.
            const bool glued =
                style == ItemStyle::Sql && (is_punct(item, ',') || is_punct(item, ';') || is_cast_operator(item) ||
                                            is_cast_operator(before) || touches_before(item) || touches_after(before));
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
                // The children start at index 0 of their own frame, so no blank follows the
                // opening bracket; the closing one is written when that frame runs out.
                out += item.open;
                // frame is not used after this push, which may move it.
                stack.push_back(Frame{item.children, 0, item.open == '[' ? ']' : ')'});
                break;
        }
    }
    return out;
}

std::string render_plain_items(std::span<const TreeItem> items) { return items_text(items, ItemStyle::Sql); }

// --- Expr ---------------------------------------------------------------------

namespace {

std::uint32_t deeper(std::uint32_t depth, const Expr& child) { return std::max(depth, child.depth()); }

}  // namespace

ExprBox::ExprBox(Expr expr) : ptr_(std::make_unique<Expr>(std::move(expr))) {}
ExprBox::ExprBox(std::unique_ptr<Expr> ptr) : ptr_(std::move(ptr)) {}
// A moved-from box holds null, so copying one gives another empty box instead of dereferencing
// null.
ExprBox::ExprBox(const ExprBox& other) : ptr_(other.ptr_ ? std::make_unique<Expr>(*other.ptr_) : nullptr) {}
ExprBox::ExprBox(ExprBox&&) noexcept = default;
ExprBox& ExprBox::operator=(const ExprBox& other) {
    // The new copy is complete before the old expression is freed, so a box may be assigned from a
    // box inside its own tree.
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<Expr>(*other.ptr_) : nullptr;
    return *this;
}
ExprBox& ExprBox::operator=(ExprBox&&) noexcept = default;
// Defined here and not in the header, where Expr is still incomplete at the class and unique_ptr
// could not delete it.
ExprBox::~ExprBox() = default;

// Takes the largest depth stored in the direct children and adds one, without walking further
// down: in a + b * c the product has depth 2 and the sum 3. Each child box must hold an
// expression, as it is dereferenced here. Raw, Subquery and TypedLiteral match no branch and get
// depth 1.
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
                // Only the call counts. The window definition or clause beside it is kept as
                // unparsed items, which add nothing to the depth however deeply they nest.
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
    // A moved-from variant keeps its old alternative, whose boxes would now be null. Storing a
    // fresh Raw and resetting the depth leaves an expression that can still be copied or visited.
    node_ = RawExpr{};
    depth_ = 1;
    return node;
}

Expr make_raw(TreeItem item) { return RawExpr{std::move(item)}; }
Expr make_empty_list() { return ListExpr{std::nullopt, {}}; }

// --- Small readers ------------------------------------------------------------------

namespace {

// The entries are lower case, so a name has to be lowered before it is looked up.
constexpr std::array<std::string_view, 22> SPECIAL_SYNTAX_FUNCTIONS = {
    "json",          "xmlpi",         "treat",          "xmlroot",        "xmlparse",     "xmltable",
    "xmlforest",     "xmlexists",     "json_array",     "json_value",     "json_query",   "json_table",
    "xmlelement",    "json_scalar",   "json_object",    "json_exists",    "xmlserialize", "json_arrayagg",
    "xmlattributes", "xmlnamespaces", "json_serialize", "json_objectagg",
};

}  // namespace

bool is_special_syntax_function(std::string_view name) { return is_one_of(name, SPECIAL_SYNTAX_FUNCTIONS); }

bool is_type_name_word(std::string_view lower_word) { return is_one_of(lower_word, TYPE_NAME_WORDS); }

bool is_value_keyword(std::string_view lower_word) { return is_one_of(lower_word, VALUE_KEYWORDS); }

bool is_query_start(std::span<const TreeItem> items) {
    // Only a Word atom can start a query; a Name atom spelled "select" does not.
    if (items.empty() || !is_atom(&items.front(), AtomKind::Word)) return false;
    const std::string& word = items.front().atom.text;
    if (word != "values") return word == "with" || word == "select" || word == "table";
    // VALUES lists its rows at once: "(values int)" defines a column.
    const auto row = std::find_if(items.begin() + 1, items.end(), [](const TreeItem& item) {
        return item.kind != ItemKind::Text || item.style == TextStyle::StringLiteral;
    });
    return row != items.end() && is_group(*row, '(');
}

}  // namespace braxwell::ir
