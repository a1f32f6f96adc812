# The gear hint belongs to the attempt that showed it. Day level 1: into the bay (the hint comes
# up), a pause and Restart: the new attempt starts without it. Then parked, Next: day level 2
# starts without it either.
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
expect active Hand
tap ClickPause
run 1
ads close
run 1
tap panelGamePaus/clickReset
run 3.2
expect active panelGamePlay
expect inactive Hand
expect inactive Wrong

# The same drive again, this time to the end: P, the complete panel, Next.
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
expect active Hand
drag GearShift/Handle 0 70
expect active PleaseWaitpanel
run 2.6
ads close
run 1.1
expect active panelGameCompleat
tap clickNext
run 3.1
expect active panelGamePlay
expect text leverNum "Level No:2"
expect inactive Hand
expect inactive Wrong
