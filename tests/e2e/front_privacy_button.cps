# First launch, the privacy-policy button: the page opens, consent is stored at the same time and
# the game scene loads 2 s later.
run 2
tap StartPrivacy/yesprivacy
expect opened "https://urovevigames.github.io/privacy-policy.html"
expect pref pricacy 1
expect active LoadingPanel
run 1.9
expect scene 0
run 0.2
expect scene 1
