// Real SQL (PostgreSQL's own extension scripts): every file formats, the
// output parses and means what the input means, formatting the output
// changes nothing, and no statement fell back because its formatted text
// stopped parsing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "same_meaning.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    const fs::path dir = BRAX_TEST_CORPUS_DIR;
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".sql")
            files.push_back(fs::relative(entry.path(), dir).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, FormatsParsesAndIsIdempotent) {
    const std::string input = brax_test::read_file(fs::path(BRAX_TEST_CORPUS_DIR) / GetParam());
    const braxwell::FormatOptions options;
    std::vector<braxwell::Warning> warnings;
    const std::string output = brax_test::format_or_fail(input, options, &warnings);
    ASSERT_FALSE(output.starts_with("<<validation error")) << output;
    EXPECT_TRUE(brax_test::parses(output)) << "the output does not parse";
    EXPECT_EQ(brax_test::format_or_fail(output, options), output) << "formatting the output changed it";
    for (const auto& warning : warnings) {
        EXPECT_NE(warning.kind, braxwell::WarningKind::InvalidOutput) << braxwell::display_warning(warning);
    }
}

// Equal parse trees, statement by statement (same_meaning.hpp).
TEST_P(Corpus, MeansTheSame) {
    const std::string input = brax_test::read_file(fs::path(BRAX_TEST_CORPUS_DIR) / GetParam());
    const std::string output = brax_test::format_or_fail(input, braxwell::FormatOptions{});
    EXPECT_EQ(brax_test::meaning::meaning_difference(input, output), "");
}

INSTANTIATE_TEST_SUITE_P(Extension, Corpus, ::testing::ValuesIn(corpus_files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
