# Day level 1 through the controls: four touches of the parked car beside the bay, counted one by
# one, the parking sensors reading it close ahead; the fail panel says why and where the first
# touch was; a restart counts from 0 again.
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
expect touches = 1
# Stopped against the parked car: the front sensors read it a few centimetres off, the rear nothing.
expect sensor front < 0.2
expect sensor front-left < 0.2
expect sensor rear = 99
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
expect touches = 2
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
expect touches = 3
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
expect touches = 4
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
expect failreason "Four touches: a parked car"
expect failreason "First touch: a parked car, 8 m from the bay"
tap panelGamefail/clickReset
run 3.1
expect active panelGamePlay
expect touches = 0
