/*
 * Cuts a large INSERT into its head, runs of whole VALUES rows and its tail. first_row finds the
 * bracket that opens the first row, and split_values_rows then steps from row to row by matching
 * brackets, closing a run when it is long enough. The results are views into the statement, which
 * must outlive them.
 */
#include "text/values_rows.hpp"

#include <array>
#include <cstdint>

#include "base/ascii.hpp"
#include "text/scan.hpp"

namespace braxwell {

namespace {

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
            // An unterminated string or comment hides where the code ends, so no row can be
            // located.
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
                std::size_t p = word->end;
                while (p < text.size() && is_ascii_space(text[p])) ++p;
                // White space alone may stand between VALUES and the bracket; a comment there
                // makes the statement one that is not split.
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

}  // namespace

std::optional<ValuesRows> split_values_rows(std::string_view statement, std::size_t run_bytes) {
    const auto start = first_row(statement);
    if (!start || (run_bytes > 0 && *start > run_bytes)) return std::nullopt;
    ValuesRows rows;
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
        // Without a comma and a following "(" this was the last row. The tail starts right at
        // row_end, so white space or comments that were scanned over stay in it.
        if (!comma || p >= statement.size() || statement[p] != '(') {
            rows.bodies.push_back(statement.substr(body_start, row_end - body_start));
            rows.tail = statement.substr(row_end);
            break;
        }
        // With run_bytes 10, "(1), (2), (3), (4)" has rows ending at 3, 8, 13 and 18. The first
        // cut comes at 13, giving "(1), (2), (3)", and the next body starts at 15. A comment
        // between two rows postpones the cut, so that body grows longer.
        if (!commented && row_end - body_start >= run_bytes) {
            rows.bodies.push_back(statement.substr(body_start, row_end - body_start));
            body_start = p;
        }
        pos = p;
    }
    return rows;
}

}  // namespace braxwell
