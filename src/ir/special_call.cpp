#include "ir/special_call.hpp"
#include "base/ascii.hpp"
#include "base/words.hpp"
#include "ir/items.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace braxwell::ir {

namespace {

// The level rewrite without state of its own.
template <class Step>
std::vector<TreeItem> rewrite_levels(std::span<const TreeItem> items, Step step) {
    struct NoState {};
    return rewrite_levels_with(items, NoState{},
                               [&step](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out,
                                       NoState&, NoState&) { return step(level, i, out); });
}

void append_copies(std::vector<TreeItem>& out, std::span<const TreeItem> items) {
    out.insert(out.end(), items.begin(), items.end());
}

void append_all(std::vector<TreeItem>& out, std::vector<TreeItem>&& items) {
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace

// --- Clause words
// ---------------------------------------------------------------

std::vector<TreeItem> mark_json_clause_words(std::span<const TreeItem> items) {
    return rewrite_levels(items, [](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out) {
        const TreeItem& item = level[i];
        if (item.kind == ItemKind::Group) return i;
        if (is_atom(item, AtomKind::Name)) {
            const std::optional<std::string> name = unquoted_name(item);
            if (name && is_one_of(*name, JSON_CLAUSE_WORDS)) {
                out.push_back(make_word(*name));
                return i + 1;
            }
        }
        out.push_back(item);
        return i + 1;
    });
}

std::vector<TreeItem> mark_xml_clause_words(std::span<const TreeItem> items) {
    return rewrite_levels(items, [](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out) {
        const TreeItem& item = level[i];
        if (item.kind == ItemKind::Group) return i;
        // A word before a bracket names a function, whatever it spells.
        const bool called = is_group(item_at(level, i + 1), '(');
        if (!called && is_atom(item, AtomKind::Name) && is_one_of(item.atom.text, XML_CLAUSE_WORDS)) {
            out.push_back(make_word(item.atom.text));
        } else {
            out.push_back(item);
        }
        return i + 1;
    });
}

std::vector<TreeItem> mark_nested_special_call_names(std::span<const TreeItem> items) {
    return rewrite_levels(items, [](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out) {
        const TreeItem& item = level[i];
        if (item.kind == ItemKind::Group) return i;
        if (is_atom(item, AtomKind::Name) && is_group(item_at(level, i + 1), '(')) {
            const std::optional<std::string> name = unquoted_name(item);
            if (name && is_special_syntax_function(*name)) {
                out.push_back(make_word(*name));
                return i + 1;
            }
        }
        out.push_back(item);
        return i + 1;
    });
}

// --- Where an XML call's clause words take their arguments
// ---------------------------------------------------------------

namespace {

// The word written bare: a Word, or a name that may stand bare.
bool is_bare(const TreeItem* item, std::string_view word) { return spells(item, word) && unquoted_name(*item) == word; }

// The index after the END of the CASE at i (the end when none closes it).
std::size_t after_case(std::span<const TreeItem> items, std::size_t i) {
    std::size_t open = 0;
    for (; i < items.size(); ++i) {
        if (is_word(items[i], "case")) ++open;
        if (is_word(items[i], "end") && --open == 0) return i + 1;
    }
    return i;
}

// The index after an XMLTABLE column's name and its type (only the name
// before FOR ORDINALITY): its options follow.
std::size_t after_column_head(std::span<const TreeItem> items, std::size_t name) {
    if (name >= items.size() || is_bare(item_at(items, name + 1), "for")) return name + 1;
    return std::max(scan_type_name(items, name + 1), name + 1);
}

// PASSING, BY REF or BY VALUE, and XMLTABLE's PATH and DEFAULT, among the
// items of XMLEXISTS or XMLTABLE. An operand is due at the start of an
// argument and after an operator, a ".", a clause word (PASSING, BY REF,
// PATH, DEFAULT, an option's name, the FROM of IS DISTINCT FROM); it has
// ended after its first item (after the END of a CASE), and what follows
// it then (brackets, strings, words) goes on with it until an operator or
// a clause word comes. A column's name and type come before its options.
void operand_clause_places(std::span<const TreeItem> items, std::vector<std::size_t>& places) {
    bool due = true;
    bool columns = false;
    std::size_t i = 0;
    while (i < items.size()) {
        const TreeItem& item = items[i];
        if (is_punct(item, ',')) {
            due = !columns;
            i = columns ? after_column_head(items, i + 1) : i + 1;
        } else if (is_bare(&item, "by") &&
                   (is_bare(item_at(items, i + 1), "ref") || is_bare(item_at(items, i + 1), "value"))) {
            places.push_back(i + 1);
            due = true;
            i += 2;
        } else if (due) {
            if (is_word(item, "case")) {
                due = false;
                i = after_case(items, i);
            } else {
                due = is_atom(item, AtomKind::Operator);
                ++i;
            }
        } else if (is_bare(&item, "columns")) {
            columns = true;
            i = after_column_head(items, i + 1);
        } else {
            const bool clause = is_bare(&item, "passing") || is_bare(&item, "path") || is_word(item, "default");
            if (clause) places.push_back(i);
            due = clause || is_bare(&item, "from") || is_atom(item, AtomKind::Name) ||
                  is_atom(item, AtomKind::Operator) || is_punct(item, '.');
            ++i;
        }
    }
}

}  // namespace

std::vector<std::size_t> xml_argument_word_places(std::string_view call, std::span<const TreeItem> items) {
    std::vector<std::size_t> places;
    if (call == "xmlparse" || call == "xmlserialize") {
        if (is_bare(item_at(items, 0), "content") || is_bare(item_at(items, 0), "document")) places.push_back(0);
    } else if (call == "xmlroot") {
        const auto comma = std::find_if(items.begin(), items.end(), [](const TreeItem& i) { return is_punct(i, ','); });
        const auto version = static_cast<std::size_t>(comma - items.begin()) + 1;
        if (is_bare(item_at(items, version), "version")) places.push_back(version);
    } else if (call == "xmlnamespaces") {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (is_word(items[i], "default") && (i == 0 || is_punct(items[i - 1], ','))) places.push_back(i);
        }
    } else if (call == "xmlexists" || call == "xmltable") {
        operand_clause_places(items, places);
    }
    return places;
}

// --- Canonical types
// ----------------------------------------------------------------

std::vector<TreeItem> canonicalize_type_after_word(std::span<const TreeItem> items, std::string_view word,
                                                   bool recurse) {
    return rewrite_levels(items,
                          [word, recurse](std::span<const TreeItem> level, std::size_t i, std::vector<TreeItem>& out) {
                              const TreeItem& item = level[i];
                              if (unquoted_name(item) == word) {
                                  out.push_back(make_word(std::string(word)));
                                  const std::size_t end = scan_type_name(level, i + 1);
                                  if (end <= i + 1) return i + 1;
                                  out.push_back(make_word(render_type_name_items(level.subspan(i + 1, end - (i + 1)))));
                                  return end;
                              }
                              if (recurse && item.kind == ItemKind::Group) return i;
                              out.push_back(item);
                              return i + 1;
                          });
}

std::vector<TreeItem> canonicalize_column_definitions(std::span<const TreeItem> items,
                                                      const NestedColumnsHandler& nested) {
    std::vector<TreeItem> out;
    bool first = true;
    for (const std::span<const TreeItem> piece : split_items_at_commas(items)) {
        if (!first) out.push_back(make_punct(','));
        first = false;
        if (piece.empty()) continue;
        if (spells(piece.front(), "nested")) {
            append_all(out, nested(piece));
            continue;
        }
        // The column's name: PostgreSQL reads any word but a reserved one
        // there as a name, "between" and "path" too.
        const TreeItem& name = piece.front();
        out.push_back(is_atom(name, AtomKind::Word) ? make_name(name.atom.text) : name);
        const std::size_t end = scan_type_name(piece, 1);
        if (piece.size() >= 2 && end >= 2 && !spells(piece[1], "for")) {
            out.push_back(make_word(render_type_name_items(piece.subspan(1, end - 1))));
            append_copies(out, piece.subspan(end));
        } else {
            append_copies(out, piece.subspan(1));
        }
    }
    return out;
}

namespace {

// NESTED PATH ... COLUMNS (...) may nest without end; below the parser's
// depth limit the definitions are copied as written.
std::vector<TreeItem> json_table_columns_at(std::span<const TreeItem> items, std::uint32_t depth) {
    if (depth > MAX_EXPRESSION_DEPTH) return {items.begin(), items.end()};
    const NestedColumnsHandler nested = [depth](std::span<const TreeItem> definition) {
        return json_table_columns_at(definition, depth + 1);
    };
    std::vector<TreeItem> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (i > 0 && is_group(item, '(') && spells(items[i - 1], "columns")) {
            out.push_back(make_group('(', canonicalize_column_definitions(item.children, nested)));
        } else {
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace

std::vector<TreeItem> canonicalize_json_table_columns(std::span<const TreeItem> items) {
    return json_table_columns_at(items, 0);
}

// --- Parts
// ------------------------------------------------------------------------------

namespace {

// A piece that cannot be read as an expression within the depth limit: its
// items as they stand, side by side.
Expr items_as_they_stand(std::span<const TreeItem> piece) {
    if (piece.size() == 1) return make_raw(piece.front());
    std::vector<Expr> elements;
    elements.reserve(piece.size());
    for (const TreeItem& item : piece) elements.push_back(make_raw(item));
    return ListExpr{std::nullopt, std::move(elements)};
}

Expr special_part_at(std::span<const TreeItem> piece, std::span<const TreeItem* const> argument_words,
                     std::uint32_t depth);

std::vector<Expr> special_parts_at(std::span<const TreeItem> items, std::span<const TreeItem* const> argument_words,
                                   std::uint32_t depth) {
    std::vector<Expr> parts;
    for (const std::span<const TreeItem> piece : split_items_at_commas(items)) {
        if (piece.empty() && items.size() <= 1) continue;
        parts.push_back(special_part_at(piece, argument_words, depth));
    }
    return parts;
}

// A clause word whose argument's bracket follows it.
bool opens_argument(std::span<const TreeItem> piece, std::size_t i, std::span<const TreeItem* const> argument_words) {
    return is_group(item_at(piece, i + 1), '(') && std::ranges::binary_search(argument_words, &piece[i], std::less{});
}

bool opens_sub_list(std::span<const TreeItem> piece, std::size_t i) {
    const TreeItem& item = piece[i];
    if (!is_atom(item, AtomKind::Word) || !is_group(item_at(piece, i + 1), '(')) return false;
    const std::string& word = item.atom.text;
    return word == "ref" || word == "value" || word == "columns" || word == "default" || word == "passing";
}

Expr special_part_at(std::span<const TreeItem> piece, std::span<const TreeItem* const> argument_words,
                     std::uint32_t depth) {
    if (depth >= MAX_EXPRESSION_DEPTH) return items_as_they_stand(piece);
    std::vector<Expr> exprs;
    std::size_t stop = 0;
    const auto read_plain = [&](std::size_t end) {
        std::optional<std::vector<Expr>> read = parse_expressions(piece.subspan(stop, end - stop));
        if (!read) return false;
        for (Expr& e : *read) exprs.push_back(std::move(e));
        return true;
    };
    for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
        if (opens_argument(piece, i, argument_words)) {
            if (!read_plain(i)) return items_as_they_stand(piece);
            exprs.push_back(make_raw(piece[i]));
            stop = i + 1;
            continue;
        }
        if (!opens_sub_list(piece, i)) continue;
        if (!read_plain(i + 1)) return items_as_they_stand(piece);
        exprs.push_back(ListExpr{'(', special_parts_at(piece[i + 1].children, argument_words, depth + 1)});
        stop = i + 2;
        ++i;
    }
    if (!read_plain(piece.size())) return items_as_they_stand(piece);
    Expr part = exprs.size() == 1 ? std::move(exprs.front()) : Expr(ListExpr{std::nullopt, std::move(exprs)});
    // Readers of expressions recurse over them: a part that grew deeper
    // than the parser's limit is kept as its items.
    if (part.depth() > MAX_EXPRESSION_DEPTH) return items_as_they_stand(piece);
    return part;
}

}  // namespace

std::vector<Expr> parse_special_call_parts(std::span<const TreeItem> items,
                                           std::span<const TreeItem* const> argument_words) {
    return special_parts_at(items, argument_words, 0);
}

Expr parse_special_call_part(std::span<const TreeItem> items, std::span<const TreeItem* const> argument_words) {
    return special_part_at(items, argument_words, 0);
}

// --- The whole call
// ---------------------------------------------------------------------

namespace {

bool is_xml_call(std::string_view name) { return is_special_syntax_function(name) && name.starts_with("xml"); }

bool is_json_call(std::string_view name) { return is_special_syntax_function(name) && name.starts_with("json"); }

bool has_path_argument(std::string_view name) {
    return name == "json_query" || name == "json_value" || name == "json_table" || name == "json_exists";
}

// The clause words of a call with a path argument: the context item and
// the clauses after the path become keywords, the path itself stays as
// written.
std::vector<TreeItem> mark_around_path(std::span<const TreeItem> items) {
    const auto comma = std::find_if(items.begin(), items.end(), [](const TreeItem& i) { return is_punct(i, ','); });
    if (comma == items.end()) return mark_json_clause_words(items);
    const auto path_start = static_cast<std::size_t>(comma - items.begin()) + 1;
    std::size_t clauses = path_start;
    while (clauses < items.size() && !(is_word_or_name(items[clauses]) &&
                                       is_one_of(ascii_lowered(items[clauses].atom.text), JSON_PATH_END_WORDS))) {
        ++clauses;
    }
    std::vector<TreeItem> out = mark_json_clause_words(items.first(path_start));
    append_copies(out, items.subspan(path_start, clauses - path_start));
    append_all(out, mark_json_clause_words(items.subspan(clauses)));
    return out;
}

}  // namespace

NormalizedSpecialCall normalize_special_call(const Expr& name, std::span<const TreeItem> items) {
    NormalizedSpecialCall call;
    const RawExpr* raw = name.as<RawExpr>();
    // The call's kind: its name, or the name of the psql variable that
    // stands for it (psql_variable_word), whose text is written as it stands.
    std::string n;
    if (raw != nullptr && is_word_or_name(raw->item)) {
        call.name = ascii_lowered(raw->item.atom.text);
        n = call.name;
    } else {
        // The parser only makes special calls of plain names and of psql
        // variables; any other name is written as its items.
        call.name = render_plain_items(lower_to_items(name));
        if (raw != nullptr) n = psql_variable_word(&raw->item);
    }

    std::vector<TreeItem> rewritten;
    if (is_json_call(n)) {
        rewritten = canonicalize_type_after_word(items, "returning", true);
        if (n == "json_table") rewritten = canonicalize_json_table_columns(rewritten);
    } else if (n == "treat" || n == "cast" || n == "xmlserialize") {
        rewritten = canonicalize_type_after_word(items, "as", false);
    } else if (n == "xmltable") {
        const auto columns = std::find_if(items.begin(), items.end(), [](const TreeItem& i) {
            return is_word_or_name(i) && i.atom.text == "columns";
        });
        if (columns == items.end()) {
            rewritten.assign(items.begin(), items.end());
        } else {
            const auto after = static_cast<std::size_t>(columns - items.begin()) + 1;
            append_copies(rewritten, items.first(after));
            append_all(rewritten,
                       canonicalize_column_definitions(items.subspan(after), [](std::span<const TreeItem> definition) {
                           return std::vector<TreeItem>(definition.begin(), definition.end());
                       }));
        }
    } else {
        rewritten.assign(items.begin(), items.end());
    }
    rewritten = mark_nested_special_call_names(rewritten);

    std::vector<std::size_t> places;
    if (n == "treat" || n == "cast") {
        // TREAT and CAST have no clause words.
    } else if (is_xml_call(n)) {
        places = xml_argument_word_places(n, rewritten);
        for (const std::size_t place : places) rewritten[place] = make_word(*unquoted_name(rewritten[place]));
        rewritten = mark_xml_clause_words(rewritten);
    } else if (has_path_argument(n)) {
        rewritten = mark_around_path(rewritten);
    } else {
        rewritten = mark_json_clause_words(rewritten);
    }

    if (n == "json_array" && is_query_start(rewritten)) {
        call.parts.push_back(SubqueryExpr{std::move(rewritten)});
    } else {
        // Marking the clause words keeps the items where they stand.
        std::vector<const TreeItem*> argument_words;
        for (const std::size_t place : places) argument_words.push_back(&rewritten[place]);
        call.parts = parse_special_call_parts(rewritten, argument_words);
    }
    return call;
}

}  // namespace braxwell::ir
