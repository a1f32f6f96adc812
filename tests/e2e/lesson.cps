# The first level ever is a lesson: each step shows its words and the arrow at its control, stays
# until the player has done it (nothing moves on by time alone), and the last one ends with the
# level's own completion. The keys drive through the on-screen controls, as fingers would.
pref set pricacy 1
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect active Tutorial
expect pref Tutorial 1
expect textcontains Tutorial/StepText "Hold GAS"
expect active Tutorial/Arrows0
expect inactive Tutorial/Arrows1
expect inactive Tutorial/Arrows4
run 5
expect active Tutorial/Arrows0

# Backing up is not driving forward.
gear 1
key down Up
run 1
key up Up
expect speed > 2
expect active Tutorial/Arrows0
key down Down
run 2
key up Down
gear 0

# Accelerate.
key down Up
run 1
key up Up
expect speed > 3
expect active Tutorial/Arrows1
expect inactive Tutorial/Arrows0
expect textcontains Tutorial/StepText "BRAKE"
expect log "Lesson: step 2"

# Brake to a stop.
key down Down
run 2
key up Down
expect speed < 0.5
expect active Tutorial/Arrows2
expect textcontains Tutorial/StepText "wheel"

# Steer: a short tap is not enough, a turn of the wheel is.
key tap Left
run 0.5
expect active Tutorial/Arrows2
key down Right
run 1
key up Right
expect active Tutorial/Arrows3
expect textcontains Tutorial/StepText "gear to R"

# Reverse: driving forward again does not do it; R on the selector and the accelerator do.
key down Up
run 0.7
key up Up
expect speed > 2
expect active Tutorial/Arrows3
key down Down
run 2
key up Down
gear 1
run 0.5
expect active Tutorial/Arrows3
key down Up
run 1
key up Up
expect active Tutorial/Arrows4
expect textcontains Tutorial/StepText "gear to P"
key down Down
run 2
key up Down

# Park: the level's own completion ends the lesson.
autopark
expect inactive Tutorial
expect log "Lesson: done"
run 6
expect active panelGameCompleat
