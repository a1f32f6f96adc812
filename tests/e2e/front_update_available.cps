# The store's update service answers "available": the status label reads "UpdateAvailable".
update available
run 1
expect text inAppStatus "UpdateAvailable"
