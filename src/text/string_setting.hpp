// How the server reads a plain string constant where a statement stands,
// followed through a script: standard_conforming_strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/psql_commands.hpp"

namespace braxwell {

// How the server reads a plain string constant ('...') where a statement
// stands: as written (standard_conforming_strings on, the default), with
// backslash escapes as in E'...' (off), or either, as far as the script
// tells.
enum class StringReading : std::uint8_t { Standard, Escape, Unknown };

// The session that runs a script, as far as the script tells what the
// setting is in it; the one place that reads the statements and psql
// commands that change it. See string_setting.cpp for what is assumed.
struct StringSetting {
    // Whether a transaction block is open: surely not, surely, or maybe.
    enum class Block : std::uint8_t { None, Open, Unknown };

    StringReading reading = StringReading::Standard;
    Block block = Block::None;
    // The reading when the open block began: a ROLLBACK returns to it.
    StringReading at_block_start = StringReading::Standard;
    // psql's \if blocks open around the statement: which branch runs the
    // text does not tell.
    std::size_t branches = 0;
    // The script may have changed the default a new session starts with
    // (ALTER DATABASE, ROLE or SYSTEM, or a statement not followed).
    bool defaults_changed = false;
    // psql's AUTOCOMMIT may be off: psql opens transactions itself, which a
    // ROLLBACK or an error undoes.
    bool autocommit_may_be_off = false;

    // The reading after a piece of the script (a statement, with the psql
    // commands that end its line) has run, where psql runs it as runs says.
    void after(std::string_view piece, Runs runs = Runs::Yes);

private:
    // The reading after SQL that psql sends alone (no psql command on its
    // line) or not.
    void statement(std::string_view sql, bool alone);
};

// Either of two readings: the one, where both are the same.
StringReading either_reading(StringReading a, StringReading b);

// Whether a script names standard_conforming_strings or set_config
// anywhere: only then can the reading change in it.
bool mentions_string_setting(std::string_view script);

// Whether the statement reads the same under either setting: nothing in it
// that the server would read otherwise (scan.hpp's reads_alike_with_escapes,
// every string counted in a routine definition or DO, whose body is read
// again when it runs).
bool reads_alike_either_way(std::string_view statement);

// Whether psql cuts the text alike either way: each string constant, quoted
// name, dollar quote and comment in it begins and ends at the same place
// whether a plain string takes backslash escapes or not.
bool cuts_alike_either_way(std::string_view text);

}  // namespace braxwell
