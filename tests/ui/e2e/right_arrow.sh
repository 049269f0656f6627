#!/bin/sh
# Starts the game in the X server of the environment, holds the right arrow
# with real key events and checks on screenshots that the player ran right
# and stopped when the key was let go. A lone Alt tap comes first: it must
# not leave the menu bar holding the keyboard. The window must carry the
# game's icon for task bars. The key is held long enough for the X
# server's automatic repeat, which must never reach the game as a release:
# the recording has one key-up. With KEY, the settings make KEY run right
# instead, and KEY is held.
#
#   right_arrow.sh HOPWICK FIND_PLAYER WORK_DIR [KEY]
set -eu
game=$1
find_player=$2
work=$3
key=${4:-Right}
mkdir -p "$work"

# Settings of the test's own, never the user's.
export XDG_CONFIG_HOME="$work/config"
rm -rf "$XDG_CONFIG_HOME"
if [ "$key" != Right ]; then
    mkdir -p "$XDG_CONFIG_HOME/hopwick"
    printf 'right = %s\n' "$(echo "$key" | tr a-z A-Z)" > "$XDG_CONFIG_HOME/hopwick/settings"
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$game" --record "$work/held.sim" --force &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --name '^Level 1-1$' | head -n 1)
[ -n "$window" ] || fail "no window titled Level 1-1"
xdotool windowfocus --sync "$window"
sleep 0.5

icons=$(xprop -id "$window" _NET_WM_ICON | grep -c 'Icon (')
[ "$icons" -ge 4 ] || fail "the window has $icons icon sizes"

shot() {
    import -window root "$work/$1.png"
    "$find_player" "$work/$1.png"
}

start=$(shot start)
xdotool key alt
sleep 0.2
xdotool keydown "$key"
sleep 1
xdotool keyup "$key"
sleep 0.3
released=$(shot released)
sleep 0.5
later=$(shot later)
echo "player at x=$start, after holding $key for 1 s at x=$released, 0.5 s after letting go at x=$later"

# 64 ticks a second at 50 twips (3.3 pixels) a tick: some 200 pixels.
[ $((released - start)) -ge 60 ] || fail "the player did not run right"
[ $((later - released)) -le 2 ] && [ $((released - later)) -le 2 ] || fail "the player kept running after the key was let go"
kill -0 "$pid" 2>/dev/null || fail "the game is no longer running"

kill -TERM "$pid"
wait "$pid" || true
downs=$(grep -c '^keydown 39$' "$work/held.sim" || true)
ups=$(grep -c '^keyup 39$' "$work/held.sim" || true)
echo "held for 1 s: $downs key-downs, $ups key-ups"
[ "$downs" -ge 5 ] || fail "the X server repeated the held key $downs times; the test needs its repeats"
[ "$ups" -eq 1 ] || fail "$ups key-ups for one key held and let go once"
