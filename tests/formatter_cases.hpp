// Tables of statements run through one formatter: the whole text it gives,
// in the notation of shown(), and every warning it records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/report.hpp"
#include "tab_notation.hpp"

namespace braxwell::testing {

struct FormatterCase {
    std::string input;
    std::string expected;  // in the notation of shown()
    std::vector<std::pair<WarningKind, std::string>> warnings;
};

template <typename Format>
void check_formatter_case(const FormatterCase& c, Format&& format) {
    auto [out, warnings] = collect_warnings([&] { return format(std::string_view(c.input)); });
    EXPECT_EQ(out, shown(c.expected)) << c.input;
    std::vector<std::pair<WarningKind, std::string>> got;
    for (const Warning& warning : warnings) got.emplace_back(warning.kind, warning.message);
    EXPECT_EQ(got, c.warnings) << c.input;
}

}  // namespace braxwell::testing
