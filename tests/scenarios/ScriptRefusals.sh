#!/bin/sh
# bus-sim refuses a script it cannot read or a malformed step with status 2
# and "file:line: step" plus the reason, before any step runs; a step that
# does not hold is status 1.
set -u
BIN="$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

expect_run() { # status, text on stderr, script file
    timeout 60 "$BIN" --headless --data-dir "$WORK/store" --script "$3" > "$WORK/out" 2> "$WORK/err"
    code=$?
    [ "$code" = "$1" ] || { echo "FAIL: $3 exits $code, not $1"; cat "$WORK/err"; failures=$((failures + 1)); }
    grep -qF -- "$2" "$WORK/err" || { echo "FAIL: $3 does not say: $2"; cat "$WORK/err"; failures=$((failures + 1)); }
}

expect_run 2 "cannot read the script $WORK: it is a folder" "$WORK"
expect_run 2 "cannot read the script /dev/zero: it is larger than 1048576 bytes" /dev/zero
expect_run 2 "cannot read the script $WORK/missing.txt" "$WORK/missing.txt"

# The malformed step is on the last line, and still told first (app_tests
# shows that no step ran).
printf 'start green 1 1\nwait-real 1\nwait-game 1e300\n' > "$WORK/huge-wait.txt"
expect_run 2 "$WORK/huge-wait.txt:3: wait-game 1e300
$WORK/huge-wait.txt:3: '1e300' seconds is out of range (0 to 86400, a day of game time)" "$WORK/huge-wait.txt"

printf 'start green 1 1\nexpect store Curreny 999\n' > "$WORK/fails.txt"
expect_run 1 "$WORK/fails.txt:2: stored key Curreny holds 100, expected 999" "$WORK/fails.txt"

# A frame benchmark wants a number of frames, and a window to draw them in.
printf 'bench-frames 0\n' > "$WORK/no-frames.txt"
expect_run 2 "$WORK/no-frames.txt:1: frames: " "$WORK/no-frames.txt"
printf 'start green 1 1\nbench-frames 5\n' > "$WORK/bench-headless.txt"
expect_run 1 "$WORK/bench-headless.txt:2: a frame benchmark needs a window (run without --headless)" "$WORK/bench-headless.txt"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
