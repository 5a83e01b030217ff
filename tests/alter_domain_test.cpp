#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "sql_ddl/alter_domain.hpp"

namespace {

using braxwell::sql_ddl::unquote_domain_value;

std::string formatted(const std::string& text) {
    const braxwell::FormatResult result = braxwell::format_sql(text, braxwell::FormatOptions{});
    const auto* output = std::get_if<braxwell::FormatOutput>(&result);
    if (output == nullptr) return "error: " + std::get<braxwell::ValidationError>(result).message;
    for (const braxwell::Warning& warning : output->warnings) ADD_FAILURE() << text << ": " << warning.message;
    return output->text;
}

// Only a double-quoted name spelling value is the placeholder; the same
// letters inside a literal, a dollar quote or a comment are data.
TEST(DomainValue, OnlyQuotedNamesAreUnquoted) {
    const std::pair<const char*, const char*> cases[] = {
        {"(\"value\" > 0)", "(value > 0)"},
        {"\"VALUE\" <> \"Value\"", "\"VALUE\" <> \"Value\""},  // no placeholder: a failing check stays one
        {"\"value\"", "value"},
        {"(\"value\" <> '\"value\"')", "(value <> '\"value\"')"},
        {"'{\"value\": 1}'", "'{\"value\": 1}'"},
        {"E'\\'\"value\"'", "E'\\'\"value\"'"},
        {"$$\"value\"$$ || $t$ \"value\" $t$", "$$\"value\"$$ || $t$ \"value\" $t$"},
        {"\"value\" /* \"value\" */ -- \"value\"", "value /* \"value\" */ -- \"value\""},
        {"\"values\" + \"val\"\"ue\" + \"\"\"value\"\"\"", "\"values\" + \"val\"\"ue\" + \"\"\"value\"\"\""},
        {"U&\"value\"", "U&\"value\""},  // the prefix would be left on its own
        {"x.\"value\"", "x.value"},
        {"\"value\"(\"value\")", "value(value)"},
        {"\"value", "\"value"},  // never closed
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(unquote_domain_value(text), expected) << text;
}

// The placeholder written "value" or value reads the same to the server, so
// both spellings give one output, and that output formats to itself. The
// quoted name is two bytes longer and a name where the bare word is a
// keyword: a layout chosen on the written spelling came out otherwise on
// its second run (a long prefix operator before it, a line near its limit).
TEST(DomainValue, BothSpellingsGiveOneOutputThatFormatsToItself) {
    const char* const expressions[] = {
        "====================================VALUE <> 'x'",
        "VALUE <> '\"value\"' AND ====================================VALUE <> 'x' AND VALUE <> 'yyyyyyyyyy'",
        "@-VALUE > 1 AND ~VALUE > 2 AND -VALUE < 3",
        "VALUE IS NOT NULL AND length(VALUE) BETWEEN 1 AND 200 AND VALUE !~ '^[[:space:]]' AND VALUE !~ '[[:space:]]$'",
        "VALUE::text LIKE 'a%' OR VALUE IN ('abcdefghijklmnopqrstuvwxyz', 'bcdefghijklmnopqrstuvwxyz', 'zyxwvu')",
        "VALUE ? 'k' AND VALUE -> 'k' IS NOT NULL",
    };
    const std::pair<const char*, const char*> shapes[] = {
        {"create domain d as text check (", ");"},
        {"create domain d as text not null default 'a' constraint c check (", ");"},
        {"alter domain d add check (", ");"},
        {"alter domain d add constraint c check (", ") not valid;"},
    };
    for (const auto& [head, tail] : shapes) {
        for (const char* expression : expressions) {
            std::string bare = std::string(head) + expression + tail;
            std::string quoted = bare;
            for (std::size_t at = quoted.find("VALUE"); at != std::string::npos; at = quoted.find("VALUE", at)) {
                quoted.replace(at, 5, "\"value\"");
            }
            const std::string output = formatted(bare);
            EXPECT_EQ(formatted(quoted), output) << quoted;
            EXPECT_EQ(formatted(output), output) << bare;
        }
    }
    const std::string set_default = formatted("alter domain d set default ====================================VALUE;");
    EXPECT_EQ(formatted("alter domain d set default ====================================\"value\";"), set_default);
}

}  // namespace
