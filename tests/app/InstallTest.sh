#!/bin/sh
# cmake --install gives a game that runs from anywhere: the program in bin/,
# its maps and levels in share/bus-sim/data, a menu entry and icons. The
# installed program is started from an unrelated working folder and must
# read the installed copy of the content, not the source tree's.
set -u
CMAKE="$1"
BUILD="$2"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$CMAKE" --install "$BUILD" --prefix "$PREFIX" > "$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }
for f in bin/bus-sim share/bus-sim/data/world/terrain.json share/bus-sim/data/world/city.json \
    share/bus-sim/data/levels/green.json share/bus-sim/data/levels/snow.json share/bus-sim/data/levels/city.json \
    share/applications/bus-sim.desktop share/icons/hicolor/scalable/apps/bus-sim.svg \
    share/icons/hicolor/48x48/apps/bus-sim.png share/icons/hicolor/128x128/apps/bus-sim.png; do
    [ -e "$PREFIX/$f" ] || fail "installed $f"
done
[ -x "$PREFIX/bin/bus-sim" ] || fail "bin/bus-sim is a program"
grep -qx "Exec=bus-sim" "$PREFIX/share/applications/bus-sim.desktop" || fail "the menu entry starts bus-sim"
grep -qx "Icon=bus-sim" "$PREFIX/share/applications/bus-sim.desktop" || fail "the menu entry names the icon"

mkdir -p "$WORK/elsewhere"
cd "$WORK/elsewhere" || exit 1
"$PREFIX/bin/bus-sim" --headless --data-dir "$WORK/store" --mode green --level 1 --seconds 3 > run.log 2> run.err \
    || { cat run.err; fail "the installed game plays a level headless (exit $?)"; }
"$PREFIX/bin/bus-sim" --print-store --data-dir "$WORK/store" | grep -qx "GameStartCount int 1" || fail "the run was stored"

# It reads what was installed: breaking the installed copy stops it, by name.
sed -i '0,/"Heading": 270.0/s//"Heading": 1e39/' "$PREFIX/share/bus-sim/data/levels/green.json"
"$PREFIX/bin/bus-sim" --headless --data-dir "$WORK/store" --mode green --level 1 --seconds 1 > broken.log 2> broken.err
status=$?
[ "$status" -eq 1 ] || fail "a broken installed level file exits 1 (got $status)"
grep -q "data/levels/green.json: level 1: LevelStartPosition.Heading" broken.err || { cat broken.err; fail "the message names the installed file's field"; }

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "installed game runs"
