// Formatting throughput (MB/s) of brax, one thread pinned to one core, on the
// SQL corpus and on generated query-heavy, CREATE TABLE-heavy, PL/pgSQL-heavy
// and mixed scripts, each beside libpg_query's own parse of the same text to
// JSON; a table at the end gives the ratio of the two times per script (both
// passes run in turn on the same text, the fastest run of each), and
// the MB/s of 1, 10 and 100 copies of one block of statements (a time that
// grows faster than the text shows as falling MB/s). Absolute figures vary
// between machines; the ratios hold. Run: build/bench/brax_bench
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pg_query.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "braxwell/braxwell.hpp"
#include "create_table_sql.hpp"
#include "generated_sql.hpp"
#include "one_core.hpp"
#include "pg/pg_parser.hpp"
#include "plpgsql_sql.hpp"

namespace {

std::string generated_script(std::size_t target_bytes) {
    std::string script;
    for (std::size_t i = 0; script.size() < target_bytes; ++i) script += brax_bench::statement_group(std::to_string(i));
    return script;
}

// Reporting queries of the kind that fill migration and view scripts: CTEs,
// joins, subqueries, CASE, window functions, set operations and DML.
std::string query_script(std::size_t target_bytes) {
    std::string script;
    for (std::size_t i = 0; script.size() < target_bytes; ++i) {
        const std::string n = std::to_string(i);
        script += "WITH recent AS (SELECT customer_id, max(placed_at) AS last_order FROM orders_" + n +
                  " WHERE status <> 'cancelled' GROUP BY customer_id), ranked AS (SELECT c.id, c.name, r.last_order, "
                  "row_number() OVER (PARTITION BY c.region ORDER BY r.last_order DESC) AS rn FROM customers c "
                  "JOIN recent r ON r.customer_id = c.id) SELECT id, name, CASE WHEN rn = 1 THEN 'top' "
                  "WHEN rn <= 10 THEN 'high' ELSE 'other' END AS tier FROM ranked WHERE last_order > now() - "
                  "interval '30 days' ORDER BY name;\n";
        script +=
            "SELECT p.id, p.title, (SELECT count(*) FROM comments k WHERE k.post_id = p.id AND k.hidden = "
            "false) AS comment_count FROM posts p LEFT JOIN authors a ON a.id = p.author_id WHERE p.id IN "
            "(SELECT post_id FROM tags WHERE tag = 'sql" +
            n +
            "') AND coalesce(a.active, true) "
            "ORDER BY p.created_at DESC LIMIT 20 OFFSET 40;\n";
        script +=
            "SELECT a, b FROM t1 UNION ALL SELECT a, b FROM t2 WHERE b BETWEEN 1 AND 10 EXCEPT "
            "SELECT a, b FROM t3;\n";
        script +=
            "INSERT INTO daily_totals (day, total) SELECT date_trunc('day', placed_at), sum(amount) FROM "
            "orders_" +
            n + " GROUP BY 1 ON CONFLICT (day) DO UPDATE SET total = excluded.total;\n";
        script +=
            "UPDATE accounts SET balance = balance - 10, updated_at = now() FROM transfers t WHERE "
            "t.account_id = accounts.id AND t.batch = " +
            n + ";\n";
        script +=
            "DELETE FROM sessions WHERE expires_at < now() OR user_id IN (SELECT id FROM users WHERE "
            "disabled);\n\n";
    }
    return script;
}

std::string create_table_script(std::size_t target_bytes) {
    std::string script;
    for (std::size_t i = 0; script.size() < target_bytes; ++i) script += brax_bench::create_table_group(i);
    return script;
}

std::string plpgsql_script(std::size_t target_bytes) {
    std::string script;
    for (std::size_t i = 0; script.size() < target_bytes; ++i) script += brax_bench::plpgsql_group(i);
    return script;
}

std::string corpus_script() {
    std::string script;
    const std::filesystem::path dir = BRAX_BENCH_CORPUS_DIR;
    if (!std::filesystem::exists(dir)) return script;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".sql") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        script += s.str();
        script += "\n";
    }
    return script;
}

// One block of about 40 KB mixing the generated kinds, repeated `copies` times.
std::string copies_script(std::size_t copies) {
    std::string block;
    for (std::size_t i = 0; block.size() < (40 << 10); ++i) {
        block += brax_bench::statement_group(std::to_string(i));
        block += brax_bench::create_table_group(i);
        block += brax_bench::plpgsql_group(i);
    }
    std::string script;
    script.reserve(block.size() * copies);
    for (std::size_t i = 0; i < copies; ++i) script += block;
    return script;
}

enum class Script { Corpus, Queries, CreateTables, Plpgsql, Mixed };

const std::string& script_text(Script which) {
    static const std::string corpus = corpus_script();
    static const std::string queries = query_script(4 << 20);
    static const std::string create_tables = create_table_script(4 << 20);
    static const std::string plpgsql = plpgsql_script(4 << 20);
    static const std::string mixed = generated_script(4 << 20);
    switch (which) {
        case Script::Corpus:
            return corpus;
        case Script::Queries:
            return queries;
        case Script::CreateTables:
            return create_tables;
        case Script::Plpgsql:
            return plpgsql;
        case Script::Mixed:
            break;
    }
    return mixed;
}

void format_each_iteration(benchmark::State& state, const std::string& script) {
    if (script.empty()) {
        state.SkipWithError("no SQL text (corpus directory missing)");
        return;
    }
    const braxwell::FormatOptions options;
    for (auto _ : state) {
        auto result = braxwell::format_sql(script, options);
        if (!std::holds_alternative<braxwell::FormatOutput>(result)) {
            state.SkipWithError(
                braxwell::display_validation_error(std::get<braxwell::ValidationError>(result)).c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

void BM_Brax(benchmark::State& state, Script which) { format_each_iteration(state, script_text(which)); }

// The routine statements of the PL/pgSQL-heavy script, each ending "$$;".
const std::vector<std::string>& routine_statements() {
    static const std::vector<std::string> statements = [] {
        std::vector<std::string> out;
        const std::string& script = script_text(Script::Plpgsql);
        std::size_t start = 0;
        for (std::size_t end = script.find("$$;\n"); end != std::string::npos; end = script.find("$$;\n", start)) {
            out.push_back(script.substr(start, end + 3 - start));
            start = end + 4;
        }
        return out;
    }();
    return statements;
}

// libpg_query's parse of the same text to its JSON trees: the statements and,
// in the PL/pgSQL-heavy script, the routines' bodies too (brax parses both).
// The bodies go to libpg_query one routine at a time, as brax gives them:
// its body parse of a whole script grows faster than the script. False when
// libpg_query rejects the text.
bool pg_query_pass(Script which) {
    const std::string& script = script_text(which);
    static const std::vector<std::string> none;
    const std::vector<std::string>& routines = which == Script::Plpgsql ? routine_statements() : none;
    PgQueryParseResult result = pg_query_parse(script.c_str());
    bool failed = result.error != nullptr;
    pg_query_free_parse_result(result);
    for (const std::string& routine : routines) {
        PgQueryPlpgsqlParseResult body_result = pg_query_parse_plpgsql(routine.c_str());
        failed = failed || body_result.error != nullptr;
        pg_query_free_plpgsql_parse_result(body_result);
    }
    return !failed;
}

void BM_PgQueryJson(benchmark::State& state, Script which) {
    const std::string& script = script_text(which);
    for (auto _ : state) {
        if (!pg_query_pass(which)) {
            state.SkipWithError("libpg_query rejects the text");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

// The statements of a script, as the parse gives them, each on its own: the
// pipeline parses a script's statements one by one.
const std::vector<std::string>& statements_of(Script which) {
    static std::vector<std::string> cache[8];
    std::vector<std::string>& out = cache[static_cast<int>(which)];
    if (out.empty()) {
        const std::string& script = script_text(which);
        braxwell::pg::ParseTrees trees;
        braxwell::pg::parse_bodies(script, {.trees = &trees});
        for (const auto& tree : trees.statements) {
            const auto start = static_cast<std::size_t>(tree.location);
            out.push_back(
                script.substr(start, tree.length > 0 ? static_cast<std::size_t>(tree.length) : std::string::npos));
        }
    }
    return out;
}

// brax's parse of each statement, with its tree built or without. False
// when a statement does not parse.
bool statement_parses(Script which, bool with_trees) {
    braxwell::pg::ParseTrees trees;
    for (const std::string& statement : statements_of(which)) {
        if (!braxwell::pg::parse_bodies(statement, {.trees = with_trees ? &trees : nullptr})) return false;
        benchmark::DoNotOptimize(trees);
    }
    return true;
}

void BM_PgParse(benchmark::State& state, Script which, bool with_trees) {
    const std::string& script = script_text(which);
    for (auto _ : state) {
        if (!statement_parses(which, with_trees)) {
            state.SkipWithError("a statement does not parse");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}

// What building the trees costs, over libpg_query's parse of the same script
// to JSON: (statements parsed with trees - without) / parse to JSON, from
// the fastest run of each of the three, run in turn.
void BM_TreeCost(benchmark::State& state, Script which) {
    const std::string& script = script_text(which);
    if (script.empty()) {
        state.SkipWithError("no SQL text (corpus directory missing)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration json = Clock::duration::max();
    Clock::duration plain = Clock::duration::max();
    Clock::duration with_trees = Clock::duration::max();
    for (auto _ : state) {
        auto start = Clock::now();
        PgQueryParseResult result = pg_query_parse(script.c_str());
        const bool failed = result.error != nullptr;
        pg_query_free_parse_result(result);
        json = std::min(json, Clock::now() - start);
        start = Clock::now();
        const bool parses = statement_parses(which, false);
        plain = std::min(plain, Clock::now() - start);
        start = Clock::now();
        const bool tree_parses = statement_parses(which, true);
        with_trees = std::min(with_trees, Clock::now() - start);
        if (failed || !parses || !tree_parses) {
            state.SkipWithError("the text does not parse");
            return;
        }
    }
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    state.counters["tree_cost"] = (seconds(with_trees) - seconds(plain)) / seconds(json);
    state.counters["parse"] = seconds(plain) / seconds(json);
}

// The two passes in turn on the same text, each timed on its own, so that
// both see the same state of the machine; the ratio is that of the fastest
// run of each, which a neighbour that slows the core for a while leaves
// alone, where two runs a few seconds apart can differ by half. Reports
// brax's time over libpg_query's.
void BM_Ratio(benchmark::State& state, Script which) {
    const std::string& script = script_text(which);
    if (script.empty()) {
        state.SkipWithError("no SQL text (corpus directory missing)");
        return;
    }
    const braxwell::FormatOptions options;
    using Clock = std::chrono::steady_clock;
    Clock::duration brax = Clock::duration::max();
    Clock::duration pg = Clock::duration::max();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!pg_query_pass(which)) {
            state.SkipWithError("libpg_query rejects the text");
            return;
        }
        const auto middle = Clock::now();
        auto result = braxwell::format_sql(script, options);
        benchmark::DoNotOptimize(result);
        brax = std::min(brax, Clock::now() - middle);
        pg = std::min(pg, middle - start);
        if (!std::holds_alternative<braxwell::FormatOutput>(result)) {
            state.SkipWithError("brax rejects the text");
            return;
        }
    }
    state.counters["ratio"] = std::chrono::duration<double>(brax).count() / std::chrono::duration<double>(pg).count();
}

void BM_Copies(benchmark::State& state) {
    const std::string script = copies_script(static_cast<std::size_t>(state.range(0)));
    format_each_iteration(state, script);
}

// Keeps the console output and notes each run's MB/s (or ratio) for the summary.
struct Rates {
    // Benchmark name, and bytes per second (BM_Ratio: brax's time over
    // libpg_query's).
    std::vector<std::pair<std::string, double>> runs;

    double find(const std::string& name) const {
        for (const auto& [run, value] : runs) {
            if (run == name) return value;
        }
        return 0;
    }
};

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(Rates& rates) : rates_(rates) {}
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            for (const char* counter : {"bytes_per_second", "ratio", "tree_cost", "parse"}) {
                const auto value = run.counters.find(counter);
                if (value == run.counters.end()) continue;
                // BM_TreeCost's two counters go by name#counter.
                const bool own = std::string_view(counter) == "tree_cost" || std::string_view(counter) == "parse";
                rates_.runs.emplace_back(own ? name + "#" + counter : name, value->second.value);
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

private:
    Rates& rates_;
};

void print_summary(const Rates& rates) {
    // The time ratio of the runs in turn is the one to go by; the ratio of
    // the two MB/s figures is shown beside it.
    std::printf("\n%-14s %12s %16s %10s %12s\n", "script", "brax MB/s", "libpg_query MB/s", "time ratio", "(of MB/s)");
    for (const char* name : {"corpus", "queries", "create_tables", "plpgsql", "mixed"}) {
        const double brax = rates.find(std::string("BM_Brax/") + name);
        const double pg = rates.find(std::string("BM_PgQueryJson/") + name);
        const double in_turn = rates.find(std::string("BM_Ratio/") + name);
        if (brax <= 0 || pg <= 0) continue;
        if (in_turn > 0) {
            std::printf("%-14s %12.2f %16.2f %9.2fx %11.2fx\n", name, brax / 1e6, pg / 1e6, in_turn, pg / brax);
        } else {
            std::printf("%-14s %12.2f %16.2f %10s %11.2fx\n", name, brax / 1e6, pg / 1e6, "-", pg / brax);
        }
    }
    std::printf("\n%-14s %16s %16s %16s\n", "script", "parse (no tree)", "tree built", "(of parse to JSON)");
    for (const char* name : {"corpus", "queries", "create_tables", "plpgsql", "mixed"}) {
        const double parse = rates.find(std::string("BM_TreeCost/") + name + "#parse");
        const double cost = rates.find(std::string("BM_TreeCost/") + name + "#tree_cost");
        if (parse > 0) std::printf("%-14s %15.2fx %15.2fx\n", name, parse, cost);
    }
    const double one = rates.find("BM_Copies/1");
    if (one > 0) {
        std::printf("\ncopies of one block: MB/s relative to one copy\n");
        for (const char* copies : {"1", "10", "100"}) {
            const double rate = rates.find(std::string("BM_Copies/") + copies);
            if (rate > 0) std::printf("%5s %10.2f MB/s %6.2f\n", copies, rate / 1e6, rate / one);
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Brax, corpus, Script::Corpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgQueryJson, corpus, Script::Corpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Brax, queries, Script::Queries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgQueryJson, queries, Script::Queries)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Brax, create_tables, Script::CreateTables)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgQueryJson, create_tables, Script::CreateTables)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Brax, plpgsql, Script::Plpgsql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgQueryJson, plpgsql, Script::Plpgsql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Brax, mixed, Script::Mixed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgQueryJson, mixed, Script::Mixed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Ratios come from the fastest of several runs in turn.
BENCHMARK_CAPTURE(BM_Ratio, corpus, Script::Corpus)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK_CAPTURE(BM_Ratio, queries, Script::Queries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Ratio, create_tables, Script::CreateTables)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Ratio, plpgsql, Script::Plpgsql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Ratio, mixed, Script::Mixed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PgParse, create_tables, Script::CreateTables, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_PgParse, create_tables_trees, Script::CreateTables, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_TreeCost, corpus, Script::Corpus)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK_CAPTURE(BM_TreeCost, queries, Script::Queries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_TreeCost, create_tables, Script::CreateTables)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_TreeCost, plpgsql, Script::Plpgsql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_TreeCost, mixed, Script::Mixed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Copies)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    brax_bench::pin_to_one_core();
    // The allocator settings of the brax command line (src/cli/main.cpp):
    // freed memory stays in the process, so that neither side of a run in
    // turn finds the other's freed pages handed back to the system.
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Rates rates;
    RateReporter reporter(rates);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_summary(rates);
    return 0;
}
