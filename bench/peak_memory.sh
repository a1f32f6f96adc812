#!/usr/bin/env bash
# Peak resident memory of the window game in play: plays bench/scripts/play_memory.cps (menu ->
# garage -> day level 1, then driving) in a real window on a private virtual display and prints
# the process's peak resident set (VmHWM), its resident set in steady play (the median of the
# samples taken while the car drives, from 8 s to 1.5 s before the game ends, clear of the level's
# opening and of the exit's teardown) and at the end of the script, in MB,
# then where the resident set stood when it was largest: the software GL driver's compiler
# (libLLVM's code), the rest of the driver's code, every other library's and the game's code, and
# the memory allocated at run time (heap and anonymous mappings: the game's data, the driver's
# framebuffers, textures and compiled shaders).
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
peak=0 last=0 most=0 parts=""
samples=()  # "milliseconds resident-kB", one per poll
# Resident kB by kind of mapping: libLLVM, the rest of the GL driver, other files, run-time memory.
split() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { f = $6; kind = f == "" || f ~ /^\[/ || f ~ /SYSV/ ? "run" : f ~ /libLLVM/ ? "llvm" : f ~ /dri|libgallium|libGL|libEGL|libglapi/ ? "driver" : "code" }
       /^Rss:/ { kb[kind] += $2 }
       END { printf "%d %d %d %d\n", kb["llvm"], kb["driver"], kb["code"], kb["run"] }' "/proc/$1/smaps" 2>/dev/null
}
while kill -0 "$gpid" 2>/dev/null; do
  if read -r hwm rss < <(awk '/^VmHWM:/ {h=$2} /^VmRSS:/ {r=$2} END {print h, r}' "/proc/$gpid/status" 2>/dev/null); then
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    [ -n "$rss" ] && last=$rss && samples+=("$(date +%s%3N) $rss")
    if [ -n "$rss" ] && [ "$rss" -gt "$most" ]; then
      most=$rss
      parts=$(split "$gpid") || true
    fi
  fi
  sleep 0.2
done
rc=0
wait "$gpid" || rc=$?
mb() { echo "$1 / 1024" | bc -l; }
end=$(printf '%s\n' "${samples[@]}" | tail -n 1 | cut -d' ' -f1)
steady=$(printf '%s\n' "${samples[@]}" | awk -v end="${end:-0}" '$1 >= end - 8000 && $1 <= end - 1500 { print $2 }' | sort -n |
  awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : 0 }')
printf 'window game in play: peak resident %.1f MB, resident in steady play %.1f MB, near the end %.1f MB (script exit %d)\n' \
  "$(mb "$peak")" "$(mb "$steady")" "$(mb "$last")" "$rc"
if [ -n "$parts" ]; then
  read -r llvm driver code run <<<"$parts"
  printf 'at the largest resident set seen (%.1f MB): libLLVM %.1f MB, rest of the GL driver %.1f MB, other code %.1f MB, run-time memory %.1f MB\n' \
    "$(mb "$most")" "$(mb "$llvm")" "$(mb "$driver")" "$(mb "$code")" "$(mb "$run")"
fi
exit "$rc"
