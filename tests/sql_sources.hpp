// Every SQL text the tests hold, for the tests that run over all of them:
// the golden inputs, the corpora, the real-world SQL beside the repository
// and the fuzzers' seeds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "test_support.hpp"

namespace brax_test {

struct SqlSource {
    const char* name;
    std::filesystem::path dir;
    const char* suffix;
    // A fuzzer's seed that is an expression, not a script.
    bool expression = false;
    // Files held word for word here as well are read there only.
    std::filesystem::path own{};
};

inline void PrintTo(const SqlSource& source, std::ostream* out) { *out << source.name; }

inline const SqlSource SQL_SOURCES[] = {
    {"golden", BRAX_TEST_CASES_DIR, ".in.sql"},
    {"corpus", BRAX_TEST_CORPUS_DIR, ".sql"},
    {"shared_corpus", BRAX_TEST_SHARED_CORPUS_DIR, ".sql", false, BRAX_TEST_CORPUS_DIR},
    {"real_sql", BRAX_TEST_REAL_SQL_DIR, ".sql", false, BRAX_TEST_CORPUS_DIR},
    {"script_seeds", std::filesystem::path(BRAX_TEST_FUZZ_DIR) / "script_corpus", ""},
    {"expression_seeds", std::filesystem::path(BRAX_TEST_FUZZ_DIR) / "corpus", "", true},
};

// The files of a source with its suffix, in order, but those that a file
// of the same name under its own directory holds word for word; under the
// sanitizers one in BULK_DIVISOR of them. None when its directory is not
// there (the shared corpora stand beside the repository).
inline std::vector<std::filesystem::path> sql_files(const SqlSource& source) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(source.dir, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(source.dir)) {
        if (!entry.is_regular_file() || !entry.path().string().ends_with(source.suffix)) continue;
        const fs::path copy = source.own / fs::relative(entry.path(), source.dir);
        if (!source.own.empty() && fs::exists(copy) && read_file(copy) == read_file(entry.path())) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<fs::path> sampled;
    for (std::size_t i = 0; i < files.size(); i += BULK_DIVISOR) sampled.push_back(files[i]);
    return sampled;
}

// The script a file of the source stands for: an expression seed in a
// SELECT.
inline std::string sql_script(const SqlSource& source, const std::filesystem::path& path) {
    std::string text = read_file(path);
    return source.expression ? "select " + text + ";" : text;
}

}  // namespace brax_test
