# The helpers of the desktop scenes, sourced by tests/app/desktop/run.sh
# before the scene's own file: the window manager, pixmora's start and end,
# the settings store, input, windows, screenshots and saving. They use the
# run's variables (scene, pixmora, photo, out, work, store, pid, wm) and set
# main, the main window, at each start. Helpers that one scene alone uses stay
# in its file.
# shellcheck shell=bash

# shellcheck source=../../support/window.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/window.sh"

fail() {
  echo "$scene: $*" >&2
  failed=1
}
expect() { # what, got, wanted
  if [ "$2" = "$3" ]; then echo "$scene: $1: $2"; else fail "$1: $2, not $3"; fi
}
shot() { "$xwait" shot "$out/$scene-$1.png"; }
# The colour of one pixel of a screenshot, as #RRGGBB.
pixel() { # shot, x, y
  "$xwait" pixel "$out/$scene-$1.png" "$2" "$3"
}
# Sets X, Y, WIDTH and HEIGHT of a window (its frame included).
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
# Sets cx, cy: the middle of a window, where its picture is (the view
# centres a picture smaller than itself).
centre() {
  geometry "$1"
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
}
visible_count() { "$xwait" list "$pid" "$1" | wc -l; }
active_name() { "$xwait" active '' 0; }
# The active window's name once it is the one wanted, or after at most
# 3 s: on a loaded machine the window manager takes its time with a click.
active_name_becoming() { # name
  "$xwait" active "^$(printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g')\$" 3 || true
}
settle() { sleep "${1:-0.6}"; }
# xdotool's --sync waits for ever when the window manager does not do what was
# asked (a window that closes meanwhile, or hands the focus on at once, is
# never seen active): activations go through activate, and the other window
# calls with --sync here and in the scenes run under a timeout.
# Asks the window manager to activate a window and waits until it is active,
# at most 5 s (asking again each second); what follows checks the outcome.
activate() { # window
  "$xwait" activate "$1" 5 || echo "$scene: window $1 not active after 5 s" >&2
}
# Settings past the first run's questions (level, tip), plus any lines given.
settings() {
  printf '%s\n' 'PIXMORA REGISTRY 1' '[Software\Dorvain\PX\Preferences]' '"Level"=dword:00000001' \
    '"ShowTOD"=dword:00000000' "$@" >"$store"
}
# A value of the settings store: key (after PX\), name.
stored() {
  awk -v k="[Software\\\\Dorvain\\\\PX\\\\$1]" -v n="\"$2\"" '
    index($0, "[") == 1 { on = ($0 == k); next }
    on && index($0, n "=") == 1 { print substr($0, length(n) + 2) }' "$store"
}
start_wm() {
  # The window manager manages the screen once it has set the root's check
  # window; on a machine busy with the rest of the suite that can take many
  # seconds.
  case ${PIXMORA_DESKTOP_WM:-openbox} in
  icewm) ICEWM_PRIVCFG="$work/icewm" icewm >"$out/$scene-openbox.log" 2>&1 & ;;
  fluxbox)
    # Without its wallpaper, whose helper often complains in a window of its
    # own that takes the focus. The overlay is read from its place in the
    # (scene's) home folder; one named in the resources is not.
    mkdir -p "$HOME/.fluxbox"
    echo 'background: none' >"$HOME/.fluxbox/overlay"
    fluxbox >"$out/$scene-openbox.log" 2>&1 &
    ;;
  # One more for runs by hand (CI installs openbox, icewm and fluxbox alone).
  xfwm4) dbus-run-session -- xfwm4 --compositor=off >"$out/$scene-openbox.log" 2>&1 & ;;
  *) openbox --sm-disable >"$out/$scene-openbox.log" 2>&1 & ;;
  esac
  wm=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  fail "the window manager did not start: $(tail -3 "$out/$scene-openbox.log")"
  exit 1
}
start() { # files...
  "$pixmora" "$@" >>"$out/$scene-pixmora.log" 2>&1 &
  pid=$!
  main=$(window '^Pixmora$')
  [ -n "$main" ] || {
    fail "no main window"
    exit 1
  }
  # Up once an image window shows (its caption ends with the zoom) and has
  # the keyboard, as the start leaves it.
  window '%\]$' >/dev/null || fail "no image window"
  "$xwait" active '%\]$|^Tip of the Day$' 10 >/dev/null || true
  settle 0.5
}
# Waits for pixmora to end; fails when it does not. Its exit status is left
# in ended_status.
ended() { # how
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "pixmora still runs after $1"
    kill -9 "$pid"
  fi
  ended_status=0
  wait "$pid" 2>/dev/null || ended_status=$?
  pid=""
}
# Clicks a window at a point of its own (frame included). A move with --sync
# to where the pointer already is waits for a motion that never comes: the
# pointer is then only clicked.
click_in() { # window, x, y [button]
  geometry "$1"
  local x=$((X + $2)) y=$((Y + $3))
  if [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$x y:$y" ]; then
    xdotool click "${4:-1}"
  else
    xdotool mousemove --sync $x $y click "${4:-1}"
  fi
}
# Sets px, py and original: a point of the image window's picture 50 pixels
# below its middle (where the filters' dialogs leave it uncovered) and its
# colour now.
picture_point() { # window
  centre "$1"
  px=$cx py=$((cy + 50))
  shot before
  original=$(pixel before $px $py)
}
# Waits until no window of pixmora matches the pattern (at most 10 s).
wait_closed() { # pattern
  "$xwait" gone "$pid" "$1" 10 || true
}
# A #RRGGBB colour with the bits of the mask flipped.
flipped() { # colour, mask
  local c=0x${1#\#}
  printf '#%06X' $((c ^ $2))
}
# A press, a drag through the points and a release, with keys held.
drag() { # "keys|-" x0 y0 x1 y1 ...
  local keys=$1
  shift
  [ "$keys" = - ] || xdotool keydown $keys
  xdotool mousemove --sync "$1" "$2" mousedown 1
  shift 2
  while [ $# -gt 0 ]; do
    xdotool mousemove --sync "$1" "$2"
    sleep 0.05
    shift 2
  done
  xdotool mouseup 1
  [ "$keys" = - ] || xdotool keyup $keys
}
# The main window's caption, where a click activates it.
activate_main() {
  click_in "$main" 60 10
  settle 0.4
  expect "the active window after a click on the main window's caption" "$(active_name_becoming Pixmora)" Pixmora
}
# A copy of the program in a folder of its own, with test components of
# PIXMORA_TEST_COMPONENTS (pxc_NAME.pxc) as Comps/FOLDER/NAME.pxc (FOLDER
# "" for Comps itself); pixmora names the copy from then on.
component_program() { # folder name...
  local prog=$work/program folder=$1
  shift
  mkdir -p "$prog/Comps/$folder"
  cp "$pixmora" "$prog/"
  cp -r "$(dirname "$pixmora")"/{English.lng,Tips.txt,help} "$prog/"
  for c in "$@"; do cp "$PIXMORA_TEST_COMPONENTS/pxc_$c.pxc" "$prog/Comps/$folder/$c.pxc"; done
  pixmora=$prog/pixmora
}
# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
# Windows of pixmora shown besides the main window and the image windows.
# Windows without a caption of their own (Qt titles them "pixmora": the
# bars' and the views' native windows as they go) are not counted: every
# dialog and message box has one.
others() { "$xwait" names "$pid" | grep -v -e '^Pixmora$' -e '%\]$' -e '^$' -e '^pixmora$' || true; }
# Sends SIGTERM and watches the end: no window opens meanwhile; with a
# limit, the program must be gone within that many seconds (twice that in the
# sanitizers' build, whose exit scans the whole heap for leaks).
terminate() { # how [seconds]
  local before from took limit=${2:-}
  [ -z "$limit" ] || [ -z "${ASAN_OPTIONS:-}" ] || limit=$((limit * 2))
  before=$(others)
  from=$(now_ms)
  kill -TERM "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    local now
    now=$(others)
    [ -z "$now" ] || [ "$now" = "$before" ] || fail "shown while ending after $1: $now"
    sleep 0.05
  done
  took=$(($(now_ms) - from))
  ended "$1"
  echo "$scene: ended $took ms after $1"
  [ -z "$limit" ] || [ "$took" -le $((limit * 1000)) ] || fail "ended $took ms after $1, not within $limit s"
}
# A picture of 4000 x 3000: noise that takes its time to compress, around a
# square of one colour in the middle. Written with the fastest compression
# (noise hardly compresses; the default level takes four times as long).
big_picture() { # file
  convert -size 4000x3000 xc: +noise Random -fill '#3366CC' -draw 'rectangle 1000,700 3000,2300' \
    -define png:compression-level=1 "$1"
}
# Waits until the big picture is loaded: its window is fitted to it then.
loaded() { # window
  for _ in $(seq 300); do
    geometry "$1"
    [ "$WIDTH" -lt 600 ] || break
    sleep 0.1
  done
  settle
}
# File > Save As, the name typed (in the folder the dialog starts in, the
# picture's) and saved with the Save button's key; Tab first closes the
# list of names that typing may open.
save_as() { # name
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key a
  window '^Save' >/dev/null
  settle 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  settle 0.5
  xdotool key Tab alt+s
  # Shown again when the name's type was not the one selected.
  for _ in $(seq 8); do
    [ "$(visible_count '^Save Image$')" != 0 ] || return 0
    sleep 0.1
  done
  xdotool key alt+s
}

# The image windows' caption buttons, taskbar entries and places, the work
# area and the floating bars.

# The caption buttons of an image window (and of the main window), from the
# right: close, maximise or restore, minimise.
maximise_button() { # window
  geometry "$1"
  click_in "$1" $((WIDTH - 32)) 11
}
minimise_button() { # window
  geometry "$1"
  click_in "$1" $((WIDTH - 49)) 11
}
# 1 when the window has an entry of its own in the taskbar, else 0.
listed_in_taskbar() { # window
  if xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then echo 0; else echo 1; fi
}
# The work area's bottom edge (just below it).
work_bottom() {
  xprop -root _NET_WORKAREA | awk -F'[=,]' '{ print $3 + $5 }'
}
# Sets FX, FY, FW and FH: a window's whole frame, the window manager's
# included (its _NET_FRAME_EXTENTS: left, right, top, bottom).
frame_of() { # window
  local info x y w h ext
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
  h=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
  read -ra ext <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')"
  [ ${#ext[@]} = 4 ] || ext=(0 0 0 0)
  FX=$((x - ext[0])) FY=$((y - ext[2])) FW=$((w + ext[0] + ext[1])) FH=$((h + ext[2] + ext[3]))
}
# Sets AX, AY, AW and AH: the work area.
work_area() {
  read -r AX AY AW AH <<<"$(xprop -root _NET_WORKAREA | awk -F'[=,]' '{ print $2, $3, $4, $5 }')"
}
# Whether a window's whole frame (frame_of) lies inside the work area.
frame_inside() { # window
  frame_of "$1"
  work_area
  [ "$FX" -ge "$AX" ] && [ "$FY" -ge "$AY" ] && [ $((FX + FW)) -le $((AX + AW)) ] && [ $((FY + FH)) -le $((AY + AH)) ]
}
# A window's frame as "x y w h".
rect_of() { # window
  geometry "$1"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Whether two rectangles "x y w h" overlap.
overlap() { # rect rect
  local a=($1) b=($2)
  [ "${a[0]}" -lt $((b[0] + b[2])) ] && [ "${b[0]}" -lt $((a[0] + a[2])) ] &&
    [ "${a[1]}" -lt $((b[1] + b[3])) ] && [ "${b[1]}" -lt $((a[1] + a[3])) ]
}
# The floating bar of the name: a top-level window the window manager
# manages (a docked bar is a window inside its image window's).
floating_bar() { # name
  "$xwait" list "$pid" "^$1\$" | head -1
}
# The bars are docked (no floating bar shows).
bars_docked() { # when
  expect "$1: floating bars" "$(floating_bar Tools)$(floating_bar Palette)" ""
}
# The main window's bottom row, where image windows start.
main_bottom_row() {
  geometry "$main"
  echo $((Y + HEIGHT - 1))
}
# The two image windows of a start with two files: the second, cascaded below
# the first, is the front one.
front_and_back() {
  local w lowest=-1
  back="" front=""
  for w in $("$xwait" list "$pid" 'photo\.jpg \['); do
    geometry "$w"
    if [ "$Y" -gt "$lowest" ]; then
      back=$front front=$w lowest=$Y
    else back=$w; fi
  done
}
# Every image window shown starts on or below the main window's bottom row
# (the main window spans the screen's width in these scenes).
below_main() { # when
  local w bottom
  bottom=$(main_bottom_row)
  for w in $("$xwait" list "$pid" '%\]$'); do
    geometry "$w"
    echo "$scene: $1: '$(xdotool getwindowname "$w")' at $X,$Y, the main window's bottom row $bottom"
    [ "$Y" -ge "$bottom" ] || fail "$1: the image window's top $Y lies under the main window (bottom row $bottom)"
    [ $((Y + HEIGHT)) -le "$(work_bottom)" ] || fail "$1: the image window ends at $((Y + HEIGHT)), below the work area"
  done
}
# File > Open of a file, its whole name typed into the dialog.
open_file() { # file
  activate_main
  xdotool key ctrl+o
  window '^Open Image$' >/dev/null
  settle 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  settle 0.3
  xdotool key Return
}
# The first visible window of pixmora whose title matches, within 10 s.
dialog_window() { # pattern
  "$xwait" window "$pid" "$1" 10 || true
}

# Saving through the save dialog.

# The visible windows of the save dialog (and of its questions, which carry
# its title), one id a line.
save_windows() { "$xwait" list "$pid" '^Save Image$'; }
# Waits for a save dialog other than the one given (at most 10 s, or the
# tenths of a second given); echoes it.
next_save_dialog() { # previous id or "", [tenths]
  local d
  for _ in $(seq "${2:-100}"); do
    d=$(save_windows | grep -vx "${1:-none}" | head -1)
    [ -z "$d" ] || {
      echo "$d"
      return
    }
    sleep 0.1
  done
}
# Whether the image window's caption names the file (a name, or a whole one).
aimed_at() { # window, file name
  case $(xdotool getwindowname "$1" 2>/dev/null) in */"${2#/}"\ \[*) return 0 ;; esac
  return 1
}
# Confirms the save dialog shown (with the Save button's key) and answers
# what follows until no save window is left: a showing again (the typed name
# chose another type) is confirmed as it is, a question whether to replace
# the file is answered Yes. Sets questions and showings; fails unless the
# image window then names the file.
confirm_save() { # window, file name, dialog
  local img=$1 name=$2 d=$3 other gone=0
  questions=0 showings=1
  xdotool key Tab alt+s
  for _ in $(seq 300); do
    if [ -z "$(save_windows)" ]; then
      # Gone for good, not between two showings.
      gone=$((gone + 1))
      [ $gone -lt 15 ] || break
      sleep 0.1
      continue
    fi
    gone=0
    other=$(save_windows | grep -vx "$d" | head -1 || true)
    if [ -n "$other" ] && save_windows | grep -qx "$d"; then
      # A box over the dialog: the replace question.
      questions=$((questions + 1))
      settle 0.4
      shot "question-$questions"
      xdotool key y
      settle 0.4
    elif [ -n "$other" ]; then
      showings=$((showings + 1))
      d=$other
      settle 0.8
      shot "showing-$showings"
      xdotool key alt+s
    fi
    sleep 0.1
  done
  for _ in $(seq 50); do
    aimed_at "$img" "$name" && return 0
    sleep 0.1
  done
  fail "the picture was not saved as $name: $(xdotool getwindowname "$img")"
}
# File > Save As from the main window's menu, the name typed into the name
# box, then confirmed as confirm_save does.
save_as_typed() { # window, file name
  local d try
  # On a loaded machine the menu may not be up yet when the item's key
  # comes: the menu is opened again.
  for try in 1 2 3; do
    click_in "$main" 20 32 # File
    settle 0.6
    xdotool key a
    d=$(next_save_dialog "" 50)
    [ -z "$d" ] || break
    echo "$scene: note: no save dialog after File > Save As (try $try)"
    xdotool key Escape
  done
  [ -n "$d" ] || {
    shot "no-dialog-$2"
    fail "no save dialog for $2"
    return
  }
  settle 1
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  settle 0.5
  confirm_save "$1" "$2" "$d"
}
