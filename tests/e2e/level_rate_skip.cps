# Day level 5 (global index 4) shows the rating prompt instead of the complete panel; rating it
# writes "rate" and shows the panel. Next opens day level 6; skipping it through an earned
# rewarded advert raises the unlock and opens day level 7 without cash.
pref set pricacy 1
pref set UnlockedLevel 4
run 7.5
ads close
run 1
tap Play1
run 3.2
tap Play2
run 3.2
tap levelBtnPanelday/5
run 1
ads close
run 2.6
expect text leverNum "Level No:5"
expect pref level 4

# A lane change to the left, straight on down the lot and the brake: the car stops in the bay.
press RaceButton
run 1.0
press SteerWheel
turn SteerWheel -45 0.1
run 0.8
turn SteerWheel 90 0.1
run 0.8
turn SteerWheel -45 0.1
release SteerWheel
run 1.3
release RaceButton
press BreakButton
run 1.5
release BreakButton
drag GearShift/Handle 0 70
expect active PleaseWaitpanel
expect pref Cash 400
expect pref UnlockedLevel 5
run 2.6
ads close
run 1.1
expect active RateUsPanel
expect inactive panelGameCompleat
expect notinteractable Submit
tap Star4
expect interactable Submit
tap Submit
expect pref rate 1
expect inactive RateUsPanel
expect active panelGameCompleat

tap clickNext
run 3.1
expect text leverNum "Level No:6"
expect pref level 5

tap ClickPause
ads close
run 0.6
ads reward earn
tap panelGamePaus/skipLevel
expect fullscreen rewarded
run 6
ads close
run 0.1
expect pref UnlockedLevel 6
expect pref level 6
expect pref Cash 400
expect active loadongPanel
run 3.1
expect text leverNum "Level No:7"
expect active levelGameobj6
expect inactive levelGameobj5
