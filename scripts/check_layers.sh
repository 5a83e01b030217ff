#!/usr/bin/env bash
# Checks that the library's includes only point down its layers: a file may
# include its own layer's headers and those of the layers below it, never a
# higher layer's. The layers are folders of src/, lowest first; the statement
# families share one layer. The public header braxwell/braxwell.hpp and
# system or libpg_query headers may be included anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder:rank, lowest first. A deeper folder is matched before its parent.
layers="base:0 pg:1 text:2 vocab:3 layout:4 ir:5 ir/stmt:6 definitions:7 utility:8 sql_ddl:8 routines:8 plpgsql:8 pipeline:9 cli:10"

rank_of() {  # path below src/ -> rank, or nothing for an unknown folder
    local path=$1 best="" best_len=0 entry folder rank
    for entry in $layers; do
        folder=${entry%%:*}
        rank=${entry##*:}
        if [[ $path == "$folder"/* && ${#folder} -gt $best_len ]]; then
            best=$rank
            best_len=${#folder}
        fi
    done
    echo "$best"
}

status=0
while IFS= read -r file; do
    from=${file#src/}
    from_rank=$(rank_of "$from")
    if [[ -z $from_rank ]]; then
        echo "check_layers: $file lies in no layer (add its folder to scripts/check_layers.sh)"
        status=1
        continue
    fi
    while IFS= read -r line; do
        included=${line#*\"}
        included=${included%%\"*}
        to_rank=$(rank_of "$included")
        [[ -z $to_rank ]] && continue
        if ((to_rank > from_rank)); then
            echo "check_layers: $file includes $included, a higher layer"
            status=1
        fi
    done < <(grep -E '^#include "' "$file" || true)
done < <(find src -mindepth 2 -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) | sort)

if ((status == 0)); then echo "check_layers: every include points down the layers"; fi
exit $status
