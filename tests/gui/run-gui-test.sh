#!/usr/bin/env bash
# Runs a command with real windows under its own X server and with a scratch settings folder,
# so that no test reads or writes the settings of whoever runs it.
# Usage: run-gui-test.sh COMMAND [ARGUMENT...]
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch
xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
