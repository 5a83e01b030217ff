// The rows of an INSERT ... VALUES statement, for reading a statement too
// large to hold whole in runs of its rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace braxwell {

// An INSERT statement whose top-level VALUES list is cut between rows:
// head + bodies[k] (+ tail for the last) is the statement with only the rows
// of bodies[k]. Rows are joined by a "," and white space alone wherever a
// cut falls, so the bodies, joined with ", ", give back the same token stream.
struct ValuesRows {
    std::string_view head;                 // up to the first row's "("
    std::vector<std::string_view> bodies;  // runs of whole rows, in order
    std::string_view tail;                 // after the last row: ON CONFLICT, RETURNING, ";", ...
};

// Cuts after a row once the body reaches run_bytes (0: after every row where
// it can). Nothing when the statement is no INSERT with a VALUES list, or
// when run_bytes is not 0 and the head alone is longer.
std::optional<ValuesRows> split_values_rows(std::string_view statement, std::size_t run_bytes);

}  // namespace braxwell
