#!/usr/bin/env bash
# tessaly-convert draws its progress bar on standard error only when that is a terminal (script(1)
# gives it one), never on standard output, and not with --quiet.
# Usage: tool-terminal-test.sh TESSALY_CONVERT INPUT
set -euo pipefail
tool=$1
input=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export tool input scratch

# stderr on the terminal, stdout to a file.
script -qec '"$tool" "$input" "$scratch/a.3gp" > "$scratch/out"' /dev/null > "$scratch/terminal" \
  || fail "exit $?: $(cat "$scratch/terminal")"
grep -q 'remaining' "$scratch/terminal" || fail "no progress bar on a terminal: $(cat "$scratch/terminal")"
grep -qE '^\[[#.]{40}\] +[0-9]+%' <(tr '\r' '\n' < "$scratch/terminal") || fail "malformed bar: $(cat "$scratch/terminal")"
grep -qE '^[0-9]+ frames, .* realtime\)$' "$scratch/out" || fail "summary: $(cat "$scratch/out")"
[ "$(wc -l < "$scratch/out")" = 1 ] || fail "more than the summary on stdout: $(cat "$scratch/out")"

# stdout on the terminal, stderr to a file: no bar anywhere.
script -qec '"$tool" "$input" "$scratch/b.3gp" 2> "$scratch/err"' /dev/null > "$scratch/terminal" \
  || fail "exit $?: $(cat "$scratch/terminal")"
[ ! -s "$scratch/err" ] || fail "progress on a stderr that is a file: $(cat "$scratch/err")"
! grep -q 'remaining' "$scratch/terminal" || fail "progress on stdout"

# --quiet on a terminal.
script -qec '"$tool" --quiet "$input" "$scratch/c.3gp" > /dev/null' /dev/null > "$scratch/terminal" \
  || fail "exit $?: $(cat "$scratch/terminal")"
[ ! -s "$scratch/terminal" ] || fail "--quiet still drew: $(cat "$scratch/terminal")"
echo "the progress bar shows on a terminal's stderr only, and not with --quiet"
