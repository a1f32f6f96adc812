# Day level 1 through the controls: pause and resume (the weather goes off), four touches of the
# parked car beside the bay (the fourth fails the level 0.5 s later, the interstitial comes at
# 2.5 s and the fail panel at 3.5 s, no cash), restart, then home.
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
expect active Weathers0

tap ClickPause
expect active panelGamePaus
expect inactive panelGamePlay
expect active Cutomads
expect fullscreen interstitial
ads close
run 0.6
expect banner rectangle shown
tap clickResume
expect active panelGamePlay
expect inactive panelGamePaus
expect inactive Cutomads
expect inactive Weathers0
expect timescale = 1

# A lane change to the right into the back of the parked car: the first touch, then the brake.
press RaceButton
run 1.0
press SteerWheel
turn SteerWheel 45 0.1
run 1.4
turn SteerWheel -90 0.1
run 1.4
turn SteerWheel 45 0.1
release SteerWheel
release RaceButton
press BreakButton
run 1.5
release BreakButton
expect text chancenum "Chance :2"
expect active panelGamePlay
# Back off in reverse and drive in again: the second, third and fourth touches.
gear 1
press RaceButton
run 1.0
release RaceButton
press BreakButton
run 0.8
release BreakButton
gear 0
press RaceButton
run 2
release RaceButton
press BreakButton
run 1
release BreakButton
expect text chancenum "Chance :1"
gear 1
press RaceButton
run 1.0
release RaceButton
press BreakButton
run 0.8
release BreakButton
gear 0
press RaceButton
run 2
release RaceButton
press BreakButton
run 1
release BreakButton
expect text chancenum "Chance :0"
expect active panelGamePlay
gear 1
press RaceButton
run 1.0
release RaceButton
press BreakButton
run 0.8
release BreakButton
gear 0
press RaceButton
run 2
release RaceButton
run 0.3
# The fourth touch came at the end of that approach; 0.5 s after it the level fails.
expect text chancenum "Chance :0"
expect active PleaseWaitpanel
expect inactive panelGamePlay
expect inactive panelGamefail
run 3.5
ads close
run 1
expect active panelGamefail
expect inactive PleaseWaitpanel
expect pref Cash 0
expect pref UnlockedLevel 0

tap panelGamefail/clickReset
expect active loadongPanel
expect inactive levelGameobj0
run 3.1
expect inactive loadongPanel
expect active panelGamePlay
expect active levelGameobj0
expect text chancenum "Chance :3"
expect text leverNum "Level No:1"

tap ClickPause
ads close
run 0.6
tap panelGamePaus/clickHome
expect inactive RCCCam
expect active Garage
expect active loadongPanel
run 2.1
expect active Menupanel
expect inactive loadongPanel
expect inactive Player
expect inactive music
expect active levelGameobj0
expect banner adaptive shown
