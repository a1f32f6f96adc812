# Menu -> garage -> level selection -> level start, with the loading overlays, the interstitial
# and the banners in their order.
pref set pricacy 1
ads autoclose 0.1
run 7.5
expect scene 1
expect active Menupanel
expect banner adaptive shown
expect text levelBtnPanelday/1 "1"
expect interactable levelBtnPanelday/1
expect notinteractable levelBtnPanelday/2
expect interactable levelBtnPanelnight/1
tap Play1
expect pref type 1
expect active LoadingPanel
expect active CarSelectionPanel
expect banner adaptive hidden
run 1.1
expect banner rectangle shown
expect active LoadingPanel
run 2
expect inactive LoadingPanel
expect banner rectangle hidden
expect banner adaptive shown
tap CarSelectionPanel/Play2
expect active Levelpanel
expect active levelBtnPanelday
expect inactive levelBtnPanelnight
expect active LoadingPanel
run 3.1
expect inactive LoadingPanel
tap levelBtnPanelday/1
expect pref level 0
expect active LoadingPanel
expect inactive Levelpanel
expect banner adaptive hidden
run 0.6
expect log "request interstitial show"
run 0.6
expect banner rectangle shown
expect inactive panelGamePlay
run 2.1
expect inactive LoadingPanel
expect active panelGamePlay
expect active Player
expect inactive Garage
expect active Tutorial
expect pref Tutorial 1
expect banner rectangle hidden
expect banner standard shown
expect text leverNum "Level No:1"
