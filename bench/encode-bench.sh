#!/usr/bin/env bash
# Encodes 10 minutes of generated QCIF pictures at 15 fps with AMR-NB audio into 3GP twice from
# the same raw input: through OutputStream (encode_bench) and with the ffmpeg CLI, alternately,
# ROUNDS times; prints the best wall time of each and their ratio (OutputStream / ffmpeg).
# Usage: bench/encode-bench.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-3}
bench="$build/bench/encode_bench"
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target encode_bench)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=600
ffmpeg -nostdin -hide_banner -loglevel error \
  -f lavfi -i "testsrc2=size=176x144:rate=15:duration=$seconds" -f rawvideo -pix_fmt yuv420p "$work/video.yuv" \
  -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=$seconds" -map 1 -f s16le -ac 1 "$work/audio.s16"
cat "$work/video.yuv" "$work/audio.s16" > /dev/null # both runs read from the page cache

ours() { "$bench" "$work/video.yuv" "$work/audio.s16" "$work/ours.3gp"; }
theirs() {
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f rawvideo -pix_fmt yuv420p -s 176x144 -r 15 -i "$work/video.yuv" \
    -f s16le -ar 8000 -ac 1 -i "$work/audio.s16" \
    -c:v h263 -b:v 64k -g 12 -flags:v +global_header \
    -c:a libopencore_amrnb -b:a 12.2k -flags:a +global_header -f 3gp "$work/ffmpeg.3gp"
}
wall() { local t0 t1; t0=$(date +%s.%N); "$@"; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

ours_times=() theirs_times=()
for ((i = 1; i <= rounds; i++)); do
  ours_times+=("$(wall ours)")
  theirs_times+=("$(wall theirs)")
  echo "round $i: OutputStream ${ours_times[-1]} s, ffmpeg ${theirs_times[-1]} s"
done

frames() { ffprobe -v error -count_packets -select_streams "$2" -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
echo "pictures: OutputStream $(frames "$work/ours.3gp" v:0), ffmpeg $(frames "$work/ffmpeg.3gp" v:0)"
echo "audio packets: OutputStream $(frames "$work/ours.3gp" a:0), ffmpeg $(frames "$work/ffmpeg.3gp" a:0)"
echo "file bytes: OutputStream $(stat -c %s "$work/ours.3gp"), ffmpeg $(stat -c %s "$work/ffmpeg.3gp")"
o=$(best "${ours_times[@]}") t=$(best "${theirs_times[@]}")
echo "best: OutputStream $o s, ffmpeg $t s"
echo "ratio (OutputStream / ffmpeg): $(echo "scale=3; $o / $t" | bc)"
