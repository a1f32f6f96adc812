# A fresh store plays day level 1 through the on-screen controls: drive into the bay, select
# park, the please-wait overlay, the interstitial at 2.5 s, the complete panel at 3.5 s, 400 cash
# and the day series unlocked to 1; then Next opens level 2.
pref set pricacy 1
run 7.5
ads close
run 1
tap Play1
run 3.2
tap Play2
run 3.2
tap levelBtnPanelday/1
run 1
ads close
run 2.6
expect active panelGamePlay
expect text leverNum "Level No:1"
expect text chancenum "Chance :3"
expect text Totalcash0 "0"
expect active levelGameobj0
expect inactive levelGameobj1

# Off the start point, a lane change to the left on the steering wheel, straight on and the
# brake: the car stops in the bay.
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
expect active Hand
expect inactive Wrong
expect inactive PleaseWaitpanel
# Up one step of the selector, to P; the completion puts it back to D at once.
drag GearShift/Handle 0 70
expect active PleaseWaitpanel
expect inactive panelGamePlay
expect pref Cash 400
expect pref UnlockedLevel 1
expect text Totalcash0 "400"
# The completion came during the drag, less than 0.2 s ago.
run 2.2
expect fullscreen none
run 0.35
expect fullscreen interstitial
ads close
run 0.7
expect inactive panelGameCompleat
run 0.4
expect active panelGameCompleat
expect inactive PleaseWaitpanel
expect active Cutomads
expect banner rectangle shown
expect inactive Weathers0

tap clickNext
expect pref level 1
expect pref 1st_TimeAds 1
expect active loadongPanel
run 3.1
expect inactive loadongPanel
expect active panelGamePlay
expect text leverNum "Level No:2"
expect active levelGameobj1
expect inactive levelGameobj0
expect pref Cash 400
