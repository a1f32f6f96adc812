# "Reset progress" from the pause panel: it asks first (Cancel keeps everything), then empties the
# store and starts the game again from its launch, at the privacy notice, with the game's time
# running again; the back key closes the settings screen over the pause panel first.
pref set pricacy 1
pref set Cash 4000
pref set UnlockedLevel 5
pref set musicVolume 30
ads autoclose 0.1
run 7.5
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelday/1
run 4
tap ClickPause
run 1
expect fullscreen none
tap panelGamePaus/Card/OpenSettings
expect active SettingsPanel
key tap Escape
run 0.1
expect inactive SettingsPanel
expect active panelGamePaus
tap panelGamePaus/Card/OpenSettings
tap SettingsPanel/ResetProgress
expect active ResetConfirm
expect text ResetConfirm/Question "Erase all progress?"
tap ResetConfirm/Cancel
expect inactive ResetConfirm
expect pref Cash 4000
tap SettingsPanel/ResetProgress
tap ResetConfirm/Erase
run 0.1
expect scene 0
expect active StartPrivacy
expect timescale = 1
expect pref Cash 0
expect pref UnlockedLevel 0
expect pref pricacy 0
expect log "Settings: progress reset"
