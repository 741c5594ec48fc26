#!/usr/bin/env bash
# The live tests: the real program in real windows on a virtual X server with a real window
# manager (openbox), input through XTest, the screen read back. Every step waits for a condition
# (a window mapped or gone, the pixels equal to a picture, a property set), never a bare delay.
#
#   live.sh KELTO XPROBE REPLAY CASE [ARGS]
#
# CASE is one of: cycles N, pixels SCALE, box_on_top, about_opacity, terminate, fullscreen, sound,
# no_display, closed_streams, wayland, wayland_no_seat, box_keys,
# destroyed, screen_depth BITS, small_screen.
# With KELTO_LIVE_INNER set the script is already inside its X server.
set -euo pipefail
kelto=$(realpath "$1") probe=$(realpath "$2") replay=$(realpath "$3") case_name=$4
shift 4
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${KELTO_LIVE_INNER:-}" ]; then
  export KELTO_LIVE_INNER=1
  depth=24
  [ "$case_name" = screen_depth ] && depth=$1
  size=1920x1080
  [ "$case_name" = small_screen ] && size=1024x768
  exec xvfb-run -a -s "-screen 0 ${size}x$depth -nolisten tcp" bash "$0" "$kelto" "$probe" \
    "$replay" "$case_name" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  # KELTO_LIVE_SHOTS: a folder that keeps the screen as it was when a step failed.
  [ -n "${KELTO_LIVE_SHOTS:-}" ] && import -window root "$KELTO_LIVE_SHOTS/failed-$case_name.png"
  [ -f "$work/err" ] && cat "$work/err" >&2
  # Whether the program still runs, and where it waits; what windows there are.
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    echo "the program runs, waiting in $(cat /proc/"$pid"/wchan 2>/dev/null)" >&2
  fi
  xwininfo -root -tree 2>/dev/null | grep -E '^ +0x' | grep -v 'has no name' >&2
  exit 1
}

# A program folder of its own: the executable with the shipped Data/ beside it.
mkdir -p "$work/game/Data"
cp "$kelto" "$work/game/kelto"
cp -r "$root/Data/." "$work/game/Data/"

source "$root/tests/live/desktop.sh"
start_openbox "$work/wm.log"

MENU="Келто-PC v1.00" GAME="Келто" ABOUT="О программе" SPLASH="Form2"
# Starts the program; start_unprobed does not wait for the main menu as an X window.
start_unprobed() {
  xdotool mousemove 1 1  # nowhere near a button: a hover face would change the pictures
  # Freed memory filled with junk: a use after free at the end shows as a crash.
  # The video driver meant, not the one a developer's desktop session sets.
  (cd "$work/game" && MALLOC_PERTURB_=165 SDL_AUDIODRIVER=${audio:-dummy} \
    SDL_VIDEODRIVER=${video:-x11} exec ./kelto) \
    2> "$work/err" &
  pid=$!
}
start() {
  start_unprobed
  menu=$("$probe" window "$MENU") || fail "no main menu"
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended (step: $1)"; }
window() { "$probe" window "$1" "${2:-10}" || fail "no window \"$1\""; }
gone() { "$probe" gone "$1" "${2:-10}" || fail "window \"$1\" still there"; }
# The headless picture of a state, from a replay script run in a copy of the program folder.
headless() {
  local script=$1
  mkdir -p "$work/headless"
  rm -rf "$work/headless/Data"
  cp -r "$root/Data" "$work/headless/Data"
  (cd "$work/headless" && "$replay" --folder "$work/headless" "$script") > "$work/headless.out" 2>&1 \
    || { cat "$work/headless.out" >&2; fail "headless run of $script"; }
}
match() { SCALE=${scale:-1} "$probe" match "$@" || fail "pixels of $1 differ from $3"; }
# Where a control's centre is, in client pixels at the window's scale.
at() { echo $(( $1 * ${scale:-1} )) $(( $2 * ${scale:-1} )); }
new_game() {
  game=$(click_for "$GAME" "$menu" $(at 172 143))
}
# A message box: its window, centred over its owner, and its buttons' centres.
box_button() {  # BOX INDEX COUNT -> x y
  read -r _ _ w h < <("$probe" geometry "$1")
  local s=${scale:-1} left
  left=$(( (w / s - ($3 * 75 + ($3 - 1) * 8)) / 2 ))
  echo $(( (left + $2 * 83 + 37) * s )) $(( (h / s - 23) * s ))
}
# Clicks a box's button, once the box has the focus, until the box closes.
click_away() {  # TITLE BOX X Y
  local title=$1; shift
  "$probe" focused "$1" 5 || fail "box $1 never got the focus"
  click_until_gone "$title" "$@"
}
# Waits until the window manager has framed the window (xprobe's window wait), then checks where
# its frame stands on the screen, across and down: where the screen can hold it, wholly on the
# screen; where it cannot, from the screen's edge, so that the caption and top-left corner show.
# Fails unless the window is larger than the screen one way or the other.
on_screen() {  # WINDOW
  local left right top bottom x y w h sw sh
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p')
  read -r x y w h < <("$probe" geometry "$1")
  read -r sw sh < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
  echo "window $1: client ${w}x$h at $x,$y, frame $left $right $top $bottom, screen ${sw}x$sh"
  [ "$w" -gt "$sw" ] || [ "$h" -gt "$sh" ] || fail "window $1 fits the screen"
  along "$1" across $((x - left)) $((w + left + right)) "$sw"
  along "$1" down $((y - top)) $((h + top + bottom)) "$sh"
}
along() {  # WINDOW WAY FRAME_START FRAME_SIZE SCREEN_SIZE
  if [ "$4" -le "$5" ]; then
    [ "$3" -ge 0 ] && [ $(($3 + $4)) -le "$5" ] || fail "window $1 off the screen $2"
  else
    [ "$3" = 0 ] || fail "window $1 $2 from $3, not from the screen's edge"
  fi
}
bar_open() { press "$game" space; }
box_title() { sed -n 's/.*msgbox style=[0-9]* title="\([^"]*\)".*/\1/p' "$work/headless.out" | sed -n "${1}p"; }

case "$case_name" in
  cycles)
    # The paths that once ended the program with an X error, each over and over.
    n=${1:-50}
    printf '%s\n' "click Form1 Label4" "wait 3000" "keydown 32" "keyup 32" "wait 2000" \
      "screenshot Игра $work/bar.png" "keydown 32" "keyup 32" "wait 2000" \
      "screenshot Игра $work/closed.png" > "$work/bar.script"
    headless "$work/bar.script"
    start
    for i in $(seq "$n"); do
      about=$(click_for "$ABOUT" "$menu" $(at 172 215))
      press "$about" Escape; gone "$ABOUT"; alive "About window $i"
    done
    for i in $(seq "$n"); do
      new_game
      press "$game" Escape; menu=$(window "$MENU"); gone "$GAME"; alive "new game and Esc $i"
    done
    new_game
    for i in $(seq "$n"); do
      press "$game" F8; box=$(window "Файл не найден")
      press "$box" Return; gone "Файл не найден"; alive "F8 without a save $i"
    done
    for i in $(seq "$n"); do
      bar_open; match "$game" 5 "$work/bar.png"
      box=$(click_for "Точно?" "$game" $(at 74 414))
      click_away "Точно?" "$box" $(box_button "$box" 1 2); alive "the bar's new game, No $i"
      # Closed again before the next opening: a reversal half-way would turn the gears less.
      bar_open; match "$game" 5 "$work/closed.png"
    done
    echo "cycles: $n of each path, the program alive"
    ;;

  pixels)
    # One walk through every window and both kinds of box: the live client pixels equal the
    # headless picture of the same state.
    scale=${1:-1}
    export KELTO_SCALE=$scale
    cat > "$work/walk.script" <<SCRIPT
screenshot Form1 $work/menu.png
click Form1 Label4
screenshot Form2 $work/splash.png
wait 3000
screenshot Игра $work/game.png
boxshot $work/nosave.png
answer ok
keydown 119
keyup 119
keydown 32
keyup 32
wait 2000
screenshot Игра $work/bar.png
boxshot $work/question.png
answer no
click Игра Label2
SCRIPT
    headless "$work/walk.script"
    start
    match "$menu" 5 "$work/menu.png"
    "$probe" focused "$menu" 5; "$probe" click "$menu" $(at 172 143)
    splash=$("$probe" window "$SPLASH" 2 2>/dev/null) && { SCALE=$scale "$probe" match "$splash" 1 "$work/splash.png" || echo "note: the splash closed before it was read"; }
    game=$(window "$GAME")
    match "$game" 5 "$work/game.png"
    press "$game" F8; box=$(window "$(box_title 1)")
    match "$box" 5 "$work/nosave.png"
    press "$box" Return; gone "$(box_title 1)"
    bar_open
    match "$game" 5 "$work/bar.png"
    box=$(click_for "$(box_title 2)" "$game" $(at 74 414))
    match "$box" 5 "$work/question.png"
    click_away "$(box_title 2)" "$box" $(box_button "$box" 1 2)
    xdotool mousemove 1 1  # off the menu's buttons, so no hover face shows on the fresh menu
    press "$game" Escape; menu=$(window "$MENU")
    match "$menu" 5 "$work/menu.png"
    # The About window's clock runs on the real time: pictures for the next seconds.
    about=$(click_for "$ABOUT" "$menu" $(at 172 215))
    "$probe" opacity "$about" 215 10 || fail "About window never faded in"
    now=$(date +%s)
    {
      echo "show Опрог"; echo "wait 6000"
      for k in $(seq 0 8); do
        echo "time $(date -u -d "@$((now + k))" +%T)"; echo "wait 150"
        echo "screenshot Опрог $work/about$k.png"
      done
    } > "$work/about.script"
    headless "$work/about.script"
    match "$about" 6 "$work"/about?.png
    press "$about" Escape; gone "$ABOUT"
    alive "the walk"
    echo "pixels: every window at scale $scale equal to its headless picture"
    ;;

  box_on_top)
    start
    # Over the main menu ("Загрузить" without a save), then over the game window.
    box=$(click_for "Файл не найден" "$menu" $(at 172 179))
    "$probe" click "$menu" 10 10
    "$probe" above "$box" "$menu" 5 || fail "the box went behind the main menu"
    press "$box" Return; gone "Файл не найден"
    new_game
    press "$game" F8; box=$(window "Файл не найден")
    "$probe" click "$game" 10 10
    "$probe" above "$box" "$game" 5 || fail "the box went behind the game window"
    [ "$("$probe" count "Файл не найден")" = 1 ] || fail "the box is gone"
    press "$box" Return; gone "Файл не найден"
    alive "a click on the owner"
    echo "box_on_top: the box stayed above its window"
    ;;

  about_opacity)
    start
    about=$(click_for "$ABOUT" "$menu" $(at 172 215))
    "$probe" opacity "$about" 215 10 || fail "opacity never reached 215"
    echo "about_opacity: 215 of 255"
    ;;

  terminate)
    start
    new_game
    press "$game" F8; window "Файл не найден" > /dev/null
    kill -TERM "$pid"
    rc=0; wait "$pid" || rc=$?
    pid=""
    [ "$rc" = 0 ] || fail "exit code $rc after a terminate signal"
    [ ! -e "$work/game/Data/Kelto.sav" ] || fail "something was saved"
    echo "terminate: exit code 0 with a box open"
    ;;

  fullscreen)
    cat > "$work/game.script" <<SCRIPT
click Form1 Label4
wait 3000
screenshot Игра $work/game.png
boxshot $work/nosave.png
answer ok
keydown 119
keyup 119
SCRIPT
    headless "$work/game.script"
    start
    new_game
    match "$game" 5 "$work/game.png"
    before=$("$probe" geometry "$game")
    press "$game" F11
    "$probe" match-screen "$game" 5 "$work/game.png" || fail "fullscreen pixels"
    press "$game" F8; box=$(window "Файл не найден")
    "$probe" above "$box" "$game" 5 || fail "the box is not over the fullscreen window"
    # The box is drawn at the scale of the game on the whole screen.
    read -r _ _ sw sh < <("$probe" geometry "$game")
    read -r gw gh < <(identify -format '%w %h\n' "$work/game.png")
    s=$(( sw / gw < sh / gh ? sw / gw : sh / gh ))
    SCALE=$s "$probe" match "$box" 5 "$work/nosave.png" || fail "the box is not at the scale $s"
    [ -n "${KELTO_LIVE_SHOTS:-}" ] && import -window root "$KELTO_LIVE_SHOTS/fullscreen-box.png"
    press "$box" Return; gone "Файл не найден"
    press "$game" Alt_L Return
    match "$game" 5 "$work/game.png"
    after=$("$probe" geometry "$game")
    [ "$before" = "$after" ] || fail "window at $after, was at $before"
    echo "fullscreen: in and out, pixels at the chosen scale"
    ;;
  screen_depth)
    # A screen of 30 or 8 bits a pixel, whose pixel format SDL's window surface does not know:
    # the windows still show (xprobe's window wait holds once one is drawn), and a game starts.
    start
    new_game
    alive "a game on a screen of $1 bits"
    echo "screen_depth: the menu and the game shown at $1 bits a pixel"
    ;;
  small_screen)
    # At scale 2 the menu is taller and the game window larger than a 1024x768 screen: each
    # opens with its frame's top-left corner, caption included, on the screen.
    export KELTO_SCALE=2
    scale=2
    start
    on_screen "$menu"
    new_game
    on_screen "$game"
    echo "small_screen: the menu and the game, larger than the screen, open with their captions on it"
    ;;
  destroyed)
    # Windows destroyed by another program count as closed with their close box: the game
    # window brings the main menu back, and the last window ends the program.
    start
    new_game
    xdotool windowclose "$game"
    menu=$(window "$MENU")
    gone "$GAME"
    alive "the game window destroyed"
    xdotool windowclose "$menu"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && fail "the program runs on without a window"
    rc=0; wait "$pid" || rc=$?
    pid=""
    [ "$rc" = 0 ] || fail "exit code $rc"
    echo "destroyed: the menu came back, and without the menu the program ended"
    ;;
  box_keys)
    # The bar's exit question answered from the keyboard: Tab, Shift+Tab and the arrows move the
    # focus to "Нет", which Enter or Space then press; Enter with the focus untouched is "Да".
    start
    new_game
    bar_open
    for keys in "Tab" "Shift_L+Tab" "Right" "Down"; do
      box=$(click_for "Точно?" "$game" $(at 450 414))
      press "$box" ${keys/+/ }
      if [ "$keys" = Down ]; then press "$box" space; else press "$box" Return; fi
      gone "Точно?"
      [ "$("$probe" count "$GAME")" = 1 ] || fail "the game window went after $keys: not \"Нет\""
      alive "the exit question after $keys"
    done
    box=$(click_for "Точно?" "$game" $(at 450 414))
    press "$box" Return
    gone "Точно?"
    # "Да" to the exit question ends the program.
    rc=0; wait "$pid" || rc=$?
    pid=""
    [ "$rc" = 0 ] || fail "exit code $rc after \"Да\" to the exit question"
    echo "box_keys: Tab, Shift+Tab, Right, Down then Space gave \"Нет\"; Enter alone \"Да\""
    ;;
  wayland)
    # Natively on a Wayland compositor: weston in a window of the X server (pixman, no GPU), the
    # program told to use SDL's Wayland driver. Its windows are inside weston's, where weston
    # places them: found by their pixels.
    cat > "$work/game.script" <<SCRIPT
screenshot Form1 $work/menu.png
click Form1 Label4
wait 3000
screenshot Игра $work/game.png
SCRIPT
    headless "$work/game.script"
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --backend=x11-backend.so --use-pixman --socket=kelto-live --width=1400 --height=1000 \
      --idle-time=0 > "$work/weston.log" 2>&1 &
    compositor=$!
    trap 'kill "$compositor" 2>/dev/null; cleanup' EXIT
    shell=$(window "Weston Compositor - screen0")
    # xprobe's window wait holds until the desktop is drawn; then the socket takes clients.
    [ -S "$XDG_RUNTIME_DIR/kelto-live" ] || fail "no weston socket"
    export WAYLAND_DISPLAY=kelto-live
    video=wayland start_unprobed
    read -r mx my < <("$probe" find "$shell" 10 "$work/menu.png") || fail "no main menu in weston"
    # A click into weston's window gives it the X focus and the menu the Wayland one.
    for _ in 1 2 3; do
      "$probe" click "$shell" $((mx + 172)) $((my + 143))
      "$probe" find "$shell" 8 "$work/game.png" > "$work/at" && break
    done
    read -r gx gy < "$work/at" || fail "no game window in weston"
    "$probe" click "$shell" $((gx + 10)) $((gy + 10))
    press "$shell" F5
    for _ in $(seq 100); do [ -s "$work/game/Data/Kelto.sav" ] && break; sleep 0.05; done
    [ -s "$work/game/Data/Kelto.sav" ] || fail "F5 saved nothing"
    [ -n "${KELTO_LIVE_SHOTS:-}" ] && import -window root "$KELTO_LIVE_SHOTS/wayland-game.png"
    alive "the game under weston"
    echo "wayland: the menu and the game drawn under weston at ($mx,$my) and ($gx,$gy), F5 saved"
    ;;
  wayland_no_seat)
    # A compositor that offers no seat (weston's headless backend): SDL 2.26 crashes while it
    # starts there. The player still gets the message and a failure code.
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --backend=headless-backend.so --use-pixman --socket=kelto-live --idle-time=0 \
      > "$work/weston.log" 2>&1 &
    compositor=$!
    trap 'kill "$compositor" 2>/dev/null; cleanup' EXIT
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kelto-live" ] && break; sleep 0.05; done
    [ -S "$XDG_RUNTIME_DIR/kelto-live" ] || fail "no weston socket"
    rc=0
    (cd "$work/game" && exec env -u DISPLAY WAYLAND_DISPLAY=kelto-live SDL_VIDEODRIVER=wayland \
      SDL_AUDIODRIVER=dummy timeout 5 ./kelto) 2> "$work/err" || rc=$?
    [ "$rc" = 1 ] || fail "exit code $rc on a compositor without a seat"
    grep -q "Не удалось открыть окна игры" "$work/err" || fail "no message on the error stream"
    echo "wayland_no_seat: exit code 1 with the message"
    ;;
  no_display)
    # Started from a console or over ssh: no X display, no Wayland compositor. The program says
    # why on its error stream and ends with a failure code, at once rather than running unseen.
    (cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
      SDL_AUDIODRIVER=dummy ./kelto) \
      2> "$work/err" &
    pid=$!
    # It ends in a fraction of a second; the bound is wide for a machine busy with other builds
    # and still tells an end from the old way of running on unseen.
    deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && fail "still running 20 s after its start without a display"
    rc=0; wait "$pid" || rc=$?
    pid=""
    [ "$rc" != 0 ] || fail "exit code 0 without a display"
    grep -q "Не удалось открыть окна игры" "$work/err" || fail "no message on the error stream"
    echo "no_display: exit code $rc, the message: $(grep "Не удалось" "$work/err")"
    ;;
  closed_streams)
    # Started with standard input, output and error closed: those numbers are kept for /dev/null,
    # never taken by the program's own pipes or its display connection.
    xdotool mousemove 1 1
    (cd "$work/game" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 exec ./kelto <&- >&- 2>&-) &
    pid=$!
    menu=$("$probe" window "$MENU") || fail "no main menu"
    for fd in 0 1 2; do
      target=$(readlink "/proc/$pid/fd/$fd") || fail "descriptor $fd closed"
      [ "$target" = /dev/null ] || fail "descriptor $fd is $target"
    done
    new_game
    kill -TERM "$pid"
    rc=0; wait "$pid" || rc=$?
    pid=""
    [ "$rc" = 0 ] || fail "exit code $rc after a terminate signal"
    echo "closed_streams: 0, 1 and 2 on /dev/null, a game started, ended by a signal"
    ;;
  sound)
    # What reaches the sound card (SDL's disk driver writes its stream to a file): "Новая игра"
    # plays Mn.res, each of its samples on both channels, as in the file but for the last bit.
    export SDL_DISKAUDIOFILE=$work/heard.raw
    audio=disk start
    new_game
    od -An -v -td2 -w2 -j44 "$work/game/Data/Mn.res" | awk '$1 != 0 { print $1 }' > "$work/file.txt"
    heard() { od -An -v -td2 -w4 "$work/heard.raw" | awk '$1 != 0 || $2 != 0 { print $1, $2 }'; }
    want=$(wc -l < "$work/file.txt")
    for _ in $(seq 100); do
      [ "$(heard | wc -l)" -ge "$want" ] && break
      sleep 0.1
    done
    heard > "$work/heard.txt"
    paste -d ' ' "$work/heard.txt" "$work/file.txt" | awk -v want="$want" '
      { n++; d = $1 - $3; if ($1 != $2 || d > 1 || d < -1) bad++ }
      END { if (n != want || bad) { printf "heard %d samples, %d unlike the file\n", n, bad; exit 1 } }' \
      || fail "the sound heard is not Mn.res"
    echo "sound: Mn.res reached the sound card, $want samples on both channels"
    ;;
  *)
    echo "unknown case $case_name" >&2; exit 2 ;;
esac
