# Drive day level 1 with the on-screen controls only: accelerator forward, a turn of the wheel,
# the brake to a stop, then park; in park the accelerator gives no drive.
pref set pricacy 1
ads autoclose 1
run 9
expect scene 1
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect text RaceButton "GAS"
expect interactable GearShift
expect speed < 1

press RaceButton
run 0.8
expect speed > 3
turn SteerWheel 60 0.3
run 0.2
release RaceButton
press BreakButton
run 2
expect speed < 1
gear 0.3333
release BreakButton
press RaceButton
run 1
expect speed < 1
release RaceButton
