# The store's update service answers "fail": the status label reads "Checking for updates".
update fail
run 1
expect text inAppStatus "Checking for updates"
