#include "text/list_runs.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii.hpp"
#include "text/scan.hpp"

namespace braxwell {

namespace {

std::size_t skip_space(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
    return pos;
}

bool is_comment(SegmentKind kind) { return kind == SegmentKind::LineComment || kind == SegmentKind::BlockComment; }

// The offset of the "(" that opens the first row of the statement's VALUES
// list, when the statement is an INSERT whose rows follow its target
// directly (no query, set operation or CTE stands before them).
std::optional<std::size_t> first_row(std::string_view text) {
    static constexpr std::array<std::string_view, 5> QUERY_WORDS = {"select", "union", "intersect", "except", "with"};
    RunCache runs;
    std::int64_t depth = 0;
    bool first_word = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            if (!segment->terminated) return std::nullopt;
            pos = segment->end;
            continue;
        }
        const char c = text[pos];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && c == ';') {
            return std::nullopt;
        } else if (const auto word = word_at(text, pos, runs); word && depth == 0) {
            const std::string_view w = text.substr(word->start, word->end - word->start);
            if (first_word) {
                if (!ascii_iequals(w, "insert")) return std::nullopt;
                first_word = false;
            } else if (ascii_iequals(w, "values")) {
                const std::size_t p = skip_space(text, word->end);
                if (p < text.size() && text[p] == '(') return p;
                return std::nullopt;
            } else {
                for (const std::string_view q : QUERY_WORDS) {
                    if (ascii_iequals(w, q)) return std::nullopt;
                }
            }
            pos = word->end;
            continue;
        } else if (word) {
            pos = word->end;
            continue;
        }
        ++pos;
    }
    return std::nullopt;
}

// Where the constant that begins at pos ends: a number, a string on one
// line, or null, true or false; nothing when pos begins none.
std::optional<std::size_t> constant_end(std::string_view text, std::size_t pos, RunCache& runs, bool number_only) {
    const char c = text[pos];
    if (has_byte_class(c, BYTE_DIGIT) ||
        (c == '.' && pos + 1 < text.size() && has_byte_class(text[pos + 1], BYTE_DIGIT))) {
        return number_end(text, pos);
    }
    if (number_only) return std::nullopt;
    if (c == '\'') {
        const auto segment = scan_segment(text, pos, runs);
        if (!segment || !segment->terminated || segment->kind != SegmentKind::StringLiteral) return std::nullopt;
        const std::string_view literal = text.substr(pos, segment->end - pos);
        if (literal.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
        return segment->end;
    }
    for (const std::string_view word : {"null", "true", "false"}) {
        if (const auto end = match_keyword_at(text, pos, word, runs)) return end;
    }
    return std::nullopt;
}

// A lone "+" or "-" at pos: one that begins no longer operator or comment.
bool is_sign_at(std::string_view text, std::size_t pos) {
    return (text[pos] == '-' || text[pos] == '+') &&
           (pos + 1 >= text.size() || !is_operator_char(static_cast<unsigned char>(text[pos + 1])));
}

// The innermost open bracket, while it may still hold a list of
// constants: only a bracket with no bracket inside can.
struct OpenList {
    enum class State : std::uint8_t { Item, Sign, Done };
    std::size_t open = 0;
    bool simple = false;  // every element so far one constant
    State state = State::Item;
    std::size_t elements = 0;  // elements before the current one
};

// The list a statement is cut at: where its brackets stand, and its
// element count.
struct ChosenList {
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t elements = 0;
};

// The bracketed list of constants with the most elements (two or more);
// nothing when the brackets do not pair or a literal or comment is not
// closed. The walk keeps one byte per open bracket, so that deep nesting
// costs no more than the text.
std::optional<ChosenList> longest_constant_list(std::string_view text) {
    using State = OpenList::State;
    RunCache runs;
    std::string closers;  // the closer each open bracket expects, innermost last
    OpenList list;        // the innermost open bracket
    ChosenList best;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_ascii_space(c)) {
            ++pos;
            continue;
        }
        if (list.simple && list.state != State::Done) {
            if (const auto end = constant_end(text, pos, runs, list.state == State::Sign)) {
                list.state = State::Done;
                pos = *end;
                continue;
            }
            if (list.state == State::Item && is_sign_at(text, pos)) {
                list.state = State::Sign;
                ++pos;
                continue;
            }
        }
        if (const auto segment = scan_segment(text, pos, runs)) {
            if (!segment->terminated) return std::nullopt;
            list.simple = false;
            pos = segment->end;
            continue;
        }
        if (c == '(' || c == '[') {
            closers.push_back(c == '(' ? ')' : ']');
            list = OpenList{pos, true};
            ++pos;
            continue;
        }
        if (c == ')' || c == ']') {
            if (closers.empty() || closers.back() != c) return std::nullopt;
            closers.pop_back();
            if (list.simple && list.state == State::Done) {
                const std::size_t elements = list.elements + 1;
                if (elements >= 2 && elements > best.elements) best = ChosenList{list.open, pos, elements};
            }
            // The bracket around holds this one.
            list.simple = false;
            ++pos;
            continue;
        }
        std::size_t next = pos + 1;
        if (const auto word = word_at(text, pos, runs)) {
            next = word->end;
        } else if (has_byte_class(c, BYTE_DIGIT)) {
            next = number_end(text, pos);
        }
        if (c == ',' && list.simple && list.state == State::Done) {
            ++list.elements;
            list.state = State::Item;
        } else {
            list.simple = false;
        }
        pos = next;
    }
    if (!closers.empty() || best.elements == 0) return std::nullopt;
    return best;
}

// The VALUES list with the most rows (two or more), wherever it stands;
// open is its first row's "(", close its last row's ")". A comment between
// two rows ends the list there; nothing comes when the brackets do not pair
// or a literal or comment is not closed.
std::optional<ChosenList> longest_values_list(std::string_view text) {
    RunCache runs;
    ChosenList best;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const auto segment = scan_segment(text, pos, runs)) {
            if (!segment->terminated) return std::nullopt;
            pos = segment->end;
            continue;
        }
        const auto word = word_at(text, pos, runs);
        if (!word) {
            ++pos;
            continue;
        }
        pos = word->end;
        if (!ascii_iequals(text.substr(word->start, word->end - word->start), "values")) continue;
        std::size_t row = skip_space(text, pos);
        if (row >= text.size() || text[row] != '(') continue;
        ChosenList list{row, row, 0};
        while (true) {
            const auto close = find_matching_bracket(text, row);
            if (!close) return std::nullopt;
            ++list.elements;
            list.close = *close;
            std::size_t p = skip_space(text, *close + 1);
            if (p >= text.size() || text[p] != ',') break;
            p = skip_space(text, p + 1);
            if (p >= text.size() || text[p] != '(') break;
            row = p;
        }
        if (list.elements >= 2 && list.elements > best.elements) best = list;
        // The rows are read; a VALUES inside them does not count.
        pos = list.close + 1;
    }
    if (best.elements == 0) return std::nullopt;
    return best;
}

// Cuts the chosen list into runs (see split_constant_list); item_end(pos)
// is where the item that begins at pos ends.
template <typename ItemEnd>
std::optional<ListRuns> cut_list(std::string_view statement, const ChosenList& chosen, ListKind kind,
                                 std::size_t run_bytes, std::size_t min_items, ItemEnd item_end) {
    ListRuns runs;
    runs.kind = kind;
    std::size_t pos = kind == ListKind::Constants ? skip_space(statement, chosen.open + 1) : chosen.open;
    runs.head = statement.substr(0, pos);
    std::size_t body_start = pos;
    std::size_t in_body = 0;
    for (std::size_t k = 0; k < chosen.elements; ++k) {
        const std::size_t start = pos;
        const std::size_t end = item_end(pos);
        ++in_body;
        if (k + 1 == chosen.elements) {
            runs.bodies.push_back(statement.substr(body_start, end - body_start));
            runs.counts.push_back(in_body);
            runs.tail = statement.substr(end);
            break;
        }
        pos = skip_space(statement, skip_space(statement, end) + 1);  // past the ","
        if (run_bytes == 0) {
            runs.bodies.push_back(statement.substr(body_start, end - body_start));
            runs.counts.push_back(in_body);
            body_start = pos;
            in_body = 0;
            continue;
        }
        // A run ends once it is long enough, and only where enough is left
        // for another; the next run begins with its last item.
        const std::size_t left = chosen.elements - (k + 1);
        if (end - body_start >= run_bytes && in_body >= min_items && left >= min_items &&
            chosen.close - end >= run_bytes) {
            runs.bodies.push_back(statement.substr(body_start, end - body_start));
            runs.counts.push_back(in_body);
            body_start = start;
            in_body = 1;
        }
    }
    if (run_bytes > 0 && (runs.bodies.size() < 2 || runs.head.size() + runs.tail.size() > run_bytes)) {
        return std::nullopt;
    }
    return runs;
}

}  // namespace

std::optional<ListRuns> split_values_rows(std::string_view statement, std::size_t run_bytes) {
    const auto start = first_row(statement);
    if (!start || (run_bytes > 0 && *start > run_bytes)) return std::nullopt;
    ListRuns rows;
    std::size_t in_body = 0;
    rows.head = statement.substr(0, *start);
    std::size_t body_start = *start;
    std::size_t pos = *start;
    while (true) {
        const auto close = find_matching_bracket(statement, pos);
        if (!close) return std::nullopt;
        const std::size_t row_end = *close + 1;
        // What joins this row to the next: one "," with white space and
        // comments around it; a cut goes only where there is no comment.
        std::size_t p = row_end;
        bool comma = false;
        bool commented = false;
        while (p < statement.size()) {
            if (is_ascii_space(statement[p])) {
                ++p;
            } else if (statement[p] == ',' && !comma) {
                comma = true;
                ++p;
            } else if (const auto segment = scan_segment(statement, p);
                       segment && segment->terminated && is_comment(segment->kind)) {
                commented = true;
                p = segment->end;
            } else {
                break;
            }
        }
        ++in_body;
        if (!comma || p >= statement.size() || statement[p] != '(') {
            rows.bodies.push_back(statement.substr(body_start, row_end - body_start));
            rows.counts.push_back(in_body);
            rows.tail = statement.substr(row_end);
            break;
        }
        if (!commented && row_end - body_start >= run_bytes) {
            rows.bodies.push_back(statement.substr(body_start, row_end - body_start));
            rows.counts.push_back(in_body);
            in_body = 0;
            body_start = p;
        }
        pos = p;
    }
    return rows;
}

std::optional<ListRuns> split_constant_list(std::string_view statement, std::size_t run_bytes) {
    const auto chosen = longest_constant_list(statement);
    if (!chosen) return std::nullopt;
    RunCache cache;
    // Each element is a constant with at most one sign before it.
    return cut_list(statement, *chosen, ListKind::Constants, run_bytes, MIN_RUN_CONSTANTS, [&](std::size_t pos) {
        const bool sign = is_sign_at(statement, pos);
        if (sign) pos = skip_space(statement, pos + 1);
        return constant_end(statement, pos, cache, sign).value_or(pos);
    });
}

std::optional<ListRuns> split_values_list(std::string_view statement, std::size_t run_bytes) {
    const auto chosen = longest_values_list(statement);
    if (!chosen) return std::nullopt;
    return cut_list(statement, *chosen, ListKind::ValuesRows, run_bytes, 2,
                    [&](std::size_t pos) { return *find_matching_bracket(statement, pos) + 1; });
}

}  // namespace braxwell
