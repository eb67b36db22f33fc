#!/usr/bin/env bash
# The play-through's first stages in the game program's real SDL window under
# a virtual X server, with SDL's dummy audio driver, driven by real X input:
# the title menu, a click on 08:00 and on the start button, the game screen in
# the manual mode, then the window closed. The window's pixels are compared
# with the frames of a headless run of the same clicks (game_window_drive:
# exactly at scale 1, tile by tile in a scaled window);
# the window's run must end as a closed window does, with its log lines in
# order, the automatic save written (not refused) and no sanitizer report.
# Usage: first_stages_under_xvfb.sh BIN_DIR GAMEDATA_DIR FOLDER DRIVER [SCREEN]
#   SCREEN is the X server's screen as WIDTHxHEIGHT, 1920x1080 by default (the
#   window at scale 1); on a smaller one the game scales its window down.
# Skipped (77) without xvfb-run. Pictures and logs stay in FOLDER.
set -uo pipefail
stage=first-stages-under-xvfb
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sanitizer_report.sh"
fail() {
    echo "stage $stage: FAILED: $*"
    exit 1
}

# Inside the X server: the game in its window and the driver beside it.
if [ "${1:-}" = --inside ]; then
    bin=$2 folder=$3 driver=$4 width=$5 height=$6
    cd "$folder/window" || exit 1
    # The driver reads the frames first and says when it watches for the window.
    # Every wait here is bounded only to tell a hang from an end: a loaded
    # machine takes minutes where an idle one takes seconds.
    "$driver" "$folder/frames-title" "$folder/frames-game" "$folder" "$width" "$height" >"$folder/driver.txt" 2>&1 &
    driver_pid=$!
    for _ in $(seq 6000); do
        [ -e "$folder/watching" ] || ! kill -0 "$driver_pid" 2>/dev/null && break
        sleep 0.1
    done
    # The leak checker is left out of the desktop run: there its pass at the
    # end can crash itself on a loaded machine ("Tracer caught signal 11"),
    # and what it finds is SDL's desktop libraries'. The headless run keeps it.
    ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 \
        KH_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout -s KILL 600 "$bin/Re2022" >stdout.txt 2>stderr.txt &
    game=$!
    wait "$driver_pid"
    drove=$?
    [ "$drove" -eq 0 ] || kill -TERM "$game" 2>/dev/null
    wait "$game"
    echo $? >"$folder/window-status.txt"
    exit "$drove"
fi

command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
bin=$(realpath -m "$1") data=$2 folder=$3 driver=$(realpath -m "$4") screen=${5:-1920x1080}
width=${screen%x*} height=${screen#*x}
[[ "$width" =~ ^[0-9]+$ && "$height" =~ ^[0-9]+$ ]] || fail "bad screen $screen"
[ -x "$bin/Re2022" ] || fail "no game program at $bin/Re2022"
[ -x "$driver" ] || fail "no window driver at $driver (it needs libxtst-dev: bash scripts/deps.sh)"
[ -f "$data/Re2022a-u.bin" ] || fail "no game data at $data"
rm -rf "$folder" && mkdir -p "$folder/frames" "$folder/frames-title" "$folder/frames-game" || fail "cannot make $folder"
folder=$(cd "$folder" && pwd)
cp -r "$data" "$folder/headless" && cp -r "$data" "$folder/window" || fail "cannot copy the game data"

# The headless run of the same clicks (the play-through's start clicks). The
# title menu before any input changes only every fifth frame (its backdrop
# moves by a pixel), so one frame in five is kept, from the end of its opening
# dissolve; of the game screen every frame is, from its second frame (the first
# is presented before the game pumps input again) to the close.
cat >"$folder/named-script.txt" <<'SCRIPT'
100 dump 5
2500 dump 0
2600 click menu 08:00
3200 click menu start
3700 dump 1
11000 close
SCRIPT
# The clicks become points of the layout; the window's driver reads the same.
"$bin/playscript" "$folder/headless" "$folder/named-script.txt" >"$folder/script.txt" ||
    fail "the script cannot be expanded"
(cd "$folder/headless" && KH_BACKEND=headless KH_HEADLESS_SCRIPT="$folder/script.txt" KH_FRAME_DUMP="$folder/frames" \
    timeout -k 30 900 "$bin/Re2022" >stdout.txt 2>stderr.txt)
status=$?
sanitizer_report "$folder/headless/stderr.txt" &&
    fail "a sanitizer report in the headless run ($folder/headless/stderr.txt)"
[ "$status" -eq 255 ] || fail "the headless run ended with $status, expected 255 (closed)"
iconv -f CP932 -t UTF-8 "$folder/headless/Re2022Userx.log" >"$folder/headless/log.txt" ||
    fail "the headless log is not code page 932"
grep -qF "ゲームを開始しました。（通常実行，08:00開始" "$folder/headless/log.txt" ||
    fail "the headless run did not start 08:00 in the manual mode"
# The kept frames in two parts: the title menu's, then after the gap the game screen's.
prev=-1 part=title
for f in "$folder"/frames/frame*.png; do
    [ -e "$f" ] || fail "the headless run kept no frames"
    n=${f##*/frame}
    n=$((10#${n%.png}))
    [ "$prev" -ge 0 ] && [ $((n - prev)) -gt 5 ] && part=game
    mv "$f" "$folder/frames-$part/"
    prev=$n
done

xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash "$0" --inside "$bin" "$folder" "$driver" "$width" "$height"
drove=$?
cat "$folder/driver.txt"
cd "$folder/window" || fail "no window folder"
if sanitizer_report stderr.txt; then
    head -40 stderr.txt
    fail "a sanitizer report (stderr.txt)"
fi
[ "$drove" -eq 0 ] || fail "the window did not show what the headless run showed (see above; pictures in $folder)"
status=$(cat "$folder/window-status.txt")
[ "$status" -eq 255 ] || fail "the game ended with $status, expected 255 (window closed)"
iconv -f CP932 -t UTF-8 Re2022Userx.log >log.txt || fail "the log is not code page 932"
from=1
for text in "ゲームウインドウを生成しました" "ゲームを開始しました。（通常実行，08:00開始" \
    'セーブ(U)ファイル：SaveData\Re2022UsersU11.binを、保留中の列車データ(tsB)を統合してから作成しました。' \
    "ゲーム画面が閉じられました。"; do
    at=$(tail -n +"$from" log.txt | grep -nF -m1 -- "$text" | cut -d: -f1)
    [ -n "$at" ] || { cat log.txt; fail "log line missing (in order): $text"; }
    from=$((from + at))
done
# The day started in the window is the one started headless.
started=$(grep -o "ゲームを開始しました。.*" log.txt)
grep -qF -- "$started" "$folder/headless/log.txt" ||
    fail "the window's game differs from the headless one: $started"
if grep -E "エラー|できません|失敗|異常|セーブ処理を通過しました" log.txt; then
    fail "an error in the log"
fi
[ -s SaveData/Re2022UsersU11.bin ] || fail "no automatic save written at the close"
echo "stage $stage: passed"
