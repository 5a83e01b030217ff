// The guard on the meaning check's fast path: with it, every statement that
// formatting changed is compared in full as well as by its fingerprints,
// over every SQL text the tests hold (the golden cases, the corpora, the
// fuzzers' seeds). Where the fingerprints decide, the full comparison must
// agree: equal fingerprints over trees that differ are a fast rule that
// undoes more than the list of rewrites; fingerprints that tell a
// difference over trees that are the same, a false alarm. Statements the
// fingerprints leave to the full comparison are only counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "pipeline/lib.hpp"
#include "sql_sources.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

struct Tally {
    std::size_t compared = 0;
    std::size_t left_to_full = 0;
    std::size_t too_deep = 0;
    std::vector<std::string> disagreements;
};

Tally* tally = nullptr;
const std::string* current_file = nullptr;

void guard(const braxwell::MeaningCheckCase& checked) {
    ++tally->compared;
    if (!checked.full) ++tally->too_deep;
    if (!checked.fingerprints) {
        ++tally->left_to_full;
        return;
    }
    if (checked.full && *checked.full != *checked.fingerprints) {
        tally->disagreements.push_back(*current_file + ", statement " + std::to_string(checked.statement + 1) +
                                       ": fingerprints say " + (*checked.fingerprints ? "same" : "different") +
                                       ", the trees " + (*checked.full ? "same" : "different") + ", in:\n" +
                                       std::string(checked.written.substr(0, 400)));
    }
}

class MeaningGuard : public ::testing::TestWithParam<brax_test::SqlSource> {
protected:
    void TearDown() override {
        braxwell::meaning_check_guard = nullptr;
        tally = nullptr;
        current_file = nullptr;
    }
};

TEST_P(MeaningGuard, FingerprintsAgreeWithTheFullComparison) {
    const brax_test::SqlSource& source = GetParam();
    Tally counts;
    tally = &counts;
    braxwell::meaning_check_guard = guard;
    const auto files = brax_test::sql_files(source);
    for (const fs::path& path : files) {
        const std::string name = fs::relative(path, source.dir).string();
        current_file = &name;
        (void)braxwell::format_sql(brax_test::sql_script(source, path), braxwell::FormatOptions{});
    }
    braxwell::meaning_check_guard = nullptr;
    for (const std::string& disagreement : counts.disagreements) ADD_FAILURE() << disagreement;
    std::cout << source.name << ": " << files.size() << " files, " << counts.compared
              << " changed statements compared in full, " << counts.left_to_full
              << " of them left to it by the fingerprints, " << counts.too_deep << " too deep to compare\n";
}

INSTANTIATE_TEST_SUITE_P(Sources, MeaningGuard, ::testing::ValuesIn(brax_test::SQL_SOURCES),
                         [](const ::testing::TestParamInfo<brax_test::SqlSource>& info) {
                             return std::string(info.param.name);
                         });

// The guard sees a fast rule that undoes more than the list: a statement
// whose fingerprints equal those of one that means something else.
TEST(MeaningGuardItself, SeesFingerprintsThatSayTheSameOverDifferentTrees) {
    Tally counts;
    tally = &counts;
    const std::string name = "case";
    current_file = &name;
    guard(braxwell::MeaningCheckCase{"select 1;", "select 2;", 0, true, false});
    guard(braxwell::MeaningCheckCase{"select 1;", "select  1;", 0, std::nullopt, true});
    tally = nullptr;
    current_file = nullptr;
    EXPECT_EQ(counts.disagreements.size(), 1U);
    EXPECT_EQ(counts.left_to_full, 1U);
}

}  // namespace
