# Day, Back, Night, then on to the level selection: only the night buttons are on screen (the
# day panel chosen first does not stay on under them).
pref set pricacy 1
pref set NightModeOn 1
ads first nofill
ads second nofill
run 8
tap Play1
run 3.2
tap CarSelectionPanel/Back
expect active Menupanel
tap Play2
run 3.2
expect pref type 2
tap CarSelectionPanel/Play2
run 3.2
expect active levelBtnPanelnight
expect inactive levelBtnPanelday
expect inactive levelBtnPanelsnow
expect inactive levelBtnPanelrain
expect notinteractable levelBtnPanelnight/2
