# The frame-rate overlay: off on a fresh install; F3 shows it over the menu and in a level, where it
# counts the script's 60 frames a second; F3 again hides it; the choice is saved.
pref set pricacy 1
ads autoclose 1
run 9
expect scene 1
expect active Menupanel
expect inactive FPSCounter
expect pref showFps = 0
key tap F3
run 0.3
expect active FPSCounter
expect text FPSCounter "FPS :60"
expect pref showFps = 1

tap Play1
run 3.5
tap Play2
run 3.5
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect active FPSCounter
expect text FPSCounter "FPS :60"
key down Up
run 1
expect text FPSCounter "FPS :60"
key up Up
key tap F3
run 0.3
expect inactive FPSCounter
expect pref showFps = 0
