# The steering buttons: picked on the settings screen from the pause panel, they stand in the
# wheel's place as soon as play resumes; fingers and the keyboard steer with them; back to the
# wheel, the wheel returns. The lesson's steer step names the buttons while they show.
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
expect active direksiyonControl
expect inactive SteerLeft
expect inactive SteerRight

tap ClickPause
run 2
tap panelGamePaus/Card/OpenSettings
tap SettingsPanel/steerControl/More
expect pref steerControl 1
tap SettingsPanel/Card/Close
tap clickResume
run 0.5
expect active panelGamePlay
expect inactive direksiyonControl
expect active SteerLeft
expect active SteerRight

# The lesson, on its first step, moves on as the controls are used.
key down Up
run 1
key up Up
key down Down
run 2
key up Down
expect speed < 0.5
expect textcontains Tutorial/StepText "left or right button"
expect active Tutorial/Arrows2
# A finger on a button: the steer step is done once the steer has turned far enough.
press SteerRight
run 0.1
expect active Tutorial/Arrows2
run 0.5
release SteerRight
expect active Tutorial/Arrows3
# The keyboard's steering keys hold the buttons the same way.
key down Up
run 0.5
key down Left
run 0.6
key up Left
key up Up
expect speed > 3

# Back to the wheel.
tap ClickPause
run 2
tap panelGamePaus/Card/OpenSettings
tap SettingsPanel/steerControl/More
expect pref steerControl 0
tap SettingsPanel/Card/Close
tap clickResume
run 0.5
expect active direksiyonControl
expect inactive SteerLeft
