// How the server reads a plain string constant where a statement stands,
// followed through a script: standard_conforming_strings.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxwell {

// How the server reads a plain string constant ('...') where a statement
// stands: as written (standard_conforming_strings on, the default), with
// backslash escapes as in E'...' (off), or either, as far as the script
// tells (a set_config call, SET LOCAL, a SET in a routine or DO body, a
// transaction that may roll a SET back).
enum class StringReading : std::uint8_t { Standard, Escape, Unknown };

// The setting followed through a script, statement by statement: the one
// place that reads the statements that change it.
struct StringSetting {
    StringReading reading = StringReading::Standard;
    // In a transaction block: the reading at its start, and whether it
    // changed since (a ROLLBACK undoes a SET).
    bool in_block = false;
    bool changed_in_block = false;
    StringReading at_block_start = StringReading::Standard;

    // The reading after the statement has run.
    void after(std::string_view statement);
};

// Whether a script names standard_conforming_strings anywhere: only then can
// the reading change in it.
bool mentions_string_setting(std::string_view script);

// Whether the statement reads the same under either setting: nothing in it
// that the server would read otherwise (scan.hpp's reads_alike_with_escapes,
// every string counted in a routine definition or DO, whose body is read
// again when it runs).
bool reads_alike_either_way(std::string_view statement);

}  // namespace braxwell
