# Once the player has pressed Next, every launch shows the large advert at menu start, once.
pref set pricacy 1
pref set 1st_TimeAds 1
pref set Adspacage 1
ads autoclose 0.1
run 7.5
expect scene 1
expect active LargeAds
expect pref Adspacage 1
expect banner adaptive hidden
tap LargeAds/closeLargeAd
expect inactive LargeAds
expect banner adaptive shown
tap Play1
run 3.1
tap CarSelectionPanel/Back
expect active Menupanel
expect inactive LargeAds
