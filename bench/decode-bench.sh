#!/usr/bin/env bash
# Decoding speed of InputStream against the ffmpeg CLI, measured side by side in one run.
# Generates 1080p H.264 + AAC inputs (cached) of each length, 60 s of 1080p H.264 with B-frames
# and 20 s of 4K HEVC 10-bit, then for each runs decode_bench and `ffmpeg -i FILE -f null -`
# alternately, REPS times each, and prints the median wall times, their ratio (goal: at most
# 1.15) and the peak memory of both.
# Usage: bench/decode-bench.sh [DECODE_BENCH] (default build/bench/decode_bench)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/decode_bench}
cache=${TESSALY_BENCH_CACHE:-$root/build/bench-cache}
reps=${REPS:-3}
lengths=${LENGTHS:-"20 60"}
[ -x "$bench" ] || { echo "decode_bench not found at $bench (build first)" >&2; exit 1; }
mkdir -p "$cache"
. "$root/bench/bench-inputs.sh"

input() { # LENGTH -> path of the cached input of that many seconds
    local file="$cache/h264_aac_1080p_${1}s.mp4"
    if [ ! -s "$file" ]; then
        ffmpeg -nostdin -hide_banner -loglevel error -y \
            -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$1" \
            -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$1" \
            -c:v libx264 -preset veryfast -pix_fmt yuv420p -b:v 8M -c:a aac -b:a 128k -ac 2 \
            "$file.part.mp4"
        mv "$file.part.mp4" "$file"
    fi
    echo "$file"
}

measure() { # COMMAND... -> "wall_seconds peak_kb" on the last line of stderr of /usr/bin/time
    local log
    log=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null
    tail -n1 "$log"
    rm -f "$log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

files=()
for length in $lengths; do files+=("$(input "$length")"); done
files+=("$(bframes_input)" "$(hevc4k_input)")
for file in "${files[@]}"; do
    name=$(basename "$file" .mp4)
    echo "input: $file"
    echo "decode_bench: $("$bench" "$file")"
    ours=(); theirs=(); our_rss=0; their_rss=0
    for ((i = 0; i < reps; i++)); do
        read -r wall rss < <(measure "$bench" "$file")
        ours+=("$wall"); (( rss > our_rss )) && our_rss=$rss
        read -r wall rss < <(measure ffmpeg -nostdin -v error -i "$file" -f null -)
        theirs+=("$wall"); (( rss > their_rss )) && their_rss=$rss
    done
    our_median=$(printf '%s\n' "${ours[@]}" | median)
    their_median=$(printf '%s\n' "${theirs[@]}" | median)
    echo "${name} decode_bench: ${ours[*]} s (median $our_median s, peak ${our_rss} kB)"
    echo "${name} ffmpeg:       ${theirs[*]} s (median $their_median s, peak ${their_rss} kB)"
    echo "${name} wall-time ratio decode_bench/ffmpeg = $(awk -v a="$our_median" -v b="$their_median" 'BEGIN { printf "%.3f", a / b }')"
done
