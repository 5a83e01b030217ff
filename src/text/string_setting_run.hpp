// The statement that the string setting's session model is handed, shared
// by the files of the model (string_setting.cpp and string_setting_blocks.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "text/statement_head.hpp"
#include "text/string_setting.hpp"
#include "text/token.hpp"

namespace braxwell {

// A statement the session model is handed, with what a change it makes can
// do: where it stands (the statement itself in the piece, else what sent
// it), whether a change surely runs (sent alone, with no parameter from
// \bind, outside any transaction block or in one that a plain BEGIN surely
// opened and nothing since may have failed) and whether psql's AUTOCOMMIT
// tells where a block begins and ends, whether the statement surely
// succeeds where it runs in a block that has not failed (its steps tell:
// one of a few exact forms), the session's default reading, and its
// leading words, read where they are asked for.
struct StringSetting::StatementRun {
    std::string_view sql;
    std::string_view at;
    bool sure = false;
    bool followed = false;
    bool succeeds = false;
    StringReading fresh = StringReading::Standard;
    std::optional<std::vector<LeadingWord>> words{};

    std::string_view word(std::size_t i) {
        if (!words) words = leading_words(sql, 3);
        return i < words->size() ? std::string_view((*words)[i].word) : std::string_view();
    }
    std::vector<Token> code_tokens() const {
        std::vector<Token> tokens = tokenize_code(sql);
        if (!tokens.empty() && tokens.back().is(TokenKind::Punct, ";")) tokens.pop_back();
        return tokens;
    }
};

}  // namespace braxwell
