#!/usr/bin/env bash
# Peak resident memory of the window game in play: plays bench/scripts/play_memory.cps (menu ->
# garage -> day level 1, then driving) in a real window on a private virtual display and prints
# the process's peak resident set (VmHWM) and its resident set at the end of the script, in MB.
# Run from the project's root after a release build:  bench/peak_memory.sh [game arguments]
set -eu
game=${CARPARK_GAME:-build/release/app/carpark}
script=bench/scripts/play_memory.cps
[ -x "$game" ] || { echo "no $game: build first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
for n in $(shuf -i 120-499 -n 20); do [ -e "/tmp/.X$n-lock" ] || { disp=$n; break; }; done
Xvfb ":$disp" -screen 0 1280x720x24 >/dev/null 2>&1 &
xpid=$!
data=$(mktemp -d)
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$data"' EXIT
sleep 0.5
DISPLAY=":$disp" ALSOFT_DRIVERS=null "$game" --watch --quiet --script "$script" --data-dir "$data" "$@" &
gpid=$!
peak=0 last=0
while kill -0 "$gpid" 2>/dev/null; do
  if read -r hwm rss < <(awk '/^VmHWM:/ {h=$2} /^VmRSS:/ {r=$2} END {print h, r}' "/proc/$gpid/status" 2>/dev/null); then
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    [ -n "$rss" ] && last=$rss
  fi
  sleep 0.2
done
rc=0
wait "$gpid" || rc=$?
printf 'window game in play: peak resident %.1f MB, resident near the end %.1f MB (script exit %d)\n' \
  "$(echo "$peak / 1024" | bc -l)" "$(echo "$last / 1024" | bc -l)" "$rc"
exit "$rc"
