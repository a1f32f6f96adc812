# A touch as the player sees it, on day level 1 through the controls: a lane change to the right
# into the back of the parked car. At the touch a red flash stands at the point of contact,
# "−1 chance" rises from it and the chances drop; both are gone a little later, with the level
# still in play.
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
run 0.4
expect touches = 1
expect text chancenum "Chance :2"
expect active TouchFlash0
expect active TouchFeedback/ChanceLost0
expect text TouchFeedback/ChanceLost0 "−1 chance"
expect inactive TouchFlash1
run 1.3
release BreakButton
expect inactive TouchFlash0
expect inactive TouchFeedback/ChanceLost0
expect active panelGamePlay
