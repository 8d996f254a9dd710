#!/bin/sh
# bus-sim end to end: a headless run on an empty folder leaves exactly the
# fresh-install keys, a second run counts the start and keeps the coins, a
# store overwritten with garbage is set aside and the game starts from
# defaults, and bad options are refused with the usage text.
set -u
BIN="$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DATA="$WORK/data"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expect_same() { # what, expected file, actual file
    if ! diff -u "$2" "$3"; then
        fail "$1"
    fi
}

cat > "$WORK/fresh.txt" <<'KEYS'
CityLevel1IsLocked int 0
Curreny int 100
GameStartCount int 1
Gdpr string ShowRelevant
IsLocalCurrencySet string No
Level1IsLocked int 0
LocalCurrencyOne string USD 01
LocalCurrencyThree string USD 05
LocalCurrencyTwo string USD 02
OffLevel1IsLocked int 0
KEYS

"$BIN" --headless --data-dir "$DATA" --seconds 1 > "$WORK/run1.log" 2> "$WORK/run1.err" || fail "first run exit $?"
grep -qx "set" "$WORK/run1.log" || fail "the first run prints its log"
"$BIN" --print-store --data-dir "$DATA" > "$WORK/store1.txt" || fail "print-store exit $?"
expect_same "fresh install keys" "$WORK/fresh.txt" "$WORK/store1.txt"

"$BIN" --headless --data-dir "$DATA" --seconds 1 > "$WORK/run2.log" || fail "second run exit $?"
"$BIN" --print-store --data-dir "$DATA" > "$WORK/store2.txt"
sed 's/^GameStartCount int 1$/GameStartCount int 2/' "$WORK/fresh.txt" > "$WORK/second.txt"
expect_same "second run counts the start and keeps the coins" "$WORK/second.txt" "$WORK/store2.txt"

# Garbage where the database was.
rm -f "$DATA/settings.db-wal" "$DATA/settings.db-shm"
printf 'this is not a database, just garbage\n' > "$DATA/settings.db"
"$BIN" --headless --data-dir "$DATA" --seconds 1 > "$WORK/run3.log" || fail "run on a damaged store exit $?"
damaged_lines=$(grep -c "settings store damaged" "$WORK/run3.log")
[ "$damaged_lines" = 1 ] || fail "one clear line about the damaged store, got $damaged_lines"
aside=$(ls "$DATA"/settings.db.damaged-* 2>/dev/null | head -n 1)
if [ -z "$aside" ]; then
    fail "the damaged file is kept beside the new one"
elif ! grep -q "just garbage" "$aside"; then
    fail "the kept file holds the garbage"
fi
"$BIN" --print-store --data-dir "$DATA" > "$WORK/store3.txt"
expect_same "a damaged store starts from defaults" "$WORK/fresh.txt" "$WORK/store3.txt"

# Printing a folder where the game never ran creates nothing.
"$BIN" --print-store --data-dir "$WORK/nowhere" > "$WORK/none.txt" || fail "print-store on an empty folder exit $?"
[ ! -s "$WORK/none.txt" ] || fail "nothing printed for an empty folder"
[ ! -e "$WORK/nowhere/settings.db" ] || fail "print-store created a store"

# Options.
check_exit() { # expected code, arguments...
    expected=$1
    shift
    "$BIN" "$@" > "$WORK/opt.out" 2> "$WORK/opt.err"
    code=$?
    [ "$code" = "$expected" ] || fail "bus-sim $* exits $code, not $expected"
    if [ "$expected" = 2 ]; then
        grep -q "usage: bus-sim" "$WORK/opt.err" || fail "bus-sim $* prints the usage on stderr"
        [ ! -s "$WORK/opt.out" ] || fail "bus-sim $* prints nothing on stdout"
    fi
}
check_exit 0 --help
grep -q "usage: bus-sim" "$WORK/opt.out" || fail "--help prints the usage on stdout"
check_exit 0 --headless --data-dir "$WORK/zero" --seconds 0
check_exit 0 --headless --data-dir="$WORK/zero" --seconds=0.5
check_exit 2 --headless --screenshot "$WORK/shot.png"
check_exit 2 --headless --bench-frames 10
check_exit 2 --headless --view-scale 0.5
check_exit 2 --view-scale 0.1
check_exit 2 --view-scale 1.5x
check_exit 2 --headless --level 16
check_exit 2 --headless --mode mars
check_exit 2 --bogus
check_exit 2 --headless --bogus
check_exit 2 --headless --seconds
check_exit 2 --headless --seconds abc
check_exit 2 --headless --seconds -1
check_exit 2 --headless --seconds 1e400
check_exit 2 --headless --seconds nan
check_exit 2 --headless --seconds 5x
check_exit 2 --headless --data-dir
check_exit 2 --headless --print-store
check_exit 2 --headless=yes

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
