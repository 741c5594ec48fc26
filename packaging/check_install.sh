#!/usr/bin/env bash
# Installs a build into a temporary prefix (with a space in its name) and checks what lands
# there: the program with Data/ beside it (the portable layout: the save is written into that
# Data/), the icons, and a menu entry and AppStream data that the freedesktop tools accept. Exit 77
# (skipped) when those tools are missing.
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="$root/install prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
id=io.github.kelto.Kelto
[ -x "$prefix/kelto/kelto" ] || fail "no program at kelto/kelto"
[ -f "$prefix/kelto/Data/Map.res" ] || fail "no Data/ beside the program"
[ ! -e "$prefix/kelto/Data/Kelto.sav" ] || fail "a save file was installed"
for size in 32 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # PNG width and height are big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon ${size}x${size} is $dims"
done

desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no menu entry"
grep -qxF "Exec=\"$prefix/kelto/kelto\"" "$desktop" || fail "Exec is not the installed program: $(grep ^Exec "$desktop")"
grep -qxF "Icon=$id" "$desktop" || fail "Icon is not $id"
desktop-file-validate "$desktop" || fail "desktop-file-validate"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# Nothing but "validation was successful" is printed: no error, warning or info.
report=$(appstreamcli validate --no-net "$metainfo" 2>&1)
[ "$(grep -c '^[EWI]:' <<<"$report")" = 0 ] || fail "appstreamcli: $report"
echo "install layout, menu entry and AppStream data are valid"
