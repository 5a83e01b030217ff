// What SQL text does to standard_conforming_strings, as the session model
// of string_setting.cpp reads it: the setting's names, the values a SET
// gives it, where text names it or only reads it, what a routine
// definition's own SET clause gives its body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"
#include "text/string_setting.hpp"
#include "text/token.hpp"
#include "text/token_predicates.hpp"

namespace braxwell::setting_text {

inline constexpr std::string_view STRING_SETTING = "standard_conforming_strings";

inline constexpr std::string_view SET_CONFIG = "set_config";

// A view whose update rule calls set_config for each row it updates.
inline constexpr std::string_view PG_SETTINGS = "pg_settings";

// Whether the text spells the name (in any case) where its first
// underscore stands at the position given. Both names hold "_c" or "_s"
// there: most underscores of a script are told apart by the byte after.
inline bool names_at_underscore(std::string_view text, std::size_t underscore, std::string_view name) {
    const std::size_t at = name.find('_');
    if (underscore + 1 >= text.size() || ascii_lower(text[underscore + 1]) != name[at + 1]) return false;
    return underscore >= at && text.size() - (underscore - at) >= name.size() &&
           ascii_iequals(text.substr(underscore - at, name.size()), name);
}

inline constexpr std::string_view CURRENT_SETTING = "current_setting";

// How deep string constants inside string constants (a body that executes
// a string) are read as SQL; deeper ones count as naming the setting.
inline constexpr int STRING_DEPTH = 3;

// The reading a SET of the setting gives, from its value token: a word, a
// quoted name, a string constant without escapes (plain, E'', U&'', or
// dollar quoted) or an unsigned integer that is a boolean, or DEFAULT (the
// session's default); nothing for any other value (a string with a
// backslash, a psql variable, ...), which the script does not tell.
std::optional<StringReading> set_value_reading(std::string_view statement, const Token& value,
                                               StringReading session_default);

inline bool word_is(const std::vector<Token>& tokens, std::size_t i, std::string_view word) {
    return i < tokens.size() && is_word_token(tokens[i]) && ascii_iequals(tokens[i].text, word);
}

inline std::string_view written_of(std::string_view text, const Token& token) {
    return text.substr(token.start, token.end - token.start);
}

// A U&"..." name, which brax does not read.
inline bool is_unicode_name(std::string_view written) {
    return written.size() > 2 && ascii_iequals(written.substr(0, 3), "u&\"");
}

// Whether written text names the setting or set_config, or holds a name
// that may be either.
bool names_setting(std::string_view written);

// What a byte pass finds in a text that may change the setting: changes
// (it names the setting, reaches set_config otherwise than with a constant
// naming another setting, names pg_settings, a function that runs a query
// text, a U&"" name or U&'' string, an EXECUTE (but a trigger's, or one in
// a line comment), a LANGUAGE that is not sql, plpgsql, c or internal where
// a routine's clause, body or end follows its name (not in a line comment,
// nor prose), a psql command that connects, sets the environment, runs a
// file or what a query gives), a backslash that may be an escape spelling
// a name, whether it interpolates a psql variable, and whether it sets one
// (\set, \gset, \getenv, \prompt).
struct TextRoutes {
    bool changes = false;
    // A backslash that may be an escape spelling a name in a string: a
    // route only where the string runs (a routine's or a DO's body).
    bool escapes = false;
    bool uses_variable = false;
    bool sets_variable = false;
};
TextRoutes text_routes(std::string_view text);

// Whether a string constant of the statement itself (no dollar quote) holds
// a backslash: only such a body is read with its escapes where it is
// defined, and may so spell a name. Escapes in a dollar-quoted body are
// read only where it runs, and there only a route that it holds anyway
// (set_config, EXECUTE, an UPDATE of pg_settings) could take a name
// spelled so.
bool holds_escaped_string(std::string_view statement);

// Whether what a query gives may be text that changes the setting where
// psql runs it: it holds a route otherwise than as what SHOW or
// current_setting read.
bool may_give_setting_text(std::string_view query, StringReading reading);

// Whether a routine's or DO's text may hold a RESET ALL, told from its
// bytes: the word RESET followed by ALL, or by a comment.
bool resets_all_at_bytes(std::string_view text);

// Whether a routine's or DO's text holds an EXECUTE followed by a word (a
// format() call, a variable, ...): SQL built as it runs, told without
// reading its tokens. Where the word stands in a string or a comment the
// answer only keeps more than it must.
bool builds_sql_at_bytes(std::string_view text);

// Whether the text after set_config (at after, the end of its name) is a
// call whose first argument is a string constant naming another setting.
bool sets_another_at(std::string_view text, std::size_t after);

// Whether the language named so may run SQL that brax does not read: any
// but sql, plpgsql (whose dynamic SQL is its EXECUTE), c and internal.
bool runs_unread_sql(std::string_view language);

// Whether a psql variable's value (as \set gives it) may change the
// setting or the transaction block where it stands in SQL: it may where it
// holds a route of text_routes, a ";" (psql reads a statement of its own
// in it), or a word that begins a statement that does (BEGIN, COMMIT, SET,
// RESET, ...).
bool variable_value_may_change(std::string_view value);

// The names of the psql variables a token interpolates (:name, :"name",
// :'name'; not :{?name}, which only tests one).
std::vector<std::string_view> interpolated_variables(std::string_view written);

// Whether the token at i is where SET or RESET (SESSION or LOCAL) names a
// setting.
bool setting_name_at(const std::vector<Token>& tokens, std::size_t i);

// A setting's name that brax cannot read there: a psql variable (its value
// is psql's) or a U&"" name.
bool unreadable_name_at(std::string_view text, const std::vector<Token>& tokens, std::size_t i);

// Whether the token at i is a call of the function named so (any schema).
bool calls(const std::vector<Token>& tokens, std::size_t i, std::string_view name);

// Whether the token at i calls a function (a name before a bracket).
bool is_call(std::string_view text, const std::vector<Token>& tokens, std::size_t i);

// A set_config call at i whose first argument is a plain string constant
// naming another setting: it cannot change this one.
bool sets_another(std::string_view text, const std::vector<Token>& tokens, std::size_t i);

// The text of a string constant, as SQL that may run (a body): dollar
// quoted, or a plain string without backslashes (its doubled quotes made
// one); nothing for any other.
std::optional<std::string> string_text(std::string_view written, const Token& token);

// What SQL text may do to the setting where it runs: nothing, SET LOCAL it
// (it lasts to the end of the transaction), set it back to the session's
// default (RESET ALL, a RESET of it or a SET of it TO DEFAULT, a statement
// of a body or of SQL that EXECUTE runs), or change it otherwise.
enum class Touch : std::uint8_t { None, Local, Resets, Changes };

// How the text, with its code tokens, touches the setting: a name of it,
// or of set_config, or a name that brax cannot read, changes it, but where
// it only reads it (current_setting's argument, a column named set_config,
// a set_config call naming another setting), where it is a SET LOCAL
// (Local), where a statement of a body resets it (Resets), and where skip
// says so (a routine's SET clause). So does SQL built as it runs (an
// EXECUTE in a routine's or DO's body, in_body below the top: first in its
// text EXECUTE runs a prepared statement, and a trigger's EXECUTE FUNCTION
// names one; a function that runs a query text, anywhere, given anything
// but string constants, or named otherwise than in a call), a routine or DO
// in a language whose code may run SQL brax does not read, and a write to
// pg_settings (a statement or definition that names it and holds an
// UPDATE, or a view or rule over it, through which one may be updated). A
// string constant (one continued over line breaks, its pieces joined) is
// read as SQL that may run (a body, a text that EXECUTE or a function runs)
// where strings_run, to a depth (an E'' string with its escapes resolved, a
// U&'' one not read: it changes); elsewhere it is a value. What EXECUTE
// runs is read as a body is.
Touch touches(std::string_view text, const std::vector<Token>& tokens, bool strings_run, int depth,
              const std::vector<bool>* skip = nullptr, bool in_body = false);

// The tokens of a CREATE FUNCTION or PROCEDURE up to its body written in
// SQL (RETURN or BEGIN ATOMIC), which the statement reads itself: the rest
// are its options, among them AS and its body as a string.
std::size_t routine_options_end(const std::vector<Token>& tokens);

// The tokens of a routine definition's or ALTER's SET clauses of a setting
// brax may not read as another (SET name ..., among its options).
std::vector<bool> routine_clause_names(std::string_view text, const std::vector<Token>& tokens);

// The reading that a routine definition's own SET clause of the setting
// gives its body, where it has one (the last, as the server keeps it);
// FROM CURRENT takes the reading where it is defined, TO DEFAULT is none.
std::optional<StringReading> routine_clause_reading(std::string_view text, const std::vector<Token>& tokens,
                                                    StringReading defined_under);

// Statements that run what they hold at once and keep none of it: naming
// the setting, they may change it now (or a default), not later.
bool runs_at_once(std::string_view first, std::string_view second);

bool is_routine_alter(std::string_view first, std::string_view second);

}  // namespace braxwell::setting_text
