#!/bin/sh
# Runs every performance measurement the README's Performance section quotes,
# on all cores and on two (LP_NUM_THREADS=2 taskset -c 0,1), and prints one
# line per figure. Usage: tools/perf-figures.sh [BUILD_DIR] (a RelWithDebInfo
# build with benchmarks; build/release by default). Nothing here asserts a
# target: the figures are for reading. Quick mode (QUICK=1) skips the
# whole-level headless run, which takes a few minutes.
set -u
BUILD=${1:-build/release}
BIN="$BUILD/app/bus-sim"
[ -x "$BIN" ] || { echo "no $BIN: build first (cmake --preset release && cmake --build --preset release)"; exit 2; }
HERE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "# $(date -u +%Y-%m-%dT%H:%MZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

on_cores() { # all|two command...
    if [ "$1" = two ]; then shift; LP_NUM_THREADS=2 taskset -c 0,1 "$@"; else shift; "$@"; fi
}

for cores in all two; do
    for mode in green snow city; do
        # A first start (the quality is measured) and the start after it
        # (the stored quality and view scale), as a player meets them.
        data="$WORK/$mode-$cores"
        for start in first second; do
            on_cores $cores /usr/bin/time -f "peak_rss_mb %M" "$BIN" --offscreen --mode $mode --level 1 --bench-frames 400 \
                --data-dir "$data" > "$WORK/out" 2> "$WORK/err"
            rss=$(awk '/peak_rss_mb/ { printf "%.0f", $2 / 1024 }' "$WORK/err")
            echo "frames $cores cores, $mode level 1, $start start: $(grep '^frames' "$WORK/out"); peak RSS ${rss} MB"
        done
    done
    # The same aimed at 120 frames a second (as on a 120 Hz display): the
    # view's scale then spends no more of a frame than 1/120 s allows.
    if [ $cores = all ]; then
        for mode in green snow city; do
            data="$WORK/$mode-$cores-120"
            for start in first second; do
                /usr/bin/time -f "peak_rss_mb %M" "$BIN" --offscreen --mode $mode --level 1 --bench-frames 400 --frame-rate 120 \
                    --data-dir "$data" > "$WORK/out" 2> "$WORK/err"
                rss=$(awk '/peak_rss_mb/ { printf "%.0f", $2 / 1024 }' "$WORK/err")
                echo "frames $cores cores at --frame-rate 120, $mode level 1, $start start: $(grep '^frames' "$WORK/out"); peak RSS ${rss} MB"
            done
        done
    fi
    # The menus at the quality this machine chose for the levels (a script
    # otherwise draws at High).
    level=$(awk '{ print $NF }' "$WORK/green-$cores/render-quality" 2>/dev/null)
    on_cores $cores "$BIN" --offscreen --quality "${level:-high}" --data-dir "$WORK/menus-$cores" --script "$HERE/bench/menus/menu_panels.txt" > "$WORK/out" 2> "$WORK/err"
    # The script's first line is its frames of settling (see the script).
    n=1
    for panel in main-menu settings showroom modes green-levels; do
        n=$((n + 1))
        echo "menu $cores cores, $panel at ${level:-high}: $(grep '^frames' "$WORK/out" | sed -n "${n}p")"
    done
    on_cores $cores "$BUILD/bench/physics/physics_bench" --benchmark_filter=WrapperOverBare 2>/dev/null | grep -E "WrapperOverBare" | sed "s/^/physics $cores cores: /"
    on_cores $cores "$BUILD/bench/play/play_bench" --benchmark_filter="Build(City)?PlayScene" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "PlayScene.*_(median|mean) " | sed "s/^/level start $cores cores: /"
    if [ "${QUICK:-0}" != 1 ]; then
        on_cores $cores "$BUILD/bench/play/play_bench" --benchmark_filter=HeadlessLevel 2>/dev/null | grep HeadlessLevel | sed "s/^/headless $cores cores: /"
    fi
done
