#!/usr/bin/env bash
# Conversion speed and memory: tessaly-convert against the ffmpeg CLI on the same job, side by
# side, on 60-second 720p and 1080p H.264 + AAC inputs; and the same conversion under the export
# dialog (exporter-bench, under Xvfb) against the tool.
#   bench/convert-bench.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_RUNS (best of, default 3), BENCH_CACHE (inputs, default BUILD_DIR/bench-inputs).
set -euo pipefail

build=$(realpath "${1:-build}")
tool="$build/tools/tessaly-convert"
gui="$build/bench/exporter-bench"
runs=${BENCH_RUNS:-3}
cache=${BENCH_CACHE:-$build/bench-inputs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
mkdir -p "$cache"

make_input() { # NAME SIZE
    local out="$cache/$1.mp4"
    [ -f "$out" ] && return
    echo "making $out" >&2
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=$2:rate=30:duration=60" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
        -ac 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k "$out.part.mp4"
    mv "$out.part.mp4" "$out"
}

# Best wall time (s) of a command, the peak resident memory (MB) of that run and the last
# word of what it printed: "SECONDS MB WORD".
measure() {
    local best="" mem="" said=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
        read -r sec kb < <(tail -n 1 "$work/time")
        if [ -z "$best" ] || awk -v a="$sec" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$sec
            mem=$((kb / 1024))
            said=$(tr -s ' ' '\n' < "$work/out" | grep -E '^[0-9.]+$' | tail -n 1 || true)
        fi
    done
    echo "$best $mem ${said:-0}"
}

have_gui=0
if [ -x "$gui" ] && command -v xvfb-run >/dev/null; then have_gui=1; fi

printf '%-6s %10s %8s %10s %8s %7s' input tool_s tool_MB ffmpeg_s ffmpeg_MB ratio
[ $have_gui = 1 ] && printf ' %10s %9s' dialog_s dlg/tool
printf '\n'
for input in 720p:1280x720 1080p:1920x1080; do
    name=${input%%:*}
    make_input "$name" "${input#*:}"
    in="$cache/$name.mp4"
    read -r tsec tmem tconv < <(measure "$tool" --quiet "$in" "$work/tool.3gp")
    read -r fsec fmem _ < <(measure ffmpeg -nostdin -hide_banner -loglevel error -y -i "$in" -s 176x144 -r 15 \
        -c:v h263 -b:v 128k -g 5 -c:a libopencore_amrnb -ar 8000 -ac 1 -b:a 12.2k "$work/ffmpeg.3gp")
    ratio=$(awk -v a="$tsec" -v b="$fsec" 'BEGIN { printf "%.2f", a / b }')
    printf '%-6s %10s %8s %10s %8s %7s' "$name" "$tsec" "$tmem" "$fsec" "$fmem" "$ratio"
    if [ $have_gui = 1 ]; then
        # Both report the seconds of the conversion itself, without process and toolkit start-up.
        read -r _ _ gconv < <(measure xvfb-run -a -s "-screen 0 1024x768x24" "$gui" "$in" "$work/dialog.3gp")
        printf ' %10s %9s' "$gconv" "$(awk -v a="$gconv" -v b="$tconv" 'BEGIN { printf "%.2f", a / b }')"
    fi
    printf '\n'
done
echo "goals: ratio <= 1.00, tool_MB <= 150, dlg/tool <= 1.10 (conversion time inside each program)"
