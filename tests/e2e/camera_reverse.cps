# Rain level 1 starts with a tree between the chase camera and the car: it is drawn see-through.
# In R the chase camera swings round to the car's front and looks back over it; back in D it
# swings behind the car again. The top view stays overhead in R.
pref set pricacy 1
pref set rate 1
pref set RainModeOn 1
pref set UnlockedLevelrain 220
ads first nofill
ads second nofill
run 8
tap Play4
run 3.2
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelrain/1
run 4
expect active panelGamePlay
expect camera chase
expect camera clear
gear 1
expect camera rear
run 1.5
expect camera rear
expect camera clear
gear 0
expect camera chase
run 1.5
expect camera clear
tap CameraView
expect camera top
gear 1
expect camera top
tap CameraView
expect camera near
