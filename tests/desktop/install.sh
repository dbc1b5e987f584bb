#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the game, its assets, the icons and
# the menu entry where a Linux desktop looks; the installed game starts under
# Xvfb with no --resources and finds its assets from its own place; cpack makes
# the .deb of the same files.
#   install.sh BUILD_DIR
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd)
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/fuwarika share/fuwarika/resources/Menu/BgMenu.png share/applications/fuwarika.desktop \
         share/metainfo/com.tarnvex.fuwarika.metainfo.xml \
         share/icons/hicolor/16x16/apps/fuwarika.png share/icons/hicolor/512x512/apps/fuwarika.png; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

start_x 1280x1024
start_game "$prefix/bin/fuwarika" --verbose --frames 150 --data-dir "$work/data"
wait_for "assets in $prefix/share/fuwarika/resources" 10
wait_for "scene MainMenuScene" 20
game_exits 20

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/fuwarika_*.deb)
dpkg-deb -c "$deb" >"$work/deb.txt"
for f in ./usr/bin/fuwarika ./usr/share/applications/fuwarika.desktop ./usr/share/icons/hicolor/192x192/apps/fuwarika.png \
         ./usr/share/fuwarika/resources/fonts/Nikumaru.fnt; do
    grep -q " $f\$" "$work/deb.txt" || { echo "not in the .deb: $f"; cat "$work/deb.txt"; exit 1; }
done
echo "installed, started from $prefix, packaged as $(basename "$deb")"
