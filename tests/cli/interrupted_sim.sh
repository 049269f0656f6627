#!/bin/sh
# hopwick-sim stopped during a long tick (Ctrl+C, or here SIGTERM, since a
# background job of a script ignores SIGINT) has printed every line the
# commands before it asked for.
#
#   interrupted_sim.sh HOPWICK_SIM WORK_DIR
set -eu
sim=$1
work=$2
mkdir -p "$work"
cd "$work"
rm -f printed
printf 'get XSpeed\ncall mnuAbout_Click\ntick 100000000000\n' >long.sim
"$sim" long.sim >printed &
pid=$!
tries=100
until [ "$(wc -l <printed)" -ge 2 ] || [ "$tries" -eq 0 ]; do
    tries=$((tries - 1))
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || true
expected='XSpeed 0
message "About" "Hopwick\r\nBy: Orlan Vesk"'
[ "$(cat printed)" = "$expected" ] || { echo "FAIL: printed before the interrupt:"; cat printed; exit 1; } >&2
echo "all good"
