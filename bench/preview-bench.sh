#!/usr/bin/env bash
# How quickly the main window shows a 1080p input: the first preview after opening it, one
# preview after the current-time arrow moved, and the longest pause of the window during a
# conversion. The ffmpeg CLI decoding one frame at the same place is measured beside it.
# Usage: bench/preview-bench.sh [BUILD_DIR]   (builds preview_bench first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target preview_bench > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

video=$work/hd_1080p.mp4
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=20 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 \
  -c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p -c:a aac -ac 2 "$video"

results=$(xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bench/preview_bench" "$video" "$work/out.3gp")
echo "$results"

# The same work done by the ffmpeg CLI: one frame decoded at the middle (keyframes every 10 s).
ms() { local s=$(date +%s%N); "$@" > /dev/null 2>&1; echo $(( ($(date +%s%N) - s) / 1000000 )); }
ffmpeg_grab=$(ms ffmpeg -nostdin -v error -ss 9 -i "$video" -frames:v 1 -f null -)
echo "ffmpeg_grab $ffmpeg_grab"
get() { echo "$results" | sed -n "s/^$1 //p"; }
awk -v open="$(get open)" -v grab="$(get grab_max)" -v ff="$ffmpeg_grab" -v gap="$(get gap_max)" 'BEGIN {
  printf "first preview after open: %d ms (goal <= 500), %.2f x ffmpeg CLI one-frame grab\n", open, open / ff
  printf "preview after arrow move: %d ms at most (goal <= 200), %.2f x ffmpeg CLI one-frame grab\n", grab, grab / ff
  printf "longest pause of the window during a conversion: %d ms\n", gap
}'
