# A level completed in this launch opens the next level button as soon as the level selection
# is shown again: home after the completion, then the garage and the day levels.
pref set pricacy 1
ads first nofill
ads second nofill
run 8
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
expect notinteractable levelBtnPanelday/2
tap levelBtnPanelday/1
run 3.5
expect active panelGamePlay
autopark
run 4
expect active panelGameCompleat
expect pref UnlockedLevel 1
tap panelGameCompleat/clickHome
run 2.2
expect active Menupanel
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
expect active levelBtnPanelday
expect interactable levelBtnPanelday/1
expect interactable levelBtnPanelday/2
expect notinteractable levelBtnPanelday/3
tap levelBtnPanelday/2
expect pref level 1
run 3.5
expect text leverNum "Level No:2"
