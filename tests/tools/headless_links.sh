#!/usr/bin/env bash
# Fails when a headless tool loads a window, font, sound or movie library
# (SDL2, FreeType, fontconfig, Vorbis, FFmpeg).
# Usage: headless_links.sh <game> <tool>...
# The game must list them, which shows that the check sees them at all.
set -u
media='lib(SDL2|freetype|fontconfig|vorbis[a-z]*|av(codec|format|util|device|filter)|swscale|swresample)[-.][^ ]*'

listed() {
    local libs
    libs=$(ldd "$1") || { echo "ldd failed on $1" >&2; return 2; }
    grep -Eo "$media" <<<"$libs" | sort -u
}

status=0
game=$1
shift
found=$(listed "$game") || exit 1
if [ -z "$found" ]; then
    echo "$(basename "$game") lists none of the media libraries: the check cannot see them"
    status=1
fi
for tool in "$@"; do
    found=$(listed "$tool") || { status=1; continue; }
    if [ -n "$found" ]; then
        echo "$(basename "$tool") loads:" $found
        status=1
    else
        echo "$(basename "$tool"): no media library"
    fi
done
exit "$status"
