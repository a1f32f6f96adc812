# First launch, the accept button: consent at once, the game scene 2 s later.
run 3
tap StartPrivacy/Accept
expect pref pricacy 1
expect inactive StartPrivacy
expect active LoadingPanel
run 1.9
expect scene 0
run 0.2
expect scene 1
run 20
expect scene 1
