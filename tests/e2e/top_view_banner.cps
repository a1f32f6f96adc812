# The top view on day level 1 with the standard banner up at the bottom of the screen: the car and
# the bay are framed clear of the controls and of the banner, at the level's start and on the way.
pref set pricacy 1
pref set cameraView 1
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
expect framed bay
press RaceButton
run 1.5
release RaceButton
run 0.5
expect banner standard shown
expect framed bay
