#!/usr/bin/env bash
# lookbook.sh GAME CHECKER OUTDIR [JOBS] [PATTERN]
# Plays every shot of the look book (shots.sh) in the window game on the current X display and
# keeps each one's last picture as OUTDIR/NAME.png, then checks the pictures (CHECKER: blank
# pictures, modes that read as day). Exits non-zero when a shot's script fails or a check does.
# With PATTERN (a grep pattern), only the shots whose names match are played (a quick look while
# working on one screen); the check then covers what is there.
set -u
game=$1 checker=$2 out=$3 jobs=${4:-4} only=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "lookbook: no X display (run it under xvfb-run)" >&2; exit 2; }
rm -rf "$out" && mkdir -p "$out/scripts" "$out/logs"
bash "$here/shots.sh" "$out/scripts" || exit 1
if [ -n "$only" ]; then
  for f in "$out"/scripts/*.cps; do basename "$f" .cps | grep -q -- "$only" || rm "$f"; done
fi

one() {  # NAME
  local data
  data=$(mktemp -d)
  ALSOFT_DRIVERS=null "$game" --watch --quiet --script "$out/scripts/$1.cps" --data-dir "$data" \
    --screenshot "$out/$1.png" >"$out/logs/$1.log" 2>&1
  local rc=$?
  rm -rf "$data"
  [ $rc -eq 0 ] || { echo "lookbook: shot $1 failed (exit $rc):"; cat "$out/logs/$1.log"; return 1; }
}
export -f one
export game out
ls "$out/scripts" | sed 's/\.cps$//' | xargs -P "$jobs" -I{} bash -c 'one {}'
rc=$?
"$checker" "$out" || rc=1
exit $rc
