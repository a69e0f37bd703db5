#!/usr/bin/env bash
# Runs a validator of a Debian package on one file; skipped (exit 77) where it is not installed.
# desktop-file-validate exits 0 after warnings, so a warning or error line fails here too.
# Usage: validate.sh TOOL [ARGS...] FILE
set -uo pipefail
command -v "$1" > /dev/null || { echo "SKIP: $1 is not installed"; exit 77; }
out=$("$@" 2>&1)
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || exit 1
if grep -Eq '^(E|W): |error: |warning: ' <<< "$out"; then exit 1; fi
