#!/usr/bin/env bash
# Starts the built program as a user would and checks its window (centred, 870 x 620), starts it
# with a file to open, asks it for its help, and starts it twice to see the second run keep the
# first one's place.
# Usage: start-tessaly-test.sh TESSALY_EXECUTABLE BUILD_DIR  (under an X server)
set -euo pipefail
exe=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The help needs no display.
help=$(env -u DISPLAY "$exe" --help) || fail "tessaly --help: exit $?"
grep -q '^Usage: tessaly .*\[FILE\]' <<< "$help" || fail "tessaly --help: $help"

# The built program finds its guide the way an installed one does: ../share/doc/tessaly.
[ -f "$(dirname "$exe")/../share/doc/tessaly/guide.html" ] || fail "no guide beside the built program"

"$exe" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

info=""
for _ in $(seq 200); do
  info=$(xwininfo -name Tessaly 2>/dev/null) && break
  kill -0 "$pid" 2>/dev/null || fail "tessaly ended at start"
  sleep 0.1
done
[ -n "$info" ] || fail "no window named Tessaly"
sleep 0.5
info=$(xwininfo -name Tessaly)
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
root=$(xwininfo -root)
screen_w=$(echo "$root" | sed -n 's/^ *Width: *//p')
screen_h=$(echo "$root" | sed -n 's/^ *Height: *//p')
[ "$(field Width)" = 870 ] || fail "width $(field Width)"
[ "$(field Height)" = 620 ] || fail "height $(field Height)"
[ "$(field 'Absolute upper-left X')" = $(((screen_w - 870) / 2)) ] || fail "x $(field 'Absolute upper-left X')"
[ "$(field 'Absolute upper-left Y')" = $(((screen_h - 620) / 2)) ] || fail "y $(field 'Absolute upper-left Y')"
kill -0 "$pid" 2>/dev/null || fail "tessaly ended"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A file named on the command line is open at start: the title names it.
"$exe" "$build/fixtures/h264_aac_25.mp4" &
pid=$!
for _ in $(seq 200); do
  xwininfo -name "h264_aac_25.mp4 - Tessaly" > /dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || fail "tessaly FILE ended at start"
  sleep 0.1
done
xwininfo -name "h264_aac_25.mp4 - Tessaly" > /dev/null 2>&1 || fail "tessaly FILE: no window titled after the file"

kill "$pid"
wait "$pid" 2>/dev/null || true

# A file named in Latin-1 on a UTF-8 system (as old archives leave them) opens too.
latin1=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$latin1"' EXIT
cp "$build/fixtures/h264_aac_25.mp4" "$latin1/caf$(printf '\351').mp4"
"$exe" "$latin1/caf$(printf '\351').mp4" &
pid=$!
# The title names the file in UTF-8 only (_NET_WM_NAME): the old title property cannot hold it.
titled_after_file() {
  for window in $(xdotool search --pid "$pid" 2>/dev/null); do
    xprop -id "$window" _NET_WM_NAME 2>/dev/null | grep -q '\.mp4 - Tessaly"$' && return 0
  done
  return 1
}
for _ in $(seq 200); do
  titled_after_file && break
  kill -0 "$pid" 2>/dev/null || fail "tessaly with a Latin-1 name ended at start"
  sleep 0.1
done
titled_after_file || fail "a file named in Latin-1 did not open"
kill "$pid"
wait "$pid" 2>/dev/null || true

# Two runs: the first is moved and quit with Ctrl+Q, the second starts where the first ended.
wait_window() {
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Tessaly$' 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "tessaly ended at start"
    sleep 0.1
  done
  fail "no window named Tessaly"
}
"$exe" &
pid=$!
wait_window
sleep 0.5
xdotool windowmove "$window" 40 30
sleep 0.5
moved=$(xwininfo -id "$window")
xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end tessaly"
[ -f "${XDG_CONFIG_HOME:-$HOME/.config}/tessaly/tessaly.conf" ] || fail "no settings file after the first run"
"$exe" &
pid=$!
wait_window
sleep 0.5
again=$(xwininfo -id "$window")
for key in 'Absolute upper-left X' 'Absolute upper-left Y' Width Height; do
  was=$(echo "$moved" | sed -n "s/^ *$key: *//p")
  now=$(echo "$again" | sed -n "s/^ *$key: *//p")
  [ "$was" = "$now" ] || fail "the second run's $key is $now, the first one's was $was"
done

echo "tessaly started centred at 870x620, opened a file named on its command line, and a second run"
echo "started where the first one ended"
