// How brax's own reading of deeply nested block comments and long runs of
// operator characters grows with their depth and length (1k, 10k and 100k):
// the passes over the text that every statement goes through (the
// tokenizer, statement splitting, taking comments out and putting them
// back, the walks of the scanner, the line tracker of multi-line literals)
// on statements that hold such a comment or run, and the whole of
// format_sql without validation on a script that is such a comment alone,
// which never reaches libpg_query. A statement around the comment is not
// formatted whole here: its parse by libpg_query takes time that grows with
// the square of the depth, which is not brax's own share.
//
// Each shape reports its MB/s at every depth, which stays level when the
// time grows linearly, and the fit of its times to a linear order (BigO and
// RMS, a small RMS being a good fit). Run: build/bench/brax_scan_bench
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "layout/layout.hpp"
#include "one_core.hpp"
#include "text/comments.hpp"
#include "text/scan.hpp"
#include "text/sql_statement.hpp"
#include "text/token.hpp"

namespace {

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// A comment nested `depth` deep, its markers written without blanks.
std::string nested(std::size_t depth) { return repeat("/*", depth) + repeat("*/", depth); }
// The same with a blank after every marker.
std::string nested_with_blanks(std::size_t depth) { return repeat("/* ", depth) + repeat("*/ ", depth); }
// Opened `depth` deep and never closed.
std::string unclosed(std::size_t depth) { return repeat("/*", depth); }

enum class Shape { Nested, NestedWithBlanks, Unclosed, AfterOperator, SignRun, PlpgsqlBody };

// A statement that holds the shape, `depth` deep or long.
std::string statement(Shape shape, std::size_t depth) {
    switch (shape) {
        case Shape::Nested:
            return "select 1 " + nested(depth) + " ;\n";
        case Shape::NestedWithBlanks:
            return "select 1 " + nested_with_blanks(depth) + " ;\n";
        case Shape::Unclosed:
            return "select 1 " + unclosed(depth) + "\n";
        case Shape::AfterOperator:
            return "select 1 +" + nested(depth) + " 2;\n";
        case Shape::SignRun:
            return "select 1 " + repeat("+-", depth / 2) + " 2;\n";
        case Shape::PlpgsqlBody:
            break;
    }
    // The body of a PL/pgSQL routine, which the PL/pgSQL engine reads on
    // its own: in the whole statement it is one dollar quote.
    return "begin\n\treturn 1 " + nested(depth) + ";\nend\n";
}

// Every pass over the text that brax makes of its own on a statement,
// once each.
std::size_t scan_passes(const std::string& text) {
    std::size_t seen = 0;
    seen += braxwell::tokenize(text).size();
    seen += braxwell::tokenize_without_whitespace(text).size();
    seen += braxwell::split_statements(text).size();
    const std::string stripped = braxwell::strip_comments(text);
    seen += braxwell::restore_comments(text, stripped).size();
    seen += braxwell::collapse_whitespace(text).size();
    seen += braxwell::find_top_level_keyword(text, "from").value_or(0);
    seen += braxwell::ends_in_open_segment(text) ? 1 : 0;
    seen += braxwell::count_lines_outside_literals(text, text.size());
    return seen;
}

void BM_ScanPasses(benchmark::State& state, Shape shape) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string text = statement(shape, depth);
    for (auto _ : state) benchmark::DoNotOptimize(scan_passes(text));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

enum class Script { Nested, NestedWithBlanks, Unclosed };

void BM_FormatComment(benchmark::State& state, Script which) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string text = which == Script::Nested             ? nested(depth) + "\n"
                             : which == Script::NestedWithBlanks ? nested_with_blanks(depth) + "\n"
                                                                 : unclosed(depth) + "\n";
    braxwell::FormatOptions options;
    options.no_validate = true;
    for (auto _ : state) {
        auto result = braxwell::format_sql(text, options);
        if (!std::holds_alternative<braxwell::FormatOutput>(result)) {
            state.SkipWithError("brax rejects the text");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void depths(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ScanPasses, nested, Shape::Nested)->Apply(depths);
BENCHMARK_CAPTURE(BM_ScanPasses, nested_with_blanks, Shape::NestedWithBlanks)->Apply(depths);
BENCHMARK_CAPTURE(BM_ScanPasses, unclosed, Shape::Unclosed)->Apply(depths);
BENCHMARK_CAPTURE(BM_ScanPasses, after_operator, Shape::AfterOperator)->Apply(depths);
BENCHMARK_CAPTURE(BM_ScanPasses, sign_run, Shape::SignRun)->Apply(depths);
BENCHMARK_CAPTURE(BM_ScanPasses, plpgsql_body, Shape::PlpgsqlBody)->Apply(depths);
BENCHMARK_CAPTURE(BM_FormatComment, nested, Script::Nested)->Apply(depths);
BENCHMARK_CAPTURE(BM_FormatComment, nested_with_blanks, Script::NestedWithBlanks)->Apply(depths);
BENCHMARK_CAPTURE(BM_FormatComment, unclosed, Script::Unclosed)->Apply(depths);

int main(int argc, char** argv) {
    brax_bench::pin_to_one_core();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
