# The settings screen from the main menu and from the pause panel, by taps: each step is saved at
# once, the numbers stop at their ends, the choices go round, and Back returns to the screen below.
pref set pricacy 1
ads autoclose 0.1
run 7.5
expect active Menupanel
expect inactive SettingsPanel
tap Menupanel/Settings
expect active SettingsPanel
expect text SettingsPanel/Card/musicVolume/Value "100"
expect inactive SettingsPanel/Card/fullScreen
tap SettingsPanel/Card/musicVolume/Less
tap SettingsPanel/Card/musicVolume/Less
tap SettingsPanel/Card/musicVolume/Less
expect pref musicVolume 70
expect text SettingsPanel/Card/musicVolume/Value "70"
tap SettingsPanel/Card/sfxVolume/More
expect pref sfxVolume 100
tap SettingsPanel/Card/steerSensitivity/More
expect preff steerSensitivity = 1.25
expect text SettingsPanel/Card/steerSensitivity/Value "1.25x"
tap SettingsPanel/Card/cameraView/Less
expect pref cameraView 2
expect text SettingsPanel/Card/cameraView/Value "Near"
tap SettingsPanel/Card/aidSensors/More
expect pref aidSensors 0
expect text SettingsPanel/Card/aidSensors/Value "Off"
tap SettingsPanel/Card/showFps/More
expect pref showFps 1
run 0.3
expect active FPSCounter
tap SettingsPanel/Card/Back
expect inactive SettingsPanel
expect active Menupanel

# Into a level, then pause: the same screen over the pause panel, showing what was saved.
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelday/1
run 4
expect active panelGamePlay
expect camera near
tap ClickPause
expect active panelGamePaus
# The interstitial of the pause closes itself first.
run 1
expect fullscreen none
tap panelGamePaus/Card/Settings
expect active SettingsPanel
expect text SettingsPanel/Card/musicVolume/Value "70"
tap SettingsPanel/Card/steerControl/More
expect pref steerControl 1
tap SettingsPanel/Card/Back
expect inactive SettingsPanel
expect active panelGamePaus
tap panelGamePaus/Card/clickResume
expect active panelGamePlay
