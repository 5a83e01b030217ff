// Words that the tokenizer reads as names unless their neighbours make them
// keywords (an interval field after INTERVAL, NFC inside NORMALIZE, ...).
#pragma once

#include <string_view>
#include <vector>

#include "text/token.hpp"

namespace braxwell {

// Whether the lower-case word is one that its neighbours may make a keyword.
bool may_become_keyword(std::string_view word);

// Promotes context words among the tokens to keywords. Runs in one forward
// pass over the non-Whitespace tokens; a stack of the open "(" stands in for
// walking back to the enclosing parenthesis, so the pass stays linear.
void promote_context_words(std::vector<Token>& tokens);

}  // namespace braxwell
