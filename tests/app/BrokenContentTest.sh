#!/bin/sh
# A level file the loader refuses stops every way of running bus-sim with
# status 1 and the loader's message (file, level, field) on standard error,
# so a script or CI never passes on a play scene that was not built. The game
# is a copy of the program with its content beside it (the "data" folder next
# to the program is the first place it looks). A copy with no content at all
# names every place it looked.
set -u
BIN="$1"
DATA="$2"
HAS_WINDOW="${3:-}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir -p "$WORK/game" "$WORK/lonely"
cp "$BIN" "$WORK/game/bus-sim"
cp "$BIN" "$WORK/lonely/bus-sim"
cp -R "$DATA" "$WORK/game/data"
sed -i '0,/"Heading": 270.0/s//"Heading": 1e39/' "$WORK/game/data/levels/green.json"
MESSAGE="data/levels/green.json: level 1: LevelStartPosition.Heading must be a number from -360 to 360 (got 1e+39)"
printf 'start green 1 1\nexpect scene GamePlay\n' > "$WORK/script.txt"

refused() { # name, program, arguments...
    name="$1"
    shift
    # A run that never stops on its own (the window) is cut short: that is a failure too.
    timeout 120 "$@" --data-dir "$WORK/store" > "$WORK/out.log" 2> "$WORK/err.log"
    status=$?
    [ "$status" -eq 1 ] || fail "$name: exit 1 (got $status)"
    grep -qF "$MESSAGE" "$WORK/err.log" || { cat "$WORK/err.log"; fail "$name: the loader's message on stderr"; }
}

refused "headless seconds" "$WORK/game/bus-sim" --headless --seconds 2
refused "headless level" "$WORK/game/bus-sim" --headless --mode green --level 1 --seconds 2
refused "headless script" "$WORK/game/bus-sim" --headless --script "$WORK/script.txt"
if [ "$HAS_WINDOW" = "window" ]; then
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    refused "window" "$WORK/game/bus-sim" --offscreen
    refused "window script" "$WORK/game/bus-sim" --offscreen --script "$WORK/script.txt"
    refused "screenshot" "$WORK/game/bus-sim" --offscreen --screenshot "$WORK/shot.png"
    refused "bench frames" "$WORK/game/bus-sim" --offscreen --bench-frames 10
    [ ! -e "$WORK/shot.png" ] || fail "no screenshot of a scene that was not built"
fi

"$WORK/lonely/bus-sim" --headless --seconds 1 --data-dir "$WORK/store" > "$WORK/out.log" 2> "$WORK/err.log"
status=$?
[ "$status" -eq 1 ] || fail "no content: exit 1 (got $status)"
for place in "$WORK/lonely/data" "$WORK/share/bus-sim/data"; do
    grep -qF "$place" "$WORK/err.log" || { cat "$WORK/err.log"; fail "no content: the message names $place"; }
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "broken content refused in every mode"
