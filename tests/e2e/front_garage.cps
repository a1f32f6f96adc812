# The garage: preview, buy with cash, unlock by advert, free cash.
pref set pricacy 1
pref set Cash 2600
ads autoclose 0.1
run 7.5
tap Play1
run 3.1
expect active CarSelectionPanel
expect inactive C_Lock1
expect active C_Lock3
tap BodyColorclick3
expect text Body_C_Price "Price: 3500"
expect active BuyButton
expect active prizebutton
expect inactive SelectButton
tap BuyButton
expect active EnoughCashPanel3
expect pref C3 0
expect log "unlock color mmmmmm"
ads autoclose 0
tap EnoughCashPanel3/FreeCash
expect fullscreen rewarded
run 6
ads close
run 0.2
expect pref Cash 3100
expect inactive EnoughCashPanel3
tap BuyButton
expect pref C3 0
expect active EnoughCashPanel3
tap EnoughCashPanel3/CashUpdate
ads reward earn
tap prizebutton
expect fullscreen rewarded
run 6
ads close
run 0.2
expect pref C3 1
expect pref Cash 3100
expect inactive C_Lock3
expect active SelectButton
expect text Body_C_Price ""
tap Customize2
tap TireColorclick3
expect text Body_C_Price "Price: 2500"
tap BuyButton
expect pref T3 1
expect pref Cash 600
expect inactive T_Lock3
expect text CarSelectionPanel/Totalcash3 "600"
