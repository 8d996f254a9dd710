#!/usr/bin/env bash
# Kills the game at random moments while it wins levels, again and again,
# and checks after every kill that the stored progress never went backwards:
# no unlocked level locked again, no coins lost, the store always readable.
#
#   tools/kill-soak.sh [KILLS] [BUS_SIM]
#
# KILLS defaults to 200; BUS_SIM to build/release/app/bus-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-200}
bus_sim=${2:-build/release/app/bus-sim}
work=$(mktemp -d "${TMPDIR:-/tmp}/bus-kill-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Green 1 to 15 in order, each won the way a player would.
script="$work/win-all.txt"
for level in $(seq 1 15); do
  cat >> "$script" <<STEPS
start green $level 1
click PlayCanvas/PlayPanel/EngineButton
drive pickup timeout 400
wait-until visible PlayCanvas/PlayPanel/OpenDoorButton timeout 15
click PlayCanvas/PlayPanel/OpenDoorButton
wait-until visible PlayCanvas/PlayPanel/DropPassengerNotificationTerrain timeout 90
drive drop timeout 400
wait-until visible PlayCanvas/LevelCompletePanel timeout 15
STEPS
done

store="$work/store"
unlocked() { grep -c 'IsLocked int 0$' <<<"$1" || true; }
coins() { awk '$1 == "Curreny" { print $3 }' <<<"$1"; }

last_unlocked=0
last_coins=0
finished=0
SECONDS=0
for ((i = 1; i <= kills; i++)); do
  "$bus_sim" --headless --data-dir "$store" --script "$script" > /dev/null 2>&1 &
  pid=$!
  # Anywhere from the loading scene to the middle of a save.
  sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
  if kill -9 "$pid" 2> /dev/null; then :; else finished=$((finished + 1)); fi
  wait "$pid" 2> /dev/null || true

  if ! printed=$("$bus_sim" --print-store --data-dir "$store" 2> "$work/err"); then
    echo "kill $i: the store could not be printed: $(cat "$work/err")" >&2
    exit 1
  fi
  if grep -q . "$work/err"; then
    echo "kill $i: the store complained: $(cat "$work/err")" >&2
    exit 1
  fi
  now_unlocked=$(unlocked "$printed")
  now_coins=$(coins "$printed")
  now_coins=${now_coins:-0}
  if ((now_unlocked < last_unlocked || now_coins < last_coins)); then
    echo "kill $i: progress went backwards: $last_unlocked unlocked and $last_coins coins, now $now_unlocked and $now_coins" >&2
    exit 1
  fi
  last_unlocked=$now_unlocked
  last_coins=$now_coins
done

echo "kill-soak: $kills kills ($finished runs ended before their kill), progress never went backwards;" \
  "at the end $last_unlocked levels unlocked and $last_coins coins; ${SECONDS} s"
