#!/usr/bin/env bash
# update-docs.sh [LOOKBOOK_DIR]
# After a look book run (ctest -R lookbook.pictures, or lookbook.sh), checks the pictures again,
# writes them 640 pixels wide into docs/lookbook/ and rewrites docs/lookbook.md: the look book's
# own shots in screen order, then every other picture in docs/lookbook/ (other tools' pictures
# are kept and listed). Run from the project's root.
set -eu
src=${1:-build/release/lookbook}
checker=${CHECKER:-build/release/tools/lookbook}
docs=docs/lookbook
"$checker" "$src" --docs "$docs"

shots=$(ls "$src"/scripts/*.cps | xargs -n1 basename | sed 's/\.cps$//')
order() {  # the screens in the order a player meets them, the levels by mode then view
  for p in splash splash-privacy advert menu large-advert mode-short-cash mode-unlock garage-paint garage-colour \
           garage-tyres garage-decals levels; do echo "$p"; done
  for m in day night snow rain; do for v in chase top near; do echo "level-$m-$v"; done; done
  for p in pause complete fail rating; do echo "$p"; done
}
{
  cat <<'HEAD'
# Look book

One picture of every screen and every mode, as the window game draws them at 1280×720, kept here
at 640×360. `ctest -R lookbook.pictures` (under `xvfb-run`) plays each shot's script from
`tools/lookbook/shots.sh` in the window game and writes the full-size pictures to
`build/release/lookbook/`; the test fails when a shot's widgets are missing (its script's
`expect` lines), when a picture is blank, or when a night, snow or rain level reads as the day
level of the same camera view (`tools/lookbook.cpp` prints each picture's colour figures).
`tools/lookbook/update-docs.sh` copies a run's pictures here and rewrites this page.

HEAD
  for n in $(order); do
    echo "$shots" | grep -qx "$n" || continue
    printf '### %s\n\n![%s](lookbook/%s.png)\n\n' "$n" "$n" "$n"
  done
  others=$(ls "$docs" | sed -n 's/\.png$//p' | while read -r n; do echo "$shots" | grep -qx "$n" || echo "$n"; done)
  if [ -n "$others" ]; then
    printf '## Other pictures\n\nMade by other tools (driving aids, settings, the web build) and kept here with the rest.\n\n'
    for n in $others; do printf '### %s\n\n![%s](lookbook/%s.png)\n\n' "$n" "$n" "$n"; done
  fi
} >docs/lookbook.md
echo "wrote docs/lookbook.md and $(ls "$docs" | wc -l) pictures in $docs"
