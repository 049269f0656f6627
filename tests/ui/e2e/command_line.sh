#!/bin/sh
# The game's record and replay options: mistakes are refused in one line
# before a window opens, even without a display, and without a display a
# recording creates nothing; a killed recording leaves
# a script that the simulator runs to its expected output; the scenarios'
# whole games replay to their end at the highest speed.
#
#   command_line.sh HOPWICK HOPWICK_SIM SCENARIOS_DIR WORK_DIR
set -eu
game=$1
sim=$2
scenarios=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# refused STATUS MESSAGE ARGUMENT...: the game, run without any display,
# exits with STATUS and says MESSAGE on standard error.
refused() {
    status=$1
    message=$2
    shift 2
    got=0
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" "$@" 2>&1 >/dev/null) || got=$?
    [ "$got" = "$status" ] || fail "hopwick $*: exit status $got, expected $status ($said)"
    [ "$said" = "$message" ] || fail "hopwick $*: said \"$said\", expected \"$message\""
}

printf 'tick\nkeydown 99999\n' >bad.sim
sim_said=$("$sim" bad.sim 2>&1 >/dev/null) && fail "the simulator took bad.sim"
refused 2 "$sim_said" --play bad.sim
refused 1 "hopwick: cannot open missing.sim: No such file or directory" --play missing.sim
refused 2 'hopwick: --speed takes a number from 0.25 to 16, not "32"' --play bad.sim --speed 32
refused 2 "hopwick: --exit goes with --play" --exit
refused 2 'hopwick: --window-top takes screen or zero, not "up"' --window-top up
refused 2 "hopwick: --record and --play cannot be used together" --record new.sim --play bad.sim
refused 2 "hopwick: --record needs a file name" --record

touch taken.sim other.out
refused 1 "hopwick: cannot create taken.sim: it exists (--force overwrites it)" --record taken.sim
refused 1 "hopwick: cannot create other.out: it exists (--force overwrites it)" --record other.sim
[ ! -e other.sim ] || fail "a refused recording left other.sim behind"
refused 1 "hopwick: cannot create nowhere/new.sim: No such file or directory" --record nowhere/new.sim
[ ! -e new.sim ] || fail "a refused command line left new.sim behind"

# Only regular files are written over, and nothing is touched when one of
# the two cannot be: a link, a folder, a pipe (which would block).
echo "keep me" >victim.txt
echo "an old recording" >old.sim
ln -s victim.txt link.sim
ln -s nothing.txt dangling.sim
mkdir old.out
mkfifo pipe.sim
refused 1 "hopwick: cannot create link.sim: it is a symbolic link" --record link.sim --force
refused 1 "hopwick: cannot create dangling.sim: it is a symbolic link" --record dangling.sim
refused 1 "hopwick: cannot create old.out: it is a directory" --record old.sim --force
refused 1 "hopwick: cannot create pipe.sim: it is not a regular file" --record pipe.sim --force
[ "$(cat victim.txt)" = "keep me" ] && [ ! -e nothing.txt ] || fail "a link was followed"
[ "$(cat old.sim)" = "an old recording" ] || fail "a refused recording emptied old.sim"

# A platform Qt cannot load, or a scale factor that leaves no usable window,
# is one line; nothing is created.
for platform in bogus "bogus;xcb"; do
    got=0
    said=$(env -u DISPLAY QT_QPA_PLATFORM="$platform" "$game" --record qq.sim 2>&1 >/dev/null) || got=$?
    [ "$got" = 1 ] && [ "$said" = "hopwick: cannot open a window: Qt cannot load the platform \"$platform\" (QT_QPA_PLATFORM)" ] ||
        fail "QT_QPA_PLATFORM=$platform: exit status $got, said \"$said\""
done
for factor in 0 nan 1e9 -1 100 x; do
    got=0
    said=$(QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$factor "$game" --record qq.sim 2>&1 >/dev/null) || got=$?
    [ "$got" = 1 ] &&
        [ "$said" = "hopwick: cannot open a window: QT_SCALE_FACTOR must be a number from 0.25 to 16, not \"$factor\"" ] ||
        fail "QT_SCALE_FACTOR=$factor: exit status $got, said \"$said\""
done
[ ! -e qq.sim ] && [ ! -e qq.out ] || fail "a window that could not open left qq.sim or qq.out"

# Without a display nothing is created, and --force overwrites nothing.
mkdir -p runtime
echo "keep me" >kept.sim
for args in "--record fresh.sim" "--record kept.sim --force"; do
    got=0
    # shellcheck disable=SC2086
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
        "$game" $args 2>&1 >/dev/null) || got=$?
    [ "$got" = 1 ] || fail "hopwick $args without a display: exit status $got ($said)"
    case "$said" in
    "hopwick: cannot open a window: "*) ;;
    *) fail "hopwick $args without a display said \"$said\"" ;;
    esac
done
[ ! -e fresh.sim ] && [ ! -e fresh.out ] || fail "a recording without a display left files behind"
[ "$(cat kept.sim)" = "keep me" ] && [ ! -e kept.out ] || fail "a recording without a display overwrote kept.sim"

# Killed without warning, a recording still holds what was flushed.
QT_QPA_PLATFORM=offscreen "$game" --record killed.sim &
pid=$!
sleep 3
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
grep -q '^tick [0-9]' killed.sim || fail "the killed recording has no ticks"
"$sim" killed.sim >killed.printed || fail "the simulator refused the killed recording"
cmp -s killed.printed killed.out || fail "the killed recording's output differs from killed.out"

for name in replay_win replay_lose; do
    QT_QPA_PLATFORM=offscreen timeout 90 "$game" --play "$scenarios/$name.sim" --speed 16 --exit ||
        fail "the replay of $name did not play to its end"
done
echo "all good"
