# The settings screen from the main menu: an out-of-range stored volume shows (and acts) as the
# default; the music volume steps down and is kept; a choice goes round; Close returns to the
# menu. From the pause panel it opens too and returns there.
pref set pricacy 1
pref set sfxVolume 250
run 7.5
ads close
run 1
tap OpenSettings
expect active SettingsPanel
expect inactive Menupanel
expect text SettingsPanel/sfxVolume/Value "100"
expect text SettingsPanel/musicVolume/Value "100"
tap SettingsPanel/musicVolume/Less
tap SettingsPanel/musicVolume/Less
expect text SettingsPanel/musicVolume/Value "80"
expect pref musicVolume 80
tap SettingsPanel/steerControl/More
expect text SettingsPanel/steerControl/Value "Buttons"
expect pref steerControl 1
tap SettingsPanel/steerSensitivity/More
expect preff steerSensitivity 1.25
tap SettingsPanel/cameraView/More
expect pref cameraView 1
tap SettingsPanel/Card/Close
expect inactive SettingsPanel
expect active Menupanel

tap Play1
run 3.2
tap Play2
run 3.2
tap levelBtnPanelday/1
run 1
ads close
run 2.6
expect active panelGamePlay
expect camera top
tap ClickPause
ads close
run 0.6
tap panelGamePaus/Card/OpenSettings
expect active SettingsPanel
expect inactive panelGamePaus
expect text SettingsPanel/musicVolume/Value "80"
tap SettingsPanel/Card/Close
expect active panelGamePaus
tap clickResume
expect active panelGamePlay
