#!/bin/sh
# The command-line tool must run without the window toolkit: no wxWidgets library in what it loads.
tool="$1"
libraries=$(ldd "$tool") || { echo "ldd cannot read $tool"; exit 1; }
if echo "$libraries" | grep -i 'libwx'; then
  echo "$tool loads wxWidgets"
  exit 1
fi
exit 0
