// The utility statements that the pipeline formats itself: COMMENT ON, DO,
// EXPLAIN, COPY, the maintenance statements and the session statements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell {

// Never declines: what it cannot lay out comes back with a Statement warning.
std::string format_comment_on(std::string_view text);
// The formatters below give nothing for a statement they do not model.
std::optional<std::string> format_explain(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_do(std::string_view text, const FormatOptions& options);
std::optional<std::string> format_copy(std::string_view text, const FormatOptions& options);
// VACUUM, ANALYZE, CLUSTER, REINDEX and LOCK.
std::optional<std::string> format_maintenance(std::string_view text);
// SHOW, SET, RESET, SAVEPOINT, RELEASE and ROLLBACK TO.
std::optional<std::string> format_session_statement(std::string_view text);

}  // namespace braxwell
