#!/usr/bin/env bash
# Counts the instructions brax takes to format a tree of SQL files, with
# callgrind: the measure of its speed that does not move with the machine's
# load. One process formats the whole tree in check mode (nothing is
# written), held to one processor so that it runs one worker and the count
# does not depend on how threads share the files.
#
#   scripts/count_instructions.sh [BRAX_BINARY] [DIRECTORY] [CALLGRIND_OUT]
#
# Defaults: build/brax, the corpus of extension scripts (tests/corpus, a
# copy of the shared one), and a temporary file. Prints the total count of instructions (Ir); keep the
# output file to look at it with callgrind_annotate.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
brax="${1:-$root/build/brax}"
dir="${2:-$root/tests/corpus}"
out="${3:-}"
keep=1
if [[ -z "$out" ]]; then
    out="$(mktemp)"
    keep=0
fi
cpu="$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')"
# --check exits 1 when a file is not formatted, which most of the tree is.
taskset -c "$cpu" valgrind --tool=callgrind --callgrind-out-file="$out" "$brax" --check --dir "$dir" \
    > /dev/null 2> "$out.log" || [[ $? -eq 1 ]]
total="$(grep -m1 '^summary:' "$out" | awk '{print $2}')"
[[ $keep -eq 1 ]] || rm -f "$out"
rm -f "$out.log"
echo "$total"
