/*
 * Tokenizes a routine statement once, parses its header from those tokens and passes that to the
 * layout, or keeps the statement.
 */
#include "routines/function.hpp"

#include "base/report.hpp"
#include "routines/create_routine.hpp"
#include "text/routine_text.hpp"
#include "text/token.hpp"

namespace braxwell::routines {

std::optional<std::string> format_routine(std::string_view text, const FormatOptions& options) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    // The refs point into tokens, so that vector must outlive t.
    const RoutineTokens t{text, code_token_refs(tokens)};
    if (!has_duplicate_body(t)) {
        if (const auto header = parse_routine_header(t)) return format_create_routine(*header, options);
    }
    return keep_statement(text);
}

}  // namespace braxwell::routines
