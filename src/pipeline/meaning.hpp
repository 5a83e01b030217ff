// Same meaning: whether two scripts hold statements that PostgreSQL reads
// alike, by their parse trees in one canonical form, once byte offsets are
// set aside and the rewrites the formatter makes on purpose are undone.
// meaning.cpp holds the one list of those rewrites, each with the reason why
// its two spellings mean the same; a rewrite the formatter makes that is not
// in it shows as a difference.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxwell::meaning {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The value as compact JSON text.
std::string to_json(const Value& value);

// The statements of a script as canonical JSON texts; nothing when the
// script does not parse. With or_replace_dropped, the OR REPLACE flag of
// each statement is set aside (the output of --strip-or-replace).
std::optional<std::vector<std::string>> statement_trees(std::string_view script, bool or_replace_dropped);

// The path to the first place where a and b differ, with both values there.
std::string first_difference(const Value& a, const Value& b, const std::string& path);

// Empty when the output means what the input means (or the input does not
// parse); else a description of each statement that differs.
std::string meaning_difference(std::string_view input, std::string_view output, bool or_replace_dropped = false);

}  // namespace braxwell::meaning
