#!/usr/bin/env bash
# The Windows packages played under Wine on a virtual X server with openbox, input through XTest:
#   the zip, unpacked into a folder whose name has Cyrillic letters and a space: the main menu,
#     the About window, "Новая игра", F8 without a save (its box), the hero walking, F5 saving
#     beside the program, F8 loading, the bar's Yes/No box, "Выход";
#   the installer, run silently into a fresh Wine prefix: the installed game saves into
#     %APPDATA%\Kelto, and the silent uninstaller takes away every file it installed.
# Every step waits for a condition, never a bare delay.
#
#   live.sh ZIP SETUP XPROBE
#
# KELTO_LIVE_SHOTS: a folder for screenshots of the main menu, the About window, the screen with
# the game's bar open and its Yes/No box, the box alone (and of the screen when a step fails).
set -euo pipefail
zip=$(realpath "$1") setup=$(realpath "$2") probe=$(realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
wine_sh=$root/packaging/windows/wine.sh

if [ -z "${KELTO_LIVE_INNER:-}" ]; then
  export KELTO_LIVE_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$zip" "$setup" "$probe"
fi

work=$(mktemp -d)
pid=""
prefixes=()
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2> /dev/null || true; done
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
shots=${KELTO_LIVE_SHOTS:-}
fail() {
  echo "FAIL: $*" >&2
  [ -n "$shots" ] && import -window root "$shots/failed.png"
  xwininfo -root -tree 2>/dev/null | grep -E '^ +0x' | grep -v 'has no name' >&2
  exit 1
}
shot() {  # WINDOW NAME
  [ -z "$shots" ] || import -window "$1" -frame "$shots/$2.png"
}
# The whole screen: a box with the window behind it.
shot_screen() {  # NAME
  [ -z "$shots" ] || import -window root "$shots/$1.png"
}

source "$root/tests/live/desktop.sh"
start_openbox "$work/wm.log"

MENU="Келто-PC v1.00" GAME="Келто" ABOUT="О программе"
window() { "$probe" window "$1" "${2:-20}" || fail "no window \"$1\""; }
gone() { "$probe" gone "$1" "${2:-20}" || fail "window \"$1\" still there"; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended (step: $1)"; }
# Waits until a command succeeds, at most SECONDS.
until_true() {  # SECONDS COMMAND...
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# A key for an open message box. Under Wine the box does not always take the focus from the
# window behind it; a key typed into any window of the program answers it all the same.
answer() { "$probe" key "$1"; }

# A message box's button centre, as the box lays them out.
box_button() {  # BOX INDEX COUNT -> x y
  read -r _ _ w h < <("$probe" geometry "$1")
  local left=$(( (w - ($3 * 75 + ($3 - 1) * 8)) / 2 ))
  echo $(( left + $2 * 83 + 37 )) $(( h - 23 ))
}
start() {  # PREFIX PROGRAM
  xdotool mousemove 1 1
  KELTO_SCALE=1 SDL_AUDIODRIVER=dummy "$wine_sh" "$1" "$2" > "$work/out" 2>&1 &
  pid=$!
  menu=$(window "$MENU" 60)
}
# Ends the program with the main menu's "Выход" and waits for its exit code.
leave() {
  press "$game" Escape
  menu=$(window "$MENU")
  "$probe" focused "$menu" 5
  "$probe" click "$menu" 172 251
  until_true 20 bash -c "! kill -0 $pid 2>/dev/null" || fail "the program did not end after \"Выход\""
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" = 0 ] || fail "exit code $rc after \"Выход\""
}
# The hero's place across the screen: the save's second line.
saved_left() { sed -n '2p' "$1" | tr -d '\r'; }
# Saves with F5 until the save file is a new one (every save replaces the file; the save key
# rests a second after each save), and prints the place saved.
save_again() {  # SAVE SECONDS
  local before now end=$((SECONDS + $2))
  before=$(stat -c %i "$1" 2>/dev/null || echo none)
  while [ "$SECONDS" -lt "$end" ]; do
    "$probe" key F5
    now=$(stat -c %i "$1" 2>/dev/null || echo none)
    [ "$now" != "$before" ] && { saved_left "$1"; return 0; }
    sleep 0.2
  done
  return 1
}

# --- the zip, unpacked into a folder named with Cyrillic letters and a space
folder="$work/Мои игры"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
save="$folder/Kelto/Data/Kelto.sav"
prefixes+=("$work/wine-zip")
start "$work/wine-zip" "$folder/Kelto/kelto.exe"
shot "$menu" menu
about=$(click_for "$ABOUT" "$menu" 172 215)
"$probe" opacity "$about" 215 10 || fail "About window never faded in"
shot "$about" about
press "$about" Escape; gone "$ABOUT"
game=$(click_for "$GAME" "$menu" 172 143)
press "$game" F8; box=$(window "Файл не найден")
answer Return; gone "Файл не найден"
# The hero walks: held Right, the place F5 saves beside the program changes.
"$probe" focused "$game" 5 || fail "the game window never got the focus"
first=$(save_again "$save" 20) || fail "F5 wrote no save beside the program"
cp "$save" "$work/first.sav"
xdotool keydown Right
walked=$first
for _ in $(seq 20); do
  walked=$(save_again "$save" 20) || break
  [ "$walked" != "$first" ] && break
done
xdotool keyup Right
[ "$walked" != "$first" ] || fail "the hero did not walk (saved at $first each time)"
echo "zip: saved beside the program at $first, then at $walked after walking"
# F8 loads: the first save put back, the hero stands at its place again (F5 writes it).
cp "$work/first.sav" "$save.new" && mv "$save.new" "$save"
"$probe" key F8
loaded=$(save_again "$save" 20) || fail "F5 saved nothing after F8"
[ "$loaded" = "$first" ] || fail "after F8 the hero stands at $loaded, not at the saved $first"
echo "zip: F8 loaded the place $first"
# The bar, and its Yes/No box.
press "$game" space
box=$(click_for "Точно?" "$game" 74 414)
shot_screen game-bar-and-box
shot "$box" yes-no-box
click_until_gone "Точно?" "$box" $(box_button "$box" 1 2)
alive "the Yes/No box"
press "$game" space
leave
echo "zip: played from \"$folder\" and ended with \"Выход\""

# --- the installer, silently, into a fresh prefix
prefix=$work/wine-setup
prefixes+=("$prefix")
"$wine_sh" "$prefix" "$setup" /S > "$work/setup.out" 2>&1 || fail "the installer failed"
installed="$prefix/drive_c/Program Files/Kelto"
[ -f "$installed/bin/kelto.exe" ] || fail "no kelto.exe installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
menu_entry="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelto.lnk"
[ -f "$menu_entry" ] || fail "no Start-menu entry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelto'
"$wine_sh" "$prefix" reg query "$key" /v UninstallString > /dev/null 2>&1 \
  || fail "no uninstaller in Add/Remove Programs"
(cd "$installed" && find . -type f | sort) > "$work/installed.list"
start "$prefix" "$installed/bin/kelto.exe"
game=$(click_for "$GAME" "$menu" 172 143)
"$probe" focused "$game" 5 || fail "the game window never got the focus"
user_save=$(echo "$prefix"/drive_c/users/*/AppData/Roaming)/Kelto/Kelto.sav
left=$(save_again "$user_save" 20) || fail "the installed game saved nothing into %APPDATA%\\Kelto"
[ ! -e "$installed/share/games/kelto/Data/Kelto.sav" ] || fail "the installed game saved into its data"
leave
echo "setup: installed $(wc -l < "$work/installed.list") files; the game saved into %APPDATA%\\Kelto ($left)"
"$wine_sh" "$prefix" "$installed/uninstall.exe" /S > "$work/uninstall.out" 2>&1 || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself: wait until the folder is gone.
until_true 60 test ! -e "$installed" || {
  echo "left behind:" >&2; (cd "$installed" && find . >&2); fail "the uninstaller left files"
}
[ ! -e "$menu_entry" ] || fail "the Start-menu entry stayed"
! "$wine_sh" "$prefix" reg query "$key" > /dev/null 2>&1 || fail "the uninstaller stayed in Add/Remove Programs"
[ -f "$user_save" ] || fail "the uninstaller took the player's save"
echo "setup: the silent uninstaller removed every installed file; the player's save stays"
