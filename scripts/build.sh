#!/usr/bin/env bash
# Installs what is missing, builds brax in build/, and formats a sample.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
echo "--- build/brax < samples/sample.sql"
build/brax < samples/sample.sql
