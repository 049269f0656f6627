#!/bin/sh
# A recording that is interrupted ends as one whose window was closed: Ctrl+C,
# SIGTERM and SIGHUP, and an X server that goes away, leave a script that
# ends in `dump` and that the simulator runs to its expected output. On a
# full disk the game says so at once and plays on. A scale factor at which
# the window cannot fit on the screen is refused before anything is
# created. Runs its own Xvfb.
#
#   interrupted_recording.sh HOPWICK HOPWICK_SIM WORK_DIR
set -eu
game=$1
sim=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
mkdir -m 700 runtime
# Only silence matters here: SDL's dummy device, which never fails.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

x_pid=
game_pid=
cleanup() {
    for pid in $game_pid $x_pid; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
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

# start_x NAME: an X server of its own, its process in x_pid
start_x() {
    Xvfb -displayfd 3 -screen 0 1400x700x24 -nolisten tcp 3>"$1.display" >"$1.xlog" 2>&1 &
    x_pid=$!
    wait_for 10 test -s "$1.display" || fail "Xvfb did not start"
    DISPLAY=:$(cat "$1.display")
    export DISPLAY
}

# record NAME: starts a recording to NAME.sim, its process in game_pid, and
# waits until it has flushed some ticks. Signals are as a terminal sends
# them, not ignored as for a script's background job.
record() {
    env --default-signal "$game" --record "$1.sim" 2>"$1.err" &
    game_pid=$!
    wait_for 10 grep -q '^tick' "$1.sim" || fail "$1: no ticks recorded"
}

# finished NAME STATUS: the recording ended with STATUS, complete.
finished() {
    got=0
    wait "$game_pid" || got=$?
    [ "$got" = "$2" ] || fail "$1: exit status $got, expected $2 ($(cat "$1.err"))"
    [ "$(tail -n 1 "$1.sim")" = dump ] || fail "$1: the script does not end with dump"
    "$sim" "$1.sim" >"$1.printed" || fail "$1: the simulator refused the script"
    cmp -s "$1.printed" "$1.out" || fail "$1: the simulator's output differs from $1.out"
}

start_x signals
got=0
said=$(QT_SCALE_FACTOR=8 "$game" --record big.sim 2>&1) || got=$?
case "$said" in
"hopwick: cannot open a window: at QT_SCALE_FACTOR 8 the screen (175 x 88) is smaller than the window's least size ("*) ;;
*) fail "QT_SCALE_FACTOR=8: said \"$said\"" ;;
esac
[ "$got" = 1 ] && [ ! -e big.sim ] && [ ! -e big.out ] || fail "QT_SCALE_FACTOR=8: exit status $got, or files left"

for signal in INT:130 TERM:143 HUP:129; do
    record "${signal%:*}"
    kill -"${signal%:*}" "$game_pid"
    finished "${signal%:*}" "${signal#*:}"
done

# Qt ends the program itself when the X connection breaks.
record lost
kill -KILL "$x_pid"
wait "$x_pid" 2>/dev/null || true
finished lost 1
grep -q "X11 connection broke" lost.err || fail "lost: $(cat lost.err)"

# A full disk, in a mount namespace of its own where that may be made.
start_x full
mkdir full
if ! unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs full && umount full' 2>/dev/null; then
    echo "SKIP: a full disk: this machine does not allow a private tmpfs (unshare -m, mount)"
else
    unshare -m sh -c '
        set -eu
        mount -t tmpfs -o size=64k tmpfs full
        dd if=/dev/zero of=full/filler bs=4k 2>/dev/null || true
        "$1" --record full/disk.sim 2>disk.err &
        pid=$!
        tries=100
        until grep -q "cannot write" disk.err || [ "$tries" -eq 0 ]; do
            tries=$((tries - 1))
            sleep 0.1
        done
        kill -0 "$pid" || { echo "FAIL: the game ended on a full disk" >&2; exit 1; }
        kill -TERM "$pid"
        status=0
        wait "$pid" || status=$?
        [ "$status" = 1 ] || { echo "FAIL: exit status $status on a full disk" >&2; exit 1; }
        [ -e full/disk.sim ] && [ -e full/disk.out ] || { echo "FAIL: the files went" >&2; exit 1; }
    ' sh "$game" || fail "a full disk"
    [ "$(cat disk.err)" = "hopwick: cannot write the recording full/disk.sim: No space left on device" ] ||
        fail "a full disk: said \"$(cat disk.err)\""
fi
echo "all good"
