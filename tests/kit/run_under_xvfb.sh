#!/bin/sh
# Runs the window check under a virtual X server and compares the window's
# pixels with the framebuffer. Skipped (77) where xvfb-run is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 1280x800x24" env KH_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$1" --capture
