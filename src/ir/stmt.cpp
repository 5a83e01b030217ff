#include "ir/stmt.hpp"
#include "ascii.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "braxwell/braxwell.hpp"
#include "common.hpp"
#include "ir/layout.hpp"
#include "ir/special_call.hpp"
#include "report.hpp"
#include "unicode.hpp"

namespace braxwell::ir {

std::string query_statement_entry(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    std::string_view body = trimmed;
    while (body.ends_with(';')) body.remove_suffix(1);
    // The query formatter comes later; until then every query is kept as
    // written.
    record_warning(WarningKind::Statement, body);
    std::string result(body);
    if (trimmed.ends_with(';') && !result.empty() && !trim_unicode_end(result).ends_with(';')) result += ';';
    return result;
}

namespace {

bool is_atom_kind(const TreeItem& item, AtomKind kind) {
    return item.kind == ItemKind::Atom && item.atom.kind == kind;
}

bool is_paren_group(const TreeItem* item) {
    return item != nullptr && item->kind == ItemKind::Group && item->open == '(';
}

const TreeItem* item_after(std::span<const TreeItem> level, std::size_t i) {
    return i + 1 < level.size() ? &level[i + 1] : nullptr;
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

bool is_xml_family(std::string_view name) { return name.starts_with("xml"); }

// The families whose clause words are made Words inside a group: a group
// that is the argument list of a special call, and everything nested in it.
struct ClauseWordFamilies {
    bool xml = false;
    bool json = false;
};

// The clause-word marking of mark_xml_clause_words and
// mark_json_clause_words for one atom of a level. Applying both markings
// of every enclosing special call at once gives what marking each call's
// argument list in turn gives (both only ever turn a Name into a Word of the
// same text), but in one pass instead of once per enclosing call.
TreeItem marked_atom(std::span<const TreeItem> level, std::size_t i, ClauseWordFamilies families) {
    const TreeItem& item = level[i];
    if (!is_atom_kind(item, AtomKind::Name)) return item;
    if (families.xml && !is_paren_group(item_after(level, i)) && contains(XML_CLAUSE_WORDS, item.atom.text)) {
        return make_word(item.atom.text);
    }
    if (families.json) {
        if (const std::optional<std::string> name = unquoted_name(item); name && contains(JSON_CLAUSE_WORDS, *name)) {
            return make_word(*name);
        }
    }
    return item;
}

}  // namespace

// --- One-line item text -----------------------------------------------------

bool has_special_syntax_call(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> pending{items};
    while (!pending.empty()) {
        const std::span<const TreeItem> level = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < level.size(); ++i) {
            const TreeItem& item = level[i];
            if (item.kind == ItemKind::Group) {
                pending.push_back(item.children);
                continue;
            }
            if ((is_atom_kind(item, AtomKind::Word) || is_atom_kind(item, AtomKind::Name)) &&
                is_paren_group(item_after(level, i)) && is_special_syntax_function(ascii_lowered(item.atom.text))) {
                return true;
            }
        }
    }
    return false;
}

std::vector<TreeItem> rewrite_special_syntax_calls(std::span<const TreeItem> items) {
    struct Frame {
        std::span<const TreeItem> level;
        std::size_t next = 0;
        std::vector<TreeItem> out;
        char open = '(';
        ClauseWordFamilies families;
        // Set by a rewritten call name for the argument group after it.
        std::optional<bool> pending_xml;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{items, 0, {}, '(', {}, std::nullopt});
    while (true) {
        Frame& frame = stack.back();
        if (frame.next >= frame.level.size()) {
            if (stack.size() == 1) return std::move(frame.out);
            TreeItem group = make_group(frame.open, std::move(frame.out));
            stack.pop_back();
            stack.back().out.push_back(std::move(group));
            continue;
        }
        const std::size_t i = frame.next++;
        const TreeItem& item = frame.level[i];
        const std::optional<bool> pending = std::exchange(frame.pending_xml, std::nullopt);
        if (item.kind == ItemKind::Group) {
            ClauseWordFamilies families = frame.families;
            if (pending) (*pending ? families.xml : families.json) = true;
            // frame is not used after this push, which may move it.
            stack.push_back(Frame{item.children, 0, {}, item.open, families, std::nullopt});
            continue;
        }
        if (is_paren_group(item_after(frame.level, i))) {
            if (const std::optional<std::string> name = unquoted_name(item);
                name && is_special_syntax_function(*name)) {
                frame.pending_xml = is_xml_family(*name);
                frame.out.push_back(make_word(*name));
                continue;
            }
        }
        frame.out.push_back(marked_atom(frame.level, i, frame.families));
    }
}

std::string render_items(std::span<const TreeItem> items) {
    if (!has_special_syntax_call(items)) return render_plain_items(items);
    return render_plain_items(rewrite_special_syntax_calls(items));
}

// --- Clauses ----------------------------------------------------------------

std::string clause_keyword_cell(std::string_view keyword, std::size_t indent) {
    const std::size_t column = 8 * indent + keyword.size();
    const std::size_t padding = column < CLAUSE_VALUE_COLUMN ? (CLAUSE_VALUE_COLUMN - column + 7) / 8 : 1;
    std::string out(indent, '\t');
    out += keyword;
    out.append(padding, '\t');
    return out;
}

std::vector<std::span<const TreeItem>> split_items_at_commas(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && !is_punct(items[i], ',')) continue;
        parts.push_back(items.subspan(start, i - start));
        start = i + 1;
    }
    return parts;
}

std::string format_clause(const Clause& clause, bool select_list) {
    std::string joined;
    bool first = true;
    for (const std::span<const TreeItem> part : split_items_at_commas(clause.items)) {
        if (!first) joined += ",\n\t\t\t";
        first = false;
        if (select_list) {
            joined += format_item_list(parenthesize_boolean_item(strip_redundant_item_parens(part)), 3);
        } else {
            joined += format_item_list(part, 3);
        }
    }
    if (joined.empty()) return std::string(clause.indent, '\t') + clause.keyword;
    return clause_keyword_cell(clause.keyword, clause.indent) + joined;
}

std::string render_window_clause(const Clause& clause) {
    if (clause.keyword == "rows" || clause.keyword == "range" || clause.keyword == "groups") {
        return clause_keyword_cell(clause.keyword, clause.indent) + format_window_frame(clause.items);
    }
    return format_clause(clause, false);
}

// --- Expressions over lines -------------------------------------------------

std::vector<std::string> render_expression_lines(std::span<const Expr> exprs, std::uint32_t depth) {
    std::vector<std::string> lines;
    lines.reserve(exprs.size());
    for (const Expr& expr : exprs) {
        std::string line(depth + 1, '\t');
        line += render_expression_multiline(expr, depth + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- Conditions ---------------------------------------------------------------

std::vector<AndOrTerm> split_and_or_terms(std::span<const TreeItem> items) {
    std::vector<AndOrTerm> terms;
    std::string_view connective;
    std::size_t start = 0;
    std::size_t case_depth = 0;
    // The CASE depth of every BETWEEN still waiting for its AND.
    std::vector<std::size_t> betweens;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeItem& item = items[i];
        if (!is_atom_kind(item, AtomKind::Word)) continue;
        const std::string& word = item.atom.text;
        if (word == "case") {
            ++case_depth;
        } else if (word == "end") {
            if (case_depth > 0) --case_depth;
        } else if (word == "between") {
            betweens.push_back(case_depth);
        } else if (word == "and" && !betweens.empty() && betweens.back() == case_depth) {
            betweens.pop_back();
        } else if ((word == "and" || word == "or") && case_depth == 0) {
            terms.push_back(AndOrTerm{connective, items.subspan(start, i - start)});
            connective = word == "and" ? "and" : "or";
            start = i + 1;
        }
    }
    terms.push_back(AndOrTerm{connective, items.subspan(start)});
    return terms;
}

namespace {

// A condition that is one bracket group stands for what the group holds,
// unless the group is a row or a query.
std::span<const TreeItem> unwrap_condition_brackets(std::span<const TreeItem> items) {
    while (items.size() == 1 && is_paren_group(&items.front())) {
        const std::span<const TreeItem> children = items.front().children;
        const bool row = std::any_of(children.begin(), children.end(),
                                     [](const TreeItem& item) { return is_punct(item, ','); });
        if (!children.empty() && (row || is_query_start(children))) break;
        items = children;
    }
    return items;
}

}  // namespace

std::optional<ConditionTerms> boolean_condition_terms(std::span<const TreeItem> items, std::uint32_t depth) {
    const auto exprs = parse_expressions(unwrap_condition_brackets(items));
    if (!exprs || exprs->size() != 1 || !is_boolean_chain(exprs->front())) return std::nullopt;
    BooleanTerms terms = render_boolean_terms(exprs->front(), depth);
    return ConditionTerms{std::move(terms.first), std::move(terms.rest)};
}

std::vector<std::pair<std::string, std::string>> format_condition_terms(std::span<const AndOrTerm> terms) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(terms.size());
    for (const AndOrTerm& term : terms) out.emplace_back(std::string(term.connective), format_item_list(term.items, 3));
    return out;
}

std::string format_condition(std::string_view keyword, std::size_t keyword_depth, std::size_t connective_depth,
                             std::span<const TreeItem> items) {
    // Operands stand at the value column whatever the keyword depth, so
    // they are laid out at depth 3.
    std::optional<ConditionTerms> terms = boolean_condition_terms(items, 3);
    if (!terms) {
        // Not one AND/OR expression (or not parsable at all): cut at the
        // top-level connectives instead, which keeps the tokens in order.
        const std::vector<AndOrTerm> parts = split_and_or_terms(unwrap_condition_brackets(items));
        auto texts = format_condition_terms(parts);
        terms.emplace();
        terms->first = std::move(texts.front().second);
        terms->rest.assign(std::make_move_iterator(texts.begin() + 1), std::make_move_iterator(texts.end()));
    }
    std::string out = clause_keyword_cell(keyword, keyword_depth) + terms->first;
    for (const auto& [connective, text] : terms->rest) {
        out += '\n';
        out += clause_keyword_cell(connective, connective_depth);
        out += text;
    }
    return out;
}

std::optional<std::string> render_call_suffix_clause(std::string_view call_text, std::string_view keyword,
                                                     std::span<const TreeItem> items, std::uint32_t depth) {
    if (!where_has_several_terms(items)) return std::nullopt;
    std::string out(call_text);
    out += ' ';
    out += keyword;
    out += " (\n";
    out += format_condition("where", std::size_t{depth} + 1, std::size_t{depth} + 2, items.subspan(1));
    out += '\n';
    out.append(depth, '\t');
    out += ')';
    return out;
}

namespace {

bool holds_top_level_set_operator(std::span<const TreeItem> items) {
    return std::any_of(items.begin(), items.end(), [](const TreeItem& item) {
        return is_word(item, "union") || is_word(item, "intersect") || is_word(item, "except");
    });
}

bool holds_top_level_comma(std::span<const TreeItem> items) {
    return std::any_of(items.begin(), items.end(), [](const TreeItem& item) { return is_punct(item, ','); });
}

}  // namespace

std::vector<TreeItem> strip_redundant_item_parens(std::span<const TreeItem> items) {
    // Walk down through the brackets without copying; only the innermost
    // kept list is copied, so deep nesting costs no more than its size.
    std::span<const TreeItem> alias;
    std::span<const TreeItem> current = items;
    bool stripped = false;
    while (!current.empty() && is_paren_group(&current.front())) {
        const std::span<const TreeItem> rest = current.subspan(1);
        const bool shape = rest.empty() || (rest.size() == 1 && is_atom_kind(rest[0], AtomKind::Name)) ||
                           (rest.size() == 2 && is_word(rest[0], "as") && is_atom_kind(rest[1], AtomKind::Name));
        // The list stands for current followed by the alias found so far,
        // so a second alias breaks the shape.
        if (!shape || (!rest.empty() && !alias.empty())) break;
        const std::span<const TreeItem> children = current.front().children;
        if (children.empty() || is_query_start(children) || holds_top_level_set_operator(children) ||
            holds_top_level_comma(children)) {
            break;
        }
        if (split_and_or_terms(children).size() > 1) break;
        if (!rest.empty()) alias = rest;
        current = children;
        stripped = true;
    }
    if (!stripped) return std::vector<TreeItem>(items.begin(), items.end());
    std::vector<TreeItem> out(current.begin(), current.end());
    out.insert(out.end(), alias.begin(), alias.end());
    return out;
}

std::vector<TreeItem> parenthesize_boolean_item(std::span<const TreeItem> items) {
    const std::size_t n = items.size();
    std::size_t expression_size = n;
    if (n >= 2 && is_atom_kind(items[n - 1], AtomKind::Name)) {
        const TreeItem& before = items[n - 2];
        if (is_word(before, "as")) {
            expression_size = n - 2;
        } else if (before.kind != ItemKind::Atom || before.atom.kind == AtomKind::Name ||
                   before.atom.kind == AtomKind::QualifiedName || before.atom.kind == AtomKind::Number) {
            expression_size = n - 1;
        }
    }
    const std::span<const TreeItem> expression = items.first(expression_size);
    const auto exprs = parse_expressions(expression);
    if (!exprs || exprs->size() != 1 || !is_boolean_chain(exprs->front())) {
        return std::vector<TreeItem>(items.begin(), items.end());
    }
    std::vector<TreeItem> out;
    out.push_back(make_group('(', std::vector<TreeItem>(expression.begin(), expression.end())));
    out.insert(out.end(), items.begin() + static_cast<std::ptrdiff_t>(expression_size), items.end());
    return out;
}

// --- Expression lists and assignments ---------------------------------------

namespace {

std::string_view without_leading_tabs(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\t');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

std::string format_parenthesized_expression_list(std::span<const TreeItem> items) {
    if (items.empty()) return "()";
    const std::vector<std::span<const TreeItem>> groups = split_items_at_commas(items);
    if (groups.size() == 1) {
        // An item that does not parse takes the bracket block below, which
        // writes it whatever it holds.
        const auto exprs = parse_expressions(items);
        if (exprs && std::none_of(exprs->begin(), exprs->end(), has_parenthesized_part)) {
            const std::string text = format_item_list(items, 3);
            if (text.find('\n') == std::string::npos) return "(" + text + ")";
        }
    }
    std::vector<std::string> texts;
    texts.reserve(groups.size());
    for (const std::span<const TreeItem> group : groups) texts.push_back(format_item_list(group, 4));
    return format_bracket_block('(', texts, 3);
}

std::vector<std::string> format_assignment_targets(std::span<const std::span<const TreeItem>> columns,
                                                   std::uint32_t depth) {
    std::vector<std::string> out;
    out.reserve(columns.size());
    for (const std::span<const TreeItem> column : columns) {
        out.emplace_back(without_leading_tabs(format_item_list(column, depth + 1)));
    }
    return out;
}

std::optional<std::string> format_assignment(std::span<const TreeItem> items, std::uint32_t depth) {
    const auto equals = std::find_if(items.begin(), items.end(), [](const TreeItem& item) {
        return is_atom_kind(item, AtomKind::Operator) && item.atom.text == "=";
    });
    if (equals == items.end()) return std::nullopt;
    const auto split = static_cast<std::size_t>(equals - items.begin());
    const std::span<const TreeItem> target = items.first(split);
    const std::span<const TreeItem> value = items.subspan(split + 1);
    std::string target_text;
    std::string value_text;
    if (split == 1 && is_paren_group(&items.front())) {
        const std::vector<std::span<const TreeItem>> columns = split_items_at_commas(items.front().children);
        target_text = parenthesize_list(format_assignment_targets(columns, depth), depth);
        // The source of a multi-column assignment keeps its brackets: "(1)"
        // and "1" are not the same source there.
        value_text = format_item_list(value, depth);
    } else {
        target_text = without_leading_tabs(format_item_list(target, depth));
        value_text = format_item_list(parenthesize_boolean_item(strip_redundant_item_parens(value)), depth);
    }
    return target_text + " = " + std::string(without_leading_tabs(value_text));
}

std::optional<std::vector<std::string>> collect_assignment_lines(std::span<const std::span<const TreeItem>> groups) {
    std::vector<std::string> lines;
    lines.reserve(groups.size());
    for (const std::span<const TreeItem> group : groups) {
        std::optional<std::string> assignment = format_assignment(group, 5);
        if (!assignment) return std::nullopt;
        lines.push_back("\t\t\t\t\t" + *assignment);
    }
    return lines;
}

std::optional<std::string> format_set_assignments(std::span<const TreeItem> items) {
    const std::optional<std::vector<std::string>> lines = collect_assignment_lines(split_items_at_commas(items));
    if (!lines) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (i > 0) joined += ",\n";
        joined += (*lines)[i];
    }
    // "set" after four TABs ends at column 35, so one TAB reaches column 40,
    // where the later assignments start as well.
    return "\t\t\t\tset\t" + std::string(trim_unicode_start(joined));
}

// --- Refusal tests ------------------------------------------------------------

namespace {

// The Word default at index i of its list, followed by the Word values, with
// no Word insert before it in that list.
bool is_stray_at(std::span<const TreeItem> level, std::size_t i) {
    if (!is_word(level[i], "default") || i + 1 >= level.size() || !is_word(level[i + 1], "values")) return false;
    return std::none_of(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(i),
                        [](const TreeItem& item) { return is_word(item, "insert"); });
}

}  // namespace

bool is_stray_default_values(std::span<const TreeItem> items, std::size_t& position, const TreeItem& item) {
    const std::size_t index = position++;
    if (item.kind == ItemKind::Text) return false;
    if (item.kind == ItemKind::Group) return holds_stray_default_values(item.children);
    // The item stands at `index` of the list; its neighbours are read there.
    return index < items.size() && is_word(item, "default") && is_stray_at(items, index);
}

bool holds_stray_default_values(std::span<const TreeItem> items) {
    std::vector<std::span<const TreeItem>> pending{items};
    while (!pending.empty()) {
        const std::span<const TreeItem> level = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (level[i].kind == ItemKind::Group) {
                pending.push_back(level[i].children);
            } else if (is_stray_at(level, i)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace braxwell::ir
