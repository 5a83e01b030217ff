// Golden cases: tests/cases/NAME.in.sql formats to exactly NAME.out.sql,
// through the library and through the brax binary. An optional NAME.args
// holds command-line flags for the case. Every expected output is formatted
// again to itself, and parses whenever the input does; without validation,
// every statement the parser rejects comes out with all its tokens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

struct GoldenCase {
    std::string name;
    fs::path input;
    fs::path expected;
    std::string args;
};

std::vector<GoldenCase> golden_cases() {
    std::vector<GoldenCase> cases;
    const fs::path dir = BRAX_TEST_CASES_DIR;
    if (!fs::exists(dir)) return cases;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = ".in.sql";
        if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
        const std::string stem = file.substr(0, file.size() - suffix.size());
        GoldenCase c;
        c.name = fs::relative(entry.path().parent_path() / stem, dir).string();
        c.input = entry.path();
        c.expected = entry.path().parent_path() / (stem + ".out.sql");
        const fs::path args = entry.path().parent_path() / (stem + ".args");
        if (fs::exists(args)) {
            c.args = brax_test::read_file(args);
            while (!c.args.empty() && (c.args.back() == '\n' || c.args.back() == ' ')) c.args.pop_back();
        }
        cases.push_back(std::move(c));
    }
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return cases;
}

braxwell::FormatOptions options_from_args(const std::string& args) {
    braxwell::FormatOptions options;
    std::istringstream words(args);
    std::string word;
    while (words >> word) {
        if (word == "--preserve-body") options.preserve_body = true;
        else if (word == "--strip-or-replace") options.strip_or_replace = true;
        else if (word == "--strip-comments") options.strip_comments = true;
        else if (word == "--no-validate") options.no_validate = true;
        else ADD_FAILURE() << "unknown flag in case arguments: " << word;
    }
    return options;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, FormatsToExpectedIdempotentAndValid) {
    const GoldenCase& c = GetParam();
    ASSERT_TRUE(fs::exists(c.expected)) << "missing " << c.expected;
    const std::string input = brax_test::read_file(c.input);
    const std::string expected = brax_test::read_file(c.expected);
    const braxwell::FormatOptions options = options_from_args(c.args);

    EXPECT_EQ(brax_test::format_or_fail(input, options), expected);
    EXPECT_EQ(brax_test::format_or_fail(expected, options), expected) << "formatting the output changed it";
    if (brax_test::parses(input)) {
        EXPECT_TRUE(brax_test::parses(expected)) << "the output no longer parses";
    }
    if (options.no_validate) {
        const auto lost = brax_test::lost_unparsable_statement(input, expected);
        EXPECT_FALSE(lost) << "a statement the parser rejects lost or gained tokens: " << lost.value_or("");
    }

    std::string out, err;
    const int status = brax_test::run_command(std::string(BRAX_BINARY) + " " + c.args, input, out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, expected) << "brax binary output differs";
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
