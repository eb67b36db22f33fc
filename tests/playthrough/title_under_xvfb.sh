#!/usr/bin/env bash
# The game program in a real SDL window under a virtual X server, with SDL's
# dummy audio driver: it must open its window on the title menu with no error
# in its log. It is stopped after a while (no input reaches it there).
# Usage: title_under_xvfb.sh BIN_DIR GAMEDATA_DIR FOLDER. Skipped (77) without xvfb-run.
set -uo pipefail
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
bin=$1 data=$2 folder=$3
rm -rf "$folder" && cp -r "$data" "$folder" && cd "$folder" || exit 1
xvfb-run -a -s "-screen 0 1920x1080x24" env KH_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    timeout -s INT 20 "$bin/Re2022" >stdout.txt 2>stderr.txt
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" stderr.txt; then
    head -40 stderr.txt
    echo "stage title-under-xvfb: FAILED: a sanitizer report"
    exit 1
fi
iconv -f CP932 -t UTF-8 Re2022Userx.log >log.txt || { echo "stage title-under-xvfb: FAILED: no CP932 log"; exit 1; }
cat log.txt
grep -q "ゲームウインドウを生成しました" log.txt || { echo "stage title-under-xvfb: FAILED: no window"; exit 1; }
if grep -E "エラー|できません|失敗|異常" log.txt; then
    echo "stage title-under-xvfb: FAILED: an error in the log"
    exit 1
fi
echo "stage title-under-xvfb: passed"
