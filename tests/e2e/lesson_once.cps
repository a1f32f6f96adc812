# A device where the tutorial has been shown ("Tutorial" 1): day level 1 starts without the lesson.
pref set pricacy 1
pref set Tutorial 1
ads autoclose 1
run 9
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect inactive Tutorial
expect nolog "Lesson:"
key down Up
run 1
key up Up
expect inactive Tutorial
