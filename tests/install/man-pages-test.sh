#!/usr/bin/env bash
# The manual pages format without a warning, have a NAME line the whatis index takes, and name
# every option and exit status the programs' own --help gives.
# Usage: man-pages-test.sh MAN1_DIR TESSALY TESSALY_CONVERT  (under an X server, for tessaly --help)
set -euo pipefail
man1=$1
tessaly=$2
convert=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=80

rendered() { man -l "$1" 2> /dev/null | col -b; }

for page in "$man1/tessaly.1" "$man1/tessaly-convert.1"; do
  [ -f "$page" ] || fail "no $page"
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  warnings=$(man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  name=$(basename "$page" .1)
  lexgrog "$page" | grep -q "\"$name - " || fail "$page: no NAME line for $name"
done

# Each option the program lists must be described on its page.
check_options() {
  local page=$1 help=$2 text
  text=$(rendered "$page")
  for option in $(grep -oE -- '(^|[ ,[|])--?[a-z][a-z-]*' <<< "$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<< "$text" || fail "$page does not name $option"
  done
}
tessaly_help=$("$tessaly" --help 2>&1 || true)
grep -q 'FILE' <<< "$tessaly_help" || fail "tessaly --help: $tessaly_help"
check_options "$man1/tessaly.1" "$tessaly_help"
convert_help=$("$convert" --help)
check_options "$man1/tessaly-convert.1" "$convert_help"

# The exit statuses of the tool's help, each one a paragraph of the page's EXIT STATUS.
statuses=$(sed -n '/^Exit status:/,$p' <<< "$convert_help" | grep -oE '\b[0-9]+\b' | sort -u)
[ -n "$statuses" ] || fail "tessaly-convert --help names no exit status"
section=$(rendered "$man1/tessaly-convert.1" | sed -n '/^EXIT STATUS/,/^[A-Z]/p')
for status in $statuses; do
  grep -qE "^ +([0-9]+, )*$status(,|$| )" <<< "$section" || fail "EXIT STATUS does not give $status"
done
echo "both manual pages format cleanly and give every option and exit status of --help"
