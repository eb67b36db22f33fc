#!/usr/bin/env bash
# Makes the README's pictures from the frames the headless game program
# presents: the title menu, the game screen at 08:00, a picked train with its
# platforms offered, and the ending, written to docs/ as PNG. Each picture is
# the last frame of a short scripted run in a fresh copy of the game data; the
# scripts name what they click and playscript turns the names into points of
# the game folder's layout.
# Usage: bash scripts/make-readme-pictures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/release}
if [ ! -x "$build/bin/Re2022" ] || [ ! -x "$build/bin/playscript" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKH_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

# picture NAME SCRIPT-LINES: runs the script and keeps its last frame. The
# script dumps no frame before its own "dump" line.
picture() {
    local name=$1 lines=$2
    rm -rf "$work/folder" "$work/frames"
    cp -r "$build/gamedata" "$work/folder"
    mkdir "$work/frames"
    printf '%b' "$lines" >"$work/named.txt"
    "$root/$build/bin/playscript" "$work/folder" "$work/named.txt" >"$work/script.txt"
    (cd "$work/folder" && KH_BACKEND=headless KH_HEADLESS_SCRIPT="$work/script.txt" KH_FRAME_DUMP="$work/frames" \
        "$root/$build/bin/Re2022" >/dev/null 2>&1) || true
    local last
    last=$(ls "$work/frames" | sort | tail -1)
    [ -n "$last" ] || { echo "no frame for $name" >&2; exit 1; }
    cp "$work/frames/$last" "docs/$name.png"
    echo "docs/$name.png"
}

morning='2000 click menu 08:00\n3000 click menu start\n'
picture title-menu '2900 dump 1\n3000 close\n'
picture game-screen "${morning}5900 dump 1\n6000 close\n"
picture picked-train "${morning}10000 click panel 22\n10900 dump 1\n11000 close\n"
# The evening in automatic mode runs to the end of the day; the ending then
# shows the results beside the movie (about half a minute into it; KH_ENDING_MS
# moves the moment).
evening='2000 click menu 20:00\n2500 click menu automatic-1\n3000 click menu start\n'
picture ending "${evening}${KH_ENDING_MS:-1050000} dump 1\n$(( ${KH_ENDING_MS:-1050000} + 100 )) close\n"
