// Formatting throughput (MB/s) on a large generated script, on a generated
// query-heavy script, on generated CREATE TABLE-heavy schema files and on
// the extension-script corpus. Run: build/bench/brax_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "braxwell/braxwell.hpp"
#include "create_table_sql.hpp"
#include "generated_sql.hpp"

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

std::string corpus_script() {
    std::string script;
    const std::filesystem::path dir = BRAX_BENCH_CORPUS_DIR;
    if (!std::filesystem::exists(dir)) return script;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".sql") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        script += s.str();
        script += "\n";
    }
    return script;
}

void run(benchmark::State& state, const std::string& script) {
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

void BM_GeneratedScript(benchmark::State& state) {
    static const std::string script = generated_script(4 << 20);
    run(state, script);
}

void BM_QueryScript(benchmark::State& state) {
    static const std::string script = query_script(4 << 20);
    run(state, script);
}

void BM_CreateTableScript(benchmark::State& state) {
    static const std::string script = create_table_script(4 << 20);
    run(state, script);
}

void BM_ExtensionCorpus(benchmark::State& state) {
    static const std::string script = corpus_script();
    run(state, script);
}

}  // namespace

BENCHMARK(BM_GeneratedScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CreateTableScript)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtensionCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
