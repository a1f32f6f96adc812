# Day level 28 ("Aisle turn") parked with the keyboard alone: down the aisle on Up, coasting; Left
# held for a full-lock turn into the bay with short presses of Up to keep it rolling; a shorter
# press of Left to true the line; Down to stop inside and 2 for P. No touch, no autopilot.
pref set pricacy 1
pref set UnlockedLevel 30
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/28
run 4
expect active panelGamePlay
expect text leverNum "Level No:28"

key down Up
run 1.5
key up Up
run 9.4
key down Left
run 1.0
key down Up
run 0.25
key up Up
run 0.8
key down Up
run 0.25
key up Up
run 1.7
key up Left
run 0.5
key down Up
run 0.3
key up Up
key down Left
run 0.35
key up Left
run 1.55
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
expect pref UnlockedLevel = 30
expect pref Cash = 400
