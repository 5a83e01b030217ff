// The string setting through transaction blocks and savepoints: what a
// COMMIT keeps, what a ROLLBACK, or a ROLLBACK TO a savepoint that surely
// stands, undoes (string_setting.cpp holds the model).
#include "base/ascii.hpp"
#include "base/sql_space.hpp"
#include "text/string_setting.hpp"
#include "text/string_setting_run.hpp"

#include "text/scan.hpp"
#include "text/setting_text.hpp"
#include "text/statement_head.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace braxwell {

using namespace setting_text;

void StringSetting::block_begins() {
    at_block_start = reading;
    after_commit = reading;
    block_may_have_failed = false;
    savepoints.clear();
    savepoints_known = true;
    savepoints_made.reset();
}

void StringSetting::savepoint_made(const Savepoint& made) {
    if (!savepoints_made) {
        savepoints_made = Savepoint{std::string(), made.reading, made.after_commit};
        return;
    }
    savepoints_made->reading = either_reading(savepoints_made->reading, made.reading);
    savepoints_made->after_commit = either_reading(savepoints_made->after_commit, made.after_commit);
}

bool StringSetting::transaction_statement(StatementRun& s) {
    // The leading words are read only where the first byte may begin one
    // looked at here: most statements are told by that byte.
    const std::size_t code = first_code_position(s.sql);
    const auto begins_with = [&](std::string_view head) {
        return s.sql.size() - code > head.size() && ascii_iequals(s.sql.substr(code, head.size()), head) &&
               !is_name_byte(s.sql[code + head.size()]);
    };
    bool looked_at = false;
    for (const std::string_view head : {"begin", "start", "commit", "end", "rollback", "abort", "prepare", "reset",
                                        "discard", "savepoint", "release"}) {
        looked_at = looked_at || begins_with(head);
    }
    if (!looked_at) return false;
    const std::string_view first = s.word(0);
    if (first == "begin" || (first == "start" && s.word(1) == "transaction")) {
        // A BEGIN with options may fail (a mode the server refuses), and so
        // leave no block to roll back; in a block a plain one only warns.
        const std::vector<Token> tokens = s.code_tokens();
        const std::size_t words_before = first == "start" ? 2 : 1;
        const bool plain = tokens.size() == words_before ||
                           (tokens.size() == 2 && (word_is(tokens, 1, "work") || word_is(tokens, 1, "transaction")));
        s.succeeds = plain;
        if (block == Block::None) {
            block = s.followed && plain ? Block::Open : Block::Unknown;
            block_begins();
        }
        return true;
    }
    if (first == "savepoint" || first == "release" ||
        ((first == "rollback" || first == "abort") && (s.word(1) == "to" || s.word(2) == "to"))) {
        savepoint_statement(s, first);
        return true;
    }
    if (first == "commit" || first == "end" || first == "rollback" || first == "abort") {
        if (s.word(1) == "prepared") return true;
        // A COMMIT of a transaction that failed rolls it back.
        const bool rollback = first == "rollback" || first == "abort";
        const StringReading committed =
            block_may_have_failed ? either_reading(after_commit, at_block_start) : after_commit;
        const StringReading ended = rollback ? at_block_start : committed;
        const std::vector<Token> tokens = s.code_tokens();
        const std::size_t n = tokens.size();
        const bool chain = n >= 2 && word_is(tokens, n - 1, "chain") && word_is(tokens, n - 2, "and");
        if (!s.followed) {
            // It may not run.
            if (block == Block::Open) {
                set_reading(either_reading(reading, ended), s.at);
                block = Block::Unknown;
            }
            return true;
        }
        if (block == Block::Open) set_reading(ended, s.at);
        if (chain && block != Block::None) {
            // The chained transaction begins anew, whether the one before
            // failed or not.
            block_begins();
            s.succeeds = true;
        } else {
            block = Block::None;
        }
        return true;
    }
    if (first == "prepare" && s.word(1) == "transaction") {
        if (block == Block::Open) {
            set_reading(either_reading(reading, either_reading(at_block_start, after_commit)), s.at);
        }
        if (block != Block::None) block = s.followed ? Block::None : Block::Unknown;
        return true;
    }
    if (first == "discard" && s.word(1) == "all" && block == Block::Open) {
        // It cannot run in a transaction block: it fails, and the block
        // with it.
        return true;
    }
    if ((first == "reset" || first == "discard") && s.word(1) == "all") {
        change(s, s.fresh);
        s.succeeds = true;
        return true;
    }
    return false;
}

void StringSetting::savepoint_statement(StatementRun& s, std::string_view first) {
    if (block != Block::Open) return;
    // The savepoint's name: the last word, as the server folds it; one
    // longer than the server keeps is not told apart here.
    const std::vector<Token> tokens = s.code_tokens();
    const bool named = !tokens.empty() &&
                       (tokens.back().kind == TokenKind::Identifier || tokens.back().kind == TokenKind::Keyword) &&
                       tokens.back().text.size() < 64 && tokens.back().text.find('"') == std::string::npos;
    const std::string name = named ? tokens.back().text : std::string();
    const auto found = std::find_if(savepoints.rbegin(), savepoints.rend(),
                                    [&](const Savepoint& savepoint) { return savepoint.name == name; });
    const bool sure = named && s.followed && savepoints_known && !block_may_have_failed;
    if (first == "savepoint") {
        savepoint_made(Savepoint{std::string(), reading, after_commit});
        // One made where the transaction may have failed may not stand.
        if (sure && tokens.size() == 2) {
            savepoints.push_back(Savepoint{name, reading, after_commit});
            s.succeeds = true;
        } else {
            savepoints_known = false;
        }
        return;
    }
    if (first == "release") {
        // It destroys the savepoint and those made after it.
        if (sure && found != savepoints.rend()) {
            savepoints.erase(std::prev(found.base()), savepoints.end());
            s.succeeds = true;
        } else {
            savepoints_known = false;
        }
        return;
    }
    // ROLLBACK TO returns to the transaction as the savepoint found it,
    // which had not failed, whether it failed since or not; it keeps the
    // savepoint and destroys those made after it.
    if (named && s.followed && savepoints_known && found != savepoints.rend()) {
        const Savepoint kept = *found;
        savepoints.erase(found.base(), savepoints.end());
        set_reading(kept.reading, s.at);
        after_commit = kept.after_commit;
        block_may_have_failed = false;
        s.succeeds = true;
        return;
    }
    // No savepoint of that name stands: it fails, and the transaction with
    // it.
    if (named && savepoints_known && found == savepoints.rend()) return;
    // One the list does not surely hold: it returns to a reading a savepoint
    // was made with, or fails and leaves the reading as it is.
    if (savepoints_made) {
        set_reading(either_reading(reading, savepoints_made->reading), s.at);
        after_commit = either_reading(after_commit, savepoints_made->after_commit);
    }
    savepoints_known = false;
}

}  // namespace braxwell
