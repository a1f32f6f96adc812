# Without network, a banner placeholder that becomes active hides every banner and itself.
network off
pref set pricacy 1
ads autoclose 0.1
run 7.5
expect scene 1
tap Play1
expect inactive LoadingBannerSpace
expect banner standard hidden
expect banner adaptive hidden
expect banner rectangle hidden
run 1.1
expect banner rectangle hidden
