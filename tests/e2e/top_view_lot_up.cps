# The top view lot up on day level 1 with the standard banner up: the car and the bay are framed
# clear of the controls, of the row of labels along the top and of the banner, at the level's
# start, on the way to the bay, and again when the button turns the view car up.
pref set pricacy 1
pref set cameraView 1
pref set topViewUp 1
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect banner standard shown
expect camera top
# The banner has only just come up: the camera eases to the framing clear of it.
run 1.5
expect framed bay
press RaceButton
run 2
release RaceButton
run 1
expect framed bay
tap ToggleTopUp
run 1.5
expect pref topViewUp 0
expect framed bay
