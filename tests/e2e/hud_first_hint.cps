# The first-launch hint: shown at the first level start ever, it stays while the car stands and
# while it drives, and goes at the car's first stop; a restart does not bring it back.
pref set pricacy 1
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect active Tutorial
expect text Speedometer "0 km/h"
run 3
expect active Tutorial

key down Up
run 1
key up Up
expect speed > 5
expect active Tutorial
key down Down
run 2
key up Down
expect speed < 0.5
expect inactive Tutorial
expect text Speedometer "0 km/h"

tap ClickPause
run 2
tap panelGamePaus/clickReset
run 4
expect active panelGamePlay
expect inactive Tutorial
