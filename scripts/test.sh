#!/usr/bin/env bash
# Builds everything and runs every test: a release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizer build reuses the libpg_query that deps.sh put in build/.
pg_root=$(pwd)/build/_deps/pg_query/usr
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAX_SANITIZE=ON \
  -DBRAX_PG_QUERY_ROOT="$pg_root"
cmake --build build-sanitize
ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
