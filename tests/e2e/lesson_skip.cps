# The lesson can be skipped at once; the level plays on by its own rules, and a restart does not
# bring the lesson back.
pref set pricacy 1
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active Tutorial
expect active Tutorial/Arrows0
tap Tutorial/Skip
expect inactive Tutorial
expect log "Lesson: skipped"
expect pref Tutorial 1

# The controls still drive the car.
key down Up
run 1
key up Up
expect speed > 3
expect inactive Tutorial
key down Down
run 2
key up Down

tap ClickPause
run 2
tap panelGamePaus/clickReset
run 4
expect active panelGamePlay
expect inactive Tutorial
autopark
run 6
expect active panelGameCompleat
