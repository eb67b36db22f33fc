#!/usr/bin/env bash
# Plays one stage of the play-through: runs the game program headless with a
# script in a game folder, then checks its exit status, the files it wrote,
# the lines it added to the log (code page 932) and that neither a sanitizer
# nor the kit's screen queue check (when KH_SCREEN_QUEUE_CHECK=1) spoke.
# The script's clicks name their targets; playscript turns them into points
# of the folder's layout first, so that a layout change moves them.
# Usage: run_stage.sh STAGE BIN_DIR GAMEDATA_DIR FOLDER SCRIPT EXIT_CODE CHECKS
#   FOLDER is made from GAMEDATA_DIR when it does not exist (a later stage
#   goes on in the folder an earlier one left).
#   CHECKS is a file of lines "file PATH" (must exist, non-empty),
#   "log TEXT" (UTF-8; the CP932 line must be among the stage's new log lines,
#   in the order given for "log" lines) and "same-results STAGE" (the result
#   table that this stage wrote to the log, from "結果" to "おわり", must be
#   that of the earlier stage STAGE in the same folder, line for line), and
#   "absent TEXT" (no new log line holds TEXT).
# KH_GAME names the program in BIN_DIR to run (default Re2022; Hx2019 runs
# edition 2019); its log is named by its file prefix.
set -uo pipefail
stage=$1 bin=$2 data=$3 folder=$4 script=$5 expected=$6 checks=$7
game=${KH_GAME:-Re2022}
log=${game:0:6}Userx.log
. "$(dirname "$0")/sanitizer_report.sh"

fail() {
    echo "stage $stage: FAILED: $*"
    exit 1
}

[ -x "$bin/$game" ] || fail "no game program at $bin/$game"
[ -x "$bin/playscript" ] || fail "no script expander at $bin/playscript"
[ -f "$checks" ] || fail "no checks file $checks"
if [ ! -d "$folder" ]; then
    [ -f "$data/Re2022a-u.bin" ] || fail "no game data at $data"
    mkdir -p "$(dirname "$folder")" && cp -r "$data" "$folder" || fail "cannot make the game folder"
fi
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script") || fail "no script $script"
checks=$(cd "$(dirname "$checks")" && pwd)/$(basename "$checks") || fail "no checks file $checks"
cd "$folder" || fail "no game folder"
"$bin/playscript" . "$script" >"script-$stage.txt" 2>"playscript-$stage.txt" || {
    head -40 "playscript-$stage.txt"
    fail "the script cannot be expanded (playscript-$stage.txt)"
}
# The program empties its log when it starts; a log that still begins with the
# old one's bytes was appended to instead, and only its new bytes are the stage's.
rm -f "log-before-$stage.txt"
[ -f "$log" ] && cp "$log" "log-before-$stage.txt"

# A stage that never ends (a click that missed leaves a menu open) is stopped:
# SIGTERM closes it as its window's close would, SIGKILL follows if that hangs.
KH_BACKEND=headless KH_HEADLESS_SCRIPT="$PWD/script-$stage.txt" timeout -k 30 "${KH_STAGE_SECONDS:-1200}" "$bin/$game" >"stdout-$stage.txt" 2>"stderr-$stage.txt"
status=$?
if sanitizer_report "stderr-$stage.txt"; then
    head -40 "stderr-$stage.txt"
    fail "a sanitizer report (stderr-$stage.txt)"
fi
if grep -q "screen queue check:" "stderr-$stage.txt"; then
    grep -m1 "screen queue check:" "stderr-$stage.txt"
    fail "a frame made from the screen queue differs from drawing at once (stderr-$stage.txt)"
fi
[ "$status" -ne 124 ] || fail "the program did not end within ${KH_STAGE_SECONDS:-1200} s"
[ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
[ -f "$log" ] || fail "no log written"

before=0
if [ -f "log-before-$stage.txt" ]; then
    size=$(stat -c %s "log-before-$stage.txt")
    cmp -s -n "$size" "log-before-$stage.txt" "$log" && before=$size
    rm -f "log-before-$stage.txt"
fi
tail -c +"$((before + 1))" "$log" | iconv -f CP932 -t UTF-8 >"log-$stage.txt" ||
    fail "the log's new lines are not code page 932"
# The result table of a stage's log, without the time stamps.
results() {
    tr -d '\r' <"log-$1.txt" | sed -n '/^[0-9/]* [0-9:]* 結果$/,/^[0-9/]* [0-9:]* おわり$/p' | cut -d' ' -f3-
}

from=1
while IFS= read -r line; do
    case "$line" in
        "file "*)
            f=${line#file }
            [ -s "$f" ] || fail "file $f not written"
            ;;
        "log "*)
            text=${line#log }
            # Each expected line comes after the one before it.
            at=$(tail -n +"$from" "log-$stage.txt" | grep -nF -m1 -- "$text" | cut -d: -f1)
            [ -n "$at" ] || fail "log line missing (in order): $text"
            from=$((from + at))
            ;;
        "absent "*)
            text=${line#absent }
            ! grep -qF -- "$text" "log-$stage.txt" || fail "log line present: $(grep -F -m1 -- "$text" "log-$stage.txt")"
            ;;
        "same-results "*)
            other=${line#same-results }
            [ -f "log-$other.txt" ] || fail "no log of stage $other to compare with"
            results "$stage" >"results-$stage.txt"
            results "$other" >"results-$other.txt"
            [ -s "results-$stage.txt" ] || fail "no result table in the log"
            grep -q "おわり" "results-$stage.txt" || fail "the result table in the log is cut short"
            diff "results-$other.txt" "results-$stage.txt" >"results-diff-$stage.txt" ||
                fail "the results differ from those of stage $other (results-diff-$stage.txt)"
            ;;
        "" | "#"*) ;;
        *) fail "bad check line: $line" ;;
    esac
done <"$checks"
echo "stage $stage: passed"
