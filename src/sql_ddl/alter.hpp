// ALTER ... OWNER TO of every object kind, and ALTER TYPE.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_alter_owner_rename(std::string_view text, const FormatOptions& options);
// object_word names the object kind ("type", "sequence"); extra_words are
// the further action words that kind accepts.
std::optional<std::string> format_alter_object_statement(std::string_view text, std::string_view object_word,
                                                         std::span<const std::string_view> extra_words);
// ALTER TYPE, through format_alter_object_statement.
std::optional<std::string> format_alter_type(std::string_view text, const FormatOptions& options);

}  // namespace braxwell::sql_ddl
