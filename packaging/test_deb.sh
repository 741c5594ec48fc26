#!/usr/bin/env bash
# The Debian package from end to end: builds it (README, "Installing"), checks it with lintian
# (no error and no warning), installs it with apt, and plays the installed /usr/games/kelto
# under Xvfb and openbox as a throwaway user with a fresh home: a new game, F5 (the save file is
# ~/.local/share/kelto/Kelto.sav with exactly a new game's bytes), F8 (loads what the file
# holds), Esc and "Выход". Then it purges the package and checks that none of its files is left.
# Needs root (it installs a package and adds a user).
#
#   packaging/test_deb.sh [BUILD]    BUILD: the ordinary build with xprobe and kelto-replay
#                                    (default build/); the package is built in build-deb/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
probe=$build/tests/xprobe
replay=$build/tools/kelto-replay

fail() {
  echo "FAIL: $*" >&2
  [ -n "${work:-}" ] && [ -f "$work/err" ] && cat "$work/err" >&2
  exit 1
}

# The play, inside the X server that the outer part starts (KELTO_DEB_INNER=USER HOME).
if [ -n "${KELTO_DEB_INNER:-}" ]; then
  read -r user home <<<"$KELTO_DEB_INNER"
  work=$(mktemp -d)
  pid="" wm=""
  cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  source "$root/tests/live/desktop.sh"
  start_openbox "$work/wm.log"

  # A new game's save, and what the game window shows for it and for a save of screen 2.
  new_game_save=$'!!\r\n480\r\n3420\r\n'
  screen2_save=$'"!\r\n480\r\n3420\r\n'
  mkdir -p "$work/headless/Data"
  cp -r "$root/Data/." "$work/headless/Data/"
  printf '%s' "$screen2_save" > "$work/headless/Data/Kelto.sav"
  printf '%s\n' "click Form1 Label3" "wait 3000" "screenshot Игра $work/screen2.png" \
    "keydown 27" "click Form1 Label4" "wait 3000" "screenshot Игра $work/new.png" \
    > "$work/pictures.script"
  "$replay" --folder "$work/headless" "$work/pictures.script" > "$work/headless.out" 2>&1 \
    || { cat "$work/headless.out" >&2; fail "headless pictures"; }

  save=$home/.local/share/kelto/Kelto.sav
  runuser -u "$user" -- test -w /usr/share/games/kelto/Data && fail "the data is writable"
  xdotool mousemove 1 1
  # The player's own environment: no XDG_DATA_HOME, the X server open to local clients.
  # setpriv becomes the program (no process stands between): $pid is the game itself.
  setpriv --reuid="$user" --regid="$user" --init-groups env -i HOME="$home" \
    PATH=/usr/games:/usr/bin:/bin DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy KELTO_SCALE=1 \
    /usr/games/kelto 2> "$work/err" &
  pid=$!
  window() { "$probe" window "$1" "${2:-10}" || fail "no window \"$1\""; }
  wait_for_file() {
    for _ in $(seq 100); do
      [ -f "$1" ] && return 0
      sleep 0.1
    done
    return 1
  }

  menu=$(window "Келто-PC v1.00")
  game=$(click_for "Келто" "$menu" 172 143)
  [ ! -e "$home/.local" ] || fail "something was written into the home before a save"
  press "$game" F5
  wait_for_file "$save" || fail "no save file at $save after F5"
  printf '%s' "$new_game_save" > "$work/expected.sav"
  cmp -s "$save" "$work/expected.sav" || fail "the save holds $(od -c "$save")"
  [ "$(stat -c '%U %a' "$(dirname "$save")")" = "$user 700" ] \
    || fail "the save folder is $(stat -c '%U %a' "$(dirname "$save")")"
  [ "$(stat -c '%U' "$save")" = "$user" ] || fail "the save file belongs to $(stat -c %U "$save")"
  find /usr/share/games/kelto -name 'Kelto.sav*' | grep -q . && fail "a save in the data folder"
  echo "F5: $save holds a new game's bytes"
  press "$game" F8
  "$probe" match "$game" 10 "$work/new.png" || fail "F8 did not show the saved start"
  [ "$("$probe" count "Файл не найден")" = 0 ] || fail "F8 found no save"
  # The save now says screen 2: F8 shows that screen.
  runuser -u "$user" -- sh -c 'printf "%s" "$1" > "$2"' sh "$screen2_save" "$save"
  press "$game" F8
  "$probe" match "$game" 10 "$work/screen2.png" || fail "F8 did not show the saved screen"
  [ "$("$probe" count "Файл не найден")" = 0 ] || fail "F8 found no save"
  echo "F8: the saved screen is shown"
  press "$game" Escape
  menu=$(window "Келто-PC v1.00")
  "$probe" gone "Келто" 10 || fail "the game window stayed"
  "$probe" focused "$menu" 5 || fail "the main menu never got the focus"
  # As with every click here, one that comes while the focus is still moving may be lost.
  for _ in 1 2 3; do
    "$probe" click "$menu" 172 251
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs after \"Выход\""
  rc=0; wait "$pid" || rc=$?
  pid=""
  [ "$rc" = 0 ] || fail "exit code $rc after \"Выход\""
  echo "Выход: the program ended"
  exit 0
fi

[ "$(id -u)" = 0 ] || exec sudo bash "$0" "$@"
"$root/packaging/packages.sh" install deb
for f in "$probe" "$replay"; do [ -x "$f" ] || fail "no $f: build the ordinary tree first"; done

# The package, by the README's command.
deb_build=$root/build-deb
rm -f "$deb_build"/kelto_*.deb
cmake -S "$root" -B "$deb_build" -DKELTO_DEB=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$deb_build" -j2 --target package > "$deb_build/package.log" 2>&1 \
  || { tail -n 30 "$deb_build/package.log"; fail "the package build"; }
deb=$(ls "$deb_build"/kelto_*.deb)
echo "package: $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

# lintian: errors and warnings fail; the remaining notes are shown.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian"
echo "lintian: no errors, no warnings"

dpkg -s kelto > /dev/null 2>&1 && dpkg --purge kelto > /dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" > /dev/null \
  || fail "apt-get install"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')
for f in $files; do [ -e "$f" ] || fail "$f was not installed"; done
file /usr/games/kelto | grep -q ', stripped' || fail "the program is not stripped"

# A throwaway player with a fresh home.
user=kelto-ci-$$
home=$(mktemp -d /tmp/kelto-home.XXXXXX)
useradd --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
chown "$user:" "$home"
chmod 755 "$home"
trap 'rm -rf "$home"; userdel "$user"' EXIT
KELTO_DEB_INNER="$user $home" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -ac" \
  bash "$0" "$build" || fail "the installed game"

dpkg --purge kelto > /dev/null || fail "dpkg --purge"
for f in $files; do [ ! -e "$f" ] || fail "$f is left after the purge"; done
[ ! -e /usr/share/games/kelto ] || fail "/usr/share/games/kelto is left after the purge"
[ ! -e /usr/share/doc/kelto ] || fail "/usr/share/doc/kelto is left after the purge"
echo "test_deb: lintian clean, installed, played (save, load, exit) and purged"
