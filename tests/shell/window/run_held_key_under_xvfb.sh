#!/bin/sh
# Runs the held key check under a virtual X server at its default key repeat,
# on a screen where the game's window has its full size. Skipped (77) where
# xvfb-run is not installed.
#   run_held_key_under_xvfb.sh CHECK BIN_DIR GAME_FOLDER WORK_FOLDER
# GAME_FOLDER is copied into WORK_FOLDER/game with a save in slot 1 (daysim)
# and log level 2, and the clicks on the save list and on slot 1 are laid out
# for it (playscript).
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
check=$1 bin=$2 data=$3 work=$4
game=$work/game
rm -rf "$work" && mkdir -p "$work" && cp -r "$data" "$game" || { echo "setup: FAILED: cannot copy $data"; exit 1; }
(cd "$game" && "$bin/daysim" --preset U6 --mode 1 --save-at 21:00 --save-slot 01 . >"$work/daysim.txt" 2>&1) ||
    { echo "setup: FAILED: daysim made no save (see $work/daysim.txt)"; exit 1; }
printf 'dbgflg=2\n' >"$game/Re2022d.cnf"
printf '0 click menu save-list\n0 click save slot 1\n' >"$work/named-clicks.txt"
"$bin/playscript" "$game" "$work/named-clicks.txt" >"$work/clicks.txt" ||
    { echo "setup: FAILED: playscript cannot lay the clicks out"; exit 1; }
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$check" "$bin" "$game" "$work/clicks.txt"
