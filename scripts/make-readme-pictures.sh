#!/usr/bin/env bash
# Makes the README's pictures from the frames the headless game program
# presents: the title menu, the game screen at 08:00 and the pause menu,
# written to docs/ as PNG. Each picture is the last frame of a short scripted
# run in a fresh copy of the game data.
# Usage: bash scripts/make-readme-pictures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/release}
if [ ! -x "$build/bin/Re2022" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKH_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

# picture NAME SCRIPT-LINES: runs the script and keeps its last frame.
picture() {
    local name=$1 lines=$2
    rm -rf "$work/folder" "$work/frames"
    cp -r "$build/gamedata" "$work/folder"
    mkdir "$work/frames"
    printf '%b' "$lines" >"$work/script.txt"
    (cd "$work/folder" && KH_BACKEND=headless KH_HEADLESS_SCRIPT="$work/script.txt" KH_FRAME_DUMP="$work/frames" \
        "$root/$build/bin/Re2022" >/dev/null 2>&1) || true
    local last
    last=$(ls "$work/frames" | sort | tail -1)
    [ -n "$last" ] || { echo "no frame for $name" >&2; exit 1; }
    cp "$work/frames/$last" "docs/$name.png"
    echo "docs/$name.png"
}

start='2000 press 1 1261 300\n2100 release 1 1261 300\n3000 press 1 366 642\n3100 release 1 366 642\n'
picture title-menu '3000 close\n'
picture game-screen "${start}6000 close\n"
picture pause-menu "${start}6000 key 1 1\n6200 key 1 0\n8000 close\n"
