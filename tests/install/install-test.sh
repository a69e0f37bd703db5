#!/usr/bin/env bash
# Installs the build into a scratch prefix as a user would and checks the result: exactly the
# listed files, one name for the desktop entry, metainfo and icons, programs that run from there,
# and an installed program that opens its own guide.
# Usage: install-test.sh BUILD_DIR VERSION  (under an X server)
set -euo pipefail
build=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.tessaly.Tessaly

scratch=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2> /dev/null || true; rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
DESTDIR="" cmake --install "$build" --prefix "$prefix" > /dev/null

expected="bin/tessaly
bin/tessaly-convert
share/applications/$id.desktop
share/doc/tessaly/guide.html
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/tessaly-convert.1
share/man/man1/tessaly.1
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
diff <(echo "$expected") <(echo "$installed") ||
  fail "the installed files differ from the list (<: missing, >: unexpected)"

for program in tessaly tessaly-convert; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
[ "$("$prefix/bin/tessaly-convert" --version)" = "tessaly-convert $version" ] || fail "installed tessaly-convert --version"

# The entry starts the installed program, shows an installed icon, and is the one the metainfo names.
entry=$prefix/share/applications/$id.desktop
grep -qx 'Exec=tessaly %f' "$entry" || fail "desktop entry Exec"
grep -qx "Icon=$id" "$entry" || fail "desktop entry Icon"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ "$(xmllint --xpath 'string(/component/id)' "$metainfo")" = "$id" ] || fail "metainfo id"
[ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" = "$id.desktop" ] ||
  fail "metainfo launchable"
for binary in $(xmllint --xpath '/component/provides/binary/text()' "$metainfo"); do
  [ -x "$prefix/bin/$binary" ] || fail "metainfo provides $binary, which is not installed"
done

# The scalable icon, drawn by the loader GTK uses for icons, is the 48 px picture.
png=$prefix/share/icons/hicolor/48x48/apps/$id.png
[ "$(identify -format '%wx%h' "$png")" = 48x48 ] || fail "48 px icon is $(identify -format '%wx%h' "$png")"
gdk-pixbuf-thumbnailer -s 48 "$prefix/share/icons/hicolor/scalable/apps/$id.svg" "$scratch/svg48.png" ||
  fail "the scalable icon does not load"
# compare exits 1 for pictures that differ at all; the measure tells how much.
difference=$({ compare -metric RMSE "$scratch/svg48.png" "$png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' || fail "the scalable icon differs from the 48 px one by $difference"

# man finds the pages in the prefix's manual tree.
for page in tessaly tessaly-convert; do
  [ "$(man -M "$prefix/share/man" -w "$page")" = "$prefix/share/man/man1/$page.1" ] || fail "man does not find $page"
done

# Help > Contents of the installed program opens the installed guide (a stand-in xdg-open records it).
mkdir "$scratch/opener"
printf '#!/bin/sh\necho "$@" >> "%s"\n' "$scratch/opened" > "$scratch/opener/xdg-open"
chmod +x "$scratch/opener/xdg-open"
PATH="$scratch/opener:$PATH" XDG_CONFIG_HOME="$scratch/config" "$prefix/bin/tessaly" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaly$' | head -1)
[ -n "$window" ] || fail "no Tessaly window"
xdotool windowfocus --sync "$window"
xdotool key alt+h
sleep 0.5
xdotool key c
for _ in $(seq 50); do
  [ -s "$scratch/opened" ] && break
  sleep 0.1
done
[ -s "$scratch/opened" ] || fail "Help > Contents opened nothing"
opened=$(head -1 "$scratch/opened")
[ "${opened#file://}" = "$prefix/share/doc/tessaly/guide.html" ] || fail "Help > Contents opened $opened"
echo "cmake --install put exactly the $(wc -l <<< "$expected") listed files; the installed programs run and find the guide"
