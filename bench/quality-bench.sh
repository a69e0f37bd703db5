#!/usr/bin/env bash
# Picture quality: tessaly-convert against the ffmpeg CLI on the same job (3GP QCIF, 15 fps,
# 128 kbit/s, a key frame every 5 pictures), as SSIM against the input scaled to 176x144 with an
# area filter, on three 10-second inputs with fine moving detail: testsrc2 at 720 lines and
# 30 fps, mandelbrot's zoom at 1080 and 30 fps, and a pan over a still fractal at 720 and 60 fps.
# The inputs are 4:3 (960x720, 1440x1080), the shape QCIF is shown in, so fitting, filling and
# stretching all give the same picture and the reference holds for each.
#   bench/quality-bench.sh [BUILD_DIR]     (default: build)
# Environment: BENCH_CACHE (inputs, default BUILD_DIR/bench-inputs).
set -euo pipefail

. "$(dirname "$0")/tool-bench-setup.sh"

make_input() { # NAME LAVFI_SOURCE
    local out="$cache/$1.mp4"
    [ -f "$out" ] && return
    echo "making $out" >&2
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "$2,trim=duration=10" \
        -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p "$out.part.mp4"
    mv "$out.part.mp4" "$out"
}

# "Y ALL LATE" SSIM of OUT against IN (RATE pictures a second) at 15 fps scaled to QCIF with
# the area filter, both from their first picture, ending with the shorter one. Programs take
# their 15 fps from different input pictures (on these inputs the ffmpeg CLI's come a tenth of a
# second late), which fast motion punishes harder than any scaler: the best of the reference
# delays within a tenth of a second is taken, LATE being that delay in input pictures.
ssim() { # OUT IN RATE
    local best="0 0 0" d shift
    for d in $(seq $((-$3 / 10)) $(($3 / 10))); do
        shift=""
        if [ "$d" -gt 0 ]; then shift="tpad=start=$d:start_mode=clone,"; fi
        if [ "$d" -lt 0 ]; then shift="trim=start_frame=$((-d)),setpts=N/($3*TB),"; fi
        best=$(ffmpeg -nostdin -hide_banner -loglevel info -i "$1" -i "$2" -lavfi \
            "[0:v]setpts=N/(15*TB),setsar=1[out];[1:v]setpts=N/($3*TB),${shift}fps=15,scale=176:144:flags=area,setsar=1[ref];[out][ref]ssim=shortest=1" \
            -f null - 2>&1 | sed -n "s/.*SSIM Y:\([0-9.]*\) .* All:\([0-9.]*\) .*/\1 \2 $d/p" | tail -n 1 |
            awk -v best="$best" '{ split(best, b, " "); print ($2 > b[2]) ? $0 : best }')
    done
    echo "$best"
}

printf '%-15s %8s %8s %4s %9s %10s %4s %8s\n' input tool_Y tool_all late ffmpeg_Y ffmpeg_all late all_diff
# A camera's pan over a still fractal (fine detail beside smooth colour), with grain.
pan="mandelbrot=size=1920x1440:rate=60:start_x=-0.7436438870:start_y=0.1318259042:start_scale=0.01:end_scale=0.01:\
maxiter=1024:inner=period:outer=normalized_iteration_count,trim=end_frame=1,loop=loop=-1:size=1,setpts=N/(60*TB),\
crop=960:720:x='480+440*sin(t/2)':y='360+330*sin(t/3)',noise=alls=3:allf=t:all_seed=1"
for input in "testsrc2-720:30:testsrc2=size=960x720:rate=30" "mandelbrot-1080:30:mandelbrot=size=1440x1080:rate=30" \
    "pan-720p60:60:$pan"; do
    name=${input%%:*}
    rest=${input#*:}
    rate=${rest%%:*}
    make_input "$name" "${rest#*:}"
    in="$cache/$name.mp4"
    "$tool" --quiet --overwrite --no-audio --size 176x144 --fps 15 --video-bitrate 128000 "$in" "$work/tool.3gp" > /dev/null
    # The same bit rate kept the same way: the CLI alone would spend a quarter more than asked.
    ffmpeg -nostdin -hide_banner -loglevel error -y -i "$in" -an -s 176x144 -r 15 -c:v h263 -b:v 128k -g 5 \
        -maxrate 128k -bufsize 65536 -bt 32k "$work/ffmpeg.3gp"
    read -r ty ta to < <(ssim "$work/tool.3gp" "$in" "$rate")
    read -r fy fa fo < <(ssim "$work/ffmpeg.3gp" "$in" "$rate")
    diff=$(awk -v a="$ta" -v b="$fa" 'BEGIN { printf "%+.4f", a - b }')
    printf '%-15s %8s %8s %4s %9s %10s %4s %8s\n' "$name" "$ty" "$ta" "$to" "$fy" "$fa" "$fo" "$diff"
done
echo "goal: all_diff >= 0 (tessaly-convert at least as close to the input as the ffmpeg CLI)"
