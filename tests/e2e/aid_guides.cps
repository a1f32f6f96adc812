# The guide lines through the game: ahead in D as soon as the level is in play, gone in P and N,
# back (behind the car) in R, and gone while the settings' switch is off.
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
expect active GuideLines/Lines
key down Left
run 0.5
key up Left
expect active GuideLines/Lines
key tap 2
run 0.5
expect inactive GuideLines/Lines
key tap 3
run 0.5
expect inactive GuideLines/Lines
key tap 4
run 0.5
expect active GuideLines/Lines
pref set aidGuides 0
run 0.2
expect inactive GuideLines/Lines
pref set aidGuides 1
run 0.2
expect active GuideLines/Lines
