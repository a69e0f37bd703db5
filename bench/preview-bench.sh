#!/usr/bin/env bash
# How quickly the main window shows an input: the first preview after it gets the path (the
# file dialog's own time not counted) and the longest pause of the window meanwhile, one
# preview after the current-time arrow jumped and after small moves forward, the longest pause
# of the window during those grabs and during a conversion. 1080p with two key-frame intervals: 2 s
# (cameras, phones) and 10 s (the x264 default); 20 s of 4K HEVC 10-bit with 1 s key frames.
# The jumps land on whole seconds (key frames of the 4K input), then 0.47 s later (the middle
# of its intervals).
# The ffmpeg CLI decoding one frame at the middle of the same file is measured beside it.
# Usage: bench/preview-bench.sh [BUILD_DIR]   (builds preview_bench first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target preview_bench > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cache=${BENCH_CACHE:-$build/bench-inputs}
mkdir -p "$cache"
. bench/bench-inputs.sh

ms() { local s; s=$(date +%s%N); "$@" > /dev/null 2>&1; echo $(( ($(date +%s%N) - s) / 1000000 )); }

for gop in 50 250 4k; do
  video=$work/hd_1080p_gop$gop.mp4
  if [ $gop = 4k ]; then
    video=$(hevc4k_input)
  else
    ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=20 \
      -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 \
      -c:v libx264 -preset veryfast -g $gop -pix_fmt yuv420p -c:a aac -ac 2 "$video"
  fi
  results=$(xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bench/preview_bench" "$video" "$work/out_$gop.3gp" 2> /dev/null)
  get() { echo "$results" | sed -n "s/^$1 //p"; }
  # The first preview is the frame at half the (usable) duration, about 9.7 s.
  ffmpeg_grab=$(ms ffmpeg -nostdin -v error -ss 9.7 -i "$video" -frames:v 1 -f null -)
  awk -v gop="$gop" -v open="$(get open)" -v ogap="$(get open_gap_max)" \
      -v median="$(get grab_median)" -v grab="$(get grab_max)" \
      -v mmedian="$(get mid_median)" -v mmax="$(get mid_max)" \
      -v smedian="$(get step_median)" -v step="$(get step_max)" -v ggap="$(get grab_gap_max)" \
      -v ff="$ffmpeg_grab" -v gap="$(get gap_max)" -v conv="$(get convert)" 'BEGIN {
    if (gop == "4k") printf "4K HEVC 10-bit, key frame every second:\n"
    else printf "1080p, key frame every %d frames:\n", gop
    printf "  first preview after open: %d ms (goal <= 500); ffmpeg CLI one frame at 9.7 s: %d ms; ratio %.2f\n", open, ff, open / ff
    printf "  longest pause of the window while it opens: %d ms (goal <= 100)\n", ogap
    printf "  preview after an arrow jump: median %d ms (goal <= 150), max %d ms (goal <= 250); max / ffmpeg %.2f\n", median, grab, grab / ff
    printf "  preview after a jump to between key frames: median %d ms (goal <= 150), max %d ms (goal <= 250)\n", mmedian, mmax
    printf "  preview after a move forward in a key-frame interval: median %d ms (goal <= 150), max %d ms (goal <= 250)\n", smedian, step
    printf "  longest pause of the window during the grabs: %d ms (goal <= 100)\n", ggap
    printf "  conversion of 20 s: %d ms; longest pause of the window meanwhile: %d ms\n", conv, gap
  }'
done
