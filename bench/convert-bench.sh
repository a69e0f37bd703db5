#!/usr/bin/env bash
# Conversion speed and memory: tessaly-convert against the ffmpeg CLI on the same job and against
# a plain decode by the ffmpeg CLI (-f null), in turn in each run, on 60-second 720p and 1080p H.264 +
# AAC inputs, 60 s of 1080p H.264 with B-frames, 20 s of 4K HEVC 10-bit phone footage and 60 s of
# 720p Motion JPEG from a camera; and the same conversion under the export dialog (exporter_bench,
# under Xvfb) against the tool.
#   bench/convert-bench.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_RUNS (runs per measurement, default 5), BENCH_CACHE (inputs, default BUILD_DIR/bench-inputs),
# BENCH_INPUTS (names of the inputs to run, e.g. "1080p_bf 4k_hevc"; default all).
set -euo pipefail

. "$(dirname "$0")/tool-bench-setup.sh"
. "$(dirname "$0")/bench-inputs.sh"
gui="$build/bench/exporter_bench"
runs=${BENCH_RUNS:-5}

make_input() { # NAME SIZE
    local out="$cache/$1.mp4"
    [ -f "$out" ] && return
    echo "making $out" >&2
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "testsrc2=size=$2:rate=30:duration=60" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
        -ac 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k "$out.part.mp4"
    mv "$out.part.mp4" "$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }
# One run of a command: its wall time (s) and peak resident memory (MB).
timed() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    read -r sec kb < <(tail -n 1 "$work/time")
    echo "$sec $((kb / 1024))"
}
# Over the runs in $work/rows: the median of column N, its highest value, and the median of the
# runs' ratios of column A to column B. Medians, because other work on the machine makes single
# runs jump; ratios taken run by run, because the three commands of a run see the same load.
column_median() { cut -d' ' -f"$1" "$work/rows" | median; }
column_max() { cut -d' ' -f"$1" "$work/rows" | sort -n | tail -n 1; }
ratio_median() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/rows" | median; }

have_gui=0
if [ -x "$gui" ] && command -v xvfb-run >/dev/null; then have_gui=1; fi

printf '%-8s %8s %8s %9s %9s %7s %7s %7s %8s' input tool_s tool_MB ffmpeg_s ffmpeg_MB ratio null_s /null MB/ffm
[ $have_gui = 1 ] && printf ' %10s %9s' dialog_s dlg/tool
printf '\n'
make_input 720p 1280x720
make_input 1080p 1920x1080
for input in 720p:"$cache/720p.mp4" 1080p:"$cache/1080p.mp4" 1080p_bf:"$(bframes_input)" 4k_hevc:"$(hevc4k_input)" \
    mjpeg:"$(mjpeg_input)"; do
    name=${input%%:*}
    in=${input#*:}
    [ -n "${BENCH_INPUTS:-}" ] && [[ " $BENCH_INPUTS " != *" $name "* ]] && continue
    # Stretched: the same picture job as ffmpeg's -s 176x144 beside it.
    # The tool, the ffmpeg CLI on the same job and its plain decode, in turn in each run.
    : > "$work/rows"
    for _ in $(seq "$runs"); do
        # Stretched: the same picture job as ffmpeg's -s 176x144 beside it.
        read -r tsec tmem < <(timed "$tool" --quiet --overwrite --fit stretch "$in" "$work/tool.3gp")
        read -r fsec fmem < <(timed ffmpeg -nostdin -hide_banner -loglevel error -y -i "$in" -s 176x144 -r 15 \
            -c:v h263 -b:v 128k -g 5 -c:a libopencore_amrnb -ar 8000 -ac 1 -b:a 12.2k "$work/ffmpeg.3gp")
        read -r nsec _ < <(timed ffmpeg -nostdin -hide_banner -loglevel error -i "$in" -f null -)
        echo "$tsec $tmem $fsec $fmem $nsec" >> "$work/rows"
    done
    tmem=$(column_max 2)
    fmem=$(column_max 4)
    ratios=$(awk -v tf="$(ratio_median 1 3)" -v n="$(column_median 5)" -v tn="$(ratio_median 1 5)" -v tm="$tmem" \
        -v fm="$fmem" 'BEGIN { printf "%.2f %s %.2f %.2f", tf, n, tn, tm / fm }')
    tsec=$(column_median 1)
    fsec=$(column_median 3)
    printf '%-8s %8s %8s %9s %9s %7s %7s %7s %8s' "$name" "$tsec" "$tmem" "$fsec" "$fmem" $ratios
    if [ $have_gui = 1 ]; then
        # Both report the seconds of the conversion itself, without process and toolkit start-up;
        # run in pairs, so that both see the same load, and the median of the pairs' ratios.
        : > "$work/gsecs"
        : > "$work/ratios"
        for _ in $(seq "$runs"); do
            t=$("$tool" --quiet --overwrite --fit stretch "$in" "$work/tool.3gp" | sed -E 's/.* ([0-9.]+) s wall.*/\1/')
            g=$(xvfb-run -a -s "-screen 0 1024x768x24" "$gui" "$in" "$work/dialog.3gp" | awk '{ print $NF }')
            echo "$g" >> "$work/gsecs"
            awk -v a="$g" -v b="$t" 'BEGIN { print a / b }' >> "$work/ratios"
        done
        printf ' %10s %9.2f' "$(median < "$work/gsecs")" "$(median < "$work/ratios")"
    fi
    printf '\n'
done
echo "goals: ratio <= 1.00 (<= 0.80 on 1080p_bf and 4k_hevc), /null <= 0.75 on 1080p_bf and 4k_hevc,"
echo "       tool_MB <= 150 (4K: <= 600 and MB/ffm <= 0.70), dlg/tool <= 1.10 (conversion time inside each program)"
