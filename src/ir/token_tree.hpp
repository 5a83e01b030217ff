// The token tree: a statement or fragment re-tokenized with the program's
// own tokenizer, white space dropped, keyword words that stand as names
// turned into names, and every "(" and "[" opening a group that holds the
// items up to its closer. The query formatter, the expression layer and the
// definition formatters read statements through it.
//
// Trees nest as deeply as the input's brackets, so nothing here recurses
// over them: construction, copying, comparison and destruction all use
// explicit stacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "text/token.hpp"

namespace braxwell::ir {

enum class AtomKind : std::uint8_t {
    Word,           // a word of the keyword set, lower case
    Name,           // any other identifier (written quoted), or a keyword standing as a name
    QualifiedName,  // two or more parts; a part may be "*"
    Number,         // a numeric literal, a parameter such as $1 or a psql variable such as :name, as written
    Operator,       // as the tokenizer gives it, OPERATOR(...) constructs included
    Punct,          // ",", ";", ".", "{", "}", or a ")" / "]" that closes nothing
};

// Operator only: which of its neighbours the operator was written touching
// when one of them is a psql variable. psql joins a variable's value to what
// touches it (a value that ends in an operator character would make one
// operator with it), so the operator keeps the spacing it was written with
// on both sides: a[1:n-1] stays a[1:n-1].
enum Touching : std::uint8_t { TOUCHES_NOTHING = 0, TOUCHES_BEFORE = 1, TOUCHES_AFTER = 2 };

struct Atom {
    AtomKind kind = AtomKind::Word;
    std::uint8_t touching = TOUCHES_NOTHING;
    // Every kind but QualifiedName; a Punct holds its one character.
    std::string text;
    // QualifiedName only.
    std::vector<std::string> parts;

    bool operator==(const Atom&) const = default;
};

enum class TextStyle : std::uint8_t { StringLiteral = 0, LineComment = 1, BlockComment = 2 };

enum class ItemKind : std::uint8_t { Atom, Text, Group };

// One element of a token tree. Only the fields of its kind are meaningful;
// the others stay empty.
struct TreeItem {
    // The one-byte fields stand together so that they share one word.
    ItemKind kind = ItemKind::Atom;
    TextStyle style = TextStyle::StringLiteral;  // Text
    char open = '(';                             // Group: "(" or "["; the closer is not stored
    Atom atom;                                   // Atom
    std::string text;                            // Text, verbatim
    std::vector<TreeItem> children;              // Group

    TreeItem() = default;
    TreeItem(const TreeItem& other);
    TreeItem(TreeItem&&) noexcept = default;
    TreeItem& operator=(const TreeItem& other);
    TreeItem& operator=(TreeItem&&) noexcept = default;
    ~TreeItem();
};

bool operator==(const TreeItem& a, const TreeItem& b);

TreeItem make_atom(AtomKind kind, std::string text);
TreeItem make_word(std::string text);
TreeItem make_name(std::string text);
TreeItem make_number(std::string text);
TreeItem make_operator(std::string text);
TreeItem make_punct(char c);
TreeItem make_qualified_name(std::vector<std::string> parts);
TreeItem make_text(TextStyle style, std::string text);
TreeItem make_group(char open, std::vector<TreeItem> children);

// --- Item tests -------------------------------------------------------------
//
// Each test has a form for a pointer that may be null (a position past the
// end of a list), which is false there.

// A Word atom whose text is exactly `word`.
bool is_word(const TreeItem& item, std::string_view word);
inline bool is_word(const TreeItem* item, std::string_view word) { return item != nullptr && is_word(*item, word); }

// A Punct atom holding c.
bool is_punct(const TreeItem& item, char c);

// An atom of the kind.
inline bool is_atom(const TreeItem& item, AtomKind kind) {
    return item.kind == ItemKind::Atom && item.atom.kind == kind;
}
inline bool is_atom(const TreeItem* item, AtomKind kind) { return item != nullptr && is_atom(*item, kind); }

// A Word or Name atom.
inline bool is_word_or_name(const TreeItem& item) {
    return is_atom(item, AtomKind::Word) || is_atom(item, AtomKind::Name);
}
inline bool is_word_or_name(const TreeItem* item) { return item != nullptr && is_word_or_name(*item); }

// A Word or Name atom spelling the lower-case word, ASCII case ignored.
inline bool spells(const TreeItem& item, std::string_view lower) {
    return is_word_or_name(item) && ascii_iequals(item.atom.text, lower);
}
inline bool spells(const TreeItem* item, std::string_view lower) { return item != nullptr && spells(*item, lower); }

// The word that a Number atom ending in a psql variable written bare stands
// for where psql leaves the variable unset (bare_psql_variable_word): what
// follows the atom goes on from that word. Empty for any other item.
inline std::string psql_variable_word(const TreeItem* item) {
    // Only a number that holds a ":" can end in a variable.
    return is_atom(item, AtomKind::Number) && item->atom.text.find(':') != std::string::npos
               ? bare_psql_variable_word(TokenKind::Number, item->atom.text)
               : std::string();
}

// A group opened by `open` ("(" or "[").
inline bool is_group(const TreeItem& item, char open) { return item.kind == ItemKind::Group && item.open == open; }
inline bool is_group(const TreeItem* item, char open) { return item != nullptr && is_group(*item, open); }

// A string literal (no comment).
inline bool is_string_literal(const TreeItem& item) {
    return item.kind == ItemKind::Text && item.style == TextStyle::StringLiteral;
}
inline bool is_string_literal(const TreeItem* item) { return item != nullptr && is_string_literal(*item); }

// Calls part(run) for each run of items between this level's "," Punct
// atoms, in order: n commas give n + 1 runs, empty ones included (no items
// give one empty run). Stops at the first run for which part gives false,
// and gives false then; true once every run was given.
template <typename Part>
bool for_each_comma_part(std::span<const TreeItem> items, Part&& part) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        if (!part(items.subspan(start, i - start))) return false;
        start = i + 1;
    }
    return true;
}

// Whether pred(level, i) holds for some item that is not a bracket group, at
// any depth of the tree (level is the list the item stands in). The walk
// keeps its own stack, so trees of any depth are fine.
template <typename Pred>
bool any_item_in_tree(std::span<const TreeItem> items, Pred&& pred) {
    // The levels below are listed only once a group is met: most lists hold
    // none, and need no list.
    std::vector<std::span<const TreeItem>> pending;
    std::span<const TreeItem> level = items;
    while (true) {
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (level[i].kind == ItemKind::Group) {
                pending.push_back(level[i].children);
            } else if (pred(level, i)) {
                return true;
            }
        }
        if (pending.empty()) return false;
        level = pending.back();
        pending.pop_back();
    }
}

// The top level of the token tree of a statement or fragment; empty for an
// empty or blank text. Never fails.
std::vector<TreeItem> parse_tree(std::string_view text);

// Reads tokens (none of them white space) from `cursor` until `terminator`
// (")" or "]") closes this level or the tokens end; the cursor is left past
// the terminator. Unclosed brackets become groups running to the end; a
// closer that matches nothing stays as a Punct atom. A white-space token is
// a programming error and stops the program. source is the text the tokens
// point into: two string constants with a line break between them there
// are one constant to PostgreSQL and become one text; written on one line
// (or without a source) they stay two.
std::vector<TreeItem> build_tree(std::span<const Token> tokens, std::size_t& cursor,
                                 std::optional<char> terminator = std::nullopt, std::string_view source = {});

// The SQL text of one atom: words, numbers and operators as stored, names
// always quoted, qualified names part by part ("*" bare).
std::string render_atom(const Atom& atom);

// The bare text of an operator-like item: a Word or Operator atom's text,
// "." for the Punct ".", empty for everything else. The view points into
// the item.
std::string_view plain_item_text(const TreeItem& item);

// The item at `index`, or null past the end of the list; the pointer forms
// of the item tests above take it.
inline const TreeItem* item_at(std::span<const TreeItem> items, std::size_t index) {
    return index < items.size() ? &items[index] : nullptr;
}

// --- Keywords standing as names -------------------------------------------
//
// The tokenizer calls every word of the keyword set a Keyword, but many of
// them also serve as column, alias or field names (date, value, type, rows,
// first, ...). These rules decide from a keyword's neighbours whether it
// stands where a name stands, so that the tree holds it as a Name. They
// decide from the first token on, and a keyword found standing as a name
// is a name to the rules of the tokens after it.

// tokens: a fragment's tokens without white space (comments kept). False for
// every token that is not a Keyword.
bool is_keyword_as_name(std::span<const Token> tokens, std::size_t index);
// Ascending indices of the tokens for which is_keyword_as_name holds.
std::vector<std::size_t> collect_keyword_names(std::span<const Token> tokens);

// The lower-case text under which the item may be written bare: a Word's
// text; a Name's text when it is a plain identifier without upper-case
// letters that PostgreSQL does not class ColName, TypeFuncName or Reserved.
// Nothing otherwise.
std::optional<std::string> unquoted_name(const TreeItem& item);

}  // namespace braxwell::ir
