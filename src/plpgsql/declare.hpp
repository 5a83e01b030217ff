// The DECLARE section of a PL/pgSQL block: one declaration per line, the
// names in one column and their types (and defaults) lined up in a second.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell::plpgsql {

// One declaration of a section as the block hands it over. Its text is
// rebuilt from its tokens, trimmed, with its ";" when it has one: names in
// double quotes (the declared name first), keywords in lower case, a TYPE
// or ROWTYPE after "%" bare as written (quoted it makes no type reference),
// white space as written. written is what follows the declared name as the
// body has it, without the ";": a declared type that is no type name is
// written so, since what PostgreSQL would make of it, quotes and all, is
// not known.
struct SectionDeclaration {
    std::string text;
    std::string_view written;
};

// The declarations formatted: each on a line of its own after one TAB and
// ending in ";" and a line feed. A declaration of a form not modelled is
// written as it stands. Never fails; no declarations give "".
std::string format_declare_section(std::span<const SectionDeclaration> declarations);
// The same of a section's text written as the block rebuilds it, split at
// its ";": each declaration's text after its quoted name is taken for what
// the body has.
std::string format_declare_section(std::string_view text);

// A token of a declaration as the block writes it: its token_text, but the
// word ROWTYPE written bare after a "%" stays bare, in lower case (quoted,
// PL/pgSQL reads no type reference; TYPE is a keyword, bare already).
std::string declaration_token_text(const Token& token, const Token* previous);

// A declared type (without white space around it): a "%type" or "%rowtype"
// reference (the word after "%" bare) as written with that word in lower
// case; any other type in its canonical name, taken whole (float(24) is
// float4).
std::string canonical_declared_type(std::string_view type);

}  // namespace braxwell::plpgsql
