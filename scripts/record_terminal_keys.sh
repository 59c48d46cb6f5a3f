#!/bin/bash
# Records the bytes real terminals send for keys: each terminal runs under
# its own Xvfb with `stty raw -echo; cat` inside, writing to a file, and
# xdotool presses each key. Prints one line a key: terminal, mode, the key
# as xdotool names it, and the bytes in hex. The key cases' table of real
# terminals (src/terminal_dialog/real_terminal_keys.txt) was made with it:
#   bash scripts/record_terminal_keys.sh > src/terminal_dialog/real_terminal_keys.txt
# Needs xvfb, xdotool and the terminals: xterm, rxvt-unicode, pterm.
set -u

DEFAULT_KEYS=(Home End Up Down Left Right Prior Next Insert Delete F1 F2 F3 F4 F5 F7 F10 F12 Tab
  shift+Tab Return KP_Enter BackSpace ctrl+h Escape alt+h alt+l alt+1 alt+4 alt+space
  ctrl+Left ctrl+Right ctrl+Home ctrl+End shift+Home shift+End shift+Left alt+Up alt+Down
  alt+Left alt+Right ctrl+Up shift+F1 ctrl+F5 alt+Home alt+F1 shift+Delete KP_Home KP_End KP_Up
  alt+Return)
# RECORD_KEYS="KP_7 KP_1" records those keys alone.
read -r -a KEYS <<<"${RECORD_KEYS:-${DEFAULT_KEYS[*]}}"

work=$(mktemp -d /dev/shm/record-keys.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  local i
  for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
}

# record NAME MODE LOCALE PREFIX COMMAND...: PREFIX is printed inside first
# (the modes the program sets).
record() {
  local name=$1 mode=$2 locale=$3 prefix=$4
  shift 4
  local out="$work/$name-$mode.bytes"
  : >"$out"
  LANG=$locale LC_ALL=$locale "$@" -e sh -c "stty raw -echo; printf '$prefix'; exec cat >'$out'" \
    >/dev/null 2>&1 &
  local term=$!
  local window=""
  local i
  for i in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$term" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "# $name $mode: no window" >&2
    kill "$term"
    wait "$term" 2>/dev/null
    return
  fi
  xdotool mousemove --window "$window" 20 20 windowfocus --sync "$window" 2>/dev/null
  sleep 1
  local key size before
  for key in "${KEYS[@]}"; do
    before=$(stat -c %s "$out")
    xdotool key --clearmodifiers "$key"
    for i in $(seq 20); do
      sleep 0.05
      size=$(stat -c %s "$out")
      [ "$size" -gt "$before" ] && break
    done
    sleep 0.2
    printf '%s %s %s %s\n' "$name" "$mode" "$key" \
      "$(tail -c +$((before + 1)) "$out" | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')"
  done
  kill "$term"
  wait "$term" 2>/dev/null
}

start_display
echo "# terminal mode key bytes (hex); made by scripts/record_terminal_keys.sh"
echo "# $(dpkg-query -W -f='${Package} ${Version}; ' xterm rxvt-unicode pterm 2>/dev/null)"
app='\033[?1h\033='
record xterm normal C.UTF-8 '' xterm
record xterm application C.UTF-8 "$app" xterm
record xterm c-locale C '' xterm
# What the dialog asks of xterm: Alt as an ESC before the key (metaSendsEscape).
record xterm alt-escape C.UTF-8 '\033[?1036h' xterm
record urxvt normal C.UTF-8 '' urxvt
record urxvt application C.UTF-8 "$app" urxvt
record urxvt c-locale C '' urxvt
record pterm normal C.UTF-8 '' pterm
record pterm application C.UTF-8 "$app" pterm
