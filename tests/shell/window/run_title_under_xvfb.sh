#!/bin/sh
# Runs the title window check under a virtual X server. Skipped (77) where
# xvfb-run is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 1280x800x24" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@"
