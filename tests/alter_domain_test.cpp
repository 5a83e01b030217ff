#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sql_ddl/alter_domain.hpp"

namespace {

using braxwell::sql_ddl::unquote_domain_value;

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

}  // namespace
