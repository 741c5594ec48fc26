# Sourced by the scripts that play the program under Xvfb: starts openbox, sets wm to its pid,
# and returns once it manages the screen (it has set _NET_SUPPORTING_WM_CHECK).
start_openbox() {  # LOG
  openbox --sm-disable > "$1" 2>&1 &
  wm=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
}
