#!/usr/bin/env bash
# Builds everything and runs every test: the source layout and layering
# checks, a release build of brax and the benchmarks with the command line's
# tests and the mutation test of the meaning check, short libFuzzer runs of
# the expression engine and of whole scripts, the whole test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the command line's
# tests under ThreadSanitizer. Warnings are errors throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The golden cases only compare here: their expected files are rewritten
# only by a maintainer's own run (tests/golden_test.cpp).
unset BRAX_UPDATE_GOLDEN

scripts/deps.sh build

# The sources keep the one layout of .clang-format (tables opt out with
# "clang-format off"), and every include points down the library's layers.
find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 clang-format --dry-run --Werror
scripts/check_layers.sh
# The release build: the brax that users run, the benchmarks (built, not
# run), the command line's tests against that brax, and the mutation test
# of the meaning check over every SQL text the tests hold. The whole suite
# runs once, in the sanitizer build below, which keeps a CI run on two
# cores within its time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAX_WERROR=ON
cmake --build build --target brax brax_bench brax_dir_bench brax_cli_tests brax_mutation_tests
build/tests/brax_cli_tests --gtest_brief=1
build/tests/brax_mutation_tests --gtest_brief=1

# The other builds reuse the libpg_query that deps.sh put in build/.
pg_root=$(pwd)/build/_deps/pg_query/usr
# The one known leak of libpg_query and the one known report of rapidjson's
# header are not reported (see the files); any other report stops the run.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$(pwd)/tests/ubsan.supp"

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer
# serves the fuzzers and the second run of the whole test suite. -O1 with
# line tables only: reports keep their file and line, and the build takes
# about half the time of -O2 with full debug information.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBRAX_WERROR=ON -DBRAX_SANITIZE=ON -DBRAX_FUZZ=ON -DBRAX_BENCH=OFF \
  -DBRAX_TEST_SHARDS=16 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DBRAX_PG_QUERY_ROOT="$pg_root"
cmake --build build-sanitize

# Short fuzzing runs (clang's libFuzzer) with a fixed seed and number of runs:
# the expression engine on any bytes, and whole scripts through the formatter,
# which must keep every statement valid and format its own output to itself
# (and, without validation, keep every token of what the parser rejects).
# The seed files go in by name, sorted, into an empty corpus directory, so the
# run does not depend on the order in which a file system lists a directory
# and every machine mutates the same inputs the same way.
run_fuzzer() {  # name, runs, seed files...
  local name=$1 runs=$2 work
  shift 2
  work=$(mktemp -d)
  mkdir "$work/corpus"
  printf '%s\n' "$@" | LC_ALL=C sort | paste -sd, - > "$work/seeds"
  if ! "build-sanitize/$name" -seed=1 -runs="$runs" -timeout=10 -rss_limit_mb=4096 -max_len=4096 \
       -seed_inputs="@$work/seeds" -artifact_prefix="build-sanitize/$name-" "$work/corpus" \
       > "build-sanitize/$name.log" 2>&1; then
    tail -n 40 "build-sanitize/$name.log"
    echo "fuzzing $name found a failure (input saved under build-sanitize/)"
    exit 1
  fi
  rm -rf "$work"
  echo "fuzzing $name: $runs runs, no failure"
}
# The two fuzzers run side by side: each takes one core.
run_fuzzer expression_fuzz "${BRAX_FUZZ_RUNS:-60000}" fuzz/corpus/* &
expression_fuzzer=$!
# The golden inputs seed the script fuzzer, with statements of its own. Its
# inputs that begin with byte 0x01 are formatted without validation, in full
# rather than rejected by the parser at once; the number of runs keeps the
# run at about two minutes.
run_fuzzer script_fuzz "${BRAX_SCRIPT_FUZZ_RUNS:-25000}" fuzz/script_corpus/* tests/cases/*/*.in.sql &
script_fuzzer=$!
fuzzers_failed=0
wait "$expression_fuzzer" || fuzzers_failed=1
wait "$script_fuzzer" || fuzzers_failed=1
if ((fuzzers_failed)); then exit 1; fi

ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The directory mode's threads and the in-place writes under
# ThreadSanitizer: only brax and its command-line tests are built.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAX_TSAN=ON -DBRAX_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DBRAX_PG_QUERY_ROOT="$pg_root"
cmake --build build-tsan --target brax brax_cli_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  build-tsan/tests/brax_cli_tests --gtest_filter='CliDir*:CliSafety*:CliInPlace*'
