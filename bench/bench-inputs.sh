# Sourced by the benchmarks: inputs made once into the folder $cache.
#   bframes_input  - 60 s 1080p30 H.264 with B-frames (x264's pyramid) + AAC stereo
#   hevc4k_input   - 20 s 4K30 HEVC 10-bit, a key frame every second, + AAC, as phones record
#   mjpeg_input    - 60 s 720p30 Motion JPEG + PCM in AVI, as webcams and cameras record
# Each prints the path of its file.

make_cached() { # NAME FFMPEG-ARGS... -> path of $cache/NAME, made with the ffmpeg CLI if missing
    local out="$cache/$1"
    shift
    if [ ! -s "$out" ]; then
        echo "making $out" >&2
        ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "$out.part.mp4" >&2
        mv "$out.part.mp4" "$out"
    fi
    realpath "$out"
}

bframes_input() {
    make_cached h264_bframes_1080p30_60s.mp4 \
        -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=60" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
        -c:v libx264 -preset veryfast -bf 3 -b-pyramid normal -pix_fmt yuv420p -b:v 8M \
        -c:a aac -b:a 128k -ac 2
}

hevc4k_input() {
    make_cached hevc10_2160p30_20s.mp4 \
        -f lavfi -i "testsrc2=size=3840x2160:rate=30:duration=20" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" \
        -c:v libx265 -preset veryfast -pix_fmt yuv420p10le -b:v 40M -tag:v hvc1 \
        -x265-params keyint=30:min-keyint=30:scenecut=0:log-level=error \
        -c:a aac -b:a 128k -ac 2
}

mjpeg_input() {
    make_cached mjpeg_720p30_60s.avi \
        -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=60" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
        -c:v mjpeg -q:v 3 -pix_fmt yuvj422p -c:a pcm_s16le -ac 2 -f avi
}
