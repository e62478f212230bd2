#!/usr/bin/env bash
# pixmora as a user drives it on a desktop: under Xvfb with a window manager
# (openbox, or the one PIXMORA_DESKTOP_WM names: openbox or icewm; fluxbox and
# xfwm4 for runs by hand), by real X
# input (xdotool's XTest), one pixmora run per scenario where it can. Each scenario runs on an X server of its own, writes its
# screenshots to OUT/<scenario>-*.png and fails with what it saw.
#   tests/app/desktop_scenarios.sh PIXMORA PHOTO OUT [SCENARIO...]
# Scenarios: keys minimise maximised exits sigterm float docks covered smalltools chord taskbar
#   hungscanner signals bigsave
#   formula component (the latter needs PIXMORA_TEST_COMPONENTS: the folder of the test components)
#   (hungscanner needs PIXMORA_SANE_STANDIN: the tests' stand-in SANE library)
#   wmstates overlap keyboard (desktop_window_scenes.sh)
#   savedepth saveredo (desktop_save_scenes.sh)
#   storedfloat (desktop_float_scenes.sh)
#   splash dialogs (desktop_dialog_scenes.sh; dialogs needs PIXMORA_SANE_STANDIN)
#   placebelow restoreall openblank (desktop_image_scenes.sh)
# PIXMORA_DESKTOP_SCREEN sets another screen size than 1024x768 (by hand).
#   help (desktop_help_scenes.sh)
# Needs Xvfb, openbox, icewm, xdotool and ImageMagick (scripts/deps.sh).
set -euo pipefail

scenarios=(keys minimise maximised exits sigterm float docks covered smalltools chord taskbar hungscanner signals bigsave
  formula component wmstates overlap keyboard savedepth saveredo storedfloat splash dialogs placebelow restoreall
  openblank help)

if [ "${1:-}" != --scene ]; then
  pixmora=$(realpath "$1") photo=$(realpath "$2") out=$(realpath -m "$3")
  shift 3
  [ $# -gt 0 ] || set -- "${scenarios[@]}"
  mkdir -p "$out"
  status=0
  for s in "$@"; do
    # 1024 x 768, or the screen a scene file names for its scene
    # ("# screen NAME WxH"), or the one PIXMORA_DESKTOP_SCREEN names.
    size=$(sed -n "s/^# screen $s \([0-9]*x[0-9]*\)$/\1/p" "$(dirname "$0")"/desktop_*scenes.sh | head -1)
    "$(dirname "$0")/../support/xvfb.sh" -s "-screen 0 ${size:-${PIXMORA_DESKTOP_SCREEN:-1024x768}}x24" "$0" --scene "$s" "$pixmora" "$photo" "$out" || {
      echo "scenario $s failed" >&2
      status=1
    }
  done
  exit $status
fi

scene=$2 pixmora=$3 photo=$4 out=$5
unset QT_QPA_PLATFORM # the display, not the tests' offscreen one
work=$(mktemp -d "${TMPDIR:-/tmp}/pixmora-desktop.XXXXXX")
export PIXMORA_CONFIG_DIR="$work/settings" HOME="$work/home"
# SANE finds no scanner without a configuration: probing the machine's
# scanners takes seconds.
export SANE_CONFIG_DIR="$work"
mkdir -p "$PIXMORA_CONFIG_DIR" "$HOME"
store=$PIXMORA_CONFIG_DIR/HKEY_CURRENT_USER.reg
pid=""
wm=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "$scene: $*" >&2
  failed=1
}
expect() { # what, got, wanted
  if [ "$2" = "$3" ]; then echo "$scene: $1: $2"; else fail "$1: $2, not $3"; fi
}
shot() { import -window root "$out/$scene-$1.png"; }
# The colour of one pixel of a screenshot, as #RRGGBB.
pixel() { # shot, x, y
  convert "$out/$scene-$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}
# Sets X, Y, WIDTH and HEIGHT of a window (its frame included).
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
# Sets cx, cy: the middle of a window, where its picture is (the view
# centres a picture smaller than itself).
centre() {
  geometry "$1"
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
}
# The visible window of pixmora whose title matches the pattern.
window() { # pattern
  # A window that goes while xdotool walks the tree ends the search with an
  # X error (BadWindow): the search is made again.
  local found="" try
  for try in 1 2 3 4 5; do
    found=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$pid" --name "$1" | head -1) && break
    sleep 0.2
  done
  echo "$found"
}
visible_count() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | wc -l; }
active_name() { xdotool getwindowname "$(xdotool getactivewindow)"; }
# The active window's name once it is the one wanted, or after at most
# 3 s: on a loaded machine the window manager takes its time with a click.
active_name_becoming() { # name
  local name
  for _ in $(seq 30); do
    name=$(active_name)
    [ "$name" = "$1" ] && break
    sleep 0.1
  done
  echo "$name"
}
settle() { sleep "${1:-0.6}"; }
# xdotool's --sync waits for ever when the window manager does not do what was
# asked (a window that closes meanwhile, or hands the focus on at once, is
# never seen active): activations go through activate, and the other window
# calls with --sync here and in desktop_window_scenes.sh run under a timeout.
# Asks the window manager to activate a window and waits until it is active,
# at most 5 s (asking again each second); what follows checks the outcome.
activate() { # window
  local try
  for try in $(seq 50); do
    [ $((try % 10)) = 1 ] && xdotool windowactivate "$1" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "$scene: window $1 not active after 5 s" >&2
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
  # Two more for runs by hand (CI installs openbox and icewm alone).
  fluxbox)
    # Without its wallpaper (whose helper complains in a window of its own).
    mkdir -p "$work/fluxbox"
    echo 'background: none' >"$work/fluxbox/overlay"
    echo "session.styleOverlay: $work/fluxbox/overlay" >"$work/fluxbox/init"
    fluxbox -rc "$work/fluxbox/init" >"$out/$scene-openbox.log" 2>&1 &
    ;;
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
  for _ in $(seq 100); do
    case $(active_name 2>/dev/null) in *%\] | "Tip of the Day") break ;; esac
    sleep 0.1
  done
  settle 0.5
}
# Waits for pixmora to end; fails when it does not.
ended() { # how
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "pixmora still runs after $1"
    kill -9 "$pid"
  fi
  wait "$pid" 2>/dev/null || true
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
  for _ in $(seq 100); do
    [ "$(visible_count "$1")" = 0 ] && return
    sleep 0.1
  done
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

# shellcheck source=desktop_window_scenes.sh
. "$(dirname "$0")/desktop_window_scenes.sh"
# shellcheck source=desktop_save_scenes.sh
. "$(dirname "$0")/desktop_save_scenes.sh"
# shellcheck source=desktop_float_scenes.sh
. "$(dirname "$0")/desktop_float_scenes.sh"
# shellcheck source=desktop_dialog_scenes.sh
. "$(dirname "$0")/desktop_dialog_scenes.sh"
# shellcheck source=desktop_image_scenes.sh
. "$(dirname "$0")/desktop_image_scenes.sh"
# shellcheck source=desktop_help_scenes.sh
. "$(dirname "$0")/desktop_help_scenes.sh"
# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
# Windows of pixmora shown besides the main window and the image windows.
# Windows without a caption of their own (Qt titles them "pixmora": the
# bars' and the views' native windows as they go) are not counted: every
# dialog and message box has one.
others() { xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null |
  while read -r w; do xdotool getwindowname "$w" 2>/dev/null; done |
  grep -v -e '^Pixmora$' -e '%\]$' -e '^$' -e '^pixmora$' || true; }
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
# Launches pixmora on a picture of one colour, #3366CC; sets painted to the
# milliseconds until the main window shows and the picture's middle is on the
# screen (empty when that never happens) and img to the image window.
launch_painted() { # file
  local from name
  from=$(now_ms)
  name=$(basename "$1")
  "$pixmora" "$1" >>"$out/$scene-pixmora.log" 2>&1 &
  pid=$!
  painted=""
  for _ in $(seq 300); do
    img=$(xdotool search --all --onlyvisible --pid "$pid" --name "^.*${name//./\\.} \\[" 2>/dev/null | head -1) || true
    if [ -n "$img" ] && xdotool search --all --onlyvisible --pid "$pid" --name '^Pixmora$' >/dev/null 2>&1; then
      centre "$img"
      if [ "$(import -window root -crop "1x1+$cx+$cy" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)" = "#3366CC" ]; then
        painted=$(($(now_ms) - from))
        return
      fi
    fi
    sleep 0.02
  done
}
# A picture of 4000 x 3000: noise that takes its time to compress, around a
# square of one colour in the middle.
big_picture() { # file
  convert -size 4000x3000 xc: +noise Random -fill '#3366CC' -draw 'rectangle 1000,700 3000,2300' "$1"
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
# The image window's status bar (its bottom strip) in a screenshot, as a checksum.
status_strip() { # shot, window
  geometry "$2"
  convert "$out/$scene-$1.png" -crop "$((WIDTH - 40))x14+$((X + 20))+$((Y + HEIGHT - 18))" +repage rgb:- | md5sum
}

start_wm
cp "$photo" "$work/photo.jpg"
photo=$work/photo.jpg
checksum=$(md5sum <"$photo")

case $scene in
keys)
  # A stroke in the image, then Ctrl+Z typed while the main window is active.
  settings
  start "$photo"
  case $(active_name) in
  *photo.jpg*) echo "$scene: the image window is active after the start" ;;
  *) fail "the active window after the start is '$(active_name)'" ;;
  esac
  img=$(window 'photo\.jpg \[')
  # The keys are this scene's subject, not the first place: on a loaded
  # two-core machine openbox has now and then left the first image window at
  # the screen's top-left, under the main window, whose caption the stroke's
  # click then covers. Such a window is moved below the main window.
  geometry "$main"
  main_bottom=$((Y + HEIGHT))
  geometry "$img"
  if [ "$Y" -lt "$main_bottom" ]; then
    echo "$scene: note: the image window came up at $X,$Y, over the main window; moved below it"
    timeout 10 xdotool windowmove --sync "$img" "$X" "$main_bottom"
    settle
  fi
  centre "$img"
  x0=$((cx - 60)) y0=$((cy - 10))
  shot before
  before=$(pixel before $((x0 + 60)) $y0)
  drag - $x0 $y0 $((x0 + 60)) $y0 $((x0 + 120)) $y0
  settle
  shot stroke
  painted=$(pixel stroke $((x0 + 60)) $y0)
  [ "$painted" != "$before" ] || fail "the pen painted nothing"
  activate_main
  xdotool key ctrl+z
  settle
  shot undone
  expect "the stroke's pixel after Ctrl+Z in the main window" "$(pixel undone $((x0 + 60)) $y0)" "$before"
  # File > New from the main window: the new image's window is the active one.
  activate_main
  xdotool key ctrl+n
  settle 1
  xdotool key Return
  settle 1
  shot new
  case $(active_name) in
  Untitled*) echo "$scene: the new image's window is active" ;;
  *) fail "the active window after File > New is '$(active_name)'" ;;
  esac
  ;;
minimise)
  # Two image windows; the main window minimised and restored.
  settings
  start "$photo" "$photo"
  expect "image windows at the start" "$(visible_count 'photo\.jpg \[')" 2
  # The caption's minimise button, left of the maximise and close buttons.
  geometry "$main"
  click_in "$main" $((WIDTH - 49)) 11
  settle
  expect "image windows while minimised" "$(visible_count 'photo\.jpg \[')" 0
  shot minimised
  activate "$main"
  settle 1
  shot restored
  expect "image windows after the restore" "$(visible_count 'photo\.jpg \[')" 2
  ;;
maximised)
  # Maximised by a double click on the caption, ended with Alt+X, started again.
  settings
  start "$photo"
  geometry "$main"
  normal_height=$HEIGHT
  geometry "$main"
  xdotool mousemove --sync $((X + 150)) $((Y + 11)) click --repeat 2 --delay 80 1
  settle
  geometry "$main"
  expect "the maximised main window's place" "$X,$Y ${WIDTH}" "0,0 1024"
  maximised=${WIDTH}x$HEIGHT
  shot maximised
  xdotool key alt+x
  ended "Alt+X"
  start "$photo"
  # The window manager maximises the window it was asked to show maximised
  # when it gets to it: on a loaded machine, after the start has settled.
  for _ in $(seq 50); do
    geometry "$main"
    [ "$X,$Y ${WIDTH}x$HEIGHT" != "0,0 $maximised" ] || break
    sleep 0.1
  done
  shot restarted
  expect "the restarted maximised main window" "$X,$Y ${WIDTH}x$HEIGHT" "0,0 $maximised"
  [ "$HEIGHT" -ge $((normal_height - 4)) ] || fail "the maximised main window cuts its bars"
  ;;
exits)
  # Each way out, then a start that shows the bars again.
  settings
  for how in menu alt-x caption window-manager; do
    start "$photo"
    activate_main
    geometry "$main"
    case $how in
    menu)
      click_in "$main" 20 32 # File
      settle 0.4
      xdotool key x
      ;;
    alt-x) xdotool key alt+x ;;
    caption) click_in "$main" $((WIDTH - 15)) 11 ;;
    window-manager) xdotool key alt+F4 ;; # openbox's own close
    esac
    ended "$how"
    expect "the Tools bar stored after $how" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
    expect "the Palette bar stored after $how" "$(stored 'Toolbars\\Palettebar' Visible)" '"1"'
    start "$photo"
    shot "after-$how"
    kill -TERM "$pid" && ended "SIGTERM"
  done
  ;;
sigterm)
  # A first start answered, a stroke left unsaved, then kill: the settings
  # are stored, the photograph is not written over.
  "$pixmora" "$photo" >>"$out/$scene-pixmora.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --all --onlyvisible --pid "$pid" --name '^Pixmora$' >/dev/null 2>&1 && break
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      activate "$w" && xdotool key space 2>/dev/null || true
    done
    sleep 0.2
  done
  main=$(window '^Pixmora$')
  tip=$(window '^Tip of the Day$')
  [ -z "$tip" ] || { activate "$tip" && xdotool key Escape; }
  settle
  img=$(window 'photo\.jpg \[')
  centre "$img"
  drag - $((cx - 50)) $cy $((cx + 50)) $((cy + 10))
  settle
  kill -TERM "$pid"
  ended "SIGTERM"
  expect "the level stored" "$(stored Preferences Level)" dword:00000000
  expect "the tip's switch stored" "$(stored Preferences ShowTOD)" dword:00000001
  expect "the Tools bar stored" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  expect "the photograph" "$(md5sum <"$photo")" "$checksum"
  start "$photo"
  tip=$(window '^Tip of the Day$')
  [ -z "$tip" ] || { activate "$tip" && xdotool key Escape; }
  settle
  shot restarted
  ;;
hungscanner)
  # A scanner whose device query never returns: the start asks it nothing,
  # Acquire waits with the windows painted, and SIGTERM ends the program
  # at once without ending SANE under the stuck call.
  settings
  convert -size 300x200 'xc:#3366CC' "$work/blue.png"
  # A launch without SANE, then one with the stand-in hanging: the second
  # paints its image as soon as the first, give or take a second.
  PIXMORA_SANE_LIBRARY=/nonexistent/libsane.so.1 launch_painted "$work/blue.png"
  unhung=$painted
  terminate "SIGTERM"
  export PIXMORA_SANE_LIBRARY=$PIXMORA_SANE_STANDIN PIXMORA_STANDIN_DEVICES=hang PIXMORA_STANDIN_LOG=$work/sane.log
  # The better of two launches, as a busy machine makes one slow now and then;
  # the first ends at once while the device hangs.
  launch_painted "$work/blue.png"
  first=$painted
  terminate "SIGTERM" 2
  launch_painted "$work/blue.png"
  shot started
  echo "$scene: the image painted on the screen $first and $painted ms after the launch ($unhung ms without SANE)"
  [ -z "$first" ] || [ -z "$painted" ] || [ "$first" -ge "$painted" ] || painted=$first
  [ -n "$painted" ] || fail "the image window was never painted"
  [ -z "$painted" ] || [ -z "$unhung" ] || [ "$painted" -le $((unhung + 1000)) ] ||
    fail "the image window painted after $painted ms, more than 1 s after a launch without SANE ($unhung ms)"
  expect "devices asked at the start" "$(cat "$work/sane.log" 2>/dev/null | grep -c '^get_devices' || true)" 0
  main=$(window '^Pixmora$')
  click_in "$main" 20 32 # File
  settle 0.4
  xdotool key q
  settle 1.5
  shot acquiring
  expect "the device query during Acquire" "$(grep -c '^get_devices$' "$work/sane.log" || true)" 1
  expect "the picture while Acquire waits" "$(pixel acquiring $cx $cy)" "#3366CC"
  terminate "SIGTERM while Acquire waits" 2
  expect "SANE ended under the stuck call" "$(grep -c '^exit$' "$work/sane.log" || true)" 0
  expect "the Tools bar stored" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  expect "the level kept" "$(stored Preferences Level)" dword:00000001
  ;;
signals)
  # A termination signal at each moment: the program ends with the settings
  # stored, no box or dialog comes up meanwhile, and a save it stopped leaves
  # the old file as it was.
  big_picture "$work/source.png"
  convert -size 40x30 xc:red "$work/big.png"
  old=$(md5sum <"$work/big.png")
  echo "not a picture" >"$work/damaged.png"
  for moment in question box dialog save; do
    rm -f "$store"
    [ $moment = question ] || settings
    case $moment in
    question)
      # The first start's level question.
      "$pixmora" >>"$out/$scene-pixmora.log" 2>&1 &
      pid=$!
      for _ in $(seq 100); do
        [ -z "$(others)" ] || break
        sleep 0.1
      done
      ;;
    box)
      # The message of a file that cannot be read, at the start.
      "$pixmora" "$work/damaged.png" >>"$out/$scene-pixmora.log" 2>&1 &
      pid=$!
      for _ in $(seq 100); do
        [ -z "$(others)" ] || break
        sleep 0.1
      done
      ;;
    dialog)
      start "$photo"
      xdotool key ctrl+n
      for _ in $(seq 50); do
        [ -z "$(others)" ] || break
        sleep 0.1
      done
      ;;
    save)
      # Over an older file of the name.
      start "$work/source.png"
      loaded "$(window 'source\.png \[')"
      save_as big.png
      # Asked whether to replace the file; the signal comes a moment into
      # the save (the screenshot would take longer).
      xdotool key y
      settle 0.5
      ;;
    esac
    if [ $moment != save ]; then
      shot "$moment"
      echo "$scene: up at the $moment: $(others | tr '\n' ' ')"
    fi
    terminate "SIGTERM at the $moment"
    expect "the Tools bar stored after the $moment" "$(stored 'Toolbars\\Toolbar' Visible)" '"1"'
  done
  expect "the stopped save had begun (its backup made)" "$(ls "$work"/big._pn 2>/dev/null | wc -l)" 1
  expect "the file the stopped save was writing" "$(md5sum <"$work/big.png")" "$old"
  expect "the save's temporary files left" "$(find "$work" -maxdepth 1 -name '.big.png.*' | wc -l)" 0
  ;;
bigsave)
  # A 12-megapixel PNG save: halfway the window shows its picture, not the
  # closed dialog, and the progress bar moves.
  settings
  big_picture "$work/big.png"
  start "$work/big.png"
  img=$(window 'big\.png \[')
  loaded "$img"
  centre "$img"
  shot before
  middle=$(pixel before $cx $cy)
  save_as saved.png
  # The screen is taken as fast as it can be while the save runs (a raw
  # picture, no compression), and looked at once the save has ended: at most
  # 30 of the shots, spread over the whole save (a slow build takes over a
  # hundred, each looked at by three image tools).
  n=0
  for i in $(seq 200); do
    case $(xdotool getwindowname "$img") in *saved.png*) break ;; esac
    import -window root "$work/saving-$i.miff"
    n=$i
  done
  geometry "$img"
  stride=$(( n > 30 ? (n + 29) / 30 : 1 ))
  moved=0 seen=0 last="" looked=0
  for i in $(seq 1 "$stride" "$n"); do
    looked=$((looked + 1))
    convert "$work/saving-$i.miff" "$out/$scene-saving-$i.png"
    [ "$(pixel "saving-$i" $cx $cy)" != "$middle" ] || seen=$((seen + 1))
    strip=$(convert "$work/saving-$i.miff" -crop "$((WIDTH - 40))x14+$((X + 20))+$((Y + HEIGHT - 18))" +repage rgb:- |
      md5sum)
    [ -z "$last" ] || [ "$strip" = "$last" ] || moved=$((moved + 1))
    last=$strip
  done
  rm -f "$work"/saving-*.miff
  echo "$scene: $n shots, $looked looked at; the picture in $seen, the bar moved $moved times"
  [ "$seen" -ge 2 ] || fail "the picture was not on the screen during the save"
  [ "$moved" -ge 1 ] || fail "the progress bar did not move during the save"
  settle
  case $(xdotool getwindowname "$img") in *saved.png*) ;; *) fail "the save did not end" ;; esac
  ;;
float)
  # The Palette bar docked into the image window (always dock), hidden and
  # shown again with F6: it floats beside the image window.
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key F6
  settle 0.4
  xdotool key F6
  settle
  shot floating
  bar=$(window '^Palette$')
  [ -n "$bar" ] || fail "no floating Palette bar"
  geometry "$main"
  mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
  geometry "$img"
  ix=$X iy=$Y iw=$WIDTH
  geometry "$bar"
  echo "$scene: main $mx,$my ${mw}x$mh, image $ix,$iy, bar $X,$Y ${WIDTH}x$HEIGHT"
  [ $X -eq $((ix + iw)) ] || [ $((X + WIDTH)) -eq $ix ] || fail "the bar at $X is not beside the image window ($ix..$((ix + iw)))"
  [ $X -ge 0 ] && [ $Y -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the bar leaves the screen"
  # Like the image windows, a bar may lie on the main window's bottom border row.
  [ $Y -ge $((my + mh - 1)) ] || [ $X -ge $((mx + mw)) ] || fail "the bar covers the main window"
  # A tool window: no entry of its own in the taskbar.
  expect "taskbar entry of the floating bar" "$(listed_in_taskbar "$bar")" 0
  ;;
docks)
  # The line tool's option bar in the bottom dock: no drag takes it away and
  # the main window grows and shrinks with it.
  settings
  start "$photo"
  geometry "$main"
  bare=$HEIGHT
  img=$(window 'photo\.jpg \[')
  xdotool key l
  settle
  geometry "$main"
  with_bar=$HEIGHT
  [ "$with_bar" -gt "$bare" ] || fail "the main window did not grow for the option bar ($bare, $with_bar)"
  shot optionbar
  # Where a drag handle would be: dragged down into the image.
  drag - $((X + 4)) $((Y + HEIGHT - 10)) $((X + 60)) $((Y + HEIGHT + 100)) $((X + 80)) $((Y + HEIGHT + 200))
  settle
  shot dragged
  geometry "$main"
  expect "the main window's height after the drag" "$HEIGHT" "$with_bar"
  [ "$(visible_count '^Options$')" = 0 ] || fail "the option bar floats"
  xdotool key p
  settle
  geometry "$main"
  expect "the main window's height without the option bar" "$HEIGHT" "$bare"
  ;;
covered)
  # The line tool's option bar grows the main window; the image window stays
  # below it, and a click in the image leaves the bar on top.
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key l
  settle
  geometry "$main"
  bottom=$((Y + HEIGHT))
  geometry "$img"
  [ $Y -ge $((bottom - 1)) ] || fail "the image window's top $Y lies over the main window (bottom $bottom)"
  shot before
  centre "$img"
  xdotool mousemove --sync $cx $cy click 1
  settle
  shot clicked
  # The option bar: the main window's lowest 24 rows above its border.
  geometry "$main"
  strip="${WIDTH}x24+$X+$((bottom - 26))"
  convert "$out/$scene-before.png" -crop "$strip" +repage "$work/a.png"
  convert "$out/$scene-clicked.png" -crop "$strip" +repage "$work/b.png"
  changed=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  expect "pixels of the option bar changed by the click" "$changed" 0
  ;;
smalltools)
  # A 200 x 150 picture with the Tools bar docked: all 17 tools show.
  settings
  convert "$photo" -resize 200x150! "$work/small.png"
  start "$work/small.png"
  img=$(window 'small\.png \[')
  shot window
  geometry "$img"
  echo "$scene: the image window is ${WIDTH}x$HEIGHT"
  # Nine rows of 28-pixel buttons under the bar's handle, with the caption
  # and the status bar.
  [ "$HEIGHT" -ge $((9 * 28 + 30 + 19 + 8)) ] || fail "the window ($HEIGHT high) cuts the Tools bar"
  ;;
chord)
  # The clone tool's source picked with Ctrl+Shift (openbox takes Alt+click).
  settings
  start "$photo"
  img=$(window 'photo\.jpg \[')
  xdotool key o
  settle
  # The option bar grew the main window: the image window moved below it.
  centre "$img"
  # From the dark leaves at the left onto the rose: a band of 24 x 8.
  sx=$((cx - 100)) sy=$((cy - 30)) dx=$((cx + 10)) dy=$((cy - 10))
  shot before
  xdotool mousemove --sync $sx $sy keydown ctrl+shift click 1 keyup ctrl+shift
  settle 0.3
  # The tool paints where the pointer goes: one pixel at a time, row by row.
  steps=()
  for row in $(seq 8); do
    for _ in $(seq 24); do steps+=(mousemove_relative -- $((row % 2 ? 1 : -1)) 0 sleep 0.01); done
    steps+=(mousemove_relative 0 1 sleep 0.01)
  done
  xdotool mousemove --sync $dx $dy mousedown 1 "${steps[@]}" mouseup 1
  settle
  shot cloned
  source=$(pixel before $((sx + 12)) $((sy + 4)))
  [ "$(pixel before $((dx + 12)) $((dy + 4)))" != "$source" ] || fail "the photograph is the same at source and target"
  expect "the cloned pixel" "$(pixel cloned $((dx + 12)) $((dy + 4)))" "$source"
  ;;
taskbar)
  # The image windows' taskbar entries ("MinToTaskbar") as openbox keeps
  # them, also after the main window was minimised by its caption's button
  # (which hides the image windows) and restored: off, only the main window
  # is listed; on, every window.
  # "1" for each window the taskbar lists, main window first.
  listed() {
    local w s=""
    for w in "$main" $(xdotool search --all --onlyvisible --pid "$pid" --name 'photo\.jpg \[' 2>/dev/null); do
      if xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then s+=0; else s+=1; fi
    done
    echo "$s"
  }
  for on in 0 1; do
    settings "\"MinToTaskbar\"=dword:0000000$on"
    start "$photo" "$photo"
    expect "windows listed with MinToTaskbar $on" "$(listed)" "1$on$on"
    geometry "$main"
    click_in "$main" $((WIDTH - 49)) 11
    settle
    expect "image windows while minimised" "$(visible_count 'photo\.jpg \[')" 0
    activate "$main"
    settle 1
    expect "image windows after the restore" "$(visible_count 'photo\.jpg \[')" 2
    shot "restored-$on"
    expect "windows listed with MinToTaskbar $on after the restore" "$(listed)" "1$on$on"
    kill -TERM "$pid" && ended "SIGTERM"
  done
  ;;
formula)
  # The Formula Filter as a user types into it: Ctrl+F opens it and Esc
  # cancels it; a click into the red memo gives it the keys; Enter there adds
  # a line; Enter in a slider's name edit runs the filter and closes it.
  settings
  start "$photo"
  picture_point "$(window 'photo\.jpg \[')"
  # The dialog, looked up once it has settled: its first window can be
  # replaced while it is made stay on top.
  open_formula() {
    xdotool key ctrl+f
    window '^Formula Filter$' >/dev/null
    settle
    dialog=$(window '^Formula Filter$')
  }
  # Esc cancels: the picture stays.
  open_formula
  xdotool key Escape
  settle
  expect "dialogs after Esc" "$(visible_count '^Formula Filter$')" 0
  open_formula
  # "r" becomes "255-r".
  click_in "$dialog" 230 265
  xdotool key End BackSpace
  xdotool type --delay 30 '255-r'
  xdotool key Return
  settle
  shot typed
  expect "dialogs after Enter in the red memo" "$(visible_count '^Formula Filter$')" 1
  # Enter in the first slider's name edit presses OK.
  click_in "$dialog" 173 31
  xdotool key Return
  wait_closed '^Formula Filter$'
  settle
  shot after
  expect "dialogs after Enter in a name edit" "$(visible_count '^Formula Filter$')" 0
  expect "the picture after OK" "$(pixel after $px $py)" "$(flipped "$original" 0xFF0000)"
  ;;
component)
  # A component's run stopped by Esc and by Enter typed while it runs: the
  # image is back as it was and the dialog stays; a run left alone ends with
  # the dialog and leaves its result. The slow test component inverts a row
  # at a time (2.8 s for the photograph); it is found in "Comps" beside a copy
  # of the program.
  settings
  prog=$work/program
  mkdir -p "$prog/Comps"
  cp "$pixmora" "$prog/"
  cp -r "$(dirname "$pixmora")"/{English.lng,Tips.txt,help} "$prog/"
  cp "$PIXMORA_TEST_COMPONENTS/pxc_slow.pxc" "$prog/Comps/slow.pxc"
  pixmora=$prog/pixmora
  start "$photo"
  picture_point "$(window 'photo\.jpg \[')"
  # Image > Slow; its instant preview of 90 rows is done after 1.8 s.
  activate "$main"
  xdotool key alt+i
  settle 0.4
  xdotool key s
  dialog=$(window '^Slow$')
  settle 2.5
  shot dialog
  for key in Escape Return; do
    # OK, then the key while the run goes on.
    click_in "$dialog" 161 120
    sleep 0.8
    shot "$key-running"
    xdotool key $key
    settle
    shot "$key-stopped"
    expect "dialogs after $key during the run" "$(visible_count '^Slow$')" 1
    expect "the picture after $key during the run" "$(pixel "$key-stopped" $px $py)" "$original"
  done
  click_in "$dialog" 161 120
  wait_closed '^Slow$'
  settle
  shot after
  expect "dialogs after a whole run" "$(visible_count '^Slow$')" 0
  expect "the picture after a whole run" "$(pixel after $px $py)" "$(flipped "$original" 0xFFFFFF)"
  ;;
*)
  if declare -F "scene_$scene" >/dev/null; then "scene_$scene"; else fail "no scenario $scene"; fi
  ;;
esac

if [ -n "$pid" ]; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
fi
exit $failed
