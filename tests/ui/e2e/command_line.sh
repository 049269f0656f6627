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
refused 2 "hopwick: --record and --play cannot be used together" --record new.sim --play bad.sim
refused 2 "hopwick: --record needs a file name" --record

touch taken.sim other.out
refused 1 "hopwick: cannot create taken.sim: it exists (--force overwrites it)" --record taken.sim
refused 1 "hopwick: cannot create other.out: it exists (--force overwrites it)" --record other.sim
[ ! -e other.sim ] || fail "a refused recording left other.sim behind"
refused 1 "hopwick: cannot create nowhere/new.sim: No such file or directory" --record nowhere/new.sim
[ ! -e new.sim ] || fail "a refused command line left new.sim behind"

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
