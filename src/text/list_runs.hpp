// The long lists of a statement (the rows of a VALUES list, a bracketed
// list of constants) cut into runs, for reading a statement too
// large to hold whole one run at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace braxwell {

enum class ListKind : std::uint8_t {
    // The rows of an INSERT's VALUES list: head + bodies[k] (+ tail for the
    // last) is the statement with only the rows of bodies[k]. Rows are joined by a
    // "," and white space alone wherever a cut falls, so the bodies, joined
    // with ", ", give back the same token stream.
    InsertRows,
    // The elements of a bracketed list of constants, or the rows of a VALUES
    // list elsewhere: head + bodies[k] + tail is the statement with only the
    // items of bodies[k]. A body after the first begins with the last item
    // of the body before it, so that every "," between two items stands
    // inside some run with both.
    Constants,
    ValuesRows,
};

// A statement cut into runs of its list: head is up to the list's first
// item, tail from just after its last.
struct ListRuns {
    ListKind kind = ListKind::InsertRows;
    std::string_view head;
    std::vector<std::string_view> bodies;  // runs of whole items, in order
    std::string_view tail;
    // How many items each body holds.
    std::vector<std::size_t> counts;
};

// Cuts after a row once the body reaches run_bytes (0: after every row where
// it can). Nothing when the statement is no INSERT with a VALUES list, or
// when run_bytes is not 0 and the head alone is longer.
std::optional<ListRuns> split_values_rows(std::string_view statement, std::size_t run_bytes);

// The fewest elements a run of constants holds: no rule of the grammar
// takes a fixed number of list elements this large, so a statement whose
// runs all parse parses whole.
inline constexpr std::size_t MIN_RUN_CONSTANTS = 16;

// The bracketed list with the most elements among those whose every
// element is one constant: a number (with at most one sign before it), a
// string on one line, or null, true or false, with no comment inside. With
// run_bytes 0 it is cut at every element (no overlap); otherwise into runs
// of at least run_bytes and MIN_RUN_CONSTANTS elements each, and nothing
// comes when it does not make two such runs.
std::optional<ListRuns> split_constant_list(std::string_view statement, std::size_t run_bytes);

// The VALUES list with the most rows, wherever it stands (a comment between
// two rows ends it), cut as split_constant_list cuts, into runs of two rows
// or more.
std::optional<ListRuns> split_values_list(std::string_view statement, std::size_t run_bytes);

}  // namespace braxwell
