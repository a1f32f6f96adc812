# The look book's shots: one script per picture, written into $1 as NAME.cps. Each script plays the
# game from a fresh data folder to one screen and checks that the screen's widgets are up (a
# missing widget fails the script, and so the look book); the picture is the script's last frame.
set -eu
dir=$1
mkdir -p "$dir"

# The launch as a returning player: privacy accepted, adverts closing themselves.
start='pref set pricacy 1
ads autoclose 0.1'
menu="$start
run 7.5
expect scene 1
expect active Menupanel"

shot() { printf '%s\n' "$2" >"$dir/$1.cps"; }

shot splash 'pref set pricacy 1
run 1
expect active Background
expect active inAppStatus'
shot splash-privacy 'run 1
expect active StartPrivacy
expect active StartPrivacy/Accept'
shot menu "$menu
expect active Play1
expect active Nightlockbtn
expect active Snowlockbtn
expect active Rainlockbtn"
shot mode-short-cash "pref set Cash 500
$menu
tap Nightlockbtn/BuyNightmode
expect active EnoughCashPanel0
run 0.5"
shot mode-unlock "pref set Cash 12000
$menu
tap Nightlockbtn/BuyNightmode
expect inactive Nightlockbtn
expect active Effectui1
run 0.5"
shot advert 'pref set pricacy 1
run 7.5
expect fullscreen appopen'
shot large-advert "pref set 1st_TimeAds 1
$menu
expect active LargeAds"

garage="pref set Cash 2600
$menu
tap Play1
run 3.2
expect active CarSelectionPanel"
tabs=(paint colour tyres decals)
for i in 0 1 2 3; do
  shot "garage-${tabs[$i]}" "$garage
tap Customize$i
run 1
expect active Customizesliders$i
expect active Body_C_Price"
done
# The paint and tyre tabs pick a priced item so the price line shows.
printf 'tap BodyColorclick3\nrun 0.5\nexpect active BuyButton\n' >>"$dir/garage-paint.cps"
printf 'tap TireColorclick3\nrun 0.5\nexpect active BuyButton\n' >>"$dir/garage-tyres.cps"
# The decal tab puts a decal on the bonnet, where the garage's camera looks down on it.
printf 'tap BodyDecalbtn2\nrun 0.5\n' >>"$dir/garage-decals.cps"

shot levels "$menu
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
expect active Levelpanel
expect active levelBtnPanelday"

# A level of a mode from the menu: mode button, garage, the level's button. The lesson of the
# first level ever has a shot of its own; these show the level as a returning player sees it.
level() {  # mode index (1-4), mode name, first level's button, camera view
  printf '%s\n' "pref set Tutorial 1
pref set NightModeOn 1
pref set SnowModeOn 1
pref set RainModeOn 1
pref set cameraView $4
$menu
tap Play$1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
expect active levelBtnPanel$2
tap levelBtnPanel$2/$3
run 5
expect active panelGamePlay"
}
modes=(day night snow rain)
views=(chase top near)
for m in 0 1 2 3; do
  for v in 0 1 2; do
    shot "level-${modes[$m]}-${views[$v]}" "$(level $((m + 1)) "${modes[$m]}" 1 $v)"
  done
done

# The first level ever: the lesson's first step, its arrow on the accelerator.
shot lesson "$(level 1 day 1 0 | sed '/^pref set Tutorial 1$/d')
expect active Tutorial
expect active Tutorial/Arrows0
expect active Tutorial/Skip"
# The steering buttons in the wheel's place, the right one held.
shot steer-buttons "pref set steerControl 1
$(level 1 day 1 0)
expect inactive direksiyonControl
expect active SteerLeft
press SteerRight
run 0.4"
shot settings "$menu
tap OpenSettings
expect active SettingsPanel
expect active SettingsPanel/steerControl/More
run 0.3"
shot pause "$(level 1 day 1 0)
tap ClickPause
run 1
expect active panelGamePaus"
shot complete "$(level 1 day 1 0)
autopark
run 5
expect active panelGameCompleat"
# The cars and props up close: the near view behind the braking car (its brake lights over the tail
# lamps) in a lane of barriers and cones.
shot cars-props "pref set UnlockedLevel 12
$(level 1 day 12 2)
key down Up
run 1
key up Up
key down Down
run 1.2
expect active panelGamePlay"
# Snow on things: snow level 17 from the top, its parked cars white over roofs, bonnets and boots,
# the trees white-topped, the houses' roofs and the hedges under snow.
shot snow-on-things "pref set UnlockedLevelsnow 160
$(level 3 snow 17 1)"
shot fail "$(level 1 day 1 0)
call Gamemanager Gamefail
run 5
expect active panelGamefail"
shot rating "pref set UnlockedLevel 4
$(level 1 day 5 0)
autopark
run 5
expect active RateUsPanel
tap Star4
run 0.3
expect interactable Submit"

# The driving aids in the world. Guide lines: the car has moved and stopped (the first hint has
# gone), the wheel turned left near the start, the lines bending ahead of it.
shot aid-guides "$(level 1 day 1 0)
key down Up
run 0.6
key up Up
key down Down
run 1
key up Down
key down Left
run 0.5
expect active GuideLines/Lines
run 0.3"
# The arrow toward the bay: day level 52 starts with the bay out of sight behind the walls.
shot aid-arrow "pref set UnlockedLevel 99
$(level 1 day 52 0)
run 1
expect active BayArrow/Arrow"
# The bay's corners: the car stopped half into the bay, its entry corners lit and the head's not.
shot aid-bay-corners "$(level 1 day 1 0)
key down Up
run 0.5
key down Left
run 0.41
key up Left
run 1.2
key up Up
run 1.5
key down Right
run 0.38
key up Right
run 1.9
key down Down
run 2
key up Down
expect active BayCorner_1
expect active BayCorner_2
expect inactive BayCorner_3
expect inactive BayCorner_4"
# The lane change into the back of the parked car beside day level 1's bay, up to the brake
# pedal; into_parked also holds the brake until the car stands.
lane_change='press RaceButton
run 1.0
press SteerWheel
turn SteerWheel 45 0.1
run 1.4
turn SteerWheel -90 0.1
run 1.4
turn SteerWheel 45 0.1
release SteerWheel
release RaceButton
press BreakButton'
into_parked="$lane_change
run 1.5
release BreakButton"
# A touch: the lane change into the parked car beside the bay; the flash at the contact and the
# lost chance rising from it, a moment after the touch.
shot touch-feedback "$(level 1 day 1 0)
$lane_change
run 0.38
expect touches = 1
expect active TouchFeedback/ChanceLost0"
# The free look: a finger dragged across the empty middle of the screen and held there; the chase
# camera has gone round to the car's side.
shot free-look "$(level 1 day 1 0)
pointer down 640 470
pointer move 760 470
pointer move 880 460
pointer move 1000 450
run 0.4"

# Back off in reverse and drive into it again: one more touch (braked after it).
back_and_in='gear 1
press RaceButton
run 1.0
release RaceButton
press BreakButton
run 0.8
release BreakButton
gear 0
press RaceButton
run 2
release RaceButton'
again="$back_and_in
press BreakButton
run 1
release BreakButton"
# Four touches: the level fails and the fail panel comes up with its reason.
failed="$(level 1 day 1 0)
$into_parked
$again
$again
$back_and_in
run 5
expect active panelGamefail"

# The parking sensors: stopped against the parked car, the diagram's front sectors lit.
shot aid-sensors "$(level 1 day 1 0)
$into_parked
expect sensor front < 0.2
expect sensor rear = 99
expect active SensorPanel/Diagram"
# The fail panel says why and where the first touch was.
shot aid-fail-reason "$failed
expect failreason \"Four touches: a parked car\"
expect failreason \"First touch: a parked car\""
# The replay of that attempt, stopped at the first touch: the marker over it, the timeline's mark.
shot replay-first-touch "$failed
tap panelGamefail/Replay
expect active ReplayPanel
expect active ReplayMarker
expect active ReplayTimeline/TouchMark
replay stop
replay seek 6.6
expect replay stopped
run 0.3"
# The gear hint: day level 1 driven into its bay, the hint beside P.
shot hint-gear "$(level 1 day 1 0)
press RaceButton
run 1.0
press SteerWheel
turn SteerWheel -45 0.1
run 0.8
turn SteerWheel 90 0.1
run 0.8
turn SteerWheel -45 0.1
release SteerWheel
run 0.9
release RaceButton
press BreakButton
run 1.5
release BreakButton
expect active Hand
expect inactive Wrong"
# The chase camera on rain level 1, a tree between it and the car drawn see-through; then in R,
# the camera round at the car's front looking back over it.
shot aid-camera-clear "$(level 4 rain 1 0)
expect camera chase
expect camera clear"
shot aid-camera-rear "$(level 4 rain 1 0)
gear 1
run 1.5
expect camera rear
expect camera clear"
# The frame-rate overlay over a level.
shot aid-fps "pref set showFps 1
$(level 1 day 1 0)
expect active FPSCounter
expect textcontains FPSCounter \"FPS :\""
# The top view with the lot up (the level shots' top view keeps the car up), framed clear of the
# controls and the banner.
shot aid-top-view "pref set topViewUp 1
$(level 1 day 1 1)
expect camera top
expect framed bay"
# The top view of a lot whose bay lies far ahead and off to one side: car up, the car framed in the
# gap between the wheel and the banner, the bay in the band above the controls, below the labels.
shot aid-top-view-apart "pref set UnlockedLevel 40
$(level 1 day 37 1)
expect camera top
expect framed bay"
# The driving panel at night, the car under way with its headlights on.
shot hud-night "$(level 2 night 1 0)
key down Up
run 1.2
key up Up
expect active Speedometer
expect active SensorPanel
expect active ClickPause"
# Driving on for 1.6 s and coasting 0.6 s, the car seen clear by the chase camera.
drive_on='key down Up
run 1.6
key up Up
run 0.6
expect camera clear
expect active panelGamePlay'
# The night lot as the car drives on past the first lamp: the lamps' pools and the glow round their
# lanterns, lit windows on the houses, the parked cars' lamps, and the post that stood beside the
# lens faded out of the picture.
shot night-lamps "$(level 2 night 1 0)
$drive_on"
# The day lot as the car drives off on level 2: the moving car's shadow drawn over what the still
# casters (the lamp post, the trees, the cone) keep in the shadow map.
shot shadows-kept "pref set UnlockedLevel 12
$(level 1 day 2 0)
$drive_on"
# The level selection with stars earned on the first levels and the mode's total.
shot level-select-stars "pref set UnlockedLevel 12
pref set stars0 3
pref set stars1 3
pref set stars2 2
pref set stars3 3
pref set stars4 1
pref set stars5 2
pref set stars6 3
pref set stars7 2
pref set stars8 3
pref set stars9 1
pref set stars10 2
$menu
tap Play1
run 3.2
tap CarSelectionPanel/Play2
run 3.2
expect active levelBtnPanelday
expect text levelBtnPanelday/1/Stars \"★★★\"
expect text levelBtnPanelday/5/Stars \"★☆☆\"
expect text StarTotal \"★ 25 / 300\""
