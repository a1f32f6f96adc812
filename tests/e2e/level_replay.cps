# The replay of an attempt: day level 1 driven four times into the back of the parked car beside
# the bay until it fails. From the fail panel "Replay" plays the attempt with a marker over the
# first touch and a timeline; it plays, stops, seeks and changes speed, and closing it brings the
# fail panel back. The store file is byte-for-byte the same before and after.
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
expect pref Cash 0

store snapshot
tap panelGamefail/Replay
expect active ReplayPanel
expect inactive panelGamefail
expect active ReplayMarker
expect active ReplayTimeline/TouchMark
expect replay playing
run 1
expect replay playing
replay stop
expect replay stopped
expect text PlayPause "Play"
replay seek 4
expect replay stopped
replay speed 2
replay play
expect replay playing
run 0.5
tap Speed0.5x
tap ReplayView
expect camera top
run 1
replay speed 1
# To the end: playback stops by itself on the last recorded step.
run 60
expect replay stopped
tap CloseReplay
expect camera chase
expect inactive ReplayPanel
expect inactive ReplayMarker
expect active panelGamefail
expect text chancenum "Chance :0"
expect pref Cash 0
expect store unchanged

tap panelGamefail/clickReset
run 3.1
expect active panelGamePlay
expect text chancenum "Chance :3"
