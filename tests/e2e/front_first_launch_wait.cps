# First launch, no touch: the privacy notice stays 22 s, then consent is stored and the game
# scene loads at 24 s. No app-open advert on a launch that shows the notice.
run 1
expect scene 0
expect active StartPrivacy
expect inactive Canvas/LoadingPanel
expect pref Adspacage 0
run 20.9
expect active StartPrivacy
expect pref pricacy 0
run 0.2
expect inactive StartPrivacy
expect active LoadingPanel
expect pref pricacy 1
expect fullscreen none
run 1.8
expect scene 0
run 0.2
expect scene 1
expect active Menupanel
expect fullscreen none
