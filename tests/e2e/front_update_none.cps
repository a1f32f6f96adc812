# The store's update service answers "none": the status label reads "No Update Available Kaldo".
update none
run 1
expect text inAppStatus "No Update Available Kaldo"
