#!/bin/sh
# Runs a command in the X server of the environment under a window manager
# (openbox), as on a desktop: frames, focus and moves go through it. Without
# openbox the command runs on the bare server.
#
#   with_window_manager.sh COMMAND [ARGUMENT...]
if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null' EXIT
    sleep 1  # until it manages the screen
fi
"$@"
