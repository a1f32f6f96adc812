# Stars and best times: the autopilot parks day level 1 cleanly within par (three stars, a best
# time, "New best!"); a second, slower attempt with a touch keeps the best; the level selection
# shows the stars on the button and the mode's total. Stars add no cash.
pref set pricacy 1
run 7.5
ads close
run 1
tap Play1
run 3.2
tap Play2
run 3.2
expect text levelBtnPanelday/1/Stars ""
expect text StarTotal "★ 0 / 300"
tap levelBtnPanelday/1
run 1
ads close
run 2.6
expect active panelGamePlay
autopark
expect pref stars0 3
expect preff best0 > 5
expect preff best0 < 30
expect pref Cash 400
run 2.6
ads close
run 1.2
expect active panelGameCompleat
expect text panelGameCompleat/Stars "★★★"
expect active panelGameCompleat/NewBest

# Again, waiting 80 s first: slower than par and than the best, so one star fewer at most and
# nothing new to keep.
tap panelGameCompleat/clickReset
run 3.1
expect active panelGamePlay
run 80
autopark
expect pref stars0 3
expect preff best0 < 30
expect pref Cash 800
run 2.6
ads close
run 1.2
expect active panelGameCompleat
expect text panelGameCompleat/Stars "★★☆"
expect inactive panelGameCompleat/NewBest

tap panelGameCompleat/clickHome
run 2.5
tap Play1
run 3.2
tap Play2
run 3.2
expect text levelBtnPanelday/1/Stars "★★★"
expect text levelBtnPanelday/2/Stars ""
expect text StarTotal "★ 3 / 300"
