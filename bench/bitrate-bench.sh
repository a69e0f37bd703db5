#!/usr/bin/env bash
# Video bit rate kept: tessaly-convert against the ffmpeg CLI on the same job (3GP QCIF, 15 fps,
# a key frame every 5 pictures) at 64 and 128 kbit/s, and below, on a 60-second 720p input with
# fine moving detail (testsrc2). Rates and sizes come from ffprobe's packets; the level from
# mediainfo reading the d263 box. QCIF pictures may take at most 8192 bytes.
#   bench/bitrate-bench.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_CACHE (inputs, default BUILD_DIR/bench-inputs).
set -euo pipefail

. "$(dirname "$0")/tool-bench-setup.sh"

in="$cache/moving-720-60s.mp4"
if [ ! -f "$in" ]; then
    echo "making $in" >&2
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=60" \
        -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p "$in.part.mp4"
    mv "$in.part.mp4" "$in"
fi

# "KBIT_PER_S LARGEST_BYTES LEVEL" of a file's video stream.
packets() {
    local level
    level=$(mediainfo --Inform='Video;%Format_Profile%' "$1")
    ffprobe -v error -select_streams v:0 -show_entries packet=size,duration_time -of compact=p=0 "$1" |
        tr '|' '\n' | awk -F= -v level="${level#*@}" '
            $1 == "size" { bytes += $2; if ($2 > largest) largest = $2 }
            $1 == "duration_time" { secs += $2 }
            END { printf "%.1f %d %s\n", bytes * 8 / secs / 1000, largest, level }'
}

printf '%-8s %10s %7s %8s %6s %11s %7s %8s %6s\n' asked tool_kbit ratio largest level ffmpeg_kbit ratio largest level
for rate in 128000 64000 48000 32000; do
    "$tool" --quiet --overwrite --no-audio --size 176x144 --fps 15 --quality 15 --video-bitrate "$rate" "$in" "$work/tool.3gp" \
        > /dev/null
    ffmpeg -nostdin -hide_banner -loglevel quiet -y -i "$in" -an -s 176x144 -r 15 -c:v h263 -b:v "$rate" -g 5 \
        "$work/ffmpeg.3gp"
    read -r tk tl tv < <(packets "$work/tool.3gp")
    read -r fk fl fv < <(packets "$work/ffmpeg.3gp")
    printf '%-8s %10s %7s %8s %6s %11s %7s %8s %6s\n' "$((rate / 1000))k" "$tk" \
        "$(awk -v a="$tk" -v r="$rate" 'BEGIN { printf "%.3f", a * 1000 / r }')" "$tl" "$tv" "$fk" \
        "$(awk -v a="$fk" -v r="$rate" 'BEGIN { printf "%.3f", a * 1000 / r }')" "$fl" "$fv"
done
echo "goal: ratio <= 1.10 and largest <= 8192 at 64k and 128k; below about 50k the coarsest quantiser is the floor"
