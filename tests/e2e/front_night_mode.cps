# Buying night mode with one less than its price shows its short-cash panel and changes nothing;
# with exactly enough it unlocks and leaves 0 cash.
pref set pricacy 1
pref set Cash 9999
ads autoclose 0.1
run 7.5
expect active Nightlockbtn
tap Nightlockbtn/BuyNightmode
expect active EnoughCashPanel0
expect pref Cash 9999
expect pref NightModeOn 0
expect active Nightlockbtn
tap EnoughCashPanel0/CashUpdate
expect inactive EnoughCashPanel0
pref set Cash 10000
tap Nightlockbtn/BuyNightmode
expect pref NightModeOn 1
expect pref Cash 0
expect inactive Nightlockbtn
expect active Effectui1
expect inactive Effectui0
expect text Menupanel/Totalcash2 "0"
tap Play2
expect pref type 2
run 3.1
tap CarSelectionPanel/Play2
run 3.1
expect active levelBtnPanelnight
tap levelBtnPanelnight/1
expect pref level 100
run 3.5
expect text leverNum "Level No:1"
