// The actions of ALTER FUNCTION, PROCEDURE and ROUTINE: the SET TIME ZONE
// zone taken whole, and what is left incomplete declined as a whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sql_ddl/alter_routine.hpp"
#include "tab_notation.hpp"
#include "text/token.hpp"

namespace braxwell {
namespace {

using braxwell::testing::shown;

std::optional<std::string> actions(std::string_view text) {
    const std::vector<Token> tokens = tokenize_without_whitespace(text);
    return format_alter_routine_actions(non_whitespace_token_refs(tokens), text);
}

TEST(AlterRoutineActions, TimeZoneTakesItsWholeZone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"SET TIME ZONE 'UTC' STABLE", "⇥stable↵⇥set⇥⇥time zone 'UTC'"},
        {"SET TIME ZONE + 2 RESET TIME ZONE", "⇥set⇥⇥time zone +2↵⇥reset⇥⇥time zone"},
        {"SET TIME ZONE INTERVAL (2) '1:00' COST 1", "⇥cost⇥⇥1↵⇥set⇥⇥time zone interval(2) '1:00'"},
        {"SET TIME ZONE INTERVAL '1' HOUR TO MINUTE SET work_mem = 1",
         "⇥set⇥⇥time zone interval '1' hour to minute↵⇥set⇥⇥\"work_mem\"↵⇥⇥to⇥1"},
        {"SET TIME ZONE LOCAL", "⇥set⇥⇥time zone local"},
    };
    for (const auto& c : cases) EXPECT_EQ(actions(c.in), std::optional<std::string>(shown(c.out))) << c.in;
}

TEST(AlterRoutineActions, IncompleteTimeZoneIsDeclined) {
    const char* const cases[] = {
        "SET TIME ZONE",
        "SET TIME ZONE INTERVAL",
        "SET TIME ZONE INTERVAL (2 '1:00'",
        "SET TIME ZONE INTERVAL '1' HOUR TO",  // TO is no action
        "SET TIME ZONE 'a', 'b'",              // a zone is one value
        "SET \"time\" zone 'UTC'",             // a quoted name is no phrase
    };
    for (const char* text : cases) EXPECT_EQ(actions(text), std::nullopt) << text;
}

}  // namespace
}  // namespace braxwell
