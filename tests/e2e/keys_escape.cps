# Escape in the window game, through the keyboard driver: on the main menu it asks nothing and
# changes nothing; over a full-screen advert it closes the advert as its X does; during play it
# pauses; with the pause panel up it resumes, as a phone's back button closes the panel.
pref set pricacy 1
run 7.5
ads close
run 1
expect active Menupanel
key tap Escape
run 1
expect active Menupanel
expect inactive CarSelectionPanel
expect inactive LoadingPanel
expect scene 1
expect fullscreen none

tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
tap levelBtnPanelday/1
run 1
expect fullscreen interstitial
key tap Escape
expect fullscreen none
run 2.6
expect active panelGamePlay

key tap Escape
expect active panelGamePaus
expect inactive panelGamePlay
expect fullscreen interstitial
key tap Escape
expect fullscreen none
expect active panelGamePaus
run 1
expect banner rectangle shown
key tap Escape
expect inactive panelGamePaus
expect active panelGamePlay
expect timescale = 1
expect banner rectangle hidden

# Holding a key drives as before: the accelerator's finger is down while Up is held.
key down Up
run 1
expect speed > 3
key up Up
