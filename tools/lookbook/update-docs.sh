#!/usr/bin/env bash
# update-docs.sh [LOOKBOOK_DIR]
# After a look book run (ctest -R lookbook.pictures, or lookbook.sh), checks the pictures again,
# writes them 640 pixels wide into docs/lookbook/ and rewrites docs/lookbook.md: the look book's
# own shots in screen order, then the web build's picture, which the browser test takes
# (test.sh: tests/web/browser_test.mjs --screenshot build/web-phone.png) and which is copied when
# there is one. A picture in docs/lookbook/ that neither makes is an old one and is removed.
# Run from the project's root.
set -eu
src=${1:-build/release/lookbook}
checker=${CHECKER:-build/release/tools/lookbook}
web=${WEB_PICTURE:-build/web-phone.png}
docs=docs/lookbook
"$checker" "$src" --docs "$docs"
if [ -f "$web" ]; then cp "$web" "$docs/web-phone.png"; fi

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
`expect` lines, which every shot must have), when a picture is blank, or when a night, snow or
rain level reads as the day level of the same camera view (`tools/lookbook.cpp` prints each
picture's colour figures). `tools/lookbook/update-docs.sh` copies a run's pictures here, with the
browser test's picture of the web build, and rewrites this page.

HEAD
  for n in $(order); do
    echo "$shots" | grep -qx "$n" || continue
    printf '### %s\n\n![%s](lookbook/%s.png)\n\n' "$n" "$n" "$n"
  done
  rest=$(echo "$shots" | grep -vxF "$(order)" || true)
  if [ -n "$rest" ]; then
    printf '## The driving aids and the other screens\n\n'
    for n in $rest; do printf '### %s\n\n![%s](lookbook/%s.png)\n\n' "$n" "$n" "$n"; done
  fi
  if [ -f "$docs/web-phone.png" ]; then
    printf '## The web build\n\nThe browser test plays the site in chromium as a phone held sideways; its last picture.\n\n'
    printf '### web-phone\n\n![web-phone](lookbook/web-phone.png)\n\n'
  fi
} >docs/lookbook.md
for f in "$docs"/*.png; do
  n=$(basename "$f" .png)
  [ "$n" = web-phone ] || echo "$shots" | grep -qx "$n" || { echo "removed the old $f"; rm "$f"; }
done
echo "wrote docs/lookbook.md and $(ls "$docs" | wc -l) pictures in $docs"
