#include "ir/token_tree.hpp"
#include "base/ascii.hpp"
#include "base/sql_space.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/unicode.hpp"
#include "base/words.hpp"
#include "ir/expr_layout.hpp"
#include "text/token_predicates.hpp"
#include "vocab/names.hpp"

namespace braxwell::ir {

namespace {

// --- Deep-tree plumbing --------------------------------------------------

void copy_own_fields(TreeItem& to, const TreeItem& from) {
    to.kind = from.kind;
    to.atom = from.atom;
    to.style = from.style;
    to.text = from.text;
    to.open = from.open;
}

// Copies the children of `from` below `to`, level by level.
void copy_children(TreeItem& to, const TreeItem& from) {
    // Most items are leaves: they need no list of pending levels.
    if (from.children.empty()) return;
    std::vector<std::pair<const TreeItem*, TreeItem*>> pending{{&from, &to}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        // Reserved up front, so the addresses taken below stay valid.
        target->children.reserve(source->children.size());
        for (const TreeItem& child : source->children) {
            TreeItem& copy = target->children.emplace_back();
            copy_own_fields(copy, child);
            if (!child.children.empty()) pending.emplace_back(&child, &copy);
        }
    }
}

bool same_own_fields(const TreeItem& a, const TreeItem& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ItemKind::Atom:
            return a.atom == b.atom;
        case ItemKind::Text:
            return a.style == b.style && a.text == b.text;
        case ItemKind::Group:
            return a.open == b.open && a.children.size() == b.children.size();
    }
    return false;
}

// --- Token helpers -------------------------------------------------------

// a equals the lower-case word `lower` when ASCII letters of a are lowered.

bool is_keyword_token(const Token* token, std::string_view lower) {
    return token != nullptr && token->kind == TokenKind::Keyword && ascii_iequals(token->text, lower);
}

bool is_punct_token(const Token* token, char c) {
    return token != nullptr && token->kind == TokenKind::Punct && token->text.size() == 1 && token->text[0] == c;
}

[[noreturn]] void whitespace_reached_tree() {
    std::fputs("internal error: entered unreachable code: whitespace is filtered before parsing\n", stderr);
    std::abort();
}

// --- Tree construction ---------------------------------------------------

// A U&'...' literal followed by UESCAPE '<c>' becomes one text.
bool merge_uescape(std::vector<TreeItem>& items, std::span<const Token> tokens, std::size_t cursor) {
    if (!ascii_iequals(tokens[cursor].text, "uescape") || items.empty()) return false;
    TreeItem& last = items.back();
    if (last.kind != ItemKind::Text || last.style != TextStyle::StringLiteral) return false;
    if (!(last.text.starts_with("U&") || last.text.starts_with("u&"))) return false;
    if (cursor + 1 >= tokens.size() || tokens[cursor + 1].kind != TokenKind::StringLiteral) return false;
    last.text += " uescape ";
    last.text += tokens[cursor + 1].text;
    return true;
}

// A string literal continued by the next one over a line break becomes one
// text with it, each piece on its own line. Two literals on one line are
// two constants to PostgreSQL (and no valid SQL): they stay two texts. So
// does a psql variable that may stand for a string (continues_string),
// before or after the line break: psql puts its value there, and the
// server then reads one constant. A dollar-quoted text never takes a
// follower. previous is the token before token, source the text both
// point into.
bool join_literal(std::vector<TreeItem>& items, const Token& previous, const Token& token, std::string_view source) {
    if (items.empty() || !continues_string(previous.kind, previous.text, token.kind, token.text)) return false;
    TreeItem& last = items.back();
    const bool literal = last.kind == ItemKind::Text && last.style == TextStyle::StringLiteral &&
                         (last.text.empty() || last.text.front() != '$');
    const bool variable = is_atom(last, AtomKind::Number) && last.atom.text == previous.text;
    if (!literal && !variable) return false;
    if (previous.end > token.start || token.start > source.size()) return false;
    const std::string_view gap = source.substr(previous.end, token.start - previous.end);
    if (gap.find_first_of("\n\r") == std::string_view::npos) return false;
    if (variable) last = make_text(TextStyle::StringLiteral, last.atom.text);
    last.text += '\n';
    last.text += token.text;
    return true;
}

TextStyle comment_style(std::string_view comment) {
    return trim_sql_space_start(comment).starts_with("--") ? TextStyle::LineComment : TextStyle::BlockComment;
}

// --- Keywords standing as names ------------------------------------------

// clang-format off
constexpr std::array<std::string_view, 36> NEVER_NAME_WORDS = {
    "default",      "null",          "true",           "false",        "excluded",        "not",
    "materialized", "distinct",      "all",            "any",          "select",          "unique",
    "asc",          "desc",          "nulls",          "first",        "last",            "current_timestamp",
    "current_date", "current_time",  "current_user",   "current_catalog", "current_role", "current_schema",
    "session_user", "system_user",   "ref",            "localtime",    "localtimestamp",  "user",
    "case",         "when",          "then",           "else",         "end",             "next",
};
// clang-format on

// Keywords after which a list element has ended.
constexpr std::array<std::string_view, 13> CLAUSE_FOLLOWERS = {
    "from",  "into",   "loop",   "where",  "group",     "order",     "limit",
    "union", "having", "offset", "except", "intersect", "returning",
};

// A word followed by this keyword begins a multi-word type or function
// phrase, not a name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> TYPE_PHRASE_STARTS = {{
    {"bit", "varying"},
    {"char", "varying"},
    {"nchar", "varying"},
    {"character", "varying"},
    {"double", "precision"},
    {"time", "with"},
    {"time", "without"},
    {"timestamp", "with"},
    {"timestamp", "without"},
    {"national", "char"},
    {"national", "character"},
    {"collation", "for"},
}};

// Keywords that need an operand after them.
constexpr std::array<std::string_view, 11> OPERATOR_WORDS = {"and",     "or",  "in",      "is", "like",   "ilike",
                                                             "similar", "not", "between", "at", "collate"};

bool ends_operand(const Token* token) {
    if (token == nullptr) return false;
    switch (token->kind) {
        case TokenKind::Identifier:
        case TokenKind::QualifiedName:
        case TokenKind::StringLiteral:
        case TokenKind::DollarQuoted:
        case TokenKind::Number:
            return true;
        case TokenKind::Punct:
            return token->text == ")" || token->text == "]";
        default:
            return false;
    }
}

constexpr std::array<std::string_view, 6> STATEMENT_STARTS = {"insert", "update", "delete", "values", "merge", "with"};

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// For each token, the innermost "(" before it that is not closed before it
// (NONE at the top level). Matching brackets forwards pairs them exactly as
// walking back from the token and counting would.
std::vector<std::size_t> enclosing_openers(std::span<const Token> tokens) {
    std::vector<std::size_t> enclosing(tokens.size(), NONE);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        enclosing[i] = open.empty() ? NONE : open.back();
        if (is_punct_token(&tokens[i], '(')) {
            open.push_back(i);
        } else if (is_punct_token(&tokens[i], ')') && !open.empty()) {
            open.pop_back();
        }
    }
    return enclosing;
}

// The first token after index that is no comment.
const Token* next_code_token(std::span<const Token> tokens, std::size_t index) {
    for (std::size_t k = index + 1; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Comment) return &tokens[k];
    }
    return nullptr;
}

bool forms_type_phrase(std::string_view word, const Token* next) {
    return std::any_of(TYPE_PHRASE_STARTS.begin(), TYPE_PHRASE_STARTS.end(),
                       [&](const auto& pair) { return pair.first == word && is_keyword_token(next, pair.second); });
}

// The keywords after which BY opens a list of expressions or names: ORDER
// BY, GROUP BY, PARTITION BY, SEARCH ... FIRST BY and OWNED BY. Any other
// BY is a name itself (an alias, a type) or part of a fixed phrase
// (PASSING BY VALUE, GENERATED BY DEFAULT), and puts no name after it.
constexpr std::array<std::string_view, 5> BY_LIST_HEADS = {"order", "group", "partition", "first", "owned"};

// Whether the keyword at index stands as a name. named holds the decisions
// on the tokens before it: a keyword standing as a name is no keyword to
// the rules of the tokens after it (the BY of "update t as by set", the AS
// of "select x as as from t"). enclosing: the result of enclosing_openers.
bool keyword_stands_as_name(std::span<const Token> tokens, std::size_t index, const std::vector<std::size_t>& enclosing,
                            const std::vector<char>& named) {
    if (index >= tokens.size() || tokens[index].kind != TokenKind::Keyword) return false;
    const std::string lowered = ascii_lowered(tokens[index].text);
    // Compared as a view: its length is checked before any byte.
    const std::string_view word = lowered;
    // The token at k, when it is a keyword that stands as one.
    const auto keyword_at = [&](std::size_t k) -> const Token* { return named[k] != 0 ? nullptr : &tokens[k]; };
    const Token* before = index > 0 ? &tokens[index - 1] : nullptr;
    const Token* prev = index > 0 ? keyword_at(index - 1) : nullptr;
    const Token* prev2 = index > 1 ? keyword_at(index - 2) : nullptr;
    const Token* next = index + 1 < tokens.size() ? &tokens[index + 1] : nullptr;

    // A function name or a qualifier, or a word after the second dot of a
    // range (1..n); the tokenizer reads a word after a field's dot as a name.
    if (is_punct_token(next, '(') || is_punct_token(next, '.')) return false;
    if (is_punct_token(prev, '.')) return false;

    // FIRST and LAST after NULLS, and the FIRST of SEARCH DEPTH FIRST BY,
    // are keywords; anywhere else they decide on their own.
    if (word == "first" || word == "last") {
        const bool search = word == "first" && prev != nullptr && prev->kind == TokenKind::Identifier &&
                            (prev->text == "depth" || prev->text == "breadth");
        return !is_keyword_token(prev, "nulls") && !search;
    }
    if (word == "inner") return !is_keyword_token(next, "join");
    if (word == "nfc" || word == "nfd" || word == "nfkc" || word == "nfkd") return false;
    if (word == "rows" && is_keyword_token(next, "from")) return false;
    if ((word == "both" || word == "leading" || word == "trailing") && is_punct_token(prev, '(') &&
        is_keyword_token(prev2, "trim")) {
        return false;
    }
    if (word == "character" && is_keyword_token(next, "varying")) return false;

    if (is_one_of(word, NEVER_NAME_WORDS)) return false;
    // The start of a subquery or nested statement. VALUES begins one only
    // before its first row: "(values int)" defines a column.
    if (is_punct_token(prev, '(') && is_one_of(word, STATEMENT_STARTS) &&
        (word != "values" || is_punct_token(next_code_token(tokens, index), '('))) {
        return false;
    }
    if (word == "grouping" && is_keyword_token(next, "sets")) return false;

    const bool element_ends = next == nullptr || is_punct_token(next, ')') || is_punct_token(next, ',') ||
                              std::any_of(CLAUSE_FOLLOWERS.begin(), CLAUSE_FOLLOWERS.end(),
                                          [&](std::string_view w) { return is_keyword_token(next, w); });
    if ((is_punct_token(prev, '(') || is_punct_token(prev, ',')) && element_ends) return true;
    // An operator word right after an operand, with nothing after it, is a
    // bare column label: "select 1 in" names its column "in".
    if ((element_ends || is_punct_token(next, ';')) && is_one_of(word, OPERATOR_WORDS) &&
        (ends_operand(before) || (before != nullptr && named[index - 1] != 0))) {
        return true;
    }

    if (is_keyword_token(prev, "by") &&
        std::any_of(BY_LIST_HEADS.begin(), BY_LIST_HEADS.end(),
                    [&](std::string_view head) { return is_keyword_token(prev2, head); })) {
        const bool literal_or_subscript =
            next != nullptr && (next->kind == TokenKind::StringLiteral || next->kind == TokenKind::DollarQuoted ||
                                is_punct_token(next, '['));
        if (!literal_or_subscript && !forms_type_phrase(word, next)) return true;
    }

    if (is_keyword_token(prev, "as")) {
        // Inside XMLSERIALIZE(... AS type) and TREAT(... AS type) the word is a type,
        // and so inside CAST(... AS type) named by a psql variable
        // (bare_psql_variable_word), which the text's rewrite of CAST never saw.
        const std::size_t opener = enclosing[index - 1];
        const std::string variable = opener != NONE && opener > 0
                                         ? bare_psql_variable_word(tokens[opener - 1].kind, tokens[opener - 1].text)
                                         : std::string();
        const bool names_type = opener != NONE && opener > 0 &&
                                (is_keyword_token(keyword_at(opener - 1), "xmlserialize") ||
                                 is_keyword_token(keyword_at(opener - 1), "treat") || variable == "xmlserialize" ||
                                 variable == "treat" || variable == "cast");
        if (!names_type) return true;
    }
    return false;
}

bool has_uppercase(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (is_uppercase(decode_utf8(text, pos))) return true;
    }
    return false;
}

}  // namespace

// --- TreeItem --------------------------------------------------------------

TreeItem::TreeItem(const TreeItem& other)
    : kind(other.kind), style(other.style), open(other.open), atom(other.atom), text(other.text) {
    copy_children(*this, other);
}

TreeItem& TreeItem::operator=(const TreeItem& other) {
    if (this != &other) {
        TreeItem copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TreeItem::~TreeItem() {
    // Children are detached into a flat list before they die, so no
    // destructor runs with grandchildren still attached.
    if (children.empty()) return;
    std::vector<TreeItem> pending = std::move(children);
    while (!pending.empty()) {
        TreeItem last = std::move(pending.back());
        pending.pop_back();
        for (TreeItem& child : last.children) {
            if (!child.children.empty()) pending.push_back(std::move(child));
        }
    }
}

bool operator==(const TreeItem& a, const TreeItem& b) {
    std::vector<std::pair<const TreeItem*, const TreeItem*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (!same_own_fields(*x, *y)) return false;
        if (x->kind != ItemKind::Group) continue;
        for (std::size_t i = 0; i < x->children.size(); ++i) pending.emplace_back(&x->children[i], &y->children[i]);
    }
    return true;
}

TreeItem make_atom(AtomKind kind, std::string text) {
    TreeItem item;
    item.kind = ItemKind::Atom;
    item.atom.kind = kind;
    item.atom.text = std::move(text);
    return item;
}

TreeItem make_word(std::string text) { return make_atom(AtomKind::Word, std::move(text)); }
TreeItem make_name(std::string text) { return make_atom(AtomKind::Name, std::move(text)); }
TreeItem make_number(std::string text) { return make_atom(AtomKind::Number, std::move(text)); }
TreeItem make_operator(std::string text) { return make_atom(AtomKind::Operator, std::move(text)); }
TreeItem make_punct(char c) { return make_atom(AtomKind::Punct, std::string(1, c)); }

TreeItem make_qualified_name(std::vector<std::string> parts) {
    TreeItem item = make_atom(AtomKind::QualifiedName, {});
    item.atom.parts = std::move(parts);
    return item;
}

TreeItem make_text(TextStyle style, std::string text) {
    TreeItem item;
    item.kind = ItemKind::Text;
    item.style = style;
    item.text = std::move(text);
    return item;
}

TreeItem make_group(char open, std::vector<TreeItem> children) {
    TreeItem item;
    item.kind = ItemKind::Group;
    item.open = open;
    item.children = std::move(children);
    return item;
}

bool is_word(const TreeItem& item, std::string_view word) {
    return item.kind == ItemKind::Atom && item.atom.kind == AtomKind::Word && item.atom.text == word;
}

bool is_punct(const TreeItem& item, char c) {
    return item.kind == ItemKind::Atom && item.atom.kind == AtomKind::Punct && item.atom.text.size() == 1 &&
           item.atom.text[0] == c;
}

// --- Construction ----------------------------------------------------------

// The token capacity that parse_tree keeps as it is: a statement of up to
// a few hundred kilobytes.
constexpr std::size_t KEPT_TOKEN_ROOM = std::size_t{1} << 16;

std::vector<TreeItem> parse_tree(std::string_view text) {
    std::vector<Token> tokens = tokenize_without_whitespace(text);
    // The tokens live on beside the whole tree while it is built; the room
    // reserved for them is trimmed to what they fill, which is worth a copy
    // for a long statement only.
    if (tokens.capacity() > KEPT_TOKEN_ROOM) tokens.shrink_to_fit();
    for (const std::size_t index : collect_keyword_names(tokens)) {
        Token& token = tokens[index];
        if (token.kind != TokenKind::Keyword) continue;
        token.kind = TokenKind::Identifier;
        token.text = to_lower_unicode(token.text);
    }
    std::size_t cursor = 0;
    return build_tree(tokens, cursor, std::nullopt, text);
}

namespace {

// How many items each level of build_tree will hold at most, in the order the
// levels open (the caller's level first): every token but a bracket that
// opens or closes a group is one item, and a group is one item of the level
// around it. Reserving these keeps a long list from being reallocated while
// it grows, which for one huge statement would hold the list up to three
// times over.
std::vector<std::size_t> level_item_bounds(std::span<const Token> tokens, std::size_t cursor,
                                           std::optional<char> terminator) {
    std::vector<std::size_t> bounds{0};
    // Per open level: its index in bounds and its closer.
    std::vector<std::pair<std::size_t, std::optional<char>>> open{{0, terminator}};
    for (; cursor < tokens.size(); ++cursor) {
        const Token& token = tokens[cursor];
        const char c = token.kind == TokenKind::Punct && token.text.size() == 1 ? token.text[0] : '\0';
        if ((c == ')' || c == ']') && open.back().second == c) {
            if (open.size() == 1) break;
            open.pop_back();
            continue;
        }
        ++bounds[open.back().first];
        if (c == '(' || c == '[') {
            open.emplace_back(bounds.size(), c == '(' ? ')' : ']');
            bounds.push_back(0);
        }
    }
    return bounds;
}

// The neighbours an operator token touches (see Touching), or none when
// neither one that touches it is a psql variable. A comment between the two
// keeps its own place.
std::uint8_t operator_touching(std::span<const Token> tokens, std::size_t index) {
    const Token& op = tokens[index];
    const Token* before = index > 0 ? &tokens[index - 1] : nullptr;
    const Token* after = index + 1 < tokens.size() ? &tokens[index + 1] : nullptr;
    const bool touches_before = before != nullptr && before->kind != TokenKind::Comment && before->end == op.start;
    const bool touches_after = after != nullptr && after->kind != TokenKind::Comment && op.end == after->start;
    const bool variable = (touches_before && holds_psql_variable(before->kind, before->text)) ||
                          (touches_after && holds_psql_variable(after->kind, after->text));
    if (!variable) return TOUCHES_NOTHING;
    return static_cast<std::uint8_t>((touches_before ? TOUCHES_BEFORE : 0) | (touches_after ? TOUCHES_AFTER : 0));
}

}  // namespace

std::vector<TreeItem> build_tree(std::span<const Token> tokens, std::size_t& cursor, std::optional<char> terminator,
                                 std::string_view source) {
    const std::vector<std::size_t> bounds = level_item_bounds(tokens, cursor, terminator);
    std::size_t opened = 0;
    struct Level {
        std::vector<TreeItem> items;
        char open = 0;
        std::optional<char> closer;
    };
    // The levels of the groups still open; the first is the caller's level.
    std::vector<Level> levels;
    levels.push_back(Level{{}, 0, terminator});
    levels.back().items.reserve(bounds[0]);
    const auto close_group = [&levels] {
        Level done = std::move(levels.back());
        levels.pop_back();
        levels.back().items.push_back(make_group(done.open, std::move(done.items)));
    };

    // An atom made in its place in the list, its text copied once.
    const auto push_atom = [](std::vector<TreeItem>& items, AtomKind kind, std::string_view text) {
        TreeItem& item = items.emplace_back();
        item.kind = ItemKind::Atom;
        item.atom.kind = kind;
        item.atom.text.assign(text);
    };

    while (cursor < tokens.size()) {
        const Token& token = tokens[cursor];
        std::vector<TreeItem>& items = levels.back().items;
        switch (token.kind) {
            case TokenKind::Keyword:
                if (merge_uescape(items, tokens, cursor)) {
                    cursor += 2;
                } else {
                    // The tokenizer gives keywords in ASCII lower case
                    // already, which lowering leaves as they are.
                    if (is_lower_ascii(token.text)) {
                        push_atom(items, AtomKind::Word, token.text);
                    } else {
                        items.push_back(make_word(to_lower_unicode(token.text)));
                    }
                    ++cursor;
                }
                break;
            case TokenKind::Identifier:
                if (merge_uescape(items, tokens, cursor)) {
                    cursor += 2;
                } else if (is_bare_reserved_identifier(token)) {
                    // Such a word stands where the grammar takes a bare
                    // value (an option's "= check", read as a string): it
                    // stays a word, as it stands.
                    items.push_back(make_word(ascii_lowered(token.text)));
                    ++cursor;
                } else {
                    push_atom(items, AtomKind::Name, token.text);
                    ++cursor;
                }
                break;
            case TokenKind::QualifiedName:
                items.push_back(make_qualified_name(token.parts));
                ++cursor;
                break;
            case TokenKind::StringLiteral:
                if (cursor == 0 || !join_literal(items, tokens[cursor - 1], token, source)) {
                    items.push_back(make_text(TextStyle::StringLiteral, token.text));
                }
                ++cursor;
                break;
            case TokenKind::DollarQuoted: {
                // Written with both delimiters, so an unterminated body comes out closed.
                std::string literal = token.text;
                if (!token.parts.empty()) literal += token.parts.front();
                literal += token.text;
                items.push_back(make_text(TextStyle::StringLiteral, std::move(literal)));
                ++cursor;
                break;
            }
            case TokenKind::Number:
                if (cursor == 0 || !join_literal(items, tokens[cursor - 1], token, source)) {
                    push_atom(items, AtomKind::Number, token.text);
                }
                ++cursor;
                break;
            case TokenKind::Operator:
                if (is_extract_construct(token)) {
                    push_atom(items, AtomKind::Operator, format_extract_construct(token));
                } else {
                    push_atom(items, AtomKind::Operator, token.text);
                    items.back().atom.touching = operator_touching(tokens, cursor);
                }
                ++cursor;
                break;
            case TokenKind::Punct: {
                ++cursor;
                if (token.text.size() != 1) {
                    push_atom(items, AtomKind::Punct, token.text);
                    break;
                }
                const char c = token.text[0];
                if (c == '(' || c == '[') {
                    levels.push_back(Level{{}, c, c == '(' ? ')' : ']'});
                    levels.back().items.reserve(bounds[++opened]);
                } else if ((c == ')' || c == ']') && levels.back().closer == c) {
                    if (levels.size() == 1) return std::move(levels.back().items);
                    close_group();
                } else {
                    items.push_back(make_punct(c));
                }
                break;
            }
            case TokenKind::Comment:
                items.push_back(make_text(comment_style(token.text), token.text));
                ++cursor;
                break;
            case TokenKind::Whitespace:
                whitespace_reached_tree();
        }
    }
    // The tokens ended inside brackets: each open group runs to the end.
    while (levels.size() > 1) close_group();
    return std::move(levels.back().items);
}

// --- Item text -------------------------------------------------------------

std::string render_atom(const Atom& atom) {
    switch (atom.kind) {
        case AtomKind::Name:
            return sql_ddl::quote_identifier(atom.text);
        case AtomKind::QualifiedName:
            return sql_ddl::join_quoted_name_parts(atom.parts);
        case AtomKind::Word:
        case AtomKind::Number:
        case AtomKind::Operator:
        case AtomKind::Punct:
            break;
    }
    return atom.text;
}

std::string_view plain_item_text(const TreeItem& item) {
    if (item.kind != ItemKind::Atom) return {};
    switch (item.atom.kind) {
        case AtomKind::Word:
        case AtomKind::Operator:
            return item.atom.text;
        case AtomKind::Punct:
            return item.atom.text == "." ? std::string_view(item.atom.text) : std::string_view();
        case AtomKind::Name:
        case AtomKind::QualifiedName:
        case AtomKind::Number:
            break;
    }
    return {};
}

// --- Keywords standing as names ------------------------------------------

namespace {

// The indices of the keywords standing as names among the first count
// tokens, each decided in turn on the decisions before it.
std::vector<std::size_t> keyword_names_before(std::span<const Token> tokens, std::size_t count) {
    // Only a keyword may stand as a name: a run without one needs none of
    // the room below.
    const std::span<const Token> counted = tokens.first(std::min(count, tokens.size()));
    if (std::none_of(counted.begin(), counted.end(), [](const Token& t) { return t.kind == TokenKind::Keyword; }))
        return {};
    const std::vector<std::size_t> enclosing = enclosing_openers(tokens);
    std::vector<char> named(tokens.size(), 0);
    std::vector<std::size_t> names;
    for (std::size_t i = 0; i < count; ++i) {
        if (!keyword_stands_as_name(tokens, i, enclosing, named)) continue;
        named[i] = 1;
        names.push_back(i);
    }
    return names;
}

}  // namespace

bool is_keyword_as_name(std::span<const Token> tokens, std::size_t index) {
    if (index >= tokens.size()) return false;
    const std::vector<std::size_t> names = keyword_names_before(tokens, index + 1);
    return !names.empty() && names.back() == index;
}

std::vector<std::size_t> collect_keyword_names(std::span<const Token> tokens) {
    return keyword_names_before(tokens, tokens.size());
}

std::optional<std::string> unquoted_name(const TreeItem& item) {
    if (item.kind != ItemKind::Atom) return std::nullopt;
    if (item.atom.kind == AtomKind::Word) return ascii_lowered(item.atom.text);
    if (item.atom.kind != AtomKind::Name) return std::nullopt;
    const std::string& text = item.atom.text;
    if (has_uppercase(text)) return std::nullopt;
    // Only what reads back as the same name bare: a letter, "_" or a
    // non-ASCII character first, then those, digits and "$".
    const auto name_start = [](unsigned char c) { return (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; };
    if (text.empty() || !name_start(static_cast<unsigned char>(text.front())) ||
        !std::all_of(text.begin(), text.end(), [&](char c) {
            const auto u = static_cast<unsigned char>(c);
            return name_start(u) || (u >= '0' && u <= '9') || u == '$';
        })) {
        return std::nullopt;
    }
    const KeywordCategory category = keyword_category(text);
    if (category == KeywordCategory::ColName || category == KeywordCategory::TypeFuncName ||
        category == KeywordCategory::Reserved) {
        return std::nullopt;
    }
    return text;
}

}  // namespace braxwell::ir
