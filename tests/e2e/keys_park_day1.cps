# Day level 1 parked with the keyboard alone, as a player at the window would: Up to drive, a short
# press of Left to angle towards the bay and one of Right to straighten, Down to stop inside it and
# 2 for P. The keys act only through the on-screen controls; no autopilot.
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
expect text leverNum "Level No:1"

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
run 2.9
key down Down
run 2
key up Down
expect speed < 0.5
expect text chancenum "Chance :3"
key tap 2
run 0.5
expect active PleaseWaitpanel
# the interstitial at 2.5 s holds the game for its second on screen
run 6
expect active panelGameCompleat
expect pref UnlockedLevel >= 1
expect pref Cash = 400
