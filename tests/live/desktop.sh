# Sourced by the scripts that play the program under Xvfb. The caller defines $probe (xprobe)
# and fail MESSAGE.

# Starts openbox, sets wm to its pid, and returns once it manages the screen (it has set
# _NET_SUPPORTING_WM_CHECK).
start_openbox() {  # LOG
  openbox --sm-disable > "$1" 2>&1 &
  wm=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
}

# Clicks until a window of that title opens, three times at most: now and then a click that the
# window manager delivers while it is still moving the focus does not reach the program.
click_for() {  # TITLE WINDOW X Y
  local title=$1; shift
  for _ in 1 2 3; do
    "$probe" click "$@"
    "$probe" window "$title" 6 && return 0
  done
  fail "no window \"$title\" after three clicks"
}

# Clicks until a window of that title closes, three times at most (a click can be lost while the
# window manager moves the focus, as for click_for).
click_until_gone() {  # TITLE WINDOW X Y
  local title=$1; shift
  for _ in 1 2 3; do
    "$probe" click "$@"
    "$probe" gone "$title" 4 && return 0
  done
  fail "window \"$title\" still there after three clicks"
}

# Keys go to the window that has the focus: wait until that is the one meant, as a player would.
press() {  # WINDOW KEY...
  local w=$1; shift
  "$probe" focused "$w" 5 || fail "window $w never got the focus"
  "$probe" key "$@"
}
