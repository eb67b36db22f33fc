#!/usr/bin/env bash
# Lays out a game folder: the demo start data, key file, presets and the asset
# archive, as far as the build has made them.
set -euo pipefail
build=$1
game=$2
mkdir -p "$game/user" "$game/SaveData" "$game/Temp"
if [ -d "$build/gamedata" ]; then
  cp -r "$build/gamedata/." "$game/"
fi
