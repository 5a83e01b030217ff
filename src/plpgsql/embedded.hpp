// SQL statements embedded in a PL/pgSQL body: utility statements sent back
// through the statement dispatcher, and PERFORM, written through the query
// layout as the SELECT it stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/token.hpp"

namespace braxwell::plpgsql {

struct PlpgsqlBody;

// The statement of the tokens formatted by the dispatcher (every switch
// off, as an inner statement), without a final ";"; nothing when
// formatting that result again would change it.
std::optional<std::string> format_embedded_statement(std::span<const Token> tokens);

// The statement text (ending with ";") formatted by the dispatcher (every
// switch off, as an inner statement); nothing when formatting the result a
// second time would change it. Inside another embedded statement the check
// is left to the outermost one, whose second pass formats the inner
// statements again, so that nested statements are formatted a bounded number
// of times rather than twice per level.
std::optional<std::string> dispatch_embedded_statement(std::string_view text);

// PERFORM expression at depth TABs, ending with ";"; nothing when the query
// layout of SELECT expression does not give a select cell to re-pad.
std::optional<std::string> format_perform_statement(std::span<const Token> tokens, std::uint32_t depth);

// Whether the statement begins with one of the utility words (CREATE,
// ALTER, REFRESH, ...) as a statement and not as a name.
bool is_embedded_utility_statement(const PlpgsqlBody& body, std::span<const Token> tokens);

// The statement's text as written in the body; rebuilt from its tokens when
// they are not a run of the body's own list.
std::string embedded_statement_text(const PlpgsqlBody& body, std::span<const Token> tokens);

}  // namespace braxwell::plpgsql
