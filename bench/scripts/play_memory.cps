# Menu -> garage -> day level 1, then 10 s of driving: what bench/peak_memory.sh measures.
pref set pricacy 1
ads autoclose 0.1
run 7.5
expect active Menupanel
tap Play1
run 3.2
expect active CarSelectionPanel
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelday/1
run 3.5
expect active panelGamePlay
press RaceButton
run 10
release RaceButton
run 1
