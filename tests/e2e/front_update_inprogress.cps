# The store's update service answers "inprogress": the status label reads "No Update Available Kaldo".
update inprogress
run 1
expect text inAppStatus "No Update Available Kaldo"
