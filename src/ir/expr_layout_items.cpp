// Item lists written as expressions: a run of items (an alias's AS left
// out) laid out at a depth, and an expression given as text laid out at a
// depth without the brackets around it that add nothing, and the source of
// an EXTRACT construct, which the tokenizer asks for.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "base/limits.hpp"
#include "base/sql_space.hpp"
#include "ir/clause.hpp"
#include "ir/expr_layout.hpp"
#include "ir/items.hpp"
#include "ir/query_entry.hpp"
#include "text/scan.hpp"
#include "vocab/cast_types.hpp"

namespace braxwell::ir {

// --- Item lists ---------------------------------------------------------------

bool is_plain_name_list(std::span<const TreeItem> items) {
    if (items.size() % 2 == 0) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool fits = i % 2 == 0 ? is_word_or_name(items[i]) : is_punct(items[i], ',');
        if (!fits) return false;
    }
    return true;
}

std::string format_item_list(std::span<const TreeItem> items, std::uint32_t depth) {
    // An alias reads the same with or without its AS, so the canonical form
    // leaves it out. A Word alias keeps it unless a column name list follows
    // (t as x (a, b)): a bare keyword could otherwise read as part of the
    // expression before it.
    const auto dropped_as = [&](std::size_t i) {
        const TreeItem& item = items[i];
        if (i == 0 || i + 1 >= items.size() || !is_atom(item, AtomKind::Word) ||
            ascii_lowered(item.atom.text) != "as") {
            return false;
        }
        const TreeItem& next = items[i + 1];
        const bool name_alias = is_atom(next, AtomKind::Name);
        const bool word_alias_with_columns = is_atom(next, AtomKind::Word) && i + 2 < items.size() &&
                                             is_group(items[i + 2], '(') && is_plain_name_list(items[i + 2].children);
        return name_alias || word_alias_with_columns;
    };
    // The items are copied only when an AS is left out: a long list is read
    // in place.
    std::vector<TreeItem> kept;
    std::span<const TreeItem> filtered = items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!dropped_as(i)) continue;
        kept.reserve(items.size());
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (!dropped_as(j)) kept.push_back(items[j]);
        }
        filtered = kept;
        break;
    }
    const auto exprs = parse_expressions(filtered);
    // Nesting beyond the parser's limit: the items as one line of text.
    if (!exprs) return render_items(filtered);
    if (exprs->empty()) return {};
    if (exprs->size() == 1) return render_expression_multiline(exprs->front(), depth);
    const RawExpr* second = (*exprs)[1].as<RawExpr>();
    if (second != nullptr && is_punct(second->item, ',')) {
        std::string out;
        for (const Expr& expr : *exprs) {
            const std::string text = render_expression_flat(expr);
            if (text != "," && !out.empty()) out += ' ';
            out += text;
        }
        return out;
    }
    std::vector<TreeItem> rest;
    for (std::size_t i = 1; i < exprs->size(); ++i) lower_expression((*exprs)[i], rest);
    std::string out = render_expression_multiline(exprs->front(), depth);
    out += ' ';
    out += render_items(rest);
    return out;
}

// --- Expression text at a depth ----------------------------------------------

namespace {

// What the bracket that opens at some position holds: where it closes and
// how many of its comma-separated pieces (at its own level) are not blank.
struct BracketSpan {
    std::size_t close = 0;
    std::size_t filled_pieces = 0;
};

// One scan over the text, literals, quoted names and comments skipped whole,
// "(" and "[" counted together against ")" and "]". Indexed by the position
// of each opening bracket that closes; npos-closed entries mean unclosed.
std::vector<BracketSpan> scan_bracket_spans(std::string_view text) {
    constexpr std::size_t OPEN = static_cast<std::size_t>(-1);
    std::vector<BracketSpan> spans(text.size(), BracketSpan{OPEN, 0});
    struct Frame {
        std::size_t open;
        std::size_t filled = 0;
        bool piece_filled = false;
    };
    // The base frame stands for the text outside every bracket.
    std::vector<Frame> frames{Frame{OPEN}};
    RunCache cache;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::optional<Segment> segment = scan_segment(text, pos, cache)) {
            frames.back().piece_filled = true;
            pos = segment->end > pos ? segment->end : pos + 1;
            continue;
        }
        const char c = text[pos];
        if (c == '(' || c == '[') {
            frames.back().piece_filled = true;
            frames.push_back(Frame{pos});
            ++pos;
        } else if (c == ')' || c == ']') {
            if (frames.size() > 1) {
                Frame frame = frames.back();
                frames.pop_back();
                spans[frame.open] = BracketSpan{pos, frame.filled + (frame.piece_filled ? 1 : 0)};
            }
            frames.back().piece_filled = true;
            ++pos;
        } else if (c == ',') {
            Frame& frame = frames.back();
            if (frame.piece_filled) ++frame.filled;
            frame.piece_filled = false;
            ++pos;
        } else {
            if (!is_ascii_space(c)) frames.back().piece_filled = true;
            ++pos;
        }
    }
    return spans;
}

// The text without the brackets around the whole of it that add nothing.
// Each round looks at one more level of brackets; the spans are found in
// one scan, so deep nesting costs linear time.
std::string_view unwrap_redundant_parens(std::string_view text) {
    constexpr std::size_t OPEN = static_cast<std::size_t>(-1);
    const std::vector<BracketSpan> spans = scan_bracket_spans(text);
    std::size_t lo = 0;
    std::size_t hi = text.size();
    while (true) {
        if (hi - lo <= 1 || text[lo] != '(' || text[hi - 1] != ')') break;
        const std::string_view between = text.substr(lo + 1, hi - lo - 2);
        const std::string_view inner = trim_sql_space(between);
        if (inner.empty() || inner.front() != '(' || inner.back() != ')') break;
        const std::size_t inner_lo = lo + 1 + static_cast<std::size_t>(inner.data() - between.data());
        const std::size_t inner_hi = inner_lo + inner.size();
        const BracketSpan& span = spans[inner_lo];
        if (span.close == OPEN || span.close != inner_hi - 1) break;
        // A bracketed list such as ((a, b)) is a row, not a redundant pair.
        if (span.filled_pieces >= 2) break;
        lo = inner_lo;
        hi = inner_hi;
    }
    return text.substr(lo, hi - lo);
}

}  // namespace

constexpr std::size_t LONGEST_VALUE_KEYWORD =
    std::max_element(VALUE_KEYWORDS.begin(), VALUE_KEYWORDS.end(), [](std::string_view a, std::string_view b) {
        return a.size() < b.size();
    })->size();

std::optional<std::string> lone_constant(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char first = text[0];
    if (has_byte_class(first, BYTE_DIGIT) || (first == '.' && text.size() > 1 && has_byte_class(text[1], BYTE_DIGIT))) {
        if (number_end(text, 0) == text.size()) return std::string(text);
        return std::nullopt;
    }
    if (first == '\'') {
        const auto segment = scan_segment(text, 0);
        if (segment && segment->kind == SegmentKind::StringLiteral && segment->terminated &&
            segment->end == text.size() && text.find('\n') == std::string_view::npos) {
            return std::string(text);
        }
        return std::nullopt;
    }
    if (text.size() > LONGEST_VALUE_KEYWORD || !has_byte_class(first, BYTE_LETTER)) return std::nullopt;
    for (const std::string_view word : VALUE_KEYWORDS) {
        if (ascii_iequals(text, word)) return std::string(word);
    }
    return std::nullopt;
}

std::string format_expression_at_depth(std::string_view text, std::uint32_t depth) {
    const std::string_view expression = unwrap_redundant_parens(trim_sql_space(text));
    // Most defaults and many values are one constant.
    if (auto constant = lone_constant(expression)) return std::move(*constant);
    const std::vector<TreeItem> items = parse_tree(expression);
    std::string out = format_item_list(items, depth);
    if (depth > 0 && out.size() >= depth && out.find_first_not_of('\t') >= depth) out.erase(0, depth);
    return out;
}

std::optional<std::string> format_expression_items(std::string_view text, std::uint32_t depth) {
    const std::vector<TreeItem> items = parse_tree(text);
    if (holds_stray_default_values(items)) return std::nullopt;
    return format_item_list(items, depth);
}

std::string format_extract_construct(const Token& token) {
    // The source tokenizes again as it is laid out: the reader makes no
    // construct of an EXTRACT nested beyond the limit.
    const NestingGuard level(Nesting::Extract);
    const std::string cast = normalize_cast_types(token.parts[1]);
    auto formatted = format_expression_text(cast);
    const std::string source = formatted ? std::move(*formatted) : collapse_sql_space(cast);
    return "extract (" + token.parts[0] + " from " + source + ")";
}

}  // namespace braxwell::ir
