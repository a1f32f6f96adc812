# Second launch: no notice, the app-open advert at 6 s, the game scene at 7 s of game time.
pref set pricacy 1
pref set Adspacage 1
run 0.1
expect inactive StartPrivacy
expect active LoadingPanel
expect pref Adspacage 0
run 5.8
expect fullscreen none
run 0.2
expect fullscreen appopen
ads close
run 0.9
expect scene 0
expect log "Displayed app open ad"
expect log "Closed app open ad"
run 0.2
expect scene 1
expect fullscreen none
