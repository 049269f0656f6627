#!/bin/sh
# Runs a command on a display server of its own, started here and stopped
# after it:
#   x11      Xvfb with the openbox window manager (maximise, fullscreen and
#            minimise need a window manager)
#   wayland  Weston's headless back end with its pixman renderer
#
#   with-display.sh x11|wayland COMMAND [ARGUMENT...]
set -eu
kind=$1
shift
work=$(mktemp -d)
chmod 700 "$work"
pids=
# A server that has not stopped 5 s after being asked is killed, so that
# the run ends whatever state it was left in.
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for pid in $pids; do
        tries=50
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
            tries=$((tries - 1))
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "with-display.sh: process $pid did not stop; killing it" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
    echo "with-display.sh: $*" >&2
    for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }; done
    exit 1
}

# wait_for SECONDS COMMAND...: until COMMAND succeeds
wait_for() {
    tries=$(($1 * 10))
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

case "$kind" in
x11)
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids="$pids $!"
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    openbox >"$work/openbox.log" 2>&1 &
    pids="$pids $!"
    # The window manager has taken the screen when it names itself on the root.
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
    export QT_QPA_PLATFORM=xcb
    ;;
wayland)
    export XDG_RUNTIME_DIR="$work"
    # The headless output finishes a frame 16 ms after drawing it and draws
    # the next one a repaint window before the refresh after that: with a
    # window of 16 ms it draws every 16.7 ms, as a 60 Hz screen would.
    printf '[core]\nrepaint-window=16\n' >"$work/weston.ini"
    weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --width=1600 --height=900 \
        --idle-time=0 --socket=wayland-test >"$work/weston.log" 2>&1 &
    pids="$pids $!"
    wait_for 10 test -S "$work/wayland-test" || fail "weston did not start"
    export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
    ;;
*)
    echo "usage: with-display.sh x11|wayland COMMAND [ARGUMENT...]" >&2
    exit 2
    ;;
esac

"$@"
