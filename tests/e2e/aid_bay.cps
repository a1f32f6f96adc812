# The bay's aids through the game. Day level 52 starts with its bay out of sight behind walls:
# the arrow toward it shows (not with "aidArrow" 0). Day level 1's bay is in view from the start,
# so no arrow; driven half into the bay by the keys, its two entry corners light and its head's do
# not; on into the bay, all four are lit.
pref set pricacy 1
pref set UnlockedLevel 99
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/52
run 4
expect active panelGamePlay
expect text leverNum "Level No:52"
run 1
expect active BayArrow/Arrow
pref set aidArrow 0
run 0.2
expect inactive BayArrow/Arrow
pref set aidArrow 1
run 0.2
expect active BayArrow/Arrow

tap ClickPause
run 1
tap panelGamePaus/clickHome
run 4
expect active Menupanel
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect text leverNum "Level No:1"
expect inactive BayArrow/Arrow
run 1
expect inactive BayArrow/Arrow
expect inactive BayCorner_1
key down Up
run 0.5
key down Left
run 0.41
key up Left
run 1.2
key up Up
run 1.5
key down Right
run 0.38
key up Right
run 1.9
key down Down
run 2
key up Down
expect active BayCorner_1
expect active BayCorner_2
expect inactive BayCorner_3
expect inactive BayCorner_4
key down Up
run 0.9
key up Up
run 0.5
key down Down
run 1.5
key up Down
expect active BayCorner_1
expect active BayCorner_2
expect active BayCorner_3
expect active BayCorner_4
