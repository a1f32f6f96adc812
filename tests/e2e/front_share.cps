# The share button hands the promotional text over, exactly.
pref set pricacy 1
ads autoclose 0.1
run 7.5
tap Menupanel/shareImage
frames 2
expect shared " Unique Driving Fun Beyond The ExpectationsDownload the game on play store at \nhttps://play.google.com/store/apps/details?id=vud.urovevi.mavik"
expect log "clipboard"
tap Menupanel/yesRate
expect opened "https://play.google.com/store/apps/details?id=vud.urovevi.dimela"
tap Links/GameLinkD
expect opened "id=vud.urovevi.savoru"
tap Menupanel/yesMore
expect opened "/store/apps/developer?id="
