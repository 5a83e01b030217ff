// PREPARE, EXECUTE, DEALLOCATE, COMMIT PREPARED and ROLLBACK PREPARED.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "braxwell/braxwell.hpp"
#include "text/token.hpp"

namespace braxwell::sql_ddl {

std::optional<std::string> format_prepared_statement(std::string_view text, const FormatOptions& options);

// A statement held by another (PREPARE ... AS, the elements of CREATE
// SCHEMA, the actions of CREATE RULE) as the dispatcher formats it, without
// its final ";", every line prefixed with the indent (lines that begin
// inside a multi-line literal aside). A statement already in its layout is
// taken as it comes back. Nothing when a piece of it was kept as written
// (a warning) and the result spans lines: indented, that piece would move
// at every run, so the caller keeps the whole statement instead. The
// warnings of a statement that is taken are recorded in the caller's scope.
std::optional<std::string> format_nested_statement(std::string_view text, std::string_view indent,
                                                   const FormatOptions& options);

// The part of an EXECUTE after its keyword: the prepared statement's name in
// double quotes and, when arguments follow, the whole written as a call.
// tokens point into text, white space dropped, EXECUTE first. Nothing for
// any other shape: no name, a dotted name, or anything but one argument
// list closed by the last token after the name.
std::optional<std::string> format_execute_call(std::string_view text, std::span<const Token* const> tokens);

}  // namespace braxwell::sql_ddl
