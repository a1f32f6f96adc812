# The first Next after a completed level marks the large advert for the following launches; the
# menu of this launch, reached again by the home button, does not show it.
pref set pricacy 1
ads autoclose 0.1
run 7.5
expect inactive LargeAds
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelday/1
run 3.5
expect active panelGamePlay
# Into the bay of day level 1 through the controls, then park.
press RaceButton
run 1.0
press SteerWheel
turn SteerWheel -45 0.1
run 0.8
turn SteerWheel 90 0.1
run 0.8
turn SteerWheel -45 0.1
release SteerWheel
run 0.9
release RaceButton
press BreakButton
run 1.5
release BreakButton
drag GearShift/Handle 0 70
run 4
expect active panelGameCompleat
tap panelGameCompleat/clickNext
expect pref 1st_TimeAds 1
run 3.5
expect active panelGamePlay
tap ClickPause
run 1
tap panelGamePaus/clickHome
run 2.5
expect active Menupanel
expect inactive LargeAds
expect pref Adspacage 0
