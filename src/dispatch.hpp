// The statement dispatcher: classifies one statement by its normalised head
// and hands it to the formatter of the first matching routing row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// The formatted statement. With top_level set (a statement of the script
// itself) the result ends with ";" unless it is empty; re-entries from
// statements that contain statements pass it clear.
std::string dispatch_statement(std::string_view text, const FormatOptions& options, bool top_level);

// The whole statement in lower case, every literal, quoted name, dollar
// quote and comment replaced by " _ ", white space collapsed to single
// blanks and trimmed.
std::string normalized_head(std::string_view head);

// Leading-keyword tests on a head: the word found, or nothing. The word must
// be the whole head or be followed by a blank, TAB, line feed or ";".
std::optional<std::string_view> statement_keyword(std::string_view head);
// "analyse" is reported as "analyze".
std::optional<std::string_view> maintenance_keyword(std::string_view head);
std::optional<std::string_view> listen_keyword(std::string_view head);
std::optional<std::string_view> cursor_keyword(std::string_view head);
// CREATE [OR REPLACE] [TEMP | TEMPORARY] [RECURSIVE] VIEW, or CREATE
// MATERIALIZED VIEW.
bool is_view_head(std::string_view head);

inline constexpr int ROUTING_ROW_COUNT = 51;

// The number (1 to ROUTING_ROW_COUNT) of the first routing row at or after
// first_row whose test holds for the head; text is the statement itself,
// which the CREATE TABLE row reads. The last row takes everything.
int route_row(std::string_view head, std::string_view text, bool top_level, int first_row);

// The final passes over a routed statement's text and, at top level, the
// ";" rule: a non-empty result that does not end in ";" (trailing white
// space aside) is trimmed at its end and gets one.
std::string finish_statement(std::string_view formatted, bool top_level);

}  // namespace braxwell
