# A launch with the frame-rate overlay saved on shows it from the menu on; F3 turns it off.
pref set pricacy 1
pref set showFps 1
ads autoclose 1
run 9
expect scene 1
expect active Menupanel
expect active FPSCounter
expect text FPSCounter "FPS :60"
key tap F3
run 0.3
expect inactive FPSCounter
expect pref showFps = 0
