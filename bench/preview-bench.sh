#!/usr/bin/env bash
# How quickly the main window shows a 1080p input: the first preview after opening it, one
# preview after the current-time arrow moved, and the longest pause of the window during a
# conversion. Two key-frame intervals: 2 s (cameras, phones) and 10 s (the x264 default).
# The ffmpeg CLI decoding one frame at the middle of the same file is measured beside it.
# Usage: bench/preview-bench.sh [BUILD_DIR]   (builds preview_bench first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target preview_bench > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ms() { local s; s=$(date +%s%N); "$@" > /dev/null 2>&1; echo $(( ($(date +%s%N) - s) / 1000000 )); }

for gop in 50 250; do
  video=$work/hd_1080p_gop$gop.mp4
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 \
    -c:v libx264 -preset veryfast -g $gop -pix_fmt yuv420p -c:a aac -ac 2 "$video"
  results=$(xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bench/preview_bench" "$video" "$work/out.3gp" 2> /dev/null)
  get() { echo "$results" | sed -n "s/^$1 //p"; }
  # The first preview is the frame at half the (usable) duration, about 9.7 s.
  ffmpeg_grab=$(ms ffmpeg -nostdin -v error -ss 9.7 -i "$video" -frames:v 1 -f null -)
  awk -v gop="$gop" -v open="$(get open)" -v median="$(get grab_median)" -v grab="$(get grab_max)" \
      -v ff="$ffmpeg_grab" -v gap="$(get gap_max)" -v conv="$(get convert)" 'BEGIN {
    printf "1080p, key frame every %d frames:\n", gop
    printf "  first preview after open: %d ms (goal <= 500); ffmpeg CLI one frame at 9.7 s: %d ms; ratio %.2f\n", open, ff, open / ff
    printf "  preview after an arrow move: median %d ms, max %d ms (goal <= 200); max / ffmpeg %.2f\n", median, grab, grab / ff
    printf "  conversion of 20 s: %d ms; longest pause of the window meanwhile: %d ms\n", conv, gap
  }'
done
