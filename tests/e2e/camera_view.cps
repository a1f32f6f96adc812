# The camera button on the driving panel cycles the in-level camera's views, and the store keeps
# the choice; a value edited by hand outside the views is left alone until the player picks one.
pref set pricacy 1
pref set cameraView 7
ads autoclose 1
run 9
expect scene 1
tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect text CameraView "VIEW"
expect pref cameraView 7
tap CameraView
expect pref cameraView 1
run 1
tap CameraView
expect pref cameraView 2
tap CameraView
expect pref cameraView 0
