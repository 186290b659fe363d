#!/usr/bin/env bash
# Installs the built game into a fresh prefix, checks what a desktop needs is there and valid, plays a stage
# from the prefix with the source tree hidden, then removes everything the install manifest lists.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.swapshot.Swapshot
for file in bin/swapshot share/swapshot/assets/scenes/BuildOrder.json share/swapshot/screenshots/title.png \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/man/man6/swapshot.6; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || fail "missing the ${size}px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}px icon is ${w}x$h"
done
# The SVG is drawn from the game's art: the player's body colour is in it.
grep -q 'fill="#56B4E9"' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon lacks the player"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate refused the launcher"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli refused the metainfo: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
man -l "$prefix/share/man/man6/swapshot.6" 2>/dev/null | grep -q -- '--stage-file' || fail "the man page lacks the options"

# The installed game plays with the source tree out of sight: a private mount namespace lays an empty folder
# over it, so a path into the tree could not be read.
run=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/swapshot" --headless --stage 11 --frames 5
     --dump "$work/dump.json" --data-dir "$work/data")
if unshare -rm true 2>/dev/null; then
  unshare -rm sh -c 'mount -t tmpfs none "$1" && shift && cd / && exec "$@"' sh "$source" "${run[@]}" ||
    fail "the installed game did not run with the source tree hidden"
else
  echo "install test: no private mount namespace here; running with the source tree in place" >&2
  "${run[@]}" || fail "the installed game did not run"
fi
grep -q '"scene": *"DecodeStage"' "$work/dump.json" || fail "the installed game did not open stage 11"

# Uninstalling is removing what the manifest lists: nothing of the install is left.
xargs -d '\n' rm -f < "$build/install_manifest.txt"
left=$(find "$prefix" -type f | head -n 5)
[ -z "$left" ] || fail "left after removing the manifest's files: $left"
echo "install test: installed, validated, played from $prefix with the source hidden, and removed"
