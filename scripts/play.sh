#!/usr/bin/env bash
# Builds the game and its data, prepares the game folder build/game and starts the game there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKH_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"
bash scripts/make-game-folder.sh build/release build/game
cd build/game
exec ../release/bin/Re2022
