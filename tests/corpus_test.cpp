// Real SQL (PostgreSQL's own extension scripts, and the migrations, dumps
// and PL/pgSQL libraries of public projects): every file formats, the output
// parses, formatting the output changes nothing, every comment of the input
// is in the output word for word, the output means what the input means, and
// no statement fell back because its formatted text stopped parsing. The
// files are those of tests/corpus and, when they are there, of the shared
// corpus and the real-world SQL beside the repository (files identical to
// one of tests/corpus are run once).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/meaning.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

struct CorpusFile {
    std::string name;  // unique among the cases
    fs::path path;
};

std::vector<CorpusFile> corpus_files() {
    std::vector<CorpusFile> files;
    const struct {
        const char* label;
        fs::path dir;
    } dirs[] = {
        {"", BRAX_TEST_CORPUS_DIR}, {"shared/", BRAX_TEST_SHARED_CORPUS_DIR}, {"real/", BRAX_TEST_REAL_SQL_DIR}};
    const fs::path own = BRAX_TEST_CORPUS_DIR;
    for (const auto& [label, dir] : dirs) {
        std::error_code error;
        if (!fs::is_directory(dir, error)) continue;
        std::vector<CorpusFile> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".sql") continue;
            const fs::path relative = fs::relative(entry.path(), dir);
            if (dir != own && fs::exists(own / relative) &&
                brax_test::read_file(own / relative) == brax_test::read_file(entry.path())) {
                continue;
            }
            found.push_back({label + relative.string(), entry.path()});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

void PrintTo(const CorpusFile& file, std::ostream* out) { *out << file.name; }

class Corpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(Corpus, FormatsParsesKeepsCommentsAndIsIdempotent) {
    const std::string input = brax_test::read_file(GetParam().path);
    const braxwell::FormatOptions options;
    std::vector<braxwell::Warning> warnings;
    const std::string output = brax_test::format_or_fail(input, options, &warnings);
    ASSERT_FALSE(output.starts_with("<<validation error")) << output;
    EXPECT_TRUE(brax_test::parses(output)) << "the output does not parse";
    EXPECT_EQ(brax_test::format_or_fail(output, options), output) << "formatting the output changed it";
    EXPECT_EQ(brax_test::comment_texts(output), brax_test::comment_texts(input)) << "a comment was lost or changed";
    for (const auto& warning : warnings) {
        EXPECT_NE(warning.kind, braxwell::WarningKind::InvalidOutput) << braxwell::display_warning(warning);
        EXPECT_NE(warning.kind, braxwell::WarningKind::ChangedMeaning) << braxwell::display_warning(warning);
    }
}

// Equal parse trees, statement by statement, each PL/pgSQL body as the tree
// of the PL/pgSQL parser, so a body that stops parsing or changes fails here
// (pipeline/meaning.hpp).
TEST_P(Corpus, MeansTheSame) {
    const std::string input = brax_test::read_file(GetParam().path);
    const std::string output = brax_test::format_or_fail(input, braxwell::FormatOptions{});
    EXPECT_EQ(braxwell::meaning::meaning_difference(input, output), "");
}

INSTANTIATE_TEST_SUITE_P(Extension, Corpus, ::testing::ValuesIn(corpus_files()),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace
