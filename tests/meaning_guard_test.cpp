// The guard on the meaning check's fast path: with it, every statement that
// formatting changed is compared in full as well as by its fingerprints,
// over every SQL text the tests hold (the golden cases, the corpora, the
// fuzzers' seeds). Where the fingerprints decide, the full comparison must
// agree: equal fingerprints over trees that differ are a fast rule that
// undoes more than the list of rewrites; fingerprints that tell a
// difference over trees that are the same, a false alarm. Statements the
// fingerprints leave to the full comparison are only counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "pipeline/lib.hpp"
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

// The SQL files under dir with the suffix, in order, but those that a file
// of the same name under own holds word for word; under the sanitizers one
// in BULK_DIVISOR of them.
std::vector<fs::path> files_under(const fs::path& dir, const std::string& suffix, const fs::path& own) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file() || !entry.path().string().ends_with(suffix)) continue;
        const fs::path copy = own / fs::relative(entry.path(), dir);
        if (!own.empty() && fs::exists(copy) && brax_test::read_file(copy) == brax_test::read_file(entry.path())) {
            continue;
        }
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<fs::path> sampled;
    for (std::size_t i = 0; i < files.size(); i += brax_test::BULK_DIVISOR) sampled.push_back(files[i]);
    return sampled;
}

struct Source {
    const char* name;
    fs::path dir;
    const char* suffix;
    // A fuzzer's seed that is an expression, not a script.
    bool expression = false;
    // Files held word for word here as well are read there only.
    fs::path own{};
};

class MeaningGuard : public ::testing::TestWithParam<Source> {
protected:
    void TearDown() override {
        braxwell::meaning_check_guard = nullptr;
        tally = nullptr;
        current_file = nullptr;
    }
};

void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

TEST_P(MeaningGuard, FingerprintsAgreeWithTheFullComparison) {
    const Source& source = GetParam();
    Tally counts;
    tally = &counts;
    braxwell::meaning_check_guard = guard;
    const auto files = files_under(source.dir, source.suffix, source.own);
    for (const fs::path& path : files) {
        const std::string name = fs::relative(path, source.dir).string();
        current_file = &name;
        std::string text = brax_test::read_file(path);
        if (source.expression) text = "select " + text + ";";
        (void)braxwell::format_sql(text, braxwell::FormatOptions{});
    }
    braxwell::meaning_check_guard = nullptr;
    for (const std::string& disagreement : counts.disagreements) ADD_FAILURE() << disagreement;
    std::cout << source.name << ": " << files.size() << " files, " << counts.compared
              << " changed statements compared in full, " << counts.left_to_full
              << " of them left to it by the fingerprints, " << counts.too_deep << " too deep to compare\n";
}

const Source SOURCES[] = {
    {"golden", BRAX_TEST_CASES_DIR, ".in.sql"},
    {"corpus", BRAX_TEST_CORPUS_DIR, ".sql"},
    {"shared_corpus", BRAX_TEST_SHARED_CORPUS_DIR, ".sql", false, BRAX_TEST_CORPUS_DIR},
    {"real_sql", BRAX_TEST_REAL_SQL_DIR, ".sql", false, BRAX_TEST_CORPUS_DIR},
    {"script_seeds", fs::path(BRAX_TEST_FUZZ_DIR) / "script_corpus", ""},
    {"expression_seeds", fs::path(BRAX_TEST_FUZZ_DIR) / "corpus", "", true},
};

INSTANTIATE_TEST_SUITE_P(Sources, MeaningGuard, ::testing::ValuesIn(SOURCES),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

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
