#!/usr/bin/env bash
# The cost of tone mapping: tessaly-convert on a 4 s 4K HEVC Main 10 input tagged PQ, the same
# stream tagged HLG and tagged SDR BT.709 (one bit stream, only its colour tags rewritten, so
# decoding costs the same), to 3GP QCIF; runs interleaved, medians. Beside it the ffmpeg CLI's
# tone mapping done on the whole 4K picture before scaling, against its plain scaling.
#   bench/tonemap-bench.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_RUNS (default 5), BENCH_CACHE (inputs, default BUILD_DIR/bench-inputs).
set -euo pipefail

. "$(dirname "$0")/tool-bench-setup.sh"
runs=${BENCH_RUNS:-5}

source="$cache/hevc10-4k-pq.mp4"
if [ ! -f "$source" ]; then
    echo "making $source" >&2
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=3840x2160:rate=30:duration=4" \
        -vf "zscale=min=709:tin=709:pin=709:rin=tv:t=smpte2084:p=bt2020:m=bt2020nc:r=tv:npl=100,format=yuv420p10le" \
        -c:v libx265 -preset ultrafast -crf 20 -x265-params log-level=error \
        -color_trc smpte2084 -color_primaries bt2020 -colorspace bt2020nc -color_range tv "$source.part.mp4"
    mv "$source.part.mp4" "$source"
fi
retag() { # OUT HEVC_METADATA_OPTIONS
    [ -f "$1" ] || ffmpeg -nostdin -loglevel error -y -i "$source" -c copy -bsf:v "hevc_metadata=$2" "$1"
}
retag "$cache/hevc10-4k-hlg.mp4" transfer_characteristics=18
retag "$cache/hevc10-4k-sdr.mp4" colour_primaries=1:transfer_characteristics=1:matrix_coefficients=1

ms() { local s; s=$(date +%s%N); "$@" > /dev/null; echo $((($(date +%s%N) - s) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2 }'; }
tonemap="zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p"
convert() { "$tool" --quiet --overwrite --no-audio "$cache/hevc10-4k-$1.mp4" "$work/tool.3gp"; }
cli() { ffmpeg -nostdin -loglevel error -y -i "$source" -an -vf "$1scale=176:144:flags=area" -r 15 -c:v h263 -b:v 128k "$work/cli.3gp"; }
# Each run's ratios, so that both sides of one see the same load; their medians.
for _ in $(seq "$runs"); do
    pq=$(ms convert pq)
    hlg=$(ms convert hlg)
    sdr=$(ms convert sdr)
    plain=$(ms cli "")
    mapped=$(ms cli "$tonemap,")
    echo "$sdr" >> "$work/sdr"
    awk -v a="$pq" -v b="$sdr" 'BEGIN { print a / b }' >> "$work/pq"
    awk -v a="$hlg" -v b="$sdr" 'BEGIN { print a / b }' >> "$work/hlg"
    awk -v a="$mapped" -v b="$plain" 'BEGIN { print a / b }' >> "$work/cli"
done
printf 'tessaly-convert, 4K HEVC Main 10 to QCIF: SDR %s ms; PQ/SDR %.2f, HLG/SDR %.2f\n' \
    "$(median < "$work/sdr")" "$(median < "$work/pq")" "$(median < "$work/hlg")"
printf 'ffmpeg CLI, tone mapping the 4K picture before scaling against plain scaling: %.2f\n' "$(median < "$work/cli")"
echo "goal: PQ/SDR and HLG/SDR <= 1.10"
