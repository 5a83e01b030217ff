#!/usr/bin/env bash
# Checks that the library's includes only point down its layers: a file may
# include its own folder's headers and those of the layers below it, never a
# higher layer's; and that its per-thread state stays in its two homes. The layers are folders of src/, lowest first. The statement
# families share one layer and stand side by side: a family never includes
# another family's headers; what two of them share lives in a layer below
# them (definitions/). The public header braxwell/braxwell.hpp and system or
# libpg_query headers may be included anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder:rank, lowest first. A deeper folder is matched before its parent.
layers="base:0 pg:1 text:2 vocab:3 layout:4 ir:5 ir/stmt:6 definitions:7 plpgsql:8 utility:9 sql_ddl:9 routines:9 pipeline:10 cli:11"
# The ranks whose folders are statement families, which may not include
# each other.
family_ranks="9"

# path below src/ -> "folder rank", or nothing for an unknown folder
layer_of() {
    local path=$1 best="" best_len=0 entry folder rank
    for entry in $layers; do
        folder=${entry%%:*}
        rank=${entry##*:}
        if [[ $path == "$folder"/* && ${#folder} -gt $best_len ]]; then
            best="$folder $rank"
            best_len=${#folder}
        fi
    done
    echo "$best"
}

status=0
while IFS= read -r file; do
    from=${file#src/}
    read -r from_folder from_rank <<<"$(layer_of "$from")" || true
    if [[ -z ${from_rank:-} ]]; then
        echo "check_layers: $file lies in no layer (add its folder to scripts/check_layers.sh)"
        status=1
        continue
    fi
    while IFS= read -r line; do
        included=${line#*\"}
        included=${included%%\"*}
        to_folder="" to_rank=""
        read -r to_folder to_rank <<<"$(layer_of "$included")" || true
        [[ -z $to_rank ]] && continue
        if ((to_rank > from_rank)); then
            echo "check_layers: $file includes $included, a higher layer"
            status=1
        elif ((to_rank == from_rank)) && [[ $to_folder != "$from_folder" && " $family_ranks " == *" $from_rank "* ]]; then
            echo "check_layers: $file includes $included, another statement family (move what they share to src/definitions/)"
            status=1
        fi
    done < <(grep -E '^#include "' "$file" || true)
done < <(find src -mindepth 2 -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) | sort)

# The library's own per-thread state has two homes: the warning scopes with
# what is kept as written (one struct per thread in src/base/report.cpp) and
# the nesting guard (src/base/limits.hpp). Anything else a formatting
# carries goes in one of them, or in what the call itself owns.
thread_homes="src/base/report.cpp src/base/limits.hpp"
while IFS=: read -r file line _; do
    if [[ " $thread_homes " != *" $file "* ]]; then
        echo "check_layers: $file:$line keeps state per thread (it belongs with the warning scopes in src/base/report.cpp or the nesting guard in src/base/limits.hpp)"
        status=1
    fi
done < <(grep -rnE '\b(thread_local|__thread)\b' src || true)
for home in $thread_homes; do
    if (($(grep -cE '\b(thread_local|__thread)\b' "$home" || true) > 1)); then
        echo "check_layers: $home keeps more than one thing per thread (gather them in its one struct)"
        status=1
    fi
done

if ((status == 0)); then
    echo "check_layers: every include points down the layers, no family includes another, and the state kept per thread has its two homes"
fi
exit $status
