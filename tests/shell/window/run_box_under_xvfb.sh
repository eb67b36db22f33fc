#!/bin/sh
# Runs the message box check under a virtual X server that has only its
# built-in core fonts (none Japanese), with no locale in the environment.
# Skipped (77) where xvfb-run is not installed.
#   run_box_under_xvfb.sh CHECK BIN_DIR GAME_FOLDER WORK_FOLDER
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
exec env -u LANG -u LC_ALL -u LANGUAGE \
    xvfb-run -a -s "-screen 0 1280x800x24 -fp built-ins" "$@"
